#pragma once
// CStarView: the star chart (view type 27, layout cell 78). Every stock of one market as a dot,
// placed by two figures chosen on the page and coloured by its price against the previous close
// (rise, fall, unchanged in the scheme's colours); axes with tick labels and titles; a tip naming
// the stock under the mouse with its two figures; a double-click opens that stock as the quote
// table does (pricegrid::OpenStockPage, the market as the main quote page's list).
//
// The selector band at the top names the market, the figure across and the figure up; a click
// on one opens a menu of the choices (the markets of the shortcut table; the figures of
// StarChart.h). SetGroup(index) also picks the market (a system group, CGroup::MakeGroup). The
// band's right side counts the stocks shown and those left out for a missing figure.
// layout_save/layout_load keep the market and both figures ("star_group", "star_x", "star_y").
//
// Data: the market's live table (datalink::MarketValuesFeed), asked for by RequestData and
// cancelled by RemoveData; the pages of a push are drawn once (a posted rebuild), repainting the
// area the moved dots cover, or the whole chart when an axis's span changed.

#include "views/ratingboard/StarChart.h"

#include "src/blocksets/Group.h"
#include "src/datalink/MarketValuesFeed.h"
#include "src/panelbase/PanelView.h"

#include "platform/gdi/GdiClasses.h"

#include <memory>

class CDC;
class CXInfoTip;

class CStarView : public CPanelView {
    DECLARE_DYNAMIC(CStarView)

public:
    static constexpr UINT kMsgRebuild = WM_USER + 612;
    static constexpr int kDefaultGroup = 8;  // 沪深A股
    static constexpr int kHitRadius = 6;
    // The selectors of the band, left to right.
    enum Selector { kMarket = 0, kXAxis = 1, kYAxis = 2, kSelectorCount = 3 };
    // Menu ids of the choices: markets from kMarketMenuBase + their row in the shortcut table,
    // figures from kAxisMenuBase + their axis.
    static constexpr UINT kMarketMenuBase = 100;
    static constexpr UINT kAxisMenuBase = 200;

    CStarView();
    ~CStarView() override;

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetGroup(short nGroup) override;
    void layout_save(const char* file, const char* section) override;
    void layout_load(const char* file, const char* section) override;

    short GroupIndex() const { return m_nGroupIndex; }
    const CString& GroupName() const { return m_Group.m_strGroupName; }
    // Shows other figures (kAxes indexes); false when one is out of range.
    bool SetAxes(int x, int y);
    const ratingboard::StarChart& Chart() const { return m_chart; }
    datalink::MarketValuesFeed& Feed() { return m_feed; }
    // Builds the chart from the feed now and invalidates what changed (what the posted rebuild does).
    void RebuildNow();
    // The stock of the dot nearest to a client point (within kHitRadius), 0 for none.
    LONG StockAt(CPoint point) const;
    CXInfoTip* Tip() const { return m_pTip.get(); }

    // ---- Geometry, client coordinates (valid after a size) ----
    CRect BandRect() const { return m_rcBand; }
    CRect PlotRect() const { return m_rcPlot; }
    CRect SelectorRect(int selector) const { return m_rcSelectors[selector]; }

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    LRESULT OnRebuild(WPARAM, LPARAM);
    void ShowGroup(short index);
    void Layout();
    // The choices' menu under a selector; applies what was chosen.
    void ChooseFrom(int selector);
    CString SelectorText(int selector) const;
    CString TipText(const ratingboard::StarPoint& point) const;
    void Draw(CDC& dc, const CRect& area);
    void DrawBand(CDC& dc);
    void DrawAxes(CDC& dc);
    void DrawDots(CDC& dc, const CRect& area);
    // The rectangle a dot at p covers.
    CRect DotRect(CPoint p) const;

    datalink::MarketValuesFeed m_feed;
    ratingboard::StarChart m_chart;
    CGroup m_Group;
    short m_nGroupIndex = kDefaultGroup;
    bool m_bLive = false;
    bool m_bRebuildPosted = false;
    std::unique_ptr<CXInfoTip> m_pTip;
    LONG m_lTipStock = 0;

    CFont m_font;
    CFont m_fontBold;
    int m_nTextHeight = 12;
    int m_nDot = 2;  // a dot's half width
    CRect m_rcBand;
    CRect m_rcSelectors[kSelectorCount];
    CRect m_rcCount;
    CRect m_rcPlot;
    CRect m_rcChart;  // the plot with its axes and labels
};
