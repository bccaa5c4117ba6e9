#include "platform/user/BufferedPaint.h"

#include "platform/gdi/DcDevice.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"

namespace platform::ui {

namespace {

// Draws `area` of the window through a memory context laid over it; false when no memory
// context could be made (the caller then paints directly).
bool PaintThroughMemory(HDC target, const RECT& area, ClientPainter painter, void* context) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    HDC mem = ::CreateCompatibleDC(target);
    if (!mem) return false;
    HBITMAP bitmap = ::CreateCompatibleBitmap(target, width, height);
    if (!bitmap) {
        ::DeleteDC(mem);
        return false;
    }
    HGDIOBJ oldBitmap = ::SelectObject(mem, bitmap);
    // A recorded window records the painter's own calls, where they land, not just the copy
    // (the memory context made compatible with it records them); the window's own pixels
    // brought in underneath are no drawing of the painter's.
    DcDevice* from = DcDevice::FromHandle(mem);
    auto recorder = from ? from->SwapRecorder(nullptr) : nullptr;
    ::BitBlt(mem, 0, 0, width, height, target, area.left, area.top, SRCCOPY);
    if (from) from->SwapRecorder(std::move(recorder));
    ::SetViewportOrgEx(mem, -area.left, -area.top, nullptr);
    painter(context, mem, area);
    ::SetViewportOrgEx(mem, 0, 0, nullptr);
    ::BitBlt(target, area.left, area.top, width, height, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
    return true;
}

}  // namespace

LRESULT PaintClient(HWND hwnd, UINT msg, WPARAM wParam, ClientPainter painter, void* context) {
    if (msg == WM_PRINTCLIENT) {
        if (HDC dc = reinterpret_cast<HDC>(wParam)) {
            RECT client{};
            ::GetClientRect(hwnd, &client);
            painter(context, dc, client);
        }
        return 0;
    }
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(hwnd, &ps);
    if (dc) {
        const RECT& area = ps.rcPaint;
        const bool empty = area.left >= area.right || area.top >= area.bottom;
        if (empty || !PaintThroughMemory(dc, area, painter, context)) painter(context, dc, area);
    }
    ::EndPaint(hwnd, &ps);
    return 0;
}

}  // namespace platform::ui
