// The keys the menus print beside their items: over a row of the quote table, Alt+Z adds the
// stock to the favourites (its id joins the favourites' group file) and Ctrl+Z opens the
// dialog that adds it to a group (选择板块).

#include "tests/acceptance/Harness.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace acceptance {

namespace {

constexpr unsigned kAlt = 0x12;

// The ids of a group file: an 84-byte head, then 32-bit ids, little-endian.
std::vector<uint32_t> GroupIds(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> ids;
    for (size_t at = 84; at + 4 <= bytes.size(); at += 4) {
        uint32_t id = 0;
        std::memcpy(&id, bytes.data() + at, 4);
        ids.push_back(id);
    }
    return ids;
}

}  // namespace

TEST_P(Acceptance, TheMenusKeysAddTheRowsStockToTheFavouritesAndToAGroup) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    GridPage page;
    ASSERT_TRUE(TablePageShown(view, &page)) << DescribePage(page);
    // The first row, below the title row.
    Click(view, 60, 30);
    ASSERT_TRUE(Idle());
    const std::string code = page.rows.front().code;
    uint32_t id = 0;
    for (const quotesim::SimStock& s : servers->market.Stocks())
        if (s.codeText == code && !s.isIndex) id = s.id;
    ASSERT_NE(id, 0u) << code;

    const std::filesystem::path favourites = Folder() / "data" / "group" / U8(u8"自选") / U8(u8"自选.blk");
    auto listed = [&] {
        for (uint32_t held : GroupIds(favourites))
            if (held == id) return true;
        return false;
    };
    ASSERT_FALSE(listed()) << code;
    KeyDown(kAlt);
    Key('Z');
    KeyUp(kAlt);
    EXPECT_TRUE(WaitFor(listed, 10000)) << code;

    KeyDown(keys::Control);
    Key('Z');
    KeyUp(keys::Control);
    Window dialog;
    EXPECT_TRUE(WaitFor([&] { return bool(dialog = TopLevel(U8(u8"选择板块"))) && dialog.visible; }, 10000));
    if (dialog) {
        Png(dialog, "add_to_group");
        Key(keys::Escape);
        EXPECT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"选择板块")); }));
    }
    EXPECT_TRUE(ExitProgram());
}

}  // namespace acceptance

namespace acceptance {

// An indicator picked in the search bar over an intraday chart: the page turns to the K-line and
// the indicator is in its pane.
TEST_P(Acceptance, AnIndicatorPickedInTheSearchBarIsShownOnTheKLine) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(OpenFirstRowCharts(view));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(DrawnJoined(view).find("TRIX"), std::string::npos);
    Type("trix");
    Window bar;
    ASSERT_TRUE(WaitFor([&] { return bool(bar = SearchBar()); }));
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(bar).find(U8(u8"[指标]TRIX")) != std::string::npos; }))
        << DrawnJoined(bar);
    Key(keys::Enter);
    ASSERT_TRUE(WaitFor([&] { return !SearchBar(); }));
    std::string shown;
    EXPECT_TRUE(WaitFor([&] {
        shown = DrawnJoined(view);
        return shown.find(U8(u8"日线")) != std::string::npos && shown.find("TRIX") != std::string::npos;
    })) << shown.substr(0, 800);
    Png(MainFrame(), "kline_with_trix");
    EXPECT_TRUE(ExitProgram());
}

}  // namespace acceptance
