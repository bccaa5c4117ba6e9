#pragma once
// CSideTabView<TModule>: the view of a column of the main quote page that hands everything to
// its module window: it owns the module (also its m_pModule and owner), creates its window,
// places it inside the view's margins and paints the margins in a colour of the scheme. The
// panel-view protocol goes to the module; a stock is passed on only when it changes.

#include "src/quoteviews/SideTabs.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/PanelView.h"

#include "platform/gdi/GdiClasses.h"

#include <memory>

template <class TModule>
class CSideTabView : public CPanelView {
public:
    ~CSideTabView() override {
        m_pModule = nullptr;
        m_pTabModule.reset();
    }

    TModule* Module() const { return m_pTabModule.get(); }

    // CPanelView overrides
    void RequestData() override { m_pTabModule->RequestData(); }
    void RemoveData(int nFlag) override { m_pTabModule->RemoveData(nFlag); }
    void ProcData(int nFlag) override { m_pTabModule->ProcData(nFlag); }
    int KeyDown(UINT nChar) override { return m_pTabModule->KeyDown(nChar); }
    void EndReview() override { m_pTabModule->EndReview(); }
    void StartReview() override { m_pTabModule->StartReview(); }
    void Review(LONG lTime) override { m_pTabModule->Review(lTime); }
    void SetStockID(LONG lStockID) override {
        if (lStockID == m_lStockID) return;
        m_lStockID = lStockID;
        m_pTabModule->SetStockID(lStockID);
    }
    // Makes the margin brush again in the scheme's colour, then the module's.
    void ApplyConfig() override {
        m_brMargin.DeleteObject();
        m_brMargin.CreateSolidBrush(g_MyUiColor[m_nMarginColour]);
        m_pTabModule->ApplyConfig();
    }

protected:
    // The margins take scheme colour `marginColour`; the module window gets control id `moduleId`.
    CSideTabView(int marginColour, UINT moduleId)
        : m_pTabModule(std::make_unique<TModule>()), m_nMarginColour(marginColour), m_nModuleId(moduleId) {
        m_brMargin.CreateSolidBrush(g_MyUiColor[m_nMarginColour]);
        m_pTabModule->m_pOwner = this;
        m_pModule = m_pTabModule.get();
    }

    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override {
        if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
        m_pTabModule->Create(CRect(0, 0, 0, 0), this, m_nModuleId);
        return 0;
    }
    void OnSize(UINT nType, int cx, int cy) override {
        CPanelView::OnSize(nType, cx, cy);
        const CRect inner = quoteviews::SideInnerRect(this);
        if (m_pTabModule->GetSafeHwnd()) m_pTabModule->MoveWindow(&inner, TRUE);
    }
    void OnPaint() override { quoteviews::PaintSideMargins(this, &m_brMargin); }

    std::unique_ptr<TModule> m_pTabModule;

private:
    CBrush m_brMargin;
    int m_nMarginColour;
    UINT m_nModuleId;
};
