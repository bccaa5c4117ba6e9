#include "src/shellhost/BarSplitter.h"

#include "src/shellhost/Layout.h"

#include "platform/user/Input.h"
#include "platform/user/Resources.h"
#include "platform/afx/WindowDc.h"

IMPLEMENT_DYNAMIC(CBarSplitter, CWnd)

CBarSplitter::CBarSplitter(CmyLayout* layout, bool horizontal)
    : m_pLayout(layout), m_bHorizontal(horizontal) {
    HINSTANCE library = platform::ui::ResourceLibrary("shellhost.dll");
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(library);
    m_hCursorLeftRight = ::LoadCursor(library, MAKEINTRESOURCE(kCursorLeftRight));
    m_hCursorUpDown = ::LoadCursor(library, MAKEINTRESOURCE(kCursorUpDown));
    AfxSetResourceHandle(previous);
    // Without cursor images in the library the standard resize cursors stand in; they show
    // the same directions.
    if (!m_hCursorLeftRight) m_hCursorLeftRight = ::LoadCursor(nullptr, IDC_SIZEWE);
    if (!m_hCursorUpDown) m_hCursorUpDown = ::LoadCursor(nullptr, IDC_SIZENS);
}

CBarSplitter::~CBarSplitter() = default;

BOOL CBarSplitter::Create(CWnd* pParent, UINT nID) {
    return CWnd::Create("BUTTON", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, nID);
}

void CBarSplitter::OnLButtonDown(UINT nFlags, CPoint point) {
    ::GetCursorPos(&m_ptLast);
    m_bDragging = true;
    SetCapture();
    CWnd::OnLButtonDown(nFlags, point);
}

void CBarSplitter::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bDragging) {
        CPoint now;
        ::GetCursorPos(&now);
        const int delta = m_bHorizontal ? now.x - m_ptLast.x : now.y - m_ptLast.y;
        if (delta != 0 && m_pLayout) m_pLayout->splitter_wnd(this, delta);
        // Remembered also when the layout refused the move: the bar does not jump back later.
        m_ptLast = now;
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CBarSplitter::OnLButtonUp(UINT nFlags, CPoint point) {
    m_bDragging = false;
    ::ReleaseCapture();
    Invalidate();
    CWnd::OnLButtonUp(nFlags, point);
}

BOOL CBarSplitter::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CBarSplitter::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_crBar);
}

BOOL CBarSplitter::OnSetCursor(CWnd*, UINT, UINT) {
    ::SetCursor(m_bHorizontal ? m_hCursorLeftRight : m_hCursorUpDown);
    return TRUE;
}
