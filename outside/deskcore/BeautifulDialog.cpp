#include "outside/deskcore/BeautifulDialog.h"

#include "outside/deskcore/DeskSkin.h"
#include "platform/core/CString.h"
#include "platform/controls/ControlBase.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Input.h"
#include "platform/user/Paint.h"
#include "platform/afx/ScrollBar.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"
#include "platform/afx/WindowDc.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNAMIC(CBeautifulDialog, CDialog)

namespace skin = deskcore::skin;
using Box = CBeautifulDialog::Box;

namespace {

constexpr int kBand = 26;      // caption band, from the window's top edge
constexpr int kBoxWidth = 30;  // each caption box
constexpr int kSizingBorder = 4;
constexpr int kCorner = 12;  // corner zones of a sizing border

HFONT CaptionFont() {
    static HFONT font = [] {
        LOGFONT lf{};
        lf.lfHeight = -12;
        lf.lfWeight = FW_BOLD;
        lf.lfCharSet = GB2312_CHARSET;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "宋体");
        return ::CreateFontIndirect(&lf);
    }();
    return font;
}

}  // namespace

CBeautifulDialog::CBeautifulDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CBeautifulDialog::CBeautifulDialog(CWnd*) {}

CBeautifulDialog::~CBeautifulDialog() = default;

void CBeautifulDialog::PreSubclassWindow() {
    DWORD style = GetStyle();
    m_bHasMaxBox = (style & WS_MAXIMIZEBOX) != 0;
    m_bHasMinBox = (style & WS_MINIMIZEBOX) != 0;
    CDialog::PreSubclassWindow();
}

void CBeautifulDialog::DoDataExchange(CDataExchange*) {}

bool CBeautifulDialog::Skinned() const {
    if (!m_hWnd) return false;
    DWORD style = GetStyle();
    return (style & WS_CAPTION) == WS_CAPTION && !(style & WS_CHILD);
}

bool CBeautifulDialog::HasBox(Box box) const {
    DWORD style = m_hWnd ? GetStyle() : 0;
    switch (box) {
        case Box::Close:
            return m_bHasCloseBox;
        case Box::Max:
            return m_bHasMaxBox || (style & WS_MAXIMIZEBOX);
        case Box::Min:
            return m_bHasMinBox || (style & WS_MINIMIZEBOX);
        default:
            return false;
    }
}

int CBeautifulDialog::CaptionHeight() const {
    return kBand;
}

int CBeautifulDialog::BorderWidth() const {
    return m_hWnd && (GetStyle() & WS_THICKFRAME) ? kSizingBorder : 1;
}

bool CBeautifulDialog::Active() const {
    if (m_active >= 0) return m_active != 0;
    return ::GetActiveWindow() == m_hWnd;
}

CRect CBeautifulDialog::BoxRect(Box box) const {
    if (!m_hWnd || !HasBox(box)) return CRect(0, 0, 0, 0);
    CRect wr;
    GetWindowRect(&wr);
    int right = wr.Width() - BorderWidth();
    int top = BorderWidth() > 1 ? BorderWidth() : 0;
    for (Box b : {Box::Close, Box::Max, Box::Min}) {
        if (!HasBox(b)) continue;
        if (b == box) return CRect(right - kBoxWidth, top, right, kBand);
        right -= kBoxWidth;
    }
    return CRect(0, 0, 0, 0);
}

Box CBeautifulDialog::BoxAt(CPoint screen) const {
    CRect wr;
    GetWindowRect(&wr);
    CPoint p(screen.x - wr.left, screen.y - wr.top);
    for (Box b : {Box::Close, Box::Max, Box::Min}) {
        if (BoxRect(b).PtInRect(p)) return b;
    }
    return Box::None;
}

Box CBeautifulDialog::BoxOfHit(UINT hit) {
    switch (hit) {
        case HTCLOSE:
            return Box::Close;
        case HTMAXBUTTON:
            return Box::Max;
        case HTMINBUTTON:
            return Box::Min;
        default:
            return Box::None;
    }
}

// ---------------------------------------------------------------------------------------
// Size and hit testing.

int CBeautifulDialog::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;
    if (Skinned()) {
        // The creator sized the window for the platform's frame; keep the client area it meant.
        RECT def{0, 0, 0, 0};
        ::AdjustWindowRectEx(&def, GetStyle(), FALSE, GetExStyle());
        int b = BorderWidth();
        int dw = 2 * b - static_cast<int>(def.right - def.left);
        int dh = kBand + b - static_cast<int>(def.bottom - def.top);
        if (dw || dh) {
            CRect wr;
            GetWindowRect(&wr);
            SetWindowPos(nullptr, 0, 0, wr.Width() + dw, wr.Height() + dh,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return 0;
}

void CBeautifulDialog::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
    if (!Skinned() || !lpncsp) {
        CDialog::OnNcCalcSize(bCalcValidRects, lpncsp);
        return;
    }
    RECT& r = lpncsp->rgrc[0];
    int b = BorderWidth();
    r.left += b;
    r.right -= b;
    r.bottom -= b;
    r.top += kBand;
    DWORD style = GetStyle();
    if (style & WS_VSCROLL) r.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) r.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
}

LRESULT CBeautifulDialog::OnNcHitTest(CPoint point) {
    if (!Skinned()) return CDialog::OnNcHitTest(point);
    switch (BoxAt(point)) {
        case Box::Close:
            return HTCLOSE;
        case Box::Max:
            return HTMAXBUTTON;
        case Box::Min:
            return HTMINBUTTON;
        default:
            break;
    }
    CRect wr;
    GetWindowRect(&wr);
    CPoint p(point.x - wr.left, point.y - wr.top);
    int w = wr.Width(), h = wr.Height();
    if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) return HTNOWHERE;
    int b = BorderWidth();
    if ((GetStyle() & WS_THICKFRAME) && !IsZoomed()) {
        bool left = p.x < b, right = p.x >= w - b, top = p.y < b, bottom = p.y >= h - b;
        bool nearLeft = p.x < kCorner, nearRight = p.x >= w - kCorner, nearTop = p.y < kCorner,
             nearBottom = p.y >= h - kCorner;
        if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
        if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
        if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
        if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    if (p.y < kBand) {
        // The icon acts as the system-menu box.
        if (p.x >= 4 && p.x < 28 && (m_hTitleIcon || GetIcon(FALSE))) return HTSYSMENU;
        return HTCAPTION;
    }
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    if (client.PtInRect(point)) return HTCLIENT;
    DWORD style = GetStyle();
    if (style & (WS_VSCROLL | WS_HSCROLL)) return CDialog::OnNcHitTest(point);
    return HTBORDER;
}

// ---------------------------------------------------------------------------------------
// The caption boxes under the mouse.

void CBeautifulDialog::SetLook(Box hot, Box pressed) {
    if (hot == m_hot && pressed == m_pressed) return;
    m_hot = hot;
    m_pressed = pressed;
    PaintFrame();
}

void CBeautifulDialog::OnNcMouseMove(UINT nHitTest, CPoint point) {
    if (Skinned()) {
        Box over = BoxOfHit(nHitTest);
        // A pressed box looks pressed only while the pointer is over it (DrawBox).
        SetLook(over, m_pressed);
        if (!m_trackingLeave) {
            TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE | TME_NONCLIENT, m_hWnd, 0};
            ::TrackMouseEvent(&tme);
            m_trackingLeave = true;
        }
    }
    CDialog::OnNcMouseMove(nHitTest, point);
}

void CBeautifulDialog::OnNcMouseLeave() {
    m_trackingLeave = false;
    if (Skinned()) SetLook(Box::None, Box::None);
    CDialog::OnNcMouseLeave();
}

void CBeautifulDialog::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    Box box = Skinned() ? BoxOfHit(nHitTest) : Box::None;
    if (box == Box::None) {
        CDialog::OnNcLButtonDown(nHitTest, point);
        return;
    }
    SetLook(box, box);
}

void CBeautifulDialog::OnNcLButtonDblClk(UINT nHitTest, CPoint point) {
    Box box = Skinned() ? BoxOfHit(nHitTest) : Box::None;
    if (box == Box::None) {
        CDialog::OnNcLButtonDblClk(nHitTest, point);
        return;
    }
    SetLook(box, box);
}

void CBeautifulDialog::OnNcLButtonUp(UINT nHitTest, CPoint point) {
    if (!Skinned() || m_pressed == Box::None) {
        CDialog::OnNcLButtonUp(nHitTest, point);
        return;
    }
    Box pressed = m_pressed;
    Box over = BoxOfHit(nHitTest);
    SetLook(over, Box::None);
    if (over != pressed) return;
    switch (pressed) {
        case Box::Close:
            SendMessage(WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(point.x, point.y));
            break;
        case Box::Max:
            SendMessage(WM_SYSCOMMAND, IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, MAKELPARAM(point.x, point.y));
            break;
        case Box::Min:
            SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, MAKELPARAM(point.x, point.y));
            break;
        default:
            break;
    }
}

void CBeautifulDialog::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    if (Skinned()) PaintFrame();
}

// ---------------------------------------------------------------------------------------
// Caption, icon and painting.

HICON CBeautifulDialog::SetIcon(HICON hIcon, BOOL bBigIcon) {
    if (bBigIcon) m_hTitleIcon = hIcon;
    HICON old = reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon, reinterpret_cast<LPARAM>(hIcon)));
    if (Skinned()) PaintFrame();
    return old;
}

void CBeautifulDialog::SetWindowText(LPCTSTR lpszString) {
    CDialog::SetWindowText(lpszString);
    if (Skinned()) PaintFrame();
}

BOOL CBeautifulDialog::OnNcActivate(BOOL bActive) {
    if (!Skinned()) return CDialog::OnNcActivate(bActive);
    m_active = bActive ? 1 : 0;
    PaintFrame();
    return TRUE;
}

void CBeautifulDialog::OnNcPaint() {
    if (!Skinned()) {
        CDialog::OnNcPaint();
        return;
    }
    PaintFrame();
}

void CBeautifulDialog::PaintFrame() {
    if (!m_hWnd || !::IsWindow(m_hWnd)) return;
    CWindowDC dc(this);
    DrawTitleBar(&dc);
    DrawBorders(&dc);
    if (GetStyle() & (WS_VSCROLL | WS_HSCROLL)) platform::ui::PaintWindowScrollBars(m_hWnd);
}

void CBeautifulDialog::DrawTitleBar(CDC* pDC) {
    CRect wr;
    GetWindowRect(&wr);
    COLORREF band = Active() ? skin::kCaption : skin::kCaptionInactive;
    platform::ui::FillSolid(pDC->GetSafeHdc(), RECT{0, 0, wr.Width(), kBand}, band);
    DrawTitleIcon(pDC);
    DrawCaptionText(pDC);
    for (Box b : {Box::Close, Box::Max, Box::Min}) DrawBox(pDC, b);
}

void CBeautifulDialog::DrawTitleIcon(CDC* pDC) {
    HICON icon = m_hTitleIcon ? m_hTitleIcon : GetIcon(FALSE);
    if (!icon) return;
    int size = ::GetSystemMetrics(SM_CXSMICON);
    ::DrawIconEx(pDC->GetSafeHdc(), 8, (kBand - size) / 2, icon, size, size, 0, nullptr, DI_NORMAL);
}

void CBeautifulDialog::DrawCaptionText(CDC* pDC) {
    CRect wr;
    GetWindowRect(&wr);
    CString text;
    GetWindowText(text);
    bool icon = m_hTitleIcon || GetIcon(FALSE);
    int left = icon ? 8 + ::GetSystemMetrics(SM_CXSMICON) + 6 : 10;
    int right = wr.Width() - BorderWidth() - 4;
    for (Box b : {Box::Close, Box::Max, Box::Min}) {
        if (HasBox(b)) right = std::min<int>(right, BoxRect(b).left - 4);
    }
    RECT r{left, 0, right, kBand};
    platform::ui::DrawTextIn(pDC->GetSafeHdc(), CaptionFont(),
                             std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())), r,
                             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX,
                             Active() ? skin::kCaptionText : RGB(236, 240, 244));
}

void CBeautifulDialog::DrawBorders(CDC* pDC) {
    HDC dc = pDC->GetSafeHdc();
    CRect wr;
    GetWindowRect(&wr);
    int w = wr.Width(), h = wr.Height(), b = BorderWidth();
    COLORREF line = Active() ? skin::kCaption : skin::kCaptionInactive;
    if (b > 1) {
        COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        platform::ui::FillSolid(dc, RECT{0, kBand, b, h}, face);
        platform::ui::FillSolid(dc, RECT{w - b, kBand, w, h}, face);
        platform::ui::FillSolid(dc, RECT{0, h - b, w, h}, face);
    }
    platform::ui::FillSolid(dc, RECT{0, kBand, 1, h}, line);
    platform::ui::FillSolid(dc, RECT{w - 1, kBand, w, h}, line);
    platform::ui::FillSolid(dc, RECT{0, h - 1, w, h}, line);
}

void CBeautifulDialog::DrawBox(CDC* pDC, Box box) {
    if (!HasBox(box)) return;
    HDC dc = pDC->GetSafeHdc();
    CRect r = BoxRect(box);
    bool close = box == Box::Close;
    if (m_pressed == box && m_hot == box)
        platform::ui::FillSolid(dc, r, close ? skin::kClosePressed : skin::kBoxPressed);
    else if (m_hot == box)
        platform::ui::FillSolid(dc, r, close ? skin::kCloseHot : skin::kBoxHot);
    COLORREF glyph = Active() ? skin::kCaptionText : RGB(226, 232, 238);
    HPEN pen = ::CreatePen(PS_SOLID, 1, glyph);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    switch (box) {
        case Box::Close:
            for (int d = 0; d < 2; ++d) {
                ::MoveToEx(dc, cx - 5 + d, cy - 5, nullptr);
                ::LineTo(dc, cx + 5 + d, cy + 5);
                ::MoveToEx(dc, cx + 4 + d, cy - 5, nullptr);
                ::LineTo(dc, cx - 6 + d, cy + 5);
            }
            break;
        case Box::Max:
            if (IsZoomed()) {
                ::Rectangle(dc, cx - 5, cy - 2, cx + 3, cy + 6);
                ::MoveToEx(dc, cx - 2, cy - 2, nullptr);
                ::LineTo(dc, cx - 2, cy - 5);
                ::LineTo(dc, cx + 5, cy - 5);
                ::LineTo(dc, cx + 5, cy + 2);
                ::LineTo(dc, cx + 2, cy + 2);
            } else {
                ::Rectangle(dc, cx - 5, cy - 5, cx + 6, cy + 5);
                ::MoveToEx(dc, cx - 5, cy - 4, nullptr);
                ::LineTo(dc, cx + 5, cy - 4);
            }
            break;
        case Box::Min:
            ::MoveToEx(dc, cx - 5, cy + 3, nullptr);
            ::LineTo(dc, cx + 6, cy + 3);
            ::MoveToEx(dc, cx - 5, cy + 4, nullptr);
            ::LineTo(dc, cx + 6, cy + 4);
            break;
        default:
            break;
    }
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}
