/*
 * Lays out, paints and tracks a bar of image buttons kept in m_buttons, where a button's index is
 * its identity throughout. Layout turns the styles and sizes into rectangles, and sizing,
 * painting, hit testing and tool tips all derive from it, so nothing about positions is cached
 * except the rectangles handed to the tip control. SetButtonStyle is the usual way to change a
 * style, as it decides between repainting one button and refreshing the whole bar. Idle updates
 * reach it through CToolCmdUI and the mouse through m_iPressed, with a completed click ending in
 * WM_COMMAND to the frame or parent.
 */
#include "platform/afx/ToolBar.h"

#include "platform/afx/ToolTip.h"
#include "platform/core/CString.h"
#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

// The extent along the bar: the width of a separator on a horizontal bar, its height on a vertical
// one.
constexpr int kSeparatorWidth = 8;

// Command-UI of one button.
class CToolCmdUI : public CCmdUI {
public:
    // Enable and SetCheck use it unchecked, so it must be set before DoUpdate runs.
    CToolBar* bar = nullptr;
    void Enable(BOOL bOn) override {
        // Records that a handler chose the state, so that DoUpdate does not disable the button for
        // want of a handler.
        m_bEnableChanged = TRUE;
        m_bEnabled = bOn;
        int i = static_cast<int>(m_nIndex);
        UINT style = bar->GetButtonStyle(i);
        UINT next = bOn ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED);
        // A disabled button is not left pressed.
        if (!bOn) next &= ~TBBS_PRESSED;
        bar->SetButtonStyle(i, next);
    }
    // 1 checks, 2 makes indeterminate and other values clear both. TBBS_CHECKBOX is added even for
    // 0, so from then on a click on the button toggles it.
    void SetCheck(int nCheck) override {
        m_nCheck = nCheck;
        int i = static_cast<int>(m_nIndex);
        UINT style = bar->GetButtonStyle(i) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1) style |= TBBS_CHECKED;
        if (nCheck == 2) style |= TBBS_INDETERMINATE;
        bar->SetButtonStyle(i, style | TBBS_CHECKBOX);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCTSTR) override {}
};

}  // namespace

CToolBar::CToolBar() {
    m_cxLeftBorder = 4;
    m_cxRightBorder = 4;
    m_cyTopBorder = 2;
    m_cyBottomBorder = 2;
}

CToolBar::~CToolBar() = default;

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    // The rectangle only carries four border widths in its sides; it is not an area.
    return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle,
                    CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect rcBorders, UINT nID) {
    SetBorders(&rcBorders);
    if (!CreateBar(nullptr, pParentWnd, dwStyle, nID)) return FALSE;
    // A bar whose tip window cannot be created still works: the pointer is dropped and the other
    // methods test it before use.
    if (m_dwStyle & CBRS_TOOLTIPS) {
        m_pToolTip = std::make_unique<CToolTipCtrl>();
        // Tips show whether or not the frame is the active window, as bars' tips do.
        if (!m_pToolTip->Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) m_pToolTip.reset();
    }
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (m_hWnd) Invalidate();
}

void CToolBar::SetHeight(int cyHeight) {
    // The height given is that of the bar, borders included: with borders of 2 and 2, a height of
    // 30 leaves buttons of 26. It stops at 0 for less than the borders.
    m_sizeButton.cy = std::max(0, cyHeight - m_cyTopBorder - m_cyBottomBorder);
}

BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName) {
    // The old strip goes first, so a failed load leaves the bar without images rather than with
    // the previous ones.
    m_bmStrip.DeleteObject();
    BOOL ok = m_bmStrip.LoadBitmap(lpszResourceName);
    if (m_hWnd) Invalidate();
    return ok;
}

BOOL CToolBar::LoadBitmap(UINT nIDResource) {
    return LoadBitmap(MAKEINTRESOURCE(nIDResource));
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell) {
    m_bmStrip.DeleteObject();
    // The bar takes over the handle and deletes it when the strip is next replaced. Null just
    // removes the images and counts as success.
    BOOL ok = hbmImageWell ? m_bmStrip.Attach(hbmImageWell) : TRUE;
    if (m_hWnd) Invalidate();
    return ok;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    m_buttons.clear();
    int image = 0;
    for (int i = 0; i < std::max(0, nIDCount); ++i) {
        Button b;
        // A null array makes nIDCount separators, to be filled in later with SetButtonInfo.
        b.nID = lpIDArray ? lpIDArray[i] : ID_SEPARATOR;
        if (b.nID == ID_SEPARATOR) {
            b.nStyle = TBBS_SEPARATOR;
        } else {
            // Separators use up no image: for the ids 10, ID_SEPARATOR, 11 the buttons get images
            // 0 and 1.
            b.iImage = image++;
        }
        m_buttons.push_back(b);
    }
    m_nCount = static_cast<int>(m_buttons.size());
    UpdateTools();
    if (m_hWnd) Invalidate();
    return TRUE;
}

// Finds the first button with the id, or -1. Separators are passed over whatever their id is.
int CToolBar::CommandToIndex(UINT nIDFind) const {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].nID == nIDFind && !(m_buttons[i].nStyle & TBBS_SEPARATOR))
            return static_cast<int>(i);
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < static_cast<int>(m_buttons.size()) ? m_buttons[nIndex].nID : 0;
}

bool CToolBar::IsHorz() const {
    // Horizontal wins if both orientation flags are set, and is also the default if neither is.
    return (m_dwStyle & CBRS_ORIENT_HORZ) || !(m_dwStyle & CBRS_ORIENT_VERT);
}

// Gives one rectangle per button, in index order, measured from the corner inside the borders.
// With buttons 24 wide, a button, a separator and a button on a horizontal bar span 0 to 24, 24 to
// 32 and 32 to 56.
std::vector<CRect> CToolBar::Layout(bool horz) const {
    std::vector<CRect> rects;
    int x = 0, y = 0;
    for (const Button& b : m_buttons) {
        if (b.nStyle & TBBS_HIDDEN) {
            // An empty rectangle keeps the later indexes in step with m_buttons.
            rects.emplace_back(x, y, x, y);
            continue;
        }
        bool sep = (b.nStyle & TBBS_SEPARATOR) != 0;
        int width = sep ? (horz ? kSeparatorWidth : m_sizeButton.cx) : m_sizeButton.cx;
        int height = sep && !horz ? kSeparatorWidth : m_sizeButton.cy;
        rects.emplace_back(x, y, x + width, y + height);
        // Vertical bars put every button in a row of its own; horizontal ones wrap where asked.
        if (!horz || (b.nStyle & TBBS_WRAPPED)) {
            x = 0;
            y += height;
        } else {
            x += width;
        }
    }
    return rects;
}

// The length is not used: rows break only where TBBS_WRAPPED is already set.
CSize CToolBar::CalcLayout(DWORD dwMode, int) {
    bool horz = (dwMode & LM_HORZ) != 0;
    CSize size(0, 0);
    for (const CRect& r : Layout(horz)) {
        size.cx = std::max<LONG>(size.cx, r.right);
        size.cy = std::max<LONG>(size.cy, r.bottom);
    }
    // Shrinking an empty rectangle gives it negative extents, so subtracting them adds the
    // borders. With 4 taken on the left and on the right, Width() is -8 and a row of 56 becomes
    // 64.
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, horz);
    size.cx -= inside.Width();
    size.cy -= inside.Height();
    // Stretching replaces the extent along the bar with a very large one; the extent across it
    // stays as measured.
    if (dwMode & LM_STRETCH) {
        if (horz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    return CalcLayout((bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0));
}

CSize CToolBar::CalcDynamicLayout(int nLength, DWORD nMode) {
    return CalcLayout(nMode, nLength);
}

// Client coordinates. The result is cleared before the index is checked, so a bad index gives an
// empty rectangle. The whole bar is laid out again on each call.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    if (!lpRect) return;
    *lpRect = RECT{0, 0, 0, 0};
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size())) return;
    CRect inside;
    GetClientRect(&inside);
    CalcInsideRect(inside, IsHorz());
    CRect r = Layout(IsHorz())[static_cast<size_t>(nIndex)];
    r.OffsetRect(inside.left, inside.top);
    *lpRect = r;
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
    return nIndex >= 0 && nIndex < static_cast<int>(m_buttons.size()) ? m_buttons[nIndex].nStyle : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size())) return;
    UINT old = m_buttons[nIndex].nStyle;
    // Idle updates set the same style over and over; leaving here keeps them from repainting.
    if (old == nStyle) return;
    m_buttons[nIndex].nStyle = nStyle;
    // Wrapping, hiding or turning into a separator moves the other buttons.
    if ((old ^ nStyle) & (TBBS_WRAPPED | TBBS_HIDDEN | TBBS_SEPARATOR)) {
        // The tip control holds its own copies of the rectangles, which have to follow the moved
        // buttons.
        UpdateTools();
        if (m_hWnd) Invalidate();
        return;
    }
    InvalidateButton(nIndex);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size())) {
        nID = nStyle = 0;
        iImage = -1;
        return;
    }
    nID = m_buttons[nIndex].nID;
    nStyle = m_buttons[nIndex].nStyle;
    iImage = m_buttons[nIndex].iImage;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size())) return;
    m_buttons[nIndex].nID = nID;
    m_buttons[nIndex].iImage = iImage;
    // The complement differs from nStyle in every bit, so SetButtonStyle cannot return early and
    // takes its whole-bar branch, even if only the id or image is new.
    m_buttons[nIndex].nStyle = ~nStyle;  // forces the repaint below
    SetButtonStyle(nIndex, nStyle);
    UpdateTools();
}

// The string resource holds the status text, a newline and the tip: "Open a file\nOpen" gives
// "Open". Without a newline the whole string is the tip.
CString CToolBar::GetButtonTip(int nIndex) const {
    UINT id = GetItemID(nIndex);
    if (id == ID_SEPARATOR) return CString();
    CString text;
    if (!text.LoadString(id)) return CString();
    int newline = text.Find('\n');
    return newline >= 0 ? text.Mid(newline + 1) : text;
}

void CToolBar::UpdateTools() {
    if (!m_pToolTip || !m_pToolTip->GetSafeHwnd()) return;
    // Tool ids are the index plus 1. The old tools go first because a button that is now hidden, a
    // separator or without text gets no new one below.
    for (size_t i = 0; i < m_buttons.size(); ++i) m_pToolTip->DelTool(this, i + 1);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const Button& b = m_buttons[i];
        if (b.nStyle & (TBBS_SEPARATOR | TBBS_HIDDEN)) continue;
        CString tip = GetButtonTip(static_cast<int>(i));
        if (tip.IsEmpty()) continue;
        CRect r;
        GetItemRect(static_cast<int>(i), &r);
        m_pToolTip->AddTool(this, tip, &r, i + 1);
    }
}

void CToolBar::InvalidateButton(int nIndex) {
    if (!m_hWnd) return;
    CRect r;
    GetItemRect(nIndex, &r);
    InvalidateItem(r);
}

// Disabled buttons are hit too, so callers test TBBS_DISABLED themselves. Gives -1 over
// separators, gaps and borders.
int CToolBar::HitTest(CPoint point) const {
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].nStyle & (TBBS_SEPARATOR | TBBS_HIDDEN)) continue;
        CRect r;
        GetItemRect(static_cast<int>(i), &r);
        if (r.PtInRect(point)) return static_cast<int>(i);
    }
    return -1;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    CToolCmdUI state;
    state.bar = this;
    // Kept in a local so that the check after DoUpdate need not read a member of a bar that a
    // handler may have destroyed.
    HWND self = m_hWnd;
    state.m_nIndexMax = static_cast<UINT>(m_buttons.size());
    // The size is tested again on each turn because a handler may call SetButtons with fewer ids.
    for (UINT i = 0; i < state.m_nIndexMax && i < m_buttons.size(); ++i) {
        if (m_buttons[i].nStyle & TBBS_SEPARATOR) continue;
        state.m_nIndex = i;
        state.m_nID = m_buttons[i].nID;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
        // A handler that destroyed the bar ends the walk.
        if (!::IsWindow(self)) return;
    }
}

void CToolBar::DoPaint(CDC* pDC) {
    const COLORREF light = RGB(255, 255, 255), shadow = RGB(128, 128, 128);
    CDC images;
    CBitmap* oldBitmap = nullptr;
    if (m_bmStrip.GetSafeHandle()) {
        images.CreateCompatibleDC(pDC);
        oldBitmap = images.SelectObject(&m_bmStrip);
    }
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const Button& b = m_buttons[i];
        if (b.nStyle & TBBS_HIDDEN) continue;
        CRect r;
        GetItemRect(static_cast<int>(i), &r);
        if (!pDC->RectVisible(&r)) continue;
        if (b.nStyle & TBBS_SEPARATOR) {
            if (IsHorz())
                pDC->Draw3dRect(r.left + r.Width() / 2 - 1, r.top + 2, 2, r.Height() - 4, shadow, light);
            else
                pDC->Draw3dRect(r.left + 2, r.top + r.Height() / 2 - 1, r.Width() - 4, 2, shadow, light);
            continue;
        }
        bool sunken = (b.nStyle & (TBBS_PRESSED | TBBS_CHECKED)) != 0;
        // The fill stays 1 pixel inside the rectangle, leaving room for the edge drawn next.
        if (b.nStyle & TBBS_CHECKED)
            pDC->FillSolidRect(r.left + 1, r.top + 1, r.Width() - 2, r.Height() - 2, light);
        if (sunken || (b.nStyle & TBBS_INDETERMINATE)) pDC->Draw3dRect(&r, shadow, light);
        if (images.GetSafeHdc() && b.iImage >= 0) {
            // The image is centred, and moves 1 pixel right and down while sunken: 16 in a button
            // of 24 starts at 4, or at 5 when pressed.
            int x = r.left + (r.Width() - m_sizeImage.cx) / 2 + (sunken ? 1 : 0);
            int y = r.top + (r.Height() - m_sizeImage.cy) / 2 + (sunken ? 1 : 0);
            // The strip is one row of equal cells, so image 3 at a width of 16 is copied from x =
            // 48.
            pDC->BitBlt(x, y, m_sizeImage.cx, m_sizeImage.cy, &images, b.iImage * m_sizeImage.cx, 0, SRCCOPY);
            // Disabled: every other row of the image gives way to the face colour.
            if (b.nStyle & TBBS_DISABLED)
                for (int row = y; row < y + m_sizeImage.cy; row += 2)
                    pDC->FillSolidRect(x, row, m_sizeImage.cx, 1, m_crFace);
        }
    }
    // The strip must not stay selected in the memory DC, or a later DeleteObject on it would fail.
    if (oldBitmap) images.SelectObject(oldBitmap);
}

// Relaying does not consume the message. WM_MOUSELEAVE is named on its own because it lies outside
// the WM_MOUSEFIRST to WM_MOUSELAST range.
BOOL CToolBar::PreTranslateMessage(MSG* pMsg) {
    // The tip hears the mouse over the bar, and its leaving (tracked in OnMouseMove).
    if (m_pToolTip && m_pToolTip->GetSafeHwnd() && pMsg->hwnd == m_hWnd &&
        ((pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST) || pMsg->message == WM_MOUSELEAVE))
        m_pToolTip->RelayEvent(pMsg);
    return CControlBar::PreTranslateMessage(pMsg);
}

void CToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
    int i = HitTest(point);
    if (i < 0 || (m_buttons[i].nStyle & TBBS_DISABLED)) {
        CControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    m_iPressed = i;
    SetButtonStyle(i, m_buttons[i].nStyle | TBBS_PRESSED);
    // Capture brings the moves and the release here even when the mouse has left the bar.
    SetCapture();
}

void CToolBar::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_pToolTip) {
        // Leave tracking ends once it has fired, so each move asks for it again.
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
    }
    // The button pops up while the mouse is off it and goes down again on return; m_iPressed stays
    // set until release or loss of capture. The upper bound matters if SetButtons shrank the list
    // during the press.
    if (m_iPressed >= 0 && m_iPressed < static_cast<int>(m_buttons.size())) {
        bool over = HitTest(point) == m_iPressed;
        UINT style = m_buttons[m_iPressed].nStyle;
        SetButtonStyle(m_iPressed, over ? (style | TBBS_PRESSED) : (style & ~TBBS_PRESSED));
    }
    CControlBar::OnMouseMove(nFlags, point);
}

void CToolBar::OnLButtonUp(UINT nFlags, CPoint point) {
    int pressed = m_iPressed;
    // Cleared before ReleaseCapture, which calls OnCaptureChanged at once; with -1 that handler
    // finds no press to cancel.
    m_iPressed = -1;
    if (GetCapture() == this) ReleaseCapture();
    if (pressed < 0 || pressed >= static_cast<int>(m_buttons.size())) {
        CControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    UINT style = m_buttons[pressed].nStyle & ~TBBS_PRESSED;
    SetButtonStyle(pressed, style);
    // A release off the button cancels the click, as does a button disabled by an idle update
    // during the press.
    if (HitTest(point) != pressed || (style & TBBS_DISABLED)) return;
    // The whole mask is compared because TBBS_CHECKGROUP includes the TBBS_CHECKBOX bit, which
    // plain check boxes also have.
    if ((style & TBBS_CHECKGROUP) == TBBS_CHECKGROUP) {
        // The buttons of the group around it (up to separators or the next group start) clear.
        auto inGroup = [&](size_t k) { return (m_buttons[k].nStyle & TBBS_CHECKGROUP) == TBBS_CHECKGROUP; };
        // The group is the unbroken run of such buttons: with 2, 3 and 4 in it, a click on 3
        // clears 2 and 4 and checks 3. Clicking the checked one leaves it checked.
        size_t first = static_cast<size_t>(pressed), last = first;
        while (first > 0 && inGroup(first - 1)) --first;
        while (last + 1 < m_buttons.size() && inGroup(last + 1)) ++last;
        for (size_t k = first; k <= last; ++k)
            if (static_cast<int>(k) != pressed)
                SetButtonStyle(static_cast<int>(k), m_buttons[k].nStyle & ~TBBS_CHECKED);
        SetButtonStyle(pressed, style | TBBS_CHECKED);
    } else if (style & TBBS_CHECKBOX) {
        // The toggle comes before the command, so the handler already sees the new state.
        SetButtonStyle(pressed, style ^ TBBS_CHECKED);
    }
    UINT id = m_buttons[pressed].nID;
    CWnd* owner = GetDockingFrame();
    if (!owner) owner = GetParent();
    // Sent last: the handler runs inside this call and may change the buttons or destroy the bar,
    // so no member is touched afterwards.
    if (owner)
        owner->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0 /* BN_CLICKED */), reinterpret_cast<LPARAM>(m_hWnd));
}

// Losing capture to another window cancels the press, and the later button-up then finds -1 and
// sends no command.
void CToolBar::OnCaptureChanged(CWnd* pWnd) {
    if (m_iPressed >= 0 && m_iPressed < static_cast<int>(m_buttons.size()) && pWnd != this) {
        int i = m_iPressed;
        m_iPressed = -1;
        SetButtonStyle(i, m_buttons[i].nStyle & ~TBBS_PRESSED);
    }
    CControlBar::OnCaptureChanged(pWnd);
}

void CToolBar::OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    // Button rectangles are offset by the inside of the client area, so the copies in the tip
    // control are renewed after the base class has handled the new size.
    UpdateTools();
}
