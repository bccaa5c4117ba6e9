#pragma once
// CDayModule: the daily-bar list of one stock (request 2008), a paged table of day bars, the
// newest page first; bar 0 is the oldest bar the server holds. Each bar's previous close is
// the close of the bar before it (bar 0 takes its own open); the turnover rate divides the
// volume by the float shares of the latest ex-rights record dated on or before the bar.
//
// Bounds: a reply whose records do not lie inside its body is dropped whole; the bar buffer
// never grows past kMaxDayBars records.

#include "src/appstate/FinanceData.h"
#include "src/panelbase/Module.h"
#include "src/stockdb/StockRecords.h"

#include "platform/gdi/GdiClasses.h"

#include <vector>

namespace quotepanels {
// The most bars a list holds: the server's totals are 16-bit.
constexpr int kMaxDayBars = 32767;
constexpr int kDayColumns = 10;
// The texts of one row's cells, as the list draws them.
struct DayRowTexts {
    CString cells[kDayColumns];
    int colours[kDayColumns] = {};  // colour-scheme entries
};
}  // namespace quotepanels

class CDayModule : public CModule {
public:
    CDayModule();
    ~CDayModule() override;

    // CModule overrides
    void Draw(CDC* pDC, int flag) override;
    void Size(CRect rc) override;
    // Page Up/Up, Page Down/Down, Home and End page the list.
    int KeyDown(UINT nChar) override;
    void LButtonDown(CPoint pt) override;
    void LButtonUp(CPoint pt) override;
    // Opens the main quote page on a row.
    void LButtonDblClk(CPoint pt) override;
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;

    // A negative delta pages down, any other up.
    virtual void MouseWheel(short delta);

    // Reads a 2008 reply body; false when it was ignored or dropped.
    bool ReadReply(const char* body, size_t length, int redraw);
    // The cells of bar `index` with the float shares given.
    quotepanels::DayRowTexts RowTexts(int index, float floatShares) const;
    // The float shares of each bar first .. last - 1 from the ex-rights list.
    std::vector<float> FloatShares(int first, int last) const;

    // ---- State ------------------------------------------------------------------------------
    CString m_strTitle;
    short m_nDataType = 1;
    std::vector<CHisDay> m_Bars;  // its size is the capacity
    int m_nTotal = -1;
    int m_nLoadedFrom = 0;
    int m_nLoadedTo = 0;
    int m_nFirst = 0;
    int m_nLast = 0;
    CKlyArray<CPowerData> m_Power;
    int m_nRowsPerPage = 1;
    int m_nColumnGroups = 1;
    int m_nRowsPerColumn = 1;
    int m_nTitleHeight = 16;
    int m_nRowHeight = 8;
    int m_nWidths[quotepanels::kDayColumns] = {};
    int m_nTableWidth = 0;
    int m_nWanted = 0;
    int m_nSecondCount = 0;
    DWORD m_dwDataID = 0;

private:
    void Reset();
    void Normalise();
    void Invalidate();
    CFont m_fontTitle;
};
