#pragma once
// CGJSExternTabWnd: the side column of the main quote page for precious-metals contracts: the
// contract's level-1 quote board over its trade list. The view paints its margins and forwards
// to its module window CGJSExternTabMoudle, which makes both panels (hidden) when it is created
// and places and shows them on a stock change to a precious-metals contract; other stocks leave
// them where and as they are.

#include "src/quoteviews/SideStripMoudle.h"
#include "src/panelbase/PanelView.h"
#include "src/quoteviews/SideTabView.h"

#include "platform/gdi/GdiClasses.h"

#include <memory>

class CGJSExternTabMoudle : public CSideStripMoudle {
    DECLARE_DYNAMIC(CGJSExternTabMoudle)

public:
    // Stock kinds, the values of quoteviews::SideStockKind; later tests win (an index fund is a fund).
    enum Kind { kOther = 0, kIndexLike = 1, kFund = 2, kMetals = 3 };
    static constexpr UINT kBoardId = 2000;
    static constexpr UINT kTradesId = 2001;

    CGJSExternTabMoudle();
    // Both panels remove their data (RemoveData(1)) before they are destroyed.
    ~CGJSExternTabMoudle() override;

    // CModule overrides
    void RequestData() override;  // both panels, the board first
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void ApplyConfig() override;

    static int KindOf(LONG stockId);
    // The board (0, 0, w, 6c + 22) over the trades, for a contract only.
    void Layout();

    int m_nKind = kOther;
    std::unique_ptr<CPanelView> m_pBoard;
    std::unique_ptr<CPanelView> m_pTrades;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;

    // CSideStripMoudle overrides
    void OnTabChosen() override {}  // the strip holds one tab: nothing to switch
};

class CGJSExternTabWnd : public CSideTabView<CGJSExternTabMoudle> {
    DECLARE_DYNAMIC(CGJSExternTabWnd)

public:
    CGJSExternTabWnd();
    ~CGJSExternTabWnd() override;

    void RDNew() {}
    void LocateBargins(LONG) {}
    void OnSizeChange() {}
};
