/*
 * Gives SDI and MDI frames a CMenuBar in place of the system caption and menu, and paints their
 * borders. Both classes drop WS_CAPTION and create the bar in OnCreate; the CMenuBarFrame template
 * owns it and forwards menu and title calls, each of which tolerates a missing bar. In the SDI
 * frame OnNcCalcSize reserves the border that OnNcPaint then fills, and OnGetMinMaxInfo picks a
 * maximised size to suit it.
 */
#include "src/skinshell/SkinFrameWnd.h"

#include "src/skinshell/ColorSolution.h"
#include "src/skinshell/base/NonClientFill.h"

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

// On failure both callers leave the maximised size as it was.
bool WorkArea(RECT* work) {
    return ::SystemParametersInfo(SPI_GETWORKAREA, 0, work, 0) != FALSE;
}

}  // namespace

// ---- CMenuBarFrame ---------------------------------------------------------------------------

template <class Frame>
CMenuBarFrame<Frame>::~CMenuBarFrame() {
    delete m_pMenuBar;
}

template <class Frame>
bool CMenuBarFrame<Frame>::CreateMenuBar() {
    auto* bar = new CMenuBar;
    if (!bar->CreateEx(this, kMenuBarStyle, 0, 0, 0, 0, kMenuBarId)) {
        delete bar;
        return false;
    }
    // Stored only once the window exists, so the forwarding methods do not reach a bar whose
    // creation failed.
    m_pMenuBar = bar;
    return true;
}

template <class Frame>
BOOL CMenuBarFrame<Frame>::LoadMenuA(UINT nIDResource) {
    if (m_pMenuBar) m_pMenuBar->LoadMenu(nIDResource);
    return TRUE;
}

template <class Frame>
BOOL CMenuBarFrame<Frame>::AddRightMenuBtn(const CString& text, UINT id) {
    return m_pMenuBar ? m_pMenuBar->AddRightMenuBtn(text, id) : FALSE;
}

template <class Frame>
void CMenuBarFrame<Frame>::LoadTitleBitmap(const char* path, DWORD unused) {
    if (m_pMenuBar) m_pMenuBar->LoadTitleBitmap(path, unused);
}

template <class Frame>
void CMenuBarFrame<Frame>::SetTitleText(const CString& text) {
    if (m_pMenuBar) m_pMenuBar->SetTitleText(text);
}

template <class Frame>
void CMenuBarFrame<Frame>::SetSoftwareVersion(const CString& text, DWORD colour, int size, int flags) {
    if (m_pMenuBar) m_pMenuBar->SetSoftwareVersion(text, colour, size, flags);
}

template <class Frame>
myWBCMenu* CMenuBarFrame<Frame>::GetMainMenu() {
    return m_pMenuBar ? m_pMenuBar->GetMainMenu() : nullptr;
}

template <class Frame>
int CMenuBarFrame<Frame>::GetTitlebarHeight() const {
    return m_pMenuBar ? m_pMenuBar->GetBarHeight() : 0;
}

template <class Frame>
void CMenuBarFrame<Frame>::OnSize(UINT nType, int cx, int cy) {
    Frame::OnSize(nType, cx, cy);
    // The whole window rectangle as the region, so no rounded corners remain.
    CRect window;
    this->GetWindowRect(&window);
    // The system owns the region once it is set, so it must not be deleted here. Its coordinates
    // count from the window's corner, hence the 0, 0 origin.
    this->SetWindowRgn(::CreateRectRgn(0, 0, window.Width(), window.Height()), TRUE);
}

template <class Frame>
void CMenuBarFrame<Frame>::OnShowWindow(BOOL bShow, UINT nStatus) {
    Frame::OnShowWindow(bShow, nStatus);
    // Takes the standard menu off the frame at each show or hide, so that only the bar's buttons
    // offer the menu.
    this->SetMenu(nullptr);
}

template <class Frame>
BOOL CMenuBarFrame<Frame>::OnEraseBkgnd(CDC*) {
    return TRUE;
}

// The template's members are defined in this source file, so a further frame base class needs its
// own line here to link.
template class CMenuBarFrame<CFrameWnd>;
template class CMenuBarFrame<CMDIFrameWnd>;

// ---- mySdiFrameWnd --------------------------------------------------------------------------

BOOL mySdiFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
    // Cleared after the base call, so nothing the base class does to the style can bring the
    // caption back.
    cs.style &= ~WS_CAPTION;
    return TRUE;
}

void mySdiFrameWnd::PreSubclassWindow() {
    CFrameWnd::PreSubclassWindow();
}

int mySdiFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // A frame without its bar would have no menu or close button, so a failure here cancels the
    // frame too.
    return CreateMenuBar() ? 0 : -1;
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

void mySdiFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    RECT work{};
    if (lpMMI && WorkArea(&work)) {
        // A maximised window usually starts at a negative position, its border hanging off the
        // screen. With a work area 1920 wide and a position of -8 the width is 1936, so the
        // 8-pixel inset from OnNcCalcSize leaves a client of exactly 1920.
        lpMMI->ptMaxSize.x = (work.right - work.left) - 2 * lpMMI->ptMaxPosition.x;
        lpMMI->ptMaxSize.y = (work.bottom - work.top) - 2 * lpMMI->ptMaxPosition.y;
    }
    CFrameWnd::OnGetMinMaxInfo(lpMMI);
}

void mySdiFrameWnd::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
    if (!bCalcValidRects || !lpncsp) return;
    // The rectangle comes in as the window and goes out as the client area. A normal 800 by 600
    // window gets a client of 792 by 592.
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
    // Each fill covers all but the outer edge of the one before. The steps of 1 and 2 pixels leave
    // rings 1, 2 and 1 wide, which together make up kBorder, and the clip keeps the client area
    // untouched.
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
    // Skipping the default handling stops the system from drawing its own caption over the rings.
    // TRUE lets the change of activation go ahead.
    return TRUE;
}

// ---- myMdiFrameWnd --------------------------------------------------------------------------

BOOL myMdiFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= kMdiStartStyle;
    return CMDIFrameWnd::PreCreateWindow(cs);
}

void myMdiFrameWnd::PreSubclassWindow() {
    CMDIFrameWnd::PreSubclassWindow();
}

int myMdiFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // Here the caption goes once the window exists, but still before the bar is created.
    ModifyStyle(WS_CAPTION, 0);
    return CreateMenuBar() ? 0 : -1;
}

void myMdiFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    // The base class runs first so that its values are the ones replaced. With a 40-pixel taskbar
    // at the top of a 1920 by 1080 screen, the frame maximises to 1920 by 1040 at (0, 40), with no
    // overhang.
    CMDIFrameWnd::OnGetMinMaxInfo(lpMMI);
    RECT work{};
    if (lpMMI && WorkArea(&work)) {
        lpMMI->ptMaxPosition = POINT{work.left, work.top};
        lpMMI->ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
    }
}

void myMdiFrameWnd::OnNcPaint() {
    skinshell::FillNonClient(this, RGB(0, 0, 0));
}
