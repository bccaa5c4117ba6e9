// CDC::GetWindow: the window behind a window context, from the window layer.

#include "platform/gdi/Dc.h"
#include "platform/user/Paint.h"
#include "platform/afx/Wnd.h"

CWnd* CDC::GetWindow() const {
    HWND hwnd = m_hDC ? ::WindowFromDC(m_hDC) : nullptr;
    return hwnd ? CWnd::FromHandle(hwnd) : nullptr;
}
