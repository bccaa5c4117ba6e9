// The formula engine over a market: the classic indicators, written as formula text, each
// calculated for 2,000 stocks of 1,000 daily bars. Two loops per indicator:
//   Fresh   -- per stock a private copy of the registered indicator (what the stock table and
//              the condition selection do), bound, sized and calculated;
//   Reused  -- one indicator object bound to each stock in turn, keeping its arrays and work
//              buffers between stocks (what a chart does when the stock changes).
// The counter "bars/s" counts bars of one stock times the stocks per second of wall time.

#include "src/formulakit/Indicator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kStocks = 2000;
constexpr int kBars = 1000;

// Random-walk day bars, the same for every run.
const std::vector<std::vector<CHisDay>>& Market() {
    static const std::vector<std::vector<CHisDay>> market = [] {
        std::mt19937 rng(20240101);
        std::normal_distribution<float> step(0.0f, 0.015f);
        std::uniform_real_distribution<float> range(0.0f, 0.02f);
        std::vector<std::vector<CHisDay>> all(kStocks, std::vector<CHisDay>(kBars));
        for (auto& bars : all) {
            float close = 5.0f + static_cast<float>(rng() % 5000) / 100.0f;
            for (int k = 0; k < kBars; ++k) {
                CHisDay& b = bars[k];
                const float open = close;
                close = std::max(0.5f, close * (1.0f + step(rng)));
                b.m_lDate = 20200101 + k;
                b.m_fOpen = open;
                b.m_fClose = close;
                b.m_fHigh = std::max(open, close) * (1.0f + range(rng));
                b.m_fLow = std::min(open, close) * (1.0f - range(rng));
                b.m_fVolume = 100000.0f + static_cast<float>(rng() % 900000);
                b.m_fAmount = b.m_fVolume * close;
            }
        }
        return all;
    }();
    return market;
}

// "NAME:EXPR;" and "NAME:=EXPR;" statements, as the formula editor splits them.
CIndicator MakeIndicator(const char* name, const std::string& source) {
    CIndicator indicator;
    indicator.m_strName = name;
    indicator.m_strSource = source.c_str();
    size_t pos = 0;
    while (pos < source.size()) {
        size_t end = source.find(';', pos);
        if (end == std::string::npos) end = source.size();
        const std::string statement = source.substr(pos, end - pos);
        pos = end + 1;
        const size_t colon = statement.find(':');
        if (colon == std::string::npos) continue;
        size_t body = colon + 1;
        if (body < statement.size() && statement[body] == '=') ++body;
        indicator.m_arExp.Add(new CExpression(statement.substr(0, colon).c_str(), statement.substr(body).c_str()));
    }
    return indicator;
}

struct Formula {
    const char* name;
    const char* source;
};

const Formula kFormulas[] = {
    {"MA", "MA1:MA(CLOSE,5);MA2:MA(CLOSE,10);MA3:MA(CLOSE,20);MA4:MA(CLOSE,60);"},
    {"MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;"},
    {"KDJ",
     "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;"},
    {"RSI",
     "LC:=REF(CLOSE,1);"
     "RSI1:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;"
     "RSI2:SMA(MAX(CLOSE-LC,0),12,1)/SMA(ABS(CLOSE-LC),12,1)*100;"
     "RSI3:SMA(MAX(CLOSE-LC,0),24,1)/SMA(ABS(CLOSE-LC),24,1)*100;"},
    {"BOLL", "BOLL:MA(CLOSE,20);UB:BOLL+2*STD(CLOSE,20);LB:BOLL-2*STD(CLOSE,20);"},
};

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

void Fresh(benchmark::State& state, const Formula* formula) {
    const auto& market = Market();
    const CIndicator registered = MakeIndicator(formula->name, formula->source);
    for (auto _ : state) {
        for (int s = 0; s < kStocks; ++s) {
            CIndicator copy;
            copy = registered;
            Bind(copy, market[s], s);
            copy.AllocMem(kBars);
            copy.Calc(0, kBars);
            benchmark::DoNotOptimize(copy.m_arExp[0]->m_pValue[kBars - 1]);
            if (s == 0) CheckValid(state, copy);
        }
    }
    state.counters["bars/s"] =
        benchmark::Counter(static_cast<double>(kStocks) * kBars, benchmark::Counter::kIsIterationInvariantRate);
}

void Reused(benchmark::State& state, const Formula* formula) {
    const auto& market = Market();
    CIndicator indicator = MakeIndicator(formula->name, formula->source);
    indicator.AllocMem(kBars);
    for (auto _ : state) {
        for (int s = 0; s < kStocks; ++s) {
            Bind(indicator, market[s], s);
            indicator.Change();
            indicator.Calc(0, kBars);
            benchmark::DoNotOptimize(indicator.m_arExp[0]->m_pValue[kBars - 1]);
        }
        CheckValid(state, indicator);
    }
    state.counters["bars/s"] =
        benchmark::Counter(static_cast<double>(kStocks) * kBars, benchmark::Counter::kIsIterationInvariantRate);
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const Formula& f : kFormulas) {
        benchmark::RegisterBenchmark((std::string("Fresh/") + f.name).c_str(), Fresh, &f)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Reused/") + f.name).c_str(), Reused, &f)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
