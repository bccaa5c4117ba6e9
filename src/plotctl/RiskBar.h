#pragma once
// plotctlRiskBar: the market's risk degree as five coloured zones from low (green, "低") to high
// (red, "高"), an arrow from above for the medium-to-long-term level and one from below for the
// short-term level (levels 1 to 5 show an arrow), under a title and above a wrapped comment. No
// mouse interaction. Window class and title "__plotctlRiskBar__"; takes the focus on mouse
// buttons. A framed panel: SetColor's text colour is the comment's. Setters store only; ReDraw
// repaints.

#include "src/plotctl/FramedPanelWnd.h"

#include "platform/core/CString.h"

class plotctlRiskBar : public plotctl::CFramedPanelWnd {
public:
    plotctlRiskBar();

    void SetData(int level, int which);
    void SetTitle(CString& title) { m_strTitle = title; }
    void SetExplain(CString& comment) { m_strComment = comment; }
    void SetTitleTextColor(COLORREF color) { m_crTitle = color; }
    void SetLineColor(COLORREF color, int which);

    int LongLevel() const { return m_nLong; }
    int ShortLevel() const { return m_nShort; }

    // CChartWnd overrides
    void DrawChart(CDC* pDC, const CRect& client) override;

protected:
    // CSizedChartWnd overrides
    void Layout(const CRect& client) override;

private:
    void DrawGauge(CDC* pDC);

    CString m_strTitle;
    CString m_strComment;
    int m_nLong = -1;
    int m_nShort = -1;
    COLORREF m_crZones[5];
    COLORREF m_crTitle = RGB(0, 0, 0);
    COLORREF m_crLongArrow = RGB(180, 0, 0);
    COLORREF m_crShortArrow = RGB(0, 180, 0);
    CRect m_rcTitle, m_rcStrip, m_rcComment;
};
