// The balloon tip: how texts are cut into lines, where the balloon appears (its tail tip at the
// point), what hides it (a button, a moved cursor within one check period), and the registry of
// tool texts. Timers are driven by sending WM_TIMER where the exact moment matters.
#include "ChildViewFixture.h"

#include "src/shellhost/XInfoTip.h"

#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include <chrono>
#include <string>

namespace shelltest {
namespace {

namespace hl = platform::display::headless;

std::string Text(const CString& s) {
    return std::string(static_cast<LPCTSTR>(s));
}

TEST(XInfoTipText, LinesAreCutAt60And60And50BytesOnCharacterBoundaries) {
    const std::string a50(50, 'a');
    const std::string a130 = std::string(60, 'a') + std::string(60, 'b') + std::string(10, 'c');
    const std::string a200 = std::string(60, 'a') + std::string(60, 'b') + std::string(80, 'c');
    // 59 ASCII bytes and then double-byte characters: the 60th byte is a lead byte.
    std::string wide = std::string(59, 'x');
    for (int i = 0; i < 20; ++i) wide += "测";
    const struct {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"50 bytes: one line", a50, a50},
        {"line breaks are removed first", "ab\r\ncd\nef", "abcdef"},
        {"130 bytes: 60, 60, 10", a130,
         std::string(60, 'a') + "\r\n" + std::string(60, 'b') + "\r\n" + "cccccccccc"},
        {"200 bytes: 60, 60, 50 and ...", a200,
         std::string(60, 'a') + "\r\n" + std::string(60, 'b') + "\r\n" + std::string(50, 'c') + "..."},
        {"a character across byte 60 moves to the next line", wide,
         std::string(59, 'x') + "\r\n" + wide.substr(59)},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(CXInfoTip::FormatTipText(c.in.c_str())), c.out) << c.name;
}

class XInfoTipTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ASSERT_TRUE(host.Make(RECT{200, 200, 700, 500}));
        ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD | WS_VISIBLE, 50, 50, 200, 100, host.m_hWnd,
                                   nullptr));
        ASSERT_TRUE(tip.CreateTip(&host));
    }
    void Fire(UINT_PTR id) { tip.SendMessage(WM_TIMER, id, 0); }
    bool Shown() { return ::IsWindowVisible(tip.m_hWnd) != FALSE; }
    // A mouse message of the owner, relayed as its PreTranslateMessage would.
    void Relay(UINT message, POINT screen) {
        platform::ui::InputMouseMove(screen);
        MSG msg{};
        msg.hwnd = child.m_hWnd;
        msg.message = message;
        tip.RelayMouseMsg(&msg);
    }

    HostWnd host;
    CWnd child;  // screen rectangle (250, 250, 450, 350)
    CXInfoTip tip;
};

TEST_F(XInfoTipTest, TheTailTipIsAtTheGivenPointAfterTheDelay) {
    CPoint pt(600, 420);
    tip.ShowTipText("行情服务器已连接", &pt);
    EXPECT_EQ(tip.GetRunningTimer(), CXInfoTip::kShowTimer);
    EXPECT_FALSE(Shown()) << "nothing before the delay";
    Fire(CXInfoTip::kShowTimer);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(tip.GetRunningTimer(), CXInfoTip::kCheckTimer);

    CRect window;
    tip.GetWindowRect(&window);
    // The balloon body is w x h, the tail reaches 15 pixels below it, 12 pixels left of its right
    // edge; the window is 25 pixels taller than the body.
    const int w = window.Width();
    const int h = window.Height() - 25;
    EXPECT_EQ(window.left + w - 12, pt.x);
    EXPECT_EQ(window.top + h + 15, pt.y);
    EXPECT_GT(h, 20);
    EXPECT_GT(w, 24);
    Drain();
    EXPECT_TRUE(hl::SaveWindowPng(tip.m_hWnd, PngFolder() + "/shellhost_balloon_tip.png"));
}

TEST_F(XInfoTipTest, ThePointerSideMirrorsTheBalloonAroundThePoint) {
    // A balloon of 100 x 30 (text grown) is 100 x 55 with its pointer.
    const CPoint pt(300, 200);
    const CSize size(100, 55);
    const struct {
        TipPointer side;
        CRect window;
    } cases[] = {
        {TipPointer::Right, CRect(212, 155, 312, 210)},
        {TipPointer::Left, CRect(290, 155, 390, 210)},
    };
    for (const auto& c : cases) {
        tip.SetPointerSide(c.side);
        const CRect window = tip.PlaceTip(pt, size);
        EXPECT_EQ(window, c.window);
        // Where the pointer ends: 12 pixels in from its end, 15 below the body.
        const int tipX = c.side == TipPointer::Left ? window.left + 12 : window.right - 12;
        EXPECT_EQ(CPoint(tipX, window.top + 30 + 15),
                  CPoint(c.side == TipPointer::Left ? pt.x + 2 : pt.x, pt.y));
    }
    // With a clearance the balloon stands wholly above the point (a click there is not the
    // balloon's), its pointer on the same side.
    tip.SetPointerSide(TipPointer::Left);
    tip.SetPointerClearance(6);
    EXPECT_EQ(tip.PlaceTip(pt, size), CRect(290, 139, 390, 194));
    EXPECT_FALSE(tip.PlaceTip(pt, size).PtInRect(pt));
    tip.SetPointerClearance(0);
    EXPECT_EQ(tip.PlaceTip(pt, size), CRect(290, 155, 390, 210));
    for (const auto& c : cases) {
        // Without a context the text measures nothing: a 24 x 20 body; below it only the
        // pointer's triangle belongs to the balloon.
        tip.SetPointerSide(c.side);
        HRGN rgn = nullptr;
        CSize made;
        tip.MakeTipRegion(nullptr, &rgn, &made);
        ASSERT_NE(rgn, nullptr);
        EXPECT_EQ(made, CSize(24, 45));
        const POINT in{c.side == TipPointer::Left ? 16 : 8, 24};
        const POINT out{c.side == TipPointer::Left ? 8 : 16, 24};
        EXPECT_TRUE(::PtInRegion(rgn, in.x, in.y));
        EXPECT_FALSE(::PtInRegion(rgn, out.x, out.y));
        ::DeleteObject(rgn);
    }
}

TEST_F(XInfoTipTest, ALeftPointerOpensTheShownBalloonToTheRight) {
    tip.SetPointerSide(TipPointer::Left);
    CPoint pt(300, 420);
    tip.ShowTipText("标记文字", &pt);
    Fire(CXInfoTip::kShowTimer);
    ASSERT_TRUE(Shown());
    CRect window;
    tip.GetWindowRect(&window);
    EXPECT_EQ(window.left, pt.x - 10);
    EXPECT_EQ(window.bottom - 10, pt.y);
    Drain();
    EXPECT_TRUE(hl::SaveWindowPng(tip.m_hWnd, PngFolder() + "/shellhost_balloon_tip_left.png"));
}

TEST_F(XInfoTipTest, AClickHidesAtOnceAndAPendingBalloonNeverComes) {
    CPoint pt(300, 300);
    tip.ShowTipText("tip", &pt);
    Fire(CXInfoTip::kShowTimer);
    ASSERT_TRUE(Shown());
    for (UINT button : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN}) {
        tip.ShowTipText("tip", &pt);
        Fire(CXInfoTip::kShowTimer);
        ASSERT_TRUE(Shown());
        Relay(button, pt);
        EXPECT_FALSE(Shown()) << button;
        EXPECT_EQ(tip.GetRunningTimer(), 0u);
    }
    // A press before the delay ends the request.
    tip.ShowTipText("tip", &pt);
    Relay(WM_LBUTTONDOWN, pt);
    EXPECT_FALSE(PumpUntil([&] { return Shown(); }, 700));
}

TEST_F(XInfoTipTest, AOnePixelMoveHidesWithinOneCheck) {
    CPoint pt(320, 280);
    platform::ui::InputMouseMove(pt);
    tip.ShowTipText("tip", nullptr);
    EXPECT_EQ(tip.GetDisplayPoint(), pt) << "no point given: the cursor";
    Fire(CXInfoTip::kShowTimer);
    ASSERT_TRUE(Shown());
    Fire(CXInfoTip::kCheckTimer);
    EXPECT_TRUE(Shown()) << "the cursor has not moved";
    platform::ui::InputMouseMove(POINT{pt.x + 1, pt.y});
    Fire(CXInfoTip::kCheckTimer);
    EXPECT_FALSE(Shown());

    // The same with the real check timer, started when the tip shows: the first check hides it,
    // one period later, well before a second check could come. Timed from the show on, so a
    // slow machine's late delivery has the whole next period as its margin.
    platform::ui::InputMouseMove(pt);
    tip.ShowTipText("tip", &pt);
    const auto start = std::chrono::steady_clock::now();
    Fire(CXInfoTip::kShowTimer);
    ASSERT_TRUE(Shown());
    platform::ui::InputMouseMove(POINT{pt.x, pt.y + 1});
    ASSERT_TRUE(PumpUntil([&] { return !Shown(); }, 3000));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(CXInfoTip::kCheckPeriod - 20));
    EXPECT_LT(elapsed, std::chrono::milliseconds(2 * CXInfoTip::kCheckPeriod));
}

TEST_F(XInfoTipTest, RegisteredWindowsShowTheirLastTextInsideTheHoverRectangle) {
    CRect screen;
    child.GetWindowRect(&screen);
    tip.RegisterToolText(&child, "first", screen);
    tip.RegisterToolText(&child, "second", screen);
    CXInfoTip::TipToolInfo info;
    ASSERT_TRUE(tip.LookupTool(child.m_hWnd, info));
    EXPECT_EQ(Text(info.szText), "second");

    const POINT inside{screen.left + 20, screen.top + 20};
    Relay(WM_MOUSEMOVE, inside);
    EXPECT_EQ(tip.GetRunningTimer(), CXInfoTip::kShowTimer);
    Fire(CXInfoTip::kShowTimer);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Text(tip.GetTipText()), "second");
    EXPECT_EQ(tip.GetDisplayPoint(), CPoint(inside));

    // Outside the hover rectangle: hidden.
    Relay(WM_MOUSEMOVE, POINT{screen.right + 30, screen.bottom + 30});
    EXPECT_FALSE(Shown());
    // Unregistered: a move inside shows nothing.
    EXPECT_TRUE(tip.UnregisterTool(&child));
    EXPECT_FALSE(tip.UnregisterTool(&child));
    Relay(WM_MOUSEMOVE, inside);
    EXPECT_EQ(tip.GetRunningTimer(), 0u);
}

}  // namespace
}  // namespace shelltest
