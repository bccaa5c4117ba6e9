#pragma once
// CQuoteTablePackingView: the commodity ranking pack. The ranking list on the left, a period
// chart (upper right) and an intraday chart (lower right) of the chosen contract, and a
// CSplitterBar2 between them whose drags change the list's share and whose button hides or
// shows the charts. The share and the visibility live in config_custom.ini, section
// [原油排行榜] (showright, leftpercent), read at construction and written at destruction.
//
// The two chart views come from a replaceable factory (RankingChartFactory): the period and
// intraday chart views belong to their own libraries. Without a factory the pack has no charts.

#include "src/panelbase/PanelView.h"
#include "src/pricegrid/SplitterBar2.h"

#include <functional>
#include <memory>

class CGroup;
class grid_view;

namespace pricegrid {

// Makes the pack's chart views and makes the calls on them that only their classes know.
class RankingChartFactory {
public:
    virtual ~RankingChartFactory() = default;
    // A COLQuotesView, constructed, told layout view type 1 and SetNeedShowTabWnd(0).
    virtual CPanelView* NewIntradayView() = 0;
    // After its Create: its chart module's stand-alone flag set to 0.
    virtual void IntradayCreated(CPanelView* view) = 0;
    // A CHisQuotesView, constructed and told layout view type 1.
    virtual CPanelView* NewPeriodView() = 0;
    // CHisQuotesView::RegCbProcNewDataYy.
    virtual void RegCbProcNewDataYy(CPanelView* view, std::function<void()> callback) = 0;
};
// Installs the factory (borrowed; null: no charts).
void SetRankingChartFactory(RankingChartFactory* factory);

constexpr int kSplitterWidth = 7;
constexpr int kDefaultListShare = 60;

}  // namespace pricegrid

class CQuoteTablePackingView : public CPanelView {
    DECLARE_DYNAMIC(CQuoteTablePackingView)

public:
    CQuoteTablePackingView();
    ~CQuoteTablePackingView() override;

    // CPanelView overrides: passed to the intraday, the period and the list view in that order.
    void SetGroup(short nGroup) override;
    void SetStockID(LONG lStockID) override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetGroup(CGroup&) {}
    void Resize(int, int) {}

    void ListSelStock(int id);
    void CbGridProcData() {}
    void CbHisQuotesProcNewDataYy() {}
    void cbSplitterMsg(CSplitterBar2::t_cbData data);
    void RefreshSize();

    CPanelView* m_pIntradayView = nullptr;  // owned
    CPanelView* m_pPeriodView = nullptr;    // owned
    grid_view* m_pListView = nullptr;       // owned
    CSplitterBar2* m_pSplitter = nullptr;   // owned
    int m_nListShare = pricegrid::kDefaultListShare;
    int m_bShowCharts = 1;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    // Sends the key message to the child under the mouse; false when none is.
    bool KeyToChildUnderMouse(UINT message, UINT nChar);
    template <typename F>
    void EachView(F&& f);
};
