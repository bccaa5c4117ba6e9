/*
 * Joins two live market tables into one ranked table of industries and shows it in a child grid.
 * RequestData starts both feeds, ProcData takes their replies, and Rerank turns the figures into
 * m_rows, which the grid reads back cell by cell through OnGridCellText. Data may arrive before
 * the window exists: m_rows is then filled all the same, and OnCreate gives the grid its row
 * count. UpdateIndusStat only changes a set of ids that is looked up while a cell's colour is
 * chosen, so it needs no new ranking.
 */
#include "views/capflowbase/InduStatView.h"

#include "views/capflowbase/FlowDrawing.h"
#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/blocksets/Group.h"
#include "src/capflow/FundFlowWire.h"
#include "src/panelbase/Module.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/PanelLinks.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/OffScreenPaint.h"
#include "platform/core/Process.h"
#include "platform/user/SysMetrics.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNAMIC(CInduStatView, CPanelView)

using namespace capflowbase;

namespace {

constexpr DWORD kInduStatViewSectorIndexBits =
    STOCK_INDUSTRY_INDEX | STOCK_REGION_INDEX | STOCK_CONCEPT_INDEX;
constexpr short kChangeField = 63;
constexpr short kNetInflowField = 140;
constexpr const char* kIndustryClass = "行业";
constexpr UINT kGridStyle = 0x00000100 | 0x00001000;  // header row, current row painted
constexpr UINT kColumnFormats[kIndustryColumns] = {1, 2, 2, 1, 2};

}  // namespace

// Each feed is told here which fields to ask for. Rerank finds their places by field number
// through Column, so the order in these lists is free.
CInduStatView::CInduStatView()
    : m_industryFeed({kChangeField, kNetInflowField}), m_memberFeed({kChangeField}) {}

CInduStatView::~CInduStatView() {
    RemoveData(1);
}

bool CInduStatView::Serves() const {
    const CStock* stock = g_MyGetStock(m_lStockID);
    return stock && (stock->IsIndex() || (stock->m_dwType & kInduStatViewSectorIndexBits));
}

void CInduStatView::SetStockID(LONG lStockID) {
    m_lStockID = lStockID;
}

void CInduStatView::RequestData() {
    if (!Serves()) {
        RemoveData(1);
        return;
    }
    // Clearing the cache makes the next Rerank read each industry's members again, while m_rows
    // keeps the old ranking on show until a reply comes.
    m_members.clear();
    CClientSocket* session = capflow::QuoteSession();
    // Two separate calls, because joining them with || would skip the second feed once the first
    // succeeded. One success is enough to set m_bRequested, and RemoveData then cancels both.
    const bool industries = m_industryFeed.Request(session, STOCK_INDUSTRY_INDEX);
    const bool members = m_memberFeed.Request(session, STOCK_SH_A | STOCK_SZ_A);
    m_bRequested = industries || members;
}

void CInduStatView::RemoveData(int nFlag) {
    if (!nFlag || !m_bRequested) return;
    CClientSocket* session = capflow::QuoteSession();
    m_industryFeed.Cancel(session);
    m_memberFeed.Cancel(session);
    m_bRequested = false;
}

void CInduStatView::ProcData(int) {
    CClientSocket* session = capflow::QuoteSession();
    const bool industries = m_industryFeed.TakeReply(session);
    const bool members = m_memberFeed.TakeReply(session);
    if (industries || members) Rerank();
}

void CInduStatView::Rerank() {
    // The industries in the table's order, each with its members' changes once the market's
    // whole list came (a member's change from before may be another day's).
    const int change = m_industryFeed.Column(kChangeField);
    const int inflow = m_industryFeed.Column(kNetInflowField);
    const int memberChange = m_memberFeed.Column(kChangeField);
    // Until the whole list came no member counts as held, so every row goes without a leader and
    // its last two cells show a dash.
    const bool leaders = m_memberFeed.Complete();
    std::vector<IndustryFigures> industries;
    for (size_t row = 0; row < m_industryFeed.Size(); ++row) {
        const LONG id = m_industryFeed.IdAt(row);
        const CStock* index = g_MyGetStock(id);
        if (!index) continue;
        IndustryFigures f;
        f.id = id;
        f.name = index->GetName();
        f.change = m_industryFeed.Value(row, change);
        f.netInflow = m_industryFeed.Value(row, inflow);
        auto known = m_members.find(id);
        if (known == m_members.end()) {
            // The block file is read once a request: members change with the block files only.
            CPtrArray members;
            CGroup::GetStock(kIndustryClass, f.name, members);
            // The cache holds ids rather than pointers because it outlives this call; each stock
            // is looked up again below, and one that is gone is passed over.
            std::vector<LONG> ids;
            for (INT_PTR i = 0; i < members.GetSize(); ++i)
                if (const auto* m = static_cast<const CStock*>(members[i]); m && !m->IsIndex())
                    ids.push_back(m->GetID());
            known = m_members.emplace(id, std::move(ids)).first;
        }
        for (LONG memberId : known->second) {
            const CStock* m = g_MyGetStock(memberId);
            if (!m) continue;
            // A member without a row gets change 0 but held false. RankIndustries skips it;
            // otherwise that 0 would beat members at -1.20 and -0.50 and become the leader.
            const std::optional<size_t> at = m_memberFeed.RowOf(memberId);
            f.members.push_back({memberId, m->GetName(), at ? m_memberFeed.Value(*at, memberChange) : 0.0f,
                                 leaders && at.has_value()});
        }
        industries.push_back(std::move(f));
    }
    std::vector<IndustryRow> rows = RankIndustries(industries);
    if (!m_Grid.GetSafeHwnd()) {
        m_rows = std::move(rows);
        return;
    }
    // Rows are compared by position, so two industries that swap places repaint just those two
    // rows. A different count skips the comparison, which also keeps m_rows[i] in range, and the
    // whole grid is repainted below.
    const bool countChanged = rows.size() != m_rows.size();
    for (size_t i = 0; i < rows.size() && !countChanged; ++i) {
        if (rows[i] == m_rows[i]) continue;
        const CRect r = m_Grid.RowRect(static_cast<int>(i));
        if (!r.IsRectEmpty()) m_Grid.InvalidateRect(&r, FALSE);
    }
    m_rows = std::move(rows);
    if (countChanged) {
        m_Grid.SetItemCount(static_cast<int>(m_rows.size()));
        m_Grid.Invalidate(FALSE);
    }
}

void CInduStatView::UpdateIndusStat(LONG a, int b, int c) {
    if (!c) return;
    if (b)
        m_overlaid.insert(a);
    else
        m_overlaid.erase(a);
    if (!m_Grid.GetSafeHwnd()) return;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id != a) continue;
        const CRect r = m_Grid.RowRect(static_cast<int>(i));
        if (!r.IsRectEmpty()) m_Grid.InvalidateRect(&r, FALSE);
    }
}

void CInduStatView::OpenRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    shellhost::PostOpenStock(m_rows[row].id);
}

int CInduStatView::KeyDown(UINT nChar) {
    if (!m_Grid.GetSafeHwnd()) return 0;
    if (m_Grid.MoveByRowKey(nChar)) return 1;
    // The view has no current row of its own, so Enter is handed to the grid as a key message.
    if (nChar != VK_RETURN) return 0;
    m_Grid.SendMessage(WM_KEYDOWN, nChar, 0);
    return 1;
}

void CInduStatView::ApplyConfig() {
    SetupGrid();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

int CInduStatView::TitleHeight() {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(PanelFont());
    const int h = RowHeight(&dc);
    dc.SelectObject(old);
    return h;
}

void CInduStatView::SetupGrid() {
    if (!m_Grid.GetSafeHwnd()) return;
    m_Grid.m_GridModule.SetTextFontHead(PanelFont());
    m_Grid.m_GridModule.SetTextFontCell(PanelFont());
    m_Grid.m_crBack = BackColour();
    m_Grid.m_crText = LabelColour();
    CRect client;
    m_Grid.GetClientRect(&client);
    CClientDC dc(&m_Grid);
    CFont* old = dc.SelectObject(PanelFont());
    // Each column as wide as its widest text: an industry's or a stock's four-character name, a
    // change of two digits, an inflow in 亿. The leader's change is left out of a grid too
    // narrow for it, rather than scrolled to.
    const char* const widest[kIndustryColumns] = {"四字行业", "+10.00", "-888.88亿", "四字股名", "+10.00"};
    int widths[kIndustryColumns] = {};
    int total = 0;
    for (int c = 0; c < kIndustryColumns; ++c) {
        widths[c] = std::max(dc.GetTextExtent(CString(widest[c])).cx,
                             dc.GetTextExtent(CString(kIndustryTitles[c])).cx) +
                    6;
        total += widths[c];
    }
    dc.SelectObject(old);
    const int scrollBar = ::GetSystemMetrics(SM_CXVSCROLL);
    // With widths adding up to 290 and a scroll bar of 17, a client 307 wide shows all five
    // columns and one of 306 shows four. The scroll bar is counted whether or not it is showing,
    // so that its coming need not hide part of a column.
    const int columns = total + scrollBar <= client.Width() ? kIndustryColumns : kIndustryColumns - 1;
    // Columns are rebuilt only when their number changes; m_nColumns starts at 0, so the first
    // call with a grid inserts them.
    if (columns != m_nColumns) {
        m_Grid.DeleteAllColumns();
        for (int c = 0; c < columns; ++c)
            m_Grid.InsertColumn(c, kIndustryTitles[c], kColumnFormats[c], widths[c]);
        m_nColumns = columns;
    }
    for (int c = 0; c < columns; ++c) m_Grid.SetColumnWidth(c, widths[c]);
}

int CInduStatView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    // The size is a placeholder until OnSize places the grid. If creation fails the view still
    // opens, and the other methods test the grid's handle before using it.
    if (m_Grid.Create(CRect(0, 0, 100, 100), this, kGridId)) {
        m_Grid.SetStyle(kGridStyle);
        m_Grid.SetItemCount(static_cast<int>(m_rows.size()));
        SetupGrid();
    }
    return 0;
}

void CInduStatView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    if (m_Grid.GetSafeHwnd()) {
        const int title = TitleHeight();
        // The left edge's grip stays the view's when it can be dragged.
        const int left = m_bDragLeft ? 2 : 0;
        // Width and height are held at 0 when the view is smaller than the title. SetupGrid comes
        // after the move because it measures the grid's new client width.
        m_Grid.MoveWindow(left, title, std::max(0, cx - left), std::max(0, cy - title), TRUE);
        SetupGrid();
    }
    Invalidate(FALSE);
}

void CInduStatView::OnPaint() {
    platform::ui::PaintOffScreen(this, [this](CDC* dc, const CRect& client) {
        dc->FillSolidRect(&client, BackColour());
        CFont* old = dc->SelectObject(PanelFont());
        const CRect title(client.left + 2, client.top, client.right - 2, client.top + RowHeight(dc));
        PutText(dc, title, "行业统计", TitleColour(), DT_LEFT);
        PutText(dc, title, "按净流入排名", LabelColour(), DT_RIGHT);
        dc->SelectObject(old);
    });
}

BOOL CInduStatView::OnEraseBkgnd(CDC*) {
    return TRUE;
}

const platform::ui::MessageTable* CInduStatView::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CInduStatView>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CInduStatView::OnGridCellText>(kGridId, kGridCellText),
        Map::Notify<&CInduStatView::OnGridRowActivate>(kGridId, kGridRowActivate),
    };
    // The base class's table is passed in so that messages without an entry here go on to its
    // handlers. Both the entries and the table are static because the caller gets a pointer.
    static const platform::ui::MessageTable kTable(kEntries, CPanelView::GetMessageTable());
    return &kTable;
}

void CInduStatView::OnGridCellText(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* n = reinterpret_cast<DATAGRIDNOTIFY*>(pNMHDR);
    *pResult = 0;
    if (n->C < 0 || n->C >= static_cast<int>(m_rows.size())) return;
    const IndustryRow& row = m_rows[static_cast<size_t>(n->C)];
    const IndustryCell cell = IndustryCellOf(row, n->A, Overlaid(row.id));
    // The text is cut to the notification's buffer, and the fixed format keeps a percent sign in a
    // name from being read as a directive.
    std::snprintf(n->text, sizeof n->text, "%s", cell.text.GetString());
    n->crText = cell.colour;
}

void CInduStatView::OnGridRowActivate(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    OpenRow(reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR)->A);
}
