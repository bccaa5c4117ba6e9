/*
 * Keeps the day's money by order size as running totals per minute position and derives range
 * amounts, split rows and display texts from them. Store writes the totals into m_points, and
 * Range subtracts two of its entries, so a range costs one subtraction however long it is.
 * SplitRows and the text functions hold no state and work on what they are handed.
 */
#include "views/capflowbase/SizeFlow.h"

#include "src/appstate/NumberFormat.h"
#include "src/stockdb/Stock.h"

#include <algorithm>
#include <cmath>

namespace capflowbase {

const char* const kSizeNames[kSizeCount] = {"超大单", "大单", "中单", "小单"};

namespace {

// The order sizes' slots of a series record: bought 3 to 6, sold 9 to 12.
constexpr int kBuySlot = 3;
constexpr int kSellSlot = 9;

float Sum(const std::array<float, kSizeCount>& v) {
    float sum = 0;
    for (float x : v) sum += x;
    return sum;
}

}  // namespace

float SizeAmounts::Buy() const {
    return Sum(buy);
}

float SizeAmounts::Sell() const {
    return Sum(sell);
}

SizeAmounts SizeAmounts::operator-(const SizeAmounts& before) const {
    SizeAmounts out;
    for (size_t i = 0; i < kSizeCount; ++i) {
        out.buy[i] = buy[i] - before.buy[i];
        out.sell[i] = sell[i] - before.sell[i];
    }
    return out;
}

int SizeFlowSeries::Store(const capflow::SeriesReply& reply) {
    if (!reply.stored) return -1;
    // Both ends are held to the trading day: a reply starting at 239 with 5 records would end at
    // 244, is cut at 241, and only its first two records are used.
    const int first = std::clamp(reply.first, 0, kDayPositions);
    const int end = std::min<int>(first + static_cast<int>(reply.records.size()), kDayPositions);
    if (end <= first) return -1;
    // Positions before the reply's first that were never sent stay as the last one held.
    const int changedFrom = std::min(first, Count());
    // Copied before the resize, which can drop or move the element it comes from. With 100
    // positions held and a reply starting at 103, positions 100 to 102 take the totals of position
    // 99, so a range over them shows no flow.
    const SizeAmounts held = m_points.empty() ? SizeAmounts{} : m_points.back();
    m_points.resize(static_cast<size_t>(end), held);
    for (int p = first; p < end; ++p) {
        const FundFlowRecord& r = reply.records[static_cast<size_t>(p - first)];
        SizeAmounts& a = m_points[static_cast<size_t>(p)];
        for (int i = 0; i < kSizeCount; ++i) {
            a.buy[static_cast<size_t>(i)] = r.Slot(kBuySlot + i);
            a.sell[static_cast<size_t>(i)] = r.Slot(kSellSlot + i);
        }
    }
    return changedFrom;
}

void SizeFlowSeries::Clear() {
    m_points.clear();
}

SizeAmounts SizeFlowSeries::Range(int first, int last) const {
    if (m_points.empty()) return {};
    // Clamping comes before the comparison, so with 50 positions held the range 60 to 70 becomes
    // 60 to 49 and gives zeros.
    last = std::clamp(last, 0, Count() - 1);
    if (first > last) return {};
    first = std::max(first, 0);
    // Positions 30 to 40 are the totals at 40 less those at 29; position 0 has nothing before it
    // to subtract.
    return first == 0 ? At(last) : At(last) - At(first - 1);
}

std::array<SplitRow, kSizeCount + 1> SplitRows(const SizeAmounts& a) {
    std::array<SplitRow, kSizeCount + 1> rows;
    float largest = 0;
    for (int i = 0; i < kSizeCount; ++i) {
        SplitRow& r = rows[static_cast<size_t>(i)];
        r.name = kSizeNames[i];
        r.buy = a.buy[static_cast<size_t>(i)];
        r.sell = a.sell[static_cast<size_t>(i)];
        largest = std::max(largest, r.buy + r.sell);
    }
    SplitRow& total = rows[kSizeCount];
    total.name = "合计";
    total.buy = a.Buy();
    total.sell = a.Sell();
    for (SplitRow& r : rows) {
        r.net = r.buy - r.sell;
        const float turnover = r.buy + r.sell;
        r.buyShare = turnover > 0 ? static_cast<double>(r.buy) / turnover : 0.5;
        // The total row is not part of largest, so its turnover can exceed it and is capped:
        // turnovers of 40, 30, 20 and 10 scale to 1, 0.75, 0.5 and 0.25, and the total of 100 to
        // 1.
        r.scale = largest > 0 ? std::min(1.0, static_cast<double>(turnover) / largest) : 0.0;
    }
    return rows;
}

CString AmountText(float yuan, bool held) {
    static const CString kNone("-");
    return held && std::isfinite(yuan) ? g_MyformatAmount(yuan) : kNone;
}

CString RangeText(int first, int last) {
    CString text;
    // The time is split as hhmm: 930 gives 9 and 30.
    const int from = CStock::Pos2Time(static_cast<short>(std::max(first, 0)), 0);
    if (last < 0) {
        text.Format("%02d:%02d-", from / 100, from % 100);
        return text;
    }
    const int to = CStock::Pos2Time(static_cast<short>(last), 0);
    text.Format("%02d:%02d-%02d:%02d", from / 100, from % 100, to / 100, to % 100);
    return text;
}

}  // namespace capflowbase
