#include "src/flowplots/FlowFacades.h"

// ---- CProxy_CFundParticiparion -----------------------------------------------------------------

void CProxy_CFundParticiparion::SetTitle(const char* text) {
    if (m_pChart) m_pChart->SetTitle(text);
}

void CProxy_CFundParticiparion::SetRetailExplain(const char* text) {
    if (m_pChart) m_pChart->SetRetailExplain(text);
}

void CProxy_CFundParticiparion::SetMainExplain(const char* text) {
    if (m_pChart) m_pChart->SetMainExplain(text);
}

void CProxy_CFundParticiparion::SetLongMainExplain(const char* text) {
    if (m_pChart) m_pChart->SetLongMainExplain(text);
}

void CProxy_CFundParticiparion::SetShortMainExplain(const char* text) {
    if (m_pChart) m_pChart->SetShortMainExplain(text);
}

void CProxy_CFundParticiparion::SetRetailData(float value) {
    if (m_pChart) m_pChart->SetRetailData(value);
}

void CProxy_CFundParticiparion::SetMainData(float value) {
    if (m_pChart) m_pChart->SetMainData(value);
}

void CProxy_CFundParticiparion::SetLongMainData(float value) {
    if (m_pChart) m_pChart->SetLongMainData(value);
}

void CProxy_CFundParticiparion::SetShortMainData(float value) {
    if (m_pChart) m_pChart->SetShortMainData(value);
}

void CProxy_CFundParticiparion::SetRetailColor(COLORREF color) {
    if (m_pChart) m_pChart->SetRetailColor(color);
}

void CProxy_CFundParticiparion::SetMainColor(COLORREF color) {
    if (m_pChart) m_pChart->SetMainColor(color);
}

void CProxy_CFundParticiparion::SetLongMainColor(COLORREF color) {
    if (m_pChart) m_pChart->SetLongMainColor(color);
}

void CProxy_CFundParticiparion::SetShortMainColor(COLORREF color) {
    if (m_pChart) m_pChart->SetShortMainColor(color);
}

void CProxy_CFundParticiparion::SetTitleTextColor(COLORREF color) {
    if (m_pChart) m_pChart->SetTitleTextColor(color);
}

// ---- CProxy_CMainFundInOut ---------------------------------------------------------------------

void CProxy_CMainFundInOut::SetTitle(const char* text) {
    if (m_pChart) m_pChart->SetTitle(text);
}

void CProxy_CMainFundInOut::SetFundData(double inflow, double outflow) {
    if (m_pChart) m_pChart->SetFundData(inflow, outflow);
}

void CProxy_CMainFundInOut::SetNetValuePercent(float value) {
    if (m_pChart) m_pChart->SetNetValuePercent(value);
}

void CProxy_CMainFundInOut::SetMainControl(float value) {
    if (m_pChart) m_pChart->SetMainControl(value);
}

void CProxy_CMainFundInOut::SetMainAvePrice(float value) {
    if (m_pChart) m_pChart->SetMainAvePrice(value);
}

void CProxy_CMainFundInOut::SetPerRank(int rank) {
    if (m_pChart) m_pChart->SetPerRank(rank);
}

void CProxy_CMainFundInOut::SetControlRank(int rank) {
    if (m_pChart) m_pChart->SetControlRank(rank);
}

void CProxy_CMainFundInOut::SetBuyInsideColor(COLORREF color) {
    if (m_pChart) m_pChart->SetBuyInsideColor(color);
}

void CProxy_CMainFundInOut::SetBuyOutsideColor(COLORREF color) {
    if (m_pChart) m_pChart->SetBuyOutsideColor(color);
}

void CProxy_CMainFundInOut::SetSellInsideColor(COLORREF color) {
    if (m_pChart) m_pChart->SetSellInsideColor(color);
}

void CProxy_CMainFundInOut::SetSellOutsideColor(COLORREF color) {
    if (m_pChart) m_pChart->SetSellOutsideColor(color);
}

void CProxy_CMainFundInOut::SetTextColor(COLORREF color) {
    if (m_pChart) m_pChart->SetTextColor(color);
}

void CProxy_CMainFundInOut::SetBuyTextColor(COLORREF color) {
    if (m_pChart) m_pChart->SetBuyTextColor(color);
}

void CProxy_CMainFundInOut::SetSellTextColor(COLORREF color) {
    if (m_pChart) m_pChart->SetSellTextColor(color);
}

// ---- CProxy_CMainFundPosition ------------------------------------------------------------------

void CProxy_CMainFundPosition::SetTitle(const char* text) {
    if (m_pChart) m_pChart->SetTitle(text);
}

void CProxy_CMainFundPosition::SetPriceExplain(const char* text) {
    if (m_pChart) m_pChart->SetPriceExplain(text);
}

void CProxy_CMainFundPosition::SetMainExplain(const char* text) {
    if (m_pChart) m_pChart->SetMainExplain(text);
}

void CProxy_CMainFundPosition::SetLongExplain(const char* text) {
    if (m_pChart) m_pChart->SetLongExplain(text);
}

void CProxy_CMainFundPosition::SetShortExplain(const char* text) {
    if (m_pChart) m_pChart->SetShortExplain(text);
}

void CProxy_CMainFundPosition::SetDate(unsigned long start, unsigned long end) {
    if (m_pChart) m_pChart->SetDate(start, end);
}

int CProxy_CMainFundPosition::AddPositionData(tagPositionData& data) {
    return m_pChart ? m_pChart->AddPositionData(data) : 0;
}

int CProxy_CMainFundPosition::SetAt(int index, tagPositionData& data) {
    return m_pChart ? m_pChart->SetAt(index, data) : 0;
}

int CProxy_CMainFundPosition::RemoveAt(int index) {
    return m_pChart ? m_pChart->RemoveAt(index) : 0;
}

int CProxy_CMainFundPosition::RemoveAll() {
    return m_pChart ? m_pChart->RemoveAll() : 0;
}

void CProxy_CMainFundPosition::SetPriceColor(COLORREF color) {
    if (m_pChart) m_pChart->SetPriceColor(color);
}

void CProxy_CMainFundPosition::SetMainColor(COLORREF color) {
    if (m_pChart) m_pChart->SetMainColor(color);
}

void CProxy_CMainFundPosition::SetLongColor(COLORREF color) {
    if (m_pChart) m_pChart->SetLongColor(color);
}

void CProxy_CMainFundPosition::SetShortColor(COLORREF color) {
    if (m_pChart) m_pChart->SetShortColor(color);
}

void CProxy_CMainFundPosition::SetAxisColor(COLORREF color) {
    if (m_pChart) m_pChart->SetAxisColor(color);
}

void CProxy_CMainFundPosition::SetTitleColor(COLORREF color) {
    if (m_pChart) m_pChart->SetTitleColor(color);
}

void CProxy_CMainFundPosition::SetTextColor(COLORREF color) {
    if (m_pChart) m_pChart->SetTextColor(color);
}

// ---- CProxy_CMainSkillAnal ---------------------------------------------------------------------

void CProxy_CMainSkillAnal::SetTitle(const char* text) {
    if (m_pChart) m_pChart->SetTitle(text);
}

void CProxy_CMainSkillAnal::SetSellExplain1(const char* text) {
    if (m_pChart) m_pChart->SetSellExplain1(text);
}

void CProxy_CMainSkillAnal::SetSellExplain2(const char* text) {
    if (m_pChart) m_pChart->SetSellExplain2(text);
}

void CProxy_CMainSkillAnal::SetBuyExplain1(const char* text) {
    if (m_pChart) m_pChart->SetBuyExplain1(text);
}

void CProxy_CMainSkillAnal::SetBuyExplain2(const char* text) {
    if (m_pChart) m_pChart->SetBuyExplain2(text);
}

void CProxy_CMainSkillAnal::SetSellData1(double value) {
    if (m_pChart) m_pChart->SetSellData1(value);
}

void CProxy_CMainSkillAnal::SetSellData2(double value) {
    if (m_pChart) m_pChart->SetSellData2(value);
}

void CProxy_CMainSkillAnal::SetBuyData1(double value) {
    if (m_pChart) m_pChart->SetBuyData1(value);
}

void CProxy_CMainSkillAnal::SetBuyData2(double value) {
    if (m_pChart) m_pChart->SetBuyData2(value);
}

void CProxy_CMainSkillAnal::SetTextColor(COLORREF color) {
    if (m_pChart) m_pChart->SetTextColor(color);
}
