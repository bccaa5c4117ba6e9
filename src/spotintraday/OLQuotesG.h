#pragma once
// COLQuotesG: the precious-metals intraday chart panel view. Built for now as a placeholder
// panel that names itself and records the panel-view protocol calls it gets; layouts make it
// with its default constructor and drive it through CPanelView only.

#include "src/shellhost/PlaceholderPage.h"

class COLQuotesG : public CPlaceholderPage {
public:
    COLQuotesG();
};
