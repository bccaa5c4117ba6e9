#pragma once
// A child view whose quote session is logged in to the simulator's whole market (about 6,000
// securities), for the pages that show a market at once: a top-level host of a screen's size
// for the page, the page's replies taken at every broadcast as the terminal's child view hands
// them on, the shipped colour scheme (red rises, green falls on black) as the terminal loads it,
// and the simulator's own order of a market's stocks by a field (as it sorts the quote
// table's snapshot pages).

#include "TickerFixture.h"

#include "src/panelbase/PanelView.h"

#include "tools/quotesim/Market.h"

#include <memory>
#include <string>
#include <vector>

namespace marketpage {

class MarketPageFixture : public shelltest::TickerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A top-level host of width x height for a page; the page (owned by the test) is created
    // over its whole client area and receives the quote replies.
    bool Show(CPanelView* page, int width, int height);
    // The simulator's order of a mask's stocks by a field, ties by stock id.
    std::vector<LONG> ServerOrder(uint32_t mask, int16_t field, int dir);
    // The simulator's value of a field of a stock.
    float ServerValue(LONG id, int16_t field);
    // Writes the page's host to <folder>/<name>.png; false when it could not.
    bool SavePng(const std::string& name);

    quotesim::Market whole{quotesim::Market::Full{}, 11};
    DWORD savedColours[64] = {};
    shelltest::HostWnd pageHost;
    CPanelView* page = nullptr;  // not owned
};

}  // namespace marketpage
