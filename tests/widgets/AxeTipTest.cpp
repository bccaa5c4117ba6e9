/*
 * Draws axis tips over a small owner window on a headless display and judges them by reading
 * pixels back. The owner paints a fixed pattern and logs the rectangle of each paint, so a test
 * sees both what is on screen and what was repainted. The fixture drains the owner's first paint
 * and clears the log before a test starts. Repaints made inside Draw show in the log at once,
 * while invalidated areas wait until messages are pumped. The last test uses no window and checks
 * that off-screen drawing reaches its target DC when the scope ends.
 */
#include "src/widgets/AxeTip.h"
#include "src/widgets/MemDCEx.h"

#include "RectPrinting.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/WindowDc.h"
#include "platform/display/Headless.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace hl = platform::display::headless;

namespace {

constexpr int kW = 200;
constexpr int kH = 120;

// Red and green stay below 200 and blue is fixed at 90, so no pixel can equal the tip colours
// chosen in SetUp. At (50, 40) the terms give 250 % 200 = 50 and 280 % 200 = 80, hence RGB(50, 80,
// 90).
COLORREF Pattern(int x, int y) {
    return RGB(x * 5 % 200, y * 7 % 200, 90);
}

// A chart stand-in: paints a pattern (never the tip's colours) and records every painted area.
class Owner : public CWnd {
public:
    bool Make() {
        return CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 40, 40, kW, kH, nullptr, nullptr) !=
               FALSE;
    }
    std::vector<CRect> painted;

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        // Logs the bounding box of the update region. The paint DC clips to that region, so the
        // loop may cover the whole window without touching pixels outside it.
        painted.push_back(dc.m_ps.rcPaint);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) dc.SetPixelV(x, y, Pattern(x, y));
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

class AxeTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        // Distinct colours let a single pixel tell the parts apart: the tests expect slot 6 in the
        // frame, 10 in the text and 11 in the fill.
        g_MyUiColor[6] = RGB(250, 0, 0);
        g_MyUiColor[10] = RGB(255, 255, 0);
        g_MyUiColor[11] = RGB(0, 0, 250);
        ASSERT_TRUE(owner.Make());
        ASSERT_TRUE(font.CreatePointFont(90, "宋体"));
        // The first paint covers the whole window. Left pending, it would later appear in the log
        // as if the tip had caused it.
        hl::PumpPending(500);
        owner.painted.clear();
        tip.m_pOwner = &owner;
    }
    COLORREF At(int x, int y) const { return hl::ClientPixel(owner.m_hWnd, POINT{x, y}); }
    int Count(const CRect& rc, COLORREF colour) const {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x) n += At(x, y) == colour;
        return n;
    }
    // Pixels of rc that the text touched: anything but the fill (glyph edges are blended).
    int Ink(const CRect& rc) const { return rc.Width() * rc.Height() - Count(rc, g_MyUiColor[11]); }
    // Every pixel of rc shows the owner's own painting.
    bool OwnerShows(const CRect& rc) const {
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                if (At(x, y) != Pattern(x, y)) return false;
        return true;
    }

    Owner owner;
    CFont font;
    CAxeTipEx tip;
};

TEST_F(AxeTipTest, TipBeforeItsFirstDrawHoldsAnEmptyBox) {
    EXPECT_EQ(CRect(tip.m_x, tip.m_y, tip.m_x + tip.m_cx, tip.m_y + tip.m_cy), CRect(0, 0, 0, 0));
    tip.Hide();
    CString text = "12.34";
    tip.Draw(text, 50, 40, 40, 16);  // nothing of the owner to repair yet
    hl::PumpPending(500);
    EXPECT_TRUE(owner.painted.empty());
}

// What the owner repaints at once when the box moves: the union of both boxes minus the new
// one, or the whole union when that is not a rectangle.
TEST_F(AxeTipTest, OwnerRepaintsOnlyWhatTheNewBoxLeavesUncovered) {
    struct Case {
        const char* what;
        CPoint to;
        std::vector<CRect> repainted;
    };
    // Each case starts from the box the one before left behind, so their order matters. For the
    // diagonal move the old box is (55, 34, 95, 50) and the new one (60, 38, 100, 54); the
    // uncovered rest is L-shaped, so the whole union (55, 34, 100, 54) is repainted.
    const Case cases[] = {
        {"the same box", {50, 40}, {}},
        {"right by less than the width", {55, 40}, {{50, 40, 55, 56}}},
        {"up by less than the height", {55, 34}, {{55, 50, 95, 56}}},
        {"diagonally", {60, 38}, {{55, 34, 100, 54}}},
        {"far away", {120, 90}, {{60, 38, 160, 106}}},
        {"over the whole old box", {120, 90}, {}},
    };
    CString text = "12.34";
    tip.Draw(text, 50, 40, 40, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner.painted.clear();
        // Read before Draw overwrites the fields with the new box.
        const CRect old(tip.m_x, tip.m_y, tip.m_x + tip.m_cx, tip.m_y + tip.m_cy);
        tip.Draw(text, c.to.x, c.to.y, 40, 16);
        EXPECT_EQ(owner.painted, c.repainted);  // synchronously, inside Draw
        CRect overlap;
        if (!overlap.IntersectRect(&old, CRect(c.to, CSize(40, 16)))) {
            EXPECT_TRUE(OwnerShows(old));  // the old box is gone whole
        }
    }
    // A box that grows around the old one repairs nothing.
    owner.painted.clear();
    // The last box was (120, 90, 160, 106) and the new one is (110, 80, 170, 110), so their union
    // is the new box itself.
    tip.Draw(text, 110, 80, 60, 30);
    EXPECT_TRUE(owner.painted.empty());
}

TEST_F(AxeTipTest, BoxIsFilledFramedAndHoldsTheTextInSchemeColours) {
    const CRect box(60, 50, 110, 68);
    CString text = "3456.78";
    tip.m_pFont = &font;
    tip.Draw(text, box.left, box.top, box.Width(), box.Height());
    EXPECT_EQ(tip.m_strTip, "3456.78");
    for (CPoint p : {box.TopLeft(), CPoint(box.right - 1, box.top), CPoint(box.left, box.bottom - 1),
                     CPoint(box.right - 1, box.bottom - 1), CPoint(box.CenterPoint().x, box.top)})
        EXPECT_EQ(At(p.x, p.y), g_MyUiColor[6]);
    EXPECT_EQ(At(box.left + 1, box.top + 1), g_MyUiColor[11]);
    CRect inside = box;
    // Takes off the one-pixel frame, which Ink would otherwise count as text because it differs
    // from the fill.
    inside.DeflateRect(1, 1);
    const int text_pixels = Ink(inside);
    EXPECT_GT(text_pixels, 40);
    EXPECT_GT(Count(inside, g_MyUiColor[10]), 0);
    // Centred: as much text left of the middle as right of it, within a glyph column or two.
    CRect left = inside, right = inside;
    // The middle is (61 + 109) / 2 = 85. As right is exclusive, the halves 61..85 and 85..109
    // share no column.
    left.right = right.left = inside.CenterPoint().x;
    EXPECT_NEAR(Ink(left), Ink(right), text_pixels / 4);
    CRect top = inside, bottom = inside;
    top.bottom = bottom.top = inside.CenterPoint().y;
    EXPECT_NEAR(Ink(top), Ink(bottom), text_pixels / 3);
    EXPECT_TRUE(OwnerShows(CRect(box.left - 3, box.top - 3, box.left, box.bottom + 3)));
    EXPECT_TRUE(OwnerShows(CRect(box.right, box.top - 3, box.right + 3, box.bottom + 3)));

    // Without a font only the framed box is drawn.
    tip.m_pFont = nullptr;
    // The same box again: with no font the fill must wipe out the text drawn before.
    tip.Draw(text, box.left, box.top, box.Width(), box.Height());
    EXPECT_EQ(Ink(inside), 0);
}

TEST_F(AxeTipTest, HideLetsTheNextPaintRemoveTheBoxAndKeepsIt) {
    CString text = "9.99";
    tip.Draw(text, 20, 30, 40, 16);
    ASSERT_FALSE(OwnerShows(CRect(20, 30, 60, 46)));
    tip.Hide();
    EXPECT_TRUE(owner.painted.empty());  // only invalidated
    hl::PumpPending(500);
    ASSERT_EQ(owner.painted.size(), 1u);
    EXPECT_EQ(owner.painted[0], CRect(20, 30, 60, 46));
    EXPECT_TRUE(OwnerShows(CRect(20, 30, 60, 46)));
    EXPECT_EQ(CRect(tip.m_x, tip.m_y, tip.m_x + tip.m_cx, tip.m_y + tip.m_cy), CRect(20, 30, 60, 46));
}

TEST_F(AxeTipTest, WithoutAnOwnerNothingHappensAndCopiesTakeEveryField) {
    CString text = "1.00";
    tip.Draw(text, 20, 30, 40, 16);
    CAxeTipEx copy = tip;
    EXPECT_EQ(copy.m_pOwner, &owner);
    // CRect serves here as a holder for four numbers, x, y, width and height, not for edges.
    EXPECT_EQ(CRect(copy.m_x, copy.m_y, copy.m_cx, copy.m_cy), CRect(20, 30, 40, 16));
    EXPECT_EQ(copy.m_strTip, "1.00");
    CAxeTipEx orphan;
    // A marker value: if it survives Draw, the tip without an owner stored no new position.
    orphan.m_x = 5;
    CString other = "2.00";
    orphan.Draw(other, 70, 70, 30, 12);
    orphan.Hide();
    EXPECT_EQ(orphan.m_x, 5);
    EXPECT_TRUE(orphan.m_strTip.IsEmpty());
    copy = orphan;
    EXPECT_EQ(copy.m_pOwner, nullptr);
    EXPECT_EQ(copy.m_x, 5);
}

TEST_F(AxeTipTest, WindowTipIsAHiddenPopupOwnedByItsParentThatPaintsTheBox) {
    CAxeTip popup;
    EXPECT_FALSE(popup.m_strClassName.IsEmpty());
    ASSERT_TRUE(popup.Create(&owner));
    EXPECT_FALSE(popup.IsWindowVisible());
    EXPECT_EQ(popup.GetStyle() & (WS_POPUP | WS_CHILD), static_cast<DWORD>(WS_POPUP));
    EXPECT_EQ(::GetWindow(popup.m_hWnd, GW_OWNER), owner.m_hWnd);
    CRect rc;
    popup.GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 20, 10));

    popup.m_strTip = "10:35";
    popup.SetWindowPos(nullptr, 300, 200, 48, 18, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    hl::PumpPending(500);
    EXPECT_EQ(hl::ClientPixel(popup.m_hWnd, {0, 0}), g_MyUiColor[6]);
    EXPECT_EQ(hl::ClientPixel(popup.m_hWnd, {47, 17}), g_MyUiColor[6]);
    EXPECT_EQ(hl::ClientPixel(popup.m_hWnd, {2, 2}), g_MyUiColor[11]);
    auto ink = [&popup] {
        int n = 0;
        for (int y = 1; y < 17; ++y)
            for (int x = 1; x < 47; ++x) n += hl::ClientPixel(popup.m_hWnd, {x, y}) != g_MyUiColor[11];
        return n;
    };
    EXPECT_EQ(ink(), 0);  // no font yet

    popup.m_pFont = &font;
    popup.Invalidate();
    hl::PumpPending(500);
    EXPECT_GT(ink(), 40);
}

TEST(MemDCExTest, RectangleAwayFromTheOriginLandsInPlace) {
    CDC target;
    ASSERT_TRUE(target.CreateCompatibleDC(nullptr));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(40, 30, 1, 32, nullptr));
    CBitmap* old = target.SelectObject(&bmp);
    target.FillSolidRect(0, 0, 40, 30, RGB(255, 255, 255));
    {
        // The memory DC is addressed in the target's own coordinates, not from zero. Its scope
        // must close before the result is checked, since the copy happens at destruction.
        CMemDCEx mem(&target, CRect(10, 8, 30, 20));
        mem.FillSolidRect(10, 8, 20, 12, RGB(0, 0, 255));
        mem.SetPixelV(12, 9, RGB(255, 0, 0));
        EXPECT_EQ(target.GetPixel(12, 9), RGB(255, 255, 255));  // nothing before the end
    }
    EXPECT_EQ(target.GetPixel(12, 9), RGB(255, 0, 0));
    EXPECT_EQ(target.GetPixel(10, 8), RGB(0, 0, 255));
    // Right 30 and bottom 20 are exclusive: (29, 19) is the last copied pixel, and the three
    // points after it lie just outside.
    EXPECT_EQ(target.GetPixel(29, 19), RGB(0, 0, 255));
    EXPECT_EQ(target.GetPixel(9, 8), RGB(255, 255, 255));
    EXPECT_EQ(target.GetPixel(30, 19), RGB(255, 255, 255));
    EXPECT_EQ(target.GetPixel(29, 20), RGB(255, 255, 255));
    // The bitmap is destroyed before the DC, so it must be selected out first.
    target.SelectObject(old);
}

}  // namespace
