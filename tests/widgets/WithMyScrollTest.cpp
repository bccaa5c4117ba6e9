// The scroll bar a list or a rich edit draws itself in its non-client area: the thumb's geometry,
// the window's layout (the system bar out of sight, the strip at the right), the picture, and
// the mouse on the bar driving the platform's own list and rich edit.

#include "src/widgets/WithMyScroll.h"

#include "support/TestSupport.h"

#include "platform/afx/ListCtrl.h"
#include "platform/afx/RichEdit.h"
#include "platform/controls/ImageList.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using widgets::MyScrollGeom;

SCROLLINFO Info(int min, int max, int page, int pos) {
    return SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, min, max, static_cast<UINT>(page), pos, 0};
}

// ---- geometry ------------------------------------------------------------------------------------------

TEST(MyScrollGeometry, ThumbLengthAndPlace) {
    const struct {
        const char* name;
        int height;
        SCROLLINFO si;
        int length, top;  // top -1: no thumb
    } cases[] = {
        // A bar 100 high over 0..99 with a page of 10: (100 - 54) * 10 / 99, truncated.
        {"short thumb", 100, Info(0, 99, 10, 0), 4, 2 + 17},
        {"at the end", 100, Info(0, 99, 10, 90), 4, 2 + 17 + 62},
        {"half way", 100, Info(0, 99, 10, 45), 4, 2 + 17 + 31},
        // (200 - 54) * 10 / 19 = 76; half of the free 90 pixels.
        {"long page", 200, Info(0, 19, 10, 5), 76, 2 + 17 + 45},
        // One position more than a page: the thumb still follows the position (not the top edge).
        {"range of one", 200, Info(0, 10, 10, 1), 146, 2 + 17 + 20},
        // Everything fits the page: no thumb and no division by zero.
        {"all visible", 200, Info(0, 9, 10, 0), 146 * 10 / 9, -1},
        // No range at all: the thumb fills the track.
        {"empty range", 200, Info(0, 0, 0, 0), 166, 2 + 17},
        // A bar too short for the arrows and a thumb.
        {"too short", 40, Info(0, 99, 10, 0), -1, -1},
    };
    for (const auto& c : cases) {
        MyScrollGeom g{0, 2, 16, 2 + c.height, 0};
        g.thumbLen = widgets::MyThumbLength(g, c.si);
        EXPECT_EQ(g.thumbLen, c.length) << c.name;
        EXPECT_EQ(widgets::MyThumbTop(g, c.si), c.top) << c.name;
    }
}

TEST(MyScrollGeometry, DragMovesThePositionByTheThumbsTravel) {
    const SCROLLINFO si = Info(0, 99, 10, 30);
    MyScrollGeom g{0, 2, 16, 102, 0};
    g.thumbLen = widgets::MyThumbLength(g, si);  // 4: a free track of 62 for a range of 90
    const struct {
        int startPos, startTop, thumbTop, pos;
    } cases[] = {{30, 39, 39, 30}, {0, 19, 50, 45},  {0, 19, 81, 90},  {0, 19, 300, 90},
                 {45, 50, 19, 0},  {45, 50, -60, 0}, {45, 50, 51, 46}, {29, 39, 39, 29}};
    for (const auto& c : cases)
        EXPECT_EQ(widgets::MyDragPosition(g, si, c.startPos, c.startTop, c.thumbTop), c.pos)
            << c.startPos << " " << c.thumbTop;
}

TEST(MyScrollGeometry, HitTestFindsEachPart) {
    const SCROLLINFO si = Info(0, 99, 10, 45);
    MyScrollGeom g{100, 2, 117, 202, 0};
    g.thumbLen = widgets::MyThumbLength(g, si);  // 14, its top at 19 + 152 / 2 = 95
    using P = widgets::MyScrollPart;
    const struct {
        POINT pt;
        P part;
    } cases[] = {{{99, 50}, P::None},        {{100, 2}, P::UpArrow},      {{116, 18}, P::UpArrow},
                 {{110, 19}, P::TrackAbove}, {{110, 94}, P::TrackAbove},  {{110, 95}, P::Thumb},
                 {{110, 108}, P::Thumb},     {{110, 109}, P::TrackBelow}, {{110, 184}, P::TrackBelow},
                 {{110, 185}, P::DownArrow}, {{110, 201}, P::DownArrow},  {{117, 100}, P::None},
                 {{110, 202}, P::None}};
    for (const auto& c : cases)
        EXPECT_EQ(widgets::MyScrollHitTest(g, si, c.pt), c.part) << c.pt.x << "," << c.pt.y;
}

// ---- on the platform's list ---------------------------------------------------------------------------

// The list with the drawn bar, noting the scroll requests it gets and the clicks that reach it.
class BarList : public CWithMyScroll<CListCtrl> {
public:
    std::vector<UINT> codes;
    int clicks = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_VSCROLL) codes.push_back(LOWORD(wParam));
        return CWithMyScroll<CListCtrl>::WindowProc(message, wParam, lParam);
    }
    void OnLButtonDown(UINT nFlags, CPoint point) override {
        ++clicks;
        CWithMyScroll<CListCtrl>::OnLButtonDown(nFlags, point);
    }
};

// 100 rows of 20 pixels (a 1 x 20 image list) in a list 240 x 200 without header: a page of 10.
class WithMyScrollTest : public ::testing::Test {
protected:
    static constexpr int kW = 240, kH = 200;

    void SetUp() override {
        platform::display::InstallHeadless();
        ASSERT_TRUE(
            host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 40, 40, 300, 260, nullptr, nullptr));
        ASSERT_TRUE(rows.Create(1, 20, ILC_COLOR32 | ILC_MASK, 2, 0));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS,
                                CRect(10, 10, 10 + kW, 10 + kH), &host, 1001));
        list.SetImageList(&rows, LVSIL_SMALL);
        list.SetBkColor(RGB(200, 200, 200));
        list.SetTextBkColor(RGB(200, 200, 200));
        list.InsertColumn(0, "标题", LVCFMT_LEFT, 150);
        for (int i = 0; i < 100; ++i) list.InsertItem(i, ("第" + std::to_string(i + 1) + "条公告").c_str());
        hl::PumpPending(300);
    }
    void TearDown() override {
        ::ReleaseCapture();
        hl::DestroyThreadWindows();
    }
    // A point of the bar: `y` from the window's top, in the bar's middle column.
    static POINT BarPoint(CWnd& wnd, int y) {
        CRect window;
        wnd.GetWindowRect(&window);
        return POINT{window.right - 10, window.top + y};
    }
    static SCROLLINFO ScrollOf(CWnd& wnd) {
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        ::GetScrollInfo(wnd.GetSafeHwnd(), SB_VERT, &si);
        return si;
    }
    // The bar as the mouse finds it, in window coordinates, with its thumb's length.
    static MyScrollGeom Geom(CWnd& wnd) {
        CRect window;
        wnd.GetWindowRect(&window);
        MyScrollGeom g{window.Width() - 19, 2, window.Width() - 2, window.Height() - 2, 0};
        g.thumbLen = widgets::MyThumbLength(g, ScrollOf(wnd));
        return g;
    }
    static int ThumbTop(CWnd& wnd) { return widgets::MyThumbTop(Geom(wnd), ScrollOf(wnd)); }
    // A pixel of the window (non-client area included), read from its host.
    COLORREF WindowPixel(CWnd& wnd, int x, int y) {
        CRect window;
        wnd.GetWindowRect(&window);
        POINT pt{window.left + x, window.top + y};
        host.ScreenToClient(&pt);
        return hl::ClientPixel(host.GetSafeHwnd(), pt);
    }
    static bool Contains(const std::vector<UINT>& codes, UINT code) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }

    CWnd host;
    CImageList rows;
    BarList list;
};

TEST_F(WithMyScrollTest, SystemBarOutOfSightAndTheStripDrawnAtTheRight) {
    ASSERT_TRUE(list.GetStyle() & WS_VSCROLL);
    EXPECT_TRUE(list.GetExStyle() & WS_EX_LEFTSCROLLBAR);
    CRect client, window;
    list.GetClientRect(&client);
    list.GetWindowRect(&window);
    POINT origin{0, 0};
    list.ClientToScreen(&origin);
    // The client starts at the window's left edge (the system bar lies just outside it) and
    // stops 18 pixels before its right edge.
    EXPECT_EQ(origin.x, window.left);
    EXPECT_EQ(client.Width(), kW - 18);
    EXPECT_EQ(list.GetCountPerPage(), 10);
    // A press on the strip is a client press; so is one on the list's first pixels, where the
    // system would have its bar.
    for (int x : {kW - 10, kW - 1, 3})
        EXPECT_EQ(list.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + x, window.top + 50)), HTCLIENT)
            << x;

    host.RedrawWindow(nullptr, nullptr,
                      RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    hl::PumpPending(300);
    const int top = ThumbTop(list);
    ASSERT_GE(top, 19);
    // Window coordinates: bar frame at x 222, thumb below the up arrow, dark track under it,
    // the margin and the list's rows untouched by any system bar.
    EXPECT_EQ(WindowPixel(list, kW - 10, top + 1), list.m_lineColor);
    EXPECT_EQ(WindowPixel(list, kW - 10, 100), list.m_barColor);
    EXPECT_EQ(WindowPixel(list, kW - 18, 100), list.m_lineColor);
    EXPECT_EQ(WindowPixel(list, kW - 10, 2), list.m_lineColor);  // the up arrow's frame
    EXPECT_EQ(WindowPixel(list, kW - 1, 100), list.m_barColor);
    for (int y : {5, 100, 190}) EXPECT_EQ(WindowPixel(list, 2, y), RGB(200, 200, 200)) << y;
    EXPECT_EQ(WindowPixel(list, kW - 19, 100), RGB(200, 200, 200));
    EXPECT_TRUE(hl::SaveWindowPng(host.GetSafeHwnd(),
                                  (testsupport::PictureFolder() / "widgets_withmyscroll.png").string()));
}

TEST_F(WithMyScrollTest, HoldingAnArrowScrollsLinesUntilTheRelease) {
    list.SetItemState(5, LVIS_SELECTED, LVIS_SELECTED);
    hl::MouseDown(BarPoint(list, kH - 8));
    ASSERT_TRUE(hl::PumpUntil([&] { return list.GetTopIndex() >= 3; }, 3000));
    hl::MouseUp(BarPoint(list, kH - 8));
    hl::PumpPending(200);
    const int stopped = list.GetTopIndex();
    hl::PumpUntil([] { return false; }, 60);
    EXPECT_EQ(list.GetTopIndex(), stopped);
    // Each step is a line and the end of the scroll; the press never reached the list.
    ASSERT_GE(list.codes.size(), 6u);
    for (size_t i = 0; i + 1 < list.codes.size(); i += 2) {
        EXPECT_EQ(list.codes[i], SB_LINEDOWN) << i;
        EXPECT_EQ(list.codes[i + 1], SB_ENDSCROLL) << i;
    }
    EXPECT_EQ(list.clicks, 0);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 5);
    EXPECT_EQ(::GetCapture(), nullptr);
    // The bar was drawn for the new place.
    EXPECT_EQ(WindowPixel(list, kW - 10, ThumbTop(list) + 1), list.m_lineColor);

    // Up at the top: one step at most, then the timer is gone.
    list.EnsureVisible(0, FALSE);
    hl::PumpPending(200);
    list.codes.clear();
    hl::MouseDown(BarPoint(list, 8));
    hl::PumpUntil([] { return false; }, 80);
    hl::MouseUp(BarPoint(list, 8));
    hl::PumpPending(200);
    EXPECT_LE(list.codes.size(), 2u);
    EXPECT_EQ(list.GetTopIndex(), 0);
}

TEST_F(WithMyScrollTest, HoldingTheTrackPagesUntilTheThumbIsUnderThePointer) {
    hl::MouseDown(BarPoint(list, 150));
    hl::PumpUntil([] { return false; }, 400);
    hl::MouseUp(BarPoint(list, 150));
    hl::PumpPending(200);
    ASSERT_FALSE(list.codes.empty());
    EXPECT_TRUE(Contains(list.codes, SB_PAGEDOWN));
    EXPECT_FALSE(Contains(list.codes, SB_LINEDOWN));
    // The paging stopped once the thumb had come to the pointer, before the end of the list.
    const MyScrollGeom g = Geom(list);
    EXPECT_NE(widgets::MyScrollHitTest(g, ScrollOf(list), POINT{kW - 10, 150}),
              widgets::MyScrollPart::TrackBelow);
    EXPECT_GE(ThumbTop(list) + g.thumbLen, 150 - 10 * (kH - 4 - 34 - g.thumbLen) / 90);
    EXPECT_LT(list.GetTopIndex(), 90);
    EXPECT_GT(list.GetTopIndex(), 30);
}

TEST_F(WithMyScrollTest, DraggingTheThumbFollowsThePointerAndEndsTheScroll) {
    const int top = ThumbTop(list);
    ASSERT_EQ(top, 19);
    hl::MouseDown(BarPoint(list, top + 5));
    hl::PumpPending(100);
    // The free track is 196 - thumb - 34 pixels for a range of 90.
    const MyScrollGeom g = Geom(list);
    const SCROLLINFO si = ScrollOf(list);
    const int room = kH - 4 - g.thumbLen - 34;
    hl::MouseMove(BarPoint(list, top + 5 + room / 2));
    const int half = widgets::MyDragPosition(g, si, 0, top, top + room / 2);
    ASSERT_TRUE(hl::PumpUntil([&] { return list.GetTopIndex() == half; }, 2000)) << list.GetTopIndex();
    hl::MouseMove(BarPoint(list, top + 5 + room + 40));
    ASSERT_TRUE(hl::PumpUntil([&] { return list.GetTopIndex() == 90; }, 2000)) << list.GetTopIndex();
    hl::MouseUp(BarPoint(list, top + 5 + room + 40));
    hl::PumpPending(200);
    EXPECT_EQ(list.codes.back(), SB_ENDSCROLL);
    EXPECT_TRUE(Contains(list.codes, SB_THUMBTRACK));
    EXPECT_EQ(list.clicks, 0);
    EXPECT_EQ(list.GetTopIndex(), 90);
    // The thumb is drawn at the bottom of its track.
    EXPECT_EQ(ThumbTop(list), 19 + room);
    EXPECT_EQ(WindowPixel(list, kW - 10, 19 + room + 1), list.m_lineColor);
    EXPECT_EQ(WindowPixel(list, kW - 10, 19 + 2), list.m_barColor);
}

TEST_F(WithMyScrollTest, ARichEditScrollsItsTextByTheDrawnBarAndTheWheel) {
    list.DestroyWindow();
    CWithMyScroll<CRichEditCtrl> text;
    ASSERT_TRUE(text.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
                            CRect(0, 0, 200, 150), &host, 1002));
    std::string body;
    for (int i = 1; i <= 200; ++i) body += "第" + std::to_string(i) + "行 公告正文\r\n";
    text.SetWindowText(body.c_str());
    text.MoveWindow(0, 0, 200, 151);  // a real move: the frame is laid out for the bar
    hl::PumpPending(300);
    ASSERT_TRUE(text.GetStyle() & WS_VSCROLL);
    CRect client;
    text.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 200 - 18);
    EXPECT_EQ(text.GetFirstVisibleLine(), 0);

    const int top = ThumbTop(text);
    ASSERT_EQ(top, 19);
    CRect window;
    text.GetWindowRect(&window);
    hl::MouseDown(POINT{window.right - 10, window.top + top + 2});
    hl::PumpPending(100);
    hl::MouseMove(POINT{window.right - 10, window.top + top + 2 + 40});
    ASSERT_TRUE(hl::PumpUntil([&] { return text.GetFirstVisibleLine() > 20; }, 2000));
    hl::MouseUp(POINT{window.right - 10, window.top + top + 2 + 40});
    hl::PumpPending(200);
    const int line = text.GetFirstVisibleLine();
    EXPECT_NEAR(ThumbTop(text), top + 40, 1);

    // The wheel scrolls the text and the bar follows at once.
    text.SetFocus();
    hl::Wheel(POINT{window.left + 50, window.top + 50}, -WHEEL_DELTA);
    hl::PumpPending(200);
    EXPECT_GT(text.GetFirstVisibleLine(), line);
    const int moved = ThumbTop(text);
    EXPECT_GT(moved, top + 40);
    EXPECT_EQ(WindowPixel(text, 200 - 10, moved + 1), text.m_lineColor);
}

}  // namespace
