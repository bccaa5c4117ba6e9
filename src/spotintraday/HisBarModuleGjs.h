#pragma once
// CHisBarModuleGjs: the tick-by-tick list of one past day of a precious-metals contract, the
// right-hand column of the history-minute dialog. It asks only for the latest ticks the rows
// on screen need (message 3812, GjsTickWire.h), keeps what arrived in a buffer that grows in
// steps of 50 slots beyond the day's total, pages with the arrow and page keys, follows new
// ticks while the newest one is on screen, and can be placed on a time (LocateTicks).
//
// Rows are drawn at once into the host window when their ticks arrive or the list pages, not
// waiting for a paint message. User-interface thread only.

#include "src/panelbase/Module.h"

#include "src/spotintraday/GjsTickWire.h"

#include <vector>

class CClientSocket;

class CHisBarModuleGjs : public CModule {
public:
    CHisBarModuleGjs();
    ~CHisBarModuleGjs() override;

    // CModule overrides
    void Draw(CDC* pDC, int erase) override;
    void Size(CRect rc) override;
    int KeyDown(UINT nChar) override;
    void RequestData() override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    virtual void RemoveData();

    void ChangeHisDate(LONG date);
    // Shows the rows from the first tick at or after hhmm.
    void LocateTicks(LONG hhmm);
    void LocateDraw();

    CClientSocket* Socket() const;

    int m_nRequestID = 0;
    LONG m_lDate = 0;
    float m_fBase = 1.0f;
    short m_nCapacity = 0;
    short m_nTotal = -1;
    short m_nFirstLoaded = 0, m_nEndLoaded = 0;
    short m_nFirstShown = 0, m_nEndShown = 0;
    int m_b3Decimals = 0;
    int m_bHandUnit = 0, m_bZQ = 0;
    std::vector<spotintraday::GjsTick> m_Ticks;  // m_nCapacity slots
    short m_nRowHeight = 8;
    short m_nRowsPerPage = 1;
    short m_nWanted = 1;
    LONG m_lLocateTime = 0;  // hhmmss being searched for, 0 none
    LONG m_lLastMinute = 0;  // hhmm of the row drawn before

    CClientSocket* m_pSocket = nullptr;  // set by tests; null: the child view's connection

private:
    void Reset();
    void FixShown();
    short WantedCount() const;
    bool ShownLoaded() const;
};
