#pragma once
// CMainFundInOut: the panel "主力资金流向": the main force's inflow and outflow of the day (in
// 万元) as two proportional raised bars, then the net inflow, the average price of the net flow,
// the net-inflow ratio with its rank and the degree of fund control with its rank.

#include "src/flowplots/TitledFlowChart.h"

#include "platform/core/CString.h"

class CMainFundInOut : public CTitledFlowChart {
public:
    CMainFundInOut();

    void SetBuyOutsideColor(COLORREF c) { m_crBuyOutside = c; }
    void SetBuyInsideColor(COLORREF c) { m_crBuyInside = c; }
    void SetSellOutsideColor(COLORREF c) { m_crSellOutside = c; }
    void SetSellInsideColor(COLORREF c) { m_crSellInside = c; }
    void SetTextColor(COLORREF c) { m_crText = c; }
    void SetBuyTextColor(COLORREF c) { m_crBuyText = c; }
    void SetSellTextColor(COLORREF c) { m_crSellText = c; }
    // Each stored only when >= 0.
    void SetFundData(double inflow, double outflow);
    void SetNetValuePercent(float value) { m_fRatio = value; }
    // Stored only when 0 <= value <= 100.
    void SetMainControl(float value);
    // Stored only when >= 0.
    void SetMainAvePrice(float value);
    void SetPerRank(int rank) { m_nRatioRank = rank; }
    void SetControlRank(int rank) { m_nControlRank = rank; }

    // The lengths of the inflow and outflow bars for a bar space of `space` pixels.
    static void BarLengths(double inflow, double outflow, int space, int& inLength, int& outLength);

    double Inflow() const { return m_dInflow; }
    double Outflow() const { return m_dOutflow; }
    int RatioRank() const { return m_nRatioRank; }

    // CBaseCtrl overrides
    int ClearData() override;
    void DrawContent(CDC* dc) override;

private:
    void DrawRaisedBar(CDC* dc, const CRect& rect, COLORREF inside, COLORREF outside);

    COLORREF m_crBuyOutside = 0x000061;
    COLORREF m_crBuyInside = 0x0000F0;
    COLORREF m_crSellOutside = 0x464600;
    COLORREF m_crSellInside = 0xC8C800;
    COLORREF m_crText = 0xC0C0C0;
    COLORREF m_crBuyText = 0x0000FF;
    COLORREF m_crSellText = 0xFE9700;
    COLORREF m_crFigure = 0x00FFFF;
    CString m_strCaption = "主力资金流向";
    double m_dInflow = 0, m_dOutflow = 0;
    float m_fRatio = 0;
    float m_fControl = 0;
    float m_fPrice = 0;
    int m_nRatioRank = 10;
    int m_nControlRank = 0;
};
