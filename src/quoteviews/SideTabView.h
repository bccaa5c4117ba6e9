#pragma once
// CSideTabView<TModule>: the view of a column of the main quote page that hands everything to
// its module window: it owns the module (also its m_pModule and owner), creates its window,
// places it inside the view's margins and paints the margins in a colour of the scheme. The
// panel-view protocol goes to the module; by default a stock is passed on only when it changes
// and the replay calls go to the module alone.

#include "src/quoteviews/SideTabs.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/PanelView.h"

#include "platform/gdi/GdiClasses.h"

#include <memory>

// How a side tab view passes the stock and the replay calls on.
enum class SideStockPassing {
    OnChange,  // a stock is stored and passed to the module only when it changes
    Always,    // every stock is stored and passed on
};
enum class SideReviewPassing {
    ModuleOnly,     // the replay calls go to the module alone
    ViewThenModule  // the panel view's own replay handling first (its replay holder), then the module's
};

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
    void EndReview() override {
        if (m_review == SideReviewPassing::ViewThenModule) CPanelView::EndReview();
        m_pTabModule->EndReview();
    }
    void StartReview() override {
        if (m_review == SideReviewPassing::ViewThenModule) CPanelView::StartReview();
        m_pTabModule->StartReview();
    }
    void Review(LONG lTime) override {
        if (m_review == SideReviewPassing::ViewThenModule) CPanelView::Review(lTime);
        m_pTabModule->Review(lTime);
    }
    void SetStockID(LONG lStockID) override {
        if (m_stock == SideStockPassing::OnChange && lStockID == m_lStockID) return;
        m_lStockID = lStockID;
        m_pTabModule->SetStockID(lStockID);
    }
    void ApplyConfig() override { m_pTabModule->ApplyConfig(); }

protected:
    // The margins take scheme colour `marginColour` (as the scheme is when painted); the module
    // window gets control id `moduleId`.
    CSideTabView(int marginColour, UINT moduleId, SideStockPassing stock = SideStockPassing::OnChange,
                 SideReviewPassing review = SideReviewPassing::ModuleOnly)
        : m_pTabModule(std::make_unique<TModule>()),
          m_nMarginColour(marginColour),
          m_nModuleId(moduleId),
          m_stock(stock),
          m_review(review) {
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
    void OnPaint() override {
        CBrush margin(g_MyUiColor[m_nMarginColour]);
        quoteviews::PaintSideMargins(this, &margin);
    }

    std::unique_ptr<TModule> m_pTabModule;

private:
    int m_nMarginColour;
    UINT m_nModuleId;
    SideStockPassing m_stock;
    SideReviewPassing m_review;
};
