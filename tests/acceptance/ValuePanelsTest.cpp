// Value analysis: on a stock's page the strip under the chart shows 财务分析 (the company's last
// reports, whose newest earnings per share F10 and the finance summary show too) and 动态估值
// (today's price-earnings ratio, the board's); 特色 → 价值雷达 opens the radar of the stock
// over its industry. Any share's 私募 tab shows its float holders' ratios, 价值雷达 shown again
// follows the stock looked at last, and a layout's 移动筹码 cell says it needs a chart cell until
// one stands beside it, then draws the stock's chips.

#include "tests/acceptance/Harness.h"

#include "tools/quotesim/Company.h"
#include "tools/quotesim/Snapshot.h"

#include "platform/core/CodePage.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace acceptance {

namespace {

constexpr uint32_t kShare = 600000;

std::string Fixed(const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

}  // namespace

TEST_P(Acceptance, ValueAnalysisAgreesWithF10AndTheFinanceSummary) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    // The finance file and the block files come with the first start's base data.
    ASSERT_TRUE(
        WaitFor([&] { return std::filesystem::exists(Folder() / "data" / "base" / "Finance.dat"); }, 30000));
    const Window frame = MainFrame();
    const Window table = QuoteTableView();
    ASSERT_TRUE(table);
    ASSERT_TRUE(TablePageShown(table));

    std::vector<float> row;
    float boardPe = 0;
    std::string name, industry;
    {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        const quotesim::SimStock& s = *servers->market.Find(kShare);
        row = quotesim::FinanceRow(s);
        boardPe = quotesim::SnapshotValue(s, 70);
        name = platform::GbkToUtf8(s.name);
        industry = platform::GbkToUtf8(quotesim::PlacementOf(servers->market, kShare).industry);
    }
    const std::string eps = Fixed("%.3f", row[10]);

    Type("600000");
    ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }));
    Key(keys::Enter);
    // The window of the page that drew a text (its caption strips, its panels).
    auto drawing = [&](const std::string& text) {
        for (const Window& w : Children(frame)) {
            if (!w.visible) continue;
            const std::string joined = "|" + DrawnJoined(w);
            if (joined.find("|" + text + "|") != std::string::npos) return w;
        }
        return Window{};
    };
    auto clickCaption = [&](const std::string& caption) {
        const Window strip = drawing(caption);
        if (!strip) return false;
        for (const DrawnText& t : Drawn(strip)) {
            int x = 0, y = 0;
            if (t.text != caption || !ClientPointOf(strip, t, x, y)) continue;
            Click(strip, x + 4, y + 4);
            return true;
        }
        return false;
    };

    // 财务分析: the reports' figures, the newest earnings per share the finance file's.
    ASSERT_TRUE(WaitFor([&] { return clickCaption(U8(u8"财务分析")); })) << "the strip under the chart";
    Window finance;
    ASSERT_TRUE(WaitFor([&] {
        finance = drawing(U8(u8"净资产收益率"));
        return finance && DrawnJoined(finance).find("|" + eps + "|") != std::string::npos;
    })) << (finance ? DrawnJoined(finance) : "");
    Png(frame, "value_finance_analysis");

    // The finance summary (the right column's 值 tab) shows the same earnings per share.
    ASSERT_TRUE(WaitFor([&] { return clickCaption(U8(u8"值")); }));
    ASSERT_TRUE(WaitFor([&] {
        for (const Window& w : Children(frame)) {
            const std::string drawn = w.visible ? DrawnJoined(w) : "";
            const size_t at = drawn.find(U8(u8"|每股收益|"));
            if (at != std::string::npos && drawn.find(eps + U8(u8"元"), at) != std::string::npos) return true;
        }
        return false;
    }));

    // 动态估值: today's price-earnings ratio is the quote board's.
    ASSERT_TRUE(clickCaption(U8(u8"动态估值")));
    const std::string pe = U8(u8"市盈率(TTM) ") + Fixed("%.2f", boardPe);
    Window value;
    ASSERT_TRUE(WaitFor([&] { return bool(value = drawing(pe)); }, 30000))
        << (drawing(U8(u8"动态估值")) ? DrawnJoined(drawing(U8(u8"动态估值"))) : "");
    EXPECT_NE(DrawnJoined(value).find(U8(u8"历史分位")), std::string::npos);
    Png(frame, "value_dynamic_valuation");

    // 特色 → 价值雷达: the stock's radar over its industry.
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(OpenMenuBar(U8(u8"特色")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"价值雷达")));
    Window radar;
    ASSERT_TRUE(WaitFor(
        [&] {
            radar = drawing(U8(u8"价值雷达  ") + name + "(600000)");
            if (!radar) return false;
            const std::string drawn = DrawnJoined(radar);
            return drawn.find(U8(u8"所属行业: ") + industry) != std::string::npos &&
                   drawn.find("|" + Fixed("%.2f", boardPe) + "|") != std::string::npos &&
                   drawn.find(U8(u8"动量 ")) != std::string::npos;
        },
        30000))
        << [&] {
               for (const Window& w : Children(frame))
                   if (w.visible && DrawnJoined(w).find(U8(u8"价值雷达")) != std::string::npos)
                       return w.cls + ": " + DrawnJoined(w);
               return std::string("no window drew the radar");
           }();
    Png(frame, "value_radar");

    // Back on the stock's page, F10 names the same earnings for the newest report.
    Type("600000");
    ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }));
    Key(keys::Enter);
    ASSERT_TRUE(WaitFor([&] { return bool(drawing(U8(u8"动态估值"))); }));
    ASSERT_TRUE(Idle());
    Key(keys::F10);
    ASSERT_TRUE(WaitFor([&] { return bool(drawing(U8(u8"最新提示"))); }));
    ASSERT_TRUE(WaitFor([&] {
        for (const Window& w : Children(frame))
            if (w.visible && DrawnJoined(w).find(U8(u8"每股收益: ") + eps + U8(u8"元")) != std::string::npos)
                return true;
        return false;
    }));

    KillProgram();
}

// 私募, 价值雷达 and 移动筹码 of shares a person picks: not the market's first shares, whose
// shareholder files the data server had before, and the radar opened again after another share.
TEST_P(Acceptance, ShareholdersValueRadarAndChipCellOfTheSharesLookedAt) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    ASSERT_TRUE(TablePageShown(QuoteTableView()));
    // Two Shanghai shares well down the market's list.
    std::string first, second, firstName, secondName;
    {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        int n = 0;
        for (const quotesim::SimStock& s : servers->market.Stocks()) {
            if (s.isIndex || s.market != quotesim::Exchange::Shanghai) continue;
            ++n;
            if (n == 30) {
                first = s.codeText;
                firstName = platform::GbkToUtf8(s.name);
            } else if (n == 40) {
                second = s.codeText;
                secondName = platform::GbkToUtf8(s.name);
            }
        }
    }
    ASSERT_FALSE(second.empty());
    auto drawing = [&](const std::string& text) {
        for (const Window& w : Children(frame)) {
            if (!w.visible) continue;
            if (("|" + DrawnJoined(w)).find("|" + text) != std::string::npos) return w;
        }
        return Window{};
    };
    auto clickCaption = [&](const std::string& caption) {
        const Window strip = drawing(caption);
        if (!strip) return false;
        for (const DrawnText& t : Drawn(strip)) {
            int x = 0, y = 0;
            if (t.text != caption || !ClientPointOf(strip, t, x, y)) continue;
            Click(strip, x + 4, y + 4);
            return true;
        }
        return false;
    };
    auto openShare = [&](const std::string& code) {
        Type(code);
        if (!WaitFor([&] { return bool(SearchBar()); })) return false;
        Key(keys::Enter);
        return WaitFor([&] { return bool(drawing(U8(u8"私募"))); }) && Idle();
    };
    auto radarOf = [&](const std::string& code, const std::string& name) {
        if (!OpenMenuBar(U8(u8"特色")) || !ChooseMenuItem(U8(u8"价值雷达"))) return false;
        return WaitFor([&] {
            const Window radar = drawing(U8(u8"价值雷达  ") + name + "(" + code + ")");
            return radar && DrawnJoined(radar).find(U8(u8"所属行业: ")) != std::string::npos;
        });
    };

    // 私募 under the first share's chart: its float holders' ratios by report date.
    ASSERT_TRUE(openShare(first));
    ASSERT_TRUE(clickCaption(U8(u8"私募")));
    Window holders;
    ASSERT_TRUE(WaitFor([&] {
        holders = drawing(U8(u8"十大流通股东占盘比"));
        return holders && DrawnJoined(holders).find("2024.12.31") != std::string::npos;
    })) << (holders ? DrawnJoined(holders).substr(0, 800) : "no holders chart");
    EXPECT_EQ(DrawnJoined(holders).find(U8(u8"股东数据下载失败")), std::string::npos);
    Png(frame, "shareholders_of_a_share");

    // 价值雷达 of the first share; shown again from the second share's page, the second's.
    ASSERT_TRUE(radarOf(first, firstName)) << first;
    Png(frame, "value_radar_first");
    ASSERT_TRUE(openShare(second));
    ASSERT_TRUE(radarOf(second, secondName)) << second << " " << DrawnJoined(ChildView()).substr(0, 300);
    Png(frame, "value_radar_again");

    // A new layout of the second share, opened from its page: a lone 移动筹码 cell says it needs
    // a chart cell; the analysis chart beside it gives it the stock's chips at the newest bar.
    ASSERT_TRUE(openShare(second));
    ASSERT_TRUE(OpenMenuBar(U8(u8"特色")) && ChooseMenuItem(U8(u8"定制面板")) &&
                ChooseMenuItem(U8(u8"新建空白版面")) && MenusClosed());
    const Window view = ChildView();
    const int w = view.rect.Width(), h = view.rect.Height();
    auto paneMenu = [&](int x, int y, const std::vector<std::string>& path) {
        RightClick(view, x, y);
        for (const std::string& item : path)
            if (!ChooseMenuItem(item)) return false;
        return MenusClosed();
    };
    ASSERT_TRUE(WaitFor([&] { return bool(drawing(U8(u8"空白单元，点击右键进行设置!"))); }));
    ASSERT_TRUE(paneMenu(w / 2, h / 2, {U8(u8"设置单元类型"), U8(u8"移动筹码")}));
    ASSERT_TRUE(WaitFor([&] { return bool(drawing(U8(u8"请在版面中加入“分析图”单元"))); }))
        << DrawnJoined(view).substr(0, 600);
    Png(frame, "chip_cell_alone");
    ASSERT_TRUE(paneMenu(w / 2, h / 2, {U8(u8"左插入")}));
    ASSERT_TRUE(paneMenu(w / 4, h / 2, {U8(u8"设置单元类型"), U8(u8"分析图"), U8(u8"普通分时走势图")}));
    ASSERT_TRUE(WaitFor([&] {
        const std::string shown = DrawnJoined(view);
        return shown.find("SH" + second) != std::string::npos &&
               shown.find(U8(u8"成交分布, 日期: ")) != std::string::npos &&
               shown.find(U8(u8"请在版面中加入")) == std::string::npos;
    })) << DrawnJoined(view).substr(0, 1200);
    Png(frame, "chip_cell_beside_its_chart");
    KillProgram();
}

}  // namespace acceptance
