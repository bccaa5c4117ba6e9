#pragma once
// CTitledFlowChart: what the fund-flow charts have in common: a title band of a fixed height at
// the top of the content and the chart one pixel below it, and the title text drawn in it.

#include "src/valueplots/base/BaseCtrl.h"

#include "platform/core/CString.h"

class CTitledFlowChart : public CBaseCtrl {
public:
    // A null text is stored as an empty one.
    void SetTitle(const char* text) { m_strTitle = text ? text : ""; }

    const CRect& TitleRect() const { return m_rcTitle; }
    const CRect& ChartRect() const { return m_rcChart; }

    // CBaseCtrl overrides
    // The content, then the title band and the chart below it.
    void CalcContentRect() override;

protected:
    CTitledFlowChart(int titleBandHeight, const char* title);

    CRect m_rcTitle, m_rcChart;
    CString m_strTitle;

private:
    int m_nTitleBandHeight;
};
