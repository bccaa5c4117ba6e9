#pragma once
// CStockLinker: the related-blocks panel view. It hosts one CStockLinkerMode (child id 10)
// over its whole client area and passes the stock, the requests, the replies and the fixed
// groups to it; a type-5 pane message (a class and a group) fixes it on that group. The typed
// text "02" is taken; a double-click closes the page.

#include "src/panelbase/PanelView.h"

class CStockLinkerMode;

class CStockLinker : public CPanelView {
    DECLARE_DYNAMIC(CStockLinker)

public:
    CStockLinker();
    ~CStockLinker() override;

    BOOL Create(CRect rc, CWnd* pParent, UINT nID);
    using CPanelView::Create;
    CStockLinkerMode* Module() const { return m_pMode; }

    void SetBlockNonSystemGroup(const char* className, const char* groupName);
    void SetBlockSystemGroup(unsigned command);

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    int Input(CString text) override;
    void ApplyConfig() override;
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    CStockLinkerMode* m_pMode = nullptr;  // owned; its window is a child of this view
};
