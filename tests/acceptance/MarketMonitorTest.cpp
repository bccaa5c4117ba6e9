// The market monitor as a person uses it: 特色 → 市场监控 opens its window; as the market moves, a
// stock whose day runs up to its limit, holds it and falls back is listed with 涨停 at the limit
// price and the time of the push that showed it there, then with 打开涨停 at the price it fell
// back to (the large trades, which fill the list, unticked by their boxes); a double-click on the
// row opens the stock's page behind the window.

#include "tests/acceptance/Harness.h"

#include "tools/quotesim/MarketPath.h"
#include "tools/quotesim/Snapshot.h"

#include "platform/core/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace acceptance {

namespace {

// The check boxes of 大笔买入 and 大笔卖出 over the list.
constexpr int kBigBuyBox = 16;
constexpr int kBigSellBox = 17;

std::string Price(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string Clock(float hhmmss) {
    const int t = static_cast<int>(hhmmss);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t / 10000, t / 100 % 100, t % 100);
    return text;
}

// The texts a window drew, by line (their y), left to right.
std::map<int, std::vector<std::string>> Lines(const std::vector<DrawnText>& texts) {
    std::map<int, std::vector<DrawnText>> byY;
    for (const DrawnText& t : texts) byY[t.y].push_back(t);
    std::map<int, std::vector<std::string>> lines;
    for (auto& [y, row] : byY) {
        std::sort(row.begin(), row.end(), [](const DrawnText& a, const DrawnText& b) { return a.x < b.x; });
        for (const DrawnText& t : row) lines[y].push_back(t.text);
    }
    return lines;
}

}  // namespace

TEST_P(Acceptance, MarketMonitorListsTheMovesOfTheMarketPathAndOpensAStock) {
    // A trading day on which a stock touches its limit and opens it; the clock some minutes
    // before its run.
    const quotesim::SimStock* stock = nullptr;
    quotesim::MoveMinutes moves;
    {
        quotesim::Market& market = servers->market;
        std::lock_guard<std::mutex> lock(market.Mutex());
        for (int back = 0; back < 60 && !stock; ++back) {
            market.SetClock(quotesim::TradingDaysBack(quotesim::kDefaultTradeDate, back), 1000);
            for (const quotesim::SimStock& s : market.Stocks())
                if (!s.isIndex && s.today.move == quotesim::DayMove::LimitUpOpened) {
                    stock = &s;
                    break;
                }
        }
        ASSERT_NE(stock, nullptr);
        moves = quotesim::MoveMinutesOf(stock->today);
        market.SetClock(market.TradeDate(), quotesim::PositionTime(std::max(1, moves.runStart - 6)));
    }
    const std::string code = stock->codeText;
    const float limitUp = quotesim::LimitUpPrice(stock->prevClose);

    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(OpenMenuBar(U8(u8"特色")) && ChooseMenuItem(U8(u8"市场监控")) && MenusClosed());
    Window monitor;
    ASSERT_TRUE(WaitFor([&] { return bool(monitor = TopLevel(U8(u8"市场监控"))) && monitor.visible; }));
    ASSERT_TRUE(WaitFor([&] {
        const std::string drawn = DrawnJoined(monitor);
        return drawn.find(U8(u8"快速拉升")) != std::string::npos &&
               drawn.find(U8(u8"异动类型")) != std::string::npos;
    })) << DrawnJoined(monitor).substr(0, 400);
    ASSERT_TRUE(Idle());

    // The market moves a minute a push through the stock's run, hold and fall; what each push
    // showed of the stock is kept.
    struct Push {
        float price;
        float time;
    };
    std::vector<Push> pushes;
    for (int i = 0; i < moves.opened - moves.runStart + 8; ++i) {
        servers->Advance();
        {
            std::lock_guard<std::mutex> lock(servers->market.Mutex());
            const quotesim::SimStock& s = *servers->market.Find(stock->id);
            pushes.push_back({quotesim::SnapshotValue(s, 2), quotesim::SnapshotValue(s, 7)});
        }
        ASSERT_TRUE(Idle());
    }
    size_t reached = pushes.size(), opened = pushes.size();
    for (size_t i = 0; i < pushes.size(); ++i) {
        if (reached == pushes.size() && pushes[i].price == limitUp) reached = i;
        if (reached < i && opened == pushes.size() && pushes[i].price != limitUp) opened = i;
    }
    ASSERT_LT(opened, pushes.size());

    // The large trades of the whole market push older rows out of sight: a person unticks them.
    for (int box : {kBigBuyBox, kBigSellBox}) {
        const Window tick = Child(monitor, "Button", box);
        ASSERT_TRUE(tick) << box;
        Click(tick, 6, tick.rect.Height() / 2);
    }
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(monitor).find(U8(u8"手|")) == std::string::npos; }))
        << DrawnJoined(monitor).substr(0, 600);

    // Both rows, with the stock's code, the push's time and price.
    const std::vector<std::string> limitRow = {
        Clock(pushes[reached].time), code, platform::GbkToUtf8(stock->name), U8(u8"涨停"), Price(limitUp)};
    const std::vector<std::string> openRow = {Clock(pushes[opened].time), code,
                                              platform::GbkToUtf8(stock->name), U8(u8"打开涨停"),
                                              Price(pushes[opened].price)};
    DrawnText openCell;
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<DrawnText> drawn = Drawn(monitor);
            bool limit = false;
            int openY = -1;
            for (const auto& [y, line] : Lines(drawn)) {
                limit = limit || line == limitRow;
                if (line == openRow) openY = y;
            }
            for (const DrawnText& t : drawn)
                if (t.y == openY && t.text == openRow[0]) openCell = t;
            return limit && openY >= 0;
        },
        15000))
        << DrawnJoined(monitor).substr(0, 1200);
    Png(monitor, "market_monitor");

    // A double-click on the row opens the stock's page behind the window.
    int x = 0, y = 0;
    ASSERT_TRUE(ClientPointOf(monitor, openCell, x, y));
    DoubleClick(monitor, x + 4, y + 6);
    EXPECT_TRUE(
        WaitFor([&] { return DrawnJoined(ChildView()).find(code + "|") != std::string::npos; }, 15000))
        << DrawnJoined(ChildView()).substr(0, 400);
    EXPECT_TRUE(ExitProgram());
}

}  // namespace acceptance
