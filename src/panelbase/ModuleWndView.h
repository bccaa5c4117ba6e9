#pragma once
// CModuleWndView<TModule>: a panel view that hosts one module window (a CModuleWnd) over its
// whole client area. It owns the module (also its m_pModule), hands it the data protocol and
// the stock, moves it over the client area on every size change and passes key presses to it
// before the view's own handling. The module window paints itself: the view neither erases nor
// paints. The derived view makes the module's window in its OnCreate (CreateModule), either
// on a module it made itself beforehand or on one made there, and adds its input, typed text
// and layout keys.

#include "src/panelbase/PanelView.h"

#include "platform/afx/WindowDc.h"

#include <memory>

template <class TModule>
class CModuleWndView : public CPanelView {
public:
    // The module window goes before the module.
    ~CModuleWndView() override {
        m_pModule = nullptr;
        if (m_pHosted && m_pHosted->GetSafeHwnd()) m_pHosted->DestroyWindow();
    }

    BOOL Create(CRect rc, CWnd* pParent, UINT nID) { return CPanelView::Create(rc, pParent, nID, nullptr); }
    using CPanelView::Create;
    // Null until there is a module.
    TModule* Module() const { return m_pHosted.get(); }

    // CPanelView overrides
    void RequestData() override {
        if (m_pHosted) m_pHosted->RequestData();
    }
    void RemoveData(int nFlag) override {
        if (m_pHosted) m_pHosted->RemoveData(nFlag);
    }
    void ProcData(int nFlag) override {
        if (m_pHosted) m_pHosted->ProcData(nFlag);
    }
    void SetStockID(LONG lStockID) override {
        m_lStockID = lStockID;
        if (m_pHosted) m_pHosted->SetStockID(lStockID);
    }

protected:
    CModuleWndView() = default;

    // Makes the module unless the view has one, names the view as its owner and creates its
    // window at rc with control id nID.
    TModule& CreateModule(const CRect& rc, UINT nID) {
        if (!m_pHosted) m_pHosted = std::make_unique<TModule>();
        m_pModule = m_pHosted.get();
        m_pHosted->m_pOwner = this;
        m_pHosted->Create(rc, this, nID);
        return *m_pHosted;
    }

    // CWnd overrides
    void OnSize(UINT nType, int cx, int cy) override {
        CPanelView::OnSize(nType, cx, cy);
        if (m_pHosted && m_pHosted->GetSafeHwnd()) m_pHosted->MoveWindow(0, 0, cx, cy);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override { CPaintDC dc(this); }
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override {
        if (m_pHosted) m_pHosted->KeyDown(nChar);
        CPanelView::OnKeyDown(nChar, nRepCnt, nFlags);
    }

    std::unique_ptr<TModule> m_pHosted;
};
