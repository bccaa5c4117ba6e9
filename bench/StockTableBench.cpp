// The stock table's hot paths over a table of 6,000 securities: lookups by stock id (every row
// of every quote table, every reply that names a stock), field reads by id, and one whole code
// list of 6,000 records, into an empty table (after login) and into a full one (reconnection).

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "src/appstate/PacketCodec.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kStocks = 6000;

// 6,000 ids as a code list holds them: Shanghai A shares, Shenzhen main board, SME board and
// ChiNext, funds and indices.
std::vector<LONG> MakeIds() {
    std::vector<LONG> ids;
    for (int i = 0; i < 2000; ++i) ids.push_back(600000 + i * 3);
    for (int i = 0; i < 1200; ++i) ids.push_back(1000000 + 1 + i * 2);
    for (int i = 0; i < 1000; ++i) ids.push_back(1002000 + i);
    for (int i = 0; i < 1000; ++i) ids.push_back(1300000 + i);
    for (int i = 0; i < 600; ++i) ids.push_back(510000 + i);
    for (int i = 0; i < 200; ++i) ids.push_back(1 + i);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A GBK name of four characters from the level-1 block.
std::string MakeName(int i) {
    std::string name;
    for (int k = 0; k < 4; ++k) {
        name += static_cast<char>(0xB0 + (i * 7 + k * 13) % 0x27);
        name += static_cast<char>(0xA1 + (i * 11 + k * 5) % 0x5E);
    }
    return name;
}

std::string MakeCodeList(const std::vector<LONG>& ids) {
    std::string body;
    for (size_t i = 0; i < ids.size(); ++i) {
        char field[4];
        const LONG id = ids[i];
        g_MyInt2Buf(field, &id, 4);
        body.append(field, 4);
        const std::string name = MakeName(static_cast<int>(i));
        body += static_cast<char>(name.size());
        body += name;
        const float close = 10.0f + static_cast<float>(i % 100) / 10;
        DWORD bits;
        std::memcpy(&bits, &close, 4);
        g_MyInt2Buf(field, &bits, 4);
        body.append(field, 4);
    }
    return body;
}

void FillTable(const std::vector<LONG>& ids) {
    g_MyRemoveStocks();
    const std::string body = MakeCodeList(ids);
    stockdb::ApplyCodeListRecords(body.data(), static_cast<int>(body.size()), static_cast<int>(ids.size()));
}

void BM_GetStock(benchmark::State& state) {
    const std::vector<LONG> ids = MakeIds();
    FillTable(ids);
    std::vector<LONG> order = ids;
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_MyGetStock(order[i]));
        if (++i == order.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    g_MyRemoveStocks();
}
BENCHMARK(BM_GetStock);

void BM_GetStockAbsent(benchmark::State& state) {
    const std::vector<LONG> ids = MakeIds();
    FillTable(ids);
    std::vector<LONG> order;
    for (LONG id : ids) order.push_back(id + 1000000 * 5);  // market 5: none of them exists
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_MyGetStock(order[i]));
        if (++i == order.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    g_MyRemoveStocks();
}
BENCHMARK(BM_GetStockAbsent);

// One quote-table row: the stock by id, then eight columns by field id.
void BM_QuoteRowFields(benchmark::State& state) {
    const std::vector<LONG> ids = MakeIds();
    FillTable(ids);
    static const short fields[] = {2, 62, 63, 5, 6, -7, 61, 71};
    size_t i = 0;
    for (auto _ : state) {
        const CStock* stock = g_MyGetStock(ids[i]);
        float sum = 0;
        for (short f : fields) sum += stock->GetValue(f);
        benchmark::DoNotOptimize(sum);
        if (++i == ids.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    g_MyRemoveStocks();
}
BENCHMARK(BM_QuoteRowFields);

void BM_CodeListIngestNew(benchmark::State& state) {
    const std::vector<LONG> ids = MakeIds();
    const std::string body = MakeCodeList(ids);
    for (auto _ : state) {
        state.PauseTiming();
        g_MyRemoveStocks();
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            stockdb::ApplyCodeListRecords(body.data(), static_cast<int>(body.size()), kStocks));
    }
    state.SetItemsProcessed(state.iterations() * kStocks);
    g_MyRemoveStocks();
}
BENCHMARK(BM_CodeListIngestNew)->Unit(benchmark::kMillisecond);

void BM_CodeListIngestUpdate(benchmark::State& state) {
    const std::vector<LONG> ids = MakeIds();
    const std::string body = MakeCodeList(ids);
    FillTable(ids);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            stockdb::ApplyCodeListRecords(body.data(), static_cast<int>(body.size()), kStocks));
    }
    state.SetItemsProcessed(state.iterations() * kStocks);
    g_MyRemoveStocks();
}
BENCHMARK(BM_CodeListIngestUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
