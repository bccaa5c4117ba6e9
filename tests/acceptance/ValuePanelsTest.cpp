// Value analysis: on a stock's page the strip under the chart shows 财务分析 (the company's last
// reports, whose newest earnings per share F10 and the finance summary show too) and 动态估值
// (today's price-earnings ratio, the board's); 特色 → 价值雷达 opens the radar of the stock
// over its industry.

#include "tests/acceptance/Harness.h"

#include "tools/quotesim/Company.h"
#include "tools/quotesim/Snapshot.h"

#include "platform/core/CodePage.h"

#include <cstdio>
#include <filesystem>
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

}  // namespace acceptance
