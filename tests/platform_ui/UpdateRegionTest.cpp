// Exact repainting: update areas as regions, erasing only what was asked for, scrolling that
// moves pixels and repaints only the uncovered part, RedrawWindow's flags, LockWindowUpdate,
// one present per top-level window per paint pass, and update areas that follow a window's
// size.
#include "UiTestSupport.h"

#include "platform/afx/WindowDc.h"
#include "platform/afx/Wnd.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Gdi.h"

#include <memory>
#include <string>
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

// "left,top,right,bottom", for readable failures.
std::string UpdateBoxText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Paints by drawing through a client DC and ending the paint cycle with ValidateRect(null), as
// views that draw their parts themselves do.
class ValidatingWnd : public CWnd {
public:
    int paints = 0;

    void OnPaint() override {
        ++paints;
        {
            CClientDC dc(this);
            CRect client;
            GetClientRect(&client);
            dc.FillSolidRect(&client, RGB(0, 0, 128));
        }
        ValidateRect(nullptr);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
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

// A size change cuts the update and erase areas to the new client area: nothing outside it
// is ever painted, erased or left pending, and validating the whole window empties them.
TEST_F(UpdateRegionTest, UpdateAreasFollowTheClientAreaThroughSizeChanges) {
    enum class Then { Nothing, ValidateRectNull, ValidateRgnNull, InvalidateInsideWithoutErase };
    struct Case {
        const char* name;
        RECT pending;  // invalidated on the 200 x 200 window before the size change
        BOOL erase;
        int size;    // the new width and height
        UINT flags;  // SWP_NOREDRAW or 0
        Then then;
        RECT update;  // the update area then (bounds; empty: none, and no WM_PAINT)
        RECT erased;  // the clip of the one WM_ERASEBKGND the loop sends (empty: none)
    };
    const RECT none{0, 0, 0, 0}, whole{0, 0, 200, 200}, outside{150, 150, 200, 200};
    const RECT small{20, 20, 60, 60}, across{50, 50, 150, 150}, inside{10, 10, 50, 50};
    const RECT shrunk{0, 0, 100, 100}, grown{0, 0, 300, 300}, kept{50, 50, 100, 100};
    const UINT quiet = SWP_NOREDRAW;
    const Case cases[] = {
        {"shrunk, then ValidateRect(null)", whole, TRUE, 100, 0, Then::ValidateRectNull, none, none},
        {"shrunk, then ValidateRgn(null)", whole, TRUE, 100, 0, Then::ValidateRgnNull, none, none},
        {"shrunk unredrawn, then ValidateRect(null)", whole, TRUE, 100, quiet, Then::ValidateRectNull, none,
         none},
        {"grown unredrawn keeps the old area", small, FALSE, 300, quiet, Then::Nothing, small, none},
        {"grown and redrawn", small, FALSE, 300, 0, Then::Nothing, grown, grown},
        {"invalid outside, shrunk unredrawn", outside, TRUE, 100, quiet, Then::Nothing, none, none},
        {"invalid outside, shrunk", outside, TRUE, 100, 0, Then::Nothing, shrunk, shrunk},
        {"invalid across the new edge, shrunk unredrawn", across, TRUE, 100, quiet, Then::Nothing, kept,
         kept},
        {"erase outside, then a plain invalidation inside", outside, TRUE, 100, quiet,
         Then::InvalidateInsideWithoutErase, inside, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowsWnd w;
        Make(w);
        HWND h = w.GetSafeHwnd();
        InvalidateRect(h, &c.pending, c.erase);
        ASSERT_TRUE(::SetWindowPos(h, nullptr, 0, 0, c.size, c.size,
                                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | c.flags));
        switch (c.then) {
            case Then::Nothing:
                break;
            case Then::ValidateRectNull:
                EXPECT_TRUE(ValidateRect(h, nullptr));
                break;
            case Then::ValidateRgnNull:
                EXPECT_TRUE(ValidateRgn(h, nullptr));
                break;
            case Then::InvalidateInsideWithoutErase:
                InvalidateRect(h, &inside, FALSE);
                break;
        }
        const bool due = !IsRectEmpty(&c.update);
        RECT update{};
        EXPECT_EQ(GetUpdateRect(h, &update, FALSE) != FALSE, due);
        EXPECT_EQ(UpdateBoxText(update), UpdateBoxText(c.update));
        MSG msg;
        EXPECT_EQ(PeekMessage(&msg, h, WM_PAINT, WM_PAINT, PM_NOREMOVE) != FALSE, due);

        Drain();
        EXPECT_EQ(w.paints, due ? 1 : 0);
        if (due) {
            EXPECT_EQ(UpdateBoxText(w.lastPaint), UpdateBoxText(c.update));
        }
        EXPECT_EQ(w.erases, IsRectEmpty(&c.erased) ? 0 : 1);
        if (w.erases) {
            EXPECT_EQ(UpdateBoxText(w.lastEraseClip), UpdateBoxText(c.erased));
        }
        EXPECT_FALSE(GetUpdateRect(h, &update, FALSE));
        w.DestroyWindow();
    }
}

// A window that ends its paint with ValidateRect(null) and had an update pending when it shrank
// is painted once, and the loop goes idle.
TEST_F(UpdateRegionTest, AValidatingPainterIsPaintedOnceAfterAShrink) {
    const struct {
        const char* name;
        bool child;
        bool moveWindow;  // MoveWindow, else SetWindowPos
    } cases[] = {
        {"top-level, SetWindowPos", false, false},
        {"top-level, MoveWindow", false, true},
        {"child, MoveWindow", true, true},
        {"child, SetWindowPos", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND parent = c.child ? CreateTop(RECT{50, 50, 350, 350}, WS_POPUP | WS_VISIBLE) : nullptr;
        ValidatingWnd w;
        ASSERT_TRUE(w.CreateEx(0, nullptr, "validating", (c.child ? WS_CHILD : WS_POPUP) | WS_VISIBLE, 20, 20,
                               200, 200, parent, nullptr));
        HWND h = w.GetSafeHwnd();
        PumpFor([&] { return w.paints > 0; });
        Drain();
        w.paints = 0;
        w.Invalidate(TRUE);
        if (c.moveWindow)
            w.MoveWindow(20, 20, 120, 80);
        else
            w.SetWindowPos(nullptr, 0, 0, 120, 80, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Drain();
        EXPECT_EQ(w.paints, 1);
        RECT update{};
        EXPECT_FALSE(GetUpdateRect(h, &update, FALSE)) << UpdateBoxText(update);
        MSG msg;
        EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
        w.DestroyWindow();
        if (parent) DestroyWindow(parent);
    }
}

}  // namespace
