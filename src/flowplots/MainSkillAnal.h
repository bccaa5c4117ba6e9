#pragma once
// CMainSkillAnal: the chart "主力手法分析": how the main force traded (in 万元), split into
// instant selling, selling by pending orders, instant buying and buying by pending orders, shown
// as four segments of a ring, each pushed slightly outward, with each part's name and amount
// beside the ring. Without data the four quarters are drawn dashed and empty.

#include "src/flowplots/TitledFlowChart.h"

#include "platform/core/CString.h"

class CMainSkillAnal : public CTitledFlowChart {
public:
    struct Segment {
        float start = 0, sweep = 0;  // degrees, clockwise from the positive x axis
        float cx = 0, cy = 0;        // centre, moved outward along the bisector
        float outer = 0, inner = 0;
        float corners[4][2] = {};  // outer start, outer end, inner end, inner start
    };
    // In drawing order, clockwise from the top.
    enum SegmentIndex { kPendingSell, kInstantSell, kPendingBuy, kInstantBuy };

    CMainSkillAnal();

    void SetTextColor(COLORREF c) { m_crText = c; }
    void SetSellExplain1(const char* text) { m_strInstantSell = text ? text : ""; }
    void SetSellExplain2(const char* text) { m_strPendingSell = text ? text : ""; }
    void SetBuyExplain1(const char* text) { m_strInstantBuy = text ? text : ""; }
    void SetBuyExplain2(const char* text) { m_strPendingBuy = text ? text : ""; }
    // Each stored only when >= 0.
    void SetSellData1(double v);
    void SetSellData2(double v);
    void SetBuyData1(double v);
    void SetBuyData2(double v);

    void ComputeSegments();
    const Segment& SegmentAt(int i) const { return m_segments[i]; }
    int CenterX() const { return m_nCenterX; }
    int CenterY() const { return m_nCenterY; }
    float OuterRadius() const { return m_fOuter; }

    // CBaseCtrl overrides
    int ClearData() override;
    void CalcContentRect() override;
    void DrawContent(CDC* dc) override;

private:
    COLORREF m_crInstantBuyLine = 0x0506E2;
    COLORREF m_crInstantBuyFill = 0x0504C8;
    COLORREF m_crPendingBuyLine = 0x757BFF;
    COLORREF m_crPendingBuyFill = 0x3B3DC0;
    COLORREF m_crInstantSellLine = 0x31C033;
    COLORREF m_crInstantSellFill = 0x058A04;
    COLORREF m_crPendingSellLine = 0x5CDFB0;
    COLORREF m_crPendingSellFill = 0x4BC19C;
    COLORREF m_crText = 0xC0C0C0;
    COLORREF m_crUnit = 0xFE9700;
    CString m_strInstantSell = "瞬间卖出";
    CString m_strPendingSell = "挂单卖出";
    CString m_strInstantBuy = "瞬间买入";
    CString m_strPendingBuy = "挂单买入";
    double m_dInstantSell = 0, m_dPendingSell = 0, m_dInstantBuy = 0, m_dPendingBuy = 0;
    Segment m_segments[4];
    int m_nCenterX = 0, m_nCenterY = 0;
    float m_fOuter = 0;
};
