#pragma once
// CPrssureSupportCtrl: five price levels of one stock, medium-term and short-term pressure
// (中期压力, 短期压力), the current price (当前价格), short-term and medium-term support (短期支撑,
// 中期支撑): three zones from strong to weak on the left, a thin bar per level growing leftwards
// in proportion to its price (only when all five are above 0), and the levels with their values
// in yuan on the right. No mouse interaction. Window class and title
// "__myPrssureSupportCtrl__"; takes the focus on mouse buttons. Setters store only.

#include "src/plotctl/FramedPanelWnd.h"

class CPrssureSupportCtrl : public plotctl::CFramedPanelWnd {
public:
    CPrssureSupportCtrl();

    void SetPriceData(float price, int level);
    void SetPrSuColor(COLORREF color, int level);
    void SetPrSuTextColor(COLORREF color, int level);
    void SetBigMidSmallColor(COLORREF color, int zone);
    void SerSeparLineColor(COLORREF color) { m_crSeparator = color; }

    float Price(int level) const { return level >= 1 && level <= 5 ? m_fPrices[level - 1] : 0; }

    // CChartWnd overrides
    void DrawChart(CDC* pDC, const CRect& client) override;

protected:
    // CSizedChartWnd overrides
    void Layout(const CRect& client) override;

private:
    float m_fPrices[5] = {0, 0, 0, 0, 0};
    COLORREF m_crBars[5] = {RGB(86, 196, 2), RGB(86, 196, 2), RGB(244, 208, 55), RGB(59, 144, 255),
                            RGB(59, 144, 255)};
    COLORREF m_crLabels[5] = {RGB(52, 41, 251), RGB(52, 41, 251), RGB(192, 192, 192), RGB(52, 41, 251),
                              RGB(52, 41, 251)};
    COLORREF m_crZones[3] = {RGB(255, 153, 0), RGB(255, 233, 56), RGB(219, 239, 2)};
    COLORREF m_crSeparator = RGB(192, 192, 192);
    CRect m_rcZones[3], m_rcText;
};
