// Exact repainting: update areas as regions, erasing only what was asked for, scrolling that
// moves pixels and repaints only the uncovered part, RedrawWindow's flags, LockWindowUpdate,
// and one present per top-level window per paint pass.
#include "UiTestSupport.h"

#include "platform/afx/WindowDc.h"
#include "platform/afx/Wnd.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Gdi.h"

#include <memory>
#include <vector>

using namespace uitest;
namespace hl = platform::display::headless;

namespace {

constexpr int kRowHeight = 20;

COLORREF RowColor(int n) {
    return RGB((n * 40) & 0xFF, (n * 90 + 30) & 0xFF, (n * 150 + 60) & 0xFF);
}

// Rows of 20 pixels, row r drawn in RowColor(r + shift); only rows that meet the paint's clip
// are drawn, as a grid view does. Each paint's calls are recorded.
class RowsWnd : public CWnd {
public:
    int shift = 0;
    int paints = 0;
    int erases = 0;
    CRect lastPaint;
    CRect lastEraseClip;
    BOOL lastFErase = FALSE;
    std::shared_ptr<platform::DcRecorder> recorder = std::make_shared<platform::DcRecorder>();

    // The rows painted since the last Clear, by index.
    std::vector<int> PaintedRows() const {
        std::vector<int> rows;
        for (const auto& call : recorder->CallsOf(platform::DrawKind::FillRect))
            rows.push_back(call.rect.top / kRowHeight);
        return rows;
    }

    void OnPaint() override {
        PAINTSTRUCT ps;
        CDC* dc = BeginPaint(&ps);
        ++paints;
        lastPaint = ps.rcPaint;
        lastFErase = ps.fErase;
        dc->SetRecorder(recorder);
        CRect client;
        GetClientRect(&client);
        for (int r = 0; r * kRowHeight < client.bottom; ++r) {
            CRect row(0, r * kRowHeight, client.right, (r + 1) * kRowHeight);
            if (dc->RectVisible(&row)) dc->FillSolidRect(&row, RowColor(r + shift));
        }
        dc->SetRecorder(nullptr);
        EndPaint(&ps);
    }
    BOOL OnEraseBkgnd(CDC* pDC) override {
        ++erases;
        pDC->GetClipBox(&lastEraseClip);
        return TRUE;
    }
};

class UpdateRegionTest : public UiTest {
protected:
    // A 200 x 200 client area of ten rows, painted once.
    void Make(RowsWnd& w, DWORD style = WS_POPUP | WS_VISIBLE) {
        ASSERT_TRUE(w.CreateEx(0, nullptr, "rows", style, 100, 100, 200, 200, nullptr, nullptr));
        PumpFor([&] { return w.paints > 0; });
        Drain();
        w.recorder->Clear();
        w.paints = w.erases = 0;
    }
};

TEST_F(UpdateRegionTest, TwoSeparateRectanglesRepaintOnlyThemselves) {
    RowsWnd w;
    Make(w);
    HWND h = w.GetSafeHwnd();
    w.shift = 100;  // every row would now draw in a new colour
    RECT first{0, 20, 200, 40}, second{0, 160, 200, 180};
    InvalidateRect(h, &first, FALSE);
    InvalidateRect(h, &second, FALSE);

    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetUpdateRgn(h, rgn, FALSE), COMPLEXREGION);
    RECT probe{0, 90, 200, 100};
    EXPECT_FALSE(RectInRegion(rgn, &probe));  // nothing between the two
    DeleteObject(rgn);

    Drain();
    EXPECT_EQ(w.paints, 1);
    EXPECT_EQ(w.PaintedRows(), (std::vector<int>{1, 8}));
    EXPECT_EQ(w.lastPaint, CRect(0, 20, 200, 180));  // rcPaint is the bounds, the clip is exact
    EXPECT_EQ(hl::ClientPixel(h, POINT{5, 25}), RowColor(101));
    EXPECT_EQ(hl::ClientPixel(h, POINT{5, 165}), RowColor(108));
    EXPECT_EQ(hl::ClientPixel(h, POINT{5, 95}), RowColor(4));  // between them: untouched

    // Validating one of them, by region, leaves the other exactly.
    InvalidateRect(h, &first, FALSE);
    InvalidateRect(h, &second, FALSE);
    HRGN part = CreateRectRgnIndirect(&second);
    ValidateRgn(h, part);
    DeleteObject(part);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(h, &update, FALSE));
    EXPECT_EQ(CRect(update), CRect(first));
    w.recorder->Clear();
    Drain();
    EXPECT_EQ(w.PaintedRows(), (std::vector<int>{1}));
}

TEST_F(UpdateRegionTest, BackgroundIsErasedOnlyWhereErasingWasAsked) {
    RowsWnd w;
    Make(w);
    HWND h = w.GetSafeHwnd();
    RECT erased{0, 0, 50, 20}, kept{100, 100, 200, 140};
    InvalidateRect(h, &erased, TRUE);
    InvalidateRect(h, &kept, FALSE);
    Drain();
    EXPECT_EQ(w.erases, 1);
    EXPECT_EQ(w.lastEraseClip, CRect(erased));
    EXPECT_EQ(w.lastPaint, CRect(0, 0, 200, 140));
    EXPECT_EQ(w.PaintedRows(), (std::vector<int>{0, 5, 6}));
}

TEST_F(UpdateRegionTest, ScrollWindowExMovesPixelsAndTheNextPaintCoversOnlyTheNewRow) {
    RowsWnd w;
    Make(w);
    HWND h = w.GetSafeHwnd();
    // Scrolling up one row: row r now shows what row r + 1 showed.
    w.shift = 1;
    RECT uncovered{};
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(ScrollWindowEx(h, 0, -kRowHeight, nullptr, nullptr, rgn, &uncovered, SW_INVALIDATE | SW_ERASE),
              SIMPLEREGION);
    EXPECT_EQ(CRect(uncovered), CRect(0, 180, 200, 200));
    RECT box{};
    GetRgnBox(rgn, &box);
    EXPECT_EQ(CRect(box), CRect(uncovered));
    DeleteObject(rgn);
    // Moved before any paint.
    for (int r = 0; r < 9; ++r) EXPECT_EQ(hl::ClientPixel(h, POINT{7, r * kRowHeight + 3}), RowColor(r + 1));

    Drain();
    EXPECT_EQ(w.paints, 1);
    EXPECT_EQ(w.PaintedRows(), (std::vector<int>{9}));
    EXPECT_EQ(w.erases, 1);
    EXPECT_EQ(w.lastEraseClip, CRect(0, 180, 200, 200));
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(hl::ClientPixel(h, POINT{150, r * kRowHeight + 12}), RowColor(r + 1));

    // An area already invalid moves with the pixels; without SW_INVALIDATE nothing new is added.
    RECT pending{0, 100, 200, 120};
    InvalidateRect(h, &pending, FALSE);
    ScrollWindowEx(h, 0, kRowHeight, nullptr, nullptr, nullptr, nullptr, 0);
    RECT update{};
    GetUpdateRect(h, &update, FALSE);
    EXPECT_EQ(CRect(update), CRect(0, 120, 200, 140));

    // ScrollDC moves the pixels of a context and reports what it uncovered.
    ValidateRect(h, nullptr);
    CClientDC dc(&w);
    RECT area{0, 0, 100, 100};
    RECT dcUncovered{};
    EXPECT_TRUE(::ScrollDC(dc.GetSafeHdc(), 10, 0, &area, &area, nullptr, &dcUncovered));
    EXPECT_EQ(CRect(dcUncovered), CRect(0, 0, 10, 100));
    EXPECT_FALSE(GetUpdateRect(h, &update, FALSE));  // ScrollDC invalidates nothing
}

TEST_F(UpdateRegionTest, AScrolledAreaUnderAnotherWindowIsRepaintedNotCopied) {
    RowsWnd w;
    Make(w, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND h = w.GetSafeHwnd();
    // A child covers rows 2 and 3 on the right: their pixels there are not the parent's.
    HWND child = CreateChild(h, RECT{100, 40, 200, 80}, 1);
    Drain();
    w.recorder->Clear();
    w.shift = 1;
    RECT uncovered{};
    ScrollWindowEx(h, 0, -kRowHeight, nullptr, nullptr, nullptr, &uncovered, SW_INVALIDATE);
    // Row 1 on the right would have come from under the child: it is repainted.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(h, rgn, FALSE);
    RECT underChild{100, 20, 200, 40};
    EXPECT_TRUE(RectInRegion(rgn, &underChild));
    RECT leftOfIt{0, 20, 100, 40};
    EXPECT_FALSE(RectInRegion(rgn, &leftOfIt));
    DeleteObject(rgn);
    DestroyWindow(child);
}

// RedrawWindow's flags: what is sent at once and what the loop sends afterwards.
TEST_F(UpdateRegionTest, RedrawWindowFlags) {
    struct Case {
        const char* name;
        UINT flags;
        int erasesNow, paintsNow;
        int erasesAfter, paintsAfter;  // after the loop ran (totals)
        bool emptyPaint;               // the paint has an empty rcPaint (internal paint only)
    };
    const Case cases[] = {
        {"invalidate+erase", RDW_INVALIDATE | RDW_ERASE, 0, 0, 1, 1, false},
        {"invalidate+noerase", RDW_INVALIDATE | RDW_NOERASE, 0, 0, 0, 1, false},
        {"invalidate alone", RDW_INVALIDATE, 0, 0, 0, 1, false},
        {"erase+updatenow", RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW, 1, 1, 1, 1, false},
        {"erase+erasenow", RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW, 1, 0, 1, 1, false},
        {"internalpaint", RDW_INTERNALPAINT, 0, 0, 0, 1, true},
        {"internalpaint+updatenow", RDW_INTERNALPAINT | RDW_UPDATENOW, 0, 1, 0, 1, true},
        {"invalidate then validate", RDW_INVALIDATE | RDW_ERASE | RDW_VALIDATE, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowsWnd w;
        Make(w);
        ::RedrawWindow(w.GetSafeHwnd(), nullptr, nullptr, c.flags);
        EXPECT_EQ(w.erases, c.erasesNow);
        EXPECT_EQ(w.paints, c.paintsNow);
        Drain();
        EXPECT_EQ(w.erases, c.erasesAfter);
        EXPECT_EQ(w.paints, c.paintsAfter);
        if (c.paintsAfter) {
            EXPECT_EQ(w.lastPaint.IsRectEmpty(), c.emptyPaint);
        }
        w.DestroyWindow();
    }

    // RDW_NOERASE drops an erase still pending; RDW_VALIDATE with RDW_NOINTERNALPAINT drops
    // an internal paint.
    RowsWnd w;
    Make(w);
    InvalidateRect(w.GetSafeHwnd(), nullptr, TRUE);
    ::RedrawWindow(w.GetSafeHwnd(), nullptr, nullptr, RDW_NOERASE);
    ::RedrawWindow(w.GetSafeHwnd(), nullptr, nullptr, RDW_INTERNALPAINT);
    ::RedrawWindow(w.GetSafeHwnd(), nullptr, nullptr, RDW_VALIDATE | RDW_NOINTERNALPAINT);
    Drain();
    EXPECT_EQ(w.erases, 0);
    EXPECT_EQ(w.paints, 0);
}

TEST_F(UpdateRegionTest, LockWindowUpdateHoldsPaintingUntilUnlocked) {
    RowsWnd w, other;
    Make(w);
    Make(other);
    EXPECT_TRUE(LockWindowUpdate(w.GetSafeHwnd()));
    EXPECT_FALSE(LockWindowUpdate(other.GetSafeHwnd()));  // one locked window at a time
    w.shift = 3;
    w.Invalidate(FALSE);
    Drain();
    EXPECT_EQ(w.paints, 0);
    {
        // Drawing on it meanwhile does not show.
        CClientDC dc(&w);
        dc.FillSolidRect(0, 0, 10, 10, RGB(1, 2, 3));
    }
    EXPECT_NE(hl::ClientPixel(w.GetSafeHwnd(), POINT{1, 1}), RGB(1, 2, 3));
    EXPECT_TRUE(LockWindowUpdate(nullptr));
    Drain();
    EXPECT_EQ(w.paints, 1);
    EXPECT_EQ(hl::ClientPixel(w.GetSafeHwnd(), POINT{1, 1}), RowColor(3));
    EXPECT_TRUE(LockWindowUpdate(other.GetSafeHwnd()));
    EXPECT_TRUE(LockWindowUpdate(nullptr));
}

TEST_F(UpdateRegionTest, AMovedWindowRepaintsItsChildrenEvenWithClipChildren) {
    RowsWnd parent;
    Make(parent, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    RowsWnd inner, leaf;
    ASSERT_TRUE(inner.CreateEx(0, nullptr, "inner", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, 100, 100,
                               parent.GetSafeHwnd(), nullptr));
    ASSERT_TRUE(leaf.CreateEx(0, nullptr, "leaf", WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, inner.GetSafeHwnd(),
                              nullptr));
    Drain();
    leaf.paints = 0;
    // No pixels travel with a moved window: the child inside must be drawn at its new place.
    inner.MoveWindow(50, 60, 100, 100);
    Drain();
    EXPECT_EQ(leaf.paints, 1);
    EXPECT_EQ(hl::ClientPixel(leaf.GetSafeHwnd(), POINT{5, 5}), RowColor(0));
}

TEST_F(UpdateRegionTest, OnePresentPerTopLevelWindowPerPaintPass) {
    RowsWnd w;
    Make(w, WS_POPUP | WS_VISIBLE);
    HWND children[3];
    for (int i = 0; i < 3; ++i)
        children[i] = CreateChild(w.GetSafeHwnd(), RECT{10 + 40 * i, 10, 40 + 40 * i, 40}, i + 1);
    Drain();
    int presents = platform::display::InstallHeadless().PresentCount();
    w.Invalidate(TRUE);
    for (HWND c : children) InvalidateRect(c, nullptr, TRUE);
    Drain();
    EXPECT_EQ(w.paints, 1);
    EXPECT_EQ(platform::display::InstallHeadless().PresentCount(), presents + 1);
}

}  // namespace
