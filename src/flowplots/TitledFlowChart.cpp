/*
 * Splits the content rectangle into title band and chart; the base layout runs first because the
 * split reads its result.
 */
#include "src/flowplots/TitledFlowChart.h"

#include "src/flowplots/FlowDrawing.h"

CTitledFlowChart::CTitledFlowChart(int titleBandHeight, const char* title)
    : CBaseCtrl(Flavour::FlowCharts), m_strTitle(title), m_nTitleBandHeight(titleBandHeight) {}

void CTitledFlowChart::CalcContentRect() {
    CBaseCtrl::CalcContentRect();
    flowplots::SplitTitleBand(m_rcContent, m_nTitleBandHeight, m_rcTitle, m_rcChart);
}
