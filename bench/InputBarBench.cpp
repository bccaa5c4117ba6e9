// One keystroke of the keyboard search bar (CharChange: shortcuts, 6,000 stocks by code and
// pinyin, 300 indicators, the ordered insert into the result list) beside a plain loop that
// only looks for the typed text in each stock's code. The budget is three times the plain loop.

#include "src/blocksets/InputBarDlg.h"

#include "src/formulakit/IndicatorRegistry.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

namespace {

void FillTables() {
    g_MyRemoveStocks();
    g_MyRemoveIndicators();
    std::vector<LONG> ids;
    for (int i = 0; i < 2000; ++i) ids.push_back(600000 + i * 3);
    for (int i = 0; i < 1000; ++i) ids.push_back(1000000 + 1 + i * 2);
    for (int i = 0; i < 1200; ++i) ids.push_back(1002000 + i);
    for (int i = 0; i < 1000; ++i) ids.push_back(1300000 + i);
    for (int i = 0; i < 600; ++i) ids.push_back(510000 + i);
    for (int i = 0; i < 200; ++i) ids.push_back(1 + i);
    static const char* const kInitials = "ABCDEFGHJKLMNPQRSTWXYZ";
    int n = 0;
    for (LONG id : ids) {
        CStock* stock = stockdb::ApplyCodeListRecord(id, "测试股份", 0, 10);
        if (!stock) continue;
        // Two spellings per name (a polyphone), four initials each.
        CString py;
        for (int k = 0; k < 4; ++k) py += kInitials[(n * 7 + k * 3) % 22];
        stock->m_arrPY.RemoveAll();
        stock->m_arrPY.Add(py);
        py.SetAt(3, 'H');
        stock->m_arrPY.Add(py);
        ++n;
    }
    for (int i = 0; i < 300; ++i) {
        auto* indicator = new CIndicator;
        indicator->m_strName.Format("IND%03d", i);
        indicator->m_strDesc = "测试指标";
        indicator->m_MainType = static_cast<short>(i % 4);
        g_MyAddIndicator(indicator);
    }
}

void BM_CharChange(benchmark::State& state, const char* typed) {
    FillTables();
    CInputBarDlg bar;
    for (const char* p = typed; *p; ++p) bar.AddChar(static_cast<unsigned char>(*p));
    for (auto _ : state) {
        bar.CharChange();
        benchmark::DoNotOptimize(bar.Results().data());
    }
    state.counters["lines"] = static_cast<double>(bar.Results().size());
    bar.DeleteResult();
    g_MyRemoveIndicators();
    g_MyRemoveStocks();
}

void BM_PlainCodeScan(benchmark::State& state, const char* typed) {
    FillTables();
    const std::string_view t(typed);
    size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (INT_PTR i = 0; i < g_MyStocksArray.GetSize(); ++i) {
            CStock* stock = g_MyStocksArray.GetAt(i);
            const CString code = (stock->m_dwType & STOCK_GJS) ? stock->GetGJSViewCode() : stock->GetCode();
            if (code.View().find(t) != std::string_view::npos) ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["lines"] = static_cast<double>(found);
    g_MyRemoveIndicators();
    g_MyRemoveStocks();
}

BENCHMARK_CAPTURE(BM_CharChange, one_digit, "6")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlainCodeScan, one_digit, "6")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CharChange, three_digits, "600")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlainCodeScan, three_digits, "600")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CharChange, letters, "AD")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlainCodeScan, letters, "AD")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
