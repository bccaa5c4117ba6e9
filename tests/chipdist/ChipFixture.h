#pragma once
// The chip distribution's fixture: the quote panels' child view and stock table, a period-chart
// controller holding generated day bars with a real main pane, and a CCostMode bound to it.

#include "PanelsFixture.h"

#include "src/chipdist/CostMode.h"
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"
#include "src/stockdb/StockRecords.h"

#include <memory>
#include <vector>

namespace chiptest {

constexpr LONG kStock = 600036;

// n day bars: dates from 20200101 upward (one a day), closes on a slow wave between 8 and 12,
// each bar 0.4 high, volume 1000 + 10 * (i % 7).
std::vector<CHisDay> WaveBars(int n);
// n bars all at one price.
std::vector<CHisDay> FlatBars(int n, float price);

class ChipFixture : public paneltest::PanelsFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Gives the controller these bars and visible range.
    void SetBars(const std::vector<CHisDay>& bars);
    void Show(short first, short end);
    // A module bound to the controller (made on first use).
    CCostMode& Mode();
    // The character height the band is measured with.
    int CharHeight() const;

    std::unique_ptr<CHisQuotes> quotes;
    CHisChartModule* pane = nullptr;  // owned by quotes
    std::unique_ptr<CCostMode> mode;
};

}  // namespace chiptest
