#include "src/valueplots/base/BaseCtrl.h"

#include "src/skinshell/base/SkinMemDC.h"

#include "platform/afx/App.h"
#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <memory>

CBaseCtrl::CBaseCtrl(Flavour flavour)
    : m_flavour(flavour), m_crBorder(flavour == Flavour::FlowCharts ? RGB(200, 0, 0) : RGB(255, 0, 0)) {
    if (m_flavour == Flavour::FlowCharts) m_strFontName = "宋体";
}

CBaseCtrl::~CBaseCtrl() {
    if (m_hWnd) DestroyWindow();
}

int CBaseCtrl::Create(CWnd* parent, CRect rect, UINT id) {
    LPCTSTR className = AfxRegisterWndClass(CS_DBLCLKS);
    const char* windowName = m_flavour == Flavour::FlowCharts ? "__CCirculationCtrl__" : "_Histogram_";
    CWnd::Create(className, windowName, WS_CHILD | WS_VISIBLE, rect, parent, id);
    if (!m_hWnd) return 0;
    if (m_flavour == Flavour::ValueCharts) m_pParent = parent;
    return 1;
}

BOOL CBaseCtrl::PreCreateWindow(CREATESTRUCT& cs) {
    // Every chart window is of one class, registered under the module current in the caller.
    WNDCLASS existing{};
    if (!::GetClassInfo(AfxGetInstanceHandle(), kWindowClass, &existing)) {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &::DefWindowProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        wc.lpszClassName = kWindowClass;
        if (!::RegisterClass(&wc)) return FALSE;
    }
    cs.lpszClass = kWindowClass;
    return TRUE;
}

int CBaseCtrl::Init() {
    ClearData();
    return 1;
}

int CBaseCtrl::Play() {
    if (m_hWnd) Invalidate(TRUE);
    return 1;
}

int CBaseCtrl::Stop() {
    return 1;
}

int CBaseCtrl::ClearData() {
    if (m_hWnd) Invalidate(TRUE);
    return 1;
}

int CBaseCtrl::ReDraw() {
    return Play();
}

void CBaseCtrl::DrawAll(CDC* dc) {
    if (m_flavour == Flavour::FlowCharts) CalcContentRect();
    DrawBackground(dc);
    DrawBorder(dc);
    DrawContent(dc);
}

void CBaseCtrl::DrawBackground(CDC* dc) {
    if (!dc) return;
    CRect rc;
    if (m_hWnd) GetClientRect(&rc);
    dc->FillSolidRect(&rc, m_crBack);
}

void CBaseCtrl::DrawBorder(CDC* dc) {
    if (!dc || m_flavour != Flavour::FlowCharts) return;
    CRect rc;
    if (m_hWnd) GetClientRect(&rc);
    CPen pen(PS_SOLID, m_nBorderWidth, m_crBorder);
    CPen* old = dc->SelectObject(&pen);
    // The right and bottom sides lie on the last pixel inside the client area.
    if (m_nLeftBorder) {
        dc->MoveTo(rc.left, rc.top);
        dc->LineTo(rc.left, rc.bottom);
    }
    if (m_nTopBorder) {
        dc->MoveTo(rc.left, rc.top);
        dc->LineTo(rc.right, rc.top);
    }
    if (m_nRightBorder) {
        dc->MoveTo(rc.right - 1, rc.top);
        dc->LineTo(rc.right - 1, rc.bottom);
    }
    if (m_nBottomBorder) {
        dc->MoveTo(rc.left, rc.bottom - 1);
        dc->LineTo(rc.right, rc.bottom - 1);
    }
    dc->SelectObject(old);
}

void CBaseCtrl::DrawContent(CDC*) {}

void CBaseCtrl::CalcContentRect() {
    m_rcClient.SetRectEmpty();
    if (m_hWnd) GetClientRect(&m_rcClient);
    CRect rc = m_rcClient;
    if (m_flavour == Flavour::FlowCharts) {
        m_rcContent.SetRect(rc.left + m_nLeftMargin, rc.top + m_nTopMargin, rc.right - m_nRightMargin,
                            rc.bottom - m_nBottomMargin);
        return;
    }
    // An eighth off the left, then an eighth of what is left off the right; an eighth off the
    // top, then a quarter of what is left off the bottom; then the margins.
    rc.left += rc.Width() / 8;
    rc.right -= rc.Width() / 8;
    rc.top += rc.Height() / 8;
    rc.bottom -= rc.Height() / 4;
    rc.left += m_nLeftMargin;
    rc.right -= m_nRightMargin;
    rc.bottom -= m_nBottomMargin;
    rc.top += m_nTopMargin;
    m_rcContent = rc;
}

void CBaseCtrl::SetBorderLineEnable(int left, int top, int right, int bottom) {
    m_nLeftBorder = left;
    m_nTopBorder = top;
    m_nRightBorder = right;
    m_nBottomBorder = bottom;
}

void CBaseCtrl::SetFontName(const char* name) {
    m_strFontName = name ? name : "";
}

BOOL CBaseCtrl::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CBaseCtrl::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    Invalidate(TRUE);
}

void CBaseCtrl::OnPaint() {
    CPaintDC dc(this);
    if (!dc.GetSafeHdc()) return;
    if (m_flavour == Flavour::ValueCharts) CalcContentRect();
    CRect rc;
    GetClientRect(&rc);
    auto mem = std::make_unique<skinshell::CMemDC>(&dc, &rc);
    if (!mem->GetSafeHdc()) return;
    DrawAll(mem.get());
    // Destroying the off-screen context copies the picture to the window.
}
