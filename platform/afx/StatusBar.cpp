/*
 * Keeps a row of panes in m_panes and draws them as a status bar docked in a frame. SetIndicators
 * builds the panes from string ids, and PaneRects works out their places from the current client
 * size whenever painting or invalidation needs them. Command updates reach a pane through a CCmdUI
 * adapter that changes its text and style, and those setters invalidate what changed. Create the
 * bar before SetIndicators, because measuring text needs the window and its font.
 */
#include "platform/afx/StatusBar.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Resources.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

constexpr int kPaneGap = 2;      // between panes
constexpr int kPaneBorder = 3;   // inside a pane around its text
constexpr int kTextHeight = 16;  // the bar font's line

// Command-UI of one pane.
class CStatusCmdUI : public CCmdUI {
public:
    // Must be set before DoUpdate runs, as the overrides use it unchecked.
    CStatusBar* bar = nullptr;
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        m_bEnabled = bOn;
        UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        UINT next = bOn ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
        // Updates come round again and again, so an unchanged style is not written back; otherwise
        // the pane would be repainted every time.
        if (next != style) bar->SetPaneStyle(static_cast<int>(m_nIndex), next);
    }
    void SetCheck(int nCheck) override {
        m_nCheck = nCheck;
        UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        // A checked pane is drawn raised, an unchecked one sunken.
        UINT next = nCheck ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT);
        if (next != style) bar->SetPaneStyle(static_cast<int>(m_nIndex), next);
    }
    void SetText(LPCTSTR lpszText) override { bar->SetPaneText(static_cast<int>(m_nIndex), lpszText); }
};

}  // namespace

CStatusBar::CStatusBar() {
    m_cxLeftBorder = 0;
    m_cxRightBorder = 0;
    m_cyTopBorder = 2;
    m_cyBottomBorder = 0;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID) {
    if (!CreateBar(nullptr, pParentWnd, dwStyle, nID)) return FALSE;
    // A stock font belongs to the system, so it is not deleted with the bar.
    m_hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    return TRUE;
}

int CStatusBar::TextWidth(const CString& text) const {
    if (text.IsEmpty()) return 0;
    CClientDC dc(const_cast<CStatusBar*>(this));
    // The bar's font has to be selected before measuring, or the width would be that of the DC's
    // default font. The old one goes back before the DC is released.
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), m_hFont);
    CSize size = dc.GetTextExtent(text);
    ::SelectObject(dc.GetSafeHdc(), old);
    return size.cx;
}

// Replaces the whole row. A null array makes nothing but separators, and a negative count makes an
// empty bar. A string that fails to load turns the result to FALSE but its pane is still added, so
// indexes keep matching the array.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    m_panes.clear();
    BOOL ok = TRUE;
    for (int i = 0; i < std::max(0, nIDCount); ++i) {
        Pane pane;
        pane.nID = lpIDArray ? lpIDArray[i] : ID_SEPARATOR;
        if (pane.nID != ID_SEPARATOR) {
            if (!pane.strText.LoadString(pane.nID)) ok = FALSE;
            pane.cxText = TextWidth(pane.strText);
        } else {
            // An empty pane a quarter of the screen wide; the first one stretches.
            pane.cxText = ::GetSystemMetrics(SM_CXSCREEN) / 4;
            if (i == 0) pane.nStyle |= SBPS_STRETCH | SBPS_NOBORDERS;
        }
        m_panes.push_back(pane);
    }
    m_nCount = static_cast<int>(m_panes.size());
    if (m_hWnd) Invalidate();
    return ok;
}

// Returns the first match, so ID_SEPARATOR finds the first separator, or -1 if there is none.
int CStatusBar::CommandToIndex(UINT nIDFind) const {
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].nID == nIDFind) return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < static_cast<int>(m_panes.size()) ? m_panes[nIndex].nID : 0;
}

// Lays the panes out left to right and shares the spare width among the stretching ones. Inside
// width 800, a stretcher of text width 480 and fixed panes of 50 and 40: fixed is 56 + 46 + 4 for
// two gaps = 106, extra is 694, and the panes span 0-694, 696-752 and 754-800.
std::vector<CRect> CStatusBar::PaneRects() const {
    std::vector<CRect> rects;
    CRect client;
    GetClientRect(&client);
    CControlBar::CalcInsideRect(client, TRUE);
    int fixed = 0;
    int stretchers = 0;
    for (const Pane& p : m_panes) {
        if (p.nStyle & SBPS_STRETCH)
            ++stretchers;
        else
            fixed += p.cxText + 2 * kPaneBorder;
    }
    fixed += kPaneGap * std::max(0, static_cast<int>(m_panes.size()) - 1);
    int extra = std::max(0, static_cast<int>(client.Width()) - fixed);
    int x = client.left;
    for (const Pane& p : m_panes) {
        int width = p.cxText + 2 * kPaneBorder;
        // A stretcher never shrinks below its own text width plus borders; in a narrow bar the
        // later panes run past the right edge instead.
        if (p.nStyle & SBPS_STRETCH) width = std::max(width, stretchers ? extra / stretchers : 0);
        rects.emplace_back(x, client.top, x + width, client.bottom);
        x += width + kPaneGap;
    }
    return rects;
}

// Gives an empty rectangle for an index out of range.
void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    if (!lpRect) return;
    *lpRect = RECT{0, 0, 0, 0};
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return;
    *lpRect = PaneRects()[static_cast<size_t>(nIndex)];
}

// cxWidth is the text width without the borders, the same measure SetPaneInfo takes.
void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) {
        nID = nStyle = 0;
        cxWidth = 0;
        return;
    }
    const Pane& p = m_panes[nIndex];
    nID = p.nID;
    nStyle = p.nStyle;
    cxWidth = p.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return;
    Pane& p = m_panes[nIndex];
    // A new width, or a flipped stretch bit found by the XOR, moves the other panes too, so the
    // whole bar is repainted. Any other change stays inside one pane.
    bool layout = p.cxText != cxWidth || ((p.nStyle ^ nStyle) & SBPS_STRETCH);
    p.nID = nID;
    p.nStyle = nStyle;
    p.cxText = cxWidth;
    if (!m_hWnd) return;
    if (layout)
        Invalidate();
    else
        InvalidatePane(nIndex);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
    return nIndex >= 0 && nIndex < static_cast<int>(m_panes.size()) ? m_panes[nIndex].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return;
    SetPaneInfo(nIndex, m_panes[nIndex].nID, nStyle, m_panes[nIndex].cxText);
}

CString CStatusBar::GetPaneText(int nIndex) const {
    return nIndex >= 0 && nIndex < static_cast<int>(m_panes.size()) ? m_panes[nIndex].strText : CString();
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const {
    rString = GetPaneText(nIndex);
}

// Null counts as empty text. The pane keeps its width, since cxText is not measured again. Setting
// the same text succeeds without a repaint.
BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return FALSE;
    CString text = lpszNewText ? lpszNewText : "";
    if (m_panes[nIndex].strText == text) return TRUE;
    m_panes[nIndex].strText = text;
    if (bUpdate) InvalidatePane(nIndex);
    return TRUE;
}

void CStatusBar::InvalidatePane(int nIndex) {
    if (!m_hWnd) return;
    CRect r;
    GetItemRect(nIndex, &r);
    InvalidateItem(r);
}

// Empty by default; a derived class overrides it to paint panes with SBPS_OWNERDRAW.
void CStatusBar::DrawItem(LPDRAWITEMSTRUCT) {}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
    // At least 16 + 2 * 2 = 20 pixels, or more if SB_SETMINHEIGHT asked for it.
    int height = std::max(kTextHeight + 2 * 2, m_nMinHeight);
    size.cy += height;
    if (!bStretch) {
        int width = 0;
        for (const Pane& p : m_panes) width += p.cxText + 2 * kPaneBorder + kPaneGap;
        size.cx += width;
    }
    return size;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    CStatusCmdUI state;
    state.bar = this;
    // The handle is copied because a handler may destroy the bar, and this object must not be
    // touched to find that out.
    HWND self = m_hWnd;
    state.m_nIndexMax = static_cast<UINT>(m_panes.size());
    // The second test guards against a handler that shortens the pane list during the walk.
    for (UINT i = 0; i < state.m_nIndexMax && i < m_panes.size(); ++i) {
        state.m_nID = m_panes[i].nID;
        if (state.m_nID == ID_SEPARATOR) continue;
        state.m_nIndex = i;
        // Panes have no "disabled when nobody handles it": their text would vanish.
        state.DoUpdate(pTarget, FALSE);
        (void)bDisableIfNoHndler;
        // A handler that destroyed the bar ends the walk.
        if (!::IsWindow(self)) return;
    }
}

// Each visible pane gets its border first, then its content: owner-draw panes go to DrawItem, the
// others are drawn as text.
void CStatusBar::DoPaint(CDC* pDC) {
    std::vector<CRect> rects = PaneRects();
    HGDIOBJ oldFont = ::SelectObject(pDC->GetSafeHdc(), m_hFont);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    for (size_t i = 0; i < m_panes.size(); ++i) {
        const Pane& p = m_panes[i];
        CRect r = rects[i];
        if (!pDC->RectVisible(&r)) continue;
        if (!(p.nStyle & SBPS_NOBORDERS)) {
            // Light on the top and left edges looks raised; swapping the colours looks sunken.
            if (p.nStyle & SBPS_POPOUT)
                pDC->Draw3dRect(&r, RGB(255, 255, 255), RGB(128, 128, 128));
            else
                pDC->Draw3dRect(&r, RGB(128, 128, 128), RGB(255, 255, 255));
        }
        CRect text = r;
        text.DeflateRect(kPaneBorder, 1);
        if (p.nStyle & SBPS_OWNERDRAW) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = 0;
            dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
            dis.itemID = static_cast<UINT>(i);
            dis.hwndItem = m_hWnd;
            dis.hDC = pDC->GetSafeHdc();
            dis.rcItem = text;
            // Points into the pane's own string, so DrawItem must not keep it after returning.
            dis.itemData = reinterpret_cast<ULONG_PTR>(p.strText.GetString());
            // Saving the DC stops font or colour changes made in DrawItem from leaking into the
            // panes that follow.
            int saved = pDC->SaveDC();
            DrawItem(&dis);
            pDC->RestoreDC(saved);
            continue;
        }
        // A disabled pane keeps its border and loses its text. Owner-draw panes never get here, so
        // DrawItem must look at the style itself.
        if (p.nStyle & SBPS_DISABLED) continue;
        pDC->DrawText(p.strText, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    ::SelectObject(pDC->GetSafeHdc(), oldFont);
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Stores the new minimum, then has the frame lay itself out again, because the height takes
    // effect through CalcFixedLayout.
    if (message == SB_SETMINHEIGHT) {
        m_nMinHeight = static_cast<int>(wParam);
        if (CFrameWnd* frame = GetDockingFrame()) frame->RecalcLayout();
        return TRUE;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}
