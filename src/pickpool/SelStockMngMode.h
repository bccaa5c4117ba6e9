#pragma once
// CSelStockMngMode: the working window of the stock selection manager. A strip of five model
// tabs, a date picker, a message line and a grid of the stocks a selection model picked. Tabs 0
// to 3 show one server-side model for the chosen trading day (PoolDb.h); tab 4, 综合选股, keeps
// the stocks the hot-topic, fund-flow and K-line models picked at least twice over the last
// three trading days, and drops those whose previous close is above 25. Live change, turnover,
// amplitude and price come from the quote server (values by fields, 2118) so the lists move
// with the market. Enter or a row's activation opens the stock.
//
// While shown: every 5 s the current model is read again from its local file and live values
// are asked for; every 30 s the data server is asked for a newer file (an unchanged file costs
// no transfer). The sort chosen for each model, and whether the composite's three days were
// asked for, last for the whole process.

#include "src/pickpool/PoolDb.h"

#include "src/panelbase/ModuleWnd.h"
#include "src/widgets/TabWnd.h"

#include "outside/datebook/CustomDateTimeCtrl.h"
#include "outside/tablectl/DataGrid.h"

#include <cstdint>
#include <memory>

class CChildView;
class CShowWaitPromtDlg;

class CSelStockMngMode : public CModuleWnd {
    DECLARE_DYNAMIC(CSelStockMngMode)

public:
    static constexpr UINT kGridId = 1;
    static constexpr UINT kTabId = 2;
    static constexpr UINT kDateId = 100;
    static constexpr UINT kReloadTimer = 1;    // 5 s: local file and live values
    static constexpr UINT kStartTimer = 2;     // 500 ms after being shown
    static constexpr UINT kDownloadTimer = 3;  // 30 s: a newer file from the data server
    static constexpr int kFieldCount = 5;
    static constexpr int16_t kFields[kFieldCount] = {
        63, 71, 67, 2, 0};  // change, turnover, amplitude, price, previous close
    static constexpr double kCompositeMaxClose = 25.0;

    // Per model kind: the sort column (-1 none chosen yet) and direction (1 ascending).
    static int s_nSortColumn[pickpool::kPoolKinds];
    static int s_nSortAscending[pickpool::kPoolKinds];
    // Set by the first composite request made while connected: later ones ask only for today.
    static bool s_bCompositeDaysAsked;

    CSelStockMngMode();
    ~CSelStockMngMode() override;

    // CModule overrides
    int Input(CString text) override;  // 0: typed text is not taken
    void RequestData() override;
    void RemoveData(int nStop) override;
    void ProcData(int nFlag) override;

    int CurrentKind() const;
    int CurrentTab() const { return m_nCurTab; }
    // Makes tab i current as a click on it would.
    void ChooseTab(int i);
    // Takes a day from the date picker as its 1374 message would.
    LRESULT ChooseDate(int64_t time);
    // A finished download (7024): path and result (1 new file, 0 unchanged, negative failed).
    LRESULT OnDownloadComplete(const char* file, int result);
    // Sorts the current list as a header click on column with direction would.
    void SortBy(int column, int ascending);
    // Opens the stock of a row of the current list.
    void ActivateRow(int row);

    // The number of rows of the current kind's list, and one cell's text and colour.
    int RowCount() const;
    bool CellText(int row, int column, CString& text, COLORREF& colour) const;
    const char* Message() const { return m_szMessage; }
    int64_t SelectedDate() const { return m_tSelected; }

    CHotPoolArray m_arrHot;
    CFinPoolArray m_arrFund;
    CKLinePoolArray m_arrKLine;
    COrgPoolArray m_arrOrg;
    CSynPoolArray m_arrComposite;
    CDataGrid m_Grid;
    CTabWnd m_TabWnd;
    CCustomDateTimeCtrl m_DatePicker;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    // The grid's and the tab strip's notifications.
    void OnGridCellText(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridHeaderClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridRowActivate(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnDateChangedMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnDownloadMessage(WPARAM wParam, LPARAM lParam);

private:
    void InsertColumns(int kind);
    void SetSortMark(int kind);
    void ApplyFirstSort(int kind, int column);
    void SortList(int kind);
    void SetMessage(const char* text);
    void SetCountMessage(int kind, int count);
    void LoadCurrentModel(const char* file, int loaded);
    void BuildComposite(const char* file, int loaded);
    void SendFieldValueRequest();
    void RefreshPoolValues();
    void RememberRow(int kind);
    void RequestPoolFile();
    void RequestCompositeFiles();
    void RequestFile(int kind, int date, bool replaceSameKey);
    int SelectedDateValue() const;
    void OnGridCell(DATAGRIDNOTIFY* n);

    CChildView* m_pChildView = nullptr;
    DWORD m_dwDataID = 0;
    int64_t m_tSelected = 0;
    CRect m_rcDate;
    char m_szMessage[128] = {};
    CRect m_rcMessage;
    int m_bFirstLoad = 1;
    int m_nRememberedRow[pickpool::kPoolKinds] = {-1, -1, -1, -1, -1};
    // Today's hot-topic, fund-flow and K-line files came new; a composite build is pending.
    unsigned char m_bTodayHot = 0, m_bTodayFund = 0, m_bTodayKLine = 0, m_bCompositePending = 0;
    int m_nCurTab = 0;
    int m_nTabCount = 0;
    std::unique_ptr<CShowWaitPromtDlg> m_pWaitPrompt;
};

namespace pickpool {
// The row id of a composite pick, merged into list: a stock already listed counts once more
// and keeps the earlier date; a new one joins with count 1.
void MergeCompositeRecord(CSynPoolArray& list, const SynSTOCKPOOLDATA& record);
// Every pick of the three lists, in order, merged into list.
void MergePoolsIntoComposite(CSynPoolArray& list, const CHotPoolArray& hot, const CFinPoolArray& fund,
                             const CKLinePoolArray& kline);
}  // namespace pickpool
