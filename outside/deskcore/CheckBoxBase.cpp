/*
 * Draws check boxes and radio buttons in the skin while the platform's button keeps the state and
 * the clicks. OnPaint gathers everything it needs on each call: style, check state, hover, colours
 * and font. The setters and mouse, focus and enable handlers therefore only change a field or call
 * the base, then invalidate. Styles that DrawsItself refuses go to CButton for both erasing and
 * painting. The radio button adds a SetCheck that clears its group through window messages.
 */
#include "outside/deskcore/CheckBoxBase.h"

#include "platform/core/CString.h"
#include "platform/controls/ControlBase.h"
#include "platform/afx/Dialog.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/user/Paint.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "platform/afx/WindowDc.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CCheckBoxBase, CButton)
IMPLEMENT_DYNAMIC(CXPCheckBox, CCheckBoxBase)
IMPLEMENT_DYNAMIC(CXPRadioBox, CCheckBoxBase)

namespace skin = deskcore::skin;

namespace {

// Side of the square box, in pixels. With kGap it takes 13 + 4 = 17 pixels off the width left for
// the text.
constexpr int kBox = 13;
constexpr int kGap = 4;

bool IsRadio(DWORD type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

}  // namespace

CCheckBoxBase::~CCheckBoxBase() {
    // Only m_font is owned here. m_fontFrom is a remembered handle of the control's font and must
    // not be deleted.
    if (m_font) ::DeleteObject(m_font);
}

void CCheckBoxBase::SetBackColor(COLORREF color) {
    m_back = color;
    if (m_hWnd) Invalidate();
}

void CCheckBoxBase::SetTextColor(COLORREF color) {
    m_text = color;
    if (m_hWnd) Invalidate();
}

// Drops the cached font so that TextFont builds a new one at the next paint. A negative size
// becomes 0, which selects the control's own font.
void CCheckBoxBase::SetFontSize(int size) {
    m_fontSize = std::max(0, size);
    if (m_font) ::DeleteObject(m_font);
    m_font = nullptr;
    m_fontFrom = nullptr;
    if (m_hWnd) Invalidate();
}

// Returns the control's font, or a cached copy of it resized to m_fontSize. The copy is rebuilt
// when the control's font handle differs from the one it was made from. The caller must not delete
// the result, since it belongs either to this object or to the control.
HFONT CCheckBoxBase::TextFont() {
    HFONT base = platform::ui::ControlFont(m_hWnd);
    if (m_fontSize <= 0) return base;
    if (!m_font || m_fontFrom != base) {
        LOGFONT lf{};
        ::GetObject(base, sizeof lf, &lf);
        // Tenths of a point at the screen's resolution, as a point-size font is made.
        HDC screen = ::GetDC(nullptr);
        const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen) ::ReleaseDC(nullptr, screen);
        // 720 is 72 points per inch times ten: size 90 (9 points) at 96 dpi gives 90 * 96 / 720 =
        // 12. The minus sign asks for character height rather than cell height.
        lf.lfHeight = -::MulDiv(m_fontSize, dpi, 720);
        // Zero lets the font mapper choose a width that suits the new height; the old width would
        // distort the letters.
        lf.lfWidth = 0;
        if (m_font) ::DeleteObject(m_font);
        m_font = ::CreateFontIndirect(&lf);
        m_fontFrom = base;
    }
    // If the font could not be created, the text still appears in the control's font.
    return m_font ? m_font : base;
}

bool CCheckBoxBase::DrawsItself() const {
    DWORD style = GetStyle();
    if (style & (BS_BITMAP | BS_ICON | BS_PUSHLIKE)) return false;
    // The button types are numbers within BS_TYPEMASK, not separate bits, so they are compared
    // whole.
    DWORD type = style & BS_TYPEMASK;
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
           IsRadio(type);
}

BOOL CCheckBoxBase::OnEraseBkgnd(CDC* pDC) {
    // OnPaint fills the whole client area, so an erase beforehand would only flicker.
    if (DrawsItself()) return TRUE;
    return CButton::OnEraseBkgnd(pDC);
}

void CCheckBoxBase::OnPaint() {
    if (!DrawsItself()) {
        CButton::OnPaint();
        return;
    }
    CPaintDC paint(this);
    HDC dc = paint.GetSafeHdc();
    CRect r;
    GetClientRect(&r);
    DWORD style = GetStyle();
    DWORD type = style & BS_TYPEMASK;
    bool disabled = !IsWindowEnabled();

    // Background and text colour: our own, else what the parent answers.
    HBRUSH parentBrush = platform::ui::ControlColorBrush(m_hWnd, dc, WM_CTLCOLORSTATIC);
    // The parent may set the text colour on this DC while answering, so it is read right after
    // that answer.
    COLORREF parentText = ::GetTextColor(dc);
    if (m_back != CLR_NONE)
        platform::ui::FillSolid(dc, r, m_back);
    else
        ::FillRect(dc, &r, parentBrush);
    COLORREF textColor = disabled ? skin::kTextDisabled : m_text != CLR_NONE ? m_text : parentText;

    bool boxRight = (style & BS_LEFTTEXT) != 0;
    // A client 21 pixels high puts the box at (21 - 13) / 2 = 4; one lower than the box keeps it
    // at the top edge.
    int top = r.top + std::max(0, static_cast<int>((r.Height() - kBox) / 2));
    RECT box = boxRight ? RECT{r.right - kBox, top, r.right, top + kBox}
                        : RECT{r.left, top, r.left + kBox, top + kBox};
    deskcore::Look look;
    look.hot = m_hover.Hot();
    look.pressed = (GetState() & BST_PUSHED) != 0;
    look.disabled = disabled;
    int check = static_cast<int>(SendMessage(BM_GETCHECK, 0, 0));
    if (IsRadio(type))
        deskcore::DrawRadio(dc, box, check != 0, look);
    else
        deskcore::DrawCheckBox(dc, box, check, look);

    CString text;
    GetWindowText(text);
    std::string_view s(text.GetString(), static_cast<size_t>(text.GetLength()));
    HFONT font = TextFont();
    RECT t = boxRight ? RECT{r.left, r.top, r.right - kBox - kGap, r.bottom}
                      : RECT{r.left + kBox + kGap, r.top, r.right, r.bottom};
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so it must be tested before BS_RIGHT alone.
    UINT align = (style & BS_CENTER) == BS_CENTER ? DT_CENTER : (style & BS_RIGHT) ? DT_RIGHT : DT_LEFT;
    RECT drawn = t;
    if (style & BS_MULTILINE) {
        // DT_CALCRECT changes the rectangle it measures, so it works on a copy and t keeps the
        // full text area.
        RECT calc = t;
        int h = platform::ui::DrawTextIn(dc, font, s, calc, align | DT_WORDBREAK | DT_CALCRECT, textColor);
        drawn.top += std::max(0, static_cast<int>((t.bottom - t.top - h) / 2));
        drawn.bottom = drawn.top + h;
        platform::ui::DrawTextIn(dc, font, s, drawn, align | DT_WORDBREAK, textColor);
    } else {
        platform::ui::DrawTextIn(dc, font, s, t, align | DT_SINGLELINE | DT_VCENTER, textColor);
        SIZE ts = platform::ui::TextSize(dc, font, s);
        drawn.top = t.top + std::max(0, static_cast<int>((t.bottom - t.top - ts.cy) / 2));
        drawn.bottom = std::min<LONG>(t.bottom, drawn.top + ts.cy);
        // For left-aligned text the focus rectangle shrinks to the words; centred or right-aligned
        // text keeps the full width.
        if (align == DT_LEFT) drawn.right = std::min<LONG>(t.right, t.left + ts.cx);
    }
    if (::GetFocus() == m_hWnd && !text.IsEmpty()) {
        RECT focus{drawn.left - 1, drawn.top, drawn.right + 1, drawn.bottom};
        ::DrawFocusRect(dc, &focus);
    }
}

void CCheckBoxBase::OnMouseMove(UINT nFlags, CPoint point) {
    // Track reports true on a change only, so moving about inside the button causes no repaints.
    if (m_hover.Track(m_hWnd, point)) Invalidate(FALSE);
    CButton::OnMouseMove(nFlags, point);
}

void CCheckBoxBase::OnCaptureChanged(CWnd* pWnd) {
    CButton::OnCaptureChanged(pWnd);
    // A press ended: the pointer may have left meanwhile.
    if (m_hover.Recheck(m_hWnd)) Invalidate(FALSE);
}

void CCheckBoxBase::OnMouseLeave() {
    if (m_hover.Leave()) Invalidate(FALSE);
    CButton::OnMouseLeave();
}

void CCheckBoxBase::OnEnable(BOOL bEnable) {
    CButton::OnEnable(bEnable);
    Invalidate(FALSE);
}

void CCheckBoxBase::OnSetFocus(CWnd* pOldWnd) {
    CButton::OnSetFocus(pOldWnd);
    // The focus rectangle is drawn in OnPaint, so gaining or losing the focus needs a repaint.
    // FALSE skips the erase.
    Invalidate(FALSE);
}

void CCheckBoxBase::OnKillFocus(CWnd* pNewWnd) {
    CButton::OnKillFocus(pNewWnd);
    Invalidate(FALSE);
}

// ---------------------------------------------------------------------------------------

int CXPRadioBox::GetCheck() const {
    return CButton::GetCheck();
}

unsigned long CXPRadioBox::SetCheck(int nCheck, int clearGroup) {
    // Read before the change, because the old state is the return value.
    auto previous = static_cast<unsigned long>(CButton::GetCheck());
    CButton::SetCheck(nCheck);
    HWND parent = ::GetParent(m_hWnd);
    if (nCheck && clearGroup && parent) {
        for (HWND h = ::GetNextDlgGroupItem(parent, m_hWnd, FALSE); h && h != m_hWnd;
             h = ::GetNextDlgGroupItem(parent, h, FALSE)) {
            DWORD type = static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE)) & BS_TYPEMASK;
            // The message goes straight to the sibling's window, so radio buttons of other classes
            // are cleared too, while other controls in the group are left as they are.
            if (IsRadio(type)) ::SendMessage(h, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
    return previous;
}
