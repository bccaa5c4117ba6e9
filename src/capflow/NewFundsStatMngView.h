#pragma once
// CNewFundsStatMngView: the market fund statistics panel (a page of the main quote page's
// analysis tabs and pane kind 76 of the custom layouts). It owns one CNewFundsStatMngMoudle
// window (control id 122), lays it out over its client area less the four offsets of
// SetOffsetRect with a one-cell layout, and passes the data calls and the two range setters on
// to it. It draws nothing itself.

#include "src/panelbase/PanelView.h"

class CmyLayout;
class CNewFundsStatMngMoudle;

class CNewFundsStatMngView : public CPanelView {
    DECLARE_DYNAMIC(CNewFundsStatMngView)

public:
    static constexpr UINT kModuleId = 122;

    CNewFundsStatMngView();
    ~CNewFundsStatMngView() override;

    // CPanelView overrides (each does nothing before the module exists)
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    // Nothing when the id is the view's own; else stores it and tells the module.
    void SetStockID(LONG lStockID) override;

    void SetShowType(int type);
    void SetDateBeginEnd(LONG begin, LONG end, LONG count);

    CNewFundsStatMngMoudle* Module() const { return m_pModule; }

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;

private:
    CmyLayout* m_pLayout = nullptr;               // owned
    CNewFundsStatMngMoudle* m_pModule = nullptr;  // owned; made by OnCreate
};
