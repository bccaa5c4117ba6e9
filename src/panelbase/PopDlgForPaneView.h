#pragma once
// CPopDlgForPaneView: a modeless pop-up dialog (template 5041 of "shellhost.dll") that shows one
// pane view, for example a chart or a web page torn out of the main window. The dialog owns the
// view from construction on, creates it over its whole client area (id 121) and keeps it so
// sized. Registered with the child view (message 1377), the view takes part in the child
// view's data broadcasts like the current view.
//
// Keys pressed in the dialog go to the main frame (g_Skinshell) as WM_KEYDOWN, so the keyboard
// works as in the main window; so do codes typed over the view (letters, digits and the full
// stop reach the child view's keyboard search bar) that the window they are typed into does not
// take as text. Enter does not close the dialog; Escape or the close button
// takes the view out of the broadcasts and hides the dialog, and the object and its view stay
// for another show. Deleting the dialog takes a registered view out first, then destroys and
// deletes it.

#include "outside/viewkit/MyDialog.h"

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"

class CPanelView;

class CPopDlgForPaneView : public CMyDialog {
    DECLARE_DYNAMIC(CPopDlgForPaneView)

public:
    static constexpr UINT IDD = 5041;
    static constexpr UINT kViewID = 121;

    // Takes ownership of view (may be null); caption null keeps the caption empty.
    CPopDlgForPaneView(CPanelView* view, const char* caption, CWnd* pParent = nullptr);
    ~CPopDlgForPaneView() override;

    // Creates the dialog window once, with "shellhost.dll" as the resource module for the call.
    void create_dlg(CWnd* pParent);
    void set_window_Text(CString text) { m_strCaption = text; }
    // The window rectangle (screen coordinates) to take when the window is made.
    void set_window_rect(CRect rc);
    // The view when it has a window, else null.
    CPanelView* get_pane_view();

    // Passed on to the view when it has a window.
    void RequestData();
    void RemoveData();
    void ProcData(int n);
    // Registers the view with the child view for its broadcasts (message 1377, lParam 1) after
    // requesting its data; nothing without a view window or a child view window.
    void insert_view_to_msg_queue();
    // Removes its data and takes it out of the broadcasts (1377, lParam 0).
    void del_view_from_msg_queue();

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;      // nothing: Enter keeps the dialog
    void OnCancel() override;  // unregisters the view, then hides the dialog

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // CWnd overrides
    void OnSize(UINT nType, int cx, int cy) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    bool ViewHasWindow() const;
    // The child view's window when both exist, else null.
    static HWND ChildViewWindow();

    CPanelView* m_pView = nullptr;  // owned
    CString m_strCaption;
    int m_bUseRect = 0;
    CRect m_rcWindow;
};

namespace panelbase {
// Registers the library's dialog templates in "shellhost.dll" (once).
void RegisterDialogTemplates();
}  // namespace panelbase
