#pragma once
// myHistogramCtrl: up to 20 vertical bars sorted by their horizontal value, a value axis from 0
// to the largest bar in five steps, an optional dashed grid, labels under every other bar, axis
// titles and one highlighted bar chosen by id. Window class "__HistogramCtrl__", title
// "__myHistogramCtrl__"; does not take the focus.

#include "src/plotctl/ChartRecords.h"
#include "src/plotctl/ChartWnd.h"

#include <string>
#include <vector>

class myHistogramCtrl : public plotctl::CChartWnd {
public:
    static constexpr int kMaxBars = 20;
    static constexpr size_t kMaxTitle = 99;

    // Bar i of n in a chart of width cw: its left and right edges (n > 0).
    struct BarSpan {
        int left;
        int right;
    };
    static BarSpan BarAt(int i, int n, int cw);

    myHistogramCtrl();

    int Create(CWnd* parent, CRect rect, UINT id);
    int Init();
    int SetData(tagHistogramData& bar);
    int Play();
    int SetIndex(int id);
    void SetCoordinateShaftColor(COLORREF color) { Store(m_crAxis, color); }
    void SetGirdColor(COLORREF color) { Store(m_crGrid, color); }
    void SetBackColor(COLORREF color) { Store(m_crBack, color); }
    void SetCoordinateShaftFontColor(COLORREF color) { Store(m_crNumbers, color); }
    void SetCoordinateShaftTitleColor(COLORREF color) { Store(m_crTitles, color); }
    void SetBorderColor(COLORREF color) { Store(m_crBorder, color); }
    void DisplayGird(bool show);
    void SetYTitle(char* title);
    void SetXTitle(char* title);

    const std::vector<tagHistogramData>& Bars() const { return m_bars; }
    int Highlight() const { return m_nHighlight; }
    double Largest() const { return m_dLargest; }

    // CChartWnd overrides
    void DrawChart(CDC* pDC, const CRect& client) override;

private:
    void Store(COLORREF& member, COLORREF color);
    void SortAndRescale();

    COLORREF m_crBack = RGB(0, 0, 0);
    COLORREF m_crGrid = RGB(63, 63, 63);
    COLORREF m_crAxis = RGB(182, 0, 0);
    COLORREF m_crBar = RGB(192, 192, 192);
    COLORREF m_crHighlight = RGB(5, 54, 159);
    COLORREF m_crNumbers = RGB(192, 192, 192);
    COLORREF m_crTitles = RGB(192, 192, 192);
    COLORREF m_crBorder = RGB(182, 0, 0);  // kept for clients; the frame keeps the default pen
    bool m_bGrid = true;
    std::string m_yTitle = "数目";
    std::string m_xTitle = "大单";
    std::vector<tagHistogramData> m_bars;
    bool m_bChanged = false;
    double m_dLargest = 0;
    int m_nBarWidth = 0, m_nGap = 0;
    int m_nHighlight = -1;
    int m_nLastId = 0;
    bool m_bIdGiven = false;
};
