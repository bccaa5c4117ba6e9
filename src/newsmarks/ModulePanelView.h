#pragma once
// A panel view that holds one module window over its whole client area and passes the data
// calls and the stock on to it: the theme and tactics panels.

#include "src/panelbase/PanelView.h"

#include "platform/afx/WindowDc.h"

#include <memory>

template <class Module>
class CModulePanelView : public CPanelView {
public:
    static constexpr UINT kModuleId = 121;

    CModulePanelView() : m_pModule(std::make_unique<Module>()) { m_pModule->m_pOwner = this; }
    ~CModulePanelView() override {
        if (m_pModule && m_pModule->GetSafeHwnd()) m_pModule->DestroyWindow();
    }

    // CPanelView overrides
    void RequestData() override {
        if (m_pModule) m_pModule->RequestData();
    }
    void RemoveData(int nFlag) override {
        if (m_pModule) m_pModule->RemoveData(nFlag);
    }
    void ProcData(int nFlag) override {
        if (m_pModule) m_pModule->ProcData(nFlag);
    }
    void SetStockID(LONG lStockID) override {
        CPanelView::SetStockID(lStockID);
        if (m_pModule) m_pModule->SetStockID(lStockID);
    }

    std::unique_ptr<Module> m_pModule;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override {
        if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
        m_pModule->Create(CRect(0, 0, 0, 0), this, kModuleId);
        return 0;
    }
    void OnSize(UINT nType, int cx, int cy) override {
        CPanelView::OnSize(nType, cx, cy);
        if (m_pModule && m_pModule->GetSafeHwnd()) m_pModule->MoveWindow(0, 0, cx, cy);
    }
    void OnPaint() override {
        CPaintDC dc(this);  // the module window covers the view
    }
};
