#pragma once
// CHisOilDataAdapter: turns the precious-metals server's period answers and latest quotes into
// the K-line controller's bars. The server delivers every period ready-made; each answer bar
// becomes one KLineDayData with a key of the chart's form (yyyymmdd for the day-based codes,
// yymmddhhmm in local time for the minute codes), and a KlineDataAck says where the bars go in
// the whole series: day pages come newest first and are placed backwards from the end, a
// minute page always ends at the newest bar. A latest quote newer than every bar received
// becomes a live bar appended after the series (and replaced in place by each later quote).

#include "src/periodchart/MetalsWire.h"

#include <cstdint>
#include <vector>

struct KlineDataAck {
    int lStockID = 0;
    short nCode = 0;
    int nTotal = 0;
    short nStart = 0;  // index of the first bar in the whole series
    short nCount = 0;
};

struct KLineDayData {
    int lKey = 0;
    float fOpen = 0, fHigh = 0, fLow = 0, fClose = 0;
    float fAmount = 0, fVolume = 0;
};

class CHisOilDataAdapter {
public:
    // Forgets the series: counts 0, the period kind back to 1 (day).
    void Reset();
    // The offset of the next page, or false when the whole series has been received.
    bool NextOffset(short& offset) const;
    // Adapts one period answer. False (nothing changed) when it is malformed.
    bool Adapt(const periodchart::GjsPeriodAnswer& head,
               const std::vector<periodchart::GjsPeriodRecord>& records, KlineDataAck& ack,
               std::vector<KLineDayData>& bars);
    // The live bar of a latest quote; false when no history is held yet or the quote is not
    // later than the newest bar received.
    bool LiveBar(const periodchart::GjsLatestQuote& quote, KlineDataAck& ack, KLineDayData& bar);

    int m_nReceived = 0;
    int m_nTotal = 0;
    int m_nExtra = 0;         // 1 once a live bar has been appended
    short m_nKind = 1;        // the position of the last answer's code in the code table, 0 none
    int64_t m_lLastTime = 0;  // seconds since 1970 of the newest bar received
};
