// The shareholder databases the data server serves: the paths of each share and the shared
// investments file, each a database under the given key with rows that follow from the codes.
#include "tools/quotesim/HolderFiles.h"

#include "tools/quotesim/Market.h"

#include "outside/recordstore/Recordstore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Opens served bytes as a database and counts the rows of a table.
int RowsOf(const std::string& bytes, const char* key, const char* table) {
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
        for (; !q.eof(); q.nextRow()) ++rows;
        q.finalize();
        db.close();
    }
    fs::remove(file);
    return rows;
}

TEST(HolderFiles, EachShareHasItsRatiosAndHoldersAndOneFileHoldsTheInvestments) {
    quotesim::Market market(3, 20);
    const auto files = quotesim::BuildHolderFiles(market, "k3y", 3);
    ASSERT_EQ(files.size(), 3u * 2 + 1);
    ASSERT_TRUE(files.count("\\data\\perd\\peholdingstocks.db"));
    EXPECT_EQ(RowsOf(files.at("\\data\\perd\\peholdingstocks.db"), "k3y", "peholdingstocks"), 3 * 5);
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

}  // namespace
