/*
 * Keeps a list of sector rows filled from server replies and shows it in a grid, with long, short
 * and neither counts for the members of each sector. RequestData asks for the fields in m_fields,
 * ProcData takes the reply, TakeBlockReply merges it into m_rows by id, and UpdateMemberCounts
 * then counts again from the live stock values. The grid handlers read m_rows by index, so the
 * order SortRows leaves is the order on screen. A row change goes to the parent as a group held in
 * m_group.
 */
#include "src/pickpool/OptPoolBlockList.h"
#include "src/pickpool/PoolGrid.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/PacketCodec.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/datalink/ValuesByFields.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageTable.h"
#include "platform/core/ByteReader.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/Process.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace pickpool {

// A header click in one list changes this state for the others too; they follow it at their next
// SortRows.
BlockSortState& BlockListSort() {
    static BlockSortState state;
    return state;
}

namespace {

// Not transitive, so unfit as a sort order: 0 equals 0.00006 and 0.00006 equals 0.00012, yet 0 is
// less than 0.00012.
int CompareFloat4(float a, float b) {
    const float d = a - b;
    if (std::fabs(d) < 0.0001f) return 0;
    return d < 0 ? -1 : 1;
}

// Returns an index into g_MyUiColor. The test is finer than the two decimals shown: 0.004 prints
// as 0.00 and still gets 3.
int ColourAgainstZero(float v) {
    if (v > -0.00001f && v < 0.0001f) return 5;
    return v > 0 ? 3 : 4;
}

// Null while there is no child view; callers pass the result on unchecked.
CClientSocket* Session() {
    return CModule::m_pChildView ? &CModule::m_pChildView->m_DataSocket : nullptr;
}

// The group of a block row: its kind text as the class, its name as the group.
void LoadBlockGroup(CGroup& group, const BlockListRow& row) {
    // The names have to be in place before init(): UpdateMemberCounts reads m_arrStock right after
    // this helper, and nothing else fills it in between.
    group.m_dwType = 0;
    group.m_nSortID = 0;
    group.m_cSortDir = 0;
    group.m_strClassName = row.kindText;
    group.m_strGroupName = row.name;
    group.init();
}

}  // namespace

int CompareBlockRows(const BlockListRow& a, const BlockListRow& b, int column) {
    switch (column) {
        case 0: {
            const int c = std::strncmp(a.text, b.text, sizeof(a.text));  // unsigned bytes
            // strncmp promises only a sign, so the result is brought to -1, 0 or 1.
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case 1:
            return CompareFloat4(a.rise, b.rise);
        case 2:
            return CompareFloat4(a.volumeRatio, b.volumeRatio);
        case 3:
            return CompareFloat4(a.longShort, b.longShort);
        default:
            return 0;
    }
}

bool BlockCellText(const BlockListRow& row, int column, CString& text, int& colour) {
    switch (column) {
        case 0:
            text = CString(row.text);
            colour = 9;
            return true;
        case 1:
            text.Format("%.02f", row.rise);
            colour = ColourAgainstZero(row.rise);
            return true;
        case 2:
            text.Format("%.02f", row.volumeRatio);
            colour = ColourAgainstZero(row.volumeRatio);
            return true;
        case 3: {
            const char* word = "- ";
            colour = 5;
            // The state arrives as a float, hence the tolerance around 1 and 2. A value of 1 with
            // counts 12/5/3 gives "多 (12/5/3)"; a value near neither keeps the dash.
            if (std::fabs(row.longShort - 1.0f) < 0.001f) {
                word = "多 ";
                colour = 3;
            } else if (std::fabs(row.longShort - 2.0f) < 0.001f) {
                word = " 空";
                colour = 4;
            }
            text.Format("%s(%s)", word, row.memberCounts);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace pickpool

// The block request has its own id, under which it is sent, cancelled and its reply picked up.
COptPool_BlockListMode::COptPool_BlockListMode(CString name)
    : COptPool_tab_moudleBase(name, false, nullptr, nullptr), m_blockDataId(g_MyGetControlID()) {}

COptPool_BlockListMode::~COptPool_BlockListMode() {
    StopModuleMessages();
    // The grid is a child of this window, so it goes first.
    if (m_grid.GetSafeHwnd()) m_grid.DestroyWindow();
    if (GetSafeHwnd()) DestroyWindow();
}

int COptPool_BlockListMode::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_grid.Create(CRect(0, 0, 100, 100), this, kGridId);
    m_grid.InsertColumn(0, "板块", 1, 150);
    m_grid.InsertColumn(1, "涨幅", 2, 80);
    m_grid.InsertColumn(2, "量比", 2, 100);
    m_grid.InsertColumn(3, "多空(多/空/-)", 2, 140);
    pickpool::DressPoolGrid(m_grid, 4, 2);
    pickpool::UsePoolGridFont(m_grid, m_pChildView);
    // A new grid starts from the shared sort state, so its header agrees with the order SortRows
    // gives.
    m_grid.m_nSortCol = pickpool::BlockListSort().column;
    m_grid.m_nSortDir = pickpool::BlockListSort().ascending;
    // The order matters: TakeBlockReply reads by position, 61 into volumeRatio, 53 into longShort
    // and 63 into rise. A change here has to be made in RequestData and in those indexes as well.
    m_fields = {61, 53, 63};
    return 0;
}

void COptPool_BlockListMode::OnSize(UINT nType, int cx, int cy) {
    CModuleWnd::OnSize(nType, cx, cy);
    if (m_grid.GetSafeHwnd()) m_grid.MoveWindow(0, 0, cx, cy, TRUE);
}

void COptPool_BlockListMode::OnPaint() {
    // Clears the update region; without this WM_PAINT would keep coming back. The grid paints
    // itself in its own window.
    ValidateRect(nullptr);
}

void COptPool_BlockListMode::Size(CRect rc) {
    CModule::Size(rc);
    if (GetSafeHwnd()) MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
}

void COptPool_BlockListMode::MoveTo(int left, int top, int right, int bottom) {
    Size(CRect(left, top, right, bottom));
}

void COptPool_BlockListMode::RequestData() {
    // A request may come before OnCreate has run; with no fields listed, TakeBlockReply would drop
    // the reply.
    if (m_fields.empty()) m_fields = {61, 53, 63};
    std::string body = datalink::ValuesByFieldsBody(m_fields.data(), static_cast<int>(m_fields.size()));
    // The first byte of the body is the selector, so it is replaced before the body is sent.
    body[0] = static_cast<char>(pickpool::kSectorSelector);
    datalink::SendRequest(pickpool::Session(), static_cast<DWORD>(m_blockDataId),
                          datalink::kValuesByFieldsType, body);
    COptPool_tab_moudleBase::RequestData();
}

void COptPool_BlockListMode::RemoveData(int nFlag) {
    COptPool_tab_moudleBase::RemoveData(nFlag);
    // With 0 only the base acts and the block request stays pending.
    if (nFlag == 0) return;
    datalink::CancelRequest(pickpool::Session(), static_cast<DWORD>(m_blockDataId));
}

void COptPool_BlockListMode::ProcData(int nFlag) {
    COptPool_tab_moudleBase::ProcData(nFlag);
    if (CCommData* slot = datalink::TakeReply(pickpool::Session(), static_cast<DWORD>(m_blockDataId)))
        TakeBlockReply(slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize));
    // Runs on each call, reply or not, because the counts follow live stock values. It has to come
    // after TakeBlockReply, which blanks the counts of the rows it writes.
    UpdateMemberCounts();
}

// Checks the sizes before touching m_rows, so a dropped reply changes nothing. The head takes 9
// bytes, big-endian: the selector and four 16-bit numbers, of which the row count and the field
// count steer the parsing. A row is an id and one float per field: with three fields 4 + 4 * 3 =
// 16 bytes, so 50 rows need 800 bytes after the head.
bool COptPool_BlockListMode::TakeBlockReply(const char* body, size_t length) {
    platform::ByteReader r(body, length, platform::ByteOrder::Big);
    uint8_t selector = 0;
    uint16_t total = 0, first = 0, count = 0, fields = 0;
    if (!r.U8(selector) || !r.U16(total) || !r.U16(first) || !r.U16(count) || !r.U16(fields)) {
        TRACE("pickpool: block reply shorter than its head (%zu bytes)\n", length);
        return false;
    }
    if (m_fields.empty() || fields != m_fields.size()) {
        TRACE("pickpool: block reply with %u fields per row\n", fields);
        return false;
    }
    const size_t rowBytes = 4 + 4 * static_cast<size_t>(fields);
    if (r.Remaining() < count * rowBytes) {
        TRACE("pickpool: block reply announces %u rows, holds %zu bytes\n", count, r.Remaining());
        return false;
    }
    for (int i = 0; i < count; ++i) {
        int32_t id = 0;
        std::vector<float> values(fields, 0.0f);
        r.I32(id);
        for (float& v : values) r.F32(v);
        CStock* stock = g_MyGetStock(id);
        // Skipped only after all values of the row are read, so the reader already stands at the
        // next row.
        if (!stock) continue;
        BlockListRow image;
        image.id = id;
        image.volumeRatio = values[0];
        image.longShort = values[1];
        image.rise = values[2];
        // Whatever lacks the industry bit counts as a concept. The kind text is more than a label:
        // LoadBlockGroup uses it as the class name of the group.
        const bool industry = (stock->m_dwType & STOCK_INDUSTRY_INDEX) != 0;
        image.kind = industry ? 1 : 2;
        panelbase::SafeStrCopy(image.kindText, sizeof(image.kindText), industry ? "行业" : "概念");
        panelbase::SafeStrCopy(image.name, sizeof(image.name), stock->GetName());
        CString text;
        text.Format("%s / %s", image.kindText, image.name);
        panelbase::SafeStrCopy(image.text, sizeof(image.text), text);
        auto found =
            std::find_if(m_rows.begin(), m_rows.end(), [&](const auto& row) { return row->id == id; });
        // A known id is overwritten as a whole, a new one is appended first. The rows sit behind
        // unique_ptr, so a BlockListRow keeps its address when the vector grows or is sorted.
        if (found == m_rows.end()) {
            m_rows.push_back(std::make_unique<BlockListRow>());
            // push_back may have moved the vector's storage, so the iterator is taken again.
            found = m_rows.end() - 1;
        }
        **found = image;
    }
    SortRows();
    if (m_grid.GetSafeHwnd()) {
        m_grid.SetItemCount(static_cast<int>(m_rows.size()));
        m_grid.Invalidate();
    }
    return true;
}

void COptPool_BlockListMode::SortRows() {
    const pickpool::BlockSortState state = pickpool::BlockListSort();
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const auto& a, const auto& b) {
        // Exact values order the rows; the tolerance only decides equal display colours.
        int c = 0;
        switch (state.column) {
            case 1:
                // The second comparison yields 0 or 1, so c ends up as -1, 0 or 1.
                c = a->rise < b->rise ? -1 : a->rise > b->rise;
                break;
            case 2:
                c = a->volumeRatio < b->volumeRatio ? -1 : a->volumeRatio > b->volumeRatio;
                break;
            case 3:
                c = a->longShort < b->longShort ? -1 : a->longShort > b->longShort;
                break;
            default:
                c = pickpool::CompareBlockRows(*a, *b, state.column);
                break;
        }
        // Strict in both directions: equal rows are never placed before one another, as
        // stable_sort requires, and keep their former order.
        return state.ascending ? c < 0 : c > 0;
    });
}

// Builds a fresh group for each row and sorts its members by their live field 53, the same field
// the request asks for per sector. Members with values 1, 1, 2 and 0 give "2/1/1".
void COptPool_BlockListMode::UpdateMemberCounts() {
    for (auto& row : m_rows) {
        CGroup group;
        pickpool::LoadBlockGroup(group, *row);
        int longCount = 0, shortCount = 0, neither = 0;
        for (INT_PTR i = 0; i < group.m_arrStock.GetSize(); ++i) {
            CStock* stock = group.m_arrStock[i];
            // A null entry counts in none of the three groups.
            if (!stock) continue;
            const float v = stock->m_fValue[53];
            if (std::fabs(v - 1.0f) < 0.001f)
                ++longCount;
            else if (std::fabs(v - 2.0f) < 0.001f)
                ++shortCount;
            else
                ++neither;
        }
        CString counts;
        counts.Format("%d/%d/%d", longCount, shortCount, neither);
        panelbase::SafeStrCopy(row->memberCounts, sizeof(row->memberCounts), counts);
    }
    if (GetSafeHwnd()) Invalidate();
    if (m_grid.GetSafeHwnd()) m_grid.Invalidate();
}

// SendMessage returns only after the parent has handled the block. The pointer leads to m_group,
// which the next announced row overwrites, so a parent that needs the block for longer has to copy
// it.
void COptPool_BlockListMode::AnnounceRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    pickpool::LoadBlockGroup(m_group, *m_rows[static_cast<size_t>(row)]);
    if (CWnd* parent = GetParent())
        parent->SendMessage(pickpool::kBlockChosenMessage, reinterpret_cast<WPARAM>(&m_group), 0);
}

void COptPool_BlockListMode::OnGridCellText(NMHDR* pNMHDR, LRESULT*) {
    auto* record = reinterpret_cast<DATAGRIDNOTIFY*>(pNMHDR);
    // The meaning of the record's fields depends on the notification: here C is the row and A the
    // column, in a header click A is the column and C the direction, in a row change A is the row.
    const int row = record->C;
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    CString text;
    int colour = 5;
    if (pickpool::BlockCellText(*m_rows[static_cast<size_t>(row)], record->A, text, colour)) {
        std::snprintf(record->text, sizeof(record->text), "%s", text.GetString());
        record->crText = g_MyUiColor[colour];
        record->crBack = g_MyUiColor[0];
    }
}

void COptPool_BlockListMode::OnGridHeaderClick(NMHDR* pNMHDR, LRESULT*) {
    const auto* record = reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR);
    // The clamp keeps the shared state on one of the four columns.
    pickpool::BlockListSort().column = std::clamp(record->A, 0, 3);
    // Only the low byte of C carries the direction; non-zero means ascending.
    pickpool::BlockListSort().ascending = record->C & 0xFF;
    SortRows();
    m_grid.Invalidate();
}

// Activation opens nothing in the block list; it is taken here so it goes no further.
void COptPool_BlockListMode::OnGridRowActivate(NMHDR*, LRESULT*) {}

void COptPool_BlockListMode::OnGridRowChanged(NMHDR* pNMHDR, LRESULT*) {
    AnnounceRow(reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR)->A);
}

const platform::ui::MessageTable* COptPool_BlockListMode::GetMessageTable() const {
    using Map = platform::ui::MessageMap<COptPool_BlockListMode>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&COptPool_BlockListMode::OnGridCellText>(kGridId, kGridCellText),
        Map::Notify<&COptPool_BlockListMode::OnGridHeaderClick>(kGridId, kGridHeaderClick),
        Map::Notify<&COptPool_BlockListMode::OnGridRowActivate>(kGridId, kGridRowActivate),
        Map::Notify<&COptPool_BlockListMode::OnGridRowChanged>(kGridId, kGridRowChanged),
    };
    // Chained to the base table, which leaves the messages not listed here to CModuleWnd.
    static const platform::ui::MessageTable kTable(kEntries, CModuleWnd::GetMessageTable());
    return &kTable;
}
