#include "outside/genericpane/CommonViewerView.h"

CommonViewerView::CommonViewerView(bool flag)
    : CPlaceholderPage("通用数据", "CommonViewerView", "genericpane"), m_bFlag(flag) {}
