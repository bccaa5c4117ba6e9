#pragma once
// The stock selection manager's window, titled "选股管理": CSelStockMngDlg holds one panel view
// CSelStockMngView, which holds the selection module (SelStockMngMode.h) over its whole client
// area. The terminal makes the dialog once, modeless and without a parent, on its menu command
// "选股管理器"; closing only hides it. While shown the view is registered with the child view as
// a pop-up panel view, so that replies of the quote server reach it.

#include "src/pickpool/SelStockMngMode.h"

#include "src/panelbase/PanelView.h"
#include "src/shellhost/Layout.h"

#include "outside/viewkit/MyDialog.h"

#include <utility>
#include <vector>

class CSelStockMngView : public CPanelView {
    DECLARE_DYNAMIC(CSelStockMngView)

public:
    static constexpr UINT kModuleId = 101;

    CSelStockMngView();
    ~CSelStockMngView() override;

    // CPanelView overrides: the data calls go to every module in order.
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;  // nothing
    int Input(CString text) override;                                // 0

    void OnVKReturn(int) {}
    CSelStockMngMode* Module() const;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;

private:
    std::vector<std::pair<CModuleWnd*, UINT>> m_modules;  // owned
    CmyLayout* m_pLayout;
};

class CSelStockMngDlg : public CMyDialog {
    DECLARE_DYNAMIC(CSelStockMngDlg)

public:
    static constexpr UINT IDD = 5007;
    static constexpr UINT kViewId = 502;
    static constexpr COLORREF kFrameColour = RGB(221, 227, 238);

    explicit CSelStockMngDlg(CWnd* pParent = nullptr);
    ~CSelStockMngDlg() override;

    // Shows or hides the window, registering the view with the child view for replies while
    // it is shown; the terminal's way to show it.
    int ShowWindow(int nCmdShow);
    CSelStockMngView* View() const { return m_pView; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnClose() override;

private:
    CSelStockMngView* m_pView = nullptr;
};

namespace pickpool {
constexpr const char* kLibraryName = "pickpool.dll";
// The manager as the terminal makes it: with this library's resources current, modeless, no
// parent. Null when its window cannot be made.
CSelStockMngDlg* MakeSelStockMngDlg();
}  // namespace pickpool
