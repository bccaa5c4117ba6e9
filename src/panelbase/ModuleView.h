#pragma once
// CModuleView<TModule>: a panel view that hosts one window-less module over its whole client
// area. It owns the module (made with the view or given to it; it is also the view's m_pModule
// and names the view as its own), hands it the data protocol (a new stock is stored, handed on
// and, unless the view says otherwise, asked for at once), gives it the client rectangle on
// every size change, paints it off-screen without erasing first and, unless the view says
// otherwise, passes key presses to it before the view's own handling. The view that derives
// adds its mouse, typed text and layout keys.

#include "src/panelbase/PanelView.h"

#include "platform/afx/OffScreenPaint.h"

#include <memory>

// How a module view passes a new stock and key presses on.
enum class ModuleStockPassing {
    PassAndRequest,  // the module gets the stock and is asked for its data at once
    PassOnly         // the module gets the stock; its data comes with the next RequestData
};
enum class ModuleKeyPassing {
    Pass,   // WM_KEYDOWN goes to the module before the view's own handling
    Ignore  // the view's own handling only (keys reach the module through KeyDown, if at all)
};

template <class TModule>
class CModuleView : public CPanelView {
public:
    ~CModuleView() override { m_pModule = nullptr; }

    BOOL Create(CRect rc, CWnd* pParent, UINT nID) { return CPanelView::Create(rc, pParent, nID, nullptr); }
    using CPanelView::Create;
    TModule* Module() const { return m_pHosted.get(); }

    // CPanelView overrides
    void RemoveData(int nFlag) override { m_pHosted->RemoveData(nFlag); }
    void ProcData(int nFlag) override { m_pHosted->ProcData(nFlag); }
    void SetStockID(LONG lStockID) override {
        m_lStockID = lStockID;
        m_pHosted->SetStockID(lStockID);
        if (m_stock == ModuleStockPassing::PassAndRequest) m_pHosted->RequestData();
    }

protected:
    CModuleView() : CModuleView(std::make_unique<TModule>()) {}
    // Takes the module given (never null).
    explicit CModuleView(std::unique_ptr<TModule> module,
                         ModuleStockPassing stock = ModuleStockPassing::PassAndRequest,
                         ModuleKeyPassing keys = ModuleKeyPassing::Pass)
        : m_pHosted(std::move(module)), m_stock(stock), m_keys(keys) {
        m_pModule = m_pHosted.get();
        m_pHosted->m_pView = this;
    }

    // CWnd overrides
    void OnSize(UINT nType, int cx, int cy) override {
        CPanelView::OnSize(nType, cx, cy);
        m_pHosted->Size(CRect(0, 0, cx, cy));
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
        platform::ui::PaintOffScreen(this, [this](CDC* pDC, const CRect&) { m_pHosted->Draw(pDC, 1); });
    }
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override {
        if (m_keys == ModuleKeyPassing::Pass) m_pHosted->KeyDown(nChar);
        CPanelView::OnKeyDown(nChar, nRepCnt, nFlags);
    }

    std::unique_ptr<TModule> m_pHosted;

private:
    ModuleStockPassing m_stock;
    ModuleKeyPassing m_keys;
};
