#pragma once
// CSBarViewG: the trades of a precious-metals contract (贵金属成交), every trade of its day with
// its time to the second (exchange time), price with the contract's decimals, lots and the
// buying or selling side, as a tape in as many columns as the width holds (the quote panels'
// CTradeTapeModule, fed on contracts by the precious-metals session's tick answers and quote
// pushes). A new contract is asked for at once; Up and Down page back and forth.

#include "src/panelbase/ModuleView.h"
#include "src/quotepanels/TradeTapeModule.h"

class CSBarViewG : public CModuleView<CTradeTapeModule> {
    DECLARE_DYNAMIC(CSBarViewG)

public:
    CSBarViewG();
    ~CSBarViewG() override;

    // CPanelView overrides
    void RequestData() override;
    int KeyDown(UINT nChar) override;
    void ApplyConfig() override;
};
