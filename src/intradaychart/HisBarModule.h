#pragma once
// CHisBarModule: the tick bar of the history-intraday window, a narrow list of one past day's
// trades (time, price, volume) with the newest at the bottom. It asks the quote server (2110)
// for the trades counted back from the day's last one, as many as the rows scrolled to so far
// need, and pages, scrolls and locates a time within what has arrived.
//
// Indexes and the capacity are kept in 32 bits; a day whose trade count does not fit the
// 16-bit fields of the protocol with the spare room (total + 50) is dropped with a debug trace.

#include "src/panelbase/Module.h"

#include "platform/core/WinDef.h"

#include <cstdint>
#include <string_view>
#include <vector>

class CClientSocket;

namespace intraday {

constexpr WORD kDayTicksType = 2110;
// The most trades a day may have: the 16-bit count with the array's 50 spare records.
constexpr int kMaxDayTicks = 32767 - 50;

// One trade as the server sends it (16 bytes, little-endian inside the big-endian body).
struct DayTick {
    int32_t time = 0;  // hhmmss
    float price = 0;   //
    float volume = 0;  // shares, or hands when the stock counts in hands
    uint8_t side = 0;  // buy/sell flag handed to the volume cell
};
constexpr size_t kDayTickBytes = 16;

struct DayTicksReply {
    LONG stockId = 0;
    LONG date = 0;
    float refPrice = 0;
    int total = 0;
    int first = 0;
    std::vector<DayTick> ticks;
};

// Reads a 2110 answer body. False (with nothing usable) when it is cut short, when the count
// asks for more records than the body holds, or when the total or first index is negative or
// the total too large.
bool ReadDayTicksReply(std::string_view body, DayTicksReply& reply);
// The 10-byte request body.
std::string DayTicksRequest(LONG stockId, LONG date, int wanted);

}  // namespace intraday

class CHisBarModule : public CModule {
public:
    CHisBarModule();
    ~CHisBarModule() override;

    // ---- CModule ----
    void Draw(CDC* pDC, int erase) override;
    void Size(CRect rc) override;
    // Scrolls: Page Up/Up one page towards the morning, Page Down/Down one page on, Home to the
    // first trade, any other key to the last page. Always 1.
    int KeyDown(UINT nChar) override;
    void RequestData() override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    // Cancels the standing request.
    virtual void RemoveData();

    void ChangeHisDate(LONG date);
    // Scrolls so that the first trade at or after hhmm is in the top row (once it has arrived).
    void LocateTicks(LONG hhmm);
    void LocateDraw();
    void DrawLine(CDC* pDC, int index, int first);
    void AllocMem();
    void CalcWant();
    void CalcDraw();
    void Change();

    // The quote connection (null without a child view).
    CClientSocket* QuoteSocket() const;
    // The shown rows are all loaded.
    bool ShownLoaded() const { return m_nFirst >= m_nLowest && m_nEnd <= m_nLoadedEnd; }
    // Draws the bar at once on its host window (off-screen first).
    void DrawNow();

    DWORD m_dwDataID;
    LONG m_lDate = 0;          // yyyymmdd; 0 none yet
    float m_fRefPrice = 1.0f;  // the prices are coloured against it
    int m_nCapacity = 0;       // records allocated
    int m_nTotal = -1;         // trades of the day; -1 not known yet
    int m_nLowest = 0;         // lowest index received
    int m_nLoadedEnd = 0;      // one past the highest index received
    int m_nFirst = 0;          // index in the top row
    int m_nEnd = 0;            // one past the index in the bottom row
    int m_bPrice3Decimal = 0;
    int m_bHandUnit = 0;
    int m_bBond = 0;
    std::vector<intraday::DayTick> m_Ticks;  // m_nCapacity records, by trade index
    int m_nRowHeight = 8;
    int m_nRows = 1;
    int m_nWanted = 1;       // trades counted back from the last that the next request asks for
    LONG m_lLocateTime = 0;  // hhmmss to scroll to once loaded; 0 none

private:
    // Whether the pending locate time lies before what has arrived (more must be asked for).
    bool LocateNeedsEarlier() const;
};
