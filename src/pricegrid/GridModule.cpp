/*
 * Keeps one page of a stock table: it asks the server for a snapshot of the visible rows, merges
 * the reply into a fixed pool of lines and tells the owner window to repaint. RequestData
 * describes the group, sort, first row and columns; ProcData later hands the received body to
 * ApplyReply, which drops it if these no longer match. Load fills or blanks the page from local
 * stock data without waiting for the server. The column list ties the parts together, because a
 * line's values are stored by column index. While a formula sort runs, m_bSorting stops requests,
 * replies and loading.
 */
#include "src/pricegrid/GridModule.h"

#include "src/pricegrid/Lv2TradeToolMng.h"

#include "src/shellhost/ChildView.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/blocksets/ScheduleDlg.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/stockdb/UserDefMark.h"

#include "platform/afx/Wnd.h"
#include "platform/core/Time.h"
#include "platform/core/ByteReader.h"
#include "platform/core/Process.h"
#include "platform/user/Window.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

using pricegrid::QuoteSnapshotReply;
using pricegrid::QuoteSnapshotRequest;
using pricegrid::QuoteSnapshotRow;

namespace {

using pricegrid::IsFinanceField;

// Fields that MakeSorting scales before comparing, because their raw values may be in different
// units from stock to stock.
bool IsVolumeField(int id) {
    return id == 5 || id == 48 || id == 51 || id == 66;
}

}  // namespace

// ---- CGridLine -----------------------------------------------------------------------------------

CGridLine::CGridLine() : m_crFlash(g_MyUiColor[0]), m_crBid(g_MyUiColor[0]), m_crAsk(g_MyUiColor[0]) {}

// Leaves m_lLastStockID, m_fLastPrice and m_crFlash alone, so that after Load has cleared the line
// ReadRowValues can still tell whether the next price has changed.
void CGridLine::Clear() {
    m_lStockID = 0;
    m_fPreClose = 0;
    std::memset(m_szName, 0, sizeof m_szName);
    std::memset(m_fValue, 0, sizeof m_fValue);
}

// ---- CGridModule: construction -------------------------------------------------------------------

CGridModule::CGridModule() {
    // The lines are allocated once and live until the destructor; sorting only exchanges their
    // pointers, so code elsewhere must not delete or replace them.
    for (int i = 0; i < kLines; ++i) {
        auto* line = new CGridLine;
        line->m_nIndex = static_cast<short>(i);
        line->m_pOwner = this;
        m_arrLine.Add(line);
    }
    m_dwDataID = static_cast<DWORD>(g_MyGetControlID());
    m_dwGjsDataID = static_cast<DWORD>(g_MyGetControlID());
    m_crSel[0] = g_MyUiColor[19];
    m_crSel[1] = g_MyUiColor[20];
    m_pLv2Mng = new Clv2TradeToolMng;
    m_pLv2Mng->RequestData();
}

CGridModule::~CGridModule() {
    DeleteField();
    // The array holds untyped pointers, so emptying it frees nothing; the cast is needed for the
    // right destructor to run.
    for (INT_PTR i = 0; i < m_arrLine.GetSize(); ++i) delete static_cast<CGridLine*>(m_arrLine.GetAt(i));
    m_arrLine.RemoveAll();
    m_pLv2Mng->RemoveData(0);
    delete m_pLv2Mng;
    m_mapAddon.clear();
}

void CGridModule::init() {
    m_Group.init();
    if (m_pMarkMng) {
        // Cleared first, so that entries GetColArray does not fill are 0. Without a mark manager
        // the earlier colours stay.
        std::memset(m_crMark, 0, sizeof m_crMark);
        m_pMarkMng->GetColArray(m_crMark);
    }
    for (INT_PTR i = 0; i < m_arrLine.GetSize(); ++i) Line(static_cast<int>(i))->m_pOwner = this;
    g_MyReadAllZXG();
}

void CGridModule::SetSelBackCloor(COLORREF first, COLORREF second) {
    m_crSel[0] = first;
    m_crSel[1] = second;
}

// Pointers obtained from AddField or GetField are invalid after this call.
void CGridModule::DeleteField() {
    for (INT_PTR i = 0; i < m_arrField.GetSize(); ++i) delete static_cast<CGridField*>(m_arrField.GetAt(i));
    m_arrField.RemoveAll();
    m_nColScroll = 0;
}

CGridField* CGridModule::AddField(short id, short width) {
    // A line has room for kLineValues values, one per column, so a further column would have
    // nowhere to store its value. Callers must expect nullptr; a returned field stays owned by the
    // module.
    if (m_arrField.GetSize() >= kLineValues) {
        OutputDebugString("CGridModule: column list cut at 100 columns");
        return nullptr;
    }
    auto* field = new CGridField;
    field->m_nFieldID = id;
    field->m_nWidth = width;
    m_arrField.Add(field);
    return field;
}

// Makes deep copies, so the caller keeps its own fields. The source must not be this module's own
// array, because that is emptied first. Null entries are skipped and later columns move up: three
// entries with a null in the middle become two columns.
void CGridModule::CopyField(const CPtrArray& fields) {
    DeleteField();
    for (INT_PTR i = 0; i < fields.GetSize() && i < kLineValues; ++i) {
        const auto* src = static_cast<const CGridField*>(fields.GetAt(i));
        if (src) m_arrField.Add(new CGridField(*src));
    }
}

CGridField* CGridModule::GetField(int i) const {
    if (i < 0 || i >= m_arrField.GetSize()) return nullptr;
    return static_cast<CGridField*>(m_arrField.GetAt(i));
}

BOOL CGridModule::is_today(uint32_t time) {
    const std::tm local = platform::ExchangeTm(static_cast<std::time_t>(time));
    // Days of a month start at 1, so a 0 marks a time that could not be converted.
    if (local.tm_mday == 0) return FALSE;
    // Builds the date as a decimal number, so 5 March 2024 becomes 20240305. It is compared with
    // the current trade date, not with the computer's clock.
    const long date = (local.tm_year + 1900) * 10000L + (local.tm_mon + 1) * 100L + local.tm_mday;
    return date == g_MyCurTradeDate;
}

LONG CGridModule::Lv2StatusOf(LONG stockId) const {
    // Only a table with the "T" column asks; a line never keeps the status of its last stock.
    for (int k = 0; k < GetFieldCount(); ++k)
        if (GetField(k)->m_nFieldID == -11) return m_pLv2Mng->HasLv2Stat(stockId);
    return 0;
}

CGridLine* CGridModule::GetLine(LONG stockId) const {
    // Only the shown rows are searched, since lines past m_nShowRows can still hold stocks of an
    // earlier page.
    for (int i = 0; i < m_nShowRows && i < kLines; ++i)
        if (Line(i)->m_lStockID == stockId) return Line(i);
    return nullptr;
}

void CGridModule::NotifyOwner() {
    // SendMessage returns only when the owner has handled the message. When ApplyReply calls this
    // from ProcData, m_mutex is still held, so the handler must not wait for another thread that
    // needs it.
    if (m_pOwner && ::IsWindow(m_pOwner->m_hWnd)) m_pOwner->SendMessage(WM_UPDATE_GRID, 0, 0);
}

// ---- Request and reply ---------------------------------------------------------------------------

CCommData* CGridModule::FindSlot() const {
    if (!m_pChildView) return nullptr;
    return m_pChildView->m_DataSocket.GetCommDataByID(m_dwDataID);
}

QuoteSnapshotRequest CGridModule::BuildRequest() const {
    pricegrid::SnapshotRequestInputs in;
    in.className = m_Group.m_strClassName;
    in.groupId = static_cast<LONG>(m_Group.m_dwType);
    std::memcpy(in.headerName.data(), m_Group.m_header.szGroupName, pricegrid::kGroupNameBytes);
    in.members.reserve(static_cast<size_t>(m_Group.m_arrStock.GetSize()));
    for (INT_PTR i = 0; i < m_Group.m_arrStock.GetSize(); ++i) {
        const CStock* stock = m_Group.m_arrStock.GetAt(i);
        // A null member is sent as id 0 instead of being left out, which keeps the positions of
        // the members after it.
        in.members.push_back(stock ? stock->GetID() : 0);
    }
    in.sortField = m_Group.m_nSortID;
    // Plain char may be unsigned on some compilers; the cast keeps a descending -1 from becoming
    // 255.
    in.direction = static_cast<signed char>(m_Group.m_cSortDir);
    in.rowsPerPage = m_nRowsPerPage;
    in.twoColumn = m_bTwoColumn != 0;
    in.firstRow = m_nFirstRow;
    for (int k = 0; k < GetFieldCount(); ++k) in.columnIds.push_back(GetField(k)->m_nFieldID);
    return pricegrid::BuildSnapshotRequest(in);
}

void CGridModule::RequestData() {
    if (m_bSorting || !m_pChildView) return;
    CDataSocket& socket = m_pChildView->m_DataSocket;
    // Written aside first: a request larger than a slot leaves the slot as it was.
    std::vector<char> body(static_cast<size_t>(datalink::kPacketBufferSize));
    const int length = BuildRequest().Write(body.data(), body.size());
    if (length < 0) {
        OutputDebugString("CGridModule: snapshot request larger than the slot, not sent");
        return;
    }
    // The slot's message type is set again on every request: a cancel still queued (the page
    // hidden and shown again before it left) would otherwise carry this request out as a
    // cancel, the slot would go with it and the page would never come.
    CCommData* slot = datalink::PrepareSlot(&socket, m_dwDataID, pricegrid::kSnapshotType);
    if (!slot) return;  // deleted and nulled without a connection
    datalink::SendBody(&socket, slot, m_dwDataID, body.data(), static_cast<size_t>(length));
    if (m_nTableType == 0) m_pLv2Mng->RequestData();
}

void CGridModule::RemoveData(int) {
    // FindSlot also returns null without a child view, so this one test covers the use of
    // m_pChildView below.
    CCommData* slot = FindSlot();
    if (!slot) return;
    slot->m_Head.wType = 0;
    slot->m_nSendLen = 0;
    m_pChildView->m_DataSocket.Add2SendQueue(m_dwDataID);
}

void CGridModule::ProcData(int redraw) {
    m_mutex.Lock();
    CCommData* slot = FindSlot();
    if (slot && slot->m_bRecv) {
        // Cleared before parsing, so a reply is applied at most once, and one that ApplyReply
        // rejects is used up as well.
        slot->m_bRecv = 0;
        ApplyReply(slot->m_pRecvBuf, slot->m_nRecvLen, redraw);
    }
    m_mutex.Unlock();
}

// Spreads the reply's values over the columns. The reply has values for sendable columns only, so
// k steps over the others: with a column in the middle that is not sendable, the first two values
// go to columns 0 and 2. A partial update changes the line alone; a full page also writes to the
// shared stock and gives back what ApplyReply needs for columns 57 and 58.
void CGridModule::ReadRowValues(CGridLine* line, const QuoteSnapshotRow& row, CStock* stock, bool fullPage,
                                float* rise, float* highRise, int* col57, int* col58) {
    int k = -1;
    for (float value : row.values) {
        do {
            ++k;
        } while (k < GetFieldCount() && !pricegrid::IsSendableField(GetField(k)->m_nFieldID));
        if (k >= GetFieldCount() || k >= kLineValues) break;
        const short id = GetField(k)->m_nFieldID;
        line->m_fValue[k] = value;
        // The range test keeps special ids, which are negative, from indexing outside the stock's
        // value array.
        if (fullPage && id >= 0 && id < 200) stock->m_fValue[id] = value;
        if (id == 2) {
            // Prices are compared only if the line showed the same stock before; otherwise paging
            // or sorting would look like a price change. A move from 10.00 to 10.05 sets the flash
            // colour, and the next reply with 10.05 takes it away.
            if (line->m_lLastStockID == row.stockId) {
                if (value != line->m_fLastPrice && line->m_fLastPrice > 0) {
                    line->m_crFlash = g_MyUiColor[19];
                } else {
                    line->m_crFlash = g_MyUiColor[0];
                }
                // A line that saw no price yet starts tracking the first one it gets.
                if (line->m_fLastPrice > 0 || value > 0) line->m_fLastPrice = value;
            } else {
                line->m_crFlash = g_MyUiColor[0];
                line->m_lLastStockID = row.stockId;
                line->m_fLastPrice = value;
            }
        }
        if (!fullPage) continue;
        switch (id) {
            case 130:
                line->m_f130 = std::fabs(stock->m_fValue[130]);
                break;
            case 63:
                *rise = value;
                break;
            case 3:
                *highRise = (value > 0 && line->m_fPreClose > 0)
                                ? (value - line->m_fPreClose) * 100.0f / line->m_fPreClose
                                : 0.0f;
                break;
            case 57:
                *col57 = k;
                break;
            case 58:
                *col58 = k;
                break;
            default:
                break;
        }
    }
}

// Checks that the reply still fits the table before changing anything, then either rebuilds the
// page (update 0) or refreshes single lines. The stored stock data supplies names, previous closes
// and finance values, which the row itself does not bring.
void CGridModule::ApplyReply(const char* body, size_t length, int redraw) {
    if (m_bSorting) {
        OutputDebugString("CGridModule: snapshot reply during the formula sort dropped");
        return;
    }
    QuoteSnapshotReply reply;
    if (!QuoteSnapshotReply::Read(body, length, reply)) {
        OutputDebugString("CGridModule: snapshot reply cut short or larger than its rows, dropped");
        return;
    }
    // System groups are matched by id, others by name. The name decides only in the 自定义 class, and
    // a reply for 自选 passes even there.
    if (reply.kind == pricegrid::kSystemGroupKind) {
        if (reply.groupId != static_cast<LONG>(m_Group.m_dwType)) return;
    } else if (reply.groupName != pricegrid::MakeGroupName("自选") && m_Group.m_strClassName == "自定义" &&
               reply.groupName != pricegrid::MakeGroupName(m_Group.m_strGroupName)) {
        return;
    }
    int sendable = 0;
    for (int k = 0; k < GetFieldCount(); ++k)
        if (pricegrid::IsSendableField(GetField(k)->m_nFieldID)) ++sendable;
    const short sort = m_Group.m_nSortID;
    // For sorts in this class the echoed first row is not compared. For the rest it exposes late
    // replies: after paging from row 0 to row 30, the answer for row 0 is dropped. The column
    // count does the same for a changed column list, whose values would land in the wrong columns.
    const short echoFirst = pricegrid::IsFirstRowZeroSort(sort) ? m_nFirstRow : reply.firstRow;
    if (echoFirst != m_nFirstRow || reply.columnCount != sendable) return;

    m_nTotal = reply.total;
    // With these sorts the group's own member count is the total, from which PageKey works out the
    // last page.
    if (IsFinanceField(sort) || pricegrid::IsFirstRowZeroSort(sort) || sort == -1)
        m_nTotal = static_cast<short>(m_Group.m_arrStock.GetSize());

    if (reply.update == 0) {
        m_nShowRows = 0;
        for (size_t i = 0; i < reply.lines.size(); ++i) {
            const QuoteSnapshotRow& row = reply.lines[i];
            CGridLine* line = Line(static_cast<int>(i));
            line->m_lStockID = row.stockId;
            CStock* stock = g_MyGetStock(row.stockId);
            if (!stock) return;  // the rows filled so far stay shown; no sort, no repaint
            platform::CopyGbkFieldText(line->m_szName, sizeof line->m_szName, stock->m_szName,
                                       sizeof stock->m_szName);
            // Has to precede ReadRowValues, which divides by it.
            line->m_fPreClose = stock->m_fValue[0];
            line->m_nRowNo = static_cast<short>(m_nFirstRow + static_cast<int>(i) + 1);
            float rise = 0;
            float highRise = 0;
            int col57 = -1;
            int col58 = -1;
            ReadRowValues(line, row, stock, true, &rise, &highRise, &col57, &col58);
            const auto addon = m_mapAddon.find(static_cast<uint32_t>(row.stockId));
            if (addon != m_mapAddon.end()) {
                const addon_value_s& rec = addon->second;
                if (col57 >= 0) {
                    // Shows the larger of the current high's rise and the recorded one: 3 now
                    // against a recorded 7.5 gives 7.5. A record with time 0 is ignored.
                    line->m_fValue[col57] = highRise;
                    if (highRise < rec.highest_rise && rec.time != 0)
                        line->m_fValue[col57] = rec.highest_rise;
                }
                // A record made on the trade date already includes that day's rise and is shown as
                // it is. An older one gets the rise added, so 12 recorded and 2 now give 14; rise
                // stays 0 if the grid has no column 63.
                if (col58 >= 0)
                    line->m_fValue[col58] =
                        is_today(rec.time) ? rec.cumulative_rise : rec.cumulative_rise + rise;
            }
            for (int k = 0; k < GetFieldCount() && k < kLineValues; ++k) {
                const short id = GetField(k)->m_nFieldID;
                if (IsFinanceField(id)) line->m_fValue[k] = stock->GetFinanceValue(id);
            }
            line->m_lMarkType = m_pMarkMng ? m_pMarkMng->GetFromStockId(row.stockId) : 0;
            line->m_lLv2Stat = Lv2StatusOf(row.stockId);
            line->m_lHangYe = stock->m_lIndustryID;
            // Raised only when the row is complete, so an early return above leaves no half-filled
            // line on show.
            m_nShowRows = static_cast<short>(i + 1);
        }
    } else {
        for (const QuoteSnapshotRow& row : reply.lines) {
            CStock* stock = g_MyGetStock(row.stockId);
            if (!stock) return;
            // Found by stock id and not by position, because MakeSorting may have reordered the
            // lines since the full page came.
            CGridLine* line = GetLine(row.stockId);
            if (!line) break;
            float rise = 0;
            float highRise = 0;
            int col57 = -1;
            int col58 = -1;
            ReadRowValues(line, row, stock, false, &rise, &highRise, &col57, &col58);
        }
    }
    if (reply.update == 0) {
        // The upper limit comes first: an empty page gives -1 here, which the next line turns into
        // 0.
        if (m_nSelRow >= m_nShowRows) m_nSelRow = static_cast<short>(m_nShowRows - 1);
        if (m_nSelRow < 0) m_nSelRow = 0;
    }
    MakeSorting();
    if (redraw && !m_bHide) NotifyOwner();
}

// ---- Sorting and paging --------------------------------------------------------------------------

bool CGridModule::IsClientSortable() const {
    // GetField gives null for an index outside the column list, so a sort column that no longer
    // exists simply means no local sorting.
    const CGridField* field = GetField(m_nSortCol);
    if (!field || m_nSortCol >= kLineValues) return false;
    const short id = field->m_nFieldID;
    return !(id == -2 || id == -1 || id == 0 || id == 1 || id == -22 || IsFinanceField(id));
}

// Orders only the lines of the loaded page by exchanging pairs; rows on other pages are not
// considered. Equal values are not exchanged.
void CGridModule::MakeSorting() {
    if (!IsClientSortable()) return;
    const short id = GetField(m_nSortCol)->m_nFieldID;
    const int col = m_nSortCol;
    auto valueOf = [&](const CGridLine* line) {
        float v = line->m_fValue[col];
        if (IsVolumeField(id)) {
            const CStock* stock = g_MyGetStock(line->m_lStockID);
            // Brings volumes to a common unit for the comparison: 5000 counts as 50, or as 500 for
            // a stock where IsZQ holds. The stored value is unchanged.
            if (stock && !stock->IsHandUnit()) v /= stock->IsZQ() ? 10.0f : 100.0f;
        }
        return v;
    };
    for (int i = 0; i < m_nShowRows - 1 && i < m_nRowsPerPage - 1; ++i) {
        for (int j = i + 1; j < m_nShowRows && j < m_nRowsPerPage; ++j) {
            CGridLine* li = Line(i);
            CGridLine* lj = Line(j);
            const float a = valueOf(li);
            const float b = valueOf(lj);
            bool exchange = false;
            // This field ignores the sort direction and only moves zeros behind positive values:
            // 0, 3, 5 becomes 3, 0, 5 and then 3, 5, 0.
            if (id == 70)
                exchange = a == 0 && b > 0;
            else
                exchange = (m_nSortDir == 1 && b < a) || (m_nSortDir == -1 && b > a);
            if (!exchange) continue;
            m_arrLine.SetAt(i, lj);
            m_arrLine.SetAt(j, li);
            // Index and rectangle belong to the screen position, not to the stock, so they are
            // swapped back after the pointers have changed places.
            std::swap(li->m_nIndex, lj->m_nIndex);
            std::swap(li->m_rect, lj->m_rect);
        }
    }
}

void CGridModule::Load() {
    if (m_bSorting) return;
    m_nShowRows = 0;
    const int members = static_cast<int>(m_Group.m_arrStock.GetSize());
    if (members == 0) {
        // No server page follows for a group without members: the screen must lose the rows of
        // the group shown before now.
        if (m_pOwner && ::IsWindow(m_pOwner->m_hWnd)) m_pOwner->InvalidateRect(nullptr, FALSE);
        return;
    }
    const int page = std::min(PageRows(), kLines);
    // Without local sorting the group's order is the display order, so real stocks can be filled
    // in at once. Otherwise the stocks on this page are known only from the reply, and the other
    // branch prepares blank numbered lines.
    if (!IsClientSortable()) {
        for (int s = 0; s < page; ++s) {
            const int b = m_nFirstRow + s;
            if (b < 0 || b >= members) break;
            Line(s)->Clear();
            CStock* stock = m_Group.m_arrStock.GetAt(b);
            if (!stock) continue;
            CGridLine* line = Line(m_nShowRows);
            line->Clear();
            line->m_lStockID = stock->GetID();
            line->m_fPreClose = stock->GetValue(0);
            line->m_lMarkType = m_pMarkMng ? m_pMarkMng->GetFromStockId(stock->GetID()) : 0;
            line->m_lLv2Stat = Lv2StatusOf(stock->GetID());
            line->m_lHangYe = stock->m_lIndustryID;
            line->m_nRowNo = static_cast<short>(b + 1);
            for (int k = 0; k < GetFieldCount() && k < kLineValues; ++k) {
                const CGridField* field = GetField(k);
                const short id = field->m_nFieldID;
                if (field->m_bFormula) {
                    // One byte longer than the field and zeroed, so the name is terminated even
                    // when it fills m_szFormula completely.
                    char name[sizeof field->m_szFormula + 1] = {};
                    std::memcpy(name, field->m_szFormula, sizeof field->m_szFormula);
                    stock->GetIndValue(name);
                } else if (id == -1) {
                    platform::CopyGbkFieldText(line->m_szName, sizeof line->m_szName, stock->m_szName,
                                               sizeof stock->m_szName);
                } else if (id == -11) {
                    // Taken with the line's other fields above.
                } else if (id == -12) {
                    line->m_fValue[k] = static_cast<float>(line->m_lHangYe);
                } else if (IsFinanceField(id)) {
                    line->m_fValue[k] = stock->GetFinanceValue(id);
                } else {
                    line->m_fValue[k] = stock->GetValue(id);
                }
            }
            ++m_nShowRows;
        }
    } else {
        for (int s = 0; s < page; ++s) {
            const int b = m_nFirstRow + s;
            if (b < 0 || b >= members) continue;
            Line(s)->Clear();
            Line(s)->m_nRowNo = static_cast<short>(b + 1);
            ++m_nShowRows;
        }
    }
    if (m_pOwner && ::IsWindow(m_pOwner->m_hWnd)) m_pOwner->InvalidateRect(nullptr, FALSE);
}

// Works out the new sort field, column and direction first and stores them only if the column or
// direction differs. Clicking the current sort field turns the direction round; another field
// keeps the direction, or starts descending if there was none. Field -2 is sorted under column 0.
void CGridModule::TitleClick(int column) {
    const CGridField* field = GetField(column);
    if (!field) return;
    short s = m_Group.m_nSortID;
    int d = m_nSortDir;
    int sortCol = column;
    const int toggled = d == -1 ? 1 : -1;
    if (field->m_nFieldID == -2) {
        s = -2;
        sortCol = 0;
        d = toggled;
    } else if (field->m_nFieldID == s) {
        d = toggled;
    } else {
        s = field->m_nFieldID;
        if (d == 0) d = -1;
    }
    if (sortCol == m_nSortCol && d == m_nSortDir) return;
    NotifyOwner();
    // The members are already in formula order, so reversing them avoids evaluating the formula
    // for the whole group again.
    if (sortCol == m_nSortCol && s == pricegrid::kFormulaSort) {
        m_nSortDir = d;
        m_Group.m_cSortDir = static_cast<char>(d);
        m_Group.m_nSortID = pricegrid::kFormulaSort;
        m_Group.Reverse();
    } else {
        m_nSortCol = sortCol;
        m_nSortDir = d;
        m_Group.m_cSortDir = static_cast<char>(d);
        m_Group.m_nSortID = s;
        if (s == pricegrid::kFormulaSort) {
            char name[sizeof field->m_szFormula + 1] = {};
            std::memcpy(name, field->m_szFormula, sizeof field->m_szFormula);
            m_Group.m_strIndName = name;
            m_mutex.Lock();
            // Set before the modal dialog starts, because its message loop can still bring in
            // replies and key events. It must be false again before RequestData below, which would
            // otherwise send nothing.
            m_bSorting = true;
            RunFormulaSort();
            m_bSorting = false;
            m_mutex.Unlock();
        } else {
            m_Group.init();
        }
    }
    // A row offset from the old order means nothing in the new one, so the table goes back to its
    // first page before asking.
    m_nFirstRow = 0;
    RequestData();
}

void CGridModule::RunFormulaSort() {
    CScheduleDlg dialog(m_pOwner);
    dialog.m_pfnWorker = &CGroup::SortProc;
    dialog.m_pParam = &m_Group;
    // Blocks until the dialog closes. The worker gets a pointer to m_Group itself, so the sorted
    // order is in place on return.
    dialog.DoModal();
}

int CGridModule::PageKey(UINT nChar) {
    const int page = PageRows();
    if (page <= 0) return 0;
    // With 95 rows and pages of 30 this is (94 / 30) * 30 = 90. Page down from 90 reaches 120 and
    // wraps to 0; page up from 0 wraps to 90.
    const int lastPage = ((m_nTotal - 1) / page) * page;
    int first = m_nFirstRow;
    switch (nChar) {
        case VK_HOME:
            first = 0;
            break;
        case VK_END:
            first = lastPage;
            break;
        case VK_NEXT:
            first += page;
            if (first >= m_nTotal) first = 0;
            break;
        case VK_PRIOR:
            first -= page;
            if (first < 0) first = lastPage;
            break;
        default:
            return 0;
    }
    // Returning 0 tells the caller that the page did not move, as when a table has a single page.
    if (first == m_nFirstRow) return 0;
    m_nFirstRow = static_cast<short>(first);
    // Needs the new m_nFirstRow. It shows local data right away; no request is sent from here.
    Load();
    if (m_nSelRow >= m_nShowRows) m_nSelRow = static_cast<short>(m_nShowRows - 1);
    if (m_nSelRow < 0) m_nSelRow = 0;
    NotifyOwner();
    return 1;
}

int CGridModule::KeyUp(UINT nChar) {
    if (nChar != VK_PRIOR && nChar != VK_NEXT && nChar != VK_END && nChar != VK_HOME) return 0;
    // Asking on release means that several page steps made while a key is held need only one
    // request, for the page finally reached.
    RequestData();
    return 1;
}

int CGridModule::MouseWheel(short delta) {
    KeyDown(delta < 0 ? VK_NEXT : VK_PRIOR);
    if (m_pOwner && ::IsWindow(m_pOwner->m_hWnd)) {
        // Restarting the timer at each wheel step lets it fire only after the wheel has rested for
        // 50 ms, since a wheel has no key release to mark the end of paging.
        m_pOwner->KillTimer(1);
        m_pOwner->SetTimer(1, 50, nullptr);
    }
    return 1;
}
