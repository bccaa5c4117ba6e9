#include "platform/afx/WindowDc.h"

#include "platform/afx/Wnd.h"
#include "platform/user/BufferedPaint.h"
#include "platform/user/Paint.h"

IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(SafeHwnd(pWnd)) {
    if (HDC hdc = ::BeginPaint(m_hWnd, &m_ps)) Attach(hdc);
}

CPaintDC::~CPaintDC() {
    // EndPaint gives the context back; the CDC must not delete it.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(SafeHwnd(pWnd)) {
    if (HDC hdc = ::GetDC(m_hWnd)) Attach(hdc);
}

CClientDC::~CClientDC() {
    HDC hdc = Detach();
    if (hdc) ::ReleaseDC(m_hWnd, hdc);
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(SafeHwnd(pWnd)) {
    if (HDC hdc = ::GetWindowDC(m_hWnd)) Attach(hdc);
}

CWindowDC::~CWindowDC() {
    HDC hdc = Detach();
    if (hdc) ::ReleaseDC(m_hWnd, hdc);
}

void AfxPaintClient(CWnd* pWnd, AfxClientPainter painter, void* context) {
    platform::ui::PaintClient(SafeHwnd(pWnd), WM_PAINT, 0, [&](HDC hdc, const RECT& area) {
        // The context belongs to the paint: the wrapper lends it to the painter and gives it
        // back however the painter ends.
        struct Lent : CDC {
            explicit Lent(HDC h) { Attach(h); }
            ~Lent() override { Detach(); }
        } dc(hdc);
        painter(context, dc, CRect(area));
    });
}
