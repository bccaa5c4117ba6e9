// The big-order list (个股大单) of a stock as a person opens it: the 个 tab of the side column
// shows the day's newest big orders at the bottom, the older ones above them.

#include "tests/acceptance/Harness.h"

#include "tools/quotesim/BigOrders.h"
#include "tools/quotesim/Ticks.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace acceptance {

TEST_P(Acceptance, TheBigOrderTabOpensOnTheNewestBigOrders) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    ASSERT_TRUE(TablePageShown(QuoteTableView()));
    // A share whose day has more big orders than the tab shows at once, and its newest one.
    std::string code;
    int32_t newest = 0, oldest = 0;
    int count = 0;
    {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        for (const quotesim::SimStock& s : servers->market.Stocks()) {
            if (s.isIndex || s.market != quotesim::Exchange::Shanghai) continue;
            std::vector<int32_t> times;
            for (const quotesim::SimTick& t : quotesim::TicksOf(s))
                if (quotesim::LotsOf(s, t.volume) >= quotesim::kBigOrderLots) times.push_back(t.time);
            if (times.size() < 40) continue;
            code = s.codeText;
            newest = times.back();
            oldest = times.front();
            count = static_cast<int>(times.size());
            break;
        }
    }
    ASSERT_FALSE(code.empty());
    auto hms = [](int32_t t) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", t / 10000, t / 100 % 100, t % 100);
        return std::string(text);
    };
    Type(code);
    ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }));
    Key(keys::Enter);
    // The side column's 个 tab.
    ASSERT_TRUE(WaitFor([&] {
        for (const Window& w : Children(frame)) {
            if (!w.visible) continue;
            for (const DrawnText& t : Drawn(w)) {
                int x = 0, y = 0;
                if (t.text != U8(u8"个") || !ClientPointOf(w, t, x, y)) continue;
                Click(w, x + 4, y + 4);
                return true;
            }
        }
        return false;
    }));
    // The list: its lowest time row is the newest big order; the oldest is out of sight above.
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<DrawnText> texts = Drawn(ChildView());
        const DrawnText* lowest = nullptr;
        bool titled = false, oldestShown = false;
        for (const DrawnText& t : texts) {
            titled = titled || t.text.rfind(U8(u8"个股大单("), 0) == 0;
            oldestShown = oldestShown || t.text == hms(oldest);
            if (t.text.size() == 8 && t.text[2] == ':' && t.text[5] == ':' && (!lowest || t.y > lowest->y))
                lowest = &t;
        }
        return titled && lowest && lowest->text == hms(newest) && !oldestShown;
    })) << code
        << " " << count << " big orders, newest " << hms(newest) << ": "
        << DrawnJoined(ChildView()).substr(0, 1500);
    Png(frame, "big_orders_newest");
    KillProgram();
}

}  // namespace acceptance
