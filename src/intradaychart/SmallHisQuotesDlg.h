#pragma once
// CSmallHisQuotesDlg: the history-intraday window, one for the whole program. It shows one past
// trading day of one stock: the intraday chart of that day on the left and the tick bar of the
// day's trades in the right 208 pixels. The period chart opens it on a day bar; Page Up and
// Page Down move its opener one day back or on, Escape and Enter leave it.
//
// The quote connections hand every reply carrying one of its two data ids (the chart's minutes,
// the tick bar's trades) to it alone, through the session hook g_MyCreateSmallHisQuotesDlg
// installs.

#include "src/intradaychart/OLQuotes.h"

#include "outside/viewkit/MyDialog.h"

#include "platform/gdi/GdiClasses.h"

#include <memory>

class CAxeTip;
class CHisBarModule;

class CSmallHisQuotesDlg : public CMyDialog, public IOLQuotesTickWindow {
public:
    static constexpr UINT IDD = 3011;
    static constexpr int kTickBarWidth = 208;

    explicit CSmallHisQuotesDlg(CWnd* pParent = nullptr);
    ~CSmallHisQuotesDlg() override;

    void Size();
    void SetStockID(LONG id);
    void ChangeHisDate(LONG yyyymmdd);
    void RequestData();
    // Hands the reply now in a slot to both modules (each checks its own).
    void ProcData(int nFlag);
    // Hides the tips and cancels both modules' requests.
    void RemoveData();
    // The window that gets the focus back (and the paging keys); kept only while it exists.
    void SetReturnWnd(CWnd* wnd);
    CWnd* GetReturnWnd();
    // True when the data id belongs to one of this window's requests.
    bool OwnsDataId(DWORD dataId) const { return dataId == m_dwChartID || dataId == m_dwTickID; }

    // ---- IOLQuotesTickWindow ----
    COLQuotes* GetChart() override { return m_pChart; }
    BOOL IsVisible() override;
    void LocateTicks(LONG hhmm) override;
    // A dotted vertical or horizontal line: dashes of `dash` pixels every dash + gap pixels.
    void DrawDotLine(CDC* pDC, int dash, int gap, int x1, int y1, int x2, int y2) override;
    CWnd* GetWindow() override { return this; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    COLQuotes* m_pChart = nullptr;  // owned
    CRect m_rcChart;
    CHisBarModule* m_pBar = nullptr;  // owned
    CRect m_rcBar;
    std::unique_ptr<CAxeTip> m_pTips[2];
    DWORD m_dwChartID = 0;
    DWORD m_dwTickID = 0;
    CFont m_font;  // Arial 12 points, for the tips

protected:
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;
    void OnClose() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    void NewChart();
    void RDNew();
    void FocusReturnWnd();
    CWnd* m_pReturnWnd = nullptr;
    HWND m_hReturnWnd = nullptr;
};

// Returns the program's history-intraday window, creating it (hidden, without a parent) and
// storing it in g_MypSmallHisQuotesDlg the first time.
CSmallHisQuotesDlg* g_MyCreateSmallHisQuotesDlg();

namespace intraday {
// Registers the window's dialog template with the library's resources.
void RegisterSmallHisQuotesTemplate();
}  // namespace intraday
