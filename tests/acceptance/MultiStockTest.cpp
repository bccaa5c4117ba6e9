// The multi-stock page as a person opens it: Ctrl+M on the quote table shows the table's stocks
// in nine small intraday charts, each with its name and the price the server has; Page Down shows
// the next nine; 16图 chosen in the settings lays out sixteen; a double-click on a chart opens that
// stock on the main quote page.

#include "tests/acceptance/Harness.h"

#include "platform/core/CodePage.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace acceptance {

namespace {

// The multi-stock page within the child view.
constexpr int kMultiStockPageId = 14;
constexpr int kMainQuotePageId = 3;
constexpr int kTiles = 9;
constexpr int kSettingsSixteenId = 1007;  // the settings' 16图

struct Listed {
    std::string name;   // UTF-8
    std::string price;  // as a tile draws it
};

}  // namespace

TEST_P(Acceptance, MultiStockShowsTheTablesStocksPagesAndOpensOne) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    Window frame = MainFrame();
    Window view = QuoteTableView();
    ASSERT_TRUE(view);
    GridPage table;
    ASSERT_TRUE(TablePageShown(view, &table)) << DescribePage(table);
    const std::vector<std::string> codes = table.Codes();
    ASSERT_GE(codes.size(), static_cast<size_t>(2 * kTiles)) << DescribePage(table);
    // What the server holds of the table's stocks.
    std::map<std::string, Listed> listed;
    {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        for (const quotesim::SimStock& s : servers->market.Stocks()) {
            if (s.isIndex) continue;
            char price[32];
            std::snprintf(price, sizeof price, "%.2f", s.last);
            listed[s.codeText] = {platform::GbkToUtf8(s.name), price};
        }
    }
    // The first row chosen, then Ctrl+M.
    Click(view, 60, 30);
    ASSERT_TRUE(Idle());
    const size_t opened = TraceMark();
    KeyDown(keys::Control);
    Key('M');
    KeyUp(keys::Control);
    auto page = [&](int id) {
        for (const Window& c : Children(ChildView()))
            if (c.id == id && c.visible) return c;
        return Window{};
    };
    Window multi;
    ASSERT_TRUE(WaitFor([&] { return bool(multi = page(kMultiStockPageId)); }));
    // Every tile of a page of the table's stocks shows its name and its price.
    auto tilesShow = [&](size_t first, std::string& missing, size_t tiles = kTiles) {
        const std::vector<DrawnText> texts = Drawn(multi);
        missing.clear();
        for (size_t i = first; i < first + tiles; ++i) {
            const Listed& stock = listed[codes[i]];
            bool name = false, price = false;
            for (const DrawnText& t : texts) {
                name = name || t.text == stock.name;
                price = price || t.text == stock.price;
            }
            if (!name || !price) missing += codes[i] + " " + stock.name + " " + stock.price + "; ";
        }
        return missing.empty();
    };
    // And its chart, once its minutes came (each chart says when it first draws them).
    auto chartsDrawn = [&](size_t first, size_t mark, size_t tiles = kTiles) {
        for (size_t i = first; i < first + tiles; ++i)
            if (!TraceHas("intraday chart: " + codes[i] + " drawn with", mark)) return false;
        return true;
    };
    std::string missing;
    ASSERT_TRUE(WaitFor([&] { return tilesShow(0, missing); }))
        << missing << DrawnJoined(multi).substr(0, 800);
    ASSERT_TRUE(WaitFor([&] { return chartsDrawn(0, opened); }));
    ASSERT_TRUE(Idle());
    Png(frame, "multi_stock_first_page");

    // Page Down: the next nine.
    const size_t turned = TraceMark();
    Key(keys::PageDown);
    ASSERT_TRUE(WaitFor([&] { return tilesShow(kTiles, missing); }))
        << missing << DrawnJoined(multi).substr(0, 800);
    ASSERT_TRUE(WaitFor([&] { return chartsDrawn(kTiles, turned); }));
    ASSERT_TRUE(Idle());
    Png(frame, "multi_stock_second_page");

    // 系统 → 系统设置, 16图, 确定: sixteen tiles from the first stock, the page that holds the
    // selected one (the tenth).
    ASSERT_GE(codes.size(), 16u);
    ASSERT_TRUE(OpenMenuBar(U8(u8"系统")) && ChooseMenuItem(U8(u8"系统设置")));
    Window settings;
    ASSERT_TRUE(WaitFor([&] { return bool(settings = TopLevel(U8(u8"系统参数"))) && settings.visible; }));
    // Its tab 常用参数 holds the tile count.
    const Window tabs = Child(settings, "SysTabControl32");
    ASSERT_TRUE(tabs);
    DrawnText common;
    ASSERT_TRUE(WaitFor([&] {
        for (const DrawnText& t : Drawn(tabs))
            if (t.text == U8(u8"常用参数")) common = t;
        return !common.text.empty();
    })) << DrawnJoined(tabs);
    int tabX = 0, tabY = 0;
    ASSERT_TRUE(ClientPointOf(tabs, common, tabX, tabY));
    Click(tabs, tabX + 4, tabY + 4);
    Window sixteen;
    ASSERT_TRUE(WaitFor(
        [&] { return bool(sixteen = Child(settings, "Button", kSettingsSixteenId)) && sixteen.visible; }));
    ClickCentre(sixteen);
    ASSERT_TRUE(Idle());
    const size_t relaid = TraceMark();
    ClickCentre(Child(settings, "Button", 1));
    ASSERT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"系统参数")); }));
    ASSERT_TRUE(WaitFor([&] { return tilesShow(0, missing, 16); }))
        << missing << DrawnJoined(multi).substr(0, 800);
    ASSERT_TRUE(WaitFor([&] { return chartsDrawn(0, relaid, 16); }));
    ASSERT_TRUE(Idle());
    Png(frame, "multi_stock_sixteen");

    // A double-click on the sixth tile (second row, second column): its stock on the main quote
    // page.
    const std::string& chosen = codes[5];
    DoubleClick(multi, multi.rect.Width() * 3 / 8, multi.rect.Height() * 3 / 8);
    Window main;
    ASSERT_TRUE(WaitFor([&] { return bool(main = page(kMainQuotePageId)); }));
    ASSERT_TRUE(WaitFor([&] {
        const std::string drawn = DrawnJoined(main);
        return drawn.find(listed[chosen].name) != std::string::npos &&
               drawn.find(U8(u8"统计区间")) != std::string::npos;
    })) << chosen
        << " " << DrawnJoined(main).substr(0, 800);
    EXPECT_FALSE(page(kMultiStockPageId));
    ASSERT_TRUE(Idle());
    Png(frame, "multi_stock_opened");
}

}  // namespace acceptance
