// History replay as a person uses it: on a stock's intraday chart, 分析 → 历史回放 opens the
// replay dialog "分时回放"; ▶ plays the day from 9:30 on the replay clock. The page then shows
// the day as it stood at the replay time: the tick list's trades and the chart stop there, far
// before the live minute, until the replay ends and the page is live again.

#include "tests/acceptance/Harness.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace acceptance {

namespace {

// The newest trade the tick list shows: its rows draw the time as " hh:mm".
std::string LatestClockText(const std::vector<DrawnText>& texts) {
    std::string latest;
    for (const DrawnText& t : texts) {
        const std::string& x = t.text;
        if (x.size() != 6 || x[0] != ' ' || x[3] != ':') continue;
        bool digits = true;
        for (size_t i : {1u, 2u, 4u, 5u}) digits = digits && std::isdigit(static_cast<unsigned char>(x[i]));
        if (digits && x.substr(1) > latest) latest = x.substr(1);
    }
    return latest;
}

}  // namespace

TEST_P(Acceptance, HistoryReplayReplaysTheDayOnTheIntradayPage) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    const Window table = QuoteTableView();
    ASSERT_TRUE(table);
    ASSERT_TRUE(OpenFirstRowCharts(table));

    // Live: the newest trade is near the market's clock (9:59).
    std::string live;
    ASSERT_TRUE(WaitFor([&] { return (live = LatestClockText(Drawn(ChildView()))) >= "09:50"; }))
        << DrawnJoined(ChildView()).substr(0, 600);
    Png(frame, "replay_live");

    ASSERT_TRUE(OpenMenuBar(U8(u8"分析")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"历史回放")));
    Window dialog;
    ASSERT_TRUE(WaitFor([&] { return bool(dialog = TopLevel(U8(u8"分时回放"))) && dialog.visible; }));
    EXPECT_TRUE(ShownOnTop(dialog));

    // ▶: the page shows the day at the replay clock, well before the live minute.
    ClickCentre(Child(dialog, "Button", 800));
    std::string replayed;
    ASSERT_TRUE(WaitFor([&] {
        replayed = LatestClockText(Drawn(ChildView()));
        return !replayed.empty() && replayed < "09:45";
    })) << replayed
        << " | " << DrawnJoined(ChildView()).substr(0, 600);
    Png(frame, "replay_playing");
    // The replay goes on: a few seconds later the page has moved with the clock, still early.
    ASSERT_TRUE(WaitFor([&] {
        const std::string now = LatestClockText(Drawn(ChildView()));
        return now > replayed && now < "09:50";
    }));
    Png(frame, "replay_later");
    // The quote board replays too: beside 现价 the price of the replay time, not an empty cell.
    auto boardPrice = [&] {
        const std::vector<DrawnText> texts = Drawn(ChildView());
        for (const DrawnText& label : texts) {
            if (label.text != U8(u8"现价")) continue;
            const DrawnText* value = nullptr;
            for (const DrawnText& t : texts)
                if (t.y == label.y && t.x > label.x && (!value || t.x < value->x)) value = &t;
            return value ? std::atof(value->text.c_str()) : 0.0;
        }
        return 0.0;
    };
    EXPECT_TRUE(WaitFor([&] { return boardPrice() > 0; })) << DrawnJoined(ChildView()).substr(0, 600);
    // Its other figures are the replay time's too, none the live day's: the outer and inner
    // volume make up the replayed volume, the turnover is that volume over the tradable shares.
    auto boardValue = [&](const std::vector<DrawnText>& texts, const std::string& label) {
        for (const DrawnText& l : texts) {
            if (l.text != label) continue;
            const DrawnText* value = nullptr;
            for (const DrawnText& t : texts)
                if (t.y == l.y && t.x > l.x && (!value || t.x < value->x)) value = &t;
            return value ? value->text : std::string();
        }
        return std::string();
    };
    // A figure as the board writes it: a number, possibly in 万 or 亿.
    auto amount = [](const std::string& text) {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (end == text.c_str()) return std::nan("");
        const std::string unit = end;
        return unit.rfind(U8(u8"亿"), 0) == 0 ? v * 1e8 : unit.rfind(U8(u8"万"), 0) == 0 ? v * 1e4 : v;
    };
    std::string figures;
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<DrawnText> texts = Drawn(ChildView());
        const double volume = amount(boardValue(texts, U8(u8"总量")));
        const double outer = amount(boardValue(texts, U8(u8"外盘")));
        const double inner = amount(boardValue(texts, U8(u8"内盘")));
        const double turnover = amount(boardValue(texts, U8(u8"换手")));
        const double tradable = amount(boardValue(texts, U8(u8"流通")));
        figures = boardValue(texts, U8(u8"总量")) + " " + boardValue(texts, U8(u8"外盘")) + " " +
                  boardValue(texts, U8(u8"内盘")) + " " + boardValue(texts, U8(u8"换手")) + " " +
                  boardValue(texts, U8(u8"流通"));
        // Lots on the board, shares in 流通; the board rounds each to what it shows.
        return volume > 0 && outer >= 0 && inner >= 0 && std::abs(outer + inner - volume) <= 1 &&
               tradable > 0 && std::abs(turnover - volume * 100 * 100 / tradable) < 0.01 + turnover * 0.02;
    })) << figures;

    // The dialog closed: the replay ends and the page is live again.
    ASSERT_TRUE(Command("close " + dialog.handle).ok);
    ASSERT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"分时回放")); }));
    EXPECT_TRUE(WaitFor([&] { return LatestClockText(Drawn(ChildView())) >= "09:50"; }))
        << DrawnJoined(ChildView()).substr(0, 600);
    Png(frame, "replay_ended");
    KillProgram();
}

}  // namespace acceptance
