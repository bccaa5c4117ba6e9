#pragma once
// The exported facades of the fund-flow charts. Each owns one chart, made with the facade
// (windowless until Create) and deleted with it, which destroys its window. No setter repaints:
// the client calls ReDraw or Play after changing data or attributes. Every call runs on the
// thread that created the window.
//
// Facades cannot be copied or assigned: two facades must never delete one chart.

#include "src/flowplots/FundParticipation.h"
#include "src/flowplots/MainFundInOut.h"
#include "src/flowplots/MainFundPosition.h"
#include "src/flowplots/MainSkillAnal.h"

#include "platform/core/Geometry.h"

class CWnd;

namespace flowplots {

// What the four facades share: the chart's life, its window and its border and font settings.
template <class Chart>
class CFlowProxy {
public:
    CFlowProxy() : m_pChart(new Chart) {}
    virtual ~CFlowProxy() {
        delete m_pChart;
        m_pChart = nullptr;
    }
    CFlowProxy(const CFlowProxy&) = delete;
    CFlowProxy& operator=(const CFlowProxy&) = delete;

    // The chart's window, a child of parent at rect with control id `id`; 1 when it was made.
    int Create(CWnd* parent, CRect rect, UINT id) {
        return m_pChart ? m_pChart->Create(parent, rect, id) : 0;
    }
    int Init() { return m_pChart ? m_pChart->Init() : 0; }
    int Play() { return m_pChart ? m_pChart->Play() : 0; }
    int Stop() { return m_pChart ? m_pChart->Stop() : 0; }
    int ClearData() { return m_pChart ? m_pChart->ClearData() : 0; }
    int ReDraw() { return m_pChart ? m_pChart->ReDraw() : 0; }
    void SetBorderWidth(int width) {
        if (m_pChart) m_pChart->SetBorderWidth(width);
    }
    void SetBorderColor(COLORREF color) {
        if (m_pChart) m_pChart->SetBorderColor(color);
    }
    void SetBorderLineEnable(int left, int top, int right, int bottom) {
        if (m_pChart) m_pChart->SetBorderLineEnable(left, top, right, bottom);
    }
    void SetTitleFontHeight(int height) {
        if (m_pChart) m_pChart->SetTitleFontHeight(height);
    }
    void SetFontHeight(int height) {
        if (m_pChart) m_pChart->SetFontHeight(height);
    }
    void SetFontName(const char* name) {
        if (m_pChart) m_pChart->SetFontName(name);
    }

    Chart* Inner() const { return m_pChart; }

protected:
    Chart* m_pChart;  // owned
};

}  // namespace flowplots

class CProxy_CFundParticiparion : public flowplots::CFlowProxy<CFundParticipation> {
public:
    void SetTitle(const char* text);
    void SetRetailExplain(const char* text);
    void SetMainExplain(const char* text);
    void SetLongMainExplain(const char* text);
    void SetShortMainExplain(const char* text);
    // Shares in percent, each taken only when 0 to 100.
    void SetRetailData(float value);
    void SetMainData(float value);
    void SetLongMainData(float value);
    void SetShortMainData(float value);
    void SetRetailColor(COLORREF color);
    void SetMainColor(COLORREF color);
    void SetLongMainColor(COLORREF color);
    void SetShortMainColor(COLORREF color);
    void SetTitleTextColor(COLORREF color);
};

class CProxy_CMainFundInOut : public flowplots::CFlowProxy<CMainFundInOut> {
public:
    void SetTitle(const char* text);
    // Each taken only when >= 0.
    void SetFundData(double inflow, double outflow);
    void SetNetValuePercent(float value);
    // Taken only when 0 to 100.
    void SetMainControl(float value);
    // Taken only when >= 0.
    void SetMainAvePrice(float value);
    void SetPerRank(int rank);
    void SetControlRank(int rank);
    void SetBuyInsideColor(COLORREF color);
    void SetBuyOutsideColor(COLORREF color);
    void SetSellInsideColor(COLORREF color);
    void SetSellOutsideColor(COLORREF color);
    void SetTextColor(COLORREF color);
    void SetBuyTextColor(COLORREF color);
    void SetSellTextColor(COLORREF color);
};

class CProxy_CMainFundPosition : public flowplots::CFlowProxy<CMainFundPosition> {
public:
    void SetTitle(const char* text);
    void SetPriceExplain(const char* text);
    void SetMainExplain(const char* text);
    void SetLongExplain(const char* text);
    void SetShortExplain(const char* text);
    // yyyymmdd; each taken only from 19000102 to 22001229.
    void SetDate(unsigned long start, unsigned long end);
    int AddPositionData(tagPositionData& data);
    // 1, or 0 for a bad index.
    int SetAt(int index, tagPositionData& data);
    int RemoveAt(int index);
    // Empties the records and invalidates; 1.
    int RemoveAll();
    void SetPriceColor(COLORREF color);
    void SetMainColor(COLORREF color);
    void SetLongColor(COLORREF color);
    void SetShortColor(COLORREF color);
    void SetAxisColor(COLORREF color);
    void SetTitleColor(COLORREF color);
    void SetTextColor(COLORREF color);
};

class CProxy_CMainSkillAnal : public flowplots::CFlowProxy<CMainSkillAnal> {
public:
    void SetTitle(const char* text);
    // Instant sell, pending sell, instant buy, pending buy.
    void SetSellExplain1(const char* text);
    void SetSellExplain2(const char* text);
    void SetBuyExplain1(const char* text);
    void SetBuyExplain2(const char* text);
    // Each taken only when >= 0.
    void SetSellData1(double value);
    void SetSellData2(double value);
    void SetBuyData1(double value);
    void SetBuyData2(double value);
    void SetTextColor(COLORREF color);
};
