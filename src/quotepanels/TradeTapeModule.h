#pragma once
// CTradeTapeModule: every trade of the day of one security as a tape - time to the second,
// price (coloured against the previous close, with the security's decimals), volume and the
// buying or selling side - in as many columns as the width holds, filled top to bottom and left
// to right, the newest trade last. The level-2 tick view and the precious-metals trade list are
// panel views of it.
//
// Data: CTickListModule's (2007 on the quote server; on precious-metals contracts the tick
// builder fed by the tick answers, which it asks for until the page is whole, and the quote
// push). The page is the list's newest end: a
// page that is not full yet grows with each push (only the new rows are repainted), a full one
// moves on to the newest trades; a page the user moved back with Up stays where it is and a
// push repaints nothing. Up and Down page back and forth, asking the server for older trades
// when the page passes what is held. Replay shows the trades up to the replay time from the
// stock's replay records (at most kReplayTrades).
//
// Sides: a trade's side is the server's when it gives one; a trade at the same price as the one
// before continues the side of the last move (TradeSides), so every trade after the first move
// of the held range is shown as bought or sold.

#include "src/quotepanels/PanelCells.h"
#include "src/quotepanels/TickListModule.h"

#include <cstdint>
#include <vector>

namespace quotepanels {
// The sides shown for trades [from, to) of `ticks`: each trade's own side when not 0, else the
// last non-zero side before it from `from` on (0 while there is none).
std::vector<int8_t> TradeSides(const std::vector<tagBargainTick>& ticks, int from, int to);
}  // namespace quotepanels

class CTradeTapeModule : public CTickListModule {
public:
    static constexpr int kReplayTrades = 400;
    static constexpr int kMaxPage = 2000;

    CTradeTapeModule();
    ~CTradeTapeModule() override;

    // CModule overrides
    void Draw(CDC* pDC, int erase) override;
    void Size(CRect rc) override;
    // Up and Down page (taken, 1); other keys are not the tape's (0).
    int KeyDown(UINT nChar) override;
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void StartReview() override;
    void Review(LONG lTime) override;
    void EndReview() override;
    void ApplyConfig() override;

    // CTickListModule overrides
    bool ReadTickReply(const char* body, size_t length, int redraw) override;

    const quotepanels::tagBargainTick* Tick(int index) const;
    // The screen rectangle (owner coordinates) of trade `index` when it is on the page.
    CRect TradeRect(int index) const;

    // ---- State ------------------------------------------------------------------------------
    quotepanels::ListColumns m_Columns;
    int m_nFirst = 0;  // first trade of the page
    int m_nEnd = 0;    // one past its last
    int m_nDecimals = 2;
    int m_nReviewDate = -1;

protected:
    // CTickListModule overrides
    void TakeGjsBatch(int redraw, const quotepanels::TickBatch& batch,
                      const std::vector<quotepanels::tagBargainTick>& ticks) override;

private:
    void Reset();
    int Page() const;
    void ClampPage();
    // Takes a total; false when the list would pass its cap.
    bool TakeTotal(int total);
    // Stores trades first .. first + n - 1, then repaints what the page shows of them.
    void TakeTrades(int first, const quotepanels::tagBargainTick* ticks, int n, int redraw);
    void InvalidateRect(const CRect& rc);
    void DrawTitles(CDC* pDC, int column);
    void DrawTrade(CDC* pDC, int index, int8_t side);
    // The least width of a column: its widest time, price, volume and side texts.
    int ColumnWidth(CDC* pDC) const;
    CString VolumeText(float volume) const;

    int m_nMinColumnWidth = 0;
    CPen m_pen;
};
