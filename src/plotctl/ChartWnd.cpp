#include "src/plotctl/ChartWnd.h"

#include "src/plotctl/PlotResources.h"
#include "src/skinshell/base/SkinMemDC.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

namespace plotctl {

CChartWnd::CChartWnd(const char* className, const char* title, bool takesFocus, bool nullBrush)
    : m_className(className), m_title(title), m_takesFocus(takesFocus), m_nullBrush(nullBrush) {}

CChartWnd::~CChartWnd() {
    if (m_hWnd) DestroyWindow();
}

int CChartWnd::CreateChart(CWnd* parent, const CRect& rect, UINT id) {
    LPCTSTR frameworkClass = AfxRegisterWndClass(CS_DBLCLKS);
    return CWnd::Create(frameworkClass, m_title, WS_CHILD | WS_VISIBLE, rect, parent, id) ? 1 : 0;
}

BOOL CChartWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!m_className) return CWnd::PreCreateWindow(cs);
    HINSTANCE module = ResourceModule();
    WNDCLASS wc{};
    if (!::GetClassInfo(module, m_className, &wc)) {
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = module;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = m_nullBrush ? static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH))
                                       : reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        wc.lpszClassName = m_className;
        if (!::RegisterClass(&wc)) return FALSE;
    }
    cs.lpszClass = m_className;
    return TRUE;
}

LRESULT CChartWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_takesFocus && message >= WM_LBUTTONDOWN && message <= WM_RBUTTONDBLCLK && GetFocus() != this)
        SetFocus();
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CChartWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CChartWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    skinshell::CMemDC surface(&dc, &client);
    DrawChart(&surface, client);
}

}  // namespace plotctl
