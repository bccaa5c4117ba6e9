#include "platform/user/BufferedPaint.h"

#include "platform/gdi/DcDevice.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"

namespace platform::ui {

namespace {

// The calling thread's paint buffer, kept from one paint to the next of the same size: a paint
// starts by copying the window's pixels over the whole buffer (or its painter fills all of it),
// so a buffer painted before serves exactly as a fresh one, without allocating and clearing a
// window's worth of pixels each time.
struct PaintBuffer {
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
    bool busy = false;  // a paint inside a paint makes a buffer of its own
    ~PaintBuffer() {
        if (bitmap) ::DeleteObject(bitmap);
    }
};

thread_local PaintBuffer t_buffer;

// A buffer of the size for one paint: the thread's own when it is free, else a fresh one (which
// the caller deletes; *kept false).
HBITMAP TakeBuffer(HDC target, int width, int height, bool* kept) {
    PaintBuffer& b = t_buffer;
    *kept = !b.busy;
    if (b.busy) return ::CreateCompatibleBitmap(target, width, height);
    if (!b.bitmap || b.width != width || b.height != height) {
        if (b.bitmap) ::DeleteObject(b.bitmap);
        b.bitmap = ::CreateCompatibleBitmap(target, width, height);
        b.width = b.bitmap ? width : 0;
        b.height = b.bitmap ? height : 0;
    }
    if (!b.bitmap) return nullptr;
    b.busy = true;
    return b.bitmap;
}

void GiveBackBuffer(HBITMAP bitmap, bool kept) {
    if (kept)
        t_buffer.busy = false;
    else
        ::DeleteObject(bitmap);
}

// Draws `area` of the window through a memory context laid over it; false when no memory
// context could be made (the caller then paints directly).
bool PaintThroughMemory(HDC target, const RECT& area, ClientPainter painter, void* context,
                        PaintCover cover) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    HDC mem = ::CreateCompatibleDC(target);
    if (!mem) return false;
    bool kept = false;
    HBITMAP bitmap = TakeBuffer(target, width, height, &kept);
    if (!bitmap) {
        ::DeleteDC(mem);
        return false;
    }
    // Given back however the paint ends (a painter may throw).
    struct GiveBack {
        HDC mem;
        HBITMAP bitmap;
        bool kept;
        ~GiveBack() {
            ::DeleteDC(mem);
            GiveBackBuffer(bitmap, kept);
        }
    } giveBack{mem, bitmap, kept};
    HGDIOBJ oldBitmap = ::SelectObject(mem, bitmap);
    if (cover == PaintCover::Partial) {
        // A recorded window records the painter's own calls, where they land, not just the copy
        // (the memory context made compatible with it records them); the window's own pixels
        // brought in underneath are no drawing of the painter's.
        DcDevice* from = DcDevice::FromHandle(mem);
        auto recorder = from ? from->SwapRecorder(nullptr) : nullptr;
        ::BitBlt(mem, 0, 0, width, height, target, area.left, area.top, SRCCOPY);
        if (from) from->SwapRecorder(std::move(recorder));
    }
    ::SetViewportOrgEx(mem, -area.left, -area.top, nullptr);
    painter(context, mem, area);
    ::SetViewportOrgEx(mem, 0, 0, nullptr);
    ::BitBlt(target, area.left, area.top, width, height, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, oldBitmap);
    return true;
}

}  // namespace

LRESULT PaintClient(HWND hwnd, UINT msg, WPARAM wParam, ClientPainter painter, void* context,
                    PaintCover cover) {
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
        if (empty || !PaintThroughMemory(dc, area, painter, context, cover)) painter(context, dc, area);
    }
    ::EndPaint(hwnd, &ps);
    return 0;
}

}  // namespace platform::ui
