#pragma once
// The money that changed hands today by order size, as the quote server's order-size series
// (2006 kind 14, src/capflow/FundFlowWire.h) gives it: for every minute position the amounts
// bought and sold since the open in extra-large, large, medium and small orders. The fund
// statistics band of an index and the order-book analysis of a stock both read it; this is the
// arithmetic without a window: the totals of a range of minutes, the split of each order size,
// the curve of net inflow, and the texts.

#include "src/capflow/FundFlowWire.h"

#include "platform/core/CString.h"

#include <array>
#include <vector>

namespace capflowbase {

constexpr int kSizeCount = 4;
// "超大单", "大单", "中单", "小单".
extern const char* const kSizeNames[kSizeCount];
// Minute positions of a trading day: 9:30 (the opening) and the 240 minutes up to 15:00.
constexpr int kDayPositions = 241;

// Amounts (yuan) bought and sold by order size.
struct SizeAmounts {
    std::array<float, kSizeCount> buy{};
    std::array<float, kSizeCount> sell{};

    float Buy() const;
    float Sell() const;
    float Net() const { return Buy() - Sell(); }
    float NetOf(int size) const { return buy[static_cast<size_t>(size)] - sell[static_cast<size_t>(size)]; }
    // What was bought less what was held before (a range's own amounts from two running totals).
    SizeAmounts operator-(const SizeAmounts& before) const;
};

// One row of the split: an order size (or the total, size -1).
struct SplitRow {
    const char* name = "";
    float buy = 0;
    float sell = 0;
    float net = 0;
    // The part of the row's turnover that was bought, 0 to 1 (0.5 without turnover), and the
    // row's turnover over the largest row's, 0 to 1: the lengths of its bar.
    double buyShare = 0.5;
    double scale = 0;
};

class SizeFlowSeries {
public:
    // Takes a read series reply of kind 14 (the records at positions first + i); the positions
    // it carries replace those held, and the series is cut after the last one (a new day's first
    // answer is shorter than the last day's). Returns the first position that changed, or -1.
    int Store(const capflow::SeriesReply& reply);
    void Clear();

    // Positions held: 0 .. Count() - 1.
    int Count() const { return static_cast<int>(m_points.size()); }
    const SizeAmounts& At(int position) const { return m_points[static_cast<size_t>(position)]; }
    // The amounts of positions first .. last (running totals at last less those before first),
    // last clamped to the positions held; nothing held, or a range that starts after it ends,
    // gives zeros.
    SizeAmounts Range(int first, int last) const;
    SizeAmounts Latest() const { return m_points.empty() ? SizeAmounts{} : m_points.back(); }

private:
    std::vector<SizeAmounts> m_points;
};

// The four order sizes and the total of some amounts, in that order.
std::array<SplitRow, kSizeCount + 1> SplitRows(const SizeAmounts& amounts);

// An amount with the terminal's units ("1.23亿", "-456.7万"); "-" without data.
CString AmountText(float yuan, bool held);
// "09:30-10:15" of two minute positions of the Shanghai and Shenzhen day (last below 0:
// "09:30-", nothing traded yet), as the statistics range shows.
CString RangeText(int first, int last);

}  // namespace capflowbase
