#pragma once
// Finance and ex-rights base data: "Finance.dat" (one finance row per stock) and "power.dat"
// (ex-rights events), both replaced from outside with the base-data package and only read
// here. Loaded on the user-interface thread after login.

#include "platform/core/Collections.h"
#include "platform/core/CString.h"
#include "platform/core/FileRecord.h"
#include "platform/core/WinDef.h"

#include <cstdint>
#include <span>

#pragma pack(push, 1)

// One finance row: the stock id and 23 values in the order of the finance field ids 90-93 and
// 95-113 of the stock table.
struct FinanceData_t {
    LONG m_lStockID;
    float m_fData[23];
};
static_assert(sizeof(FinanceData_t) == 96, "finance row is 96 bytes");
static_assert(platform::LittleEndianFileRecord<FinanceData_t>, "\"Finance.dat\" is little-endian");

// One ex-rights event. AdjustPrice takes the amounts as per 10 shares in the unit of the prices
// it adjusts; FormatText prints them read in thousandths.
class CPowerData {
public:
    LONG m_lStockID;
    LONG m_lDate;          // yyyymmdd
    float m_fBonus;        // bonus shares per 10 shares
    float m_fRights;       // rights shares per 10 shares
    float m_fRightsPrice;  // rights issue price; the adjustment takes a tenth of it per share
    float m_fCash;         // cash dividend per 10 shares
    float m_fTotalShares;
    float m_fFloatShares;
    float m_fExtraBonus;  // further bonus shares per 10; added into m_fBonus when loaded
    float m_fExtra;       // carried along, not used

    // The price after the event: cash dividend taken off, bonus shares divided in, rights
    // shares bought at the rights price; each step only when its amounts are positive.
    float AdjustPrice(float price) const;
    // A number given in thousandths as text with the fewest decimals ("2.5", "2.05", "3");
    // empty for 0 or less.
    static CString FormatValue(int thousandths);
    // The event as one line for tips and notes. Each amount printed is the integer part of the
    // stored number read in thousandths: cash 1500 and bonus 3000 give
    // "2012/06/15(每十股红利1.5元,送3股)".
    CString FormatText() const;

    // Ordered by (stock id, date); equal when both are equal.
    bool operator<(const CPowerData& other) const {
        return m_lStockID != other.m_lStockID ? m_lStockID < other.m_lStockID : m_lDate < other.m_lDate;
    }
    bool operator>(const CPowerData& other) const { return other < *this; }
    bool operator==(const CPowerData& other) const {
        return m_lStockID == other.m_lStockID && m_lDate == other.m_lDate;
    }
};
static_assert(sizeof(CPowerData) == 40, "ex-rights record is 40 bytes");
static_assert(platform::LittleEndianFileRecord<CPowerData>, "\"power.dat\" is little-endian");

#pragma pack(pop)

// A CArray kept sorted in the order of m_bAscend (1 ascending, 0 descending) by Add, which
// refuses an item equal to one present. Everything else is CArray's.
template <class TYPE>
class CKlyArray : public CArray<TYPE, TYPE> {
public:
    int m_bAscend = 1;

    // Inserts item at its sorted place and returns its index; -1 (array unchanged) when an
    // equal item is present. Items arriving in order are appended after one comparison.
    int Add(TYPE item) {
        using Base = CArray<TYPE, TYPE>;
        const INT_PTR count = Base::GetSize();
        if (count == 0) {
            Base::Add(item);
            return 0;
        }
        const TYPE* data = Base::GetData();
        INT_PTR lo = 0;
        INT_PTR hi = count - 1;
        while (lo <= hi) {
            if (item == data[lo]) return -1;
            if (Before(item, data[lo])) {
                Base::InsertAt(lo, item);
                return static_cast<int>(lo);
            }
            if (item == data[hi]) return -1;
            if (Before(data[hi], item)) {
                Base::InsertAt(hi + 1, item);
                return static_cast<int>(hi + 1);
            }
            const INT_PTR mid = (lo + hi) / 2;
            if (item == data[mid]) return -1;
            if (Before(data[mid], item))
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        return -1;
    }

private:
    // Whether a goes before b in the array's order.
    bool Before(const TYPE& a, const TYPE& b) const { return m_bAscend ? a < b : a > b; }
};

extern char g_FinanceData_Head[8];  // head of "Finance.dat", not interpreted
// Finance rows by stock id.
extern CMap<LONG, LONG, FinanceData_t, const FinanceData_t&> g_MymapFinanceData;
// Every record of "power.dat", ascending.
extern CKlyArray<CPowerData> g_MyPowerArray;

// Reloads g_MymapFinanceData from "Finance.dat". A file whose size after its 8-byte head is
// not a positive whole number of rows is deleted (a fresh copy is then fetched) and the map
// stays empty.
void g_MyLoadFinance();
// Empties the finance map.
void g_MyRemoveFinance();
// Reloads g_MyPowerArray from "power.dat", dropping records equal to an earlier one; a
// damaged file is deleted as with "Finance.dat".
void g_MyLoadPower();
// Does nothing: the records stay in memory until the program ends.
void g_MyRemovePower();
// Empties records and adds every record of the stock, in g_MyPowerArray's order; records
// keeps its own order flag. The records are found by halving the sorted table (PowerRecordsOf).
void g_MyLoadPowerById(CKlyArray<CPowerData>& records, LONG stockId);

namespace appstate {

// The records of g_MyPowerArray filed under key (a stock id, or a Shenzhen share's six-digit
// code), oldest first: the table is sorted by (key, date), so they stand together and are found
// by halving it, whatever its size. The span stays valid until the table changes.
std::span<const CPowerData> PowerRecordsOf(LONG key);
// How many look-ups of a stock's records (PowerRecordsOf, g_MyLoadPowerById) the process made:
// a figure for the tests and benchmarks of the pages that adjust many stocks' prices.
uint64_t PowerLookupCount();

}  // namespace appstate
