// The clock module (time text, nothing without a date, the date tip, the server's time reply
// reaching the statics) and the connection-state module (state codes, hit areas, the message
// rectangle of an overlong message), with a picture of both.
#include "TickerFixture.h"

#include "src/shellhost/ClockModule.h"
#include "src/shellhost/SockModule.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/CodePage.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"

#include <memory>

namespace shelltest {
namespace {

namespace hl = platform::display::headless;

// Gives the tests a 400 by 200 view and known values for the process-wide state the modules read:
// the precious-metals switch, colour 3 and the clock's static date and time. TearDown restores the
// switch and zeroes the clock, so a time set in one test does not leak into the next.
class StateModulesTest : public ChildViewFixture {
protected:
    void SetUp() override {
        ChildViewFixture::SetUp();
        ASSERT_TRUE(MakeView(RECT{0, 0, 400, 200}));
        view->CreateFonts();  // as the terminal's view does when it is created
        savedGjs = g_UseGJSHQ;
        g_UseGJSHQ = 0;
        // Red sets the server-down text apart from the white text of a working connection in the
        // overlong-message test.
        g_MyUiColor[3] = RGB(255, 0, 0);
    }
    void TearDown() override {
        g_UseGJSHQ = savedGjs;
        CClockModule::SetSystemClock(0, 0);
        ChildViewFixture::TearDown();
    }
    int savedGjs = 0;
};

TEST_F(StateModulesTest, ClockDrawsTheTimeOnlyWithADateAndTipsTheDate) {
    // The time is one decimal number read as HHMMSS: 93005 splits into 9, 30 and 05, and the hour
    // is padded to two digits.
    EXPECT_STREQ(static_cast<LPCTSTR>(CClockModule::TimeText(93005)), "09:30:05");
    EXPECT_STREQ(static_cast<LPCTSTR>(CClockModule::TimeText(235959)), "23:59:59");
    CClockModule clock;
    clock.Size(CRect(10, 0, 110, 26));
    // Date 0 suppresses both text and tip. Time 0 is a real midnight once there is a date, while
    // time -1 drops the text but leaves the tip, which depends on the date alone.
    const struct {
        LONG date, time;
        const char* text;  // nullptr: nothing drawn
        const char* tip;   // nullptr: no tip
    } cases[] = {
        {20240105, 93005, "09:30:05", "2024年1月5日"},
        {0, 93005, nullptr, nullptr},
        {20241231, 0, "00:00:00", "2024年12月31日"},
        {20240105, -1, nullptr, "2024年1月5日"},
    };
    for (const auto& c : cases) {
        CClockModule::SetSystemClock(c.date, c.time);
        RecordedCanvas canvas;
        clock.Draw(&canvas.dc, 1);
        const auto texts = canvas.Texts();
        if (c.text) {
            ASSERT_EQ(texts.size(), 1u) << c.date;
            EXPECT_EQ(texts[0].text, c.text);
            EXPECT_EQ(texts[0].textColor, RGB(255, 255, 255));
            EXPECT_EQ(texts[0].flags & (DT_CENTER | DT_VCENTER | DT_SINGLELINE),
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        } else {
            EXPECT_TRUE(texts.empty()) << c.date;
        }
        EXPECT_FALSE(canvas.recorder->CallsOf(platform::DrawKind::Blit).empty()) << "the background tile";
        CStringArray lines;
        // The return value must match the number of lines added; the array is new in each pass, so
        // nothing accumulates.
        EXPECT_EQ(clock.GetTip(CPoint(0, 0), lines), c.tip ? 1 : 0);
        ASSERT_EQ(lines.GetSize(), c.tip ? 1 : 0);
        if (c.tip) {
            EXPECT_STREQ(static_cast<LPCTSTR>(lines[0]), c.tip);
        }
    }
}

TEST_F(StateModulesTest, ServerStateCodesAndChanges) {
    // With gjs 0 the precious flag is ignored: quote up is code 1, quote down is code 2. With gjs
    // 1 both up is 1, quote alone 2, precious alone 3, neither 4. The change result compares
    // codes, not inputs: going from {0, 1, 0} to {0, 1, 1} stays at code 1 and reports 0.
    const struct {
        int gjs, quote, precious, code, changed;
    } cases[] = {
        // In sequence on one module: a repeat of the same code reports no change.
        {0, 1, 0, 1, 1}, {0, 1, 0, 1, 0}, {0, 1, 1, 1, 0}, {0, 0, 0, 2, 1}, {0, 0, 1, 2, 0}, {1, 1, 1, 1, 1},
        {1, 1, 1, 1, 0}, {1, 1, 0, 2, 1}, {1, 0, 1, 3, 1}, {1, 0, 0, 4, 1}, {1, 0, 0, 4, 0},
    };
    CSockModule sock;
    for (const auto& c : cases) {
        g_UseGJSHQ = c.gjs;
        EXPECT_EQ(sock.SetServerState(c.quote, c.precious), c.changed) << c.gjs << c.quote << c.precious;
        EXPECT_EQ(sock.GetState(), c.code);
    }
}

TEST_F(StateModulesTest, AreasFollowTheIconAnchorOfTheLastDraw) {
    CSockModule sock;
    sock.Size(CRect(0, 0, 400, 24));
    RecordedCanvas canvas;
    // Draw has to come first, because it sets the anchor that the areas are measured from. With
    // the anchor at x = 378, area 1 starts 58 pixels to its left (320) and area 4 starts 4 to its
    // left (374).
    sock.Draw(&canvas.dc, 0);
    ASSERT_EQ(sock.GetAnchor(), CPoint(378, 2));
    const struct {
        int area;
        CRect rect;
    } rects[] = {
        {1, CRect(320, 2, 342, 20)}, {2, CRect(338, 2, 360, 20)}, {3, CRect(356, 2, 378, 20)},
        {4, CRect(374, 2, 398, 20)}, {5, CRect(0, 0, 378, 24)},   {7, CRect(0, 0, 0, 0)},
    };
    for (const auto& r : rects) EXPECT_EQ(sock.GetStateRect(r.area), r.rect) << r.area;
    // Area 5 spans 0 to 378 and so lies under the icons; the icon areas win. The point (321, 5) is
    // in both 1 and 5 and gives 1. The point (399, 23) is past the right edge of area 4 (398) and
    // gives -1.
    const struct {
        CPoint pt;
        int area;
    } clicks[] = {{{10, 12}, 5}, {{321, 5}, 1}, {{345, 5}, 2}, {{370, 5}, 3}, {{390, 5}, 4}, {{399, 23}, -1}};
    for (const auto& c : clicks) EXPECT_EQ(sock.GetClickState(c.pt), c.area) << c.pt.x << "," << c.pt.y;

    // With the precious-metals connection, area 5 is where the message was drawn.
    g_UseGJSHQ = 1;
    // The switch is read at the time of the call, so no new Draw is needed. The point (300, 12)
    // was inside the old area 5 but is outside the message.
    EXPECT_EQ(sock.GetStateRect(5), sock.GetMessageRect());
    EXPECT_EQ(sock.GetClickState(CPoint(300, 12)), -1);
}

TEST_F(StateModulesTest, AnOverlongMessageIsClippedAndKeepsTheOldRectangle) {
    CSockModule sock;
    sock.Size(CRect(0, 0, 400, 24));
    sock.SetServerState(0, 0);  // quote server down: the message in colour 3
    {
        RecordedCanvas canvas;
        sock.Draw(&canvas.dc, 0);
        const auto texts = canvas.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].textColor, RGB(255, 0, 0));
        EXPECT_EQ(texts[0].rect, sock.GetMessageRect());
    }
    const CRect first = sock.GetMessageRect();
    ASSERT_EQ(first.left, 4);
    // A rectangle with real width makes the comparison at the end of the test meaningful.
    ASSERT_GT(first.right, 4);

    // Two hundred wide letters cannot fit the 306 pixels between x = 4 and x = 310.
    sock.SetMessage(CString('W', 200));
    sock.SetServerState(1, 0);
    RecordedCanvas canvas;
    sock.Draw(&canvas.dc, 0);
    const auto texts = canvas.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rect, CRect(4, 0, 310, 24)) << "drawn in the whole text area";
    EXPECT_EQ(texts[0].textColor, RGB(255, 255, 255));
    EXPECT_EQ(sock.GetMessageRect(), first);
}

// A bar painting a clock and a connection-state module, for the picture.
class ModuleBar : public CWnd {
public:
    CClockModule clock;
    CSockModule sock;

protected:
    // OnPaint fills the whole client area, so erasing first would be wasted.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(0, 0, 0));
        // Later calls draw over earlier ones: the background strip must be down before the modules
        // put their text on it.
        sock.DrawRangeImage(&dc, &sock.m_bmpBack, rc);
        clock.Draw(&dc, 1);
        sock.Draw(&dc, 0);
    }
};

TEST_F(StateModulesTest, PictureOfTheTwoModules) {
    ModuleBar bar;
    ASSERT_TRUE(bar.CreateEx(0, nullptr, "bar", WS_POPUP | WS_VISIBLE, 100, 600, 520, 26, nullptr, nullptr));
    CClockModule::SetSystemClock(20240105, 93005);
    bar.clock.Size(CRect(440, 0, 520, 26));
    bar.sock.Size(CRect(0, 0, 440, 26));
    bar.sock.SetMessage("行情服务器连接正常");
    bar.sock.SetServerState(1, 0);
    bar.sock.SetSysRadar(1);
    bar.Invalidate();
    Drain();
    EXPECT_TRUE(hl::SaveWindowPng(bar.m_hWnd, PngFolder() + "/shellhost_state_modules.png"));
    bar.DestroyWindow();
}

class ClockQuoteTest : public TickerFixture {};

TEST_F(ClockQuoteTest, TheServerTimeReplyReachesTheStatics) {
    // Starting from zero ensures that the wait below ends on the server's reply and not on a value
    // left from before.
    CClockModule::SetSystemClock(0, 0);
    ASSERT_TRUE(Connect(101530));
    EXPECT_TRUE(PumpUntil([] { return CClockModule::SystemTime() == 101530; }));
    EXPECT_EQ(CClockModule::SystemDate(), 20240105);
    EXPECT_EQ(CClockModule::m_SystemTime, 101530);
    // This fixture does not share StateModulesTest's TearDown, so the statics are cleared here.
    CClockModule::SetSystemClock(0, 0);
}

}  // namespace
}  // namespace shelltest
