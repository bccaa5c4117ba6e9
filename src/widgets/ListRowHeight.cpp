#include "src/widgets/ListRowHeight.h"

#include "platform/afx/Wnd.h"

namespace widgets {

void RemeasureListRows(CWnd* list) {
    if (!list || !list->GetSafeHwnd()) return;
    CRect rc;
    list->GetWindowRect(&rc);
    WINDOWPOS position{};
    position.hwnd = list->m_hWnd;
    position.cx = rc.Width();
    position.cy = rc.Height();
    position.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    list->SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
}

void MeasureListRow(LPMEASUREITEMSTRUCT item, int height) {
    if (item && height > 0) item->itemHeight = static_cast<UINT>(height);
}

}  // namespace widgets
