#pragma once
// The figures the fund-flow panels draw, apart from any window: totals and shares of a range
// of market statistics, the two rings made of them, and the number texts of every panel.
//
// Number texts differ on purpose from panel to panel (which unit a value switches at, whether
// it is rounded first), so each keeps its own routine here.

#include "platform/core/CString.h"

#include <array>

// Totals and shares of one statistics range. A share is a fraction of buy plus sell amount;
// -10 marks a share without value.
struct FundStatResult {
    double buyAmount = 0;
    double sellAmount = 0;
    double netAmount = 0;
    float mainBuyShare = 0;
    float mainSellShare = 0;
    float retailBuyShare = 0;
    float retailSellShare = 0;
    float buyOrders = 0;
    float sellOrders = 0;
    float mainBuyOrders = 0;
    float mainSellOrders = 0;
    float retailBuyOrders = 0;
    float retailSellOrders = 0;
};

// The 21 figures of the two rings: 0 net amount; 1-4 main buy, main sell, retail buy, retail
// sell shares (each at least 0); 5, 6 buy and sell amounts (at least 0); 7-10 the four parts as
// amounts; 11-14 the four order shares; 15-20 buy, sell, main buy, main sell, retail buy,
// retail sell orders.
using FundRingData = std::array<float, 21>;

namespace capflow {

constexpr float kNoShare = -10.0f;

// The result from the eight accumulators A0-A3 (buy, sell, main buy, main sell amounts) and
// B0-B3 (the same as order counts).
FundStatResult ResultFromAccumulators(const float acc[8]);
// The ring figures of a result; false when buy and sell amount are equal and not above 0
// (nothing to draw).
bool BuildRingData(const FundStatResult& result, FundRingData& ring);

// One segment of a ring: GDI+ angles in degrees, clockwise from the positive x axis.
struct RingSegment {
    float start = 0;
    float sweep = 0;
};
// The four segments from 90 degrees on, each starting where the previous ended, sweeping
// share x 360: in the order the shares are given.
std::array<RingSegment, 4> RingSegments(float a, float b, float c, float d);

// Above 100,000,000 "%.01f亿" of value / 1e8, otherwise "%.01f万" of value / 1e4.
CString FormatAmount(double value);
// Below 10,000 "%.f笔"; below 1e8 "%.01f万笔" of value / 1e4; otherwise "%.02f亿笔".
CString FormatTradeCount(double value);
// The industry block's total amount: below 100,000 a whole number (rounded); below 1e8
// "%.02f万" (+0.005); otherwise "%.02f亿" (+0.005).
CString FormatTurnover(double value);
// Per-stock short amount: above 1e8 "%.01f亿"; strictly between -0.005 and 0.005 "0"; else
// "%.01f万" of value / 1e4.
CString FormatFlowShort(double value);
// Per-stock rounded amount: beyond ±1e8 "%.2f亿" (+0.005), beyond ±1e4 "%.1f万" (+0.005),
// else the value + 0.5 as a whole number.
CString FormatFlowRounded(double value);
// An amount already in 万: "%.1f亿" of x / 1e4 when that is above 1, else "%.1f万".
CString FormatWan(double value);

}  // namespace capflow
