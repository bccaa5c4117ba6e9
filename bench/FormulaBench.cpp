// The formula engine over a market: the eleven common formulas (MA5, EMA12, MACD, KDJ, RSI6,
// BOLL, HHV/LLV, REF, CROSS, COUNT, a SUM/IF/MAX/MA mix) on 2,000 stocks of 1,000 daily bars:
//   Engine     -- one indicator object bound to each stock in turn, keeping its arrays and work
//                 buffers between stocks (what a chart does when the stock changes);
//   StockTable -- per stock a private copy of the registered indicator made through the engine
//                 link, bound, sized and calculated, and its output read;
//   Across     -- the engine across stocks: one private copy made through the engine link,
//                 bound to each stock's bars in turn (what a sort or selection over a market
//                 does through CIndValueBatch);
//   Hand       -- plain loops of the same formulas in double precision, written the obvious way
//                 (the reference a user would otherwise write);
//   Market/CalcIndValue, Market/Batch -- the stock table's whole path over a market of stocks
//                 with day files: CStock::CalcIndValue per stock, and CIndValueBatch (the group
//                 sort's path), both reading and ex-rights adjusting each stock's day file.
// The counter "bars/s" counts bars of one stock times the stocks per second of wall time; the
// ratios between the lines for one formula are what matter.

#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/appstate/GlobalState.h"
#include "src/stockdb/IndicatorLink.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Path.h"

#include "tests/formulakit/RecordedFormulas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using formulatest::NamedFormula;

constexpr int kStocks = 2000;
constexpr int kBars = 1000;

const std::vector<std::vector<CHisDay>>& Market() {
    static const auto market = formulatest::SyntheticMarket(kStocks, kBars);
    return market;
}

CIndicator MakeIndicator(const NamedFormula& formula) {
    CIndicator indicator;
    indicator.m_strName = formula.name;
    formulatest::AddStatements(indicator, formula.source);
    return indicator;
}

void Bind(CIndicator& indicator, const std::vector<CHisDay>& bars, int stock) {
    indicator.m_nStockId = 600000 + stock;
    indicator.m_pBars = const_cast<CHisDay*>(bars.data());
    indicator.m_nBars = kBars;
    indicator.m_nDataStart = 0;
    indicator.m_nDataEnd = kBars;
}

void CheckValid(benchmark::State& state, const CIndicator& indicator) {
    for (INT_PTR i = 0; i < indicator.m_arExp.GetSize(); ++i) {
        if (!indicator.m_arExp[i]->m_bValid) state.SkipWithError("a statement did not evaluate");
    }
}

void Rate(benchmark::State& state) {
    state.counters["bars/s"] = benchmark::Counter(static_cast<double>(kStocks) * kBars,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

void Engine(benchmark::State& state, const NamedFormula* formula) {
    const auto& market = Market();
    CIndicator indicator = MakeIndicator(*formula);
    indicator.AllocMem(kBars);
    for (auto _ : state) {
        for (int s = 0; s < kStocks; ++s) {
            Bind(indicator, market[static_cast<size_t>(s)], s);
            indicator.Change();
            indicator.Calc(0, kBars);
            benchmark::DoNotOptimize(indicator.m_arExp[0]->m_pValue[kBars - 1]);
        }
        CheckValid(state, indicator);
    }
    Rate(state);
}

// Registers the formula as the only indicator of the registry, installs the engine link and
// gives the name of the formula's last output.
CString RegisterFormula(const NamedFormula& formula) {
    g_MyRemoveIndicators();
    g_MyAddIndicator(new CIndicator(MakeIndicator(formula)));
    formulakit::InstallIndicatorEngine();
    const CIndicator* registered = g_MyGetIndicator(formula.name, 0);
    return registered->m_arExp[registered->m_arExp.GetSize() - 1]->m_strName;
}

// Through the engine link: a new private copy per stock (StockTable), or one copy rebound to
// each stock in turn (Across).
template <bool rebound>
void LinkPath(benchmark::State& state, const NamedFormula* formula) {
    const auto& market = Market();
    const CString output = RegisterFormula(*formula);
    stockdb::IndicatorEngine* engine = stockdb::GetIndicatorEngine();
    std::unique_ptr<stockdb::IndicatorInstance> instance;
    for (auto _ : state) {
        for (int s = 0; s < kStocks; ++s) {
            if (!rebound || !instance) instance = engine->NewInstance(formula->name, 0);
            instance->SetBars(600000 + s, const_cast<CHisDay*>(market[static_cast<size_t>(s)].data()), 0,
                              kBars);
            instance->AllocMem(kBars);
            instance->Calc(0, kBars);
            const float* values = instance->FindOutput(output);
            if (!values) {
                state.SkipWithError("the output did not evaluate");
                break;
            }
            benchmark::DoNotOptimize(values[kBars - 1]);
        }
    }
    Rate(state);
    g_MyRemoveIndicators();
}

// A program folder of its own with the synthetic market as stocks of the stock table and their
// day files; removed when the program ends.
class MarketFolder {
public:
    MarketFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/mktdesk-bench-XXXXXX";
        if (!mkdtemp(folder.data())) return;
        m_folder = folder;
        setenv("MKTDESK_HOME", folder.c_str(), 1);
        if (!appstate::InitExePath()) return;
        g_MyRemoveStocks();
        const auto& market = Market();
        for (int s = 0; s < kStocks; ++s) {
            auto* stock = new CStock;
            stock->m_cMarket = 0;
            stock->m_lCode = 600000 + s;
            stock->Init();
            g_MyInsetStock(stock);
            CStock* inserted = g_MyGetStock(600000 + s);
            if (!inserted) return;
            const std::filesystem::path path = platform::ToNativePath(inserted->GetDayFilePath().GetString());
            std::filesystem::create_directories(path.parent_path());
            std::ofstream file(path, std::ios::binary);
            const auto& bars = market[static_cast<size_t>(s)];
            file.write(reinterpret_cast<const char*>(bars.data()),
                       static_cast<std::streamsize>(bars.size() * sizeof(CHisDay)));
            if (!file) return;
            m_stocks.push_back(inserted);
        }
    }
    ~MarketFolder() {
        std::error_code ec;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ec);
    }
    bool Ready() const { return static_cast<int>(m_stocks.size()) == kStocks; }
    const std::vector<CStock*>& Stocks() const { return m_stocks; }

private:
    std::string m_folder;
    std::vector<CStock*> m_stocks;
};

const MarketFolder& Folder() {
    static const MarketFolder folder;
    return folder;
}

template <bool batched>
void MarketValues(benchmark::State& state, const NamedFormula* formula) {
    const MarketFolder& folder = Folder();
    if (!folder.Ready()) {
        state.SkipWithError("the market's day files could not be written");
        return;
    }
    const CString name = CString(formula->name) + "-" + RegisterFormula(*formula);
    for (auto _ : state) {
        double sum = 0;
        if (batched) {
            CIndValueBatch batch(name, 0);
            for (CStock* stock : folder.Stocks()) sum += batch.Calc(stock);
        } else {
            for (CStock* stock : folder.Stocks()) sum += stock->CalcIndValue(name, 0);
        }
        benchmark::DoNotOptimize(sum);
    }
    Rate(state);
    g_MyRemoveIndicators();
}

// ---- the same formulas as plain double-precision loops ----

using Series = std::vector<double>;

Series Field(const std::vector<CHisDay>& bars, float CHisDay::*field) {
    Series out(bars.size());
    for (size_t i = 0; i < bars.size(); ++i) out[i] = bars[i].*field;
    return out;
}

Series Ma(const Series& x, int n) {
    Series out(x.size(), 0.0);
    for (size_t i = static_cast<size_t>(n - 1); i < x.size(); ++i) {
        double sum = 0;
        for (int j = 0; j < n; ++j) sum += x[i - static_cast<size_t>(j)];
        out[i] = sum / n;
    }
    return out;
}

Series Ema(const Series& x, int n) {
    Series out(x.size());
    out[0] = x[0];
    for (size_t i = 1; i < x.size(); ++i) out[i] = (2 * x[i] + (n - 1) * out[i - 1]) / (n + 1);
    return out;
}

Series Sma(const Series& x, int n, int m) {
    Series out(x.size());
    out[0] = x[0];
    for (size_t i = 1; i < x.size(); ++i) out[i] = (m * x[i] + (n - m) * out[i - 1]) / n;
    return out;
}

Series Std(const Series& x, int n) {
    Series out(x.size(), 0.0);
    for (size_t i = static_cast<size_t>(n - 1); i < x.size(); ++i) {
        double sum = 0;
        for (int j = 0; j < n; ++j) sum += x[i - static_cast<size_t>(j)];
        const double mean = sum / n;
        double dev = 0;
        for (int j = 0; j < n; ++j)
            dev += (x[i - static_cast<size_t>(j)] - mean) * (x[i - static_cast<size_t>(j)] - mean);
        out[i] = std::sqrt(dev / (n - 1));
    }
    return out;
}

template <class Pick>
Series Extreme(const Series& x, int n, Pick pick) {
    Series out(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        double v = x[i];
        for (size_t j = i >= static_cast<size_t>(n - 1) ? i - static_cast<size_t>(n - 1) : 0; j < i; ++j)
            v = pick(v, x[j]);
        out[i] = v;
    }
    return out;
}
Series Hhv(const Series& x, int n) {
    return Extreme(x, n, [](double a, double b) { return std::max(a, b); });
}
Series Llv(const Series& x, int n) {
    return Extreme(x, n, [](double a, double b) { return std::min(a, b); });
}

Series Ref(const Series& x, int n) {
    Series out(x.size(), 0.0);
    for (size_t i = static_cast<size_t>(n); i < x.size(); ++i) out[i] = x[i - static_cast<size_t>(n)];
    return out;
}

Series Cross(const Series& a, const Series& b) {
    Series out(a.size(), 0.0);
    for (size_t i = 1; i < a.size(); ++i) out[i] = a[i - 1] < b[i - 1] && a[i] > b[i] ? 1 : 0;
    return out;
}

Series Count(const Series& cond, int n) {
    Series out(cond.size());
    for (size_t i = 0; i < cond.size(); ++i) {
        int count = 0;
        for (size_t j = i >= static_cast<size_t>(n - 1) ? i - static_cast<size_t>(n - 1) : 0; j <= i; ++j)
            count += cond[j] != 0;
        out[i] = count;
    }
    return out;
}

// One stock's lines of a formula; the result is a checksum so that nothing is optimised away.
using HandFormula = double (*)(const std::vector<CHisDay>&);

double Last(const Series& s) {
    return s.back();
}

double HandMa5(const std::vector<CHisDay>& b) {
    return Last(Ma(Field(b, &CHisDay::m_fClose), 5));
}
double HandEma12(const std::vector<CHisDay>& b) {
    return Last(Ema(Field(b, &CHisDay::m_fClose), 12));
}
double HandMacd(const std::vector<CHisDay>& b) {
    const Series c = Field(b, &CHisDay::m_fClose);
    const Series e12 = Ema(c, 12), e26 = Ema(c, 26);
    Series dif(c.size());
    for (size_t i = 0; i < c.size(); ++i) dif[i] = e12[i] - e26[i];
    const Series dea = Ema(dif, 9);
    Series macd(c.size());
    for (size_t i = 0; i < c.size(); ++i) macd[i] = (dif[i] - dea[i]) * 2;
    return Last(macd) + Last(dea);
}
double HandKdj(const std::vector<CHisDay>& b) {
    const Series c = Field(b, &CHisDay::m_fClose), h = Field(b, &CHisDay::m_fHigh),
                 l = Field(b, &CHisDay::m_fLow);
    const Series hh = Hhv(h, 9), ll = Llv(l, 9);
    Series rsv(c.size());
    for (size_t i = 0; i < c.size(); ++i) rsv[i] = hh[i] > ll[i] ? (c[i] - ll[i]) / (hh[i] - ll[i]) * 100 : 0;
    const Series k = Sma(rsv, 3, 1), d = Sma(k, 3, 1);
    Series j(c.size());
    for (size_t i = 0; i < c.size(); ++i) j[i] = 3 * k[i] - 2 * d[i];
    return Last(j) + Last(d);
}
double HandRsi6(const std::vector<CHisDay>& b) {
    const Series c = Field(b, &CHisDay::m_fClose);
    const Series lc = Ref(c, 1);
    Series up(c.size()), all(c.size());
    for (size_t i = 0; i < c.size(); ++i) {
        up[i] = std::max(c[i] - lc[i], 0.0);
        all[i] = std::fabs(c[i] - lc[i]);
    }
    const Series su = Sma(up, 6, 1), sa = Sma(all, 6, 1);
    Series rsi(c.size());
    for (size_t i = 0; i < c.size(); ++i) rsi[i] = sa[i] != 0 ? su[i] / sa[i] * 100 : 0;
    return Last(rsi);
}
double HandBoll(const std::vector<CHisDay>& b) {
    const Series c = Field(b, &CHisDay::m_fClose);
    const Series mid = Ma(c, 20), sd = Std(c, 20);
    Series upper(c.size()), lower(c.size());
    for (size_t i = 0; i < c.size(); ++i) {
        upper[i] = mid[i] + 2 * sd[i];
        lower[i] = mid[i] - 2 * sd[i];
    }
    return Last(upper) + Last(lower);
}
double HandHhvLlv(const std::vector<CHisDay>& b) {
    return Last(Hhv(Field(b, &CHisDay::m_fHigh), 20)) + Last(Llv(Field(b, &CHisDay::m_fLow), 20));
}
double HandRef(const std::vector<CHisDay>& b) {
    const Series c = Field(b, &CHisDay::m_fClose);
    return Last(Ref(c, 1)) + Last(Ref(c, 5));
}
double HandCross(const std::vector<CHisDay>& b) {
    const Series c = Field(b, &CHisDay::m_fClose);
    return Last(Cross(Ma(c, 5), Ma(c, 10)));
}
double HandCount(const std::vector<CHisDay>& b) {
    const Series c = Field(b, &CHisDay::m_fClose);
    const Series lc = Ref(c, 1);
    Series upDay(c.size());
    for (size_t i = 0; i < c.size(); ++i) upDay[i] = c[i] > lc[i] ? 1 : 0;
    return Last(Count(upDay, 10)) + Last(Count(Cross(Ma(c, 5), Ma(c, 10)), 20));
}
double HandMix(const std::vector<CHisDay>& b) {
    const Series c = Field(b, &CHisDay::m_fClose), o = Field(b, &CHisDay::m_fOpen),
                 v = Field(b, &CHisDay::m_fVolume);
    Series upVol(c.size());
    for (size_t i = 0; i < c.size(); ++i) upVol[i] = c[i] > o[i] ? v[i] : 0;
    const Series mav = Ma(v, 10);
    Series s(c.size());
    for (size_t i = 0; i < c.size(); ++i) {
        double sum = 0;
        for (size_t j = i >= 9 ? i - 9 : 0; j <= i; ++j) sum += upVol[j];
        s[i] = sum / std::max(mav[i], 1.0);
    }
    return Last(s);
}

const HandFormula kHand[] = {HandMa5,    HandEma12, HandMacd,  HandKdj,   HandRsi6, HandBoll,
                             HandHhvLlv, HandRef,   HandCross, HandCount, HandMix};

void Hand(benchmark::State& state, HandFormula formula) {
    const auto& market = Market();
    for (auto _ : state) {
        double sum = 0;
        for (int s = 0; s < kStocks; ++s) sum += formula(market[static_cast<size_t>(s)]);
        benchmark::DoNotOptimize(sum);
    }
    Rate(state);
}

[[maybe_unused]] const bool kRegistered = [] {
    const auto& formulas = formulatest::ElevenFormulas();
    for (size_t i = 0; i < formulas.size(); ++i) {
        const NamedFormula* f = &formulas[i];
        const std::string name = f->name;
        benchmark::RegisterBenchmark(("Engine/" + name).c_str(), Engine, f)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("StockTable/" + name).c_str(), LinkPath<false>, f)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Across/" + name).c_str(), LinkPath<true>, f)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Hand/" + name).c_str(), Hand, kHand[i])->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Market/CalcIndValue/" + name).c_str(), MarketValues<false>, f)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Market/Batch/" + name).c_str(), MarketValues<true>, f)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
