/*
 * Paints a module synchronously on the caller's thread, without invalidating the window.
 */
#include "src/intradaychart/OffscreenDraw.h"

#include "src/panelbase/Module.h"

#include "platform/afx/Wnd.h"
#include "platform/gdi/MemDC.h"

#include <optional>

namespace intraday {

void DrawOffscreen(CModule& module, CWnd* window, CBitmap* kept) {
    if (!window) return;
    CDC* dc = window->GetDC();
    if (!dc) return;
    {
        // The scope destroys the memory context before ReleaseDC, because its copy to the window
        // still needs the window's DC.
        std::optional<CMemDC> mem;
        if (kept)
            mem.emplace(dc, module.m_rect, *kept);
        else
            mem.emplace(dc, module.m_rect);
        mem->SetBkMode(TRANSPARENT);
        module.Draw(&*mem, 1);
    }
    window->ReleaseDC(dc);
}

}  // namespace intraday
