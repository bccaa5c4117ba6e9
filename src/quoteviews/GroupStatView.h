#pragma once
// CGroupStatView: the hot-sector report (view type 26, and a pane of custom layouts). Once a
// minute while shown it asks the quote server for six fields of every stock (request 2118),
// stores them in the stock table and ranks every block of every group class by how its members
// move (GroupStat.h). A grid shows the rows under a title band; a scrolling tab strip under the
// grid filters them by class. Enter or a row's activation opens the block in the quote table, or
// inside a custom layout tells the other panes; with "关联面板股票" on (the right-click menu,
// kept in the layout file as "releated_stock_gs") the report follows the panel's stock to its
// industry block.
//
// CGroupStatModule is the module window that owns the grid (id 1), the strip (id 2), the request
// slot and the rows; the view forwards to it.

#include "src/quoteviews/GroupStat.h"

#include "src/panelbase/ModuleWnd.h"
#include "src/panelbase/PanelView.h"
#include "src/widgets/TabWndMoving.h"

#include "outside/tablectl/DataGrid.h"

#include "platform/gdi/GdiClasses.h"

#include <memory>
#include <vector>

class CChildView;

class CGroupStatModule : public CModuleWnd {
    DECLARE_DYNAMIC(CGroupStatModule)

public:
    static constexpr UINT kGridId = 1;
    static constexpr UINT kTabId = 2;
    static constexpr UINT kTimerId = 1;
    static constexpr UINT kTimerMs = 60000;
    static constexpr int kTitleHeight = 26;

    // The sort shared by every report: column and direction (1 ascending, 0 descending).
    static int s_nSortColumn;
    static int s_nSortAscending;

    CGroupStatModule();
    // Cancels the request.
    ~CGroupStatModule() override;

    // CModule overrides
    int Input(CString text) override;  // 0: typed text is not taken
    void RequestData() override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;

    // Message type 0 and length 0 in the slot, queued again: the server stops answering.
    virtual void CancelRequest();

    // CWnd overrides
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Reads a reply body; rebuilds after the packet that reaches the total. Whether the body was
    // taken.
    bool TakeReply(const char* body, size_t length);
    void Rebuild();
    // The shown rows again from the selected tab; tabChange also scrolls to the first row.
    void Refilter(bool tabChange);
    void OpenRow(int row);
    void ToggleLinkStock() { m_bLinkStock = !m_bLinkStock; }

    std::vector<GROUPSTAT> m_arrAll;
    std::vector<GROUPSTAT> m_arrShown;
    std::vector<CString> m_arrClass;
    std::vector<CString> m_arrCaptions;
    DWORD m_dwDataID = 0;
    CChildView* m_pChildView = nullptr;
    CPanelView* m_pView = nullptr;  // the owning panel view
    int m_bLinkStock = 0;
    int m_layout_view_type = 0;
    int m_runing_layout_flag = 0;
    CDataGrid m_Grid;
    CTabWnd_Moving m_TabWnd;
    CFont m_TitleFont;
    blocksets::GroupStatSource* m_pSource;  // not owned; the terminal's groups unless a test gives others
    int m_nRebuilds = 0;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    // The class tabs' selection change; the grid's notifications go through the message table.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    void SendRowMessage(int type, int row);
    void OnCellText(DATAGRIDNOTIFY* n);

    // The grid's notifications.
    void OnGridCellText(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridHeaderClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridRowActivate(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridRowChanged(NMHDR* pNMHDR, LRESULT* pResult);
};

class CGroupStatView : public CPanelView {
    DECLARE_DYNAMIC(CGroupStatView)

public:
    CGroupStatView();
    // Saves the link flag into the layout last loaded while that file still exists.
    ~CGroupStatView() override;

    // CPanelView overrides
    void RequestData() override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    int Input(CString text) override;
    void set_layout_view_type(int type) override;
    void set_runing_layout_flag(int flag) override;
    void layout_save(const char* file, const char* section) override;
    void layout_load(const char* file, const char* section) override;
    // Writes the view back to the layout file it was loaded from, if that file is still there.
    void KeepLayout();
    // Cancels the subscription (the module's RemoveData(1)).
    virtual void RemoveData();
    using CPanelView::RemoveData;

    void OnVKReturn(int row);

    CGroupStatModule* Module() const { return m_pStatModule.get(); }

    CString m_strLayoutSection;
    CString m_strLayoutFile;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;

private:
    std::unique_ptr<CGroupStatModule> m_pStatModule;
};
