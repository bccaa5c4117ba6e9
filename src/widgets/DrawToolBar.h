#pragma once
// CDrawToolBar: the tool bar of the chart drawing tools, wrapped into a number of columns.

#include "platform/afx/ToolBar.h"

class CDrawToolBar : public CToolBar {
public:
    CDrawToolBar();

    // Ends a row after every `columns` buttons (TBBS_WRAPPED) and has the frame lay its bars
    // out again. A count of 0 is refused (FALSE, nothing changes).
    BOOL SetColumns(unsigned int columns);

    unsigned int m_nColumns = 3;
};
