#pragma once
// CMyChildView: the terminal's child view. Its construction publishes it wherever other
// libraries look for the child view (the module, data-manager, field, socket and radar statics
// and the login bridge); its window creation runs the login and then serves the replies of the
// quote session to the status bar's tickers and the current page.
//
// While no login dialog is attached to the bridge, InitLogin connects the quote session to the
// default server of the configuration itself, so that the terminal still comes up against a
// quote server.

#include "src/shellhost/ChildView.h"

class CMyChildView : public CChildView {
public:
    CMyChildView();
    ~CMyChildView() override;

    // CChildView overrides
    void InitLogin() override;
    void RequestData() override;
    void ProcData() override;
    void ChildViewsRequestData() override;
    void OnKeyboardChar(int) override {}
    void ClosePanelViewByType(int) override {}
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

    // Ends the process at once when the login is cancelled; tests replace it.
    void (*m_pfnEndProcess)(UINT code) = nullptr;

protected:
    // CWnd overrides
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
};
