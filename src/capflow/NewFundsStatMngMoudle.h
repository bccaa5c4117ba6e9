#pragma once
// CNewFundsStatMngMoudle: the window behind the market fund statistics panel. For the panel's
// stock it keeps today's fund-flow series (2006, kind 12: one record per minute position,
// values summed since the open) and, for a range of days, daily records (2203, owner 0); it
// follows the stock's industry index (2003: its rising, falling and unchanged member counts
// and six price/volume fields, written into the stock table).
//
// Three statistics ranges, chosen by the owner: 0 the latest state of today, 1 minute
// positions of today (SetDateBeginEnd with positions), 2 trading days (dates and a count).
// Every paint turns the range into totals and shares (FundStats.h) and draws a caption, two
// rings with legends ("资金流向分析", "交易笔数分析") and the industry block.
//
// Replies are read in ProcData; each reader clears its slot's received flag first, so a reply
// that fails a check (another stock, date or owner, a count the body does not hold) is consumed
// and dropped, with a debug trace, and nothing changes. User-interface thread only.

#include "src/capflow/FundFlowWire.h"
#include "src/capflow/FundStats.h"

#include "src/panelbase/ModuleWnd.h"

#include <memory>
#include <vector>

class CStock;

class CNewFundsStatMngMoudle : public CModuleWnd {
    DECLARE_DYNAMIC(CNewFundsStatMngMoudle)

public:
    CNewFundsStatMngMoudle();
    // Cancels the three requests.
    ~CNewFundsStatMngMoudle() override;

    // CModule overrides
    void RequestData() override;  // the series, then the industry values
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;

    virtual void RequestIndustryValues();
    void RequestStockSeries();
    void RequestDailySeries();
    void ProcIndustryValues();
    void ProcStockSeries();
    void ProcDailySeries();

    void SetShowType(int type);
    void SetDateBeginEnd(LONG begin, LONG end, LONG count);
    void ResetStatistics();
    void CalcLatest();
    void CalcTimeRange();
    void CalcDateRange();
    // The statistics of the current range, then the ring figures; false when the rings are
    // skipped.
    bool RunStatistics(FundRingData& ring);

    // Drawing (the paint handler draws these into an off-screen context over the client area).
    void Paint(CDC* pDC, const CRect& client);
    void DrawRangeCaption(CDC* pDC, const CRect& rc);
    void DrawFundStatistics(CDC* pDC, const CRect& rc);
    void DrawFundRings(CDC* pDC, const CRect& rc, const FundRingData& ring);
    void DrawIndustryQuote(CDC* pDC, const CRect& rc);
    void DrawRiseFallBars(CDC* pDC, const CRect& rc, const int counts[3]);
    void DrawBorderLines(CDC* pDC, const CRect& client);
    // The caption text of the current range.
    CString RangeCaption() const;

    // ---- State ------------------------------------------------------------------------------
    int m_nSeriesID = 0;
    int m_nDailyID = 0;
    int m_nFieldID = 0;
    std::vector<int16_t> m_arrFields;
    LONG m_lLastIndustryID = -1;
    LONG m_lLastStockID = -2;  // no stock given yet
    CStock* m_pStock = nullptr;
    LONG m_lIndustryID = -1;
    CStock* m_pIndustry = nullptr;
    float m_fAcc[8] = {};
    short m_nFirst = -1;
    short m_nLast = -1;
    std::vector<FundFlowRecord> m_arrDaily;  // capacity = size()
    short m_nDailyCount = 0;
    std::vector<FundFlowRecord> m_arrSeries;  // 242 records
    short m_nSeriesCount = 0;
    int32_t m_nSeriesDate = 0;
    short m_nSeriesLimit = capflow::kSeriesLimit;
    int m_nRangeBegin = 0;
    int m_nRangeEnd = 0;
    int m_nShowType = 0;
    int32_t m_nBeginDate = 0;
    int32_t m_nEndDate = 0;
    FundStatResult m_result;
    int m_nRising = 0;
    int m_nFalling = 0;
    int m_nUnchanged = 0;

protected:
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    void Repaint(BOOL erase);  // the whole window, when it exists
    short DailyCapacity() const { return static_cast<short>(m_arrDaily.size()); }
};
