#pragma once
// Device contexts on windows: CPaintDC (BeginPaint/EndPaint inside WM_PAINT), CClientDC
// (the client area, GetDC/ReleaseDC) and CWindowDC (the whole window, frame included).
// Each draws into the window's top-level surface through the drawing layer's CDC, with the
// window's client (or window) origin at device (0, 0) and output clipped to the window.

#include "platform/gdi/Dc.h"
#include "platform/user/Msg.h"

#include <memory>
#include <type_traits>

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

// The off-screen paint of a window's OnPaint, the MFC face of platform::ui::PaintClient:
// BeginPaint; `painter(CDC& dc, const CRect& area)` draws in client coordinates on a memory
// context laid over the update area, which starts as a copy of what the window shows there; one
// blit puts the result on the window; EndPaint. What the painter leaves alone keeps the window's
// pixels, so a painter that covers the client area needs no erasing.
using AfxClientPainter = void (*)(void* context, CDC& dc, const CRect& area);
void AfxPaintClient(CWnd* pWnd, AfxClientPainter painter, void* context);

template <class Painter>
requires std::is_invocable_v<Painter&, CDC&, const CRect&>
void AfxPaintClient(CWnd* pWnd, Painter&& painter) {
    using P = std::remove_reference_t<Painter>;
    AfxPaintClient(
        pWnd, [](void* context, CDC& dc, const CRect& area) { (*static_cast<P*>(context))(dc, area); },
        const_cast<void*>(static_cast<const void*>(std::addressof(painter))));
}
