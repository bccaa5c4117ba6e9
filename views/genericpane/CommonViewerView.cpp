/*
 * Turns typed inputs into a table filled by the quote server and a web page, tied together by the
 * view's stock. A reply goes through ProcData into m_table; the grid fetches its cell texts from
 * there by notification, so its columns and row count must be kept in step with the table.
 * Choosing a row or calling SetStockID moves m_lStockID, from which Navigate builds the page's
 * address. Inputs given before the first RequestData are stored and laid out but not yet sent or
 * loaded.
 */
#include "views/genericpane/CommonViewerView.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/datalink/DataHead.h"
#include "src/datalink/RequestSlots.h"
#include "src/panelbase/Module.h"
#include "src/pricegrid/PageCalls.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/PanelLinks.h"
#include "src/shellhost/PanelText.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/DataGrid.h"
#include "outside/tablectl/Field.h"
#include "outside/webhost/MyWebBrowser2.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/core/ByteReader.h"
#include "platform/core/Process.h"
#include "platform/gdi/Dc.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CommonViewerView, CPanelView)

namespace {

constexpr const char* kIdPrefix = "ID_";
constexpr const char* kUrlPrefix = "url_";
// A line under every row, between columns, the header, the current row marked, header clicks
// sort.
constexpr UINT kGridStyle = 0x00011111;
// What a column must hold besides its title: a code, a name, a figure, a text.
constexpr const char* kCodeSample = "888888";
constexpr const char* kNameSample = "国国国国";
constexpr const char* kNumberSample = "-88888.888";
constexpr int kColumnPadding = 14;
constexpr int kScrollBarWidth = 18;
// A wide window spreads its room over the set's columns, each up to this many times its need.
constexpr int kMaxColumnStretch = 2;
// The share of the height the table takes when the page is shown under it.
constexpr int kTablePercent = 55;

// Scheme entries: background, frame lines, the title's text.
constexpr int kBackColour = 0;
constexpr int kFrameColour = 6;
constexpr int kTitleColour = 14;

// Reads the colour at each call, so painting uses the scheme in force at that moment; the grid's
// two colours are copied from it once, in OnCreate.
COLORREF Scheme(int entry) {
    return static_cast<COLORREF>(g_MyUiColor[entry]);
}

}  // namespace

CommonViewerView::CommonViewerView(bool flag)
    : m_bFlag(flag), m_dwDataID(static_cast<DWORD>(g_MyGetControlID())) {}

CommonViewerView::~CommonViewerView() {
    // RemoveData has already cancelled and cleared the flag when it ran before, so nothing is
    // cancelled a second time here.
    if (m_bRequested) datalink::CancelRequest(shellhost::ChildQuoteSession(), m_dwDataID);
}

// ---- inputs -----------------------------------------------------------------------------------------

int CommonViewerView::Input(CString text) {
    if (text.Left(3) == kIdPrefix) {
        // An id travels in its fixed field and comes back in it: one longer than the field is
        // known by what the field holds.
        text = text.Left(static_cast<int>(genericpane::kIdBytes));
        // Naming the same set again counts as taken but keeps the rows, the sort order and the
        // standing request.
        if (text == m_strDataSet) return 1;
        m_strDataSet = text;
        m_table.Clear();
        // -1 equals no column count. When the grid exists, MakeColumns replaces it at once with
        // the count of the emptied table; otherwise it stays until the grid is made.
        m_nShownColumns = -1;
        if (m_pGrid && m_pGrid->GetSafeHwnd()) MakeColumns();
        if (m_bRequested) SendRequest();
        Layout();
        return 1;
    }
    // A bare "url_" leaves the address empty: Layout then hides the page and Navigate returns
    // without loading.
    if (text.Left(4) == kUrlPrefix) {
        m_strAddress = text.Mid(4);
        Layout();
        if (m_bRequested) Navigate();
        return 1;
    }
    return 0;
}

void CommonViewerView::SetStockID(LONG lStockID) {
    if (!g_MyGetStock(lStockID)) return;
    m_lStockID = lStockID;
    if (m_pGrid && m_pGrid->GetSafeHwnd()) {
        // A stock outside the set leaves the selected row where it was, while the page still moves
        // on to that stock.
        const int row = m_table.RowOf(lStockID);
        if (row >= 0 && row != m_pGrid->m_nCurRow) {
            m_pGrid->m_nCurRow = row;
            m_pGrid->ScrollToPos(row);
            m_pGrid->Invalidate(FALSE);
        }
    }
    if (m_bRequested) Navigate();
}

CString CommonViewerView::PageAddress() const {
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (m_strAddress.IsEmpty() || !stock) return CString();
    CString code;
    // Zero padding makes the code as long as the mark it replaces: a stock code of 858 becomes
    // "000858".
    code.Format("%06ld", static_cast<long>(stock->m_lCode));
    CString address = m_strAddress;
    address.Replace(kCodeMark, code);
    return address;
}

// ---- data -------------------------------------------------------------------------------------------

void CommonViewerView::SendRequest() {
    const std::string body = genericpane::EncodeDataSetRequest(m_strDataSet);
    // The wait flag takes the result of the send, so the title shows its reading text only when
    // the request went out.
    m_bWaiting =
        datalink::SendRequest(shellhost::ChildQuoteSession(), m_dwDataID, genericpane::kDataSetType, body);
    if (GetSafeHwnd()) {
        const CRect title = TitleRect();
        InvalidateRect(&title, FALSE);
    }
}

void CommonViewerView::RequestData() {
    // A pane nobody named a set for shows the default one; a page with an address alone
    // shows the page alone.
    if (m_strDataSet.IsEmpty() && m_strAddress.IsEmpty()) {
        m_strDataSet = genericpane::kDefaultDataSet;
        Layout();
    }
    if (!m_strDataSet.IsEmpty()) SendRequest();
    // Set for a view with only a page as well, which sends no request: from here on new inputs and
    // stock changes act at once, and a start message still in the queue does not ask again.
    m_bRequested = true;
    Navigate();
}

// The flag is ignored, so any value cancels. The rows stay in the table, and later inputs are
// again only stored until the next RequestData.
void CommonViewerView::RemoveData(int) {
    datalink::CancelRequest(shellhost::ChildQuoteSession(), m_dwDataID);
    m_bRequested = false;
    m_bWaiting = false;
}

void CommonViewerView::ProcData(int) {
    CCommData* slot = datalink::TakeReply(shellhost::ChildQuoteSession(), m_dwDataID);
    if (!slot) return;
    // The received length is capped at kPacketBufferSize before parsing. A reply the reader
    // refuses leaves the shown table as it was.
    std::optional<genericpane::DataSet> set = genericpane::ReadDataSetReply(
        slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize));
    if (!set) {
        OutputDebugString("CommonViewerView: data set reply cut short or over its limits, dropped");
        return;
    }
    // A late reply for the set asked before.
    if (set->id != m_strDataSet) return;
    // Cleared only after the id matched, so a late reply for another set does not end the wait for
    // the current one.
    m_bWaiting = false;
    // The chosen stock has to be read before Take: once the new rows are in, the same row number
    // may belong to another stock.
    const LONG current = m_pGrid ? m_table.StockOf(m_pGrid->m_nCurRow) : 0;
    const std::vector<int> changed = m_table.Take(std::move(*set));
    if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
    // Compares with the count MakeColumns recorded last. While it stays the same the columns are
    // kept and a refresh repaints just the changed rows and the title.
    const bool reshaped = m_table.ColumnCount() != m_nShownColumns;
    if (reshaped) MakeColumns();
    m_pGrid->SetItemCount(m_table.RowCount());
    // The chosen stock stays chosen where the new order puts it.
    if (const int row = m_table.RowOf(current > 0 ? current : m_lStockID); row >= 0) m_pGrid->m_nCurRow = row;
    if (reshaped) {
        Invalidate(FALSE);
        return;
    }
    for (int row : changed) {
        // A row with an empty rectangle has nothing on the screen to repaint.
        CRect rc = m_pGrid->RowRect(row);
        if (!rc.IsRectEmpty()) m_pGrid->InvalidateRect(&rc, FALSE);
    }
    // The title carries the set's name and row count, which can change even when no visible row
    // did.
    const CRect title = TitleRect();
    InvalidateRect(&title, FALSE);
}

LRESULT CommonViewerView::OnStart(WPARAM, LPARAM) {
    if (!m_bRequested) RequestData();
    return 0;
}

// ---- window -----------------------------------------------------------------------------------------

int CommonViewerView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    m_pGrid = std::make_unique<CDataGrid>();
    // Both children start with an empty rectangle; Layout gives them their place and shows or
    // hides them by the inputs.
    if (m_pGrid->Create(CRect(0, 0, 0, 0), this, kGridId)) {
        m_pGrid->SetStyle(kGridStyle);
        CFont* font = shellhost::ListFont();
        m_pGrid->m_GridModule.SetTextFontHead(font);
        m_pGrid->m_GridModule.SetTextFontCell(font);
        m_pGrid->m_crBack = Scheme(kBackColour);
        m_pGrid->m_crLine = Scheme(kFrameColour);
        m_pGrid->SetFixedColumn(genericpane::DataSetTable::kOwnColumns);
        MakeColumns();
    }
    m_pWeb = std::make_unique<CmyWebBrowser2>();
    if (m_pWeb->Create(nullptr, WS_CHILD, CRect(0, 0, 0, 0), this, kWebId)) {
        m_pWeb->SetSilent(TRUE);
        // Pages of an outside information site: nothing they send is obeyed.
        m_pWeb->SetHostBridge(FALSE);
    }
    // Made by its type alone: the stock the child view has now.
    if (CChildView* child = CModule::m_pChildView; m_lStockID <= 0 && child) m_lStockID = child->GetStockID();
    // Posted rather than called, so the start runs after creation has returned and the creator can
    // still give inputs, a stock or its own RequestData first.
    PostMessage(kStartMessage, 0, 0);
    return 0;
}

void CommonViewerView::MakeColumns() {
    if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
    m_pGrid->DeleteAllColumns();
    // Columns go in with width 0 because FitColumns, called right after, needs all the titles
    // before it can share out the room.
    for (int column = 0; column < m_table.ColumnCount(); ++column)
        m_pGrid->InsertColumn(column, m_table.ColumnTitle(column), m_table.IsNumberColumn(column) ? 2 : 1, 0);
    FitColumns();
    // The table owns the sort order; the grid only shows the marker, so it is copied back after
    // every rebuild.
    m_pGrid->m_nSortCol = m_table.SortColumn();
    m_pGrid->m_nSortDir = m_table.SortAscending() ? 1 : 0;
    m_pGrid->SetItemCount(m_table.RowCount());
    m_nShownColumns = m_table.ColumnCount();
}

void CommonViewerView::FitColumns() {
    if (!m_pGrid || !m_pGrid->GetSafeHwnd() || m_table.ColumnCount() == 0) return;
    CClientDC dc(m_pGrid.get());
    // Widths must be measured in the font the cells are drawn with, or texts could come out wider
    // than their columns.
    CFont* old = shellhost::ListFont() ? dc.SelectObject(shellhost::ListFont()) : nullptr;
    std::vector<int> widths;
    int total = 0;
    for (int column = 0; column < m_table.ColumnCount(); ++column) {
        const char* sample = kNumberSample;
        if (column == genericpane::DataSetTable::kCodeColumn)
            sample = kCodeSample;
        else if (column == genericpane::DataSetTable::kNameColumn || !m_table.IsNumberColumn(column))
            sample = kNameSample;
        // The need is the wider of title and sample plus the padding: a title of 60 pixels and a
        // sample of 75 give 75 + 14 = 89.
        const int need =
            std::max(dc.GetTextExtent(m_table.ColumnTitle(column)).cx, dc.GetTextExtent(CString(sample)).cx) +
            kColumnPadding;
        widths.push_back(need);
        total += need;
    }
    if (old) dc.SelectObject(old);
    CRect client;
    m_pGrid->GetClientRect(&client);
    const int own = m_table.ColumnCount() - genericpane::DataSetTable::kOwnColumns;
    // What remains after all needs and the scroll bar is split evenly over the set's columns. With
    // 200 pixels left and 4 columns the share is 50: a column needing 60 gets 110, one needing 40
    // stops at its double, 80. What a capped column leaves is not passed on to the others.
    const int room = client.Width() - kScrollBarWidth - total;
    for (int column = 0; column < m_table.ColumnCount(); ++column) {
        int width = widths[static_cast<size_t>(column)];
        // The code and name columns keep their bare need. The test on own also guards the division
        // when the set brings no columns of its own.
        if (room > 0 && own > 0 && column >= genericpane::DataSetTable::kOwnColumns)
            width = std::min(width * kMaxColumnStretch, width + room / own);
        m_pGrid->SetColumnWidth(column, width);
    }
}

CRect CommonViewerView::TitleRect() const {
    CRect rc;
    if (GetSafeHwnd()) GetClientRect(&rc);
    // Without a set the strip has no height but still lies at the top, so Layout can use its
    // bottom edge in either case and OnPaint stops after the background.
    if (m_strDataSet.IsEmpty()) return CRect(rc.left, rc.top, rc.right, rc.top);
    rc.bottom = std::min<LONG>(rc.bottom, rc.top + kTitleHeight);
    return rc;
}

void CommonViewerView::Layout() {
    if (!GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    const bool table = !m_strDataSet.IsEmpty();
    const bool page = !m_strAddress.IsEmpty();
    // The split is where the table ends and the page begins: the bottom for a table alone, the top
    // for a page alone. With both in a height of 600 it is 330, so the grid runs from 24 to 330
    // and the page, after a gap of 2, from 332 to 600.
    int split = client.bottom;
    if (table && page) split = client.top + client.Height() * kTablePercent / 100;
    if (!table) split = client.top;
    if (m_pGrid && m_pGrid->GetSafeHwnd()) {
        const CRect title = TitleRect();
        // In a very low window the split can lie above the title's bottom edge: a height of 40
        // puts it at 22 against 24, and the grid gets height 0 instead of -2.
        m_pGrid->MoveWindow(client.left, title.bottom, client.Width(),
                            std::max<int>(0, split - title.bottom));
        m_pGrid->ShowWindow(table ? SW_SHOW : SW_HIDE);
        // The spread of the columns depends on the grid's width, so it is worked out again after
        // each move.
        FitColumns();
    }
    if (m_pWeb && m_pWeb->GetSafeHwnd()) {
        const int gap = table && page ? 2 : 0;
        m_pWeb->MoveWindow(client.left, split + gap, client.Width(),
                           std::max<int>(0, client.bottom - split - gap));
        m_pWeb->ShowWindow(page ? SW_SHOW : SW_HIDE);
    }
    Invalidate(FALSE);
}

void CommonViewerView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    Layout();
}

void CommonViewerView::OnPaint() {
    AfxPaintClient(this, [this](CDC& dc, const CRect&) {
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, Scheme(kBackColour));
        const CRect title = TitleRect();
        if (title.IsRectEmpty()) return;
        CFont* old = shellhost::ListFont() ? dc.SelectObject(shellhost::ListFont()) : nullptr;
        dc.SetBkMode(TRANSPARENT);
        CString text;
        COLORREF colour = Scheme(kTitleColour);
        // Three states follow: no set held yet (waiting or blank), a set the server answered as
        // unknown, and a set with its title and row count.
        if (!m_table.HasSet()) {
            text = m_bWaiting ? "正在读取数据..." : "";
        } else if (!m_table.Set().known) {
            text.Format("没有数据: %s", m_strDataSet.GetString());
            colour = tablectl::kFlatColour;
        } else {
            text.Format("%s  共%d只", m_table.Set().title.GetString(), m_table.RowCount());
        }
        CRect rc = title;
        rc.left += 6;
        dc.SetTextColor(colour);
        dc.DrawText(text, -1, &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        CPen pen(PS_SOLID, 1, Scheme(kFrameColour));
        CPen* oldPen = dc.SelectObject(&pen);
        dc.MoveTo(title.left, title.bottom - 1);
        dc.LineTo(title.right, title.bottom - 1);
        // The pen is a local object and must be out of the device context before it is destroyed.
        dc.SelectObject(oldPen);
        if (old) dc.SelectObject(old);
    });
}

// ---- the page ----------------------------------------------------------------------------------------

void CommonViewerView::Navigate() {
    if (!m_pWeb || !m_pWeb->GetSafeHwnd()) return;
    const CString address = PageAddress();
    // An address already loaded is not loaded again, so repeated requests do not restart the page,
    // and an address without the code mark loads once however often the stock changes.
    if (address.IsEmpty() || address == m_strShownAddress) return;
    m_strShownAddress = address;
    m_pWeb->Navigate(address);
}

// ---- the table's notifications ---------------------------------------------------------------------

void CommonViewerView::SortBy(int column, bool ascending) {
    m_table.SortBy(column, ascending);
    if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
    // The order changed in the table alone; the grid needs its marker and current row set to match
    // and then a full repaint to fetch the texts anew.
    m_pGrid->m_nSortCol = m_table.SortColumn();
    m_pGrid->m_nSortDir = ascending ? 1 : 0;
    // The chosen stock keeps its row selected.
    if (const int row = m_table.RowOf(m_lStockID); row >= 0) m_pGrid->m_nCurRow = row;
    m_pGrid->Invalidate(FALSE);
}

void CommonViewerView::OnGridCellText(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* n = reinterpret_cast<DATAGRIDNOTIFY*>(pNMHDR);
    const CString text = m_table.CellText(n->C, n->A);
    // The text goes into the buffer inside the notification itself, so the copy is bounded by that
    // buffer's size.
    platform::CopyGbkFieldText(n->text, sizeof n->text, text.GetString(),
                               static_cast<size_t>(text.GetLength()));
    n->crText = m_table.CellColour(n->C, n->A);
    *pResult = 0;
}

void CommonViewerView::OnGridHeaderClick(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* n = reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR);
    SortBy(n->A, (n->C & 0xFF) == 1);
    *pResult = 0;
}

void CommonViewerView::OnGridRowChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* n = reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR);
    const LONG stock = m_table.StockOf(n->A);
    *pResult = 0;
    // A row without a stock changes nothing, and the stock the view already has ends here too, so
    // neither the page nor the other panes are told again.
    if (stock <= 0 || stock == m_lStockID) return;
    // Stored before Navigate, which builds the page's address from it.
    m_lStockID = stock;
    Navigate();
    // Inside a custom layout the other panes follow the chosen stock.
    if (m_runing_layout_flag == 1) shellhost::TellLayoutStock(this, 0, stock);
}

void CommonViewerView::OnGridRowActivate(NMHDR* pNMHDR, LRESULT* pResult) {
    OpenRow(reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR)->A);
    *pResult = 0;
}

void CommonViewerView::OpenRow(int row) {
    const LONG stock = m_table.StockOf(row);
    if (stock <= 0) return;
    // Inside a custom layout an opened row is passed on with 1, where a mere change of row passes
    // 0, and the main quote page is not opened.
    if (m_runing_layout_flag == 1) {
        shellhost::TellLayoutStock(this, 1, stock);
        return;
    }
    // The main quote page keeps the list it pages through.
    pricegrid::OpenStockPage(nullptr, stock, nullptr);
}

const platform::ui::MessageTable* CommonViewerView::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CommonViewerView>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CommonViewerView::OnStart>(kStartMessage),
        Map::Notify<&CommonViewerView::OnGridCellText>(kGridId, kGridCellText),
        Map::Notify<&CommonViewerView::OnGridHeaderClick>(kGridId, kGridHeaderClick),
        Map::Notify<&CommonViewerView::OnGridRowActivate>(kGridId, kGridRowActivate),
        Map::Notify<&CommonViewerView::OnGridRowChanged>(kGridId, kGridRowChanged),
    };
    // Built on the first call and kept, so the returned pointer stays valid. Linking the base's
    // table keeps the messages handled there reachable from this view.
    static const platform::ui::MessageTable kTable(kEntries, CPanelView::GetMessageTable());
    return &kTable;
}
