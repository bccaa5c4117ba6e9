#include "src/shellhost/LayoutView.h"

IMPLEMENT_DYNAMIC(CLayoutView, CPanelView)
