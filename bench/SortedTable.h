#pragma once
// The quote table's grid in a window of its own, showing a market list sorted on the server by a
// field, largest first: the page a user keeps open all day, which the benches of the pages that
// show a whole market measure their pushes against.

#include "src/pricegrid/QuoteTableModule.h"

#include "outside/tablectl/Field.h"

#include "platform/afx/Wnd.h"

namespace benchsupport {

inline void ShowSortedTable(CWnd& window, CQuoteTableModule& grid, short groupIndex, short field, int width,
                            int height) {
    window.CreateEx(0, nullptr, "quote table", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
    grid.m_pOwner = &window;
    grid.SetType(0);
    grid.m_Group.MakeGroup(groupIndex);
    grid.m_Group.m_nSortID = field;
    grid.m_Group.m_cSortDir = -1;
    grid.m_Group.init();
    grid.Size(CRect(0, 0, width, height));
    for (int k = 0; k < grid.GetFieldCount(); ++k)
        if (grid.GetField(k)->m_nFieldID == field) grid.m_nSortCol = static_cast<short>(k);
    grid.m_nSortDir = -1;
}

}  // namespace benchsupport
