#include "src/skinshell/SkinFrameWnd.h"

#include "src/skinshell/ColorSolution.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

IMPLEMENT_DYNCREATE(mySdiFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(myMdiFrameWnd, CMDIFrameWnd)

namespace {

constexpr int kBorder = 4;
constexpr int kMaximisedBorder = 8;
constexpr COLORREF kOuterRing = RGB(147, 147, 147);
constexpr COLORREF kMiddleRing = RGB(94, 94, 94);
constexpr COLORREF kInnerRing = RGB(103, 103, 103);
constexpr DWORD kMdiStartStyle = WS_MAXIMIZE | FWS_ADDTOTITLE;

// What both frames do with their bar.
CMenuBar* CreateMenuBar(CFrameWnd* frame) {
    auto* bar = new CMenuBar;
    if (!bar->CreateEx(frame, mySdiFrameWnd::kMenuBarStyle, 0, 0, 0, 0, mySdiFrameWnd::kMenuBarId)) {
        delete bar;
        return nullptr;
    }
    return bar;
}

// The whole window rectangle as the window's region, so no rounded corners remain.
void SetWholeWindowRegion(CWnd* frame) {
    CRect window;
    frame->GetWindowRect(&window);
    frame->SetWindowRgn(::CreateRectRgn(0, 0, window.Width(), window.Height()), TRUE);
}

bool WorkArea(RECT* work) {
    return ::SystemParametersInfo(SPI_GETWORKAREA, 0, work, 0) != FALSE;
}

}  // namespace

// ---- mySdiFrameWnd --------------------------------------------------------------------------

mySdiFrameWnd::~mySdiFrameWnd() {
    delete m_pMenuBar;
}

BOOL mySdiFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
    cs.style &= ~WS_CAPTION;
    return TRUE;
}

void mySdiFrameWnd::PreSubclassWindow() {
    CFrameWnd::PreSubclassWindow();
}

int mySdiFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_pMenuBar = CreateMenuBar(this);
    return m_pMenuBar ? 0 : -1;
}

BOOL mySdiFrameWnd::LoadMenuA(UINT nIDResource) {
    if (m_pMenuBar) m_pMenuBar->LoadMenu(nIDResource);
    return TRUE;
}

BOOL mySdiFrameWnd::AddRightMenuBtn(const CString& text, UINT id) {
    return m_pMenuBar ? m_pMenuBar->AddRightMenuBtn(text, id) : FALSE;
}

void mySdiFrameWnd::LoadTitleBitmap(const char* path, DWORD unused) {
    if (m_pMenuBar) m_pMenuBar->LoadTitleBitmap(path, unused);
}

void mySdiFrameWnd::SetTitleText(const CString& text) {
    if (m_pMenuBar) m_pMenuBar->SetTitleText(text);
}

void mySdiFrameWnd::SetSoftwareVersion(const CString& text, DWORD colour, int size, int flags) {
    if (m_pMenuBar) m_pMenuBar->SetSoftwareVersion(text, colour, size, flags);
}

myWBCMenu* mySdiFrameWnd::GetMainMenu() {
    return m_pMenuBar ? m_pMenuBar->GetMainMenu() : nullptr;
}

int mySdiFrameWnd::GetTitlebarHeight() const {
    return m_pMenuBar ? m_pMenuBar->GetBarHeight() : 0;
}

tagColorSolution* mySdiFrameWnd::get_color_struct() {
    return g_get_color_solution();
}

void mySdiFrameWnd::SetColorMainBarStart(COLORREF colour) {
    g_get_color_solution()->clrMainBarStart = colour;
}

void mySdiFrameWnd::SetColorMainBarEnd(COLORREF colour) {
    g_get_color_solution()->clrMainBarEnd = colour;
}

void mySdiFrameWnd::SetColorTitle(COLORREF colour) {
    g_get_color_solution()->clrTitle = colour;
}

void mySdiFrameWnd::SetColorMenu(COLORREF colour) {
    g_get_color_solution()->clrMenuText = colour;
    if (!m_pMenuBar) return;
    for (CMenuButton* button : m_pMenuBar->MenuButtons()) button->SetTextColor(colour);
}

void mySdiFrameWnd::SetColorMeunPressBk(COLORREF colour) {
    g_get_color_solution()->clrMenuPressBk = colour;
    if (!m_pMenuBar) return;
    for (CMenuButton* button : m_pMenuBar->MenuButtons()) button->SetPressBkColor(colour);
}

void mySdiFrameWnd::SetColorHelpBtn(COLORREF colour) {
    g_get_color_solution()->clrHelpText = colour;
    if (!m_pMenuBar) return;
    for (CMenuButton* button : m_pMenuBar->RightButtons()) button->SetTextColor(colour);
}

void mySdiFrameWnd::SetColorHelpBtnPressBk(COLORREF colour) {
    g_get_color_solution()->clrHelpPressBk = colour;
    if (!m_pMenuBar) return;
    for (CMenuButton* button : m_pMenuBar->RightButtons()) button->SetPressBkColor(colour);
}

void mySdiFrameWnd::MenuBarMoveWindow(const CRect& rect) {
    if (m_pMenuBar && m_pMenuBar->m_hWnd && m_pMenuBar->IsWindowVisible())
        m_pMenuBar->MoveWindow(&rect, TRUE);
}

void mySdiFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CFrameWnd::OnSize(nType, cx, cy);
    SetWholeWindowRegion(this);
}

void mySdiFrameWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
    CFrameWnd::OnShowWindow(bShow, nStatus);
    SetMenu(nullptr);
}

void mySdiFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    RECT work{};
    if (lpMMI && WorkArea(&work)) {
        lpMMI->ptMaxSize.x = (work.right - work.left) - 2 * lpMMI->ptMaxPosition.x;
        lpMMI->ptMaxSize.y = (work.bottom - work.top) - 2 * lpMMI->ptMaxPosition.y;
    }
    CFrameWnd::OnGetMinMaxInfo(lpMMI);
}

BOOL mySdiFrameWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void mySdiFrameWnd::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
    if (!bCalcValidRects || !lpncsp) return;
    const int inset = IsZoomed() ? kMaximisedBorder : kBorder;
    ::InflateRect(&lpncsp->rgrc[0], -inset, -inset);
}

void mySdiFrameWnd::OnNcPaint() {
    CDC* dc = GetWindowDC();
    if (!dc) return;
    // The rings lie in the 4 pixels around the client area (window coordinates): the whole
    // window for a normal frame; the part of the 8-pixel band on the screen when maximised.
    CRect window;
    GetWindowRect(&window);
    CRect inside;
    GetClientRect(&inside);
    ClientToScreen(&inside);
    inside.OffsetRect(-window.left, -window.top);
    CRect ring = inside;
    ring.InflateRect(kBorder, kBorder);
    dc->ExcludeClipRect(&inside);
    dc->FillSolidRect(&ring, kOuterRing);
    ring.DeflateRect(1, 1);
    dc->FillSolidRect(&ring, kMiddleRing);
    ring.DeflateRect(2, 2);
    dc->FillSolidRect(&ring, kInnerRing);
    ReleaseDC(dc);
}

BOOL mySdiFrameWnd::OnNcActivate(BOOL) {
    return TRUE;
}

// ---- myMdiFrameWnd --------------------------------------------------------------------------

myMdiFrameWnd::~myMdiFrameWnd() {
    delete m_pMenuBar;
}

BOOL myMdiFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= kMdiStartStyle;
    return CMDIFrameWnd::PreCreateWindow(cs);
}

void myMdiFrameWnd::PreSubclassWindow() {
    CMDIFrameWnd::PreSubclassWindow();
}

int myMdiFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    ModifyStyle(WS_CAPTION, 0);
    m_pMenuBar = CreateMenuBar(this);
    return m_pMenuBar ? 0 : -1;
}

BOOL myMdiFrameWnd::LoadMenuA(UINT nIDResource) {
    if (m_pMenuBar) m_pMenuBar->LoadMenu(nIDResource);
    return TRUE;
}

BOOL myMdiFrameWnd::AddRightMenuBtn(const CString& text, UINT id) {
    return m_pMenuBar ? m_pMenuBar->AddRightMenuBtn(text, id) : FALSE;
}

void myMdiFrameWnd::LoadTitleBitmap(const char* path, DWORD unused) {
    if (m_pMenuBar) m_pMenuBar->LoadTitleBitmap(path, unused);
}

void myMdiFrameWnd::SetTitleText(const CString& text) {
    if (m_pMenuBar) m_pMenuBar->SetTitleText(text);
}

void myMdiFrameWnd::SetSoftwareVersion(const CString& text, DWORD colour, int size, int flags) {
    if (m_pMenuBar) m_pMenuBar->SetSoftwareVersion(text, colour, size, flags);
}

myWBCMenu* myMdiFrameWnd::GetMainMenu() {
    return m_pMenuBar ? m_pMenuBar->GetMainMenu() : nullptr;
}

int myMdiFrameWnd::GetTitlebarHeight() const {
    return m_pMenuBar ? m_pMenuBar->GetBarHeight() : 0;
}

void myMdiFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CMDIFrameWnd::OnSize(nType, cx, cy);
    SetWholeWindowRegion(this);
}

void myMdiFrameWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
    CMDIFrameWnd::OnShowWindow(bShow, nStatus);
    SetMenu(nullptr);
}

void myMdiFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    CMDIFrameWnd::OnGetMinMaxInfo(lpMMI);
    RECT work{};
    if (lpMMI && WorkArea(&work)) {
        lpMMI->ptMaxPosition = POINT{work.left, work.top};
        lpMMI->ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
    }
}

BOOL myMdiFrameWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void myMdiFrameWnd::OnNcPaint() {
    CDC* dc = GetWindowDC();
    if (!dc) return;
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);
    dc->ExcludeClipRect(&client);
    dc->FillSolidRect(&window, RGB(0, 0, 0));
    ReleaseDC(dc);
}
