#pragma once
// Fixed-size records of the local market-data files. Every file holds these records back to
// back, little-endian, without a header (the replay file has a 20-byte head); a record count
// is always the file length divided by the record size and a trailing partial record is
// ignored.

#include "platform/core/FileRecord.h"
#include "platform/core/WinDef.h"

#pragma pack(push, 1)

// One day bar (files *.day), also the layout of 5-minute (*.5mn) and minute (*.hmn) bars,
// whose first field is a minute stamp instead of a date.
struct CHisDay {
    LONG m_lDate;  // yyyymmdd; for minute bars their time (yymmddhhmm, read as unsigned)
    float m_fOpen;
    float m_fHigh;
    float m_fLow;
    float m_fClose;
    float m_fAmount;
    float m_fVolume;
    float m_fPreClose;  // previous close as published for this bar; differs after an ex-rights date
    // Index bars only: advancing issues in bits 0-9, declining 10-19, unchanged 20-29.
    DWORD m_dwRiseFall;
    DWORD m_dwReserved;  // not read by the stock table
};
static_assert(sizeof(CHisDay) == 40, "day record is 40 bytes");
static_assert(platform::LittleEndianFileRecord<CHisDay>, "day, 5-minute and minute files are little-endian");

// One extended day record (files *.dex): the date and 64 fund-flow values.
struct CExtDay {
    DWORD m_dwDate;  // yyyymmdd
    float m_fValue[64];
};
static_assert(sizeof(CExtDay) == 260, "extended day record is 260 bytes");
static_assert(platform::LittleEndianFileRecord<CExtDay>, "extended day files are little-endian");

// One big order (files data\biglist\...\<code>.dat), kept in ascending (key 1, key 2) order.
struct CBigBar {
    LONG m_lKey1;  // the big-order sums are kept per first key
    LONG m_lKey2;  // orders records that share the first key
    BYTE m_reserved1[12];
    float m_fAmount;           // amount of the order
    signed char m_cDirection;  // < 0 sell, > 0 buy, 0 neither
    BYTE m_reserved2[7];
};
static_assert(sizeof(CBigBar) == 32, "big-order record is 32 bytes");
static_assert(platform::LittleEndianFileRecord<CBigBar>, "big-order files are little-endian");

// The 20-byte head of a replay file: the trading date of its records and the four head words
// of the last review-data reply (previous close and open as float bits, then two floats).
struct ReplayHead {
    LONG m_lDate;
    DWORD m_dwWord[4];
};
static_assert(sizeof(ReplayHead) == 20, "replay head is 20 bytes");
static_assert(platform::LittleEndianFileRecord<ReplayHead>, "replay files are little-endian");

#pragma pack(pop)

// The big-order sums of one first key.
struct s_BigBarValue {
    double m_dBuy = 0;
    double m_dSell = 0;
};

namespace stockdb {

constexpr int kHisDaySize = 40;
constexpr int kExtDaySize = 260;
constexpr int kBigBarSize = 32;
constexpr int kReplayHeadSize = 20;
constexpr int kReplayRecordSize = 208;  // one review snapshot as stored (205 bytes on the wire)
constexpr int kStockRecordSize = 1203;  // CStock::Save / CStock::Load

}  // namespace stockdb
