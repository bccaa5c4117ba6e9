#pragma once
// The stock-pool panel views: the whole pool (COptPoolView, pool module kind 0), the block pool
// (COptPool_block_view, kind 1), the short-term pool (COptPool_shortterm_View, kind 2) and the
// recent pool (COptPool_recent_view, kind 3). Each page owns one pool module, makes its window
// (child 121) cover the page and passes the data calls on to it; layouts make the pages with
// their default constructors. Only the whole pool takes a block chosen in another pane (pane
// message 5 with the class and group names).

#include "src/panelbase/PanelView.h"

#include <memory>

class COptPoolModule;

class COptPoolPageBase : public CPanelView {
public:
    explicit COptPoolPageBase(int kind);
    ~COptPoolPageBase() override;

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;

    COptPoolModule* Module() const { return m_pModule.get(); }

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;

    std::unique_ptr<COptPoolModule> m_pModule;
};

class COptPoolView : public COptPoolPageBase {
public:
    COptPoolView();
    // Type 5 from another pane: {class name, group name} as two CStrings; that group's stocks
    // go to the component tab.
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override;
};

class COptPool_block_view : public COptPoolPageBase {
public:
    COptPool_block_view();
};

class COptPool_shortterm_View : public COptPoolPageBase {
public:
    COptPool_shortterm_View();
};

class COptPool_recent_view : public COptPoolPageBase {
public:
    COptPool_recent_view();
};
