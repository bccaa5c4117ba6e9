// The shareholder databases the data server serves: the paths of each share and the shared
// investments file, each a database under the given key with rows that follow from the codes.
#include "tools/quotesim/HolderFiles.h"

#include "tools/quotesim/Market.h"

#include "outside/recordstore/Recordstore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Opens served bytes as a database and hands every row of a table to `row`; the number of rows,
// -1 when the database does not open under the key.
template <class Row>
int EachRowOf(const std::string& bytes, const char* key, const char* table, Row row) {
    const fs::path file =
        fs::temp_directory_path() / ("holderfiles_test_" + std::to_string(::getpid()) + ".db");
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    int rows = -1;
    CRecordstoreDB db;
    if (db.open(file.string().c_str(), key)) {
        rows = 0;
        CRecordstoreQuery q = db.execQuery((std::string("select * from ") + table).c_str());
        for (; !q.eof(); q.nextRow(), ++rows) row(q);
        q.finalize();
        db.close();
    }
    fs::remove(file);
    return rows;
}

int RowsOf(const std::string& bytes, const char* key, const char* table) {
    return EachRowOf(bytes, key, table, [](const CRecordstoreQuery&) {});
}

TEST(HolderFiles, EachShareHasItsRatiosAndHoldersAndOneFileHoldsTheInvestments) {
    quotesim::Market market(3, 20);
    const auto files = quotesim::BuildHolderFiles(market, "k3y", 3);
    ASSERT_EQ(files.size(), 3u * 2 + 1);
    ASSERT_TRUE(files.count("\\data\\perd\\peholdingstocks.db"));
    // Each share is held by the two private funds among its ten holders.
    EXPECT_EQ(RowsOf(files.at("\\data\\perd\\peholdingstocks.db"), "k3y", "peholdingstocks"), 3 * 2);
    int ratios = 0, holders = 0;
    for (const auto& [path, bytes] : files) {
        if (path.find("tenstockholderzpb\\") != std::string::npos) {
            ++ratios;
            EXPECT_EQ(RowsOf(bytes, "k3y", "tenstockholderzpb"), 8) << path;
            EXPECT_EQ(RowsOf(bytes, "another", "tenstockholderzpb"), -1) << "written under the key";
        } else if (path.find("tenstockholder\\") != std::string::npos) {
            ++holders;
            EXPECT_EQ(RowsOf(bytes, "k3y", "tenstockholderInfo"), 10) << path;
        }
    }
    EXPECT_EQ(ratios, 3);
    EXPECT_EQ(holders, 3);
    // The same market gives the same files; without a key nothing is served.
    EXPECT_EQ(quotesim::BuildHolderFiles(market, "k3y", 3).size(), files.size());
    EXPECT_TRUE(quotesim::BuildHolderFiles(market, "", 3).empty());
}

// Every share of the market has its files, whichever a person opens, and the investments file
// lists a fund under exactly the shares whose ten holders name it.
TEST(HolderFiles, EveryShareIsServedAndEachFundHoldsTheSharesThatNameIt) {
    quotesim::Market market(5, 12);
    std::vector<quotesim::SimStock> shares;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        for (const quotesim::SimStock& s : market.Stocks())
            if (!s.isIndex &&
                (s.market == quotesim::Exchange::Shanghai || s.market == quotesim::Exchange::Shenzhen))
                shares.push_back(s);
    }
    ASSERT_GT(shares.size(), 6u);
    const auto files = quotesim::BuildHolderFiles(market, "k3y", 0);
    std::set<std::pair<std::string, int>> named;  // (stem, fund) as the holders files say
    for (const quotesim::SimStock& s : shares) {
        const std::string stem = (s.market == quotesim::Exchange::Shanghai ? "B" : "A") + s.codeText;
        ASSERT_TRUE(files.count("\\data\\perd\\tenstockholderzpb\\" + stem + ".db")) << stem;
        const auto holders = files.find("\\data\\perd\\tenstockholder\\" + stem + ".db");
        ASSERT_NE(holders, files.end()) << stem;
        std::vector<int32_t> funds;
        EXPECT_EQ(EachRowOf(holders->second, "k3y", "tenstockholderInfo",
                            [&](const CRecordstoreQuery& q) {
                                if (const int fund = q.getIntField("ts_peid")) {
                                    named.insert({stem, fund});
                                    funds.push_back(fund);
                                }
                            }),
                  10);
        EXPECT_EQ(funds, quotesim::PrivateFundsOf(s)) << stem;
    }
    std::set<std::pair<std::string, int>> held;
    EachRowOf(files.at("\\data\\perd\\peholdingstocks.db"), "k3y", "peholdingstocks",
              [&](const CRecordstoreQuery& q) {
                  held.insert({q.getStringField("bsa_stock"), q.getIntField("bsa_peid")});
              });
    EXPECT_EQ(held, named);
}

}  // namespace
