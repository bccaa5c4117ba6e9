#pragma once
// CTickListModule: what the tick-by-tick list (CBargainModule) and the compact trade list
// (CSBarModule) share. Both hold the day's trades of one stock in one array indexed from 0 (the
// oldest) to total - 1 (the newest), of which loaded from .. loaded to - 1 are held; both read
// the stock's price and volume traits, ask the quote server for the newest trades with one data
// id (the reply is each list's own), and on
// precious-metals contracts take their trades from a CTickBuilder fed by a tick answer slot and a
// quote push slot. What a list does with a precious-metals batch is its own (TakeGjsBatch).

#include "src/panelbase/Module.h"
#include "src/quotepanels/TickBuilder.h"

#include "platform/core/WinDef.h"

#include <vector>

class CDC;
class CFont;
class CStock;

class CTickListModule : public CModule {
public:
    ~CTickListModule() override;

    // CModule overrides
    // Precious metals: asks for the tick answer; else request 2007 for the newest m_nWanted trades.
    void RequestData() override;
    // Precious metals: takes the tick answer and the quote push; else the 2007 reply.
    void ProcData(int nRedraw) override;

    // ---- Own operations -----------------------------------------------------------------------
    virtual void ProcGjsTicks(int redraw);
    virtual void ProcGjsQuote(int redraw);
    virtual void RequestGjsTicks();
    virtual void RequestGjsQuote();
    // Reads a 2007 reply body of the quote server; false when it was dropped.
    virtual bool ReadTickReply(const char* body, size_t length, int redraw) = 0;

    // ---- State ------------------------------------------------------------------------------
    float m_fPreClose = 0;
    int m_bPrice3Decimal = 0;
    int m_bHandUnit = 0;
    int m_bZQ = 0;
    int m_bGjs = 0;
    std::vector<quotepanels::tagBargainTick> m_Ticks;  // its size is the capacity
    int m_nTotal = -1;
    int m_nLoadedFrom = 0;  // lowest loaded index
    int m_nLoadedTo = 0;    // highest loaded index, exclusive
    int m_nWanted = 0;      // newest trades asked for
    DWORD m_dwTickID = 0;
    DWORD m_dwGjsTickID = 0;
    DWORD m_dwGjsQuoteID = 0;
    quotepanels::CTickBuilder m_Builder;

protected:
    // Takes the three data ids; quote pushes are asked for with the push kind given.
    explicit CTickListModule(int gjsPushKind);

    // A batch the builder made of a tick answer or a quote push.
    virtual void TakeGjsBatch(int redraw, const quotepanels::TickBatch& batch,
                              const std::vector<quotepanels::tagBargainTick>& ticks) = 0;
    // The stock's previous close, price decimals, hand unit, bond and precious-metals flags.
    void TakeStockTraits(const CStock& stock);

    // ---- Cells of a trade row, in the user's colours ----
    // The price against the previous close (rise, fall or flat); a negative price is the zero mark.
    void DrawPriceCell(CDC* pDC, const CRect& cell, float price, CFont* font) const;
    // An index's volume ("-" when unknown).
    static void DrawIndexVolumeCell(CDC* pDC, const CRect& cell, float volume);
    // The colour of a stock's trade volume: 500 lots or more (lots of 100 shares, of 10 for bonds,
    // single for hand-unit stocks) stand out, except on Hong Kong stocks.
    COLORREF VolumeColour(float volume, bool hongKong) const;
    // The side mark of a trade with amounts shown (B, S or -, in the side's rise, fall or flat
    // colour) in a box one and a half digits wide at the cell's right, aligned in it as markAlign
    // says; the text colour stays the side's. Returns the rest of the cell, for the amount.
    static CRect DrawSideMark(CDC* pDC, const CRect& cell, int8_t side, UINT markAlign);
    // The number of deals ("-" when unknown), right-aligned.
    static void DrawDealsCell(CDC* pDC, const CRect& cell, int16_t count);

private:
    int m_nGjsPushKind;
};
