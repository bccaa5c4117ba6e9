#pragma once
// Day bars of the two main indices held in memory for the formula engine's index functions and
// the status-bar index ticker, with today's bar kept current from the index snapshots, and the
// table of system groups. User-interface thread only.

#include "src/stockdb/StockRecords.h"

#include "platform/core/Collections.h"
#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

class CIndex {
public:
    CIndex() = default;
    virtual ~CIndex();
    CIndex(const CIndex&) = delete;
    CIndex& operator=(const CIndex&) = delete;

    // Reloads the bars from the index stock's day file (50 spare bars for new days), then AddRT.
    // Without the stock or its file there is no bar buffer.
    void LoadDay();
    // Brings today's bar (g_MyCurTradeDate) up to date from the index stock's values and the
    // advancing, declining and unchanged counts; overwrites the newest bar when it is today's,
    // else appends while the buffer has room.
    void AddRT();
    // The first bar with that date, null when absent.
    CHisDay* GetDay(LONG date);
    // Index of that bar, -1 when absent.
    short GetPos(LONG date);

    // Packs the three counts into a bar's count word; each count is limited to its 10 bits.
    static DWORD PackCounts(int rise, int fall, int flat);

    LONG m_lStockID = 1;
    short m_nRise = 0;           // advancing issues today (field -3)
    short m_nFall = 0;           // declining issues today (field -4)
    short m_nFlat = 0;           // unchanged issues today (field -5)
    CHisDay* m_pDays = nullptr;  // owned, oldest first
    short m_nDayMax = 0;
    short m_nDayCount = 0;

private:
    void FreeDays();
};

extern CIndex g_MyIndexSH;  // Shanghai composite (stock id 1, set by the terminal at start-up)
extern CIndex g_MyIndexSZ;  // Shenzhen component (stock id 1399001)

// System groups: group i holds every stock whose type bits meet mask i.
extern CString g_MySysGroupName[32];
extern const DWORD g_MySysGroupID[32];
extern const short g_MySysGroupCount;

// A ranking's sort order handed from the ranking grid to the views it opens.
extern int magic_seq;                 // row number, -1 at load
extern int magic_sort_id;             // sort code + 1, -1 at load
extern int magic_ascend;              // direction, 0 at load
extern CPtrArray g_MyIndusNameArray;  // stays empty
