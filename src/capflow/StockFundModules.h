#pragma once
// The per-stock fund-flow windows, split by trader kind (机构 institutions, 私募 private funds,
// 散户 retail) and in total:
//   CStockLeftModule   interval statistics: show type 0 latest, 1 a range of today's minute
//                      positions, 2 a range of trading days; today's series (2006, kind 13)
//                      and daily records (2203, owner 1), summed over the range before every
//                      paint, under a "统计区间:" header.
//   CStockRightModule  today's latest values (the newest series record) under "最新数据".
// Record slots here: 3/4 institution in/out, 5/6 private funds in/out, 9/10 retail in/out,
// 11/12 buy and sell orders. Inflow = 3 + 5 + 9, outflow = 4 + 6 + 10.
//
// Replies are read in ProcData; each reader clears its slot's received flag first, and a reply
// for another stock, date or begin date, or one whose count the body does not hold, is dropped
// with a debug trace and changes nothing. User-interface thread only.

#include "src/capflow/FundFlowWire.h"

#include "src/panelbase/ModuleWnd.h"

#include <vector>

class CStock;

namespace capflow {

// The sums one panel shows: the six amounts and two order counts of a record.
struct FlowFigures {
    float amounts[6] = {};  // slots 3, 4, 5, 6, 9, 10
    float buys = 0;
    float sells = 0;
    float Inflow() const { return amounts[0] + amounts[2] + amounts[4]; }
    float Outflow() const { return amounts[1] + amounts[3] + amounts[5]; }
};
FlowFigures FiguresOf(const FundFlowRecord& r);

// The side of the per-stock series both modules share: the slot, the 242 records and the
// reader of the series reply.
struct StockSeries {
    StockSeries();
    int requestId = 0;
    int32_t date = 0;
    short limit = kSeriesLimit;
    std::vector<FundFlowRecord> minutes;  // 242 records
    short count = 0;

    void Request(LONG stockId) const;
    // Reads the waiting reply; true when it was taken (repaint when `complete` comes back set).
    bool Proc(LONG stockId, const CStock* stock, bool& complete);
    void Clear();
};

}  // namespace capflow

class CStockLeftModule : public CModuleWnd {
    DECLARE_DYNAMIC(CStockLeftModule)

public:
    static constexpr COLORREF kTitle = RGB(254, 149, 57);

    CStockLeftModule();
    // Cancels both requests.
    ~CStockLeftModule() override;

    // CModule overrides
    void RequestData() override;  // the series, then the daily records
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;

    void RequestStockSeries();
    void RequestDailySeries();
    void ProcStockSeries();
    void ProcDailySeries();
    void SetShowType(int type);
    void SetDateBeginEnd(LONG begin, LONG end, LONG count);
    void ResetData();
    // The sums of the current range into m_sums.
    void ComputeSums();
    CString HeaderText() const;

    void Paint(CDC* pDC, const CRect& client);
    void DrawClassified(CDC* pDC, const CRect& rc);
    void DrawTotal(CDC* pDC, const CRect& rc);

    // ---- State ------------------------------------------------------------------------------
    int m_nDayRequestId = 0;
    int m_nRangeBegin = 0;
    int m_nRangeEnd = 0;
    int m_nShowType = 1;
    std::vector<FundFlowRecord> m_days;  // capacity = size()
    short m_nDayCount = 0;
    int32_t m_nDateBegin = 0;
    int32_t m_nDateEnd = 0;
    int32_t m_nSentBegin = 0;  // the begin date of the last daily request
    short m_nBeginIndex = -1;
    short m_nEndIndex = -1;
    capflow::StockSeries m_series;
    CStock* m_pStock = nullptr;
    capflow::FlowFigures m_sums;

protected:
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return 1; }
    void OnSize(UINT, int, int) override {}

private:
    short DayCapacity() const { return static_cast<short>(m_days.size()); }
    void LocateRange();
    void Repaint(BOOL erase);
};

class CStockRightModule : public CModuleWnd {
    DECLARE_DYNAMIC(CStockRightModule)

public:
    CStockRightModule() = default;
    // Cancels the series request.
    ~CStockRightModule() override;

    // CModule overrides
    void RequestData() override;
    // With a non-zero flag cancels the series, as the left module does: a standing request
    // left behind would be answered for as long as the session lives.
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;

    void Paint(CDC* pDC, const CRect& client);
    void DrawClassified(CDC* pDC, const CRect& rc);
    void DrawTotal(CDC* pDC, const CRect& rc);

    capflow::StockSeries m_series;
    int m_nLastLabelY = -1;

protected:
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return 1; }
    void OnSize(UINT, int, int) override {}
};

namespace capflow {

// Draws the header line, the two sections and the border lines both modules share.
void PaintStockFund(CDC* pDC, const CRect& client, CModuleWnd* module, const CString& header, bool centred,
                    void (*classified)(CModuleWnd*, CDC*, const CRect&),
                    void (*total)(CModuleWnd*, CDC*, const CRect&));

}  // namespace capflow
