#include "src/infodoc/TxtView.h"

CTxtView::CTxtView(bool embedded)
    : CPlaceholderPage("基本数据", "CTxtView", "infodoc"), m_bEmbedded(embedded) {}
