// The login dialogs' picture button: it keeps its bitmap's size wherever it is moved, moves two
// pixels while pressed, and draws the bitmap, the empty face or the transparent cut-out.
#include "src/datalink/ButtonMyPicture.h"

#include "platform/afx/WindowDc.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"

#include <gtest/gtest.h>

namespace {

namespace hl = platform::display::headless;

class ButtonMyPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr));
        // The bitmap is made from the window's DC, not the memory DC: a new memory DC holds a
        // monochrome bitmap, and one made compatible with it would lose the colours.
        CClientDC window(&parent);
        red.CreateCompatibleBitmap(&window, 24, 16);
        CDC mem;
        mem.CreateCompatibleDC(&window);
        CBitmap* old = mem.SelectObject(&red);
        mem.FillSolidRect(0, 0, 24, 16, RGB(200, 0, 0));
        mem.FillSolidRect(0, 0, 4, 4, RGB(0, 255, 0));  // a key-coloured corner
        // A bitmap can be selected into only one DC at a time, so it is released here for the
        // button to draw.
        mem.SelectObject(old);
    }
    void TearDown() override {
        // The handle is null when a test stopped before creating the button.
        if (button.GetSafeHwnd()) button.DestroyWindow();
        parent.DestroyWindow();
        hl::PumpPending(200);
    }
    CRect InParent() {
        // GetWindowRect answers in screen coordinates; converting them to the parent's makes the
        // result comparable with the rectangles passed to Create and MoveWindow.
        CRect r;
        button.GetWindowRect(r);
        parent.ScreenToClient(r);
        return r;
    }
    COLORREF Pixel(int x, int y) { return hl::ClientPixel(button.m_hWnd, POINT{x, y}); }

    CWnd parent;
    CButtonMyPicture button;
    CBitmap red;
};

TEST_F(ButtonMyPictureTest, KeepsItsBitmapSizeAndMovesTwoPixelsWhilePressed) {
    ASSERT_TRUE(
        button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(30, 30, 40, 40), &parent, 8001));
    hl::PumpPending(200);
    EXPECT_EQ(Pixel(5, 5), CFaceButton::kEmptyFace);  // no bitmap yet

    button.m_pBitmap = &red;
    // Assigning the pointer is followed by an explicit resize: the 10 by 10 button grows to 24 by
    // 16, so its far corner goes from (40, 40) to (54, 46).
    button.SizeToBitmap();
    EXPECT_EQ(InParent(), CRect(30, 30, 54, 46));
    // Any size change snaps back to the bitmap, keeping the new top-left corner.
    button.MoveWindow(CRect(50, 60, 150, 160));
    // The 100 by 100 request is cut to the bitmap: 50 + 24 = 74 and 60 + 16 = 76.
    EXPECT_EQ(InParent(), CRect(50, 60, 74, 76));
    hl::PumpPending(200);
    EXPECT_EQ(Pixel(10, 10), RGB(200, 0, 0));
    EXPECT_EQ(Pixel(1, 1), RGB(0, 255, 0));

    // Fixed in screen coordinates before the press. After the two-pixel shift the same point is
    // (10, 6) inside the button, so the release still lands on it.
    const POINT centre = hl::ClientToScreenPt(button.m_hWnd, POINT{12, 8});
    hl::MouseMove(centre);
    hl::PumpPending(200);
    EXPECT_EQ(button.m_bHover, 1);
    hl::MouseDown(centre);
    hl::PumpPending(200);
    // All four edges move by two, so the size stays 24 by 16.
    EXPECT_EQ(InParent(), CRect(52, 62, 76, 78));
    hl::MouseUp(centre);
    hl::PumpPending(200);
    EXPECT_EQ(InParent(), CRect(50, 60, 74, 76));
}

TEST_F(ButtonMyPictureTest, TransparentColourLeavesTheBackgroundShowing) {
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 24, 16), &parent, 101));
    button.m_pBitmap = &red;
    button.m_bTransparent = 1;
    button.m_clrTransparent = RGB(0, 255, 0);
    CClientDC window(&parent);
    CDC dc;
    dc.CreateCompatibleDC(&window);
    CBitmap target;
    target.CreateCompatibleBitmap(&window, 24, 16);
    CBitmap* old = dc.SelectObject(&target);
    // A background colour found nowhere in the bitmap, so a pixel that still has it was left
    // undrawn.
    dc.FillSolidRect(0, 0, 24, 16, RGB(1, 2, 3));
    button.DrawFace(&dc, CRect(0, 0, 24, 16));
    // (1, 1) lies in the 4 by 4 green corner and is skipped; (10, 10) lies in the red part and is
    // drawn.
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(200, 0, 0));
    // The target is destroyed before the DC, being declared after it, and a bitmap can't be
    // deleted while it is still selected.
    dc.SelectObject(old);
}

}  // namespace
