#pragma once
// The star chart CStarView. Stand-in: a CPlaceholderPage that names itself and records the
// panel-view protocol calls it gets.

#include "src/panelbase/PlaceholderPage.h"

class CStarView : public CPlaceholderPage {
public:
    CStarView();
};
