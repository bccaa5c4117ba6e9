#pragma once
// CChildView: the base of the terminal's one child view, the window below the main frame's bars
// that shows the current pane view. It owns what every library reaches through the child view
// (g_MyChildView, CModule::m_pChildView): the quote and precious-metals sessions, the server
// speed tester with the server list of the fastest-server search, the login bridge, the page
// list, the current view, and the ten fonts with the character cells measured from them.
// The terminal derives its own child view (view factory, keys, commands, login) from it.
//
// Messages the terminal's child view routes here: the commands 33032-33037 to OnRadar and their
// updates to OnUpdateRadar, 33045 to DownDataFile, 1224 to OnSelectServerOK, and 1377 (a pop-up
// pane dialog registers, lParam 1, or removes, lParam 0, the view in wParam) to
// OnRegisterPopupView.
//
// Fastest-server search: StartSelectHost reads the server list and tests the servers one after
// the other. The tester reports on the user-interface thread, so the results, the pause of
// 50 ms between tests (a one-shot timer), the ini writes and the message 1224 all happen there.

#include "src/datalink/DataSocket.h"
#include "src/datalink/GJSDataSocket.h"
#include "src/datalink/LoginDlgProxy.h"
#include "src/datalink/ServerNode.h"
#include "src/datalink/SessionLinks.h"
#include "src/datalink/TestServer.h"
#include "src/panelbase/ChildViewCalls.h"

#include "platform/afx/Wnd.h"
#include "platform/core/Collections.h"
#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/gdi/GdiClasses.h"

#include <vector>

class CCmdUI;
class CPanelView;

// The numbers by which the child view creates pages: 0 quote table, 3 main quote page, 4
// multi-stock view, 5 company information text, 6 tick list, 7 volume by price, 9 custom layout.
using PanelView_Type = int;

// Messages and commands the child view handles.
constexpr UINT WM_SELECT_SERVER_OK = 1224;
constexpr UINT ID_RADAR_SWITCH = 33032;
constexpr UINT ID_RADAR_SETTINGS = 33033;
constexpr UINT ID_RADAR_SHOW = 33034;
constexpr UINT ID_USER_RADAR_SWITCH = 33035;
constexpr UINT ID_USER_RADAR_SETTINGS = 33036;
constexpr UINT ID_USER_RADAR_SHOW = 33037;
constexpr UINT ID_DOWN_DATA_FILE = 33045;

class CChildView : public CWnd, public CIServerObj {
    DECLARE_DYNAMIC(CChildView)

public:
    CChildView();
    ~CChildView() override;

    // CWnd overrides
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- Own virtual operations, in slot order; base behaviour as noted -----------------------
    virtual void RequestData();        // nothing
    virtual void RemoveData();         // nothing
    virtual void ProcData();           // nothing
    virtual void KeyDown(UINT nChar);  // nothing
    virtual void Char(UINT nChar);     // nothing
    virtual void Input(CString text);  // nothing
    // Draws a dashed vertical (x1 == x2) or horizontal (y1 == y2) line with the context's pen:
    // dash pixels drawn, gap pixels skipped, from the first point to the second; any other
    // line draws nothing.
    virtual void DrawDotLine(CDC* pDC, int dash, int gap, int x1, int y1, int x2, int y2);
    // The id of the stock a 7- or 8-digit text names, when that stock exists; else -1.
    virtual LONG String2StockID(CString text);
    virtual void ChildViewsRequestData();                     // nothing
    virtual int ActivePanelView(PanelView_Type type, int n);  // 0
    virtual void RemovePanelView(int n);                      // nothing
    // Deletes and creates the ten fonts.
    virtual void CreateFonts();
    virtual LONG GetStockID();                                        // g_MyCurStockID, read atomically
    virtual void SetWindowTitle(CString title);                       // nothing
    virtual void DealToolButton(int n);                               // nothing
    virtual int SelectGroup(CString& className, CString& groupName);  // 0
    virtual void InitLogin();                                         // nothing
    virtual void OnKeyboardChar(int n) = 0;                           // the terminal's
    virtual void ClosePanelViewByType(int type) = 0;                  // the terminal's
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;             // default processing
    virtual void ClearAllPageExceptShouYe();                          // nothing

    // ---- Radar commands -----------------------------------------------------------------------
    // The commands 33032-33037 on the market radar (g_MypRadar) and the user alert
    // (g_MypUserRadar), with "sweepview.dll" as the resource module for the call.
    void OnRadar(UINT nID);
    // 33032 checked while the market radar is on, 33035 while the user alert is on.
    void OnUpdateRadar(CCmdUI* pCmdUI);
    void NotifyRadar(int nID) { OnRadar(static_cast<UINT>(nID)); }
    // Edits the user alert's conditions of one stock in the alert editor.
    void SetUserRadar(LONG lStockID);
    // 33045: the history-data download dialog, modal, without parent.
    void DownDataFile(UINT nID);
    void CheckNewVer(int n);  // nothing

    // ---- Server choice and fastest-server search ----------------------------------------------
    // Starts a search over the server list; nothing while one runs.
    void StartSelectHost();
    // CIServerObj: one server's result (delay -1 and load 100 when the test failed).
    void OnTestResult(int status, int delay, float load) override;
    // 1224: loads the default server of config_custom.ini (else of the application's profile)
    // into g_MyMainSvrName, g_MyMainSvrIp and g_MyMainSvrPort. Returns 0.
    LRESULT OnSelectServerOK(WPARAM wParam, LPARAM lParam);
    // Refills m_vecServer from a server-list section of file; returns the number of entries.
    int GetAllKeysAndValues(CString section, CString& file);
    void IsAutoConnectSvr() {}
    void OnReSelectSvr() {}

    // 1377: appends (lParam 1, once) or removes (lParam 0) the pane view in wParam in
    // m_arrPages. Returns 0.
    LRESULT OnRegisterPopupView(WPARAM wParam, LPARAM lParam);
    // Takes a view out of m_arrPages (and out of m_pCurView) when it is being destroyed.
    void ForgetPanelView(CPanelView* view);

    // What the sessions call on a child view (the hook InstallChildViewHook installs).
    static datalink::ChildViewLink* SessionLinkOf(CChildView* view);

    // ---- State, in declaration order ----------------------------------------------------------
    CString m_strText;
    short m_nMeasured = 0;  // 15 once OnSize has measured the fonts
    std::vector<ServerNode> m_vecServer;
    CTestServer m_TestServer;
    int m_nTestIndex = 0;
    CDataSocket m_DataSocket;
    CGJSDataSocket m_GJSDataSocket;
    CRect m_rcClient;
    CLoginDlgProxy m_LoginProxy;
    int m_nViewType = -1;
    int m_nPreViewType = 0;
    CPanelView* m_pCurView = nullptr;
    CArray<CPanelView*, CPanelView*> m_arrPages;
    CFont m_fontArial12;
    CFont m_fontSys1;
    CFont m_fontSys2;
    CFont m_fontSys3;
    CFont m_fontSong16Bold;
    CFont m_fontSystem16;
    CFont m_fontLink;
    int m_nCharWidth = 0;
    int m_nCharHeight = 0;
    int m_nBigCharWidth = 0;
    int m_nBigCharHeight = 0;
    int m_nDigitWidth = 0;
    int m_nDigitHeight = 0;
    CFont m_fontSong12;
    CFont m_fontSong12Bold;
    CFont m_fontSong16BoldAnsi;
    int m_bTestAllowed = 1;

protected:
    // CWnd overrides
    void OnSize(UINT nType, int cx, int cy) override;
    void OnNcPaint() override;
    void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

private:
    // What the sessions call on the child view (datalink::ChildViewLink) and on its bridge.
    class SessionLink;
    class BridgeLink;

    void TestCurrentServer();
    void ScheduleNextTest();
    static void CALLBACK NextTestTimer(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);

    SessionLink* m_pSessionLink = nullptr;  // owned
    BridgeLink* m_pBridgeLink = nullptr;    // owned
    UINT_PTR m_nNextTestTimer = 0;          // the pending pause before the next test
    bool m_bInShowWindow = false;           // OnShowWindow is maximising the window
};

namespace shellhost {
// Installs the child-view hook of the sessions (datalink::SessionHooks::childView), which maps a
// CChildView to what the sessions call on it, what the panel framework calls on it
// (panelbase::ChildViewCalls) and the clock hook (CClockModule's date and time). The child
// view's constructor does it.
void InstallChildViewHook();
}  // namespace shellhost
