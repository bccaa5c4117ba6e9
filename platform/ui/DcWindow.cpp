// CDC::GetWindow: the window behind a window context, from the window layer.

#include "platform/ui/Dc.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Wnd.h"

CWnd* CDC::GetWindow() const {
    HWND hwnd = m_hDC ? ::WindowFromDC(m_hDC) : nullptr;
    return hwnd ? CWnd::FromHandle(hwnd) : nullptr;
}
