// Every line of the common formulas and of a formula per function family, calculated on 50
// synthetic stocks, against the outputs recorded from the engine in a file: validity, valid
// range, and fingerprints of the values, the draw records and the texts and drawing
// parameters. Any change of the evaluator must leave every recorded bit as it is.
//
// The file is written, not compared, when FORMULA_RECORD_OUTPUTS names a path.

#include "RecordedFormulas.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace formulatest;

constexpr int kStocks = 50;
constexpr int kBars = 150;

constexpr uint64_t kFnvStart = 1469598103934665603ull;

uint64_t Fnv(const void* data, size_t size, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// What one line left after its calculation on every stock: each stock's validity and range,
// and fingerprints over all stocks in order.
struct Recorded {
    std::string ranges;           // "valid,first,end" per stock, ";" between; one entry when all agree
    uint64_t values = kFnvStart;  // the value cells of each valid range
    uint64_t cells = kFnvStart;   // every value cell, inside the range or not
    uint64_t draws = kFnvStart;   // the draw records of each valid range
    uint64_t extras = kFnvStart;  // style, text, parameter area and extra parameters

    bool operator==(const Recorded&) const = default;
};

void Add(Recorded& r, std::vector<std::string>& ranges, const CExpression& line, int bars) {
    const int first = line.m_nFirst, end = line.m_nEnd;
    ranges.push_back(std::to_string(line.m_bValid) + "," + std::to_string(first) + "," + std::to_string(end));
    if (line.m_bValid) {
        const int from = std::max(0, first);
        const int to = std::min(bars, end);
        if (line.m_pValue && to > from)
            r.values = Fnv(line.m_pValue + from, sizeof(float) * (to - from), r.values);
        if (line.m_pDrawRec && to > from)
            r.draws = Fnv(line.m_pDrawRec + from, sizeof(DrawRecord) * (to - from), r.draws);
    }
    if (line.m_pValue) r.cells = Fnv(line.m_pValue, sizeof(float) * bars, r.cells);
    r.extras = Fnv(&line.m_nStyle, sizeof line.m_nStyle, r.extras);
    r.extras = Fnv(line.m_strText.GetString(), static_cast<size_t>(line.m_strText.GetLength()), r.extras);
    r.extras = Fnv(line.m_DrawParam, sizeof line.m_DrawParam, r.extras);
    r.extras = Fnv(line.m_fExtra, sizeof line.m_fExtra, r.extras);
}

std::string JoinRanges(const std::vector<std::string>& ranges) {
    if (std::all_of(ranges.begin(), ranges.end(), [&](const std::string& x) { return x == ranges.front(); }))
        return ranges.front();
    std::string out;
    for (const std::string& x : ranges) out += (out.empty() ? "" : ";") + x;
    return out;
}

// The synthetic stocks in the stock table (the cost functions look their stock up).
struct MarketStocks {
    MarketStocks() {
        g_MyRemoveStocks();
        for (int s = 0; s < kStocks; ++s) {
            CStock* stock = new CStock;
            stock->m_cMarket = 0;
            stock->m_lCode = 600000 + s;
            stock->Init();
            g_MyInsetStock(stock);
        }
    }
    ~MarketStocks() { g_MyRemoveStocks(); }
};

// Calculates every formula on every stock; the key is "formula|line".
std::map<std::string, Recorded> CalculateAll(formulakit::Records records = formulakit::Records::Kept) {
    const MarketStocks stocks;
    const auto market = SyntheticMarket(kStocks, kBars);
    std::vector<NamedFormula> formulas = ElevenFormulas();
    for (const NamedFormula& f : FamilyFormulas()) formulas.push_back(f);
    std::map<std::string, Recorded> out;
    for (const NamedFormula& f : formulas) {
        CIndicator indicator;
        indicator.m_strName = f.name;
        indicator.m_eRecords = records;
        AddStatements(indicator, f.source);
        std::vector<Recorded> lines(static_cast<size_t>(indicator.m_arExp.GetSize()));
        std::vector<std::vector<std::string>> ranges(lines.size());
        for (int s = 0; s < kStocks; ++s) {
            indicator.m_nStockId = 600000 + s;
            indicator.m_nPeriod = 1;
            indicator.m_pBars = const_cast<CHisDay*>(market[static_cast<size_t>(s)].data());
            indicator.m_nBars = kBars;
            indicator.m_nDataStart = 0;
            indicator.m_nDataEnd = kBars;
            indicator.AllocMem(kBars);
            indicator.Change();
            indicator.Calc(0, kBars);
            for (size_t i = 0; i < lines.size(); ++i) {
                const CExpression& line = *indicator.m_arExp[static_cast<INT_PTR>(i)];
                if (records == formulakit::Records::None) {
                    EXPECT_EQ(line.m_pDrawRec, nullptr);
                    EXPECT_EQ(line.m_pHitRec, nullptr);
                }
                Add(lines[i], ranges[i], line, kBars);
            }
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            lines[i].ranges = JoinRanges(ranges[i]);
            out[std::string(f.name) + "|" +
                indicator.m_arExp[static_cast<INT_PTR>(i)]->m_strName.GetString()] = lines[i];
        }
    }
    return out;
}

std::filesystem::path FixturePath() {
    return testsupport::SourceDir() / "tests/formulakit/fixtures/recorded_outputs.txt";
}

TEST(RecordedOutputsTest, EveryLineOfEveryStockKeepsItsRecordedBits) {
    const std::map<std::string, Recorded> now = CalculateAll();
    if (const char* path = std::getenv("FORMULA_RECORD_OUTPUTS")) {
        std::ofstream file(path, std::ios::binary);
        for (const auto& [key, r] : now) {
            file << key;
            for (uint64_t h : {r.values, r.cells, r.draws, r.extras}) {
                char hex[17];
                std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
                file << "|" << hex;
            }
            file << "|" << r.ranges << "\n";
        }
        GTEST_SKIP() << "recorded " << now.size() << " lines to " << path;
    }

    std::ifstream file(FixturePath(), std::ios::binary);
    ASSERT_TRUE(file) << FixturePath();
    std::map<std::string, Recorded> recorded;
    std::string row;
    while (std::getline(file, row)) {
        std::vector<std::string> fields;
        std::stringstream in(row);
        for (std::string field; std::getline(in, field, '|');) fields.push_back(field);
        ASSERT_EQ(fields.size(), 7u) << row;
        Recorded r;
        r.values = std::stoull(fields[2], nullptr, 16);
        r.cells = std::stoull(fields[3], nullptr, 16);
        r.draws = std::stoull(fields[4], nullptr, 16);
        r.extras = std::stoull(fields[5], nullptr, 16);
        r.ranges = fields[6];
        recorded[fields[0] + "|" + fields[1]] = r;
    }
    ASSERT_EQ(recorded.size(), now.size());
    // Lines whose recorded range a function widened (REF or STD after a window that starts
    // later): now they hold exactly what their twin, written with the later-starting part
    // first, was recorded with.
    const std::map<std::string, std::string> narrowed = {
        {"BOLL|UPPER", "boll twins|UPPER"},
        {"BOLL|LOWER", "boll twins|LOWER"},
        {"mixranges|A", "mixranges|B"},
    };
    int mismatches = 0;
    for (const auto& [key, r] : now) {
        const auto twin = narrowed.find(key);
        if (twin != narrowed.end()) {
            ASSERT_TRUE(recorded.count(twin->second)) << twin->second;
            EXPECT_NE(recorded[key].ranges, recorded[twin->second].ranges) << key;
            EXPECT_TRUE(r == recorded[twin->second])
                << key << ": " << r.ranges << " / " << recorded[twin->second].ranges;
            continue;
        }
        const auto it = recorded.find(key);
        ASSERT_NE(it, recorded.end()) << key;
        const Recorded& want = it->second;
        if (r == want) continue;
        if (++mismatches > 20) continue;  // the first few tell the story
        ADD_FAILURE() << key << ": ranges "
                      << (r.ranges == want.ranges ? "same" : r.ranges + " / " + want.ranges) << ", values "
                      << (r.values == want.values ? "same" : "differ") << ", all cells "
                      << (r.cells == want.cells ? "same" : "differ") << ", draws "
                      << (r.draws == want.draws ? "same" : "differ") << ", texts and parameters "
                      << (r.extras == want.extras ? "same" : "differ");
    }
    EXPECT_EQ(mismatches, 0);
}

// A caller that asks for no records (the stock table, condition selection) gets none, and the
// same values, ranges, texts and parameters.
TEST(RecordedOutputsTest, ValuesWithoutRecordsAreTheSame) {
    const std::map<std::string, Recorded> kept = CalculateAll();
    const std::map<std::string, Recorded> none = CalculateAll(formulakit::Records::None);
    ASSERT_EQ(kept.size(), none.size());
    for (const auto& [key, r] : kept) {
        const Recorded& n = none.at(key);
        EXPECT_EQ(n.ranges, r.ranges) << key;
        EXPECT_EQ(n.values, r.values) << key;
        EXPECT_EQ(n.cells, r.cells) << key;
        EXPECT_EQ(n.extras, r.extras) << key;
    }
}

// The table is worth its name: every line evaluates on some stock, except the lines written to
// fail.
TEST(RecordedOutputsTest, TheFormulasEvaluate) {
    const std::map<std::string, Recorded> now = CalculateAll();
    std::map<std::string, int> validByLine;
    for (const auto& [key, r] : now)
        validByLine[key] = r.ranges.rfind("1,", 0) == 0 || r.ranges.find(";1,") != std::string::npos;
    for (const auto& [line, valid] : validByLine) {
        if (line == "errors|A" || line == "errors|D") {
            EXPECT_EQ(valid, 0) << line;
        } else {
            EXPECT_GT(valid, 0) << line;
        }
    }
}

}  // namespace
