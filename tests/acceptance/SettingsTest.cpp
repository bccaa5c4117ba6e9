// The settings dialog as a person opens it: 系统 → 系统设置 shows 系统参数, modal over the main
// window, and Cancel closes it. A click on its 板块管理 tab shows the group page, whose tree lists
// 自选 and 自定义 with their images where a person looks (the pixels on the screen, not what the
// tree says it drew), also when the click comes before the dialog has finished drawing.

#include "tests/acceptance/Harness.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

namespace acceptance {

namespace {

constexpr int kGroupTreeId = 1010;
constexpr int kSettingsCancelId = 1017;
// A point of the 板块管理 tab in the tab control's client area.
constexpr int kGroupTabX = 95, kTabY = 10;

// Pixels of a caption's colour that show it is there: glyphs are smoothed, so a caption of
// two characters has a few dozen pixels near its colour, a plain background none.
constexpr int kStrokePixels = 20;

// Whether a pixel is near a colour (every channel within a quarter of the range).
bool PixelNear(uint32_t pixel, uint32_t colour) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF),
                  b = static_cast<int>((colour >> shift) & 0xFF);
        if (std::abs(a - b) > 0x40) return false;
    }
    return true;
}

// Characters of a UTF-8 text (bytes that do not continue a character).
int Characters(const std::string& utf8) {
    return static_cast<int>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

TEST_P(Acceptance, TheGroupPageOfTheSettingsShowsItsTreeOnScreen) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    auto openSettings = [&](Window& dialog) {
        if (!OpenMenuBar(U8(u8"系统")) || !ChooseMenuItem(U8(u8"系统设置"))) return false;
        return WaitFor([&] { return bool(dialog = TopLevel(U8(u8"系统参数"))) && dialog.visible; });
    };
    auto cancel = [&](const Window& dialog) {
        const Window button = Child(dialog, "Button", kSettingsCancelId);
        if (!button) return false;
        ClickCentre(button);
        return WaitFor([&] { return !TopLevel(U8(u8"系统参数")); }) &&
               WaitFor([&] { return MainFrame().enabled; });
    };

    // The 板块管理 tab clicked as soon as the dialog shows, as by a person who knows where it is
    // (the second of the tabs of four-character captions along the top): the page comes while
    // the dialog is still being drawn.
    Window dialog;
    ASSERT_TRUE(openSettings(dialog));
    EXPECT_TRUE(ShownOnTop(dialog));
    EXPECT_FALSE(MainFrame().enabled);
    const Window tabs = Child(dialog, "SysTabControl32");
    ASSERT_TRUE(tabs);
    Click(tabs, kGroupTabX, kTabY);
    Window tree;
    ASSERT_TRUE(
        WaitFor([&] { return bool(tree = Child(dialog, "SysTreeView32", kGroupTreeId)) && tree.visible; }));

    // The items the tree drew, each with its caption's place and colour, asked at once: the tree
    // repaints itself for the answer while the page under it has still to paint.
    std::vector<DrawnText> items;
    ASSERT_TRUE(WaitFor([&] {
        items.clear();
        for (const DrawnText& t : Drawn(tree))
            if (t.text == U8(u8"自选") || t.text == U8(u8"自定义")) items.push_back(t);
        return items.size() >= 2;
    })) << DrawnJoined(tree);

    // A caption is on the screen when its box there holds strokes near its colour; a page painted
    // over the tree shows none. The screen may show a paint a little after the program made it.
    auto onScreen = [&](const DrawnText& item) {
        const Rect box{item.x - 1, item.y - 1, item.x + 13 * Characters(item.text) + 1, item.y + 15};
        const std::vector<uint32_t> pixels = ShownPixels(tree, box);
        return std::count_if(pixels.begin(), pixels.end(),
                             [&](uint32_t p) { return PixelNear(p, item.colour); }) >= kStrokePixels;
    };
    for (const DrawnText& item : items)
        EXPECT_TRUE(WaitFor([&] { return onScreen(item); }))
            << item.text << " at " << item.x << "," << item.y << " colour " << std::hex << item.colour;
    // Each item's image, left of its caption, stands on the tree's background: the image list
    // leaves its key colour out, so no dark square is left around the folder.
    for (const DrawnText& item : items) {
        const std::vector<uint32_t> pixels =
            ShownPixels(tree, Rect{item.x - 22, item.y - 1, item.x - 2, item.y + 15});
        ASSERT_FALSE(pixels.empty());
        EXPECT_EQ(
            std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return PixelNear(p, 0x000000); }), 0)
            << item.text;
    }
    ShownPng(dialog, "group_page");

    ASSERT_TRUE(cancel(dialog));
    EXPECT_TRUE(ExitProgram());
}

// 常用参数 → K图中显示常用指标切换 takes effect at once, also on a K-line that is out of sight
// while the box is ticked: the strip under the K-line shows, and its 指标 tab lists the common
// indicators the program ships with.
TEST_P(Acceptance, TheCommonIndicatorStripComesAtOnceWithItsIndicators) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(OpenFirstRowCharts(view));
    auto kline = [&] { return DrawnJoined(view).find(U8(u8"日线")) != std::string::npos; };
    Key(keys::F5);
    ASSERT_TRUE(WaitFor(kline)) << DrawnJoined(view).substr(0, 600);
    Key(keys::F5);
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(view).find(U8(u8"统计区间")) != std::string::npos; }));
    ASSERT_TRUE(Idle());

    ASSERT_TRUE(OpenMenuBar(U8(u8"系统")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"系统设置")));
    Window dialog;
    ASSERT_TRUE(WaitFor([&] { return bool(dialog = TopLevel(U8(u8"系统参数"))) && dialog.visible; }));
    const Window tabs = Child(dialog, "SysTabControl32");
    ASSERT_TRUE(tabs);
    DrawnText tab;
    ASSERT_TRUE(WaitFor([&] {
        for (const DrawnText& t : Drawn(tabs))
            if (t.text == U8(u8"常用参数")) tab = t;
        return !tab.text.empty();
    }));
    int x = 0, y = 0;
    ASSERT_TRUE(ClientPointOf(tabs, tab, x, y));
    Click(tabs, x + 4, y + 4);
    Window box;
    ASSERT_TRUE(WaitFor([&] {
        for (const Window& w : Children(dialog))
            if (w.caption == U8(u8"K图中显示常用指标切换") && w.visible) box = w;
        return bool(box);
    }));
    ClickCentre(box);
    ASSERT_TRUE(Idle());
    ClickCentre(Child(dialog, "Button", 1));  // 确定
    ASSERT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"系统参数")); }));
    ASSERT_TRUE(WaitFor([&] { return MainFrame().enabled; }));

    // The strip comes showing the templates, as the page gives the chart its template group;
    // its first tab turns it to the common indicators.
    Key(keys::F5);
    ASSERT_TRUE(WaitFor(kline));
    std::string shown;
    ASSERT_TRUE(WaitFor([&] {
        shown = DrawnJoined(view);
        return shown.find(U8(u8"|模板|管理|另存为|")) != std::string::npos;
    })) << shown.substr(0, 800);
    Png(MainFrame(), "kline_with_template_strip");
    DrawnText first;
    for (const DrawnText& t : Drawn(view))
        if (t.text == U8(u8"指标") && t.y > first.y) first = t;
    ASSERT_TRUE(ClientPointOf(view, first, x, y));
    Click(view, x + 4, y + 4);
    EXPECT_TRUE(WaitFor([&] {
        shown = DrawnJoined(view);
        return shown.find(U8(u8"|全部|")) != std::string::npos && shown.find("|MACD|") != std::string::npos &&
               shown.find("|KDJ|") != std::string::npos;
    })) << shown.substr(0, 800);
    Png(MainFrame(), "kline_with_indicator_strip");
    EXPECT_TRUE(ExitProgram());
}

}  // namespace acceptance
