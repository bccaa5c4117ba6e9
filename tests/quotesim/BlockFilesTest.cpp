// The market's blocks as the terminal receives them: every A share in one industry (the one its
// name ends with) and one region of its exchange, every third one in a concept; the base-data
// package carries them as block files (the 84-byte head, then the ids) with the industry indices
// in Talmere指数, the concept indices' constituents in 概念指数 and the style and index-board
// blocks in 风格 and 指数板块, and no entry twice.
#include "tools/quotesim/BaseDataPackage.h"
#include "tools/quotesim/Company.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Snapshot.h"
#include "tools/quotesim/StyleBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

// The ids of a block file, or nothing when its length is no head and whole ids.
std::vector<uint32_t> IdsOf(const std::string& bytes) {
    std::vector<uint32_t> ids;
    if (bytes.size() < 84 || (bytes.size() - 84) % 4 != 0 || bytes.compare(0, 4, "myok") != 0) return ids;
    for (size_t at = 84; at < bytes.size(); at += 4) {
        uint32_t id = 0;
        for (int k = 3; k >= 0; --k)
            id = id << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(k)]);
        ids.push_back(id);
    }
    return ids;
}

TEST(BlockFilesTest, EveryAShareInOneIndustryAndRegionEveryThirdInAConcept) {
    const quotesim::Market market(1, 300);
    std::map<uint32_t, std::map<std::string, int>> classesOf;  // stock -> class -> blocks
    std::map<uint32_t, std::string> industryOf;
    for (const quotesim::NamedBlock& b : quotesim::NamedBlocks(market)) {
        const quotesim::SimStock* index = market.Find(b.indexId);
        ASSERT_NE(index, nullptr) << b.name;
        EXPECT_EQ(index->name, b.name);
        for (uint32_t id : b.ids) {
            ++classesOf[id][b.className];
            if (b.className == "行业") industryOf[id] = b.name;
        }
    }
    int shares = 0;
    int inConcepts = 0;
    for (const quotesim::SimStock& s : market.Stocks()) {
        if (s.isIndex) continue;
        ++shares;
        EXPECT_EQ(classesOf[s.id]["行业"], 1) << s.codeText;
        EXPECT_EQ(classesOf[s.id]["地区"], 1) << s.codeText;
        EXPECT_LE(classesOf[s.id]["概念"], 1) << s.codeText;
        inConcepts += classesOf[s.id]["概念"];
        // "...银行" is in 银行.
        const std::string& industry = industryOf[s.id];
        EXPECT_EQ(s.name.compare(s.name.size() - industry.size(), industry.size(), industry), 0)
            << s.codeText << " in " << industry;
    }
    EXPECT_EQ(inConcepts, (shares + 2) / 3);
    // The first share: Shanghai's first region and the first concept.
    EXPECT_EQ(classesOf[600000]["地区"], 1);
    bool shanghai = false, newEnergy = false;
    for (const quotesim::NamedBlock& b : quotesim::NamedBlocks(market)) {
        const bool has = std::find(b.ids.begin(), b.ids.end(), 600000u) != b.ids.end();
        shanghai = shanghai || (has && b.name == "上海");
        newEnergy = newEnergy || (has && b.name == "新能源");
    }
    EXPECT_TRUE(shanghai);
    EXPECT_TRUE(newEnergy);
    // A market without sector indices has no blocks.
    EXPECT_TRUE(quotesim::NamedBlocks(quotesim::Market(1, 40, false)).empty());
}

TEST(BlockFilesTest, ThePackageCarriesTheBlocksAsBlockFiles) {
    const quotesim::Market market(1, 300);
    std::vector<quotesim::PackageEntry> package = quotesim::DefaultBaseDataPackage();
    quotesim::AddBlockFiles(package, market);
    std::set<std::string> names;
    std::map<std::string, std::string> files;
    for (const quotesim::PackageEntry& e : package) {
        EXPECT_TRUE(names.insert(e.name).second) << "twice: " << e.name;
        if (e.name.size() > 4 && e.name.compare(e.name.size() - 4, 4, ".blk") == 0) files[e.name] = e.data;
    }
    // Every named block is a file of its class, readable as the terminal reads it.
    for (const quotesim::NamedBlock& b : quotesim::NamedBlocks(market)) {
        const std::string name = "group/" + b.className + "/" + b.name + ".blk";
        ASSERT_TRUE(files.count(name)) << name;
        EXPECT_EQ(IdsOf(files[name]), b.ids) << name;
        EXPECT_TRUE(names.count("group/" + b.className + "/")) << "folder of " << name;
        EXPECT_EQ(std::string(files[name].c_str() + 40), b.name);
    }
    // The industry indices, listed where the terminal looks for them.
    const std::string talmere = "group/Talmere指数/Talmere行业指数.blk";
    ASSERT_TRUE(files.count(talmere));
    const std::vector<uint32_t> industries = IdsOf(files[talmere]);
    EXPECT_EQ(industries, quotesim::IndustryIndexIds(market));
    EXPECT_EQ(industries.size(), 20u);  // one per name tail
    for (uint32_t id : industries) EXPECT_EQ(id / 1000000, 9u);
    // Each concept index's constituents: the shares of its concept, the largest by total shares
    // first (a block is asked for by its name alone, so both list the same shares).
    const std::vector<quotesim::NamedBlock> concepts = quotesim::ConceptIndexBlocks(market);
    const std::vector<quotesim::NamedBlock> named = quotesim::NamedBlocks(market);
    ASSERT_EQ(concepts.size(), 6u);
    for (const quotesim::NamedBlock& c : concepts) {
        SCOPED_TRACE(c.name);
        const std::string name = "group/概念指数/" + c.name + ".blk";
        ASSERT_TRUE(files.count(name));
        EXPECT_EQ(IdsOf(files[name]), c.ids);
        EXPECT_EQ(std::string(files[name].c_str() + 4), "概念指数");
        const quotesim::NamedBlock* themes = nullptr;
        for (const quotesim::NamedBlock& b : named)
            if (b.className == "概念" && b.name == c.name) themes = &b;
        ASSERT_NE(themes, nullptr);
        EXPECT_EQ(c.indexId, themes->indexId);
        std::vector<uint32_t> sorted = c.ids, theirs = themes->ids;
        std::sort(sorted.begin(), sorted.end());
        std::sort(theirs.begin(), theirs.end());
        EXPECT_EQ(sorted, theirs);
        for (size_t i = 1; i < c.ids.size(); ++i) {
            EXPECT_LE(quotesim::TotalShares(*market.Find(c.ids[i])),
                      quotesim::TotalShares(*market.Find(c.ids[i - 1])))
                << c.ids[i];
        }
    }
    // The style and index-board classes: each block a file of its class, every member an A share.
    std::set<std::string> styleNames, boardNames;
    for (const quotesim::NamedBlock& b : quotesim::StyleAndIndexBlocks(market)) {
        SCOPED_TRACE(b.name);
        const std::string name = "group/" + b.className + "/" + b.name + ".blk";
        ASSERT_TRUE(files.count(name));
        EXPECT_EQ(IdsOf(files[name]), b.ids);
        EXPECT_FALSE(b.ids.empty());
        for (uint32_t id : b.ids)
            EXPECT_TRUE(quotesim::SnapshotTypeBits(*market.Find(id)) & (0x2 | 0x2000)) << id;
        (b.className == "风格" ? styleNames : boardNames).insert(b.name);
    }
    EXPECT_EQ(styleNames, (std::set<std::string>{"大盘股", "中盘股", "小盘股", "高价股", "低价股"}));
    EXPECT_EQ(boardNames, (std::set<std::string>{"上证50", "深证100"}));
    // The package's own example blocks are block files too.
    for (const quotesim::PackageEntry& e : quotesim::DefaultBaseDataPackage()) {
        if (e.name.size() > 4 && e.name.compare(e.name.size() - 4, 4, ".blk") == 0) {
            EXPECT_FALSE(IdsOf(e.data).empty()) << e.name;
        }
    }
}

}  // namespace
