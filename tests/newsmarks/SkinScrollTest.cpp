// Skinned scroll bars: the bar's geometry, hit test and drag position, and the frame around the
// platform's own list and rich edit (its layout, the scroll messages it turns clicks, holds and
// drags into and what the control makes of them, the following of the control's scroll state,
// unwrapping), and a picture of the bars.

#include "src/newsmarks/SkinScroll.h"

#include "support/TestSupport.h"

#include "platform/afx/ListCtrl.h"
#include "platform/afx/RichEdit.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/ImageList.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using namespace skinscroll;

SCROLLINFO Info(int min, int max, int page, int pos, int trackPos = -1) {
    return SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, min, max, static_cast<UINT>(page), pos, trackPos};
}

// ---- geometry --------------------------------------------------------------------------------------------

struct GeometryCase {
    const char* name;
    int length;
    SCROLLINFO si;
    int arrow, thumbStart, thumb;
};

TEST(SkinBarGeometry, DrawnPartsFollowTheScrollState) {
    const GeometryCase cases[] = {
        // track 164, span 100, range 90: a thumb of 16 at the top, the bottom, and a tracked place.
        {"top", 200, Info(0, 99, 10, 0), 18, 18, 16},
        {"bottom", 200, Info(0, 99, 10, 90), 18, 166, 16},
        {"track pos wins", 200, Info(0, 99, 10, 0, 45), 18, 92, 16},
        {"small page: thumb of 6", 200, Info(0, 9999, 1, 0), 18, 18, 6},
        // Everything visible, or more than everything: no thumb (and no division by zero).
        {"page fits exactly", 200, Info(0, 99, 100, 0), 18, 100, 0},
        {"page beyond the range", 200, Info(0, 99, 150, 0), 18, 100, 0},
        {"empty span", 200, Info(5, 4, 0, 0), 18, 100, 0},
        // A short track shows no thumb; shorter than two arrows: they share the length.
        {"track of 5", 41, Info(0, 99, 10, 0), 18, 18, 0},
        {"no track", 30, Info(0, 99, 10, 0), 15, 15, 0},
        // The minimum is not taken off the position.
        {"minimum kept", 200, Info(10, 109, 10, 10), 18, 34, 16},
    };
    for (const GeometryCase& c : cases) {
        const BarGeometry g = DrawGeometry(c.length, kThickness, c.si);
        EXPECT_EQ(g.arrow, c.arrow) << c.name;
        EXPECT_EQ(g.thumbStart, c.thumbStart) << c.name;
        EXPECT_EQ(g.thumb, c.thumb) << c.name;
    }
}

TEST(SkinBarGeometry, HitTestFindsEachPart) {
    const SCROLLINFO mid = Info(0, 99, 10, 45);  // thumb [92, 108) on a 200-pixel bar
    const struct {
        int along;
        int part;
    } cases[] = {{-1, kNoPart},      {0, kFirstArrow},    {17, kFirstArrow},   {18, kTrackBefore},
                 {91, kTrackBefore}, {92, kThumb},        {107, kThumb},       {108, kTrackAfter},
                 {181, kTrackAfter}, {182, kSecondArrow}, {199, kSecondArrow}, {250, kSecondArrow}};
    for (const auto& c : cases) EXPECT_EQ(HitTest(200, kThickness, mid, c.along), c.part) << c.along;

    // With nothing to scroll the hit test still finds a thumb in the middle (only a short track
    // drops it); a track of 5 pixels has none, so at the top all of it pages down.
    EXPECT_EQ(HitTest(200, kThickness, Info(0, 99, 100, 0), 100), kThumb);
    EXPECT_EQ(HitTest(41, kThickness, Info(0, 99, 10, 0), 18), kTrackAfter);
    EXPECT_EQ(HitTest(41, kThickness, Info(0, 99, 10, 0), 22), kTrackAfter);
    EXPECT_EQ(HitTest(41, kThickness, Info(0, 99, 10, 0), 23), kSecondArrow);
}

TEST(SkinBarGeometry, DragPositionIsScaledAndKeptInRange) {
    const SCROLLINFO si = Info(0, 99, 10, 0);  // free track 148 pixels for a range of 90
    const struct {
        int startPos, offset, pos;
    } cases[] = {{0, 0, 0},    {0, 74, 45},   {0, 148, 90}, {0, 500, 90},
                 {45, -74, 0}, {45, -200, 0}, {45, 1, 45},  {45, 2, 46}};
    for (const auto& c : cases)
        EXPECT_EQ(DragPosition(200, kThickness, si, c.startPos, c.offset), c.pos)
            << c.startPos << "+" << c.offset;
    // No free track (a 6-pixel track is all thumb): the position stays.
    EXPECT_EQ(DragPosition(42, kThickness, si, 7, 30), 7);
}

// ---- the frame around a window ------------------------------------------------------------------------

// One scroll message as the wrapped window got it.
struct ScrollMsg {
    UINT message;
    UINT code;
    UINT pos;
    LPARAM lParam;
    bool operator==(const ScrollMsg&) const = default;
};

// The platform's own report list, noting the scroll messages it gets before it handles them.
class RecordingList : public CListCtrl {
public:
    std::vector<ScrollMsg> got;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_VSCROLL || message == WM_HSCROLL)
            got.push_back({message, LOWORD(wParam), HIWORD(wParam), lParam});
        return CListCtrl::WindowProc(message, wParam, lParam);
    }
};

// The frame over a real list: 100 rows of 20 pixels (a 1 x 20 image list sets the height), 10 of
// them in the window's 200 pixels, so its bar runs 0 to 99 with a page of 10.
class SkinScrollTest : public ::testing::Test {
protected:
    static constexpr int kW = 240, kH = 200;

    void SetUp() override {
        platform::display::InstallHeadless();
        ASSERT_TRUE(
            host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(rows.Create(1, 20, ILC_COLOR32 | ILC_MASK, 2, 0));
        MakeList(77, CRect(20, 30, 20 + kW, 30 + kH));
    }
    void TearDown() override {
        ::ReleaseCapture();
        if (pane.GetSafeHwnd()) pane.DestroyWindow();
        if (host.GetSafeHwnd()) host.DestroyWindow();
        hl::PumpPending(500);
    }

    void MakeList(UINT id, const CRect& rc, int count = 100) {
        ASSERT_TRUE(pane.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER, rc, &host, id));
        pane.SetImageList(&rows, LVSIL_SMALL);
        pane.InsertColumn(0, "信息", LVCFMT_LEFT, 150);
        for (int i = 0; i < count; ++i)
            pane.InsertItem(i, ("第" + std::to_string(i + 1) + "条 信息地雷").c_str());
    }
    CSkinScrollWnd* Attach() {
        CSkinScrollWnd* frame = g_AttachSkinScroll(&pane);
        if (frame) hl::PumpPending(500);  // the posted re-layout
        return frame;
    }
    static CRect RectIn(CWnd& wnd, CWnd& in) {
        CRect rc;
        wnd.GetWindowRect(&rc);
        in.ScreenToClient(&rc);
        return rc;
    }
    // Input goes through the queue: each step is handled before the next.
    static void Down(POINT pt) {
        hl::MouseDown(pt);
        hl::PumpPending(200);
    }
    static void Move(POINT pt) {
        hl::MouseMove(pt);
        hl::PumpPending(200);
    }
    static void Up(POINT pt) {
        hl::MouseUp(pt);
        hl::PumpPending(200);
    }
    static POINT BarPoint(CSkinScrollBar& bar, int along) {
        return hl::ClientToScreenPt(bar.GetSafeHwnd(), POINT{kThickness / 2, along});
    }
    std::vector<UINT> Codes() const {
        std::vector<UINT> codes;
        for (const ScrollMsg& m : pane.got) codes.push_back(m.code);
        return codes;
    }
    int PanePos() { return pane.GetScrollPos(SB_VERT); }

    CWnd host;
    CImageList rows;
    RecordingList pane;
};

TEST_F(SkinScrollTest, FrameTakesTheWindowsPlaceAndLaysTheBarOverItsOwn) {
    CSkinScrollWnd* frame = Attach();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(g_GetSkinScrollFrame(&pane), frame);
    EXPECT_EQ(frame->GetDlgCtrlID(), 77);
    EXPECT_EQ(RectIn(*frame, host), CRect(20, 30, 20 + kW, 30 + kH));
    EXPECT_EQ(::GetParent(pane.GetSafeHwnd()), frame->m_limit.GetSafeHwnd());
    EXPECT_EQ(::GetWindowLongPtr(pane.GetSafeHwnd(), GWLP_USERDATA), reinterpret_cast<LONG_PTR>(frame));
    // Wrapping twice makes no second frame.
    EXPECT_EQ(g_AttachSkinScroll(&pane), nullptr);

    // The vertical bar stands at the right edge, 18 wide and full height; the clipping child
    // stops where it starts, so the window's own bar is cut off; no horizontal bar.
    ASSERT_TRUE(frame->m_vBar.IsWindowVisible());
    EXPECT_EQ(RectIn(frame->m_vBar, *frame), CRect(kW - kThickness, 0, kW, kH));
    EXPECT_FALSE(frame->m_hBar.IsWindowVisible());
    EXPECT_EQ(RectIn(frame->m_limit, *frame), CRect(0, 0, kW - kThickness, kH));
    EXPECT_EQ(RectIn(pane, frame->m_limit), CRect(0, 0, kW, kH));
    CRect client;
    pane.GetClientRect(&client);
    EXPECT_EQ(client.Width(), kW - kThickness);
    EXPECT_EQ(frame->m_corner, 0);

    // The owner resizes the pair by moving the frame: the window and the bar follow.
    frame->MoveWindow(10, 10, 300, 150);
    hl::PumpPending(500);
    EXPECT_EQ(RectIn(frame->m_vBar, *frame), CRect(300 - kThickness, 0, 300, 150));
    EXPECT_EQ(RectIn(frame->m_limit, *frame), CRect(0, 0, 300 - kThickness, 150));
    EXPECT_EQ(RectIn(pane, frame->m_limit), CRect(0, 0, 300, 150));
}

TEST_F(SkinScrollTest, BarFollowsTheWindowsScrollState) {
    CSkinScrollWnd* frame = Attach();
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_TIMER, CSkinScrollWnd::kFollowTimer, 0);
    EXPECT_EQ(frame->m_vBar.m_si.nMax, 99);
    EXPECT_EQ(frame->m_vBar.m_si.nPage, 10u);
    EXPECT_EQ(frame->m_vBar.m_si.nPos, 0);

    // A scroll the window makes by itself reaches the bar at the next tick.
    pane.EnsureVisible(39, FALSE);
    ASSERT_EQ(pane.GetTopIndex(), 30);
    frame->SendMessage(WM_TIMER, CSkinScrollWnd::kFollowTimer, 0);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(frame->m_vBar.GetScrollInfo(&si));
    EXPECT_EQ(si.nPos, 30);
    EXPECT_EQ(si.nTrackPos, -1);

    // An erase of the window compares at once, and disables the bar when the page exceeds the
    // maximum (a window may keep its bar shown for that).
    SCROLLINFO kept{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 5, 10, 0, 0};
    pane.SetScrollInfo(SB_VERT, &kept, TRUE);
    pane.SendMessage(WM_ERASEBKGND, 0, 0);
    EXPECT_EQ(frame->m_vBar.m_si.nMax, 5);
    EXPECT_FALSE(frame->m_vBar.IsWindowEnabled());
    SCROLLINFO back{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 30, 0};
    pane.SetScrollInfo(SB_VERT, &back, TRUE);
    pane.SendMessage(WM_ERASEBKGND, 0, 0);
    EXPECT_TRUE(frame->m_vBar.IsWindowEnabled());

    // A list that drops its bar (its rows fit) drops the skinned one, and the clipping child
    // takes the whole frame.
    while (pane.GetItemCount() > 5) pane.DeleteItem(pane.GetItemCount() - 1);
    hl::PumpPending(500);
    EXPECT_FALSE(frame->m_vBar.IsWindowVisible());
    EXPECT_EQ(RectIn(frame->m_limit, *frame), CRect(0, 0, kW, kH));
}

TEST_F(SkinScrollTest, ClicksBecomeScrollMessagesForTheWindow) {
    CSkinScrollWnd* frame = Attach();
    ASSERT_NE(frame, nullptr);
    CSkinScrollBar& bar = frame->m_vBar;
    frame->SendMessage(WM_TIMER, CSkinScrollWnd::kFollowTimer, 0);

    hl::Click(BarPoint(bar, kH - 5));  // second arrow
    hl::Click(BarPoint(bar, 150));     // track after the thumb
    hl::Click(BarPoint(bar, 5));       // first arrow
    hl::PumpPending(200);
    // The frame passes each on with lParam 0 and reads the window's new state into the bar.
    const std::vector<ScrollMsg> expected = {
        {WM_VSCROLL, SB_LINEDOWN, 0, 0}, {WM_VSCROLL, SB_PAGEDOWN, 0, 0}, {WM_VSCROLL, SB_LINEUP, 0, 0}};
    EXPECT_EQ(pane.got, expected);
    EXPECT_EQ(PanePos(), 10);
    EXPECT_EQ(bar.m_si.nPos, 10);
    EXPECT_EQ(bar.m_pressedPart, kNoPart);

    // A double-click acts as one click.
    pane.got.clear();
    hl::DoubleClick(BarPoint(bar, kH - 5));
    hl::PumpPending(200);
    EXPECT_EQ(Codes(), std::vector<UINT>{SB_LINEDOWN});
}

TEST_F(SkinScrollTest, DraggingTheThumbScrollsTheListAndTheThumbStays) {
    CSkinScrollWnd* frame = Attach();
    ASSERT_NE(frame, nullptr);
    CSkinScrollBar& bar = frame->m_vBar;
    frame->SendMessage(WM_TIMER, CSkinScrollWnd::kFollowTimer, 0);
    // Bar 200 long: track 164, thumb 16 at 18, free 148 for a range of 90.
    Down(BarPoint(bar, 20));
    EXPECT_EQ(bar.m_dragging, 1);
    EXPECT_EQ(bar.m_si.nTrackPos, 0);
    // While the thumb moves the list follows it row by row.
    Move(BarPoint(bar, 20 + 74));
    EXPECT_EQ(pane.GetTopIndex(), 45);
    Move(BarPoint(bar, 20 + 74));  // no change: nothing sent
    Move(BarPoint(bar, 20 + 111));
    EXPECT_EQ(pane.GetTopIndex(), 67);
    EXPECT_EQ(DrawGeometry(kH, kThickness, bar.m_si).thumbStart, 18 + 67 * 148 / 90);
    Up(BarPoint(bar, 20 + 111));
    hl::PumpPending(200);
    const std::vector<ScrollMsg> expected = {{WM_VSCROLL, SB_THUMBTRACK, 45, 0},
                                             {WM_VSCROLL, SB_THUMBTRACK, 67, 0},
                                             {WM_VSCROLL, SB_THUMBPOSITION, 67, 0}};
    EXPECT_EQ(pane.got, expected);
    // After the release the list stays where the thumb was let go, and so does the thumb: the
    // frame reads the list's position back into the bar.
    EXPECT_EQ(pane.GetTopIndex(), 67);
    EXPECT_EQ(bar.m_dragging, 0);
    EXPECT_EQ(bar.m_si.nTrackPos, -1);
    EXPECT_EQ(bar.m_si.nPos, 67);
    EXPECT_EQ(DrawGeometry(kH, kThickness, bar.m_si).thumbStart, 18 + 67 * 148 / 90);
    EXPECT_EQ(::GetCapture(), nullptr);

    // Past the end: the last page.
    Down(BarPoint(bar, 18 + 67 * 148 / 90 + 2));
    Move(BarPoint(bar, kH + 100));
    Up(BarPoint(bar, kH + 100));
    EXPECT_EQ(pane.GetTopIndex(), 90);
    EXPECT_EQ(bar.m_si.nPos, 90);
}

TEST_F(SkinScrollTest, DraggingTheThumbScrollsARichEditAlsoBeyondSixteenBits) {
    // A text of 9,000 lines: far more pixels than the 16 bits of a scroll message hold.
    CRichEditCtrl text;
    ASSERT_TRUE(text.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
                            CRect(300 - kW, 30, 300, 30 + kH), &host, 88));
    std::string body;
    for (int i = 1; i <= 9000; ++i) body += "第" + std::to_string(i) + "行 公司资料\r\n";
    text.SetWindowText(body.c_str());
    const int lineHeight = text.GetCharPos(text.LineIndex(1)).y - text.GetCharPos(0).y;
    ASSERT_GT(lineHeight, 0);
    CSkinScrollWnd* frame = g_AttachSkinScroll(&text);
    ASSERT_NE(frame, nullptr);
    hl::PumpPending(500);
    frame->SendMessage(WM_TIMER, CSkinScrollWnd::kFollowTimer, 0);
    CSkinScrollBar& bar = frame->m_vBar;
    ASSERT_GT(bar.m_si.nMax, 0x18000);
    const int length = bar.m_length;

    // Two thirds of the way down in one move, then to the end.
    const BarGeometry g = DrawGeometry(length, kThickness, bar.m_si);
    const int grab = g.thumbStart + g.thumb / 2;
    Down(BarPoint(bar, grab));
    const int twoThirds = (g.track - g.thumb) * 2 / 3;
    Move(BarPoint(bar, grab + twoThirds));
    const int expected = DragPosition(length, kThickness, bar.m_si, 0, twoThirds);
    ASSERT_GT(expected, 0xFFFF);
    EXPECT_EQ(bar.m_si.nTrackPos, expected);
    EXPECT_EQ(text.GetScrollPos(SB_VERT), expected);
    EXPECT_EQ(text.GetFirstVisibleLine(), expected / lineHeight);
    Move(BarPoint(bar, length + 50));
    Up(BarPoint(bar, length + 50));
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    text.GetScrollInfo(SB_VERT, &si);
    const int last = si.nMax - static_cast<int>(si.nPage) + 1;
    EXPECT_EQ(si.nPos, last);
    EXPECT_EQ(bar.m_si.nPos, last);
    EXPECT_EQ(text.GetFirstVisibleLine(), last / lineHeight);
    text.DestroyWindow();
}

TEST_F(SkinScrollTest, HoldingAnArrowRepeatsAfterTheDelayAndPausesOffIt) {
    CSkinScrollWnd* frame = Attach();
    ASSERT_NE(frame, nullptr);
    CSkinScrollBar& bar = frame->m_vBar;
    frame->SendMessage(WM_TIMER, CSkinScrollWnd::kFollowTimer, 0);
    // The timers are driven by hand: each step is one tick.
    Down(BarPoint(bar, kH - 5));
    EXPECT_EQ(Codes(), std::vector<UINT>{SB_LINEDOWN});
    bar.SendMessage(WM_TIMER, CSkinScrollBar::kDelayTimer, 0);
    EXPECT_EQ(bar.m_repeating, 1);
    bar.SendMessage(WM_TIMER, CSkinScrollBar::kRepeatTimer, 0);
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN}));
    // Off the arrow: paused; back on it: on again.
    Move(BarPoint(bar, 100));
    EXPECT_EQ(bar.m_paused, 1);
    bar.SendMessage(WM_TIMER, CSkinScrollBar::kRepeatTimer, 0);
    EXPECT_EQ(Codes().size(), 3u);
    Move(BarPoint(bar, kH - 3));
    EXPECT_EQ(bar.m_paused, 0);
    bar.SendMessage(WM_TIMER, CSkinScrollBar::kRepeatTimer, 0);
    EXPECT_EQ(Codes().size(), 4u);
    EXPECT_EQ(PanePos(), 4);
    Up(BarPoint(bar, kH - 3));
    EXPECT_EQ(bar.m_repeating, 0);
    EXPECT_EQ(bar.m_pressedPart, kNoPart);
    // A tick that was already queued does nothing once the button is up.
    bar.SendMessage(WM_TIMER, CSkinScrollBar::kRepeatTimer, 0);
    EXPECT_EQ(Codes().size(), 4u);

    // At the end of the range the held arrow stops: a frame one row high, on the last row.
    frame->MoveWindow(20, 30, kW, 20);
    hl::PumpPending(500);
    pane.EnsureVisible(99, FALSE);
    frame->SendMessage(WM_TIMER, CSkinScrollWnd::kFollowTimer, 0);
    ASSERT_EQ(bar.m_si.nPage, 1u);
    ASSERT_EQ(bar.m_si.nPos, 99);
    pane.got.clear();
    // (Sent straight to the bar: through the queue a second press this soon is a double-click.)
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 15));
    bar.SendMessage(WM_TIMER, CSkinScrollBar::kDelayTimer, 0);
    EXPECT_EQ(pane.got.size(), 1u);  // only the press itself
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(9, 15));
}

TEST_F(SkinScrollTest, HoldingTheTrackPagesUntilTheThumbReachesThePointer) {
    CSkinScrollWnd* frame = Attach();
    ASSERT_NE(frame, nullptr);
    CSkinScrollBar& bar = frame->m_vBar;
    frame->SendMessage(WM_TIMER, CSkinScrollWnd::kFollowTimer, 0);
    Down(BarPoint(bar, 120));
    bar.SendMessage(WM_TIMER, CSkinScrollBar::kDelayTimer, 0);
    for (int i = 0; i < 20; ++i) bar.SendMessage(WM_TIMER, CSkinScrollBar::kRepeatTimer, 0);
    Up(BarPoint(bar, 120));
    // Each page moves 10 lines, about 16 pixels: the thumb covers pixel 120 after six pages.
    const std::vector<UINT> codes = Codes();
    ASSERT_FALSE(codes.empty());
    EXPECT_TRUE(std::all_of(codes.begin(), codes.end(), [](UINT c) { return c == SB_PAGEDOWN; }));
    const BarGeometry g = DrawGeometry(kH, kThickness, Info(0, 99, 10, PanePos()));
    EXPECT_LE(g.thumbStart, 120);
    EXPECT_GT(g.ThumbEnd(), 120);
    EXPECT_EQ(static_cast<int>(codes.size()), PanePos() / 10);
}

TEST_F(SkinScrollTest, UnwrappingPutsTheWindowBackInTheFramesPlace) {
    CSkinScrollWnd* frame = Attach();
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(5, 6, 200, 100);
    hl::PumpPending(200);
    const HWND frameHwnd = frame->GetSafeHwnd();
    EXPECT_EQ(g_DetachSkinScroll(&pane), 1);
    EXPECT_FALSE(::IsWindow(frameHwnd));
    EXPECT_EQ(pane.GetParent(), &host);
    EXPECT_EQ(RectIn(pane, host), CRect(5, 6, 205, 106));
    EXPECT_EQ(g_GetSkinScrollFrame(&pane), nullptr);
    EXPECT_EQ(::GetWindowLongPtr(pane.GetSafeHwnd(), GWLP_USERDATA), 0);
    // The window's own procedure is back: scroll messages still reach it, nothing wraps them.
    pane.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(pane.got.size(), 1u);
    EXPECT_EQ(g_DetachSkinScroll(&pane), 1);  // not wrapped: nothing to do

    // Destroying a wrapped window removes its frame too.
    frame = Attach();
    ASSERT_NE(frame, nullptr);
    const HWND second = frame->GetSafeHwnd();
    pane.DestroyWindow();
    EXPECT_FALSE(::IsWindow(second));
    EXPECT_EQ(::GetDlgItem(host.GetSafeHwnd(), 77), nullptr);

    // Destroying the parent with a wrapped window inside leaves nothing behind.
    MakeList(78, CRect(0, 0, 100, 100));
    ASSERT_NE(Attach(), nullptr);
    host.DestroyWindow();
    EXPECT_FALSE(::IsWindow(pane.GetSafeHwnd()));
}

TEST_F(SkinScrollTest, BothBarsAndTheirPicture) {
    // A column wider than the list gives it a horizontal bar too; dark rows as the bar's lists.
    pane.SetColumnWidth(0, 400);
    pane.SetBkColor(RGB(0, 0, 0));
    pane.SetTextBkColor(RGB(0, 0, 0));
    pane.SetTextColor(RGB(255, 255, 0));
    pane.Scroll(CSize(0, 30 * 20));
    ASSERT_EQ(pane.GetTopIndex(), 30);
    CSkinScrollWnd* frame = Attach();
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_TIMER, CSkinScrollWnd::kFollowTimer, 0);
    ASSERT_TRUE(frame->m_hBar.IsWindowVisible());
    ASSERT_TRUE(frame->m_vBar.IsWindowVisible());
    EXPECT_EQ(frame->m_corner, 2);
    EXPECT_EQ(RectIn(frame->m_vBar, *frame), CRect(kW - kThickness, 0, kW, kH - kThickness));
    EXPECT_EQ(RectIn(frame->m_hBar, *frame), CRect(0, kH - kThickness, kW - kThickness, kH));
    EXPECT_EQ(RectIn(frame->m_limit, *frame), CRect(0, 0, kW - kThickness, kH - kThickness));
    host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    hl::PumpPending(200);

    // Pixels: the thumb light grey, the track dark grey, the corner black, the arrow's outline.
    CSkinScrollBar& bar = frame->m_vBar;
    const BarGeometry g = DrawGeometry(kH - kThickness, kThickness, bar.m_si);
    ASSERT_GT(g.thumb, 0);
    EXPECT_EQ(hl::ClientPixel(bar.GetSafeHwnd(), POINT{9, g.thumbStart + g.thumb / 2}), bar.m_lineColor);
    EXPECT_EQ(hl::ClientPixel(bar.GetSafeHwnd(), POINT{9, g.thumbStart - 4}), bar.m_bkColor);
    EXPECT_EQ(hl::ClientPixel(bar.GetSafeHwnd(), POINT{9, 1}), bar.m_lineColor);
    EXPECT_EQ(hl::ClientPixel(frame->GetSafeHwnd(), POINT{kW - 5, kH - 5}), RGB(0, 0, 0));
    // Nothing of the window's own bar shows through: the list's background reaches the bar.
    for (int y : {5, 60, 150})
        EXPECT_EQ(hl::ClientPixel(frame->GetSafeHwnd(), POINT{kW - kThickness - 1, y}), RGB(0, 0, 0)) << y;
    EXPECT_TRUE(hl::SaveWindowPng(host.GetSafeHwnd(),
                                  (testsupport::PictureFolder() / "newsmarks_skinscroll.png").string()));
}

}  // namespace
