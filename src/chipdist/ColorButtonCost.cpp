#include "src/chipdist/ColorButtonCost.h"

#include "platform/user/MouseTracking.h"
#include "platform/afx/MessageTable.h"
#include "platform/afx/ColorDialog.h"
#include "platform/afx/WindowDc.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Input.h"
#include "platform/user/SysMetrics.h"

#include <iterator>

namespace {

struct NamedColor {
    const char* name;
    COLORREF color;
};

constexpr NamedColor kPalette[CColorWnd::kColorCount] = {
    {"黑色", RGB(0, 0, 0)},       {"藏青", RGB(0, 0, 128)},     {"墨绿", RGB(0, 128, 0)},
    {"深青", RGB(0, 128, 128)},   {"红褐", RGB(128, 0, 0)},     {"紫红", RGB(128, 0, 128)},
    {"褐绿", RGB(128, 128, 0)},   {"浅灰", RGB(192, 192, 192)}, {"灰色", RGB(128, 128, 128)},
    {"蓝色", RGB(0, 0, 255)},     {"绿色", RGB(0, 255, 0)},     {"艳青", RGB(0, 255, 255)},
    {"红色", RGB(255, 0, 0)},     {"品红", RGB(255, 0, 255)},   {"黄色", RGB(255, 255, 0)},
    {"白色", RGB(255, 255, 255)}, {"蓝灰", RGB(128, 128, 255)}, {"藏蓝", RGB(88, 48, 224)},
    {"嫩绿", RGB(128, 224, 0)},   {"青绿", RGB(0, 224, 128)},   {"黄褐", RGB(192, 96, 0)},
    {"粉红", RGB(255, 168, 255)}, {"嫩黄", RGB(216, 216, 0)},   {"银白", RGB(236, 236, 236)},
    {"紫色", RGB(144, 0, 255)},   {"天蓝", RGB(0, 136, 255)},   {"灰绿", RGB(128, 160, 128)},
    {"青蓝", RGB(0, 96, 192)},    {"橙黄", RGB(255, 128, 0)},   {"桃红", RGB(255, 80, 128)},
    {"芙红", RGB(255, 128, 192)}, {"深灰", RGB(96, 96, 96)},
};

constexpr COLORREF kGrey = RGB(160, 160, 160);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr DWORD kHoverTime = 50;
constexpr UINT kFirstToolId = 100;

// Starts mouse-leave and hover tracking of a window; true when it was started.
bool TrackLeaveAndHover(HWND hwnd) {
    return platform::ui::RequestMouseNotices(hwnd, TME_LEAVE | TME_HOVER, kHoverTime) != FALSE;
}

void Line(CDC* dc, int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

}  // namespace

// ---- CColorWnd ---------------------------------------------------------------------------------

CColorWnd::CColorWnd() = default;

CColorWnd::~CColorWnd() {
    if (GetSafeHwnd()) DestroyWindow();
    FreeImage();
}

const char* CColorWnd::ColorName(int i) {
    return i >= 0 && i < kColorCount ? kPalette[i].name : "";
}

COLORREF CColorWnd::PaletteColor(int i) {
    return i >= 0 && i < kColorCount ? kPalette[i].color : 0;
}

BOOL CColorWnd::Show(CColorButtonCost* owner, COLORREF colour) {
    m_pOwner = owner;
    m_crCurrent = colour;
    m_nHot = m_nPressed = -1;
    m_items.clear();
    m_nCount = 0;
    m_x = m_y = 0;

    CRect place(0, 0, kClientWidth, kClientHeight);
    if (owner && owner->GetSafeHwnd()) {
        CRect rc;
        owner->GetWindowRect(&rc);
        place.OffsetRect(rc.left, rc.bottom);
    } else {
        RECT work{};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        place.OffsetRect((work.left + work.right - kClientWidth) / 2,
                         (work.top + work.bottom - kClientHeight) / 2);
    }
    LPCTSTR cls = AfxRegisterWndClass(CS_PARENTDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    if (!CreateEx(0, cls, "", WS_POPUP | WS_DLGFRAME, place, owner, 0)) return FALSE;
    // Grow the window so that its client area is exactly the grid's size.
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    SetWindowPos(nullptr, 0, 0, window.Width() + kClientWidth - client.Width(),
                 window.Height() + kClientHeight - client.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_tip.Create(this)) m_tip.Activate(TRUE);

    for (int i = 0; i < kColorCount; ++i) AddColor(kPalette[i].color, i);
    AddOther();

    m_penGrey.CreatePen(PS_SOLID, 1, kGrey);
    m_penWhite.CreatePen(PS_SOLID, 1, kWhite);
    m_brFace.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    m_brWhite.CreateSolidBrush(kWhite);
    PaintImage();
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CColorWnd::AddColor(COLORREF colour, int index) {
    tagCOLORITEM item{colour, CRect(m_x, m_y, m_x + kCell, m_y + kCell), colour == m_crCurrent};
    m_items.push_back(item);
    ++m_nCount;
    if (m_tip.GetSafeHwnd()) m_tip.AddTool(this, kPalette[index].name, &item.rect, kFirstToolId + index);
    m_x += kCell;
    if (m_x >= kColumns * kCell) {
        m_x = 0;
        m_y += kCell;
    }
}

void CColorWnd::AddOther() {
    // From the client height - 24, 124 wide and 21 high.
    m_items.push_back({kOtherColor, CRect(1, kClientHeight - 24, 125, kClientHeight - 3), FALSE});
    ++m_nCount;
}

int CColorWnd::HitTest(CPoint pt) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].rect.PtInRect(pt)) return static_cast<int>(i);
    return -1;
}

void CColorWnd::PaintImage() {
    CClientDC dc(this);
    if (!m_dcImage.GetSafeHdc()) {
        m_dcImage.CreateCompatibleDC(&dc);
        m_bmpImage.CreateCompatibleBitmap(&dc, kClientWidth, kClientHeight);
        m_pOldBitmap = m_dcImage.SelectObject(&m_bmpImage);
    }
    CDC* d = &m_dcImage;
    d->SelectObject(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    d->SetBkMode(TRANSPARENT);
    d->FillSolidRect(0, 0, kClientWidth, kClientHeight, GetSysColor(COLOR_BTNFACE));
    // The etched separator above "其他颜色...".
    CPen* old = d->SelectObject(&m_penGrey);
    Line(d, 4, kClientHeight - 29, kClientWidth - 4, kClientHeight - 29);
    d->SelectObject(&m_penWhite);
    Line(d, 4, kClientHeight - 28, kClientWidth - 4, kClientHeight - 28);
    d->SelectObject(old);
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) DrawItem(i, false);
}

void CColorWnd::DrawItem(int i, bool copy) {
    if (i < 0 || i >= static_cast<int>(m_items.size()) || !m_dcImage.GetSafeHdc()) return;
    const tagCOLORITEM& item = m_items[static_cast<size_t>(i)];
    CDC* d = &m_dcImage;
    const bool colourItem = item.color != kOtherColor;
    d->FillRect(&item.rect, colourItem && item.bCurrent ? &m_brWhite : &m_brFace);
    const CRect& r = item.rect;
    CPen* old = d->SelectObject(&m_penGrey);
    if (i == m_nPressed || item.bCurrent) {
        // Sunken: grey top and left, white right and bottom.
        Line(d, r.left, r.bottom - 1, r.left, r.top);
        Line(d, r.left, r.top, r.right - 1, r.top);
        d->SelectObject(&m_penWhite);
        Line(d, r.right - 1, r.top, r.right - 1, r.bottom - 1);
        Line(d, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1);
    } else if (i == m_nHot) {
        // Raised: white top and left, grey right and bottom.
        d->SelectObject(&m_penWhite);
        Line(d, r.left, r.bottom - 1, r.left, r.top);
        Line(d, r.left, r.top, r.right - 1, r.top);
        d->SelectObject(&m_penGrey);
        Line(d, r.right - 1, r.top, r.right - 1, r.bottom - 1);
        Line(d, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1);
    }
    d->SelectObject(old);
    if (colourItem) {
        CRect swatch = r;
        swatch.DeflateRect(3, 3);
        d->FillSolidRect(&swatch, item.color);
        CBrush frame(kGrey);
        d->FrameRect(&swatch, &frame);
    } else {
        CRect text = r;
        d->SetTextColor(GetSysColor(COLOR_BTNTEXT));
        d->DrawText("其他颜色...", -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    if (copy && GetSafeHwnd()) {
        CClientDC dc(this);
        CopyImage(&dc, r);
    }
}

void CColorWnd::CopyImage(CDC* pDC, const CRect& rc) {
    if (m_dcImage.GetSafeHdc())
        pDC->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &m_dcImage, rc.left, rc.top, SRCCOPY);
}

void CColorWnd::FreeImage() {
    if (m_dcImage.GetSafeHdc()) {
        m_dcImage.SelectObject(m_pOldBitmap);
        m_dcImage.DeleteDC();
    }
    m_pOldBitmap = nullptr;
    m_bmpImage.DeleteObject();
    m_penGrey.DeleteObject();
    m_penWhite.DeleteObject();
    m_brFace.DeleteObject();
    m_brWhite.DeleteObject();
}

BOOL CColorWnd::PreTranslateMessage(MSG* pMsg) {
    if (m_tip.GetSafeHwnd()) m_tip.RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

void CColorWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE) PostMessage(WM_CLOSE);
}

BOOL CColorWnd::OnEraseBkgnd(CDC* pDC) {
    CopyImage(pDC, CRect(0, 0, kClientWidth, kClientHeight));
    return TRUE;
}

void CColorWnd::OnPaint() {
    CPaintDC dc(this);
    CopyImage(&dc, CRect(0, 0, kClientWidth, kClientHeight));
}

void CColorWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bTracking) m_bTracking = TrackLeaveAndHover(m_hWnd) ? TRUE : FALSE;
    const int hit = HitTest(point);
    if (hit != m_nHot) {
        const int old = m_nHot;
        m_nHot = hit;
        DrawItem(old, true);
        DrawItem(hit, true);
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CColorWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    const int hit = HitTest(point);
    if (hit != m_nPressed) {
        const int old = m_nPressed;
        m_nPressed = hit;
        DrawItem(old, true);
        DrawItem(hit, true);
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CColorWnd::OnLButtonUp(UINT nFlags, CPoint point) {
    const int hit = HitTest(point);
    if (m_nPressed != -1 && m_nPressed == hit) {
        const COLORREF chosen = m_items[static_cast<size_t>(hit)].color;
        if (m_pOwner) {
            if (chosen == kOtherColor)
                m_pOwner->PostMessage(CColorButtonCost::kOpenColorDialog);
            else
                m_pOwner->SetColor(chosen);
        }
        PostMessage(WM_CLOSE);
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void CColorWnd::OnMouseLeave() {
    m_bTracking = FALSE;
    const int pressed = m_nPressed, hot = m_nHot;
    m_nPressed = m_nHot = -1;
    DrawItem(pressed, true);
    DrawItem(hot, true);
}

void CColorWnd::OnDestroy() {
    CWnd::OnDestroy();
    m_items.clear();
    m_nCount = 0;
    if (m_tip.GetSafeHwnd()) m_tip.DestroyWindow();
    FreeImage();
    m_nHot = m_nPressed = -1;
    m_bTracking = FALSE;
}

// ---- CColorButtonCost --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CColorButtonCost, CButton)

CColorButtonCost::CColorButtonCost() = default;

CColorButtonCost::~CColorButtonCost() = default;

void CColorButtonCost::SetColor(COLORREF colour) {
    if (colour == m_crColor) return;
    m_crColor = colour;
    if (!GetSafeHwnd()) return;
    RepaintNow();
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kColorChanged),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

void CColorButtonCost::RepaintNow() {
    if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CColorButtonCost::PreSubclassWindow() {
    m_bHover = m_bPressed = m_bTracking = 0;
    m_bDisabled = IsWindowEnabled() ? 0 : 1;
    ModifyStyle(0, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

BOOL CColorButtonCost::PreCreateWindow(CREATESTRUCT& cs) {
    m_bHover = m_bPressed = m_bTracking = 0;
    m_bDisabled = (cs.style & WS_DISABLED) ? 1 : 0;
    cs.style |= BS_OWNERDRAW;
    return CButton::PreCreateWindow(cs);
}

BOOL CColorButtonCost::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        OnClicked();
        return TRUE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

void CColorButtonCost::OnClicked() {
    if (m_wndColor.GetSafeHwnd()) {
        m_wndColor.PostMessage(WM_CLOSE);
        return;
    }
    m_wndColor.Show(this, m_crColor);
}

const platform::ui::MessageTable* CColorButtonCost::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CColorButtonCost>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CColorButtonCost::OnOpenColorDialog>(kOpenColorDialog),
    };
    static const platform::ui::MessageTable kTable(kEntries, CButton::GetMessageTable());
    return &kTable;
}

LRESULT CColorButtonCost::OnOpenColorDialog(WPARAM, LPARAM) {
    CColorDialog dialog(m_crColor, 0, this);
    if (dialog.DoModal() == IDOK) SetColor(dialog.GetColor());
    return 0;
}

void CColorButtonCost::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rc(lpDrawItemStruct->rcItem);
    CMemDC mem(dc, rc);
    Paint(&mem, rc.Width(), rc.Height());
}

void CColorButtonCost::Paint(CDC* dc, int width, int height) {
    CRect rc(0, 0, width, height);
    dc->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    UINT state = DFCS_BUTTONPUSH;
    if (m_bDisabled)
        state |= DFCS_INACTIVE;
    else if (m_bPressed)
        state |= DFCS_PUSHED;
    else if (m_bHover)
        state |= DFCS_HOT;
    dc->DrawFrameControl(&rc, DFC_BUTTON, state);

    CRect swatch(4, 4, width - 17, height - 4);
    dc->FillSolidRect(&swatch, kWhite);
    CBrush frame(GetSysColor(COLOR_WINDOWFRAME));
    dc->FrameRect(&swatch, &frame);
    swatch.DeflateRect(2, 2);
    dc->FillSolidRect(&swatch, m_crColor);

    // The drop-down arrow: four lines of 7, 5, 3 and 1 pixels, each one lower and further right.
    const int x = width - 14;
    const int y = (height - 4) / 2;
    for (int i = 0; i < 4; ++i) Line(dc, x + i, y + i, x + i + 7 - 2 * i, y + i);
}

void CColorButtonCost::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bTracking) {
        m_bHover = 1;
        m_bTracking = TrackLeaveAndHover(m_hWnd) ? 1 : 0;
    }
    CButton::OnMouseMove(nFlags, point);
}

void CColorButtonCost::OnLButtonDown(UINT nFlags, CPoint point) {
    m_bPressed = 1;
    CButton::OnLButtonDown(nFlags, point);
}

void CColorButtonCost::OnLButtonUp(UINT nFlags, CPoint point) {
    m_bPressed = 0;
    CButton::OnLButtonUp(nFlags, point);
}

void CColorButtonCost::OnMouseLeave() {
    m_bHover = m_bTracking = m_bPressed = 0;
    Invalidate(FALSE);
}

void CColorButtonCost::OnMouseHover(UINT, CPoint) {
    m_bHover = 1;
    Invalidate(TRUE);
}

void CColorButtonCost::OnEnable(BOOL bEnable) {
    CButton::OnEnable(bEnable);
    m_bDisabled = bEnable ? 0 : 1;
    RepaintNow();
}
