/*
 * Shows a group of stocks as a grid of small charts, intraday or period, one page at a time. The
 * model holds the order and the selection, while m_shown records the stock each tile has now;
 * ShowPage compares the two and touches just the tiles that differ. A group comes from SetGroup,
 * or TakeDefaultGroup finds one around a stock. If it is sorted by a quote field, its order waits
 * for the values that AskSortValues requests and ProcData receives. OnCreate posts the message
 * that starts the first data request, and from then on m_bRequested tells page changes whether to
 * ask for data too.
 */
#include "views/tileview/MultiStockView.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/SysConfig.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/datalink/DataHead.h"
#include "src/datalink/RequestSlots.h"
#include "src/datalink/ValuesByFields.h"
#include "src/periodchart/HisKQuotes.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/Field.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/core/Process.h"
#include "platform/core/Sync.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Input.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CMultiStockView, CPanelView)

namespace {

constexpr int kMainQuotePage = 3;
constexpr int kQuoteTable = 0;
// The typed code that flips the kind of chart; Input takes it here, and OpenSelected sends it on
// to the main quote page.
constexpr const char* kSwitchChart = "05";
constexpr const char* kEmptyGroupText = "当前板块没有股票";

// The scheme entries the grid draws with: background, frame lines (坐标轴线), the selected
// tile's frame (报价选中线) and plain text (坐标文字).
constexpr int kBackColour = 0;
constexpr int kFrameColour = 6;
constexpr int kSelectedColour = 13;
constexpr int kTextColour = 7;

// The colour is looked up on each call, so a repaint picks up a changed scheme.
COLORREF Scheme(int entry) {
    return static_cast<COLORREF>(g_MyUiColor[entry]);
}

// The tiles' field row: name, price, change, change percentage.
constexpr short kTileFields[] = {-1, 2, 62, 63};

// The market lists a stock of a given kind belongs to, most specific first; the whole market
// when none takes it.
constexpr short kMarketLists[] = {1, 3, 2, 4, 7, 16, 17, 12, 15, 11, 13, 5, 6};

short MarketListOf(const CStock* stock) {
    if (!stock) return 0;
    // The order of the table decides: a stock whose type matches both list 1 and list 5 gets 1. A
    // null stock has already got 0, so an id that finds no stock can be passed in through
    // g_MyGetStock.
    for (short index : kMarketLists) {
        if (blocksets::SystemGroupOf(index).dwType & stock->m_dwType) return index;
    }
    return 0;
}

std::vector<LONG> StocksOf(const CGroup& group) {
    std::vector<LONG> ids;
    // Stock pointers win when the group has any; the ids are read only for a group without them,
    // and those that find no stock are left out.
    if (group.m_arrStock.GetSize() > 0) {
        for (INT_PTR i = 0; i < group.m_arrStock.GetSize(); ++i)
            if (const CStock* stock = group.m_arrStock[i]) ids.push_back(stock->GetID());
    } else {
        for (INT_PTR i = 0; i < group.m_arrID.GetSize(); ++i)
            if (g_MyGetStock(static_cast<LONG>(group.m_arrID[i])))
                ids.push_back(static_cast<LONG>(group.m_arrID[i]));
    }
    return ids;
}

// A copy of a group's description and members (groups do not copy).
void CopyGroup(CGroup& to, const CGroup& from) {
    // The strategy data is not among the copied members; SetGroup loads it when it has to fill a
    // strategy group itself.
    to.m_dwType = from.m_dwType;
    to.m_strClassName = from.m_strClassName;
    to.m_strGroupName = from.m_strGroupName;
    to.m_nSortID = from.m_nSortID;
    to.m_cSortDir = from.m_cSortDir;
    to.m_arrID.Copy(from.m_arrID);
    to.m_arrStock.Copy(from.m_arrStock);
}

// The group the quote table shows, null when the child view has no quote table.
const CGroup* QuoteTableGroup(CChildView* child) {
    if (!child) return nullptr;
    for (INT_PTR i = 0; i < child->m_arrPages.GetSize(); ++i) {
        CPanelView* page = child->m_arrPages[i];
        if (!page || page->m_nPageType != kQuoteTable) continue;
        // The page type alone does not prove the class, so the cast decides, and the search goes
        // on when it fails.
        if (auto* table = dynamic_cast<CQuoteTablePage*>(page)) return table->ShownGroup();
    }
    return nullptr;
}

// Sorts the server orders by a quote field (the quote table asks it for its pages); the others
// the terminal orders itself: by name or code, by a finance figure, or, for a formula or a
// strategy, as the group holds its members.
constexpr short kFormulaSort = -100;
bool ServerSorted(const CGroup& group) {
    const short field = group.m_nSortID;
    // Field 95, for example, falls in the excluded range and is left to LocallySorted. A direction
    // of 0, or a field of -100 or below, satisfies neither test, and the group's own order stands.
    return group.m_cSortDir != 0 && field >= 0 && field < datalink::kStoredQuoteFields &&
           !(field >= 90 && field <= 113);
}
bool LocallySorted(const CGroup& group) {
    return group.m_cSortDir != 0 && group.m_nSortID > kFormulaSort && !ServerSorted(group);
}

// The socket is a member of the child view, not owned here; the result is null while there is no
// child view.
CClientSocket* QuoteSocket() {
    CChildView* child = CModule::m_pChildView;
    return child ? &child->m_DataSocket : nullptr;
}

// Looks at the stock pointers alone, so a group that has just ids counts as not holding the stock.
bool Holds(const CGroup& group, LONG stock) {
    for (INT_PTR i = 0; i < group.m_arrStock.GetSize(); ++i)
        if (group.m_arrStock[i] && group.m_arrStock[i]->GetID() == stock) return true;
    return false;
}

}  // namespace

CMultiStockView::CMultiStockView() : m_dwValuesID(static_cast<DWORD>(g_MyGetControlID())) {
    m_model.SetTileCount(g_MySysConfig.MulStockChartCount);
    // The view made last takes this pointer over, which is why the destructor clears it only while
    // it still points to itself.
    COLQuotes::s_pMultiView = this;
}

CMultiStockView::~CMultiStockView() {
    if (COLQuotes::s_pMultiView == this) COLQuotes::s_pMultiView = nullptr;
    // Each chart has a pointer to this view in m_pOwner, so the charts are destroyed here, while
    // the view's other members still exist.
    m_intraday.clear();
    m_period.clear();
}

// ---- group and stock ------------------------------------------------------------------------------

void CMultiStockView::SetGroup(CGroup& group) {
    CopyGroup(m_Group, group);
    // A group that arrives as a bare description has its members made here. For a strategy the
    // data must be loaded before init().
    if (m_Group.m_arrStock.GetSize() == 0 && m_Group.m_arrID.GetSize() == 0) {
        if (m_Group.m_strClassName == CGroup::kStrategyClass) m_Group.m_StrategyData.Load();
        m_Group.init();
    }
    // These two flags protect a group that was handed in: the first stops OnCreate from replacing
    // it with a default one, the second stops OnShowWindow from doing so each time the page is
    // shown.
    m_bHaveGroup = true;
    m_bDefaultGroup = false;
    TakeStocksOfGroup();
}

void CMultiStockView::TakeStocksOfGroup() {
    m_model.SetStocks(StocksOf(m_Group));
    OrderAsTheTable();
    // The tiles follow at once; a page not asked for yet gets its data with the request.
    if (GetSafeHwnd()) {
        ShowPage(m_bRequested);
        Invalidate(FALSE);
    }
}

void CMultiStockView::TakeDefaultGroup(LONG stock) {
    // The quote table's group is preferred, so the tiles page through the list the user came from;
    // if it lacks the stock, the stock's market list is built instead. Nothing is drawn or
    // requested here: the callers update m_lStockID and the tiles afterwards.
    const CGroup* table = QuoteTableGroup(CModule::m_pChildView);
    if (table && Holds(*table, stock)) {
        CopyGroup(m_Group, *table);
    } else {
        m_Group.MakeGroup(MarketListOf(g_MyGetStock(stock)));
        m_Group.init();
    }
    m_bHaveGroup = true;
    m_bDefaultGroup = true;
    m_model.SetStocks(StocksOf(m_Group));
    // Selected before the ordering, because OrderBySortField hands the sorted list to SetStocks,
    // which carries the selected stock over by id. If the group lacks the stock, the first one
    // stays selected.
    m_model.SelectStock(stock);
    OrderAsTheTable();
}

void CMultiStockView::OrderAsTheTable() {
    // Drops any wait left from the group before, whose sort field may have been another.
    m_bSortPending = false;
    if (ServerSorted(m_Group)) {
        // The stock table holds the field only for the stocks some page showed: every stock's
        // value comes first, then the order.
        m_bSortPending = true;
        // Before the page has asked for its data the request is put off; RequestData sends it when
        // it finds m_bSortPending set.
        if (m_bRequested) AskSortValues();
    } else if (LocallySorted(m_Group)) {
        OrderBySortField();
    }
}

void CMultiStockView::AskSortValues() {
    const int16_t field = m_Group.m_nSortID;
    // Sent under m_dwValuesID, the id by which ProcData picks the reply out.
    datalink::SendRequest(QuoteSocket(), m_dwValuesID, datalink::kValuesByFieldsType,
                          datalink::ValuesByFieldsBody(&field, 1));
}

// Sorts the model's list by the group's field and gives it back. The keys are made once per stock
// before sorting, so the comparisons all work on the same fixed values.
void CMultiStockView::OrderBySortField() {
    const short field = m_Group.m_nSortID;
    // Any positive direction becomes 1 and any other -1; both callers run for groups whose
    // direction is not 0.
    const char direction = m_Group.m_cSortDir > 0 ? 1 : -1;
    struct Entry {
        CStock::SortKey key;
        LONG id;
    };
    std::vector<Entry> entries;
    // An id that no longer finds its stock drops out of the list here.
    for (LONG id : m_model.Stocks())
        if (const CStock* stock = g_MyGetStock(id)) entries.push_back({stock->MakeSortKey(field), id});
    // Stable, so stocks with equal keys keep the order they had in the group.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        return CStock::CompareKeys(a.key, b.key, field, direction) < 0;
    });
    std::vector<LONG> ids;
    ids.reserve(entries.size());
    for (const Entry& e : entries) ids.push_back(e.id);
    // The selection follows its stock: if the one at index 12 sorts to index 3, 3 becomes the
    // selected index and the page turns with it.
    m_model.SetStocks(std::move(ids));
}

void CMultiStockView::SetStockID(LONG lStockID) {
    if (!g_MyGetStock(lStockID)) return;
    // A stock inside the group just moves the selection. One outside replaces the whole group with
    // a default one, even if the group had been handed in by SetGroup.
    if (!m_model.SelectStock(lStockID)) {
        TakeDefaultGroup(lStockID);
        if (GetSafeHwnd()) Invalidate(FALSE);
    }
    // Read back from the model rather than taken from the argument, since a default group that
    // lacks the stock selects its first one.
    m_lStockID = m_model.SelectedStock();
    if (GetSafeHwnd()) {
        ShowPage(m_bRequested);
        Invalidate(FALSE);
    }
}

LONG CMultiStockView::GetStockID() {
    const LONG selected = m_model.SelectedStock();
    return selected > 0 ? selected : m_lStockID;
}

// ---- tiles ------------------------------------------------------------------------------------------

CModule* CMultiStockView::Tile(int tile) const {
    // Null for a tile outside the list of the current chart mode, so callers test the pointer
    // instead of the range.
    if (tile < 0) return nullptr;
    const auto i = static_cast<size_t>(tile);
    if (m_nChartMode == kIntradayMode) return i < m_intraday.size() ? m_intraday[i].get() : nullptr;
    return i < m_period.size() ? m_period[i].get() : nullptr;
}

COLQuotes* CMultiStockView::IntradayTile(int tile) const {
    // The cast holds because in this mode Tile takes its chart from m_intraday, which contains
    // nothing but COLQuotes.
    return m_nChartMode == kIntradayMode ? static_cast<COLQuotes*>(Tile(tile)) : nullptr;
}

CHisKQuotes* CMultiStockView::PeriodTile(int tile) const {
    return m_nChartMode == kPeriodMode ? static_cast<CHisKQuotes*>(Tile(tile)) : nullptr;
}

// Replaces all the charts with new ones of the current mode, giving up the old ones' data before
// destroying them. The new charts have neither size nor stock, so Layout and ShowPage have to
// follow.
void CMultiStockView::MakeTiles() {
    for (auto& chart : m_intraday) chart->RemoveData(1);
    for (auto& chart : m_period) chart->RemoveData(1);
    m_intraday.clear();
    m_period.clear();
    // 0 stands for a tile without a stock, so the next ShowPage treats each tile that has one on
    // the page as changed.
    m_shown.assign(static_cast<size_t>(m_model.TileCount()), 0);
    for (int t = 0; t < m_model.TileCount(); ++t) {
        if (m_nChartMode == kIntradayMode) {
            auto chart = std::make_unique<COLQuotes>();
            chart->m_pOwner = this;
            chart->m_nTileIndex = static_cast<short>(t);
            chart->m_nFieldTag = static_cast<short>(t);
            for (short field : kTileFields) {
                auto cell = std::make_unique<CField>();
                cell->m_nFieldID = field;
                chart->m_Fields.push_back(std::move(cell));
            }
            chart->Init();
            m_intraday.push_back(std::move(chart));
        } else {
            auto chart = std::make_unique<CHisKQuotes>();
            chart->m_pOwner = this;
            chart->init();
            m_period.push_back(std::move(chart));
        }
    }
}

CRect CMultiStockView::TileRect(int tile) const {
    const int tiles = m_model.TileCount();
    if (tile < 0 || tile >= tiles) return CRect();
    const int columns = m_model.Columns();
    // The tile counts are squares, so the rows come out equal to the columns and no tile is left
    // over.
    const int rows = tiles / columns;
    const int column = tile % columns;
    const int row = tile / columns;
    // The edges are multiplied before dividing, so neighbours share an edge without a gap: a width
    // of 100 in 3 columns gives edges 0, 33, 66 and 100.
    const int width = m_rcClient.Width();
    const int height = m_rcClient.Height();
    // The last column and row take what the division leaves.
    return CRect(column * width / columns, row * height / rows, (column + 1) * width / columns,
                 (row + 1) * height / rows);
}

int CMultiStockView::TileAt(CPoint pt) const {
    // PtInRect leaves out the right and bottom edges, so a point on a shared edge belongs to one
    // tile: x = 33 in the example of TileRect is in the second column.
    for (int t = 0; t < m_model.TileCount(); ++t)
        if (TileRect(t).PtInRect(pt)) return t;
    return -1;
}

void CMultiStockView::Layout() {
    const int tiles = tileview::MultiStockModel::NormalTileCount(g_MySysConfig.MulStockChartCount);
    // The second test catches charts that were not made yet, when m_shown does not have one entry
    // per tile even though the count is unchanged.
    const bool recount = tiles != m_model.TileCount() || m_shown.size() != static_cast<size_t>(tiles);
    if (recount) {
        m_model.SetTileCount(tiles);
        MakeTiles();
    }
    for (int t = 0; t < m_model.TileCount(); ++t) {
        CRect area = TileRect(t);
        // Leaves the margin in which DrawFrames draws, so the chart area stays clear of the frame.
        area.DeflateRect(kTileGap, kTileGap);
        if (CModule* chart = Tile(t)) chart->Size(area);
    }
    // New charts get their stocks after they have their size. Without a recount the tiles keep
    // what they show, and a resize asks for nothing.
    if (recount) ShowPage(m_bRequested);
}

void CMultiStockView::ShowPage(bool ask) {
    const std::vector<LONG> page = m_model.PageStocks();
    for (int t = 0; t < m_model.TileCount(); ++t) {
        CModule* chart = Tile(t);
        const auto i = static_cast<size_t>(t);
        if (!chart || i >= m_shown.size() || i >= page.size()) continue;
        const LONG stock = page[i];
        // A tile that keeps its stock keeps its data too, so calling this again for the same page
        // costs no request.
        if (stock == m_shown[i]) continue;
        if (m_shown[i] > 0) chart->RemoveData(1);
        m_shown[i] = stock;
        // On a short page the rest is hidden: with 20 stocks on 9 tiles, the third page fills
        // tiles 0 and 1 and gives tiles 2 to 8 the id 0.
        chart->m_bHide = stock > 0 ? 0 : 1;
        if (stock <= 0) continue;
        chart->SetStockID(stock);
        // Without asking, the tile has its stock but no data; RequestData later forgets m_shown
        // and goes through every tile again.
        if (ask) chart->RequestData();
    }
}

// ---- data -------------------------------------------------------------------------------------------

void CMultiStockView::RequestData() {
    if (!GetSafeHwnd()) return;
    for (int t = 0; t < m_model.TileCount(); ++t) {
        CModule* chart = Tile(t);
        const auto i = static_cast<size_t>(t);
        if (!chart || i >= m_shown.size()) continue;
        // Forgetting the stock makes ShowPage see the tile as changed. Without this a tile already
        // holding the right stock would be passed over and its request not sent.
        m_shown[i] = 0;
        chart->RemoveData(1);
    }
    ShowPage(true);
    m_bRequested = true;
    // Makes up for the sort request that OrderAsTheTable put off, or repeats one whose reply has
    // not been complete.
    if (m_bSortPending) AskSortValues();
    Invalidate(FALSE);
}

void CMultiStockView::RemoveData(int nFlag) {
    for (auto& chart : m_intraday) chart->RemoveData(nFlag);
    for (auto& chart : m_period) chart->RemoveData(nFlag);
    // Shown again, the page asks anew for every tile.
    std::fill(m_shown.begin(), m_shown.end(), 0);
    // Page changes now set stocks without asking for data. m_bSortPending is left as it is, so a
    // sort still waiting is asked for again by the next RequestData.
    m_bRequested = false;
}

void CMultiStockView::ProcData(int nFlag) {
    if (m_bSortPending) {
        // Looked for just while a sort is waiting; otherwise the whole call goes to the charts
        // below.
        if (CCommData* slot = datalink::TakeReply(QuoteSocket(), m_dwValuesID)) {
            const int16_t field = m_Group.m_nSortID;
            // The length is capped at the packet buffer's size, so a larger received count does
            // not make the reader run past it.
            const auto page = datalink::ReadValuesByFieldsReply(
                slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize), &field, 1);
            if (!page) OutputDebugString("CMultiStockView: sort values cut short, dropped");
            // The values may come in several pages. Sorting waits for the last, since an order
            // made from part of them would be wrong and would make tiles ask for stocks that soon
            // leave the page.
            if (page && page->last()) {
                m_bSortPending = false;
                OrderBySortField();
                // The new order can put other stocks on the page; the tiles whose stock stays the
                // same are left alone.
                ShowPage(m_bRequested);
                if (GetSafeHwnd()) Invalidate(FALSE);
            }
        }
    }
    for (size_t i = 0; i < m_shown.size(); ++i) {
        if (m_shown[i] <= 0) continue;
        if (CModule* chart = Tile(static_cast<int>(i))) chart->ProcData(nFlag);
    }
}

LRESULT CMultiStockView::OnStart(WPARAM, LPARAM) {
    // The data may have been requested between creation and this message; a second run would drop
    // it and ask again.
    if (!m_bRequested) RequestData();
    return 0;
}

// ---- window -----------------------------------------------------------------------------------------

int CMultiStockView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_bHaveGroup) {
        // Opened by its type alone: the stock the child view has now, in the group that holds it.
        CChildView* child = CModule::m_pChildView;
        // Exchanging 0 for 0 changes nothing and serves as an atomic read of the shared stock id.
        TakeDefaultGroup(child ? child->GetStockID() : InterlockedCompareExchange(&g_MyCurStockID, 0, 0));
    }
    m_lStockID = m_model.SelectedStock();
    // Posted rather than called, so the request runs from the message loop after the window's
    // creation has finished.
    PostMessage(kStartMessage, 0, 0);
    return 0;
}

void CMultiStockView::OnShowWindow(BOOL bShow, UINT nStatus) {
    CPanelView::OnShowWindow(bShow, nStatus);
    // A default group follows the current stock each time the page is shown; a group from SetGroup
    // stays.
    if (!bShow || !m_bDefaultGroup) return;
    // The child view keeps the stock of the page shown before (the quote table's chosen row).
    const LONG stock = InterlockedCompareExchange(&g_MyCurStockID, 0, 0);
    if (!g_MyGetStock(stock)) return;
    // Taken anew even if the present group holds the stock, so a change of the quote table's group
    // or sorting since the last showing is followed.
    TakeDefaultGroup(stock);
    m_lStockID = m_model.SelectedStock();
    ShowPage(m_bRequested);
    Invalidate(FALSE);
}

void CMultiStockView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    // Must come before Layout, since TileRect divides m_rcClient.
    GetClientRect(&m_rcClient);
    Layout();
    Invalidate(FALSE);
}

void CMultiStockView::ApplyConfig() {
    if (!GetSafeHwnd()) return;
    // Layout reads the tile count from the settings itself, so a new count rebuilds the charts
    // here. Without a window this can wait, because the first OnSize lays out as well.
    Layout();
    Invalidate(FALSE);
}

void CMultiStockView::DrawFrames(CDC* pDC) {
    // This is -1 for an empty group, which matches no tile.
    const int selected = m_model.SelectedTile();
    for (int t = 0; t < m_model.TileCount(); ++t) {
        CRect cell = TileRect(t);
        // The gap around the tile: the selected tile's two-pixel frame, the others' one-pixel
        // line inside the background.
        if (t == selected) {
            pDC->Draw3dRect(&cell, Scheme(kSelectedColour), Scheme(kSelectedColour));
            cell.DeflateRect(1, 1);
            pDC->Draw3dRect(&cell, Scheme(kSelectedColour), Scheme(kSelectedColour));
        } else {
            pDC->Draw3dRect(&cell, Scheme(kBackColour), Scheme(kBackColour));
            cell.DeflateRect(1, 1);
            pDC->Draw3dRect(&cell, Scheme(kFrameColour), Scheme(kFrameColour));
        }
    }
}

void CMultiStockView::OnPaint() {
    AfxPaintClient(this, [this](CDC& dc, const CRect&) {
        dc.FillSolidRect(&m_rcClient, Scheme(kBackColour));
        if (m_model.Stocks().empty()) {
            // Without a child view the text is drawn in the font the device context already has,
            // and there is nothing to put back afterwards.
            CFont* old =
                CModule::m_pChildView ? dc.SelectObject(&CModule::m_pChildView->m_fontSys1) : nullptr;
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(Scheme(kTextColour));
            CRect rc = m_rcClient;
            dc.DrawText(kEmptyGroupText, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            if (old) dc.SelectObject(old);
            return;
        }
        DrawFrames(&dc);
        // Charts are drawn over the background and frames; tiles without a stock show just their
        // frame.
        for (size_t i = 0; i < m_shown.size(); ++i) {
            if (m_shown[i] <= 0) continue;
            if (CModule* chart = Tile(static_cast<int>(i))) chart->Draw(&dc, 1);
        }
    });
}

void CMultiStockView::RedrawTiles() {
    if (GetSafeHwnd()) Invalidate(FALSE);
}

// ---- moves ------------------------------------------------------------------------------------------

void CMultiStockView::AfterMove(int previousTile, int previousPage) {
    // Takes the tile and page from before the move, which the caller must read first because the
    // model no longer knows them.
    m_lStockID = m_model.SelectedStock();
    if (!GetSafeHwnd()) return;
    if (m_model.Page() != previousPage) {
        ShowPage(m_bRequested);
        Invalidate(FALSE);
        return;
    }
    // Only the two frames change.
    CRect was = TileRect(previousTile);
    CRect now = TileRect(m_model.SelectedTile());
    InvalidateRect(&was, FALSE);
    InvalidateRect(&now, FALSE);
}

int CMultiStockView::KeyDown(UINT nChar) {
    // Kept for AfterMove, as the calls below change them.
    const int tile = m_model.SelectedTile();
    const int page = m_model.Page();
    bool moved = false;
    switch (nChar) {
        case VK_NEXT:
            moved = m_model.PageDown();
            break;
        case VK_PRIOR:
            moved = m_model.PageUp();
            break;
        case VK_LEFT:
            moved = m_model.Left();
            break;
        case VK_RIGHT:
            moved = m_model.Right();
            break;
        case VK_UP:
            moved = m_model.Up();
            break;
        case VK_DOWN:
            moved = m_model.Down();
            break;
        case VK_HOME:
            moved = m_model.Home();
            break;
        case VK_END:
            moved = m_model.End();
            break;
        case VK_RETURN:
            OpenSelected();
            return 1;
        case VK_F5:
            SwitchChartMode();
            return 1;
        default:
            return 0;
    }
    // The key counts as handled even when nothing moved, so End on the last stock does not reach
    // the base class. Keys not listed return 0, and OnKeyDown passes them on.
    if (moved) AfterMove(tile, page);
    return 1;
}

void CMultiStockView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (KeyDown(nChar)) return;
    CPanelView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CMultiStockView::MouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    // Away from the user: the page before; towards the user: the next.
    KeyDown(zDelta > 0 ? VK_PRIOR : VK_NEXT);
    CPanelView::MouseWheel(nFlags, zDelta, pt);
}

int CMultiStockView::Input(CString text) {
    if (text != kSwitchChart) return 0;
    SwitchChartMode();
    return 1;
}

void CMultiStockView::OnLButtonDown(UINT nFlags, CPoint point) {
    CPanelView::OnLButtonDown(nFlags, point);
    // Takes the keyboard focus, so the arrow keys work from the clicked tile on.
    SetFocus();
    const int tile = m_model.SelectedTile();
    const int page = m_model.Page();
    // SelectTile also says true for the tile already selected, so the second test spares a
    // needless redraw. A click outside the tiles passes -1, which it refuses.
    if (m_model.SelectTile(TileAt(point)) && m_model.SelectedTile() != tile) AfterMove(tile, page);
}

void CMultiStockView::OnLButtonDblClk(UINT, CPoint point) {
    const int tile = TileAt(point);
    // No AfterMove is needed: the first click of the pair came through OnLButtonDown and has moved
    // the selection already. An empty tile opens nothing.
    if (!m_model.SelectTile(tile)) return;
    OpenSelected();
}

// ---- chart kind and opening -------------------------------------------------------------------------

void CMultiStockView::SwitchChartMode() {
    m_nChartMode = m_nChartMode == kIntradayMode ? kPeriodMode : kIntradayMode;
    // The two modes use different chart classes, so the tiles are rebuilt, not switched. The
    // group, page and selection live in the model and stay.
    MakeTiles();
    if (!GetSafeHwnd()) return;
    Layout();
    // Needed besides Layout, which fills the tiles only when it rebuilds them itself; here
    // MakeTiles has already given m_shown its size.
    ShowPage(m_bRequested);
    Invalidate(FALSE);
}

void CMultiStockView::OpenSelected() {
    const LONG stock = m_model.SelectedStock();
    CChildView* child = CModule::m_pChildView;
    if (stock <= 0 || !child) return;
    // The main quote page walks the same stocks in the same order.
    CGroup group;
    CopyGroup(group, m_Group);
    group.m_nSortID = -1;
    group.m_arrStock.RemoveAll();
    group.m_arrID.RemoveAll();
    // Refilled from the model because its order may be a sorted one that m_Group does not have.
    // Both arrays grow together, so an index means the same stock in each.
    for (LONG id : m_model.Stocks()) {
        if (CStock* s = g_MyGetStock(id)) {
            group.m_arrStock.Add(s);
            group.m_arrID.Add(static_cast<DWORD>(id));
        }
    }
    // The stock, the group and the mode are all in locals before the page changes, and nothing
    // after this line reads a member of this view, so the rest does not depend on what the switch
    // does to it.
    const int mode = m_nChartMode;
    child->ActivePanelView(kMainQuotePage, 0);
    CPanelView* page = child->m_pCurView;
    // The switch may not have taken place, so the page is filled only if the child view now
    // reports the main quote page.
    if (!page || child->m_nViewType != kMainQuotePage) return;
    auto* main = dynamic_cast<CMainQuotePage*>(page);
    if (main) main->SetGroup(group);
    page->SetStockID(stock);
    page->RequestData();
    // The page shows the kind of chart the tiles showed.
    if (main && main->get_chart_type() != mode) page->Input(kSwitchChart);
}

const platform::ui::MessageTable* CMultiStockView::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CMultiStockView>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CMultiStockView::OnStart>(kStartMessage),
    };
    // Built once, on first use, and chained to the base class's table, so messages not listed here
    // are looked up there.
    static const platform::ui::MessageTable kTable(kEntries, CPanelView::GetMessageTable());
    return &kTable;
}
