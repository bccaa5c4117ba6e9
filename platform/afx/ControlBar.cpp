/*
 * Lays out docked bars around a frame's client area and hosts floating ones in small frames.
 * RepositionBars sends WM_SIZEPARENT to one bar after another with a shared layout record; each
 * bar cuts its strip from the remaining rectangle, and the left-over window gets the rest. The
 * order of the bars therefore decides who gets the corners. A bar registers with its frame on
 * creation, forwards unhandled commands to it, and must deregister before it goes. CMiniFrameWnd
 * asks its bar for a size, fits itself around it and keeps itself inside the work area.
 */
#include "platform/afx/ControlBar.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/Resources.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

namespace platform::ui {

// Shrinks first and moves second: once the size fits, the clamp limits can't cross, which
// std::clamp requires. With a work area from 0 to 1920, a rectangle from 1800 to 2100 keeps its
// width of 300 and moves to 1620.
RECT KeepInsideWorkArea(const RECT& r) {
    HMONITOR monitor = ::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    RECT work{};
    if (monitor && ::GetMonitorInfo(monitor, &info))
        work = info.rcWork;
    else
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    LONG width = std::min(r.right - r.left, work.right - work.left);
    LONG height = std::min(r.bottom - r.top, work.bottom - work.top);
    LONG left = std::clamp(r.left, work.left, work.right - width);
    LONG top = std::clamp(r.top, work.top, work.bottom - height);
    return RECT{left, top, left + width, top + height};
}

}  // namespace platform::ui

// ---------------------------------------------------------------------------------------
// RepositionBars (a CWnd member, here with the bars it lays out).

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
    // Zeroed, because the bars add their sizes to sizeTotal.
    AFX_SIZEPARENTPARAMS layout{};
    // Any non-null value: the bars move. Null: they only report (reposQuery).
    layout.hDWP = nFlag == reposQuery ? nullptr : this;
    layout.bStretch = bStretch;
    if (lpRectClient) {
        layout.rect = *lpRectClient;
    } else {
        // Without a rectangle from the caller the whole client area is shared out.
        CRect client;
        GetClientRect(&client);
        layout.rect = client;
    }
    // Handles first: a bar destroyed by another bar's layout is skipped, never touched.
    // Children are taken in creation order (the window list holds the newest first), and
    // bars docked at the top or bottom before the others, as a frame's dock sites are laid
    // out: horizontal bars span the whole width, side bars the height between them.
    std::vector<HWND> children;
    HWND leftOver = nullptr;
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        UINT id = static_cast<UINT>(::GetDlgCtrlID(c));
        // Id 0 names no left-over window (children without an id keep their places).
        if (id == nIDLeftOver && nIDLeftOver != 0) leftOver = c;
        if (id >= nIDFirst && id <= nIDLast && id != nIDLeftOver) children.push_back(c);
    }
    std::reverse(children.begin(), children.end());
    // The stable form keeps creation order within each group. Children that aren't known bar
    // objects count with the horizontal ones and go first.
    std::stable_partition(children.begin(), children.end(), [](HWND c) {
        CWnd* w = CWnd::FromHandlePermanent(c);
        auto* bar = w && w->IsKindOf(RUNTIME_CLASS(CControlBar)) ? static_cast<CControlBar*>(w) : nullptr;
        return !bar || (bar->GetBarStyle() & CBRS_ORIENT_HORZ);
    });
    // In an 800 by 600 client area, a 30-pixel top bar, a 20-pixel bottom bar and a 100-pixel left
    // bar leave 100, 30, 800, 580.
    for (HWND c : children)
        if (::IsWindow(c)) ::SendMessage(c, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));

    // A query ends here, before the left-over window is touched. With bStretch the caller gets the
    // space that remains, otherwise the size the bars need together, starting at 0, 0.
    if (nFlag == reposQuery) {
        if (lpRectParam) {
            if (bStretch)
                *lpRectParam = layout.rect;
            else
                *lpRectParam = RECT{0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy};
        }
        return;
    }
    // For reposExtra the parameter isn't a rectangle but four margins, taken off each side of what
    // is left.
    if (nFlag == reposExtra && lpRectParam) {
        layout.rect.left += lpRectParam->left;
        layout.rect.top += lpRectParam->top;
        layout.rect.right -= lpRectParam->right;
        layout.rect.bottom -= lpRectParam->bottom;
    }
    if (leftOver && ::IsWindow(leftOver)) {
        RECT r = layout.rect;
        // Bars and margins may use up more than there is; the result is then an empty rectangle,
        // not one with a negative size.
        if (r.right < r.left) r.right = r.left;
        if (r.bottom < r.top) r.bottom = r.top;
        RECT now{};
        ::GetWindowRect(leftOver, &now);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&now), 2);
        // Moving only on a real change avoids needless size messages and repainting in the
        // left-over window.
        if (!::EqualRect(&now, &r))
            ::SetWindowPos(leftOver, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// ---------------------------------------------------------------------------------------
// CControlBar

CControlBar::CControlBar() = default;

// Covers a bar whose frame link is still set at this point; after OnDestroy the pointer is null
// and nothing is removed twice. The frame must not keep a pointer to a dead bar.
CControlBar::~CControlBar() {
    if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
}

BOOL CControlBar::CreateBar(LPCTSTR lpszClass, CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    // The CBRS_ bits stay in the object and are stripped from the window style below, where the
    // same bit values would mean something else. Setting them before creation lets messages sent
    // during it see the right style.
    m_dwStyle = dwStyle & CBRS_ALL;
    if (!lpszClass)
        lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    DWORD windowStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD | WS_CLIPSIBLINGS;
    if (!CreateEx(0, lpszClass, nullptr, windowStyle, 0, 0, 0, 0, SafeHwnd(pParentWnd),
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), nullptr))
        return FALSE;
    // The frame it sits in lays it out and receives its commands.
    if (pParentWnd) {
        CFrameWnd* frame = pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))
                               ? static_cast<CFrameWnd*>(pParentWnd)
                               : AfxGetParentFrame(pParentWnd);
        if (frame) {
            m_pDockSite = frame;
            frame->AddControlBar(this);
        }
    }
    return TRUE;
}

// Stores and repaints only: a changed alignment moves the bar at the next layout, not here.
void CControlBar::SetBarStyle(DWORD dwStyle) {
    if (m_dwStyle == dwStyle) return;
    m_dwStyle = dwStyle & CBRS_ALL;
    if (m_hWnd) Invalidate();
}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom) {
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

void CControlBar::SetBorders(LPCRECT lpRect) {
    if (lpRect) SetBorders(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

CRect CControlBar::GetBorders() const {
    return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
}

// Shrinks the given rectangle in place. Called with an empty one it yields negative extents, which
// CalcFixedLayout relies on.
void CControlBar::CalcInsideRect(CRect& rect, BOOL) const {
    // The 2-pixel edges CBRS_BORDER_ asks for, then the bar's own borders.
    if (m_dwStyle & CBRS_BORDER_LEFT) rect.left += 2;
    if (m_dwStyle & CBRS_BORDER_TOP) rect.top += 2;
    if (m_dwStyle & CBRS_BORDER_RIGHT) rect.right -= 2;
    if (m_dwStyle & CBRS_BORDER_BOTTOM) rect.bottom -= 2;
    rect.left += m_cxLeftBorder;
    rect.top += m_cyTopBorder;
    rect.right -= m_cxRightBorder;
    rect.bottom -= m_cyBottomBorder;
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    CSize size;
    // Starting from nothing, the insets turn into a negative size whose negation is the space the
    // edges take. With both side edges and borders of 6, left becomes 8 and right -8, so the width
    // is -16 and cx 16.
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, bHorz);
    // Only the borders: derived bars add their items.
    size.cx = bStretch && bHorz ? 32767 : -inside.Width();
    // 32767 stands for as long as possible; OnSizeParent trims it to the free space.
    size.cy = bStretch && !bHorz ? 32767 : -inside.Height();
    return size;
}

// The base ignores the length and passes on just the stretch and direction bits. Layout code calls
// this method, so a derived bar can answer docked and floating requests differently.
CSize CControlBar::CalcDynamicLayout(int, DWORD nMode) {
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

void CControlBar::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
}

BOOL CControlBar::IsFloating() const {
    return (m_dwStyle & CBRS_FLOATING) != 0;
}

CFrameWnd* CControlBar::GetDockingFrame() const {
    return m_pDockSite;
}

int CControlBar::GetCount() const {
    return m_nCount;
}

void CControlBar::InvalidateItem(const RECT& rect) {
    if (m_hWnd) ::InvalidateRect(m_hWnd, &rect, TRUE);
}

// Takes this bar's strip from the shared rectangle. For a stretched top bar 30 high in a free area
// of 800 by 600, the size 32767 by 30 is cut to 800 by 30, the bar gets 0, 0, 800, 30 and the next
// one starts at top 30.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // Tests the bar's own style bit, not whether it can be seen on screen, so bars are also laid
    // out in a frame that is still hidden.
    if (!layout || IsFloating() || !(GetStyle() & WS_VISIBLE)) return 0;
    DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
    if (!align) return 0;
    bool horz = (align & CBRS_ORIENT_HORZ) != 0;
    DWORD mode = (horz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK) | (layout->bStretch ? LM_STRETCH : 0);
    CSize size = CalcDynamicLayout(-1, mode);
    CRect free(layout->rect);
    CRect bar;
    if (horz) {
        size.cx = std::min<LONG>(size.cx, free.Width());
        size.cy = std::min<LONG>(size.cy, std::max<LONG>(0, free.Height()));
        // Horizontal bars stack, so their heights add up while the widest sets the width; side
        // bars below do the reverse.
        layout->sizeTotal.cy += size.cy;
        layout->sizeTotal.cx = std::max(layout->sizeTotal.cx, size.cx);
        if (align & CBRS_ALIGN_TOP) {
            bar = CRect(free.left, free.top, free.left + size.cx, free.top + size.cy);
            layout->rect.top += size.cy;
        } else {
            bar = CRect(free.left, free.bottom - size.cy, free.left + size.cx, free.bottom);
            layout->rect.bottom -= size.cy;
        }
    } else {
        size.cy = std::min<LONG>(size.cy, free.Height());
        size.cx = std::min<LONG>(size.cx, std::max<LONG>(0, free.Width()));
        layout->sizeTotal.cx += size.cx;
        layout->sizeTotal.cy = std::max(layout->sizeTotal.cy, size.cy);
        if (align & CBRS_ALIGN_LEFT) {
            bar = CRect(free.left, free.top, free.left + size.cx, free.top + size.cy);
            layout->rect.left += size.cx;
        } else {
            bar = CRect(free.right - size.cx, free.top, free.right, free.top + size.cy);
            layout->rect.right -= size.cx;
        }
    }
    // In a query the rectangle and totals above have been updated, but the window stays where it
    // is.
    if (layout->hDWP) {
        CRect now;
        GetWindowRect(&now);
        if (CWnd* parent = GetParent()) parent->ScreenToClient(&now);
        // The current place is converted to parent coordinates first, as the computed strip is in
        // those.
        if (now != bar)
            SetWindowPos(nullptr, bar.left, bar.top, bar.Width(), bar.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 0;
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZEPARENT:
            return OnSizeParent(wParam, lParam);
        case WM_IDLEUPDATECMDUI: {
            if (!(GetStyle() & WS_VISIBLE)) return 0;
            CFrameWnd* target = GetDockingFrame();
            // A bar without a dock site still gets its items updated, by the frame found above it.
            if (!target) target = AfxGetParentFrame(this);
            if (target) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
            return 0;
        }
        case WM_COMMAND: {
            // The bar's own handlers first, then the owner frame's routing.
            HWND self = m_hWnd;
            // A handler may destroy the bar, and the object with it. The handle was copied
            // beforehand, so the check that follows reads no member of an object that may be gone.
            if (OnCommand(wParam, lParam)) return 0;
            if (!::IsWindow(self)) return 0;
            CFrameWnd* owner = GetDockingFrame();
            if (owner && ::IsWindow(SafeHwnd(owner))) return owner->SendMessage(WM_COMMAND, wParam, lParam);
            return 0;
        }
        case WM_NOTIFY: {
            LRESULT result = 0;
            HWND self = m_hWnd;
            if (OnNotify(wParam, lParam, &result)) return result;
            if (!::IsWindow(self)) return 0;
            CFrameWnd* owner = GetDockingFrame();
            // The owner's answer is handed back, since the sender of a notification may act on the
            // result.
            if (owner && ::IsWindow(SafeHwnd(owner))) return owner->SendMessage(WM_NOTIFY, wParam, lParam);
            return 0;
        }
        default:
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CControlBar::OnEraseBkgnd(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, m_crFace);
    // Reports the background as done, so no default erase paints over the face colour.
    return TRUE;
}

void CControlBar::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Edges on the sides CBRS_BORDER_ names.
    COLORREF light = RGB(255, 255, 255), shadow = RGB(128, 128, 128);
    // Each edge is drawn 1 pixel wide although CalcInsideRect reserves 2. Items come last, through
    // DoPaint.
    if (m_dwStyle & CBRS_BORDER_TOP) dc.FillSolidRect(client.left, client.top, client.Width(), 1, shadow);
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        dc.FillSolidRect(client.left, client.bottom - 1, client.Width(), 1, shadow);
    if (m_dwStyle & CBRS_BORDER_LEFT) dc.FillSolidRect(client.left, client.top, 1, client.Height(), light);
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        dc.FillSolidRect(client.right - 1, client.top, 1, client.Height(), shadow);
    DoPaint(&dc);
}

void CControlBar::DoPaint(CDC*) {}

void CControlBar::OnDestroy() {
    // The frame forgets the bar and lays out again at the next idle time.
    if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
    CWnd::OnDestroy();
}

void CControlBar::PostNcDestroy() {
    // Runs after the window's final message, so nothing may use the object afterwards. Bars that
    // aren't allocated with new must keep the flag off.
    if (m_bAutoDelete) delete this;
}

// ---------------------------------------------------------------------------------------
// CMiniFrameWnd

namespace {

// The width of a window's title in the caption font (0 without a title).
int CaptionTitleWidth(HWND hwnd) {
    char title[256] = {};
    // The buffer holds 255 characters and a terminator, so a longer title is measured by its
    // beginning.
    const int length = ::GetWindowText(hwnd, title, static_cast<int>(sizeof title));
    if (length <= 0) return 0;
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (!dc) return 0;
    // The previous font is remembered and put back before the DC is deleted.
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    ::GetTextExtentPoint32(dc, title, length, &extent);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return static_cast<int>(extent.cx);
}

}  // namespace

// The 10 by 10 size is only a start; RecalcLayout gives the frame its real size once a bar sits in
// it.
BOOL CMiniFrameWnd::CreateFloating(CFrameWnd* pDockSite, const POINT& ptScreen) {
    const char* cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    // Owned by the dock site: it stays above it and goes with it.
    return CreateEx(WS_EX_TOOLWINDOW, cls, nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                    ptScreen.x, ptScreen.y, 10, 10, SafeHwnd(pDockSite), nullptr, nullptr);
}

void CMiniFrameWnd::RecalcLayout(BOOL) {
    // Resizing below can lead back into this method, which the flag stops. A bar that is no longer
    // a child of this frame must not be sized by it.
    if (m_bInRecalcLayout || !m_pBar || !m_pBar->GetSafeHwnd() || !::IsChild(m_hWnd, m_pBar->GetSafeHwnd()))
        return;
    m_bInRecalcLayout = true;
    CSize size = m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
    CRect rect(0, 0, size.cx, size.cy);
    CalcWindowRect(&rect);
    // A narrow bar's small frame is made wide enough for its title beside the close button,
    // as the non-client painter lays them out (a title cut to "..." names nothing); the bar
    // then spans the wider client area.
    const int frameWidth = rect.Width() - size.cx;
    const int titleWidth = CaptionTitleWidth(m_hWnd);
    if (titleWidth > 0) {
        const int button = ::GetSystemMetrics(SM_CYSMCAPTION) - 4;
        // With a frame of 6, a title of 60 and a caption metric of 17, the button counts 13 and
        // the need is 6 + 60 + 13 + 11 = 90. A bar 40 wide would give 46, so the frame grows to 90
        // and the bar to 84.
        const int need = frameWidth + titleWidth + button + 11;
        if (rect.Width() < need) {
            rect.right = rect.left + need;
            size.cx = need - frameWidth;
        }
    }
    CRect now;
    GetWindowRect(&now);
    CRect placed(now.TopLeft(), rect.Size());
    // A floating bar stays where it can be seen and grabbed.
    placed = platform::ui::KeepInsideWorkArea(placed);
    SetWindowPos(nullptr, placed.left, placed.top, placed.Width(), placed.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    m_pBar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    m_bInRecalcLayout = false;
}

void CMiniFrameWnd::OnClose() {
    // Closing the small frame hides the bar; the bar stays its dock site's.
    if (m_pBar && m_pBar->GetDockingFrame()) {
        m_pBar->GetDockingFrame()->ShowControlBar(m_pBar, FALSE, FALSE);
        return;
    }
    // Reached when no bar or dock site is there to hide it; the usual closing then applies.
    CFrameWnd::OnClose();
}

// Corrects the proposed position before it takes effect, so a drag stops at the edge instead of
// jumping back. With a work area ending at 1920, a frame 200 wide dragged to 1850 is held at 1720.
void CMiniFrameWnd::OnWindowPosChanging(WINDOWPOS* lpwndpos) {
    CFrameWnd::OnWindowPosChanging(lpwndpos);
    if (!lpwndpos || (lpwndpos->flags & SWP_NOMOVE)) return;
    CRect now;
    GetWindowRect(&now);
    // With SWP_NOSIZE the structure's cx and cy carry no valid size, so the present one is used.
    int cx = (lpwndpos->flags & SWP_NOSIZE) ? now.Width() : lpwndpos->cx;
    int cy = (lpwndpos->flags & SWP_NOSIZE) ? now.Height() : lpwndpos->cy;
    RECT inside =
        platform::ui::KeepInsideWorkArea(RECT{lpwndpos->x, lpwndpos->y, lpwndpos->x + cx, lpwndpos->y + cy});
    // Only the position is changed; the requested size goes through as it came.
    lpwndpos->x = inside.left;
    lpwndpos->y = inside.top;
}
