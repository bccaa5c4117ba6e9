#pragma once
// The set-up the quote-grid benches share: the headless display, a child view with the grid's
// fonts, the terminal's shipped colour scheme, and the simulator's whole market in the stock
// table, each security with its quote of the day, as the terminal holds them after its code
// list and first snapshot.

#include "bench/BenchChildView.h"
#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/display/Headless.h"

#include "tools/quotesim/Market.h"

#include <filesystem>

namespace benchsupport {

class GridBenchSetUp {
public:
    // binDir is the build's program folder (the colour scheme's source).
    GridBenchSetUp(const quotesim::Market& market, const std::filesystem::path& binDir) {
        platform::display::InstallHeadless();
        g_MyChildView = &child;
        child.m_nCharWidth = 8;
        child.m_nCharHeight = 14;
        child.CreateFonts();
        LoadShippedColours(binDir);
        for (const quotesim::SimStock& s : market.Stocks()) {
            auto* stock = new CStock;
            stock->m_cMarket = static_cast<signed char>(s.market);
            stock->m_lCode = static_cast<LONG>(s.code);
            stock->SetName(s.name.c_str());
            stock->Init();
            stock->m_fValue[0] = s.prevClose;
            stock->m_fValue[1] = s.open;
            stock->m_fValue[2] = s.last;
            stock->m_fValue[3] = s.high;
            stock->m_fValue[4] = s.low;
            stock->m_fValue[5] = static_cast<float>(s.volume);
            stock->m_fValue[6] = static_cast<float>(s.amount);
            stock->m_fValue[62] = s.last - s.prevClose;
            stock->m_fValue[63] = s.prevClose > 0 ? (s.last - s.prevClose) * 100 / s.prevClose : 0;
            g_MyInsetStock(stock);
        }
    }

    BenchChildView child;
};

}  // namespace benchsupport
