#pragma once
// CMainFundPosition: the chart "主力持仓变化": over a date range, the price change of the interval
// and the change of the main force's holdings (total, long-term, short-term) as lines around a
// common zero line, the interval change of the price at the top right and a legend below.

#include "src/flowplots/TitledFlowChart.h"

#include "platform/core/CString.h"

#include <cstdint>
#include <vector>

// One point of the chart.
struct tagPositionData {
    uint32_t key;     // the client's (its date, say); not read by the chart
    float price;      // price change of the interval, percent
    float mainTotal;  // change of the main force's holdings
    float longTerm;
    float shortTerm;
};
static_assert(sizeof(tagPositionData) == 20);

class CMainFundPosition : public CTitledFlowChart {
public:
    CMainFundPosition();

    int AddPositionData(tagPositionData& data);
    // 1, or 0 for an index outside the records.
    int SetAt(int index, tagPositionData& data);
    int RemoveAt(int index);
    // Empties the records and invalidates; 1.
    int RemoveAll();
    // Each stored only when 19000102 <= date <= 22001229 (yyyymmdd).
    void SetDate(unsigned long start, unsigned long end);

    void SetPriceColor(COLORREF c) { m_crPrice = c; }
    void SetMainColor(COLORREF c) { m_crMain = c; }
    void SetLongColor(COLORREF c) { m_crLong = c; }
    void SetShortColor(COLORREF c) { m_crShort = c; }
    void SetAxisColor(COLORREF c) { m_crAxis = c; }
    void SetTitleColor(COLORREF c) { m_crTitle = c; }
    void SetTextColor(COLORREF c) { m_crText = c; }
    void SetPriceExplain(const char* text) { m_strPrice = text ? text : ""; }
    void SetMainExplain(const char* text) { m_strMain = text ? text : ""; }
    void SetLongExplain(const char* text) { m_strLong = text ? text : ""; }
    void SetShortExplain(const char* text) { m_strShort = text ? text : ""; }

    // The interval-change text of a price change ("区间涨幅 %.2f%%", halves away from zero).
    static CString IntervalText(double price);

    const std::vector<tagPositionData>& Records() const { return m_records; }
    unsigned long StartDate() const { return m_nStart; }
    unsigned long EndDate() const { return m_nEnd; }
    // Scale of the last drawing.
    float ZeroY() const { return m_fZero; }
    float TopTickY() const { return m_fTopTick; }
    float BottomTickY() const { return m_fBottomTick; }
    float LeftAxisX() const { return m_fLeftAxis; }

    // CBaseCtrl overrides
    int ClearData() override;
    void DrawContent(CDC* dc) override;

private:
    void DrawChart(CDC* dc);
    void DrawLegend(CDC* dc, const CRect& strip);

    COLORREF m_crPrice = 0x999900;
    COLORREF m_crMain = 0x0000C0;
    COLORREF m_crLong = 0x0000FF;
    COLORREF m_crShort = 0xFF00FF;
    COLORREF m_crAxis = 0x91C2FC;
    COLORREF m_crTitle = 0xC0C0C0;
    COLORREF m_crText = 0x00C6FF;
    CString m_strPrice = "价格";
    CString m_strMain = "主力合计";
    CString m_strLong = "长线";
    CString m_strShort = "短线";
    std::vector<tagPositionData> m_records;
    unsigned long m_nStart = 0, m_nEnd = 0;
    float m_fTopTick = 0, m_fBottomTick = 0, m_fZero = 0, m_fLeftAxis = 0;
    int m_nDivisions = 9;
};
