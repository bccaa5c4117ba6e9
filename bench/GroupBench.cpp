// Stock groups over a table of 6,000 securities: loading the all-stocks system group (every
// quote table that opens a market list), the same load ordered by a field, and re-sorting a
// loaded group of 6,000 stocks by a field (a click on a quote-table column).

#include "src/blocksets/Group.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kStocks = 6000;
constexpr short kField = 7;

// 6,000 ids as a code list holds them: Shanghai A shares, Shenzhen main board, SME board and
// ChiNext, funds and indices; each stock gets a random value in the sort field.
void FillTable() {
    g_MyRemoveStocks();
    std::vector<LONG> ids;
    for (int i = 0; i < 2000; ++i) ids.push_back(600000 + i * 3);
    for (int i = 0; i < 1000; ++i) ids.push_back(1000000 + 1 + i * 2);
    for (int i = 0; i < 1200; ++i) ids.push_back(1002000 + i);
    for (int i = 0; i < 1000; ++i) ids.push_back(1300000 + i);
    for (int i = 0; i < 600; ++i) ids.push_back(510000 + i);
    for (int i = 0; i < 200; ++i) ids.push_back(1 + i);
    std::mt19937 random(42);
    std::uniform_real_distribution<float> value(1, 100);
    for (LONG id : ids) stockdb::ApplyCodeListRecord(id, "", 0, 10)->m_fValue[kField] = value(random);
}

void BM_InitAllStocks(benchmark::State& state) {
    FillTable();
    CGroup group;
    group.MakeGroup(0);
    for (auto _ : state) {
        group.init();
        benchmark::DoNotOptimize(group.m_arrStock.GetData());
    }
    state.counters["stocks"] = static_cast<double>(group.m_arrStock.GetSize());
    state.SetItemsProcessed(state.iterations() * group.m_arrStock.GetSize());
    g_MyRemoveStocks();
}
BENCHMARK(BM_InitAllStocks)->Unit(benchmark::kMicrosecond);

void BM_InitAllStocksByField(benchmark::State& state) {
    FillTable();
    CGroup group;
    group.MakeGroup(0);
    group.m_nSortID = kField;
    group.m_cSortDir = -1;
    for (auto _ : state) {
        group.init();
        benchmark::DoNotOptimize(group.m_arrStock.GetData());
    }
    state.counters["stocks"] = static_cast<double>(group.m_arrStock.GetSize());
    state.SetItemsProcessed(state.iterations() * group.m_arrStock.GetSize());
    g_MyRemoveStocks();
}
BENCHMARK(BM_InitAllStocksByField)->Unit(benchmark::kMicrosecond);

// A loaded group of 6,000 stocks sorted again by a field, alternating the direction.
void BM_SortGroupByField(benchmark::State& state) {
    FillTable();
    CGroup group;
    group.MakeGroup(0);
    group.init();
    group.m_nSortID = kField;
    char dir = 1;
    for (auto _ : state) {
        group.m_cSortDir = dir;
        group.SetGroup();
        benchmark::DoNotOptimize(group.m_arrStock.GetData());
        dir = static_cast<char>(-dir);
    }
    state.counters["stocks"] = static_cast<double>(group.m_arrStock.GetSize());
    state.SetItemsProcessed(state.iterations() * kStocks);
    g_MyRemoveStocks();
}
BENCHMARK(BM_SortGroupByField)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
