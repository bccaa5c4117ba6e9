#pragma once
// The client-area paint of a window procedure, for WM_PAINT and WM_PRINTCLIENT alike:
//
//     case WM_PAINT:
//     case WM_PRINTCLIENT:
//         return PaintClient(m_hwnd, msg, wParam, [this](HDC dc, const RECT&) { Paint(dc); });
//
// The painter draws the client area in client coordinates; `area` is the part that needs it
// (a painter may skip what lies outside).
//   WM_PAINT: BeginPaint, then the painter draws into a memory context over the update
//     rectangle, which starts as a copy of what the window shows there (so what the painter
//     leaves alone keeps the parent's or the erased background), and the result is copied to
//     the window in one blit, so a half-drawn control is never seen. EndPaint after. With
//     nothing to update the painter still runs, on the paint context, as a plain BeginPaint
//     would let it.
//   WM_PRINTCLIENT: the painter draws straight into the caller's context (wParam) over the
//     whole client area; nothing when wParam is null. Callers that record drawing rely on
//     seeing the painter's own calls there.
// Both answer 0.
//
// A painter whose first drawing fills every pixel of the area (a list that fills its
// background before its rows) says so with PaintCover::Whole: its buffer then starts without
// the copy of the window's pixels, which nothing would show.

#include "platform/user/Msg.h"

#include <type_traits>
#include <utility>

namespace platform::ui {

using ClientPainter = void (*)(void* context, HDC dc, const RECT& area);

// How much of its area a painter covers, which decides what its buffer starts as.
enum class PaintCover {
    Partial,  // it may leave pixels alone: they keep what the window shows
    Whole,    // it fills every pixel of the area before anything else
};

LRESULT PaintClient(HWND hwnd, UINT msg, WPARAM wParam, ClientPainter painter, void* context,
                    PaintCover cover = PaintCover::Partial);

template <class Painter>
requires std::is_invocable_v<Painter&, HDC, const RECT&> LRESULT
PaintClient(HWND hwnd, UINT msg, WPARAM wParam, Painter&& painter, PaintCover cover = PaintCover::Partial) {
    using P = std::remove_reference_t<Painter>;
    return PaintClient(
        hwnd, msg, wParam,
        [](void* context, HDC dc, const RECT& area) { (*static_cast<P*>(context))(dc, area); },
        const_cast<void*>(static_cast<const void*>(std::addressof(painter))), cover);
}

}  // namespace platform::ui
