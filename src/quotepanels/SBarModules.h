#pragma once
// The modules of the compact latest-trades list (CSBarModule, request 2007) and of the
// big-order list (CStockBigBarModule, request 2014) as their panel views drive them.
//
// The compact list keeps the day's trades in one array indexed from 0 (the oldest) to total - 1
// (the newest), loaded from the newest end backwards; a page is rows-per-page consecutive
// trades, one per row. On precious-metals contracts the trades come from the shared tick
// builder instead of request 2007. Bounds: a reply whose records do not lie inside its body is
// dropped whole; the array never grows past kMaxTicks records.
//
// The big-order list holds up to 200 records of the current trade date, replaced whole by each
// reply, with a drawn scroll bar whose arrows repeat on the owner's timers 1 and 2.

#include "src/panelbase/Module.h"
#include "src/quotepanels/TickListModule.h"

#include "platform/gdi/GdiClasses.h"

#include <vector>

class CDataMng;

namespace quotepanels {
// The module's enabled border lines along its rectangle, with the selected pen.
void DrawBorderLines(CDC* pDC, const CModule& module);

// Steps a trade list through a stock's replay records (208-byte snapshots: time, last price,
// cumulative volume and deals, side) up to `time`: from the start with an empty list when the
// replay date is not `date` or `time` is earlier than `previousTime`; then every record from
// `pos` whose time is not after `time` becomes a trade (volume and deals less the record
// before's), ticks[0 .. count) keeping at most `cap` of them (the oldest goes first). Returns
// -1 without replay records, else whether a trade was appended.
int ReplayTrades(CDataMng* data, LONG time, LONG previousTime, int& date, int& pos,
                 std::vector<tagBargainTick>& ticks, int& count, int cap);
}  // namespace quotepanels

class CSBarModule : public CTickListModule {
public:
    CSBarModule();
    ~CSBarModule() override;

    // CModule overrides
    void Draw(CDC* pDC, int flag) override;
    void Size(CRect rc) override;
    // Up and Down page; both are always taken.
    int KeyDown(UINT nChar) override;
    // Opens the tick-detail page on the module's stock.
    void LButtonDblClk(CPoint pt) override;
    // Neither asks nor takes anything while replaying or without a stock.
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void Review(LONG lTime) override;
    void StartReview() override;
    void EndReview() override;
    void ApplyConfig() override;

    // ---- Own operations -----------------------------------------------------------------------
    virtual void ApplyTicks(int redraw, const quotepanels::TickBatch& batch,
                            const std::vector<quotepanels::tagBargainTick>& ticks);
    virtual void RemoveGjsQuote(int flag);
    // Scrolls the list to the first trade at or after hhmm.
    virtual void LocateBargins(LONG hhmm);

    // CTickListModule overrides
    bool ReadTickReply(const char* body, size_t length, int redraw) override;

    const quotepanels::tagBargainTick* Tick(int index) const;

    // ---- State ------------------------------------------------------------------------------
    int m_nFirst = 0;  // first trade on the page
    int m_nLast = 0;   // one past the last trade on the page
    int m_nRowsPerPage = 10;
    int m_nRowHeight = 13;
    LONG m_lLocateTime = 0;  // hhmmss the list is moving to; 0 none
    int m_bContinuous = 0;   // the last reply's continuity flag
    int m_nReviewDate = -1;
    // How often the module repainted itself.
    int m_nRepaints = 0;

protected:
    // CTickListModule overrides
    // Applies the batch (ApplyTicks).
    void TakeGjsBatch(int redraw, const quotepanels::TickBatch& batch,
                      const std::vector<quotepanels::tagBargainTick>& ticks) override;

private:
    void Reset();
    void Normalise();
    void UpdateWanted();
    // Steps 2 and 3 of taking a total; false when the list would pass its cap.
    bool TakeTotal(int total);
    // The end of taking ticks: the loaded range, the repaint and the locate search.
    void AfterTicks(int start, int end, int redraw);
    // Moves the page to the first loaded trade at or after the locate time, or pages up.
    void ContinueLocate();
    void Repaint();
    void DrawRow(CDC* pDC, int row, const quotepanels::tagBargainTick& tick, bool amounts);

    CPen m_pen;
};

// One big order.
struct tagBigOrder {
    int32_t time = 0;  // hhmmss
    float refPrice = 0;
    float price = 0;
    float volume = 0;  // shares
    int8_t side = 0;   // positive buy, 0 none, negative sell
};

class CStockBigBarModule : public CModule {
public:
    static constexpr int kMaxRecords = 200;

    CStockBigBarModule();
    ~CStockBigBarModule() override;

    // CModule overrides
    void Draw(CDC* pDC, int flag) override;
    void Size(CRect rc) override;
    void LButtonDown(CPoint pt) override;
    void LButtonUp(CPoint pt) override;
    void MouseMove(CPoint pt) override;
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    // Up and Down move one row, Page Up and Page Down a page, Home to the oldest rows at the
    // top, End back to the newest at the bottom (taken, 1); other keys are not the list's (0).
    int KeyDown(UINT nChar) override;

    // The arrows' auto-repeat: timer 1 scrolls up, timer 2 down.
    virtual void OnTimer(UINT_PTR nIDEvent);
    // A wheel turn: three rows a notch, away from the reader (positive) to older rows.
    void MouseWheel(short delta);

    // Reads a 2014 reply body; false when it was ignored.
    bool ReadReply(const char* body, size_t length, int redraw);
    // Sets the position (clamped) and redraws when it changed.
    void ScrollTo(int position);

    // ---- State ------------------------------------------------------------------------------
    tagBigOrder m_Records[kMaxRecords] = {};
    int m_nCount = 0;
    int m_nRowHeight = 17;
    int m_nRowsPerPage = 1;
    LONG m_lDate = 0;
    DWORD m_dwDataID = 0;
    CRect m_rcBar, m_rcUp, m_rcDown, m_rcThumb;
    int m_nTrack = 0;
    int m_nPos = 0;
    int m_nMax = 0;
    int m_bDragging = 0;
    int m_nRedraws = 0;

private:
    void Redraw();
    void LayoutBar();
    void DrawScrollBar(CDC* pDC);
};
