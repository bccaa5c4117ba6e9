#pragma once
// The records the intraday chart keeps in memory: one minute of one stock and one past
// trading day, and the data types that choose the per-minute values.

#include <cstdint>

#pragma pack(push, 1)

// One minute of one stock. Which of the kind-dependent values a minute carries depends on the
// data type of the reply that filled it.
struct Minute {
    float fPrice;      // last price of the minute
    float fVolume;     // the day's cumulative volume at the end of the minute
    float fAmount;     // the day's cumulative amount
    float fValueA;     // bid volume / buy value / first fund-flow value / breadth ratio
    float fValueB;     // ask volume / sell value / second fund-flow value
    float fAvgPrice;   // average price line
    float fMinVolume;  // volume of this minute alone
    float fStrength;   // signed buying/selling strength of an index
    int32_t nWhole;    // a whole-number value of the precious-metals record (not read here)
    float fValueC;     // third fund-flow value
    float fValueD;     // fourth fund-flow value
    float fValueE;     // long/short percentage
};
static_assert(sizeof(Minute) == 48, "a minute is twelve 32-bit values");

// One past trading day of the chart or of an overlay.
struct tagHISMINUTE {
    float fPreClose;
    float fOpen;
    float fHigh;
    float fLow;
    float fVolBase;  // volume-ratio base
    int16_t nFirst;  // first minute position filled (never below 0)
    int16_t nEnd;    // one past the last filled position (at most 241)
    int32_t lDate;   // yyyymmdd
    Minute minutes[241];
    float fSeries1[241];  // sub-chart series the panes compute for this day
    float fSeries2[241];
};
static_assert(sizeof(tagHISMINUTE) == 13524, "a past day is 13,524 bytes");

#pragma pack(pop)

namespace intraday {

constexpr int kDayMinutesMax = 241;  // room of a past-day block
constexpr int kBidEntries = 10;      // call-auction minutes from 9:15
constexpr int kMaxOverlays = 5;
constexpr int kMaxDays = 10;

// The data types (a 16-bit number): sub-chart and per-minute value set.
enum DataType : short {
    kTypeVolume = 0,
    kTypeBidAsk = 1,
    kTypeVolumeRatio = 2,
    kTypeBidAskAlt = 3,
    kTypeFundFlow = 4,
    kTypeBoardFunds = 5,
    kTypeLongShort = 6,
    kTypeLongShortAlt = 16,
    kTypeIndex = 64,
    kTypeIndexFundFlow = 65,
    kTypeIndexBoardFunds = 66,
    kTypeIndexLongShort = 67,
};

// One of the types above.
bool IsKnownDataType(int type);
// 64 to 68: the index range.
inline bool IsIndexRange(int type) {
    return type >= 64 && type <= 68;
}

// Prices travel as 2-byte hundredths for stocks with any of these type bits.
constexpr uint32_t kShortPriceBits = 0x2002;

}  // namespace intraday
