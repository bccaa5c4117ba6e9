// Blocks: the base data of the first start bring the market's block files; the quote table's
// 概念指数 tab lists the concept indices, its 板块 tab's menu opens an industry's shares, and
// Ctrl+R on a stock's page lists the blocks that hold the stock.

#include "tests/acceptance/Harness.h"

#include "tools/quotesim/Snapshot.h"

#include "platform/core/CodePage.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace acceptance {

namespace {

// UTF-8 of a GBK text of the simulator.
std::string Utf8(const std::string& gbk) {
    return platform::GbkToUtf8(gbk);
}

}  // namespace

TEST_P(Acceptance, BlocksOfTheMarketAndOfAStock) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    // The first start's base data bring the block files of the market.
    const std::filesystem::path groups = Folder() / "data" / "group";
    ASSERT_TRUE(
        WaitFor([&] { return std::filesystem::exists(groups / U8(u8"行业") / U8(u8"银行.blk")); }, 30000));

    std::vector<quotesim::NamedBlock> blocks;
    {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        blocks = quotesim::NamedBlocks(servers->market);
    }
    auto blockNamed = [&](const std::string& cls, const std::string& name) {
        return *std::find_if(blocks.begin(), blocks.end(), [&](const quotesim::NamedBlock& b) {
            return Utf8(b.className) == cls && Utf8(b.name) == name;
        });
    };

    const Window frame = MainFrame();
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    // A board tab at the bottom of the table, clicked by its caption.
    auto clickTab = [&](const std::string& caption) {
        DrawnText tab;
        for (const DrawnText& t : Drawn(view))
            if (t.text == caption && t.y > tab.y) tab = t;
        int x = 0, y = 0;
        if (tab.text.empty() || !ClientPointOf(view, tab, x, y)) return false;
        Click(view, x + 6, y + 6);
        return true;
    };
    auto shows = [&](const std::vector<std::string>& texts) {
        const std::string drawn = DrawnJoined(view);
        for (const std::string& t : texts)
            if (drawn.find("|" + t + "|") == std::string::npos) return false;
        return true;
    };

    // 概念指数: the market's concept indices.
    std::vector<std::string> concepts;
    for (const quotesim::NamedBlock& b : blocks)
        if (Utf8(b.className) == U8(u8"概念")) concepts.push_back(Utf8(b.name));
    ASSERT_FALSE(concepts.empty());
    ASSERT_TRUE(WaitFor([&] { return clickTab(U8(u8"概念指数")); })) << DrawnJoined(view);
    ASSERT_TRUE(WaitFor([&] { return shows(concepts); })) << DrawnJoined(view).substr(0, 600);
    Png(frame, "concept_indices");

    // 板块: a menu of the block classes; 行业板块 → 银行 shows the bank shares.
    ASSERT_TRUE(clickTab(U8(u8"板块")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"行业板块")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"银行")));
    ASSERT_TRUE(MenusClosed());
    const quotesim::NamedBlock& banks = blockNamed(U8(u8"行业"), U8(u8"银行"));
    ASSERT_FALSE(banks.ids.empty());
    std::vector<std::string> bankCodes;
    for (uint32_t id : banks.ids) bankCodes.push_back(servers->market.Find(id)->codeText);
    ASSERT_TRUE(WaitFor([&] { return shows(bankCodes); })) << DrawnJoined(view).substr(0, 600);
    Png(frame, "industry_banks");

    // The page of 600000, then Ctrl+R: the groups that hold it, one of each class.
    Type("600000");
    ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }));
    Key(keys::Enter);
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(view).find("600000|") != std::string::npos; }));
    ASSERT_TRUE(Idle());
    KeyDown(keys::Control);
    Key('R');
    KeyUp(keys::Control);
    Window dialog;
    ASSERT_TRUE(WaitFor([&] { return bool(dialog = TopLevel(U8(u8"所属板块"))); }));
    std::vector<std::string> holding;
    for (const quotesim::NamedBlock& b : blocks)
        if (std::find(b.ids.begin(), b.ids.end(), 600000u) != b.ids.end()) holding.push_back(Utf8(b.name));
    EXPECT_EQ(holding.size(), 3u);  // an industry, a region and a concept
    std::string listed;
    ASSERT_TRUE(WaitFor([&] {
        listed = DrawnJoined(dialog);
        for (const std::string& name : holding)
            if (listed.find("|" + name + "|") == std::string::npos) return false;
        return true;
    })) << listed;
    Png(dialog, "blocks_of_600000");
    Key(keys::Escape);
    ASSERT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"所属板块")); }));
    KillProgram();
}

}  // namespace acceptance
