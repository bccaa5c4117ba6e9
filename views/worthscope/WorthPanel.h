#pragma once
// worthscope::CWorthPanel: the base of the two report panels (finance analysis, dynamic
// valuation). It follows its stock: a new stock empties what it held and repaints; RequestData
// queues the stock's finance-report file at the company-information downloader (the F10
// files' server and folder, WorthData.h) and asks what the derived panel needs besides;
// RemoveData cancels both; the downloader's report (7024) of the stock's file loads the reports.
// The panel paints off-screen over the scheme's background; the derived panel draws.

#include "views/worthscope/FinanceReports.h"
#include "src/panelbase/PanelView.h"

#include <vector>

class CStock;

namespace worthscope {

class CWorthPanel : public CPanelView {
public:
    ~CWorthPanel() override;

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void ApplyConfig() override;

    // The stock's reports, newest first (empty until its file came, or without a company).
    const std::vector<Report>& Reports() const { return m_reports; }
    bool ReportsHeld() const { return m_bReports; }
    // Takes the reports of the file at a local path when it is the stock's (what the
    // downloader's report does); false when it is another stock's or refused.
    bool TakeReportFile(const CString& localPath);

protected:
    CWorthPanel() = default;

    // What the derived panel asks for and cancels besides the reports.
    virtual void RequestMore() {}
    virtual void CancelMore() {}
    // A new stock: the derived panel empties what it held.
    virtual void ClearMore() {}
    // The reports came.
    virtual void OnReports() = 0;
    virtual void Draw(CDC* dc, const CRect& client) = 0;

    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    const platform::ui::MessageTable* GetMessageTable() const override;

    std::vector<Report> m_reports;
    bool m_bReports = false;

private:
    LRESULT OnDownloaded(WPARAM wParam, LPARAM lParam);
};

}  // namespace worthscope
