#pragma once
// Device contexts on windows: CPaintDC (BeginPaint/EndPaint inside WM_PAINT), CClientDC
// (the client area, GetDC/ReleaseDC) and CWindowDC (the whole window, frame included).
// Each draws into the window's top-level surface through the drawing layer's CDC, with the
// window's client (or window) origin at device (0, 0) and output clipped to the window.

#include "platform/gdi/Dc.h"
#include "platform/user/Msg.h"

class CWnd;

class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)

public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd = nullptr;
};

class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)

public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd = nullptr;
};

class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)

public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd = nullptr;
};
