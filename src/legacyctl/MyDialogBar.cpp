#include "src/legacyctl/MyDialogBar.h"

#include "src/legacyctl/ChildWindows.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/Thread.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

namespace {

// The pen and brush every dialog bar paints with, and the thread they belong to.
struct SharedLook {
    CPen pen;
    CBrush brush;
    DWORD thread = 0;
};

// Made by the first caller: the user-interface thread, as every caller is a bar's window
// procedure or a call on a bar. They last to the end of the process (never freed, so no exit
// order matters).
SharedLook& Shared() {
    static SharedLook* look = [] {
        auto* made = new SharedLook;
        made->pen.CreatePen(PS_SOLID, 1, CMyDialogBar::kDefaultBorderColour);
        made->brush.CreateSolidBrush(CMyDialogBar::kDefaultBackColour);
        made->thread = ::GetCurrentThreadId();
        return made;
    }();
    return *look;
}

bool OnOwningThread() {
    return Shared().thread == ::GetCurrentThreadId();
}

}  // namespace

BOOL CMyDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    Shared();
    return CDialogBar::Create(pParentWnd, nIDTemplate, nStyle, nID);
}

void CMyDialogBar::SetBorderAttr(int width, COLORREF colour) {
    if (width < 0 || !OnOwningThread()) return;
    SharedLook& look = Shared();
    look.pen.DeleteObject();
    look.pen.CreatePen(PS_SOLID, width, colour);
}

void CMyDialogBar::SetBkColor(COLORREF colour) {
    if (!OnOwningThread()) return;
    SharedLook& look = Shared();
    look.brush.DeleteObject();
    look.brush.CreateSolidBrush(colour);
}

LRESULT CMyDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return OnInitDialog(wParam, lParam);
    return CDialogBar::WindowProc(message, wParam, lParam);
}

LRESULT CMyDialogBar::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CDialogBar::WindowProc(WM_INITDIALOG, wParam, lParam);
    UpdateData(FALSE);
    return result;
}

void CMyDialogBar::OnPaint() {
    CPaintDC dc(this);
    SharedLook& look = Shared();
    CRect client;
    GetClientRect(&client);
    CRgn background;
    background.CreateRectRgnIndirect(&client);
    for (HWND c : legacyctl::ChildWindows(m_hWnd)) {
        const CRect r = legacyctl::PlaceInParent(this, c);
        CRgn child;
        child.CreateRectRgnIndirect(&r);
        background.CombineRgn(&background, &child, RGN_DIFF);
    }
    dc.FillRgn(&background, &look.brush);

    CRect frame;
    GetWindowRect(&frame);
    ScreenToClient(&frame);
    CPen* oldPen = dc.SelectObject(&look.pen);
    dc.MoveTo(frame.left, frame.top);
    dc.LineTo(frame.right - 1, frame.top);
    dc.LineTo(frame.right - 1, frame.bottom);
    dc.LineTo(frame.left, frame.bottom);
    dc.LineTo(frame.left, frame.top);
    dc.SelectObject(oldPen);
}

BOOL CMyDialogBar::OnEraseBkgnd(CDC*) {
    return TRUE;
}
