/*
 * Fills the cells of a quote board for one selected stock and asks for their redraw. SetStockID
 * picks the index or the share layout and has init give the cells their field ids; RequestData
 * then shows what the stock table holds and queues a request, and ProcData takes the reply and
 * writes it into the cells. Metals markets use their own socket, request and record format. During
 * a replay these live paths stand still, and Review copies recorded snapshots into the shared
 * stock table and refreshes the cells from there. The cells, the stock table and the request
 * slot's id are the state these steps share.
 */
#include "src/quotepanels/QuoteModule.h"

#include "src/quotepanels/QuoteWire.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/DataMng.h"
#include "src/stockdb/Index.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockRecords.h"
#include "src/stockdb/StockTable.h"
#include "src/stockdb/UserDefMark.h"

#include "platform/core/ByteReader.h"
#include "platform/afx/WindowDc.h"
#include "platform/core/Process.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/MemDC.h"

#include <cstring>

namespace quotepanels {

namespace {

// Field ids of the 52 cells in normal mode.
constexpr short kCellIds[kCellCount] = {
    26, 27,
    24, 25,
    22, 23,
    20, 21,
    18, 19,  // ask 5 .. ask 1
    8,  9,
    10, 11,
    12, 13,
    14, 15,
    16, 17,  // bid 1 .. bid 5
    2,  60,
    62, 1,
    63, 3,
    5,  4,
    48, 61,  // last .. volume ratio
    71, 70,
    90, 94,
    66, 51,
    64, 65,
    67, 69,  // turnover .. speed
    0,  6,
    -3, -5,
    -4, 80,
    81, 82,
    83, 84,  // previous close .. accumulated net value
    85, kBondFullPriceField,
};
// The order matters: init takes a prefix of this table. Board mode 2 uses the first 11 ids, which
// leaves out the closing -3, -5 and -4; those three are what mode 3 shows alone.
constexpr short kIndexIds[14] = {2, 62, 63, 67, 69, 1, 0, 3, 4, 5, 6, -3, -5, -4};
constexpr short kIndexSummaryIds[3] = {-3, -5, -4};

constexpr DWORD kIndexTypeBits = STOCK_INDUSTRY_INDEX | STOCK_REGION_INDEX | STOCK_CONCEPT_INDEX;
constexpr DWORD kShareTypeBits = STOCK_SH_A | STOCK_SH_B | STOCK_SZ_A | STOCK_SZ_B;

// Decides three things that must agree for a stock: the socket, the request body and the reply
// parser. A test that differed between them would read one format as the other.
bool IsMetalsMarket(const CStock& s) {
    return s.m_cMarket == 3 || s.m_cMarket == 4;
}

}  // namespace

bool IsIndexLike(const CStock& stock) {
    return stock.IsIndex() || (stock.m_dwType & kIndexTypeBits) != 0;
}

// The first match wins, so an index that also tests as a fund stays an index. A metals stock gets
// the Metals board except in modes 2 and 3, where it falls through to Stock.
BoardKind BoardKindOf(const CStock& stock, int boardMode) {
    if (IsIndexLike(stock)) return BoardKind::Index;
    if (stock.IsFund()) return BoardKind::Fund;
    if (stock.IsQZ()) return BoardKind::Warrant;
    if (stock.IsZQ()) return BoardKind::Bond;
    if (IsMetalsMarket(stock) && boardMode != 2 && boardMode != 3) return BoardKind::Metals;
    return BoardKind::Stock;
}

}  // namespace quotepanels

using namespace quotepanels;

CQuoteModule::CQuoteModule() {
    LOGFONT lf{};
    lf.lfHeight = 12;
    lf.lfWeight = 100;
    lf.lfCharSet = GB2312_CHARSET;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = 0x32;
    // The structure was zeroed above and at most LF_FACESIZE - 1 bytes are copied, so the face
    // name ends in a zero byte even if it fills the field.
    std::strncpy(lf.lfFaceName, "宋体", LF_FACESIZE - 1);
    m_font.CreateFontIndirect(&lf);
    m_brush.CreateSolidBrush(g_MyUiColor[0]);
    m_pen.CreatePen(PS_SOLID, 1, g_MyUiColor[6]);
    // Key of this module's request slot. RequestData, ProcData and RemoveData must all use the
    // same value, or a reply would not be found and a request not cancelled.
    m_dwDataID = static_cast<DWORD>(g_MyGetControlID());
    {
        UserDefMarkManger marks;
        marks.GetColArray(m_crMark);
    }
    init();
}

CQuoteModule::~CQuoteModule() = default;

// Depends on m_bIndex and m_nBoardMode, so both must be set before the call. The lists hold
// pointers into m_Fields rather than copies: boards share cells, and a value written once shows at
// each position that points to it.
void CQuoteModule::init() {
    if (!m_bIndex) {
        for (int i = 0; i < kCellCount; ++i) m_Fields[i].m_nFieldID = kCellIds[i];
        for (int i = 0; i < 38; ++i) m_pStockList[i] = &m_Fields[i];
        for (int i = 0; i < 31; ++i) m_pWarrantList[i] = &m_Fields[i];
        for (int i = 0; i < 30; ++i) m_pFundList[i] = m_pBondList[i] = &m_Fields[i];
        // The warrant board swaps only positions 31 to 33. Position 31 points to cell 45, whose
        // field id is 80, where the stock board has cell 31 with id 70; positions 34 to 37 are the
        // same cells on both.
        const int warrantTail[7] = {45, 46, 47, 34, 35, 36, 37};
        for (int i = 0; i < 7; ++i) m_pWarrantList[31 + i] = &m_Fields[warrantTail[i]];
        const int fundTail[6] = {48, 49, 34, 35, 36, 37};
        const int bondTail[6] = {50, 51, 34, 35, 36, 37};
        for (int i = 0; i < 6; ++i) {
            m_pFundList[30 + i] = &m_Fields[fundTail[i]];
            m_pBondList[30 + i] = &m_Fields[bondTail[i]];
        }
        return;
    }
    const short* ids = kIndexIds;
    m_nIndexCount = 14;
    if (m_nBoardMode == 3) {
        ids = kIndexSummaryIds;
        m_nIndexCount = 3;
    } else if (m_nBoardMode == 2) {
        m_nIndexCount = 11;
    }
    for (int i = 0; i < m_nIndexCount; ++i) {
        m_Fields[i].m_nFieldID = ids[i];
        m_pIndexList[i] = &m_Fields[i];
    }
}

// Must match the bounds in PositionCell: funds and bonds have 30 common cells plus a tail of 6,
// the others 31 plus 7 or a plain 38. An index also gets 38 here, but PositionCell returns null
// from m_nIndexCount on.
int CQuoteModule::PositionCount(BoardKind kind) {
    return (kind == BoardKind::Fund || kind == BoardKind::Bond) ? 36 : 38;
}

CField* CQuoteModule::PositionCell(BoardKind kind, int position) {
    if (position < 0) return nullptr;
    switch (kind) {
        case BoardKind::Index:
            return position < m_nIndexCount ? m_pIndexList[position] : nullptr;
        case BoardKind::Fund:
            return position < 36 ? m_pFundList[position] : nullptr;
        case BoardKind::Bond:
            return position < 36 ? m_pBondList[position] : nullptr;
        case BoardKind::Warrant:
            return position < 38 ? m_pWarrantList[position] : nullptr;
        default:
            return position < 38 ? m_pStockList[position] : nullptr;
    }
}

void CQuoteModule::LButtonDown(CPoint) {}

void CQuoteModule::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    CModule::SetStockID(lStockID);
    // An id without a stock keeps the previous flags and layout, yet the cells below still take
    // the new id and the saved levels are cleared.
    if (CStock* stock = g_MyGetStock(lStockID)) {
        // Both are reset before the index test because init sets m_nIndexCount only for an index.
        // For other stocks it stays 0, so PositionCell gives no index cell.
        m_bIndex = 0;
        m_nIndexCount = 0;
        if (IsIndexLike(*stock)) m_bIndex = 1;
        m_szIndustry[0] = '\0';
        if (stock->m_dwType & kShareTypeBits) {
            if (CStock* industry = g_MyGetStock(stock->m_lIndustryID)) {
                // At most 31 bytes, never ending inside a double-byte character.
                panelbase::SafeStrCopy(m_szIndustry, sizeof m_szIndustry, industry->GetName());
            }
        }
        init();
        m_bHandUnit = stock->IsHandUnit();
        m_bZQ = stock->IsZQ();
        for (CField& f : m_Fields) {
            f.m_bPrice3Decimal = stock->IsPrice3Decimal();
            f.m_bHandUnit = m_bHandUnit;
            f.m_bZQ = m_bZQ;
        }
    }
    for (CField& f : m_Fields) f.m_lStockID = lStockID;
    // The saved levels belong to the previous stock; kept, they would be compared with the new
    // stock's prices.
    std::memset(m_fPrePrice, 0, sizeof m_fPrePrice);
    std::memset(m_fPreVolume, 0, sizeof m_fPreVolume);
    Size(m_rect);
    InvalidateTitle();
}

// Fills only the first RequestCount() cells. Ids 90 to 113 come from the finance figures, the rest
// from the quote values. Without a stock the values become 0 and the previous close 1.
void CQuoteModule::RefreshFromStockTable() {
    CStock* stock = g_MyGetStock(m_lStockID);
    const float preClose = stock ? stock->GetValue(0) : 1.0f;
    for (int i = 0; i < RequestCount(); ++i) {
        CField& f = m_Fields[i];
        f.m_fPreClose = preClose;
        if (!stock) {
            f.m_fValue = 0;
        } else if (f.m_nFieldID >= 90 && f.m_nFieldID <= 113) {
            f.m_fValue = stock->GetFinanceValue(f.m_nFieldID);
        } else {
            f.m_fValue = stock->GetValue(f.m_nFieldID);
        }
    }
}

CClientSocket* CQuoteModule::Session(const CStock& stock) const {
    if (!m_pChildView) return nullptr;
    if (IsMetalsMarket(stock)) return &m_pChildView->m_GJSDataSocket;
    return &m_pChildView->m_DataSocket;
}

void CQuoteModule::RequestData() {
    if (m_bReview || m_lStockID == -1) return;
    // Done before sending, so the cells hold the table's values for the new stock while the reply
    // is on its way.
    RefreshFromStockTable();
    if (m_nBoardMode == 3 && !m_bIndex) return;  // the summary lives on the stock table
    CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock) return;
    CClientSocket* session = Session(*stock);
    if (!session) return;
    const bool metals = IsMetalsMarket(*stock);
    CCommData* slot =
        FindOrAddSlot(*session, m_dwDataID, metals ? kGjsSnapshotType : kFieldValueType, metals);
    if (!slot) return;
    if (metals) {
        SendBody(*session, slot, m_dwDataID,
                 GjsQuoteRequestBody(stock->m_cMarket, static_cast<short>(magic_sort_id),
                                     static_cast<signed char>(magic_ascend), m_lStockID));
        return;
    }
    short ids[kCellCount];
    const int n = RequestCount();
    // The ids go out in cell order and the reply carries bare values, so ReadFieldValues can match
    // them only by position. Ids and count must not change between request and reply.
    for (int i = 0; i < n; ++i) ids[i] = m_Fields[i].m_nFieldID;
    slot->m_nSendLen = WriteFieldValueRequest(slot->m_pSendBuf, m_lStockID, ids, n);
    session->Add2SendQueue(m_dwDataID);
}

void CQuoteModule::ProcData(int nRedraw) {
    if (m_bReview) return;
    if (m_nBoardMode == 3 && !m_bIndex) {
        RefreshFromStockTable();
        if (nRedraw) InvalidateModule();
        return;
    }
    CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock) return;
    CCommData* slot = datalink::TakeReply(Session(*stock), m_dwDataID);
    if (!slot) return;
    // The received length is capped at the packet buffer's size, so the parsers are never told of
    // more bytes than the buffer holds.
    const size_t length = std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize);
    const bool read = IsMetalsMarket(*stock) ? ReadGjsRecord(slot->m_pRecvBuf, length)
                                             : ReadFieldValues(*stock, slot->m_pRecvBuf, length);
    if (read && nRedraw) InvalidateModule();
}

bool CQuoteModule::ReadFieldValues(const CStock& stock, const char* body, size_t length) {
    const auto reply = ReadFieldValueReply(body, length);
    if (!reply) {
        TRACE("quotepanels: field-value reply cut short (%zu bytes)\n", length);
        return false;
    }
    // Drops a reply meant for a stock selected earlier, or one asked for under another layout,
    // whose values would land in the wrong cells.
    if (reply->stockId != m_lStockID || static_cast<int>(reply->values.size()) != RequestCount())
        return false;
    CStock& target = const_cast<CStock&>(stock);
    const float preClose = stock.GetValue(0);
    for (int i = 0; i < RequestCount(); ++i) {
        CField& f = m_Fields[i];
        // Must run before the new value is stored, since it saves what the cell holds at that
        // moment.
        SavePreviousLevel(i);
        f.m_fValue = reply->values[i];
        f.m_fPreClose = preClose;
        // Writes the value back to the shared table, where RefreshFromStockTable finds it later.
        // The range test keeps out ids such as -3, which would index before the array.
        if (f.m_nFieldID >= 0 && f.m_nFieldID < 200) target.m_fValue[f.m_nFieldID] = f.m_fValue;
    }
    return true;
}

bool CQuoteModule::ReadGjsRecord(const char* packet, size_t length) {
    const auto rec = ReadGjsQuoteRecord(packet, length);
    if (!rec) {
        TRACE("quotepanels: precious-metals quote record cut short (%zu bytes)\n", length);
        return false;
    }
    if (rec->stockId != m_lStockID) return false;
    // Values go to fixed cells and ignore the field ids. Unlike ReadFieldValues, this path leaves
    // the stock table alone.
    auto set = [this](int cell, float v) { m_Fields[cell].m_fValue = v; };
    set(28, rec->lastVolume);
    set(21, rec->settle);
    set(23, rec->open);
    set(25, rec->high);
    set(27, rec->low);
    set(20, rec->last);
    set(26, rec->totalVolume);
    float askSum = 0, bidSum = 0;
    // Asks run upwards and bids downwards from the middle: i = 0 fills ask cells 8 and 9 and bid
    // cells 10 and 11, i = 4 fills cells 0, 1, 18 and 19. With an ask sum of 300 and a bid sum of
    // 100, cell 33 becomes 200 * 100 / 400 = 50 and cell 34 becomes 200.
    for (int i = 0; i < 5; ++i) {
        set(8 - 2 * i, rec->askPrice[i]);
        set(9 - 2 * i, rec->askVolume[i]);
        set(10 + 2 * i, rec->bidPrice[i]);
        set(11 + 2 * i, rec->bidVolume[i]);
        askSum += rec->askVolume[i];
        bidSum += rec->bidVolume[i];
    }
    // Kept as computed, also over a previous close of 0 (the drawing shows no value then).
    set(22, rec->last - rec->prevClose);
    set(24, (rec->last - rec->prevClose) * 100 / rec->prevClose);
    m_fRecordPreClose = rec->prevClose;
    set(29, 0);
    set(30, 0);
    // The metals board names its own order figures: 外盘 the bid sum, 内盘 the ask sum, and the
    // ratio and difference over those sums, unlike the stock board's server fields.
    set(31, bidSum);
    set(32, askSum);
    set(33, askSum + bidSum > 0 ? (askSum - bidSum) * 100 / (askSum + bidSum) : 0);
    set(34, askSum - bidSum);
    return true;
}

void CQuoteModule::SavePreviousLevel(int cell) {
    if (cell < 0 || cell >= kLevelCells) return;
    // Even cells hold prices and odd ones volumes, so cells 8 and 9 both go to level index 4.
    if (cell % 2 == 0) {
        m_fPrePrice[cell / 2] = m_Fields[cell].m_fValue;
    } else {
        m_fPreVolume[(cell - 1) / 2] = m_Fields[cell].m_fValue;
    }
}

void CQuoteModule::RemoveData(int nFlag) {
    if (m_bReview || (m_nBoardMode == 3 && !m_bIndex) || nFlag == 0 || !m_pChildView) return;
    // The slot is cancelled on both sockets, so the call does not depend on which market the
    // current stock belongs to.
    CancelSlot(m_pChildView->m_DataSocket, m_dwDataID);
    CancelSlot(m_pChildView->m_GJSDataSocket, m_dwDataID);
}

void CQuoteModule::StartReview() {
    // The live figures, before the replay writes the day's snapshots over them.
    m_fReviewDayLots = 0;
    m_fReviewEarnings = 0;
    if (const CStock* stock = g_MyGetStock(m_lStockID)) {
        const float* v = stock->m_fValue;
        const double lots = stock->IsHandUnit() ? v[5] : v[5] / 100.0;
        const int p = CStock::Time2Pos(static_cast<short>(CStock::Sec2Min(stock->m_lTime, 0)), 0);
        // A stored figure in field 50 is preferred; otherwise it is worked back from the volume
        // ratio in field 61. With 12000 lots at position 119, which is 120 minutes, and a ratio of
        // 2, the result is 12000 * 241 / 120 / 2 = 12050.
        if (v[50] > 0)
            m_fReviewDayLots = v[50];
        else if (v[61] > 0 && lots > 0 && p >= 0 && p <= 240)
            // The divisor the live volume ratio was measured against.
            m_fReviewDayLots = static_cast<float>(lots * 241 / (p + 1) / v[61]);
        // Price over the ratio in field 70 gives the earnings per share: 20 / 10 = 2.
        // ApplyReviewRatios divides the replayed price by it.
        if (v[70] > 0 && v[2] > 0) m_fReviewEarnings = v[2] / v[70];
    }
    for (CField& f : m_Fields) {
        f.m_fPreClose = 0;
        f.m_fValue = 0;
    }
    CModule::StartReview();
}

void CQuoteModule::Review(LONG lTime) {
    // Read before the base class call, which receives the new time, so that a step backwards can
    // still be noticed below.
    const LONG previousTime = m_lReviewTime;
    CModule::Review(lTime);
    CStock* stock = g_MyGetStock(m_lStockID);
    auto* holder = dynamic_cast<CReviewData*>(m_pReviewData);
    if (!stock || !holder || !holder->m_pData) return;
    const int date = static_cast<int>(holder->m_head[0]);
    // The scan only moves forward, so another day or an earlier time has to start again at the
    // first record.
    if (date != m_nReviewDate || lTime < previousTime) {
        m_nReviewPos = 0;
        m_nReviewDate = date;
    }
    m_lReviewTime = lTime;
    // Only the records the holder's buffer covers.
    const int count = std::min(holder->m_nCount, holder->m_nCapacity);
    const int start = m_nReviewPos;
    // Afterwards m_nReviewPos is the number of records up to lTime. With times 10, 20 and 50 and
    // lTime 30 it is 2, and record 1 is the one to show.
    while (m_nReviewPos < count) {
        int32_t t = 0;
        std::memcpy(&t, holder->Record(m_nReviewPos), 4);
        if (t > lTime) break;
        ++m_nReviewPos;
    }
    // Without a new record the board is already up to date. Past this line at least one record was
    // passed, so the index m_nReviewPos - 1 is not negative.
    if (m_nReviewPos == start || m_bHide) return;

    const char* rec = holder->Record(m_nReviewPos - 1);
    auto headFloat = [holder](int i) {
        float v = 0;
        std::memcpy(&v, &holder->m_head[i], 4);
        return v;
    };
    stock->m_fValue[0] = headFloat(1);
    stock->m_fValue[1] = headFloat(2);
    // The head's two further values are kept, bit for bit, in the stock's second and third
    // auxiliary words.
    stock->m_dwExtra[1] = holder->m_head[3];
    stock->m_dwExtra[2] = holder->m_head[4];
    std::memcpy(&stock->m_lTime, rec, 4);
    // A record starts with its 4-byte time, then 26 floats for fields 2 to 27. Offset 16 is
    // therefore field 5, the cumulative volume, and the floats end at offset 108, where the side
    // byte stands.
    std::memcpy(&stock->m_fValue[2], rec + 4, 26 * 4);
    float volume = 0, previousVolume = 0;
    std::memcpy(&volume, rec + 16, 4);
    if (m_nReviewPos >= 2) std::memcpy(&previousVolume, holder->Record(m_nReviewPos - 2) + 16, 4);
    // Volume of the latest step alone. For the first record the previous volume stays 0, so its
    // whole volume counts.
    stock->m_fValue[48] = volume - previousVolume;
    // The order matters: CalcOther derives the outer volume from the inner volume set here, so
    // that must be in place first.
    ApplyReviewFigures(*stock, *holder);
    stock->CalcOther();
    ApplyReviewRatios(*stock);

    if (m_bIndex) {
        for (int i = 2; i < kLevelCells + 2 && i < kCellCount; ++i) {
            CField& f = m_Fields[i];
            SavePreviousLevel(i);
            f.m_fPreClose = stock->GetValue(0);
            f.m_fValue = stock->GetValue(f.m_nFieldID);
        }
    } else {
        // A stock's board shows the replayed values as well: its cells were cleared when the
        // replay began and would stay empty while the chart and the trades replay.
        for (int i = 0; i < RequestCount(); ++i) SavePreviousLevel(i);
        // Comes after the loop above, which needs the old level values that this call overwrites.
        RefreshFromStockTable();
    }
    if (m_pOwner && m_pOwner->GetSafeHwnd()) {
        CClientDC dc(m_pOwner);
        // Declared after dc, so it is destroyed first, while the window's device context still
        // exists.
        CMemDC mem(&dc, m_rect);
        Draw(&mem, 1);
    }
}

// The figures of the replay time that its snapshots do not carry, so that the board shows none
// of the live day beside them. The inner volume adds up every step's volume that traded at the
// bid (the snapshot's side byte, -1 a sell), the outer volume is the rest (CalcOther).
void CQuoteModule::ApplyReviewFigures(CStock& stock, const CReviewData& holder) const {
    // Summed afresh from the first record on each call, so a replay that jumps back needs no
    // correction. Cumulative volumes of 100, 150 and 170 with sides 1, -1 and -1 give 50 + 20 =
    // 70; a step whose total does not rise adds nothing.
    float inner = 0, before = 0;
    for (int k = 0; k < m_nReviewPos; ++k) {
        const char* rec = holder.Record(k);
        float cumulative = 0;
        std::memcpy(&cumulative, rec + 16, 4);
        // The cast is needed because plain char may be unsigned, and -1 would then read as 255.
        const auto side = static_cast<signed char>(rec[108]);
        if (side < 0 && cumulative > before) inner += cumulative - before;
        before = cumulative;
    }
    stock.m_fValue[51] = inner;
    if (m_fReviewDayLots > 0) stock.m_fValue[50] = m_fReviewDayLots;
}

// The ratios over the replayed volume and price: the turnover over the tradable shares and
// the price over the day's earnings per share.
void CQuoteModule::ApplyReviewRatios(CStock& stock) const {
    float* v = stock.m_fValue;
    const float tradable = stock.GetFinanceValue(94) * 10000;  // the finance table's 万 shares
    const double shares = stock.IsHandUnit() ? v[5] * 100.0 : v[5];
    // A percentage: 50000 lots are 5000000 shares, and over 200000000 tradable shares that is 2.5.
    // Without a tradable figure it is 0, which also avoids the division.
    v[71] = tradable > 0 ? static_cast<float>(shares * 100 / tradable) : 0.0f;
    if (m_fReviewEarnings > 0) v[70] = v[2] / m_fReviewEarnings;
}

void CQuoteModule::ApplyConfig() {
    // The old brush and pen are deleted first, because each wrapper holds a single handle and
    // creating over a live one would lose it.
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(g_MyUiColor[0]);
    m_pen.DeleteObject();
    m_pen.CreatePen(PS_SOLID, 1, g_MyUiColor[6]);
}

void CQuoteModule::InvalidateModule() {
    if (m_bHide || !m_pOwner || !m_pOwner->GetSafeHwnd()) return;
    m_pOwner->InvalidateRect(&m_rect, TRUE);
}

void CQuoteModule::InvalidateTitle() {
    if (!m_pChildView || !m_pOwner || !m_pOwner->GetSafeHwnd()) return;
    CRect title(m_rect.left + 5, m_rect.top, m_rect.right, m_rect.top + m_pChildView->m_nBigCharHeight + 5);
    m_pOwner->InvalidateRect(&title, TRUE);
}
