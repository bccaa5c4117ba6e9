#pragma once
// The chart panes of custom layouts: CWrap_OLQuotesView around an intraday chart view and
// CWrap_HisQuotes around a period (K-line) chart view. A wrapper is a panel view whose own window
// takes no room: it creates the chart view as a sibling in its parent, hands it its rectangle and
// shrinks itself to (0, 0, 0, 0). What it adds is the index choice of the layout's right-button
// menu: the chart either follows the layout's stock (the follow item) or stays on one of ten
// fixed market indices; the choice and the stock are kept in the layout file.
//
// Menu items (history / intraday id): 50 / 32 follow, then 51..60 / 33..42 the fixed indices.
// A new wrapper has type 0, neither following nor fixed: stock changes are not passed on, and
// the history wrapper requests only after a RemoveData.
//
// Layout keys: "HisQuotes_type", "HisQuotes_stock" (history; the chart view's own keys follow)
// and "olquotes_type", "olquotes_stock" (intraday), decimal; read defaults "0" and "1".
//
// Messages: WM_CREATE (the chart view is made with id 1212), WM_SIZE (the chart view takes the
// wrapper's rectangle, the wrapper moves to nothing; the zero size this causes is ignored),
// WM_SHOWWINDOW (the chart view follows), WM_KEYDOWN and WM_KEYUP (sent on to the chart view).
//
// The period chart lives in a library above this one: the history wrapper makes its chart view
// through s_HisChart, which the terminal installs at start-up (tests install their own); without
// it the wrapper shows a placeholder pane.

#include "src/panelbase/PanelView.h"

#include <memory>

class CHisQuotes;
class CMenu;
class COLQuotesView;
class IOLQuotesMineData;

namespace quoteviews {

class IChartChipFollower;

// The window id of a wrapper's chart view.
constexpr UINT kWrappedChartId = 1212;

// One row of a wrapper's index menu: the item offset from the follow id (0 follow, 1..10 the
// fixed indices), its caption (the follow row's differs per wrapper) and the fixed stock.
struct WrapIndexItem {
    int offset;
    const char* caption;
    LONG stockId;  // 0 for the follow row
    bool separatorBefore;
};
// The eleven rows in menu order.
const WrapIndexItem* WrapIndexItems(int* count);
// The fixed stock of an item offset 1..10, 0 for any other offset.
LONG WrapIndexStock(int offset);

// What the layouts need of a period chart view: the history wrapper's, and the chip cells' of
// any period chart pane (LayoutChipLinks.h).
struct HisChartHooks {
    // A new period chart view (a CPanelView), without a window.
    CPanelView* (*make)() = nullptr;
    // After the view's window exists: ties its chart to it as owner and lays the chart out.
    void (*afterCreate)(CPanelView* view) = nullptr;
    // The view's information-mine object, or null.
    void* (*mineObj)(CPanelView* view) = nullptr;
    // The view's controller, null when the view is no period chart or has no window yet.
    CHisQuotes* (*controller)(CPanelView* view) = nullptr;
    // The number of bars the view's chart holds.
    short (*barCount)(CPanelView* view) = nullptr;
    // Sends the chart's chip notifications to follower from now on (null: to nobody).
    void (*setChipFollower)(CPanelView* view, IChartChipFollower* follower) = nullptr;
};

// What the two wrappers share: the index choice, the sibling chart view and its placing.
class CLayoutChartWrap : public CPanelView {
public:
    ~CLayoutChartWrap() override;

    // Appends the index items to menu, checking the one equal to current.
    void AddIndexMenu(CMenu* menu, int current) const;
    // Stores the item; a fixed index item sets the wrapper's stock and gives it to the chart.
    void OnIndexMenu(int id);
    bool IsFollowing() const { return m_nIndexType == m_nFollowId; }
    int IndexType() const { return m_nIndexType; }
    int FollowId() const { return m_nFollowId; }
    // The chart view (null before creation for the history wrapper without a maker).
    CPanelView* Chart() const { return m_pChart; }
    // The information-mine object of the chart view, or null.
    virtual void* get_mine_obj() = 0;

    // CPanelView overrides
    void ProcData(int nFlag) override;
    void set_layout_view_type(int type) override;
    void set_runing_layout_flag(int flag) override;
    void layout_save(const char* file, const char* section) override;
    void layout_load(const char* file, const char* section) override;

protected:
    CLayoutChartWrap(int followId, const char* typeKey, const char* stockKey);

    // Sets the chart view up after its window exists (chart owner, layout, data type).
    virtual void SetUpChart() = 0;
    // Called after a fixed index was given to the chart.
    virtual void AfterFixedIndex() {}

    // CWnd overrides
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

    CPanelView* m_pChart = nullptr;  // owned: made with the wrapper, destroyed with it
    int m_nIndexType = 0;

private:
    // The wrapper's rectangle in its parent's coordinates.
    CRect RectInParent();
    void PlaceChart();

    int m_nFollowId;
    const char* m_szTypeKey;
    const char* m_szStockKey;
};

}  // namespace quoteviews

class CWrap_OLQuotesView : public quoteviews::CLayoutChartWrap {
public:
    CWrap_OLQuotesView();
    ~CWrap_OLQuotesView() override;

    static constexpr int kFollowId = 32;
    // True for 32..42.
    static bool IsIndexMenuId(UINT id);
    COLQuotesView* View() const;
    void* get_mine_obj() override;

    // CPanelView overrides
    void SetStockID(LONG lStockID) override;
    void RequestData() override;
    void RemoveData(int nFlag) override;

protected:
    void SetUpChart() override;
};

class CWrap_HisQuotes : public quoteviews::CLayoutChartWrap {
public:
    CWrap_HisQuotes();
    ~CWrap_HisQuotes() override;

    static constexpr int kFollowId = 50;
    // True for 50..60.
    static bool IsIndexMenuId(UINT id);
    void* get_mine_obj() override;
    bool IsRemoved() const { return m_bRemoved != 0; }

    // CPanelView overrides
    void SetStockID(LONG lStockID) override;
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void layout_save(const char* file, const char* section) override;
    void layout_load(const char* file, const char* section) override;

    // Installed by the terminal (the real period chart view); tests put fakes here.
    static quoteviews::HisChartHooks s_HisChart;

protected:
    void SetUpChart() override;
    void AfterFixedIndex() override;

private:
    int m_bRemoved = 0;
};
