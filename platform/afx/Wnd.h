#pragma once
// CWnd: the MFC window class. Messages reach virtual handlers with MFC's signatures through
// WindowProc -> OnWndMsg -> On...; a handler's base version calls Default(), which hands the
// message being handled to DefWindowProc (the window's original procedure for subclassed
// windows). There are no message-map macros: a class overrides the handlers it wants, or lists
// them in its message table (MessageTable.h), which OnWndMsg consults before the virtuals.
//
// Routing, in the order MFC uses:
//   - PreTranslateMessage: from the target window up through GetParent to the main window
//     (AfxPreTranslateMessage), before TranslateMessage/DispatchMessage.
//   - WM_COMMAND and WM_NOTIFY from a control: first offered back to the control
//     (OnChildNotify, the reflection MFC calls ON_CONTROL_REFLECT/ON_NOTIFY_REFLECT), then to
//     the parent's OnCmdMsg. Menu and accelerator commands go straight to OnCmdMsg.
//   - WM_CTLCOLOR*, WM_DRAWITEM, WM_MEASUREITEM, WM_HSCROLL/WM_VSCROLL from controls are
//     reflected the same way before the parent's handler runs.
// Lifetime: DestroyWindow sends WM_DESTROY parent-first then WM_NCDESTROY children-first;
// OnNcDestroy detaches the object and calls PostNcDestroy, where heap-allocated windows
// (frames, views) delete themselves.

#include "platform/core/Geometry.h"
#include "platform/afx/CmdTarget.h"

class CBitmap;
class CDataExchange;
class CDC;
class CFont;
class CMenu;
class CScrollBar;
class CString;
class CWinApp;
struct SCROLLINFO;

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)

public:
    CWnd();
    explicit CWnd(HWND hWnd);  // attaches nothing: a plain holder, as MFC's wrapper constructor
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    ~CWnd() override;  // destroys a window still attached, as MFC does (with a trace)

    HWND m_hWnd = nullptr;
    WNDPROC m_pfnSuper = nullptr;  // the procedure replaced by subclassing, for DefWindowProc
    UINT m_nFlags = 0;
    int m_nModalResult = 0;

    // Placeholders for SetWindowPos's z-order argument.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // Gives null for a null pointer, as MFC code relies on (pWnd->GetSafeHwnd() with pWnd null);
    // our own code uses SafeHwnd(pWnd), which a null pointer does not make undefined.
    operator HWND() const { return GetSafeHwnd(); }
    HWND GetSafeHwnd() const {
        const CWnd* self = this;
        asm("" : "+r"(self));  // keeps the compiler from assuming `this` is never null
        return self ? self->m_hWnd : nullptr;
    }
    bool operator==(const CWnd& other) const { return other.m_hWnd == m_hWnd; }
    bool operator!=(const CWnd& other) const { return other.m_hWnd != m_hWnd; }

    // ---- Handles and objects -------------------------------------------------------------
    // The permanent object of a window, or a temporary wrapper owned by the window table and
    // deleted when the window is destroyed. Null for a null or invalid handle.
    static CWnd* PASCAL FromHandle(HWND hWnd);
    // The permanent object only (created through CWnd, Attach or SubclassWindow).
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    // Routes an existing window's messages through this object (its old procedure becomes
    // m_pfnSuper). FALSE when the window already has a permanent object.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // ---- Creation -------------------------------------------------------------------------
    // lpszClassName null: the default class "AfxWnd" (CS_DBLCLKS, arrow cursor).
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                          LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();

    // ---- Styles ---------------------------------------------------------------------------
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    static BOOL PASCAL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    static BOOL PASCAL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    LONG_PTR GetWindowLongPtr(int nIndex) const;
    LONG_PTR SetWindowLongPtr(int nIndex, LONG_PTR value);

    // ---- Relations ------------------------------------------------------------------------
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);
    CWnd* GetTopLevelParent() const;
    CWnd* GetTopLevelOwner() const;
    CWnd* GetDlgItem(int nID) const;
    void GetDlgItem(int nID, HWND* phWnd) const;
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const;
    CWnd* GetTopWindow() const;
    BOOL IsChild(const CWnd* pWnd) const;
    static CWnd* PASCAL WindowFromPoint(POINT point);
    CWnd* ChildWindowFromPoint(POINT point) const;
    static CWnd* PASCAL GetDesktopWindow();
    static CWnd* PASCAL FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                  BOOL bOnlyPerm = FALSE);

    // ---- Text -----------------------------------------------------------------------------
    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;

    // ---- Geometry -------------------------------------------------------------------------
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    void BringWindowToTop();
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);
    int SetWindowRgn(HRGN hRgn, BOOL bRedraw);
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);
    // Lays out the child control bars with ids nIDFirst..nIDLast (WM_SIZEPARENT, in z-order)
    // and puts the child nIDLeftOver in what remains. nFlag reposQuery only computes: the
    // remaining rectangle (or, without bStretch, the bars' total size) goes to lpRectParam and
    // nothing moves; reposExtra keeps lpRectParam's sides as extra borders.
    void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = 0,
                        LPRECT lpRectParam = nullptr, LPCRECT lpRectClient = nullptr, BOOL bStretch = TRUE);

    // ---- Painting -------------------------------------------------------------------------
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, HRGN hrgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void SetRedraw(BOOL bRedraw = TRUE);
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr);
    // Temporary CDC wrappers over the window's contexts; give them back with ReleaseDC/EndPaint.
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);
    CDC* BeginPaint(LPPAINTSTRUCT lpPaint);
    void EndPaint(LPPAINTSTRUCT lpPaint);

    // ---- Input ----------------------------------------------------------------------------
    CWnd* SetFocus();
    static CWnd* PASCAL GetFocus();
    CWnd* SetCapture();
    static CWnd* PASCAL GetCapture();
    CWnd* SetActiveWindow();
    static CWnd* PASCAL GetActiveWindow();
    BOOL SetForegroundWindow();
    static CWnd* PASCAL GetForegroundWindow();
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*lpfnTimer)(HWND, UINT, UINT_PTR, DWORD));
    BOOL KillTimer(UINT_PTR nIDEvent);
    void DragAcceptFiles(BOOL bAccept = TRUE);

    // ---- Messages -------------------------------------------------------------------------
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // The message being handled on this thread (for handlers that need its raw parameters).
    static const MSG* PASCAL GetCurrentMessage();
    // Hands the message being handled to DefWindowProc.
    LRESULT Default();
    // Sends CN_UPDATE_COMMAND_UI for every child control, to pTarget.
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    // ---- Menus (stored here; menus themselves come with the menu classes) -----------------
    HMENU GetMenuHandle() const;
    BOOL SetMenuHandle(HMENU hMenu);
    void DrawMenuBar();
    // The menu bar of a top-level window as a CMenu (Menu.cpp); null without one.
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    CMenu* GetSystemMenu(BOOL bRevert) const;
    BOOL HiliteMenuItem(CMenu* pMenu, UINT nIDHiliteItem, UINT nHilite);

    // ---- Scroll bars (defined with the scroll bars, ScrollBar.cpp) -----------------------
    int GetScrollPos(int nBar) const;
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const;
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
    void EnableScrollBarCtrl(int nBar, BOOL bEnable = TRUE);
    BOOL EnableScrollBar(int nSBFlags, UINT nArrowFlags = 0);
    BOOL SetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, UINT nMask = 0x17 /* SIF_ALL */);
    int GetScrollLimit(int nBar);
    // The scroll-bar control standing for a bar of this window; null: the window's own bar.
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const;

    // ---- Dialog controls and data exchange (Dialog.cpp, DataExchange.cpp) ------------------
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    // Moves data between the controls and the members through DoDataExchange: FALSE fills the
    // controls, TRUE reads and checks them (FALSE when a check failed; the failing control has
    // the focus and the user was told).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);
    // A message box owned by this window (MessageBox.cpp); nType takes the MB_ flags.
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = 0);
    // WM_SETICON / WM_GETICON.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    // ---- Caret (Caret.cpp) and clipboard (Clipboard.cpp) -----------------------------------
    BOOL CreateCaret(CBitmap* pBitmap);
    void CreateSolidCaret(int nWidth, int nHeight);
    void CreateGrayCaret(int nWidth, int nHeight);
    static CPoint PASCAL GetCaretPos();
    static void PASCAL SetCaretPos(POINT point);
    void HideCaret();
    void ShowCaret();
    BOOL OpenClipboard();

    // ---- Modal loops ----------------------------------------------------------------------
    // Runs a nested message loop until EndModalLoop is called on this window (or the window
    // is destroyed, or WM_QUIT arrives, which is posted again for the outer loop). Timers,
    // sockets, sent and posted messages keep running. Returns the EndModalLoop result.
    // MLF_NOIDLEMSG: no WM_ENTERIDLE to the owner.
    virtual int RunModalLoop(DWORD dwFlags = 0);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int nResult);

    // ---- Overridables ---------------------------------------------------------------------
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A notification from this control to its parent, offered back to the control first.
    // Return TRUE (and set *pResult) to stop the parent from handling it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Handles WM_REFLECT_BASE + message through OnWndMsg (the default OnChildNotify).
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Offers the message being handled to the control hWndChild (see OnChildNotify).
    static BOOL PASCAL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
    // Walks PreTranslateMessage from the message's window through its parents to hWndStop.
    static BOOL PASCAL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);

    // CCmdTarget overrides
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    // ---- Message handlers (base versions call Default()) ---------------------------------
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnClose();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnNcPaint();
    virtual BOOL OnNcActivate(BOOL bActive);
    virtual void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    virtual LRESULT OnNcHitTest(CPoint point);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnSizing(UINT fwSide, LPRECT pRect);
    virtual void OnMove(int x, int y);
    virtual void OnMoving(UINT fwSide, LPRECT pRect);
    virtual void OnEnterSizeMove();
    virtual void OnExitSizeMove();
    virtual void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    virtual void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    virtual void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct);
    virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    virtual void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    virtual int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    virtual void OnEnable(BOOL bEnable);
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual void OnCaptureChanged(CWnd* pWnd);
    virtual void OnCancelMode();
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnMButtonDown(UINT nFlags, CPoint point);
    virtual void OnMButtonUp(UINT nFlags, CPoint point);
    virtual void OnMButtonDblClk(UINT nFlags, CPoint point);
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    virtual void OnMouseHover(UINT nFlags, CPoint point);
    virtual void OnMouseLeave();
    virtual void OnNcMouseMove(UINT nHitTest, CPoint point);
    virtual void OnNcMouseLeave();
    virtual void OnNcLButtonDown(UINT nHitTest, CPoint point);
    virtual void OnNcLButtonUp(UINT nHitTest, CPoint point);
    virtual void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    virtual void OnNcRButtonDown(UINT nHitTest, CPoint point);
    virtual void OnNcRButtonUp(UINT nHitTest, CPoint point);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual UINT OnGetDlgCode();
    virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    virtual void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual void OnParentNotify(UINT message, LPARAM lParam);
    virtual BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    virtual void OnDropFiles(HDROP hDropInfo);
    virtual void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    virtual BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    virtual void OnSetText(LPCTSTR lpszText);  // notification only; the text is set by Default()
    // The menu loop (see Menu.h): WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT, WM_MENUCHAR,
    // WM_ENTERMENULOOP and WM_EXITMENULOOP.
    virtual void OnInitMenu(CMenu* pMenu);
    virtual void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    virtual void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    virtual LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    virtual void OnEnterMenuLoop(BOOL bIsTrackPopupMenu);
    virtual void OnExitMenuLoop(BOOL bIsTrackPopupMenu);

    friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT AfxCallWndProc(CWnd*, HWND, UINT, WPARAM, LPARAM);

private:
    // OnWndMsg's groups of messages, each handing its messages to the handlers above: true when
    // the message is of the group (r then holds the result).
    bool DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& r);
    bool DispatchNonClientMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& r);
    bool DispatchMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& r);
    bool DispatchKeyMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& r);
    bool DispatchChildMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& r);
    bool DispatchMenuMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& r);
};

// The handle of a window object, null for a null pointer: the checked form of the
// pWnd->GetSafeHwnd() idiom, which is undefined when pWnd is null.
inline HWND SafeHwnd(const CWnd* pWnd) {
    return pWnd ? pWnd->m_hWnd : nullptr;
}

namespace platform::ui {
// The window's permanent object when isType accepts it, else its temporary wrapper of that
// type, made with make on first need and deleted with the window; nullptr for no window.
CWnd* FromHandleOfType(HWND hWnd, bool (*isType)(const CWnd*), CWnd* (*make)());
}  // namespace platform::ui

// The object of class T for a window (MFC's per-class FromHandle): its permanent object when
// that is a T, else a temporary T, so that a control's wrapper is never a plain CWnd cast to
// the control's class.
template <class T>
T* FromHandleAs(HWND hWnd) {
    return static_cast<T*>(platform::ui::FromHandleOfType(
        hWnd, [](const CWnd* wnd) { return dynamic_cast<const T*>(wnd) != nullptr; },
        []() -> CWnd* { return new T; }));
}

// The window procedure of every CWnd-created window: finds the object and calls WindowProc.
LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// What AfxWndProc does once it has found the window's object: the message through the object's
// WindowProc (the same handlers in the same order), with the handlers' exceptions stopped here.
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// The object a SendMessage to hWnd from this thread would reach through AfxWndProc: hWnd is a
// window of this thread, its procedure is AfxWndProc (not subclassed by another procedure) and
// it has a permanent object. Null otherwise. A control that sends its parent many messages in a
// row asks once and hands each to AfxCallWndProc, skipping the window look-up of every send.
CWnd* AfxDirectSendTarget(HWND hWnd);
// Registers (once) a window class with these attributes and returns its name ("Afx:...").
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);
// The application's main window (m_pMainWnd of the thread, else of the application).
CWnd* AfxGetMainWnd();
// PreTranslateMessage routing for a message taken from the queue (the loops' pre-translation).
BOOL AfxPreTranslateMessage(MSG* pMsg);

constexpr DWORD MLF_NOIDLEMSG = 0x0001;
constexpr DWORD MLF_NOKICKIDLE = 0x0002;
constexpr DWORD MLF_SHOWONIDLE = 0x0004;
// CWnd::m_nFlags bits used by the modal loop.
constexpr UINT WF_CONTINUEMODAL = 0x0080;
constexpr UINT WF_MODALLOOP = 0x0040;
