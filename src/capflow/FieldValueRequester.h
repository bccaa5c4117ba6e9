#pragma once
// CFieldValueRequester: asks the quote server for the 34 statistics values of one stock
// (request 2003 with the 34 field ids of g_statFieldTable) and unpacks the reply into an older
// statistics record. One data id per instance, drawn when it is made.
//
// g_statFieldTable is program-wide: 34 entries of a field id (131 for every entry; nothing
// changes them) and the value last received for it. A reply is taken only when it names the
// stock asked for and carries exactly 34 values the body holds; otherwise it is dropped with a
// debug trace (its received flag already cleared) and nothing changes.

#include "platform/core/WinDef.h"

#include <cstdint>

class CStock;

// One statistics record of the older fund statistics panel.
struct tagMfStatData {
    int date = 0;    // yyyymmdd of a daily record
    int spare = 0;   // not used
    int extra1 = 0;  // values 33 and 34 of the reply, truncated
    int extra2 = 0;
    // Two blocks of 16 that are always added slot by slot; each block holds four groups (buy
    // amount, sell amount, buy volume, sell volume) of four (retail 1, retail 2, private
    // funds, institutions). Amounts in 万.
    double values[32] = {};
};

struct StatFieldEntry {
    int16_t field = 131;
    double value = 0;
};
constexpr int kStatFieldCount = 34;
extern StatFieldEntry g_statFieldTable[kStatFieldCount];

class CFieldValueRequester {
public:
    static constexpr WORD kFieldValueType = 2003;

    CFieldValueRequester();
    ~CFieldValueRequester() = default;

    // 2003 for the stock with the table's 34 ids (a 74-byte body).
    void RequestValues(LONG stockId);
    // Reads the waiting reply into the stock's values, the table and record; true when taken.
    bool ProcValues(CStock* stock, tagMfStatData* record);
    // Type 0 and length 0 in the slot, queued: the server stops answering.
    void CancelRequest();

    DWORD DataId() const { return m_dwDataId; }

private:
    DWORD m_dwDataId = 0;
};
