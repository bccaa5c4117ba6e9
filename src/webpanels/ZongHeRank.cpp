/*
 * Requests stock rankings over the quote socket and spreads the replies over the stock table and
 * the lists on screen. A CZongHeRankData sends its selector under its own data id; ProcData later
 * takes the received body from that id's slot and hands it to TakeReply. TakeReply checks the
 * head, finds or adds the stocks, fills the list rows and has the lists repainted, and each list
 * then draws its cells from those rows in GetItemText. The panorama's own reply goes through
 * TakeOwnReply instead, which updates stocks and no list.
 */
#include "src/webpanels/ZongHeRank.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/PacketCodec.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/quotepanels/QuoteWire.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/ByteReader.h"
#include "platform/core/Process.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

using namespace DuiLib;

namespace webpanels {

namespace {

constexpr int32_t kLargestStockId = 127999999;  // the market byte is signed
// Groups: 0 rise, 1 five-minute rise, 2 not shown, 3 fall, 4 five-minute fall.
constexpr int kListOfGroup[] = {0, 2, -1, 1, 3};

struct RankHead {
    uint32_t selector = 0;
    uint8_t status = 0;
    int16_t count = 0;
};

// On success the reader stands on the first entry, 7 bytes in. The count is signed, so a negative
// one makes the callers' entry loops run zero times.
bool ReadHead(platform::ByteReader& r, uint32_t selector, RankHead& head) {
    if (!r.U32(head.selector) || !r.U8(head.status) || !r.I16(head.count)) {
        TRACE0("ranking reply: short head\n");
        return false;
    }
    // The reply repeats the selector it was asked with, so a mismatch means the body answers
    // another request.
    if (head.selector != selector || head.status != 0) {
        TRACE3("ranking reply: selector %u status %u (wanted %u)\n", head.selector, head.status, selector);
        return false;
    }
    return true;
}

}  // namespace

// Groups and lists are ordered differently: group 1 (five-minute rise) is list 2 and group 3
// (fall) is list 1. The range check keeps groups from 5 on out of the array.
int ListOfGroup(int group) {
    return group >= 0 && group < static_cast<int>(std::size(kListOfGroup)) ? kListOfGroup[group] : -1;
}

// A COLORREF keeps red in the lowest byte and ARGB keeps it in the third, so red and blue change
// places: 0x000000FF becomes 0xFFFF0000.
DWORD ToArgb(COLORREF color) {
    return 0xFF000000u | (static_cast<DWORD>(GetRValue(color)) << 16) |
           (static_cast<DWORD>(GetGValue(color)) << 8) | GetBValue(color);
}

DWORD ChangeColor(double change) {
    // The flat band absorbs rounding in the float change: 0.0005 is flat, while 1.25 takes scheme
    // colour 3 and -1.25 takes colour 4.
    if (change > -0.001 && change < 0.001) return ToArgb(g_MyUiColor[5]);
    return ToArgb(change > 0.001 ? g_MyUiColor[3] : g_MyUiColor[4]);
}

CStock* FindOrAddStock(int32_t id) {
    // 127999999 / 1000000 is 127, the largest value the signed market byte holds; 128000000 would
    // no longer fit.
    if (id < 0 || id > kLargestStockId) return nullptr;
    if (CStock* known = g_MyGetStock(id)) return known;
    auto* stock = new CStock;
    // Id 1000001 splits into market 1 and code 1, and id 600000 into market 0 and code 600000.
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->Init();
    g_MyInsetStock(stock);
    return stock;
}

void WriteRankRequest(char* buf, uint32_t selector) {
    const LONG value = static_cast<LONG>(selector);
    g_MyInt2Buf(buf, &value, 4);
}

void SendRankRequest(CClientSocket* session, DWORD dataId, uint32_t selector) {
    if (!session) return;
    CCommData* slot = quotepanels::FindOrAddSlot(*session, dataId, kRankType, false);
    if (!slot) return;  // not connected: the next RequestData tries again
    char body[4];
    WriteRankRequest(body, selector);
    // The length is given explicitly because the body is binary: selector 2 starts with zero
    // bytes, which would end a plain C string at once.
    quotepanels::SendBody(*session, slot, dataId, std::string(body, sizeof body));
}

const char* TakeRankReply(CClientSocket* session, DWORD dataId, size_t& length) {
    CCommData* slot = session ? session->GetCommDataByID(dataId) : nullptr;
    if (!slot || !slot->m_bRecv) return nullptr;
    // Cleared before the type check, so a body of another type is used up as well and is not
    // looked at again on the next call.
    slot->m_bRecv = 0;
    if (slot->m_Head.wType != kRankType) return nullptr;
    // The length is capped at the buffer size, so a reader never runs past the buffer. The
    // returned pointer still belongs to the slot and has to be read before the slot is used again.
    length = std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize);
    return slot->m_pRecvBuf;
}

bool TakeOwnReply(const char* body, size_t length, int* used) {
    if (used) *used = 0;
    platform::ByteReader r(body, length, platform::ByteOrder::Big);
    RankHead head;
    if (!ReadHead(r, kOwnSelector, head)) return false;
    int taken = 0;
    for (int i = 0; i < head.count && taken < kOwnEntriesUsed; ++i) {
        uint8_t kind = 0;
        if (!r.U8(kind)) break;
        // An entry of another kind is its kind byte alone, so there is nothing more to skip. Kinds
        // 0, 1, 0 take 13 + 1 + 13 = 27 bytes.
        if (kind != 0) continue;
        int32_t id = 0;
        float price = 0, change = 0;
        if (!r.I32(id) || !r.F32(price) || !r.F32(change)) break;
        ++taken;
        if (CStock* stock = FindOrAddStock(id)) {
            stock->m_fValue[2] = price;
            stock->m_fValue[63] = change;
        }
    }
    if (used) *used = taken;
    return true;
}

}  // namespace webpanels

// ---- CDuiZongHeList ---------------------------------------------------------------------------

CDuiZongHeList::CDuiZongHeList() {
    GetHeader()->SetVisible(false);
    SetItemTextColor(0xFFFFFFFF);
    SetSelectedItemTextColor(0xFFFFFFFF);
    // A background of 0 paints nothing, so selected and hovered rows look like the others.
    SetSelectedItemBkColor(0);
    SetHotItemBkColor(0);
    SetHotItemTextColor(0xFFFFFFFF);
    SetAttribute("itemalign", "right");
    SetAttribute("padding", "0,0,4");
    // The rows hold no text of their own; the list asks GetItemText for each cell.
    SetTextCallback(this);
}

// The result is an untyped pointer to this class, which has two bases, so a caller must cast it
// back to CDuiZongHeList and not to a base.
LPVOID CDuiZongHeList::GetInterface(LPCTSTR name) {
    if (name && std::strcmp(name, "CDuiZongHeList") == 0) return this;
    return CListUI::GetInterface(name);
}

void CDuiZongHeList::DoInit() {
    CListUI::DoInit();
    // A second call would otherwise add three more columns and ten more rows.
    if (m_bRowsMade) return;
    m_bRowsMade = true;
    auto* name = new CListHeaderItemUI;
    name->SetFixedWidth(60);
    Add(name);
    Add(new CListHeaderItemUI);
    Add(new CListHeaderItemUI);
    for (int i = 0; i < webpanels::kRankRows; ++i) Add(new CListTextElementUI);
}

t_ZongHeItem* CDuiZongHeList::GetRow(int row) {
    return row >= 0 && row < webpanels::kRankRows ? &m_rows[static_cast<size_t>(row)] : nullptr;
}

LPCTSTR CDuiZongHeList::GetItemText(CControlUI*, int iItem, int iSubItem, DWORD& dwTextColor) {
    const t_ZongHeItem* row = GetRow(iItem);
    // An empty name marks a row not yet filled; its price and change stay blank too.
    if (!row || row->szName[0] == '\0') return "";
    dwTextColor = webpanels::ChangeColor(static_cast<double>(row->fChange));
    switch (iSubItem) {
        case 0:
            dwTextColor = kNameColor;
            m_strCell = row->szName;
            break;
        case 1:
            m_strCell.Format("%.02f", static_cast<double>(row->fPrice));
            break;
        case 2:
            m_strCell.Format("%.02f", static_cast<double>(row->fChange));
            break;
        default:
            m_strCell.Empty();
            break;
    }
    // The text lives in m_strCell and holds only until the next cell is asked for.
    return m_strCell.GetString();
}

// ---- CZongHeRankData --------------------------------------------------------------------------

CZongHeRankData::CZongHeRankData(CWnd* owner, CDuiZongHeList* rise, CDuiZongHeList* fall,
                                 CDuiZongHeList* rise5, CDuiZongHeList* fall5, uint32_t selector)
    : m_dwDataID(static_cast<DWORD>(g_MyGetControlID())),
      m_pOwner(owner),
      m_pLists{rise, fall, rise5, fall5},
      m_nSelector(selector) {}

CDuiZongHeList* CZongHeRankData::GetList(int index) const {
    return index >= 0 && index < 4 ? m_pLists[static_cast<size_t>(index)] : nullptr;
}

// Must be called before a list is destroyed, or TakeReply would write into freed rows. Every slot
// holding the list is cleared.
void CZongHeRankData::ForgetList(const CDuiZongHeList* list) {
    for (CDuiZongHeList*& mine : m_pLists)
        if (mine == list) mine = nullptr;
}

void CZongHeRankData::RequestData(CClientSocket* session) {
    webpanels::SendRankRequest(session, m_dwDataID, m_nSelector);
}

bool CZongHeRankData::ProcData(CClientSocket* session) {
    size_t length = 0;
    const char* body = webpanels::TakeRankReply(session, m_dwDataID, length);
    return body && TakeReply(body, length);
}

bool CZongHeRankData::TakeReply(const char* body, size_t length) {
    platform::ByteReader r(body, length, platform::ByteOrder::Big);
    webpanels::RankHead head;
    if (!webpanels::ReadHead(r, m_nSelector, head)) return false;
    for (int i = 0; i < head.count; ++i) {
        // Entry 37 is in group 3, which is list 1 (fall), and goes to row 7.
        const int list = webpanels::ListOfGroup(i / webpanels::kRankRows);
        if (i >= 50) break;  // nothing further is shown
        if (list < 0) {
            // Entries of a group that is not shown must still be stepped over, or the fall entries
            // after them would be read from the wrong bytes.
            if (!r.Skip(webpanels::kRankEntryBytes)) break;
            continue;
        }
        uint8_t flag = 0;
        int32_t id = 0;
        float price = 0, change = 0;
        if (!r.U8(flag) || !r.I32(id) || !r.F32(price) || !r.F32(change)) break;
        CStock* stock = webpanels::FindOrAddStock(id);
        CDuiZongHeList* target = m_pLists[static_cast<size_t>(list)];
        t_ZongHeItem* row = target ? target->GetRow(i % webpanels::kRankRows) : nullptr;
        // The entry's bytes are already consumed, so skipping it keeps the reader in step.
        if (!stock || !row) continue;
        row->lStockID = id;
        platform::CopyGbkFieldText(row->szName, sizeof row->szName, stock->m_szName, sizeof stock->m_szName);
        row->fPrice = price;
        stock->m_fValue[2] = price;
        row->fChange = change;
    }
    // Repainted even when reading stopped early; rows the reply did not reach keep their earlier
    // values.
    for (CDuiZongHeList* list : m_pLists)
        if (list) list->Invalidate();
    return true;
}
