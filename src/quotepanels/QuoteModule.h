#pragma once
// CQuoteModule: the level-1 board of one security: the five ask and bid levels and the summary
// fields, drawn from 52 value cells (tablectl CField) in a stock, index, fund, warrant, bond or
// precious-metals variant.
//
// Data: RequestData first refreshes the cells from the stock table, then asks the quote server
// for the cells' field values (2003) or, for markets 3 and 4, the precious-metals server for
// the contract's quote record (2004/801). ProcData reads the slot when its received flag is
// set; a reply for another stock or with another count changes nothing. Board mode 3 of a
// non-index security lives on the stock table alone (no request, no cancel). Replay steps
// (Review) apply the stock's 208-byte replay records.
//
// Drawing (QuoteBoardDraw.cpp): the frame, the title line with the user mark and the industry,
// the board of the security's kind and mode with labels, separators, volume bars and the
// volume-change texts, or the fixed precious-metals table.

#include "src/panelbase/Module.h"

#include "outside/tablectl/Field.h"

#include "platform/core/WinDef.h"

#include <array>

class CClientSocket;
class CReviewData;
class CStock;

namespace quotepanels {

constexpr int kCellCount = 52;
constexpr int kLevelCells = 20;
// The field id of the bond's full settlement price: the server's 结算价全价 field.
constexpr short kBondFullPriceField = 86;

enum class BoardKind { Stock, Fund, Warrant, Bond, Index, Metals };

// The board kind of a stock: index, fund, warrant, bond or stock; the stock board of markets 3
// and 4 in the full mode is the precious-metals table.
BoardKind BoardKindOf(const CStock& stock, int boardMode);
// Index-like: IsIndex, or an industry, region or concept index.
bool IsIndexLike(const CStock& stock);

}  // namespace quotepanels

class CQuoteModule : public CModule {
public:
    CQuoteModule();
    ~CQuoteModule() override;

    // CModule overrides
    void init() override;
    void Draw(CDC* pDC, int flag) override;
    void Size(CRect rc) override;
    void LButtonDown(CPoint pt) override;
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nRedraw) override;
    void SetStockID(LONG lStockID) override;
    void Review(LONG lTime) override;
    void StartReview() override;
    void ApplyConfig() override;

    // The number of cells the module requests: 52, or the index count in index mode.
    int RequestCount() const { return m_bIndex ? m_nIndexCount : quotepanels::kCellCount; }
    // The cell shown at a board position of the current kind (null outside the list).
    CField* PositionCell(quotepanels::BoardKind kind, int position);
    // Positions of a kind's list: 38 (stock, warrant), 36 (fund, bond).
    static int PositionCount(quotepanels::BoardKind kind);
    // The reply readers ProcData runs on a slot: a 2003 body, a whole precious-metals packet.
    // Whether the reply was taken (same stock, same count, every byte present).
    bool ReadFieldValues(const CStock& stock, const char* body, size_t length);
    bool ReadGjsRecord(const char* packet, size_t length);

    // ---- State ------------------------------------------------------------------------------
    CField m_Fields[quotepanels::kCellCount];
    CField* m_pStockList[38] = {};
    CField* m_pWarrantList[38] = {};
    CField* m_pFundList[36] = {};
    CField* m_pBondList[36] = {};
    CField* m_pIndexList[14] = {};
    int m_bIndex = 0;
    int m_nIndexCount = 0;
    DWORD m_dwDataID = 0;
    int m_nBoardMode = 0;         // 2 order book only, 3 summary only, else the full board
    float m_fPrePrice[10] = {};   // previous level prices, ask 5 .. ask 1, bid 1 .. bid 5
    float m_fPreVolume[10] = {};  // previous level volumes, same order
    int m_bHandUnit = 0;
    int m_bZQ = 0;
    char m_szIndustry[32] = {};
    float m_fRecordPreClose = 0;  // previous close of the last precious-metals record
    COLORREF m_crMark[16] = {};
    CFont m_font;
    CBrush m_brush;
    CPen m_pen;

private:
    // Values of the first RequestCount cells from the stock table, reference = previous close.
    void RefreshFromStockTable();
    // The session the stock's requests go to (precious metals for markets 3 and 4), or null.
    CClientSocket* Session(const CStock& stock) const;
    // Keeps a level cell's value (cells 0 to 19) as its previous level price or volume.
    void SavePreviousLevel(int cell);
    void InvalidateModule();
    // The title strip of the owner window, for a stock change.
    void InvalidateTitle();
    // A replay step's figures beyond the snapshot's values: the inner volume and the volume
    // ratio's divisor before CalcOther, the turnover and price-earnings ratio after it.
    void ApplyReviewFigures(CStock& stock, const CReviewData& holder) const;
    void ApplyReviewRatios(CStock& stock) const;

    // Drawing (QuoteBoardDraw.cpp).
    void LayoutBoard(const CStock& stock);
    void DrawTitle(CDC* pDC, const CStock& stock);
    void DrawLevelBoard(CDC* pDC, const CStock& stock, quotepanels::BoardKind kind);
    void DrawIndexBoard(CDC* pDC);
    void DrawMetalsBoard(CDC* pDC, const CStock& stock);
    void DrawTradeChanges(CDC* pDC, const CStock& stock);
    // Top of the row of a board position (the rule of the board kind and mode).
    int RowTop(quotepanels::BoardKind kind, int position) const;
    bool Showing(quotepanels::BoardKind kind, int position) const;

    int m_nReviewDate = 0;  // the replay date last seen
    // What a replay takes from the live day when it begins, for the figures its snapshots do
    // not carry: the daily volume in lots the volume ratio is measured against, and the
    // earnings per share behind the price-earnings ratio (0: not known).
    float m_fReviewDayLots = 0;
    float m_fReviewEarnings = 0;
};
