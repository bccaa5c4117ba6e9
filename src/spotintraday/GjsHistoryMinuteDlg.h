#pragma once
// CGjsHistoryMinuteDlg: the history-minute window of the precious-metals contracts, one for
// the whole program ("历史分时"). It shows one past trading day of one contract: the intraday
// chart of that day (COLQuotesModuleG in history mode) on the left and the day's tick list
// (CHisBarModuleGjs) in the right 208 pixels. The K-line view opens it on a day, names itself
// the return window, then calls SetStockID and ChangeHisDate; Page Up and Page Down (on
// release) make that window step one day back or on and open this one again; Enter, Escape and
// closing cancel both requests and give the focus back to it.
//
// The precious-metals connection hands every reply carrying one of the window's two data ids
// to it alone, through the session hook g_MyCreateSmallHisQuotesDlgGjs installs.

#include "src/spotintraday/HisBarModuleGjs.h"
#include "src/spotintraday/OLQuotesModuleG.h"

#include "src/intradaychart/HisDayDlg.h"

class CGjsHistoryMinuteDlg : public CHisDayDlg<COLQuotesModuleG, CHisBarModuleGjs> {
public:
    static constexpr UINT IDD = 5001;

    explicit CGjsHistoryMinuteDlg(CWnd* pParent = nullptr);
    ~CGjsHistoryMinuteDlg() override;

protected:
    // CHisDayDlg overrides
    DWORD ChartDataId() const override { return static_cast<DWORD>(m_pChart->m_nMinuteID); }
    DWORD TickDataId() const override { return static_cast<DWORD>(m_pTicks->m_nRequestID); }
    void ChartMouseMove(CPoint point) override { m_pChart->OnMouseMove(point); }
};

// The program's history-minute window of the precious-metals contracts, created hidden and
// without a parent (and published in g_MypGjsHistoryMinuteDlg) the first time.
CGjsHistoryMinuteDlg* g_MyCreateSmallHisQuotesDlgGjs();
