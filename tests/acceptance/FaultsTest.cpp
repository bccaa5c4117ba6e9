// Faults: the quote server goes away mid-session, sends frames that are too large, cut short or
// no frames at all, or answers slowly. The terminal shows its connection state on the
// information bar's connection icon, reconnects and asks again, its views go on with the same
// rows, and a person's input is handled while the server is slow.

#include "tests/acceptance/Harness.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace acceptance {

namespace {

// The information bar's connection button.
constexpr int kFaultsConnectionButtonId = 4;
// A message type the terminal does not know: a frame of it is dropped when it is sound.
constexpr uint16_t kFaultsUnaskedType = 9999;
// The quote session reconnects on a 6-second timer and logs in again from the start.
constexpr int kFaultsReconnectMs = 40000;
// A person's key must show its effect this soon while the server is slow. The program answers in
// a few milliseconds on a quiet machine (7 ms, the channel's round trips included); 40 runs at a
// load of 60-80 on 8 cores took 2-779 ms. The bound leaves room for a loaded test machine and
// is still far below the server's delay.
constexpr long long kFaultsResponsiveMs = 2000;

enum class FaultsLamp { None, Online, Offline };

// What a pixel of the connection icon's lamp shows: green on line, grey with a red cross off line.
int FaultsGreen(uint32_t c) {
    const int r = static_cast<int>((c >> 16) & 0xFF), g = static_cast<int>((c >> 8) & 0xFF),
              b = static_cast<int>(c & 0xFF);
    return g > r + 60 && g > b + 40;
}
int FaultsRed(uint32_t c) {
    const int r = static_cast<int>((c >> 16) & 0xFF), g = static_cast<int>((c >> 8) & 0xFF),
              b = static_cast<int>(c & 0xFF);
    return r > g + 80 && r > b + 80;
}

using FaultsPixelReader = std::function<std::optional<uint32_t>(int, int)>;

// Where the lamp is: the green pixels' bounding box (the icon on line), found once.
std::optional<Rect> FaultsFindLamp(const FaultsPixelReader& pixel, int width, int height) {
    Rect box{width, height, -1, -1};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::optional<uint32_t> c = pixel(x, y);
            if (!c) return std::nullopt;
            if (!FaultsGreen(*c)) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    if (box.Width() < 3 || box.Height() < 3) return std::nullopt;
    return box;
}

FaultsLamp FaultsLampOf(const FaultsPixelReader& pixel, const Rect& lamp) {
    int green = 0, red = 0;
    for (int y = lamp.top; y < lamp.bottom; ++y) {
        for (int x = lamp.left; x < lamp.right; ++x) {
            const std::optional<uint32_t> c = pixel(x, y);
            if (!c) return FaultsLamp::None;
            green += FaultsGreen(*c);
            red += FaultsRed(*c);
        }
    }
    if (green > 3 && red == 0) return FaultsLamp::Online;
    if (red > 3 && green == 0) return FaultsLamp::Offline;
    return FaultsLamp::None;
}

}  // namespace

// The quote table, opened by its tab, and the view that shows it, once its page came.
#define FAULTS_OPEN_TABLE()                         \
    const Window frame = MainFrame();               \
    const Window view = QuoteTableView();           \
    ASSERT_TRUE(view);                              \
    ASSERT_TRUE(TablePageShown(view));              \
    const Rect table {                              \
        0, 0, view.rect.Width(), view.rect.Height() \
    }

// The information bar's connection icon, its lamp found while on line, and lamp() reading it.
#define FAULTS_FIND_LAMP()                                                                                  \
    const std::vector<Window> bars = StatusBars();                                                          \
    ASSERT_EQ(bars.size(), 2u);                                                                             \
    const Window icon = Child(bars[1], "*", kFaultsConnectionButtonId);                                     \
    ASSERT_TRUE(icon);                                                                                      \
    const FaultsPixelReader pixel = [&](int x, int y) { return Pixel(icon, x, y); };                        \
    std::optional<Rect> box;                                                                                \
    ASSERT_TRUE(                                                                                            \
        WaitFor([&] { return bool(box = FaultsFindLamp(pixel, icon.rect.Width(), icon.rect.Height())); })); \
    auto lamp = [&] { return FaultsLampOf(pixel, *box); }

// The quote server goes away mid-session and stays away a while: the connection icon goes off
// line, and once the server is back the terminal reconnects by itself, logs in again and the
// quote table asks for its page again. With the market unmoved the table is drawn exactly as
// before (no row lost or doubled), and it follows the market's next step.
TEST_P(Acceptance, FaultsDroppedConnectionReconnectsAndTheTableGoesOn) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    FAULTS_OPEN_TABLE();
    FAULTS_FIND_LAMP();
    ASSERT_TRUE(Idle());
    const std::string shown = Digest(view, table);
    ASSERT_FALSE(shown.empty());
    Png(frame, "before");

    const size_t connections = servers->quote.ConnectionCount();
    const size_t received = servers->quote.ReceivedCount();
    servers->quote.RefuseConnections(true);
    ASSERT_EQ(servers->quote.DropConnections(), 1u);
    ASSERT_TRUE(WaitFor([&] { return lamp() == FaultsLamp::Offline; }, kFaultsReconnectMs));
    Png(frame, "offline");

    servers->quote.RefuseConnections(false);
    ASSERT_TRUE(WaitFor([&] { return servers->quote.ConnectionCount() > connections; }, kFaultsReconnectMs));
    // Logged in again on the new connection, and the table's page asked for again there.
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<quotesim::ReceivedFrame> all = servers->quote.Received();
            uint64_t session = 0;
            bool page = false;
            for (size_t i = received; i < all.size(); ++i) {
                if (all[i].frame.head.type == 1800) {
                    session = all[i].session;
                    page = false;
                }
                if (session && all[i].session == session && all[i].frame.head.type == 2004) page = true;
            }
            return page;
        },
        kFaultsReconnectMs));
    ASSERT_TRUE(WaitFor([&] { return lamp() == FaultsLamp::Online; }, kFaultsReconnectMs));
    EXPECT_TRUE(WaitFor([&] { return Idle() && Digest(view, table) == shown; }));
    Png(frame, "reconnected");

    // The pushes of the new connection reach the table.
    servers->Advance();
    EXPECT_TRUE(WaitFor([&] { return Digest(view, table) != shown; }));
    Png(frame, "after_step");
}

// Frames the terminal cannot take: a header announcing more than a frame can hold, bytes that
// are no frame, a frame cut short by the end of the connection. Each ends the session with a
// line in the debug trace; the terminal stays up, reconnects and its table is drawn as before.
TEST_P(Acceptance, FaultsBadFramesAreSurvivedAndTraced) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    FAULTS_OPEN_TABLE();
    FAULTS_FIND_LAMP();

    struct Case {
        const char* rule;    // acts on the next frame the quote server sends
        const char* traced;  // what the terminal's trace says
    } cases[] = {
        {"oversize 106497 times=1", "a frame announces more than 0x1A000 body bytes"},
        {"garbage 64 times=1", "a frame announces more than 0x1A000 body bytes"},
        {"truncate 30 times=1", "the connection ended inside a frame (30 of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        ASSERT_TRUE(WaitFor([&] { return lamp() == FaultsLamp::Online; }, kFaultsReconnectMs));
        ASSERT_TRUE(Idle());
        const std::string shown = Digest(view, table);
        const size_t mark = TraceMark();
        const size_t connections = servers->quote.ConnectionCount();
        ASSERT_TRUE(servers->quote.AddFault(c.rule));
        // The server sends a frame nobody asked for (its type unknown to the terminal): the bad
        // one. The market stands still, so the table's figures do not change.
        // (A cut frame counts as not sent.)
        servers->quote.Broadcast(kFaultsUnaskedType, 0, std::string(64, 'x'));
        ASSERT_TRUE(WaitFor([&] { return TraceHas(c.traced, mark); }, kFaultsReconnectMs));
        ASSERT_TRUE(Running());
        ASSERT_TRUE(
            WaitFor([&] { return servers->quote.ConnectionCount() > connections; }, kFaultsReconnectMs));
        ASSERT_TRUE(WaitFor([&] { return TraceHas("the code list is complete", mark); }, kFaultsReconnectMs));
        EXPECT_TRUE(WaitFor([&] { return Idle() && Digest(view, table) == shown; }));
    }
    ASSERT_TRUE(WaitFor([&] { return lamp() == FaultsLamp::Online; }, kFaultsReconnectMs));
    Png(frame, "after_bad_frames");
}

// A slow server: while the quote table's next page waits at the server, a typed digit opens
// the search bar at once.
TEST_P(Acceptance, FaultsSlowServerLeavesTheInputResponsive) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    FAULTS_OPEN_TABLE();
    Click(view, 400, 300);
    ASSERT_TRUE(Idle());
    const std::string firstPage = Digest(view, table);

    // The next request waits 8 s at the server, and those behind it on the connection with it;
    // the table's next page is asked for.
    constexpr long long kSlowMs = 8000;
    const size_t received = servers->quote.ReceivedCount();
    ASSERT_TRUE(servers->quote.AddFault("delay 8000 times=1"));
    Key(keys::PageDown);
    ASSERT_TRUE(WaitFor([&] { return servers->quote.ReceivedCount() > received; }));
    const auto asked = std::chrono::steady_clock::now();

    const auto typed = std::chrono::steady_clock::now();
    Type("6");
    Window bar;
    ASSERT_TRUE(WaitFor([&] { return bool(bar = SearchBar()); }));
    const auto seen = std::chrono::steady_clock::now();
    const long long tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(seen - typed).count();
    const long long waitedMs = std::chrono::duration_cast<std::chrono::milliseconds>(seen - asked).count();
    std::printf("the search bar showed %lld ms after the key, %lld ms into the server's delay\n", tookMs,
                waitedMs);
    ASSERT_LT(waitedMs, kSlowMs) << "the server answered before the key was tried";
    EXPECT_LE(tookMs, kFaultsResponsiveMs);
    Png(bar, "search_while_slow");
    Key(keys::Escape);
    ASSERT_TRUE(WaitFor([&] { return !SearchBar(); }));

    // The slow answer comes: the table shows its next page.
    EXPECT_TRUE(WaitFor([&] { return Idle() && Digest(view, table) != firstPage; }, 30000));
    Png(frame, "next_page");
}

}  // namespace acceptance
