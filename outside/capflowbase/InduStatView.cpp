/*
 * Shows the industry indices ranked by net inflow, with a leading member stock beside them, in a
 * grid under a title band. RequestData sends one request for the industries' figures and one for
 * the stocks' changes, and a timer repeats the second. ProcData takes both replies; each leads to
 * Rerank, which joins m_order, m_figures and the cached m_members into m_rows and repaints rows
 * that differ. The grid asks for cell texts by notification and gets them from m_rows, so its item
 * count must follow that vector's size.
 */
#include "outside/capflowbase/InduStatView.h"

#include "outside/capflowbase/FlowDrawing.h"
#include "src/appstate/CommandIds.h"
#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/blocksets/Group.h"
#include "src/capflow/FundFlowWire.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/datalink/ValuesByFields.h"
#include "src/panelbase/Module.h"
#include "src/pricegrid/QuoteSnapshot.h"
#include "src/shellhost/ChildView.h"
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

constexpr DWORD kSectorIndexBits = STOCK_INDUSTRY_INDEX | STOCK_REGION_INDEX | STOCK_CONCEPT_INDEX;
constexpr short kChangeField = 63;
constexpr short kNetInflowField = 140;
constexpr signed char kDescending = -1;
constexpr const char* kIndustryClass = "行业";
constexpr UINT kGridStyle = 0x00000100 | 0x00001000;  // header row, current row painted
constexpr UINT kColumnFormats[kIndustryColumns] = {1, 2, 2, 1, 2};

}  // namespace

// Separate control ids, one for each request, let the replies be fetched and the requests
// cancelled independently.
CInduStatView::CInduStatView()
    : m_dwIndustryId(static_cast<DWORD>(g_MyGetControlID())),
      m_dwLeaderId(static_cast<DWORD>(g_MyGetControlID())) {}

CInduStatView::~CInduStatView() {
    if (m_bRequested) {
        capflow::Cancel(m_dwIndustryId);
        capflow::Cancel(m_dwLeaderId);
    }
}

bool CInduStatView::Serves() const {
    const CStock* stock = g_MyGetStock(m_lStockID);
    return stock && (stock->IsIndex() || (stock->m_dwType & kSectorIndexBits));
}

void CInduStatView::SetStockID(LONG lStockID) {
    m_lStockID = lStockID;
}

void CInduStatView::RequestData() {
    // Moving to a stock that is neither an index nor a sector index stops the timer and cancels
    // the requests; rows already ranked stay in m_rows.
    if (!Serves()) {
        RemoveData(1);
        return;
    }
    // Emptying m_members makes Rerank look the members up again, and clearing the flag holds back
    // their changes until the last page is in.
    m_members.clear();
    m_bLeadersIn = false;
    RequestIndustries();
    RequestLeaders();
    if (GetSafeHwnd()) SetTimer(kLeaderTimer, kLeaderPeriod, nullptr);
}

void CInduStatView::RequestIndustries() {
    pricegrid::QuoteSnapshotRequest q;
    q.kind = pricegrid::kSystemGroupKind;
    q.groupId = static_cast<LONG>(STOCK_INDUSTRY_INDEX);
    q.sortField = kNetInflowField;
    q.direction = kDescending;
    q.rows = static_cast<short>(pricegrid::kMaxReplyRows);
    q.firstRow = 0;
    // This order fixes how ProcIndustries reads a line: values[0] is the change, values[1] the net
    // inflow.
    q.fieldIds = {kChangeField, kNetInflowField};
    // Send stands left of || so that it runs even when m_bRequested is already true. A failed send
    // does not clear the flag, as an earlier request may still need cancelling.
    m_bRequested = capflow::Send(m_dwIndustryId, pricegrid::kSnapshotType, q.Bytes()) || m_bRequested;
}

void CInduStatView::RequestLeaders() {
    const int16_t field = kChangeField;
    m_bRequested =
        capflow::Send(m_dwLeaderId, datalink::kValuesByFieldsType, datalink::ValuesByFieldsBody(&field, 1)) ||
        m_bRequested;
}

// A zero flag does nothing. The timer is stopped before the early return because RequestData
// starts it even when neither send succeeded.
void CInduStatView::RemoveData(int nFlag) {
    if (!nFlag) return;
    if (GetSafeHwnd()) KillTimer(kLeaderTimer);
    if (!m_bRequested) return;
    capflow::Cancel(m_dwIndustryId);
    capflow::Cancel(m_dwLeaderId);
    m_bRequested = false;
}

void CInduStatView::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kLeaderTimer && m_bRequested) RequestLeaders();
}

void CInduStatView::ProcData(int) {
    ProcIndustries();
    ProcLeaders();
}

void CInduStatView::ProcIndustries() {
    CCommData* slot = datalink::TakeReply(capflow::QuoteSession(), m_dwIndustryId);
    if (!slot) return;
    const size_t length = std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize);
    pricegrid::QuoteSnapshotReply reply;
    // The column count must match the two fields asked for. A page that does not fit is dropped
    // whole and the present figures stay.
    if (!pricegrid::QuoteSnapshotReply::Read(slot->m_pRecvBuf, length, reply) ||
        reply.kind != pricegrid::kSystemGroupKind ||
        reply.groupId != static_cast<LONG>(STOCK_INDUSTRY_INDEX) || reply.columnCount != 2) {
        OutputDebugString("capflowbase: industry page not of the industry indices, dropped");
        return;
    }
    // A full page names the industries in the server's order; an update brings the rows that
    // changed.
    if (reply.update == 0) {
        m_order.clear();
        m_figures.clear();
    }
    for (const pricegrid::QuoteSnapshotRow& line : reply.lines) {
        if (line.values.size() < 2) continue;
        // Tested before the assignment below creates the entry, so an id enters m_order once and
        // has figures whenever it is there. An update for a known id 7 changes its figures but not
        // its place.
        if (!m_figures.count(line.stockId)) m_order.push_back(line.stockId);
        m_figures[line.stockId] = {line.values[0], line.values[1]};
        // The chart and the quote table read the index's change from the stock table too.
        if (CStock* index = g_MyGetStock(line.stockId)) index->m_fValue[kChangeField] = line.values[0];
    }
    Rerank();
}

void CInduStatView::ProcLeaders() {
    CCommData* slot = datalink::TakeReply(capflow::QuoteSession(), m_dwLeaderId);
    if (!slot) return;
    const size_t length = std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize);
    const int16_t field = kChangeField;
    const auto page = datalink::ReadValuesByFieldsReply(slot->m_pRecvBuf, length, &field, 1);
    // The leaders are taken once the last page is in: every member has its change by then.
    if (page && page->last()) {
        // Stays set until the next RequestData, so later timer replies do not blank the members'
        // changes while their pages arrive.
        m_bLeadersIn = true;
        Rerank();
    }
}

void CInduStatView::Rerank() {
    std::vector<IndustryFigures> industries;
    for (LONG id : m_order) {
        const CStock* index = g_MyGetStock(id);
        if (!index) continue;
        IndustryFigures f;
        f.id = id;
        f.name = index->GetName();
        f.change = m_figures[id].change;
        f.netInflow = m_figures[id].netInflow;
        auto known = m_members.find(id);
        if (known == m_members.end()) {
            // The block file is read once a request: members change with the block files only.
            CPtrArray members;
            CGroup::GetStock(kIndustryClass, f.name, members);
            std::vector<LONG> ids;
            for (INT_PTR i = 0; i < members.GetSize(); ++i)
                if (const auto* m = static_cast<const CStock*>(members[i]); m && !m->IsIndex())
                    ids.push_back(m->GetID());
            // Even an empty list is stored, so the lookup is not repeated. Ids are kept instead of
            // CStock pointers and resolved at each ranking; one no longer in the table is skipped.
            known = m_members.emplace(id, std::move(ids)).first;
        }
        for (LONG memberId : known->second) {
            const CStock* m = g_MyGetStock(memberId);
            if (!m) continue;
            // Changes count once the market's have come (a member's from earlier may be stale);
            // a member whose price never came has none.
            f.members.push_back(
                {m->GetID(), m->GetName(), m->m_fValue[kChangeField], m_bLeadersIn && m->m_fValue[0] > 0});
        }
        industries.push_back(std::move(f));
    }
    std::vector<IndustryRow> rows = RankIndustries(industries);
    // Without a grid the rows wait in m_rows for OnCreate, which sets the item count from them.
    if (!m_Grid.GetSafeHwnd()) {
        m_rows = std::move(rows);
        return;
    }
    // With equal counts only rows that differ are invalidated. Another count skips the loop, whose
    // index could run past the old m_rows, and repaints the whole grid: going from 30 to 31 rows
    // compares nothing.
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

// A zero c changes nothing. Otherwise b puts the id into the overlaid set or takes it out: (5, 1,
// 1) marks id 5 and (5, 0, 1) unmarks it. The set is updated even without a grid, and cells read
// it when their text is asked for.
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
    CChildView* child = CModule::m_pChildView;
    // Posted, not sent, so the grid's notification can return before the child view handles the
    // message.
    if (child && child->GetSafeHwnd())
        child->PostMessage(appstate::kMsgOpenStock, static_cast<WPARAM>(m_rows[row].id), 0);
}

int CInduStatView::KeyDown(UINT nChar) {
    if (!m_Grid.GetSafeHwnd()) return 0;
    switch (nChar) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
        case VK_RETURN:
            m_Grid.SendMessage(WM_KEYDOWN, nChar, 0);
            return 1;
        default:
            return 0;
    }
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
    // The wider of sample text and column title counts, plus 6 pixels: 52 and 40 give 58.
    for (int c = 0; c < kIndustryColumns; ++c) {
        widths[c] = std::max(dc.GetTextExtent(CString(widest[c])).cx,
                             dc.GetTextExtent(CString(kIndustryTitles[c])).cx) +
                    6;
        total += widths[c];
    }
    dc.SelectObject(old);
    const int scrollBar = ::GetSystemMetrics(SM_CXVSCROLL);
    // Room for the scroll bar is always counted. With a total of 300 and a bar of 17, a client
    // width of 317 keeps all columns and 316 drops the last.
    const int columns = total + scrollBar <= client.Width() ? kIndustryColumns : kIndustryColumns - 1;
    // Columns are rebuilt only when their number changes; otherwise setting the widths below is
    // enough, as after a font change.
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
    // The size is provisional until OnSize moves the grid. If creation fails the view still opens
    // without it, which is why other methods test the grid's handle.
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
        // The lower bound of 0 matters in a small view: height 10 under a title of 18 would give
        // -8. SetupGrid comes after the move because it reads the new client width.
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

// OnPaint fills the whole client area itself, so erasing first would only add flicker.
BOOL CInduStatView::OnEraseBkgnd(CDC*) {
    return TRUE;
}

const platform::ui::MessageTable* CInduStatView::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CInduStatView>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CInduStatView::OnGridCellText>(kGridId, kGridCellText),
        Map::Notify<&CInduStatView::OnGridRowActivate>(kGridId, kGridRowActivate),
    };
    // Chained to the base table, so messages not listed here can still reach CPanelView's
    // handlers.
    static const platform::ui::MessageTable kTable(kEntries, CPanelView::GetMessageTable());
    return &kTable;
}

void CInduStatView::OnGridCellText(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* n = reinterpret_cast<DATAGRIDNOTIFY*>(pNMHDR);
    *pResult = 0;
    // An index outside m_rows gets no text, which covers a grid still working with an older,
    // larger count.
    if (n->C < 0 || n->C >= static_cast<int>(m_rows.size())) return;
    const IndustryRow& row = m_rows[static_cast<size_t>(n->C)];
    const IndustryCell cell = IndustryCellOf(row, n->A, Overlaid(row.id));
    // A text longer than the buffer is cut and still ends with a zero.
    std::snprintf(n->text, sizeof n->text, "%s", cell.text.GetString());
    n->crText = cell.colour;
}

void CInduStatView::OnGridRowActivate(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    OpenRow(reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR)->A);
}
