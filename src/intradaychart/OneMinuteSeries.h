#pragma once
// The one-minute bar series of the intraday chart, on which the price pane's formula overlay
// is computed: a buffer of 2410 bars filled from its end (the first reply's bars end at index
// 2408), later minutes appended after the last valid bar and earlier days put before the first
// one; the bars grouped by minute time; one drawn bar per group; and the window of groups the
// chart shows.
//
// Bar times are yymmddhhmm stamps: kept in the 32-bit field, read as uint32_t and compared in
// 64 bits.

#include "src/stockdb/StockRecords.h"

#include <cstdint>
#include <vector>

namespace intraday {

class OneMinuteSeries {
public:
    static constexpr int kCapacity = 2410;
    static constexpr int kPeriodOneMinute = 6;

    // Everything back to "nothing received": capacity -1, no bars, no groups, since-date 0.
    void Reset();

    // Places a reply's bars. update 0 puts them before the held bars (or, for the first
    // reply, at the end of the buffer); any other update appends or overwrites. Returns false
    // (nothing changed) when the reply would pass the capacity or its bars neither follow nor
    // match the held ones.
    bool Place(uint8_t update, const std::vector<CHisDay>& bars);

    // A reply of no bars with update 0 after a first reply: the first valid index becomes 0.
    void EmptyPage();

    // Chooses the bars of the shown days (todayYymmdd: the trading date's last six digits) and
    // groups them by minute time.
    void CalcDrawDays(int days, int perDay, bool withFormula, int32_t todayYymmdd);
    // The window over the groups for `width` drawn positions; cursor is moved and clamped.
    void CalcDraw(int width, int& cursor);
    // Rebuilds one drawn bar per group.
    void BuildDrawn();

    static bool IsSamePeriod(int period, uint32_t a, uint32_t b) {
        return period == kPeriodOneMinute && a == b;
    }
    static uint64_t TimeOf(const CHisDay& bar) { return static_cast<uint32_t>(bar.m_lDate); }

    int Capacity() const { return m_nCapacity; }
    int FirstValid() const { return m_nFirstValid; }
    int LastValid() const { return m_nLastValid; }
    int FirstDrawn() const { return m_nFirstDrawn; }
    int BarCount() const { return m_nBarCount; }
    bool HasBars() const { return m_nCapacity > 0 && m_nLastValid >= m_nFirstValid && m_nLastValid >= 0; }
    const CHisDay& Bar(int i) const { return m_Bars[static_cast<size_t>(i)]; }
    int GroupCount() const { return static_cast<int>(m_Groups.size()); }
    struct Group {
        short first = 0;
        short last = 0;
    };
    const std::vector<Group>& Groups() const { return m_Groups; }
    const std::vector<CHisDay>& Drawn() const { return m_Drawn; }
    int WindowBegin() const { return m_nBegin; }
    int WindowEnd() const { return m_nEnd; }

    int32_t m_lSinceDate = 0;
    int m_nPeriod = kPeriodOneMinute;
    int m_bNewRequest = 0;
    int m_nScroll = 0;

private:
    void AllocMem(int capacity);

    int m_nCapacity = -1;
    std::vector<CHisDay> m_Bars;
    int m_nFirstValid = 0;
    int m_nLastValid = -1;
    int m_nFirstDrawn = -1;
    int m_nBarCount = -1;
    std::vector<Group> m_Groups;
    std::vector<CHisDay> m_Drawn;
    int m_nBegin = 0;
    int m_nEnd = 0;
    int m_nPrevGroups = 0;
    int m_nRememberedEnd = -1;  // the window end of the build before a placement
};

}  // namespace intraday
