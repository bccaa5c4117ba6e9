// A picture of the library's controls as the terminal shows them, in the default colour scheme,
// written to widgets_gallery.png beside the test program for a person to look at: both scroll
// bars in both styles, a split bar, a splitter bar between two panes with its drag band showing,
// and the two axis tips (the window-less one on a chart, the pop-up one copied beside it).

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/widgets/AxeTip.h"
#include "src/widgets/ScrollWnd.h"
#include "src/widgets/SplitBar.h"
#include "src/widgets/SplitterBar.h"
#include "support/TestSupport.h"

#include "platform/afx/WindowDc.h"
#include "platform/display/Headless.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"

#include <gtest/gtest.h>

#include <vector>

namespace hl = platform::display::headless;

namespace {

constexpr int kGalleryTestW = 640;
constexpr int kGalleryTestH = 400;

// The gallery's background: captions over each exhibit, the split bar, and the snapshot of the
// pop-up tip (a top-level window of its own, so not part of this window's picture otherwise).
class GalleryTestGallery : public CWnd {
public:
    CFont font;
    CSplitBar split;
    CRect popupAt;
    std::vector<COLORREF> popupPixels;

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        dc.FillSolidRect(0, 0, kGalleryTestW, kGalleryTestH, g_MyUiColor[0]);
        CFont* old = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(g_MyUiColor[10]);
        const struct {
            int x, y;
            const char* text;
        } captions[] = {
            {10, 8, "CHScrollWnd 方框 / 线条"},
            {330, 8, "CVScrollWnd"},
            {420, 8, "CSplitBar"},
            {10, 120, "CSplitterBar (拖动中)"},
            {330, 120, "CAxeTipEx 画在图上"},
            {330, 340, "CAxeTip 弹出窗口"},
        };
        for (const auto& c : captions) dc.TextOut(c.x, c.y, c.text);
        dc.SelectObject(old);
        CPen pen(PS_SOLID, split.m_nWidth, g_MyUiColor[6]);
        CPen* oldPen = dc.SelectObject(&pen);
        dc.FillSolidRect(&split.m_rcRange, RGB(24, 24, 24));
        split.Draw(&dc);
        dc.SelectObject(oldPen);
        for (int y = 0; y < popupAt.Height(); ++y)
            for (int x = 0; x < popupAt.Width(); ++x)
                dc.SetPixelV(popupAt.left + x, popupAt.top + y,
                             popupPixels[static_cast<size_t>(y * popupAt.Width() + x)]);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

// A pane painting a dark chart background with a price line.
class ChartPane : public CWnd {
public:
    COLORREF fill = RGB(0, 0, 0);

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, fill);
        CPen axis(PS_SOLID, 1, g_MyUiColor[6]);
        CPen line(PS_SOLID, 1, RGB(255, 255, 255));
        CPen* old = dc.SelectObject(&axis);
        dc.MoveTo(rc.right - 60, 0);
        dc.LineTo(rc.right - 60, rc.bottom - 20);
        dc.LineTo(-1, rc.bottom - 20);
        dc.SelectObject(&line);
        dc.MoveTo(0, rc.bottom / 2);
        for (int x = 0; x < rc.right - 60; x += 6) dc.LineTo(x, rc.bottom / 2 + ((x * 37) % 50) - 25);
        dc.SelectObject(old);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

TEST(GalleryTest, EveryControlOnOnePicture) {
    platform::display::InstallHeadless();
    testsupport::InstallSkinImages();
    g_MyGetDefaultUiColor(g_MyUiColor);

    GalleryTestGallery gallery;
    ASSERT_TRUE(gallery.font.CreatePointFont(90, "宋体"));
    ASSERT_TRUE(gallery.CreateEx(0, nullptr, "gallery", WS_POPUP | WS_VISIBLE, 200, 150, kGalleryTestW,
                                 kGalleryTestH, nullptr, nullptr));

    // Scroll bars: boxed and line style of each.
    CHScrollWnd hBox, hLine;
    CVScrollWnd vBox, vLine;
    ASSERT_TRUE(hBox.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 30, 300, 46), &gallery, 1));
    ASSERT_TRUE(hLine.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 60, 300, 76), &gallery, 2));
    ASSERT_TRUE(vBox.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(330, 30, 346, 110), &gallery, 3));
    ASSERT_TRUE(vLine.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(360, 30, 376, 110), &gallery, 4));
    hLine.SetDrawType(1);
    vLine.SetDrawType(1);
    for (CDrawnScrollBar* bar :
         {static_cast<CDrawnScrollBar*>(&hBox), static_cast<CDrawnScrollBar*>(&hLine),
          static_cast<CDrawnScrollBar*>(&vBox), static_cast<CDrawnScrollBar*>(&vLine)}) {
        bar->SetScrollRange(0, 20, FALSE);
        bar->SetScrollPos(6, TRUE);
    }

    // The window-less split bar between two imagined panes.
    gallery.split.m_pWnd = &gallery;
    gallery.split.m_rcRange = CRect(420, 30, 620, 110);
    gallery.split.m_nY = 66;

    // An upper and a lower pane with a horizontal splitter bar between them; the upper pane holds
    // a left and a right pane with a vertical splitter bar between those.
    CWnd frame, upper;
    ASSERT_TRUE(frame.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 140, 310, 390), &gallery, 5));
    ASSERT_TRUE(upper.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 180), &frame, 1));
    ChartPane left, right, bottom;
    left.fill = RGB(0, 0, 40);
    right.fill = RGB(0, 30, 0);
    bottom.fill = RGB(30, 0, 0);
    ASSERT_TRUE(left.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 140, 180), &upper, 1));
    ASSERT_TRUE(right.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(146, 0, 300, 180), &upper, 2));
    ASSERT_TRUE(bottom.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 184, 300, 250), &frame, 2));
    CSplitterBar vertical, horizontal;
    ASSERT_TRUE(vertical.CreateWnd(WS_CHILD | WS_VISIBLE, CRect(140, 0, 146, 180), &upper, 3, FALSE));
    ASSERT_TRUE(horizontal.CreateWnd(WS_CHILD | WS_VISIBLE, CRect(0, 180, 300, 184), &frame, 3, TRUE));
    vertical.SetPanes(&left, &right);
    horizontal.SetPanes(&upper, &bottom);

    // A chart with both window-less tips, and the pop-up tip.
    ChartPane chart;
    ASSERT_TRUE(chart.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(330, 140, 630, 330), &gallery, 6));
    CAxeTip popup;
    ASSERT_TRUE(popup.Create(&gallery));
    popup.m_pFont = &gallery.font;
    popup.m_strTip = "3218.65";
    popup.SetWindowPos(nullptr, 0, 0, 64, 18, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    hl::PumpPending(500);

    gallery.popupAt = CRect(CPoint(330, 360), CSize(64, 18));
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 64; ++x) gallery.popupPixels.push_back(hl::ClientPixel(popup.m_hWnd, {x, y}));
    popup.ShowWindow(SW_HIDE);
    gallery.Invalidate();
    hl::PumpPending(500);

    CAxeTipEx value, time;
    value.m_pOwner = time.m_pOwner = &chart;
    value.m_pFont = time.m_pFont = &gallery.font;
    CString valueText = "3205.12", timeText = "10:35";
    value.Draw(valueText, 240, 80, 60, 18);
    time.Draw(timeText, 120, 170, 44, 18);

    // Mid-drag of the vertical splitter bar: the half-tone band shows where it will go.
    const CPoint press(200 + 10 + 143, 150 + 140 + 90);
    hl::MouseDown(press);
    hl::PumpPending(500);
    ASSERT_EQ(::GetCapture(), vertical.m_hWnd);
    hl::MouseMove(press - CSize(50, 0));
    hl::PumpPending(500);

    const auto pixel = [&](int x, int y) { return hl::ClientPixel(gallery.m_hWnd, POINT{x, y}); };
    EXPECT_EQ(pixel(10 + 145, 150), COLORREF{0xAEAEAE});    // the vertical bar
    EXPECT_EQ(pixel(330 + 240, 140 + 80), g_MyUiColor[6]);  // the value tip's frame
    EXPECT_EQ(pixel(330 + 1, 360 + 1), g_MyUiColor[11]);    // the pop-up tip's copy
    EXPECT_TRUE(
        hl::SaveWindowPng(gallery.m_hWnd, (testsupport::PictureFolder() / "widgets_gallery.png").string()));

    hl::MouseUp(press - CSize(50, 0));
    hl::PumpPending(500);
}

}  // namespace
