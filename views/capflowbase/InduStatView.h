#pragma once
// CInduStatView: "行业统计", under the fund statistics band of an index's extended column: the
// industries of the market ranked by the day's net inflow, each with its change, its net
// inflow and its leading stock (the member that rose most, with its change). A double click
// (or Enter) opens the industry on the main quote page. Industries the chart draws over the
// index (UpdateIndusStat, from the main quote page) are named in the title colour.
//
// Data, asked only while the view's stock is an index or a block (the stocks it is shown for):
// two live market tables (datalink::MarketValuesFeed, standing; their pushes carry the rows that
// changed): the industry indices' change and net inflow (fields 63 and 140) and the change of
// every A share (field 63) for the leaders. The members of an industry are its block's (CGroup
// class "行业"). A push repaints the rows whose texts changed.

#include "views/capflowbase/IndustryRanking.h"
#include "outside/tablectl/DataGrid.h"
#include "src/datalink/MarketValuesFeed.h"
#include "src/panelbase/PanelView.h"

#include <map>
#include <set>
#include <vector>

class CInduStatView : public CPanelView {
    DECLARE_DYNAMIC(CInduStatView)

public:
    static constexpr UINT kGridId = 1;

    CInduStatView();
    ~CInduStatView() override;

    // The main quote page tells the view that the chart added (b 1) or removed (b 0) the
    // industry index a as an overlay; c is the chart's result, 0 when nothing changed.
    void UpdateIndusStat(LONG a, int b, int c);

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void ApplyConfig() override;
    int KeyDown(UINT nChar) override;

    const std::vector<capflowbase::IndustryRow>& Rows() const { return m_rows; }
    bool Overlaid(LONG industryId) const { return m_overlaid.count(industryId) != 0; }
    // Whether the market's changes came, and with them the leaders.
    bool LeadersIn() const { return m_memberFeed.Complete(); }
    CDataGrid& Grid() { return m_Grid; }
    const datalink::MarketValuesFeed& IndustryFeed() const { return m_industryFeed; }
    const datalink::MarketValuesFeed& MemberFeed() const { return m_memberFeed; }
    // Opens the industry of a row on the main quote page.
    void OpenRow(int row);

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    void OnGridCellText(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridRowActivate(NMHDR* pNMHDR, LRESULT* pResult);
    bool Serves() const;
    // Ranks again and repaints the rows whose texts changed.
    void Rerank();
    void SetupGrid();
    int TitleHeight();

    CDataGrid m_Grid;
    datalink::MarketValuesFeed m_industryFeed;  // industry indices: change, net inflow
    datalink::MarketValuesFeed m_memberFeed;    // A shares: change
    bool m_bRequested = false;
    int m_nColumns = 0;                           // the columns the grid shows
    std::map<LONG, std::vector<LONG>> m_members;  // each industry's members, from its block file
    std::vector<capflowbase::IndustryRow> m_rows;
    std::set<LONG> m_overlaid;
};
