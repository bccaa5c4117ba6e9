// CBarPVModule: the volume-by-price table's requests, replies, merging, paging and cache file.
#include "src/quotepanels/BarPVModule.h"

#include "src/quotepanels/BargainModule.h"
#include "src/quotepanels/QuoteWire.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/PacketCodec.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Index.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/ByteReader.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/gdi/MemDC.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace quotepanels;

namespace {

constexpr int kVolumeByPriceView = 7;
// The 807 answer: a 44-byte head (its sequence at packet offset 26), then 156-byte records.
constexpr size_t kGjsQuoteHead = 44, kGjsQuoteRecord = 156, kGjsQuoteSequenceAt = 26;
constexpr size_t kQuoteLastAt = 68, kQuoteLastVolumeAt = 40, kQuoteTotalVolumeAt = 72;

float LeFloat(const char* p) {
    float v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

CBarPVModule::CBarPVModule() {
    m_dwDataID = static_cast<DWORD>(g_MyGetControlID());
    m_dwGjsQuoteID = static_cast<DWORD>(g_MyGetControlID());
}

CBarPVModule::~CBarPVModule() = default;

bool CBarPVModule::IsGjs() const {
    const CStock* stock = g_MyGetStock(m_lStockID);
    return stock && (stock->m_cMarket == 3 || stock->m_cMarket == 4);
}

void CBarPVModule::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    CModule::SetStockID(lStockID);
    const CStock* shown = g_MyGetStock(lStockID);
    m_nSubColumns = (shown && shown->IsIndex()) ? 3 : 4;
    // A Shanghai index takes its flags from the Shenzhen stock of the same code.
    const CStock* stock = g_MyGetStock(lStockID);
    if (!stock || (stock->m_cMarket == 0 && stock->IsIndex())) stock = g_MyGetStock(lStockID + 1000000);
    m_bPrice3Decimal = stock ? stock->IsPrice3Decimal() : 0;
    m_bHandUnit = stock ? stock->IsHandUnit() : 0;
    m_bZQ = stock ? stock->IsZQ() : 0;
    m_fPreClose = 1.0f;
    m_Levels.clear();
    m_GjsRecords.clear();
    m_nFirst = 0;
    m_nEnd = m_nFirst + m_nPerPage;
}

// ---- Layout and paging -----------------------------------------------------------------------------

void CBarPVModule::Size(CRect rc) {
    CModule::Size(rc);
    m_nTitleHeight = (m_pChildView ? m_pChildView->m_nBigCharHeight : 16) + 8;
    m_nRowHeight = (m_pChildView ? m_pChildView->m_nCharHeight : 12) + 1;
    if (m_nShowIn) {
        m_nBlocks = 1;
        m_nPerBlock = rc.Height() / m_nRowHeight;
    } else {
        m_nBlocks = 4;
        m_nPerBlock = (rc.Height() - m_nTitleHeight) / m_nRowHeight - 1;
    }
    m_nPerBlock = std::max(m_nPerBlock, 1);
    m_nPerPage = m_nPerBlock * m_nBlocks;
    m_nEnd = m_nFirst + m_nPerPage;
}

int CBarPVModule::KeyDown(UINT nChar) {
    if (!IsPageKey(nChar)) return CModule::KeyDown(nChar);
    const int n = static_cast<int>(m_Levels.size());
    if (n <= 0) return 1;
    const int page = std::max(m_nPerPage, 1);
    const int last = ((n - 1) / page) * page;
    int first = m_nFirst;
    switch (nChar) {
        case VK_PRIOR:
        case VK_UP:
            first = std::max(first - page, 0);
            break;
        case VK_HOME:
            first = 0;
            break;
        case VK_NEXT:
        case VK_DOWN:
            first = first + page >= last ? last : first + page;
            break;
        default:
            first = last;
            break;
    }
    if (first != m_nFirst) {
        m_nFirst = first;
        m_nEnd = m_nFirst + m_nPerPage;
        RepaintAll();
    }
    return 1;
}

void CBarPVModule::MouseWheel(short delta) {
    KeyDown(delta < 0 ? VK_NEXT : VK_PRIOR);
}

void CBarPVModule::AddMenu(CMenu* pMenu, CPoint) {
    AppendPageMenu(pMenu);
}

int CBarPVModule::OnCmdMsg(UINT nID) {
    const UINT key = PageCommandKey(nID);
    return key ? KeyDown(key) : 0;
}

void CBarPVModule::LButtonDblClk(CPoint) {
    if (!m_pChildView) return;
    m_pChildView->ActivePanelView(kVolumeByPriceView, 0);
    if (CPanelView* page = m_pChildView->m_pCurView) {
        page->SetStockID(m_lStockID);
        page->RequestData();
    }
}

// ---- Requests --------------------------------------------------------------------------------------

void CBarPVModule::RequestData() {
    if (!g_MyGetStock(m_lStockID)) return;
    if (IsGjs()) {
        CClientSocket* session = quotepanels::ChildGjsSession();
        CCommData* slot = session ? FindOrAddSlot(*session, m_dwDataID, kPriceLevelsType, true) : nullptr;
        if (!slot) return;
        SendBody(*session, slot, m_dwDataID, GjsLevelsRequestBody(m_lStockID));
        return;
    }
    CClientSocket* session = quotepanels::ChildQuoteSession();
    CCommData* slot = session ? FindOrAddSlot(*session, m_dwDataID, kPriceLevelsType, false) : nullptr;
    if (!slot) return;
    LONG id = m_lStockID;
    slot->m_nSendLen = g_MyInt2Buf(slot->m_pSendBuf, &id, 4);
    session->Add2SendQueue(m_dwDataID);
}

void CBarPVModule::RequestGjsQuote() {
    const CStock* stock = g_MyGetStock(m_lStockID);
    CClientSocket* session = quotepanels::ChildGjsSession();
    CCommData* slot =
        (stock && session) ? FindOrAddSlot(*session, m_dwGjsQuoteID, kGjsSnapshotType, true) : nullptr;
    if (!slot) return;
    SendBody(*session, slot, m_dwGjsQuoteID,
             GjsQuoteRequestBody(stock->m_cMarket, static_cast<short>(magic_sort_id),
                                 static_cast<signed char>(magic_ascend), m_lStockID, kGjsLevelQuoteKind));
}

void CBarPVModule::RemoveData(int nFlag) {
    if (!nFlag) return;
    if (quotepanels::ChildQuoteSession()) CancelSlot(*quotepanels::ChildQuoteSession(), m_dwDataID);
    if (quotepanels::ChildGjsSession()) {
        // A precious-metals stock's price levels stand on that server under the first id.
        CancelSlot(*quotepanels::ChildGjsSession(), m_dwDataID);
        CancelSlot(*quotepanels::ChildGjsSession(), m_dwGjsQuoteID);
    }
}

// ---- Replies ---------------------------------------------------------------------------------------

void CBarPVModule::ProcData(int nFlag) {
    const bool gjs = IsGjs();
    CClientSocket* session = gjs ? quotepanels::ChildGjsSession() : quotepanels::ChildQuoteSession();
    if (!session) return;
    if (CCommData* slot = datalink::TakeReply(session, m_dwDataID)) {
        const size_t length = std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize);
        if (gjs) {
            ReadGjsReply(slot->m_pRecvBuf, length, nFlag);
        } else {
            ReadReply(slot->m_pRecvBuf, length, nFlag);
        }
    }
    if (!gjs) return;
    if (CCommData* slot = datalink::TakeReply(session, m_dwGjsQuoteID)) {
        ReadGjsQuote(slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize),
                     nFlag);
    }
}

bool CBarPVModule::MergeLevel(float price, float volume, float askVolume, int& index) {
    // The list is kept highest first: the first level not above the price is its place.
    auto at = std::lower_bound(m_Levels.begin(), m_Levels.end(), price,
                               [](const PriceLevel& level, float p) { return level.price > p; });
    index = static_cast<int>(at - m_Levels.begin());
    if (at != m_Levels.end() && at->price == price) {
        at->volume = volume;
        at->askVolume = askVolume;
        return false;
    }
    if (static_cast<int>(m_Levels.size()) >= kMaxPriceLevels) {
        index = -1;
        return false;
    }
    // Below every level held it goes to the end, which counts as an update of that row.
    const bool atEnd = at == m_Levels.end();
    m_Levels.insert(at, PriceLevel{price, volume, askVolume});
    return !atEnd;
}

void CBarPVModule::MergeShown(float price, float volume, float askVolume, bool& full,
                              std::vector<int>& rows) {
    int index = 0;
    const bool inserted = MergeLevel(price, volume, askVolume, index);
    if (full || index < 0) return;
    if (inserted && index < m_nEnd) {
        full = true;
    } else if (!inserted && index >= m_nFirst && index < m_nEnd) {
        rows.push_back(index);
    }
}

bool CBarPVModule::ReadReply(const char* body, size_t length, int redraw) {
    const std::optional<PriceLevelReply> reply = ReadPriceLevelReply(body, length);
    if (!reply || reply->stockId != m_lStockID) return false;
    m_fPreClose = reply->preClose;
    bool full = false;
    if (reply->total != m_nTotal || reply->maxVolume != m_fMaxVolume) {
        m_nTotal = reply->total;
        m_fMaxVolume = reply->maxVolume;
        full = true;
    }
    std::vector<int> rows;
    for (const PriceLevel& level : reply->levels)
        MergeShown(level.price, level.volume, level.askVolume, full, rows);
    AfterReply(full, rows, redraw);
    return true;
}

bool CBarPVModule::ReadGjsReply(const char* packet, size_t length, int redraw) {
    std::optional<GjsLevelReply> reply = ReadGjsLevelReply(packet, length);
    if (!reply || reply->stockId != m_lStockID) return false;
    m_GjsRecords = std::move(reply->records);
    ApplyGjsRecords(redraw);
    RequestGjsQuote();
    return true;
}

bool CBarPVModule::ReadGjsQuote(const char* packet, size_t length, int redraw) {
    if (length < kGjsQuoteHead + kGjsQuoteRecord) return false;
    int16_t sequence = 0;
    std::memcpy(&sequence, packet + kGjsQuoteSequenceAt, 2);
    const char* record = packet + kGjsQuoteHead;
    int32_t id = 0;
    std::memcpy(&id, record, 4);
    const float last = LeFloat(record + kQuoteLastAt);
    if (sequence != magic_seq || id != m_lStockID || std::fabs(last) <= 0.0001f) return false;
    if (static_cast<int>(m_GjsRecords.size()) >= kMaxGjsLevelRecords) return false;
    GjsRecord made{};
    std::memcpy(made.data() + 4, record + kQuoteLastAt, 4);
    std::memcpy(made.data() + 8, record + kQuoteLastVolumeAt, 4);
    std::memcpy(made.data() + 12, record + kQuoteTotalVolumeAt, 4);
    m_GjsRecords.push_back(made);
    ApplyGjsRecords(redraw);
    return true;
}

void CBarPVModule::ApplyGjsRecords(int redraw) {
    const int count = static_cast<int>(m_GjsRecords.size());
    if (count > 0) m_fMaxVolume = LeFloat(m_GjsRecords[0].data() + 8);
    bool full = false;
    if (count != m_nTotal) {
        m_nTotal = count;
        m_fMaxVolume = 0;
        full = true;
    }
    std::vector<int> rows;
    for (const GjsRecord& rec : m_GjsRecords) {
        const float price = LeFloat(rec.data() + 4);
        if (std::fabs(price) <= 0.00001f) continue;
        const float volume = LeFloat(rec.data() + 12) / 100;
        m_fMaxVolume = std::max(m_fMaxVolume, volume);
        MergeShown(price, volume, LeFloat(rec.data() + 8) / 100, full, rows);
    }
    AfterReply(full, rows, redraw);
}

void CBarPVModule::AfterReply(bool full, const std::vector<int>& rows, int redraw) {
    if (redraw && !m_bHide) {
        if (full) {
            m_nEnd = m_nFirst + m_nPerPage;
            RepaintAll();
        } else if (!rows.empty()) {
            RepaintRows(rows);
        }
    }
    if (CStock* stock = g_MyGetStock(m_lStockID)) stock->m_fValue[0] = m_fPreClose;
    WriteCache();
}

// ---- Cache file ------------------------------------------------------------------------------------

std::string CBarPVModule::CacheBytes() const {
    const int32_t date = static_cast<int32_t>(g_MyCurTradeDate);
    const int16_t n = static_cast<int16_t>(std::min<size_t>(m_Levels.size(), kMaxPriceLevels));
    std::string bytes(6 + static_cast<size_t>(n) * sizeof(PriceLevel), '\0');
    std::memcpy(bytes.data(), &date, 4);
    std::memcpy(bytes.data() + 4, &n, 2);
    if (n > 0) std::memcpy(bytes.data() + 6, m_Levels.data(), static_cast<size_t>(n) * sizeof(PriceLevel));
    return bytes;
}

void CBarPVModule::WriteCache() const {
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock) return;
    // The file is named after the stock's code, which comes from the server's code list.
    if (!platform::IsSafeName(std::string(stock->GetString()) + ".dat")) {
        TRACE("quotepanels: no price-level cache for an unsafe code\n");
        return;
    }
    const CString path = stock->GetPVBarFilePath();
    MakeSureDirectoryPathExists(path);
    platform::WriteFileAtomically(path, CacheBytes());  // a failed write is skipped silently
}

// ---- Repainting ------------------------------------------------------------------------------------

void CBarPVModule::RepaintAll() {
    ++m_nFullRepaints;
    m_PaintedRows.clear();
    if (m_bHide || !m_pOwner || !m_pOwner->GetSafeHwnd() || m_rect.IsRectEmpty()) return;
    CClientDC dc(m_pOwner);
    CMemDC mem(&dc, m_rect);
    Draw(&mem, 1);
}

void CBarPVModule::RepaintRows(const std::vector<int>& rows) {
    ++m_nRowRepaints;
    m_PaintedRows = rows;
    if (m_bHide || !m_pOwner || !m_pOwner->GetSafeHwnd() || m_rect.IsRectEmpty()) return;
    CClientDC dc(m_pOwner);
    for (int index : rows) DrawRow(&dc, index);
}
