#pragma once
// CPositionBar: the recommended position (percent) of three kinds of investors, aggressive
// (激进派), steady (稳健派) and conservative (保守派), as three columns on a 0-100 % scale, each
// filled from the bottom with a vertical gradient and labelled with its percentage. No mouse
// interaction. Window class and title "__myPositionBar__"; takes the focus on mouse buttons.
// Setters store only; ReDraw repaints.

#include "src/plotctl/FramedPanelWnd.h"

#include "platform/core/CString.h"

#include <vector>

class CPositionBar : public plotctl::CFramedPanelWnd {
public:
    CPositionBar();

    void SetData(int percent, int which);
    void SetTitle(CString& title) { m_strTitle = title; }
    void SetTitleTextColor(COLORREF color) { m_crTitle = color; }
    void SetCylinderColor(COLORREF color, int which);
    void SetCoordinateColor(COLORREF color) { m_crScale = color; }

    int Position(int which) const { return which >= 1 && which <= 3 ? m_nPositions[which - 1] : -1; }
    // The rows of a gradient of `rows` rows from `from` to `to`, each row's colour.
    static std::vector<COLORREF> GradientRows(COLORREF from, COLORREF to, int rows);

    // CChartWnd overrides
    void DrawChart(CDC* pDC, const CRect& client) override;

protected:
    // CSizedChartWnd overrides
    void Layout(const CRect& client) override;

private:
    CString m_strTitle;
    int m_nPositions[3] = {-1, -1, -1};
    COLORREF m_crTitle = RGB(0, 0, 0);
    COLORREF m_crColumns[3] = {RGB(180, 0, 0), RGB(0, 180, 0), RGB(0, 0, 180)};
    COLORREF m_crScale = RGB(100, 0, 0);
    CRect m_rcTitle, m_rcChart;
};
