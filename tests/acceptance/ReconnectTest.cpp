// The quote server goes away and comes back while a person watches the market: the ranking pane
// (81), the market monitor, a K-line chart and the multi-stock page (Ctrl+M) stand still while it
// is gone, the ranking pane saying why, and each moves with the market again within 10 seconds of
// the server's return, without a hand on the keyboard.

#include "tests/acceptance/Harness.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace acceptance {

namespace {

// The ranking pane's page within its pop-up window.
constexpr int kReconnectRankingPageId = 121;
// The multi-stock page within the child view.
constexpr int kReconnectMultiStockPageId = 14;
// The time the views are given to move again after the server is back.
constexpr long long kReconnectMovedWithinMs = 10000;
// The server stays away until the terminal has seen it go (the ranking pane says so).
constexpr int kReconnectNoticedMs = 20000;
// The market's steps come at most this often.
constexpr int kReconnectStepMs = 500;

// One view a person watches, and the part of it that shows the market's figures.
struct ReconnectWatched {
    ReconnectWatched(const char* w, const Window& win, const Rect& a) : what(w), window(win), area(a) {}
    const char* what;
    Window window;
    Rect area;
    std::string shown;  // the picture when the server went
    long long movedMs = -1;
};

}  // namespace

// Whether each watched view shows something else after the market's steps than before them.
#define RECONNECT_EXPECT_ALL_MOVE(WATCHED, WHEN)                                                        \
    do {                                                                                                \
        for (ReconnectWatched & w : WATCHED) w.shown = Digest(w.window, w.area);                        \
        EXPECT_TRUE(WaitFor([&] {                                                                       \
            step();                                                                                     \
            bool all = Idle();                                                                          \
            for (const ReconnectWatched& w : WATCHED) all = all && Digest(w.window, w.area) != w.shown; \
            return all;                                                                                 \
        })) << "a view does not follow the market " WHEN;                                               \
    } while (0)

TEST_P(Acceptance, ReconnectedViewsMoveAgainWithinTenSecondsOfTheServersReturn) {
    // The market steps as a live one pushes, a few steps a minute, so that it is still trading
    // at the end.
    servers->market.SetStepsPerMinute(4);
    auto lastStep = std::chrono::steady_clock::now();
    auto step = [&] {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastStep < std::chrono::milliseconds(kReconnectStepMs)) return;
        lastStep = now;
        servers->Advance();
    };
    ASSERT_TRUE(servers->Start());
    const uint16_t port = servers->quote.Port();
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(TablePageShown(view));
    Click(view, 400, 300);
    ASSERT_TRUE(Idle());

    // The market monitor, from 特色.
    ASSERT_TRUE(OpenMenuBar(U8(u8"特色")) && ChooseMenuItem(U8(u8"市场监控")) && MenusClosed());
    Window monitor;
    ASSERT_TRUE(WaitFor([&] { return bool(monitor = TopLevel(U8(u8"市场监控"))) && monitor.visible; }));
    // A K-line chart in the main window: a code typed, then F5.
    Click(view, 400, 300);
    ASSERT_TRUE(Idle());
    Type("600000");
    ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }));
    Key(keys::Enter);
    if (!WaitFor([&] { return DrawnJoined(view).find("600000|") != std::string::npos; })) {
        Png(frame, "dbg_frame");
        FAIL() << DrawnJoined(view).substr(0, 600);
    }
    Key(keys::F5);
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(view).find(U8(u8"日线")) != std::string::npos; }));
    ASSERT_TRUE(Idle());

    // The ranking pane of the Shanghai A shares over the chart: 81 and Enter. (A stock opened from
    // the pane, or typed over it, would send the pane out of its way.)
    Type("81");
    ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }));
    Key(keys::Enter);
    Window pane, ranking;
    ASSERT_TRUE(WaitFor([&] { return bool(pane = TopLevel(U8(u8"综合排名"))) && pane.visible; }));
    ASSERT_TRUE(WaitFor([&] { return bool(ranking = Child(pane, "*", kReconnectRankingPageId)); }));
    ASSERT_TRUE(
        WaitFor([&] { return DrawnJoined(ranking).find(U8(u8"今日涨幅排名")) != std::string::npos; }));

    // The parts that show figures: the ranking's tables below its title band, the monitor's list
    // and the chart's bars.
    std::vector<ReconnectWatched> watched = {
        ReconnectWatched("ranking", ranking, {0, 40, ranking.rect.Width(), ranking.rect.Height()}),
        ReconnectWatched("monitor", monitor, {0, 60, monitor.rect.Width() - 20, monitor.rect.Height() - 20}),
        // The bars, to the newest one on the right, below the row where the information mines'
        // marks come in (they come from the data server, whenever its answer arrives). The chart
        // takes a little over half of the page's width.
        ReconnectWatched("K-line", view, {60, 70, view.rect.Width() * 11 / 20, 330}),
    };

    // Twice: with the K-line chart in the main window, then with the multi-stock page there.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "K-line" : "multi-stock page");
        if (round == 1) {
            const Window table = QuoteTableView();
            ASSERT_TRUE(table);
            ASSERT_TRUE(TablePageShown(table));
            Click(table, 60, 30);
            ASSERT_TRUE(Idle());
            KeyDown(keys::Control);
            Key('M');
            KeyUp(keys::Control);
            Window multi;
            ASSERT_TRUE(WaitFor([&] {
                for (const Window& c : Children(ChildView()))
                    if (c.id == kReconnectMultiStockPageId && c.visible) multi = c;
                return bool(multi);
            }));
            watched.back() =
                ReconnectWatched("multi-stock page", multi, {0, 0, multi.rect.Width(), multi.rect.Height()});
        }
        // The pointer away from the views, whose tips and cross-hairs follow it.
        Move(frame, 10, 10);
        RECONNECT_EXPECT_ALL_MOVE(watched, "before the server goes");
        ASSERT_TRUE(Idle());

        // The server goes and stays away until the terminal has seen it go.
        for (ReconnectWatched& w : watched) w.shown = Digest(w.window, w.area);
        servers->quote.Stop();
        EXPECT_TRUE(WaitFor(
            [&] { return DrawnJoined(ranking).find(U8(u8"行情服务器连接已断开")) != std::string::npos; },
            kReconnectNoticedMs))
            << "the ranking pane does not say that its data wait";
        servers->Advance();
        ASSERT_TRUE(Idle());
        for (const ReconnectWatched& w : watched)
            EXPECT_EQ(Digest(w.window, w.area), w.shown) << w.what << " moved without a server";
        Png(frame, round == 0 ? "server_gone_kline" : "server_gone_multi");
        if (round == 0) Png(pane, "server_gone_ranking");
        for (ReconnectWatched& w : watched) w.movedMs = -1;

        // The server is back on its address; the market goes on stepping as a live one does.
        ASSERT_TRUE(servers->quote.Start(port));
        const auto back = std::chrono::steady_clock::now();
        auto sinceBack = [&] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                         back)
                .count();
        };
        WaitFor(
            [&] {
                step();
                bool all = true;
                for (ReconnectWatched& w : watched) {
                    if (w.movedMs < 0 && Digest(w.window, w.area) != w.shown) w.movedMs = sinceBack();
                    all = all && w.movedMs >= 0;
                }
                return all || sinceBack() > 3 * kReconnectMovedWithinMs;
            },
            4 * kReconnectMovedWithinMs);
        for (const ReconnectWatched& w : watched) {
            std::printf("%s moved again %lld ms after the server was back\n", w.what, w.movedMs);
            EXPECT_GE(w.movedMs, 0) << w.what << " never moved again";
            EXPECT_LE(w.movedMs, kReconnectMovedWithinMs) << w.what;
        }
        // And it goes on following the market, its notice gone.
        RECONNECT_EXPECT_ALL_MOVE(watched, "after the server is back");
        EXPECT_EQ(DrawnJoined(ranking).find(U8(u8"行情服务器连接已断开")), std::string::npos);
        Png(frame, round == 0 ? "server_back_kline" : "server_back_multi");
    }
}

}  // namespace acceptance
