#pragma once
// A panel view that holds one module window over its whole client area and passes the data
// calls and the stock on to it: the theme and tactics panels. The module is made with the view
// and its window (control id 121) with the view's window.

#include "src/panelbase/ModuleWndView.h"

template <class Module>
class CModulePanelView : public CModuleWndView<Module> {
public:
    static constexpr UINT kModuleId = 121;

    CModulePanelView() {
        this->m_pHosted = std::make_unique<Module>();
        this->m_pHosted->m_pOwner = this;
        m_pModule = this->m_pHosted.get();
    }

    // The hosted module window, owned by the view. It stands over CPanelView's m_pModule (the
    // same module seen as a CModule), so that the panels and their clients reach the window.
    Module* m_pModule = nullptr;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override {
        if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
        this->CreateModule(CRect(0, 0, 0, 0), kModuleId);
        return 0;
    }
};
