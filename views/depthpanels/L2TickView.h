#pragma once
// CL2TickView: the level-2 tick-by-tick trades (逐笔成交) of one stock, every trade of the day
// with its time to the second, price, volume and side, as a tape in as many columns as the
// width holds (the trade tape module of the quote panels, CTradeTapeModule). A new stock is
// asked for at once; the window's Up and Down keys page back and forth, as KeyDown does. The
// module takes the replay (and the stock's replay records) itself.

#include "views/depthpanels/LevelTwoModule.h"
#include "src/quotepanels/TradeTapeModule.h"

class CL2TickView : public CLevelTwoView<CTradeTapeModule, LevelTwoReplay::ByModule> {
    DECLARE_DYNAMIC(CL2TickView)

public:
    CL2TickView();
    ~CL2TickView() override;

    // CPanelView overrides
    int KeyDown(UINT nChar) override;
};
