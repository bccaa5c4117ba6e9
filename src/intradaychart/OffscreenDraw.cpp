#include "src/intradaychart/OffscreenDraw.h"

#include "src/panelbase/Module.h"

#include "platform/afx/Wnd.h"
#include "platform/gdi/MemDC.h"

namespace intraday {

void DrawOffscreen(CModule& module, CWnd* window) {
    if (!window) return;
    CDC* dc = window->GetDC();
    if (!dc) return;
    {
        CMemDC mem(dc, module.m_rect);
        mem.SetBkMode(TRANSPARENT);
        module.Draw(&mem, 1);
    }
    window->ReleaseDC(dc);
}

}  // namespace intraday
