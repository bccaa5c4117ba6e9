// The market radar and the condition alert as a person uses them, from the bottom bar.
//
// The market radar: a click on 市场雷达 in the bottom bar asks to switch it on; its window comes up
// at the lower right of the pages, saying what it watches; 设置 chooses the moves (the large trades
// left out); as the market moves, a stock that runs up to its limit is listed with 封涨停板 at the
// limit price, and a double-click on the row opens the stock's chart.
//
// The condition alert: on a stock's intraday chart, right-click → 设置条件预警 (the editor names the
// stock by its code and name), 股价高于 a price the stock's run will pass → 确定, and the question
// to switch the alert on → 确定; the chart's title shows 上破价 with the price; when the run passes
// it, the alert's list comes up by itself. After a normal exit and a new start the alert is on (the
// bottom bar's button shows its list without asking), the title shows 上破价 again, and the editor
// comes with the price.

#include "tests/acceptance/Harness.h"

#include "tools/quotesim/MarketPath.h"
#include "tools/quotesim/Snapshot.h"

#include "platform/core/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace acceptance {

namespace {

// Control ids of the radar library's windows.
constexpr int kStripId = 9;            // the radar strip of the bottom bar
constexpr int kSettingsButton = 1051;  // 设置 under a radar's list
constexpr int kFirstKindBox = 1001;    // the market radar's boxes: 大笔买入, 大笔卖出, ...
constexpr int kFirstThreshold = 1011;  // the alert editor's first threshold: 股价高于
constexpr int kOk = 1;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string Cents(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// A trading day on which a stock of the market runs up to its limit, holds it and opens it; the
// clock some minutes before its run. The stock, and the minutes of its move.
const quotesim::SimStock* ChooseLimitDay(quotesim::Market& market, quotesim::MoveMinutes& moves, int lead) {
    std::lock_guard<std::mutex> lock(market.Mutex());
    const quotesim::SimStock* stock = nullptr;
    for (int back = 0; back < 60 && !stock; ++back) {
        market.SetClock(quotesim::TradingDaysBack(quotesim::kDefaultTradeDate, back), 1000);
        for (const quotesim::SimStock& s : market.Stocks())
            if (!s.isIndex && s.today.move == quotesim::DayMove::LimitUpOpened) {
                stock = &s;
                break;
            }
    }
    if (!stock) return nullptr;
    moves = quotesim::MoveMinutesOf(stock->today);
    market.SetClock(market.TradeDate(), quotesim::PositionTime(std::max(1, moves.runStart - lead)));
    return stock;
}

}  // namespace

class RadarScenario : public Acceptance {
protected:
    // Whether the pages show the stock's intraday chart (its title names the stock).
    bool ChartShown(const std::string& name) { return Has(DrawnJoined(ChildView()), name + U8(u8"  分时")); }
    // The stock's page with its intraday chart, typed as a person does over the quote table.
    bool OpenStock(const std::string& code, const std::string& name) {
        return TableInFront() && OpenByTyping(code, name);
    }
    // The stock's price now (what the next push shows).
    float PriceNow(const quotesim::SimStock& stock) {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        return quotesim::SnapshotValue(*servers->market.Find(stock.id), 2);
    }
    // The window lies inside the child view (below the menu, the tabs and the toolbars, above the
    // bottom bars), in its lower right half.
    void ExpectInThePagesLowerRight(const Window& window) {
        const Window pages = ChildView();
        ASSERT_TRUE(pages);
        EXPECT_GE(window.rect.left, pages.rect.left);
        EXPECT_GE(window.rect.top, pages.rect.top);
        EXPECT_LE(window.rect.right, pages.rect.right);
        EXPECT_LE(window.rect.bottom, pages.rect.bottom);
        EXPECT_GT(window.rect.left + window.rect.Width() / 2, (pages.rect.left + pages.rect.right) / 2);
        EXPECT_GT(window.rect.top + window.rect.Height() / 2, (pages.rect.top + pages.rect.bottom) / 2);
        EXPECT_GE(window.rect.Width(), 400);
        EXPECT_GE(window.rect.Height(), 240);
    }

    static constexpr int kLead = 6;
};

TEST_P(RadarScenario, TheMarketRadarListsTheLimitMoveOfTheMarketAndOpensTheStock) {
    quotesim::MoveMinutes moves;
    const quotesim::SimStock* stock = ChooseLimitDay(servers->market, moves, kLead);
    ASSERT_NE(stock, nullptr);
    const std::string code = stock->codeText;
    const std::string limit = Cents(quotesim::LimitUpPrice(stock->prevClose));

    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(QuoteTableView());

    // 市场雷达 in the bottom bar: off, so the program asks to switch it on.
    const Window bar = BottomBar();
    ASSERT_TRUE(bar);
    const Window strip = Child(bar, "*", kStripId);
    Click(strip, 30, strip.rect.Height() / 2);
    Window box;
    ASSERT_TRUE(WaitFor([&] { return bool(box = MessageBox(U8(u8"市场雷达没有打开,你是否打开？"))); }));
    ASSERT_TRUE(Idle());
    Png(box, "market_radar_question");
    ASSERT_TRUE(AnswerOk(U8(u8"市场雷达没有打开,你是否打开？")));

    Window radar;
    ASSERT_TRUE(WaitFor([&] { return bool(radar = Captioned(U8(u8"市场雷达"))); }));
    ExpectInThePagesLowerRight(radar);
    ASSERT_TRUE(WaitFor([&] { return Has(DrawnJoined(radar), U8(u8"暂无异动")); })) << DrawnJoined(radar);
    Png(radar, "market_radar_on");

    // 设置: the large trades, which fill the list with every large order of the market, left out.
    ClickCentre(Child(radar, "Button", kSettingsButton));
    Window settings;
    ASSERT_TRUE(WaitFor([&] { return bool(settings = Captioned(U8(u8"市场雷达设置"))); }));
    for (int box = kFirstKindBox; box < kFirstKindBox + 2; ++box) {
        const Window tick = Child(settings, "Button", box);
        ASSERT_TRUE(tick) << box;
        Click(tick, 6, tick.rect.Height() / 2);
    }
    ASSERT_TRUE(Idle());
    Png(settings, "market_radar_settings");
    ClickCentre(Child(settings, "Button", kOk));
    ASSERT_TRUE(WaitFor([&] { return !Captioned(U8(u8"市场雷达设置")); }));
    ASSERT_TRUE(WaitFor([&] { return !Has(DrawnJoined(radar), U8(u8"大笔买入")); })) << DrawnJoined(radar);

    // The market moves through the stock's run, hold and opening, a minute a push.
    for (int i = 0; i < moves.opened - moves.runStart + kLead + 2; ++i) {
        servers->Advance();
        ASSERT_TRUE(Idle());
    }
    DrawnText row;
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<DrawnText> drawn = Drawn(radar);
            for (const DrawnText& t : drawn) {
                if (t.text != code) continue;
                for (const DrawnText& o : drawn)
                    if (o.y == t.y && o.text == U8(u8"封涨停板")) {
                        row = t;
                        return true;
                    }
            }
            return false;
        },
        15000))
        << DrawnJoined(radar).substr(0, 800);
    bool priced = false;
    for (const DrawnText& t : Drawn(radar)) priced = priced || (t.y == row.y && t.text == limit);
    EXPECT_TRUE(priced) << "the row shows the limit price " << limit;
    EXPECT_FALSE(Has(DrawnJoined(radar), U8(u8"大笔买入"))) << "a kind left out is not listed";
    Png(radar, "market_radar_moves");

    // A double-click on the row opens the stock's chart.
    int x = 0, y = 0;
    ASSERT_TRUE(ClientPointOf(radar, row, x, y));
    DoubleClick(radar, x + 4, y + 6);
    const std::string name = platform::GbkToUtf8(stock->name);
    EXPECT_TRUE(WaitFor([&] { return ChartShown(name); }, 15000)) << DrawnJoined(ChildView()).substr(0, 400);
    Png(MainFrame(), "market_radar_opened_stock");
    EXPECT_TRUE(ExitProgram());
}

TEST_P(RadarScenario, AConditionAlertIsMetAndIsThereAfterARestart) {
    quotesim::MoveMinutes moves;
    const quotesim::SimStock* stock = ChooseLimitDay(servers->market, moves, kLead);
    ASSERT_NE(stock, nullptr);
    const std::string code = stock->codeText;
    const std::string name = platform::GbkToUtf8(stock->name);
    ASSERT_TRUE(servers->Start());
    keepFolder = true;
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(OpenStock(code, name));

    // A price half way from where the stock stands to its limit, which its run passes.
    const float start = PriceNow(*stock);
    const float limit = quotesim::LimitUpPrice(stock->prevClose);
    const std::string price = Cents(static_cast<float>(static_cast<int>((start + limit) / 2 * 100)) / 100);

    // Right-click on the chart → 设置条件预警: the editor names the stock; 股价高于 the price.
    ASSERT_TRUE(SetPriceAboveAlert(U8(u8"条件预警 ") + code + " " + name, price, "alert_editor"));
    ASSERT_TRUE(AnswerOk(U8(u8"条件预警没有打开,你是否打开？")));

    // The chart's title names the level.
    ASSERT_TRUE(WaitFor([&] { return Has(DrawnJoined(ChildView()), U8(u8"上破价 ") + price); }))
        << DrawnJoined(ChildView()).substr(0, 400);

    // The run passes the price: the alert's list comes up by itself with the alert.
    Window alerts;
    for (int i = 0; i < moves.reached - moves.runStart + kLead + 2 && !alerts; ++i) {
        servers->Advance();
        ASSERT_TRUE(Idle());
        alerts = Captioned(U8(u8"条件预警"));
    }
    ASSERT_TRUE(alerts) << "no alert list came up";
    ASSERT_TRUE(WaitFor([&] { return Has(DrawnJoined(alerts), U8(u8"股价高于") + price); }))
        << DrawnJoined(alerts);
    EXPECT_TRUE(Has(DrawnJoined(alerts), code));
    ExpectInThePagesLowerRight(alerts);
    Png(alerts, "alert_list");
    Png(MainFrame(), "alert_met");
    ASSERT_TRUE(ExitProgram());

    // A new start on the same program folder.
    ASSERT_TRUE(LogIn());
    const Window list = ShowAlertList();
    ASSERT_TRUE(list);
    EXPECT_FALSE(MessageBox(U8(u8"条件预警没有打开"))) << "the alert is on: no question";
    EXPECT_TRUE(Has(DrawnJoined(list), U8(u8"关闭预警"))) << DrawnJoined(list);
    ExpectInThePagesLowerRight(list);
    Png(list, "alert_list_after_restart");
    Key(keys::Escape);  // closed (hidden) again
    ASSERT_TRUE(WaitFor([&] { return !Captioned(U8(u8"条件预警")); }));

    ASSERT_TRUE(OpenStock(code, name));
    ASSERT_TRUE(WaitFor([&] { return Has(DrawnJoined(ChildView()), U8(u8"上破价 ") + price); }))
        << DrawnJoined(ChildView()).substr(0, 400);
    const Window again = ChildView();
    RightClick(again, again.rect.Width() / 3, again.rect.Height() / 3);
    ASSERT_TRUE(ChooseMenuItem(U8(u8"设置条件预警")));
    Window editor;
    ASSERT_TRUE(WaitFor([&] { return bool(editor = TopLevel(U8(u8"条件预警 "))); }));
    EXPECT_EQ(Child(editor, "Edit", kFirstThreshold).caption.substr(0, price.size()), price)
        << "the editor comes with the price";
    Png(editor, "alert_editor_after_restart");
    ClickCentre(Child(editor, "Button", 2));
    ASSERT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"条件预警 ")); }));
    EXPECT_TRUE(ExitProgram());
}

INSTANTIATE_TEST_SUITE_P(Displays, RadarScenario, ::testing::Values(Display::Headless, Display::Gtk),
                         DisplayName);

}  // namespace acceptance
