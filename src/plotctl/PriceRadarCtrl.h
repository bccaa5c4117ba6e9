#pragma once
// CPriceRadarCtrl: up to eight dated columns (column 0 rightmost), each with an upper and a lower
// pie whose segments are the amounts given for that column and side, sized by their share of the
// column's total; the date above the pies, the difference of the totals (upper minus lower)
// below them; one segment id highlighted in every column. No mouse handling. Window class
// "__PriceRadarCtrl__", title "__myPriceRadarCtrl__".

#include "src/plotctl/ChartProxies.h"
#include "src/plotctl/ChartWnd.h"

#include <array>
#include <string>
#include <vector>

class CPriceRadarCtrl : public plotctl::CChartWnd {
public:
    static constexpr int kColumns = 8;

    struct tagPieData {
        double dStart;
        double dEnd;
        int nLeft;
        int nTop;
        int nRadius;
        tagPriceRadarItemData item;
    };

    struct Column {
        std::vector<tagPriceRadarItemData> items;
        std::vector<tagPieData> segments;
        CRect rcUpper, rcLower, rcTopLabel, rcBottomLabel, rcColumn;
        int nUpperRadius = 0, nLowerRadius = 0;
        double dUpperTotal = 0, dLowerTotal = 0;
    };

    CPriceRadarCtrl();

    int Create(CWnd* parent, CRect rect, UINT id);
    void Init();
    int SetData(tagPriceRadarItemData item);
    void Play();
    void SetSelectId(int id);
    void SetTitleText(char* text);
    void SetTitleFontColor(COLORREF color) { Store(m_crTitleFont, color); }
    void SetBackColor(COLORREF color) { Store(m_crBack, color); }
    void SetTitleFontSize(int height) { Store(m_nTitleFontHeight, height); }
    void SetTitleHeight(int height) { Store(m_nTitleHeight, height); }
    void SetTitleBackColor(COLORREF color) { Store(m_crTitleBack, color); }
    void SetLabelHeight(int height) { Store(m_nLabelHeight, height); }
    void SetLeftBorderColor(COLORREF color) { Store(m_crBorders[2], color); }
    void SetRightBorderColor(COLORREF color) { Store(m_crBorders[3], color); }
    void SetTopBorderColor(COLORREF color) { Store(m_crBorders[0], color); }
    void SetBottomBorderColor(COLORREF color) { Store(m_crBorders[1], color); }

    // Lays the columns out in a client rectangle; false when it is too low.
    bool Layout(const CRect& client);
    // Rebuilds the segments of every column from its items.
    void BuildSegments();
    const Column& ColumnAt(int i) const { return m_columns[i]; }
    int PieRadius() const { return m_nRadius; }
    int SelectedId() const { return m_nSelected; }
    // The text under a column for a difference of the totals.
    static std::string DifferenceText(double difference);

    // CChartWnd overrides
    void DrawChart(CDC* pDC, const CRect& client) override;

protected:
    // CWnd overrides
    void OnSize(UINT nType, int cx, int cy) override;

private:
    template <class T>
    void Store(T& member, T value) {
        member = value;
        if (m_hWnd) Invalidate();
    }
    void DrawColumn(CDC* pDC, const Column& column);

    COLORREF m_crBack = RGB(0, 0, 0);
    std::string m_title;
    COLORREF m_crTitleFont = RGB(182, 0, 0);
    COLORREF m_crTitleBack = RGB(192, 192, 0);
    int m_nTitleFontHeight = 12;
    int m_nTitleHeight = 30;
    int m_nLabelHeight = 30;
    int m_nSelected = -1;
    COLORREF m_crBorders[4];  // top, bottom, left, right
    int m_nRadius = 0;
    std::array<Column, kColumns> m_columns;
};
