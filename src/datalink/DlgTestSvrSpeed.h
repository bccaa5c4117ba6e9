#pragma once
// CDlgTestSvrSpeed: the modal dialog (template 3012) in which the user tests every quote server
// of a login dialog's server list and takes one. It works on the caller's list: it stores each
// server's delay and load in it and may append a server the user adds (also saved in
// config_svr.ini). The chosen server goes to the parent as WM_SERVER_CHOSEN (sent; wParam the
// ServerNode of the ranked copy, valid during the call).
//
// A run tests the servers in list order, one at a time, 30 ms apart; the table's rows follow the
// list meanwhile. After the last result the rows show a copy of the list ranked by LessNode
// (usable servers by score, unusable ones last) with the first row selected. While a run is in
// progress clicks into the table, OK, Enter, Esc and "使用最优" do nothing. A server added
// during a run joins that run at the end; added afterwards it starts a new run.
//
// The tester reports on the user-interface thread, so the list, the table and the run state
// have one thread and need no lock.

#include "src/datalink/LoginSearch.h"
#include "src/datalink/ServerNode.h"
#include "src/datalink/TestServer.h"

#include "outside/deskcore/XPButton.h"
#include "outside/viewkit/MyDialog.h"
#include "platform/afx/ListCtrl.h"
#include "platform/controls/ImageList.h"
#include "platform/core/CString.h"

#include <vector>

class CDlgTestSvrSpeed : public CMyDialog, public CIServerObj {
    DECLARE_DYNAMIC(CDlgTestSvrSpeed)

public:
    static constexpr UINT_PTR kPauseTimer = 1;
    static constexpr UINT kPauseMs = 30;
    static constexpr UINT kServerListId = 3013;

    CDlgTestSvrSpeed(std::vector<ServerNode>& list, CWnd* pParent = nullptr);
    ~CDlgTestSvrSpeed() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    void OnCancel() override;

    // One server's result; status is not used.
    void OnTestResult(int status, int delay, float load) override;

    void OnButtonRetest();
    void OnAddNewNode();
    void OnUserBest();

    // The rating text of a score: "%d(良好)" up to 49, "%d(正常)" up to 300, "%d(慢)" up to
    // 1000, "%d(非常慢)" above.
    static CString GetValue(int score);
    // The score of a result: (load + 9 x delay) / 10, truncated.
    static int Score(int delay, float load);
    // The delay, load and rating texts of a server's row (columns 1-3).
    static void RowTexts(const ServerNode& node, CString texts[3]);

    // Whether a run is still going (the server under test lies inside the list).
    bool RunPending() const { return m_nTestIndex < static_cast<int>(m_pServerList.size()); }

    CmyXPButton m_btnOK;
    CmyXPButton m_btnRetest;
    CmyXPButton m_btnAddNode;
    CmyXPButton m_btnUseBest;
    CListCtrl m_listServer;
    CImageList m_imgLarge;
    CImageList m_imgSmall;
    std::vector<ServerNode>& m_pServerList;
    CTestServer m_TestServer;
    int m_nTestIndex = 0;
    std::vector<ServerNode> m_vecSorted;
    bool m_bTesting = false;
    bool m_bSelectMode = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    // CWnd overrides
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    void ClearListData();
    void StartupTest();
    void StartupTest_nonlock();
    void InsertRow(int row, const ServerNode& node, bool withResult);
    void RunComplete();
    void SendChoice(const ServerNode& node);
    void OnDblclkYXZZListModule(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
};

namespace datalink {
// The speed-test dialog for the login dialogs (the default of SetSpeedTestDialogFactory).
std::unique_ptr<SpeedTestDialog> MakeSpeedTestDialog(std::vector<ServerNode>& servers, CWnd* parent);
}  // namespace datalink
