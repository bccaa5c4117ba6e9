#pragma once
// CBarPVModule: the volume-by-price table of one stock (request 2011; on the precious-metals
// server 2011 and the 2004/807 quote that follows it). Every traded price of the day with its
// volume, a bar of that volume against the largest one and, for stocks that are not indices,
// the share bought at the ask; the levels are kept highest price first, drawn in side-by-side
// blocks (one block in the compact variant shown inside other pages) and paged. Every reply
// rewrites the stock's cache file under data\pvbar\ (trade date, count, the 12-byte levels).
//
// Bounds: a reply whose levels or records do not lie inside the bytes received is dropped
// whole; the list never holds more than kMaxPriceLevels levels, the precious-metals record
// list no more than kMaxGjsLevelRecords records.

#include "src/panelbase/Module.h"
#include "src/quotepanels/QuoteWire.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CBarPVModule : public CModule {
public:
    using GjsRecord = quotepanels::GjsLevelRecord;

    CBarPVModule();
    ~CBarPVModule() override;

    // CModule overrides
    void Draw(CDC* pDC, int flag) override;
    void Size(CRect rc) override;
    // Page Up/Up, Page Down/Down, Home and End page the table; all are taken.
    int KeyDown(UINT nChar) override;
    // Opens the stand-alone volume-by-price page on the module's stock.
    void LButtonDblClk(CPoint pt) override;
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void AddMenu(CMenu* pMenu, CPoint pt) override;
    int OnCmdMsg(UINT nID) override;

    // A negative delta pages down, any other up.
    virtual void MouseWheel(short delta);

    // Merges one level into the list; true when it was inserted (false: an equal price was
    // updated or it went to the end). index is where the level now stands.
    bool MergeLevel(float price, float volume, float askVolume, int& index);
    // A 2011 reply body of the quote server; false when it was ignored or dropped.
    bool ReadReply(const char* body, size_t length, int redraw);
    // A whole precious-metals 2011 packet (header first); false when ignored or dropped.
    bool ReadGjsReply(const char* packet, size_t length, int redraw);
    // A whole precious-metals 2004/807 packet; false when ignored or dropped.
    bool ReadGjsQuote(const char* packet, size_t length, int redraw);
    // The cache file's bytes for the list as it is.
    std::string CacheBytes() const;
    bool IsGjs() const;

    // ---- State ------------------------------------------------------------------------------
    float m_fPreClose = 1.0f;
    int m_bPrice3Decimal = 0;
    int m_bHandUnit = 0;
    int m_bZQ = 0;
    int m_nShowIn = 0;                              // 1: inside another page (compact variant)
    std::vector<quotepanels::PriceLevel> m_Levels;  // highest price first
    int m_nFirst = 0;
    int m_nEnd = 0;
    int m_nTotal = 0;
    int m_nSubColumns = 4;
    int m_nPerPage = 4;
    int m_nBlocks = 4;
    int m_nPerBlock = 1;
    int m_nTitleHeight = 16;
    int m_nRowHeight = 8;
    DWORD m_dwDataID = 0;
    float m_fMaxVolume = 0.0001f;
    DWORD m_dwGjsQuoteID = 0;
    std::vector<GjsRecord> m_GjsRecords;
    // How often the module painted itself whole or only some rows (the rows last painted).
    int m_nFullRepaints = 0;
    int m_nRowRepaints = 0;
    std::vector<int> m_PaintedRows;

private:
    // Merges the kept precious-metals records, then paints and caches.
    void ApplyGjsRecords(int redraw);
    void RequestGjsQuote();
    // Merges one level of a reply; a level inserted on the page shown asks for a full repaint
    // (full), an updated one on it adds its row to rows. Nothing once full is set.
    void MergeShown(float price, float volume, float askVolume, bool& full, std::vector<int>& rows);
    // The end of a reply: the repaint (whole or the rows given), the stock's previous close
    // and the cache file.
    void AfterReply(bool full, const std::vector<int>& rows, int redraw);
    void RepaintAll();
    void RepaintRows(const std::vector<int>& rows);
    void WriteCache() const;
    void DrawFrame(CDC* pDC);
    void DrawRow(CDC* pDC, int index);
    int BlockWidth() const;
};
