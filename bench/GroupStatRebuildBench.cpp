// The hot-sector report's rebuild over the simulator's whole market (about 6,000 securities in
// blocks by the first three digits of their code, as two classes): every row computed and the
// rows sorted; beside a loop that sums field 2 over the same members. After the runs the
// program prints the ratio rebuild / plain sum (budget: 3) and the rebuild's time per run
// (budget: 16 ms on one core).

#include "src/quoteviews/GroupStat.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/Market.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Block {
    CString cls;
    CString name;
    CPtrArray members;
};

class Blocks : public blocksets::GroupStatSource {
public:
    std::vector<Block> blocks;
    void Classes(CStringArray& out) override {
        out.Add("代码段");
        out.Add("代码段二");
    }
    void Groups(const CString& cls, CStringArray& out) override {
        for (const Block& b : blocks)
            if (b.cls == cls) out.Add(b.name);
    }
    void Members(const CString& cls, const CString& name, CPtrArray& out) override {
        for (const Block& b : blocks) {
            if (b.cls == cls && b.name == name) {
                out.Copy(b.members);
                return;
            }
        }
    }
};

Blocks& TheBlocks() {
    static Blocks* blocks = [] {
        auto* out = new Blocks;
        quotesim::Market market(quotesim::Market::Full{}, 7);
        std::map<std::string, std::vector<CStock*>> byPrefix;
        for (const quotesim::SimStock& s : market.Stocks()) {
            auto* stock = new CStock;
            stock->m_cMarket = static_cast<signed char>(s.id / 1000000);
            stock->m_lCode = static_cast<LONG>(s.id % 1000000);
            stock->SetName(s.name.c_str());
            stock->m_fValue[0] = s.prevClose;
            stock->m_fValue[2] = s.last;
            stock->m_fValue[5] = static_cast<float>(s.volume);
            stock->m_fValue[6] = static_cast<float>(s.amount);
            stock->m_fValue[70] = 15;
            stock->m_fValue[71] = 1.5f;
            stock->m_fValue[90] = 1e8f + static_cast<float>(s.code % 977) * 1e6f;
            g_MyInsetStock(stock);
            if (!s.isIndex)
                byPrefix[s.codeText.substr(0, 3)].push_back(g_MyGetStock(static_cast<LONG>(s.id)));
        }
        // Each prefix block under the first class, and again split in halves under the second.
        for (const auto& [prefix, stocks] : byPrefix) {
            Block whole{"代码段", prefix.c_str(), {}};
            Block first{"代码段二", (prefix + "a").c_str(), {}};
            Block second{"代码段二", (prefix + "b").c_str(), {}};
            for (size_t i = 0; i < stocks.size(); ++i) {
                whole.members.Add(stocks[i]);
                (i < stocks.size() / 2 ? first : second).members.Add(stocks[i]);
            }
            out->blocks.push_back(std::move(whole));
            out->blocks.push_back(std::move(first));
            out->blocks.push_back(std::move(second));
        }
        return out;
    }();
    return *blocks;
}

void BM_Rebuild(benchmark::State& state) {
    Blocks& blocks = TheBlocks();
    std::vector<GROUPSTAT> rows;
    for (auto _ : state) {
        blocksets::BuildGroupStats(blocks, blocksets::MarketAmount(), rows);
        quoteviews::SortGroupStats(rows, 1, false);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

void BM_SumPrices(benchmark::State& state) {
    Blocks& blocks = TheBlocks();
    for (auto _ : state) {
        // The same walk: classes, blocks, members fetched, one field summed.
        double sum = 0;
        CStringArray classes;
        blocks.Classes(classes);
        for (int c = 0; c < classes.GetSize(); ++c) {
            CStringArray groups;
            blocks.Groups(classes[c], groups);
            for (int g = 0; g < groups.GetSize(); ++g) {
                CPtrArray members;
                blocks.Members(classes[c], groups[g], members);
                for (int i = 0; i < members.GetSize(); ++i)
                    if (const auto* s = static_cast<const CStock*>(members[i])) sum += s->m_fValue[2];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SumPrices)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RatioReporter reporter("BM_Rebuild", "BM_SumPrices", 3.0,
                                         "hot-sector rebuild / sum of field 2 over the same members");
    return benchsupport::RunWithRatio(argc, argv, reporter);
}
