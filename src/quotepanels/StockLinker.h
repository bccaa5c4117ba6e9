#pragma once
// CStockLinker: the related-blocks panel view. It hosts one CStockLinkerMode (child id 10)
// over its whole client area and passes the stock, the requests, the replies and the fixed
// groups to it; a type-5 pane message (a class and a group) fixes it on that group. The typed
// text "02" is taken; a double-click closes the page.

#include "src/panelbase/ModuleWndView.h"
#include "src/quotepanels/StockLinkerMode.h"

class CStockLinker : public CModuleWndView<CStockLinkerMode> {
    DECLARE_DYNAMIC(CStockLinker)

public:
    CStockLinker();
    // The module removes its data (RemoveData(1)) first.
    ~CStockLinker() override;

    void SetBlockNonSystemGroup(const char* className, const char* groupName);
    void SetBlockSystemGroup(unsigned command);

    // CPanelView overrides
    int Input(CString text) override;
    void ApplyConfig() override;
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
};
