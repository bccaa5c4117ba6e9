/*
 * Checks the horizontal and the vertical scroll bar as children of a live parent window on the
 * headless display. Host stores each WM_NOTIFY it gets; while handling one it sends WM_USER + 77
 * back to the bar, which Probe answers with the current position, so a notice shows whether the
 * bar had already moved when it told its parent. Tests create a bar through the fixture, let the
 * first paint lay it out, then drive it with messages sent straight to its window. Pumping between
 * steps flushes waiting paints, so that a later check sees just the last action.
 */
#include "src/widgets/ScrollWnd.h"

#include "src/appstate/GlobalState.h"
#include "support/TestSupport.h"

#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace hl = platform::display::headless;

namespace {

// One WM_NOTIFY as the parent saw it, with the bar's position at that moment.
struct Notice {
    // The tests expect WM_HSCROLL or WM_VSCROLL both here and in code, and the bar's control id in
    // idFrom.
    WPARAM wParam;
    UINT_PTR idFrom;
    UINT code;
    HWND from;
    int pos;
};

// A top-level window that records the notifications of its bars.
class Host : public CWnd {
public:
    bool Make(const RECT& rc) {
        // CreateEx wants a width and a height, so the edges are subtracted: the fixture's (100,
        // 100, 500, 400) gives a window of 400 x 300.
        return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, rc.left, rc.top, rc.right - rc.left,
                        rc.bottom - rc.top, nullptr, nullptr) != FALSE;
    }
    std::vector<Notice> notices;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY) {
            // The header is copied field by field, since the sender's structure is only sure to
            // exist while the message is being handled.
            const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
            const int pos = static_cast<int>(::SendMessage(nm->hwndFrom, WM_USER + 77, 0, 0));
            notices.push_back(Notice{wParam, nm->idFrom, nm->code, nm->hwndFrom, pos});
            return 0;
        }
        // Claims the erase as done, so the default background erase is skipped.
        if (message == WM_ERASEBKGND) return 1;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A bar that shows its last painted geometry and answers its position to the host's probe.
template <class Bar>
class Probe : public Bar {
public:
    using Bar::m_bDragging;
    using Bar::m_nTarget;
    using Bar::m_nTrackLen;
    using Bar::m_rcNextArrow;
    using Bar::m_rcPrevArrow;
    using Bar::m_rcThumb;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // this-> is needed because Bar is a template parameter, and a plain name would not be
        // looked up in such a base class.
        if (message == WM_USER + 77) return this->GetScrollPos();
        return Bar::WindowProc(message, wParam, lParam);
    }
};

class ScrollWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        // Two different values, so a pixel check can tell entry 0 from entry 6. The table is
        // global and keeps what a test writes, hence the setting before each test.
        g_MyUiColor[0] = RGB(0, 0, 0);
        g_MyUiColor[6] = RGB(128, 0, 0);
        ASSERT_TRUE(host.Make(CRect(100, 100, 500, 400)));
    }
    // Runs when the test's own bars are already destroyed but host still lives. It drops a mouse
    // capture that a test which stopped early may have left behind.
    void TearDown() override {
        ::ReleaseCapture();
        hl::PumpPending(500);
    }
    // A failed ASSERT returns from this helper only, and the calling test goes on to its next
    // line.
    template <class Bar>
    void Make(Bar& bar, const CRect& rc, UINT id) {
        ASSERT_TRUE(bar.Create(nullptr, "bar", WS_CHILD | WS_VISIBLE, rc, &host, id));
        hl::PumpPending(500);  // the first paint lays out arrows, track and thumb
    }
    // x and y are client pixels of the bar. SendMessage returns once the bar has handled the
    // message, so the result can be checked on the next line.
    static void Send(CWnd& bar, UINT msg, int x, int y) { bar.SendMessage(msg, 0, MAKELPARAM(x, y)); }
    static void Key(CWnd& bar, UINT vk) { bar.SendMessage(WM_KEYDOWN, vk, 0); }
    // Plays a timer that has run out, without waiting for it. In the tests below id 1 steps
    // towards the minimum and id 2 towards the maximum.
    static void Tick(CWnd& bar, UINT_PTR id) { bar.SendMessage(WM_TIMER, id, 0); }
    // With a null rectangle GetUpdateRect just reports whether an invalid area exists, and FALSE
    // keeps it from sending an erase, so asking does not disturb the state.
    static bool PaintPending(CWnd& bar) { return ::GetUpdateRect(bar.m_hWnd, nullptr, FALSE) != FALSE; }

    Host host;
};

// ---- geometry -------------------------------------------------------------------------------

TEST(ScrollGeometryTest, ArrowBoxesTrackAndThumb) {
    struct Case {
        const char* what;
        CRect rc;
        bool horizontal;
        bool line;
        int pos, max;
        CRect thumb;
        // Length between the arrow boxes: 200 - 2 * 16 = 168, and one less in the line style.
        int track;
    };
    // T in the labels is the bar's thickness, 16, so 3T is 48. The thumb positions fit a travel of
    // track less thumb: position 1 of 3 gives 16 + (168 - 48) * 1 / 3 = 56, and 56 + 48 = 104.
    // Position 150 of 100 would pass the high box at 184 and is held there, giving 136 to 184. In
    // the 60-pixel bar the same hold at 44 leaves 44 - 48 = -4, over the low box.
    const Case cases[] = {
        {"max 0 fills the track", {0, 0, 200, 16}, true, false, 0, 0, {16, 1, 184, 15}, 168},
        {"max 0 line style", {0, 0, 200, 16}, true, true, 0, 0, {17, 1, 184, 15}, 167},
        {"short thumb grows to 3T", {0, 0, 200, 16}, true, false, 50, 100, {76, 1, 124, 15}, 168},
        {"long range at its end", {0, 0, 200, 16}, true, false, 100, 100, {136, 1, 184, 15}, 168},
        {"cells of 42 pixels, thumb of 3T", {0, 0, 200, 16}, true, false, 1, 3, {56, 1, 104, 15}, 168},
        {"3T beyond the track: clamp at the high box",
         {0, 0, 60, 16},
         true,
         false,
         0,
         0,
         {-4, 1, 44, 15},
         28},
        {"vertical mirror", {0, 0, 16, 200}, false, false, 50, 100, {1, 76, 15, 124}, 168},
        {"vertical line style", {0, 0, 16, 200}, false, true, 0, 0, {1, 17, 15, 184}, 167},
        {"vertical position past max", {0, 0, 16, 200}, false, false, 150, 100, {1, 136, 15, 184}, 168},
        {"empty range ending at -1", {0, 0, 200, 16}, true, false, 0, -1, {16, 1, 184, 15}, 168},
    };
    for (const Case& c : cases) {
        const widgets::ScrollGeometry g =
            widgets::ComputeScrollGeometry(c.rc, c.horizontal, c.line, c.pos, c.max);
        EXPECT_EQ(g.thumb, c.thumb) << c.what;
        EXPECT_EQ(g.trackLen, c.track) << c.what;
    }
    // The arrow boxes are squares with the bar's thickness as their side, one at each end of its
    // length.
    const widgets::ScrollGeometry h = widgets::ComputeScrollGeometry({0, 0, 200, 16}, true, false, 0, 0);
    EXPECT_EQ(h.prevArrow, CRect(0, 0, 16, 16));
    EXPECT_EQ(h.nextArrow, CRect(184, 0, 200, 16));
    const widgets::ScrollGeometry v = widgets::ComputeScrollGeometry({0, 0, 16, 200}, false, false, 0, 0);
    EXPECT_EQ(v.prevArrow, CRect(0, 0, 16, 16));
    EXPECT_EQ(v.nextArrow, CRect(0, 184, 16, 200));
}

// ---- the two bars' differences, side by side ------------------------------------------------

TEST_F(ScrollWndTest, HorizontalAndVerticalDiffer) {
    Probe<CHScrollWnd> h;
    Probe<CVScrollWnd> v;
    Make(h, CRect(0, 0, 200, 16), 41);
    Make(v, CRect(300, 0, 316, 200), 42);

    // Setters: range ordering, position checking, the bRedraw values that repaint; no notices.
    h.SetScrollRange(5, 3, TRUE);
    v.SetScrollRange(5, 3, TRUE);
    int lo = 0, hi = 0;
    // The horizontal bar keeps an upside-down range as given, while the vertical one raises the
    // maximum to the minimum, 5. The getters differ in form too: pointers against references.
    h.GetScrollRange(&lo, &hi);
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 3);
    v.GetScrollRange(lo, hi);
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 5);
    h.SetScrollRange(2, 10, FALSE);
    v.SetScrollRange(2, 10, FALSE);
    // With a range of 2 to 10 the horizontal bar turns down 11 and -1 and returns 0, while the
    // vertical bar takes both unchecked. The value returned is the position after the call, not
    // the one before it.
    EXPECT_EQ(h.SetScrollPos(11, FALSE), 0);
    EXPECT_EQ(v.SetScrollPos(11, FALSE), 11);
    EXPECT_EQ(h.SetScrollPos(-1, FALSE), 0);
    EXPECT_EQ(v.SetScrollPos(-1, FALSE), -1);
    // Clears the paints asked for so far; otherwise PaintPending below could report those instead
    // of the effect of the next two calls.
    hl::PumpPending(500);
    // 2 is neither TRUE nor FALSE: the horizontal bar repaints for it, the vertical one does not.
    EXPECT_EQ(h.SetScrollPos(4, 2), 4);
    EXPECT_EQ(v.SetScrollPos(4, 2), 4);
    EXPECT_TRUE(PaintPending(h));
    EXPECT_FALSE(PaintPending(v));
    EXPECT_EQ(h.GetScrollLimit(), 10);
    EXPECT_TRUE(host.notices.empty());
    hl::PumpPending(500);

    // Keys: each bar answers its own pair only; a user step paints the horizontal bar at once
    // and leaves the vertical one to the next WM_PAINT.
    struct KeyCase {
        CWnd* bar;
        UINT vk;
        int pos;
        bool paintPending;
        UINT code;
    };
    // Rows build on each other: both bars start at 4, and a row begins where the last one left its
    // bar. Code 0 marks a key of the other direction, which must neither move the bar nor send a
    // notice.
    const KeyCase keys[] = {
        {&h, VK_RIGHT, 5, false, WM_HSCROLL}, {&h, VK_DOWN, 5, false, 0},
        {&h, VK_LEFT, 4, false, WM_HSCROLL},  {&v, VK_DOWN, 5, true, WM_VSCROLL},
        {&v, VK_RIGHT, 5, false, 0},          {&v, VK_UP, 4, true, WM_VSCROLL},
    };
    for (const KeyCase& k : keys) {
        host.notices.clear();
        Key(*k.bar, k.vk);
        EXPECT_EQ(static_cast<int>(k.bar->SendMessage(WM_USER + 77)), k.pos) << k.vk;
        // Has to be read before the pump at the end of the loop, which would run the waiting
        // paint.
        EXPECT_EQ(PaintPending(*k.bar), k.paintPending) << k.vk;
        if (k.code == 0) {
            EXPECT_TRUE(host.notices.empty()) << k.vk;
        } else {
            ASSERT_EQ(host.notices.size(), 1u) << k.vk;
            const Notice& n = host.notices[0];
            EXPECT_EQ(n.wParam, k.code);
            EXPECT_EQ(n.code, k.code);
            EXPECT_EQ(n.from, k.bar->m_hWnd);
            EXPECT_EQ(n.idFrom, k.bar == &h ? 41u : 42u);
            // The position at the moment of the notice is already the new one: the bar moves first
            // and tells its parent afterwards.
            EXPECT_EQ(n.pos, k.pos);
        }
        hl::PumpPending(500);
    }
}

// The minimum of 3 does not stop the keys: going from 3 to 0 sends three notices, and the two
// further presses send none. Going up from 0 to 4 sends four more, so 3 + 4 = 7, and the last two
// of the six presses have no effect.
TEST_F(ScrollWndTest, KeysGoBelowTheMinimumToZeroAndStopAtMax) {
    Probe<CHScrollWnd> h;
    Make(h, CRect(0, 0, 200, 16), 1);
    h.SetScrollRange(3, 4, FALSE);
    h.SetScrollPos(3, FALSE);
    for (int i = 0; i < 5; ++i) Key(h, VK_LEFT);
    EXPECT_EQ(h.GetScrollPos(), 0);
    EXPECT_EQ(host.notices.size(), 3u);
    for (int i = 0; i < 6; ++i) Key(h, VK_RIGHT);
    EXPECT_EQ(h.GetScrollPos(), 4);
    EXPECT_EQ(host.notices.size(), 7u);
}

// Up to the last part nothing is pumped between a press and its release, so the real timer cannot
// add steps to those sent by hand.
TEST_F(ScrollWndTest, ArrowAndTrackPressesStepOnTimerTicksOnly) {
    Probe<CVScrollWnd> v;
    Make(v, CRect(0, 0, 16, 200), 7);
    // Setting the range does not pull the position into it: it stays 0, below the minimum of 2.
    v.SetScrollRange(2, 3, FALSE);
    hl::PumpPending(500);

    // High arrow: nothing on the press; each timer-2 tick steps up to max, then idles.
    Send(v, WM_LBUTTONDOWN, 8, 190);
    EXPECT_EQ(v.GetScrollPos(), 0);
    EXPECT_TRUE(host.notices.empty());
    // Timer 1 serves the other direction and must do nothing while the high arrow is held.
    Tick(v, 1);
    EXPECT_EQ(v.GetScrollPos(), 0);
    for (int i = 0; i < 5; ++i) Tick(v, 2);
    EXPECT_EQ(v.GetScrollPos(), 3);
    EXPECT_EQ(host.notices.size(), 3u);
    Send(v, WM_LBUTTONUP, 8, 190);

    // Low arrow: repeats stop at the minimum.
    Send(v, WM_LBUTTONDOWN, 8, 4);
    // One step takes 3 to 2 and the other four ticks change nothing. The left key of the
    // horizontal bar, by contrast, goes on to 0.
    for (int i = 0; i < 5; ++i) Tick(v, 1);
    EXPECT_EQ(v.GetScrollPos(), 2);
    Send(v, WM_LBUTTONUP, 8, 4);
    hl::PumpPending(500);

    // Track below the thumb: the target is the cell under the pointer (track 168, 4 cells of 42).
    v.SetScrollRange(0, 3, FALSE);
    v.SetScrollPos(0, TRUE);
    hl::PumpPending(500);
    // y is 105, which is (105 - 16) / 42 = 2.1 cells into the track, so cell 2. The thumb at
    // position 0 covers 16 to 64, so the press lands beyond it.
    Send(v, WM_LBUTTONDOWN, 8, 16 + 2 * 42 + 5);
    EXPECT_EQ(v.m_nTarget, 2);
    // Two ticks reach the target; the other three must not carry the thumb past it.
    for (int i = 0; i < 5; ++i) Tick(v, 2);
    EXPECT_EQ(v.GetScrollPos(), 2);
    Send(v, WM_LBUTTONUP, 8, 100);

    // The real timer: a press held long enough steps once per tick.
    host.notices.clear();
    hl::PumpPending(500);
    Send(v, WM_LBUTTONDOWN, 8, 190);
    // Pumping lets the bar's own timer fire. From 2 to the maximum of 3 there is a single step, so
    // a late extra tick cannot raise the notice count.
    EXPECT_TRUE(hl::PumpUntil([&] { return v.GetScrollPos() == 3; }, 2000));
    Send(v, WM_LBUTTONUP, 8, 190);
    EXPECT_EQ(host.notices.size(), 1u);
}

TEST_F(ScrollWndTest, ThumbDragNotifiesEveryMoveHorizontallyAndOnChangeVertically) {
    Probe<CHScrollWnd> h;
    Probe<CVScrollWnd> v;
    Make(h, CRect(0, 0, 200, 16), 1);
    Make(v, CRect(300, 0, 316, 200), 2);
    h.SetScrollRange(3, 8, TRUE);
    v.SetScrollRange(3, 8, TRUE);
    h.SetScrollPos(4, TRUE);
    v.SetScrollPos(4, TRUE);
    hl::PumpPending(500);

    // Integer division cuts towards zero: 4 gives -96 / 168 = 0, and 500 gives 3872 / 168 = 23,
    // which is then held to 8.
    struct Move {
        int along;
        int hPos, vPos;
        // Running totals for the whole drag, as the notices are not cleared between moves.
        size_t hNotices, vNotices;
    };
    // n = (along - 16) * 8 / 168; horizontal clamps to 0..8, vertical to 3..8.
    const Move moves[] = {
        {16 + 105, 5, 5, 1, 1},  // 840/168 = 5
        {16 + 106, 5, 5, 2, 1},  // same cell: only the horizontal bar tells again
        {16, 0, 3, 3, 2},        // to the low box: 0 horizontally, the minimum vertically
        {4, 0, 3, 4, 3},         // inside the low box: n = 0 differs from 3, so vertical notifies
        {500, 8, 8, 5, 4},       // far beyond the high end
    };
    // Taken from the last painted layout, hence the pump above. The press has to land on the thumb
    // to begin a drag.
    const CPoint hThumb = h.m_rcThumb.CenterPoint();
    const CPoint vThumb = v.m_rcThumb.CenterPoint();
    Send(h, WM_LBUTTONDOWN, hThumb.x, hThumb.y);
    Send(v, WM_LBUTTONDOWN, vThumb.x, vThumb.y);
    EXPECT_EQ(h.m_bDragging, 1);
    EXPECT_EQ(v.m_bDragging, 1);
    size_t hCount = 0, vCount = 0;
    for (const Move& m : moves) {
        Send(h, WM_MOUSEMOVE, m.along, 8);
        Send(v, WM_MOUSEMOVE, 8, m.along);
        EXPECT_EQ(h.GetScrollPos(), m.hPos) << m.along;
        EXPECT_EQ(v.GetScrollPos(), m.vPos) << m.along;
        // Counted afresh from the full list after each move; both bars report to one host and are
        // told apart by window handle.
        hCount = vCount = 0;
        for (const Notice& n : host.notices) (n.from == h.m_hWnd ? hCount : vCount)++;
        EXPECT_EQ(hCount, m.hNotices) << m.along;
        EXPECT_EQ(vCount, m.vNotices) << m.along;
    }
    Send(h, WM_LBUTTONUP, 0, 0);
    Send(v, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(h.m_bDragging, 0);
    // If the drag were still on, 50 would mean (50 - 16) * 8 / 168 = 1. Staying at 8 shows that
    // the release ended it.
    Send(h, WM_MOUSEMOVE, 50, 8);
    EXPECT_EQ(h.GetScrollPos(), 8);
}

// A drag turns the pointer's place into a position by dividing by the track length, which is 32 -
// 2 * 16 = 0 here. The move must be dropped before that division, with no new position and no
// notice.
TEST_F(ScrollWndTest, DragAndTrackClickOverAnEmptyTrackAreIgnored) {
    Probe<CHScrollWnd> h;
    Make(h, CRect(0, 0, 32, 16), 1);  // two arrow boxes and no track
    h.SetScrollRange(0, 5, TRUE);
    hl::PumpPending(500);
    EXPECT_EQ(h.m_nTrackLen, 0);
    // Set directly, so the move reaches the drag handling without a press that would first have to
    // hit a thumb.
    h.m_bDragging = 1;
    Send(h, WM_MOUSEMOVE, 20, 8);
    Send(h, WM_LBUTTONUP, 20, 8);
    EXPECT_EQ(h.GetScrollPos(), 0);
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(ScrollWndTest, GalleryOfBothBarsInBothStyles) {
    Probe<CHScrollWnd> hBox, hLine;
    Probe<CVScrollWnd> vBox, vLine;
    Make(hBox, CRect(10, 10, 250, 26), 1);
    Make(hLine, CRect(10, 40, 250, 56), 2);
    Make(vBox, CRect(300, 10, 316, 250), 3);
    Make(vLine, CRect(340, 10, 356, 250), 4);
    // Draw type 1 is the line style; hBox and vBox keep the boxed default.
    hLine.SetDrawType(1);
    vLine.SetDrawType(1);
    for (CDrawnScrollBar* bar :
         {static_cast<CDrawnScrollBar*>(&hBox), static_cast<CDrawnScrollBar*>(&hLine),
          static_cast<CDrawnScrollBar*>(&vBox), static_cast<CDrawnScrollBar*>(&vLine)}) {
        bar->SetScrollRange(0, 20, FALSE);
        bar->SetScrollPos(7, 1);
    }
    hl::PumpPending(500);
    // Bar background, boxed frame, thumb fill and the vertical bar's lighter arrow.
    EXPECT_EQ(hl::ClientPixel(hBox.m_hWnd, {100, 0}), g_MyUiColor[6]);
    // The thumb's corner is read from the bar's own layout rather than computed here, and going 4
    // pixels in keeps the sample off its border.
    const CPoint t = hBox.m_rcThumb.TopLeft();
    EXPECT_EQ(hl::ClientPixel(hBox.m_hWnd, {t.x + 4, t.y + 4}), RGB(0x2D, 0x2D, 0x2D));
    EXPECT_EQ(hl::ClientPixel(hLine.m_hWnd, {100, 0}), g_MyUiColor[6]);
    // Row 15 is the last one of the bar. The line style draws no frame there, so entry 0 shows.
    EXPECT_EQ(hl::ClientPixel(hLine.m_hWnd, {100, 15}), g_MyUiColor[0]);
    EXPECT_EQ(hl::ClientPixel(vBox.m_hWnd, {8, 10}), COLORREF{0xC0C0C0});
    EXPECT_EQ(hl::ClientPixel(hBox.m_hWnd, {6, 8}), COLORREF{0x808080});
    EXPECT_TRUE(
        hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "widgets_scrollbars.png").string()));
}

}  // namespace
