#pragma once
// CmyMineFloatDlg: the information bar's floating window ("辅助区", resizable, modeless, made
// hidden once by the bar). It holds its own set of content controls and caption strip; every
// decision stays with the bar: painting, sizing, the caption buttons and closing go to the bar's
// functions. Enter does not close it; its close box hides the whole information bar through the
// main frame (the bar stays floating).

#include "src/newsmarks/MainInfoBar.h"

#include "outside/viewkit/MyDialog.h"

class CmyMineFloatDlg : public CMyDialog {
    DECLARE_DYNAMIC(CmyMineFloatDlg)

public:
    explicit CmyMineFloatDlg(CWnd* pParent = nullptr);
    ~CmyMineFloatDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    MINE_VIEW_SET m_view;
    CMainInfoBar* m_pBar = nullptr;

protected:
    void OnOK() override {}
    const platform::ui::MessageTable* GetMessageTable() const override;
    LRESULT OnShowList(WPARAM wParam, LPARAM lParam);
    void OnClose() override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
};
