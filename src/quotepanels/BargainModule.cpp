/*
 * Keeps the day's trades in an array indexed by trade number and shows one page of it. Answers and
 * pushes from either server take the same path: the new total first, which may move the page, then
 * room in the array, then the records and the loaded range, and last a repaint. Paging moves the
 * first shown trade, lets NormalisePage correct it and asks for older trades when the page reaches
 * beyond what was requested. Row and page sizes come from Size, and the paging arithmetic depends
 * on them.
 */
#include "src/quotepanels/BargainModule.h"

#include "src/quotepanels/QuoteWire.h"
#include "src/quotepanels/TickPage.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/PacketCodec.h"
#include "src/appstate/SysConfig.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/controls/Menu.h"
#include "platform/afx/WindowDc.h"
#include "platform/core/ByteReader.h"
#include "platform/core/Process.h"
#include "platform/gdi/MemDC.h"

#include <algorithm>
#include <cstring>

using namespace quotepanels;

CBargainModule::CBargainModule() : CTickListModule(kGjsPushKind) {
    m_fPreClose = 1.0f;
    CreateListTitleFont(m_fontTitle);
}

CBargainModule::~CBargainModule() = default;

const tagBargainTick* CBargainModule::Tick(int index) const {
    // The array can be longer than what has arrived, so the loaded range decides, not the size
    // alone. Callers must expect null for the rest.
    if (index < m_nLoadedFrom || index >= m_nLoadedTo || index < 0 ||
        index >= static_cast<int>(m_Ticks.size()))
        return nullptr;
    return &m_Ticks[static_cast<size_t>(index)];
}

// ---- Stock change --------------------------------------------------------------------------------

void CBargainModule::Reset() {
    m_fPreClose = 1.0f;
    // -1 means that no total has arrived yet, which differs from a day with 0 trades; UpdateWanted
    // and UpdateTotal both test for it.
    m_nTotal = -1;
    m_nWanted = m_nRowsPerPage;
    // The old records stay in the array; the empty loaded range is what hides them from Tick.
    m_nLoadedFrom = m_nLoadedTo = m_nFirstShown = m_nEndShown = 0;
    m_Builder.Clear();
}

void CBargainModule::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    CModule::SetStockID(lStockID);
    Reset();
    // Cleared before the lookup, so that an unknown stock does not keep the flags of the previous
    // one.
    m_bPrice3Decimal = m_bHandUnit = m_bZQ = 0;
    const CStock* stock = g_MyGetStock(lStockID);
    if (!stock) return;
    TakeStockTraits(*stock);
    if (m_bGjs) RequestGjsQuote();
}

// ---- Quote server ----------------------------------------------------------------------------------

bool CBargainModule::ReadTickReply(const char* body, size_t length, int redraw) {
    // Everything is read and checked before anything changes.
    const auto reply = quotepanels::ReadTickReply(body, length, HasShortTickPrices(m_lStockID), m_nTotal);
    // An answer for the previous stock can still arrive after a change and must not mix with the
    // new list.
    if (!reply || reply->stockId != m_lStockID) return false;
    const int total = reply->total, start = reply->start, push = reply->push;
    const auto& records = reply->records;
    // Comes first because the room reserved and the end computed below both depend on m_nTotal.
    const bool moved = UpdateTotal(total);
    if (!Reserve(m_nTotal)) return true;
    // A negative start carries no usable position: the total is taken, the records are not.
    if (start < 0) return true;
    const int end = std::min<int>(start + reply->count, m_nTotal);
    std::copy(records.begin(), records.end(), m_Ticks.begin() + start);
    m_nLoadedFrom = std::min(m_nLoadedFrom, static_cast<int>(start));
    m_nLoadedTo = std::max(m_nLoadedTo, end);
    if (!redraw || m_bHide) return true;
    // The answer to a request repaints only once the whole page shown is loaded. A push repaints
    // everything if the page moved, otherwise just its own rows.
    if (push == 0) {
        if (m_nFirstShown >= m_nLoadedFrom && m_nLoadedTo >= m_nEndShown) RepaintAll();
    } else if (moved) {
        RepaintAll();
    } else {
        PaintRows(start, end);
    }
    return true;
}

bool CBargainModule::UpdateTotal(int total) {
    // The flag after the total is true only for the first total since Reset. The callback lets the
    // shared helper bring the page back into range.
    return TakeTickTotal({m_nTotal, m_nFirstShown, m_nEndShown, m_nLoadedFrom, m_nRowsPerPage}, total,
                         m_nTotal < 0, [this] { NormalisePage(); });
}

bool CBargainModule::Reserve(int total) {
    if (total > kMaxTicks) {
        TRACE("quotepanels: tick list over its cap (%d)\n", total);
        return false;
    }
    ReserveTicks(m_Ticks, total);
    return true;
}

void CBargainModule::RemoveData(int nFlag) {
    RemoveGjsData(0);
    // The precious-metals request is cancelled on each call, the quote server's only when nFlag is
    // set.
    if (nFlag && quotepanels::ChildQuoteSession()) CancelSlot(*quotepanels::ChildQuoteSession(), m_dwTickID);
}

// ---- Precious-metals server ------------------------------------------------------------------------

void CBargainModule::RemoveGjsData(int) {
    if (quotepanels::ChildGjsSession()) CancelSlot(*quotepanels::ChildGjsSession(), m_dwGjsQuoteID);
}

void CBargainModule::TakeGjsBatch(int redraw, const TickBatch& batch,
                                  const std::vector<tagBargainTick>& ticks) {
    MergeTicks(redraw, batch, ticks);
}

void CBargainModule::MergeTicks(int redraw, const TickBatch& batch,
                                const std::vector<tagBargainTick>& ticks) {
    if (static_cast<int>(ticks.size()) != batch.count) return;
    // A batch for another stock is not merged; the list starts over and asks for its own stock
    // again.
    if (batch.stockId != m_lStockID) {
        Reset();
        RequestGjsTicks();
        return;
    }
    if (batch.total < 0) return;
    if (batch.total > kMaxTicks) {
        TRACE("quotepanels: tick batch over the list's cap (%d)\n", batch.total);
        return;
    }
    UpdateTotal(batch.total);
    if (!Reserve(m_nTotal)) return;
    if (batch.first < 0) return;
    // Cut at the total: a batch of 5 from 98 with a total of 100 ends at 100, so only two ticks
    // are copied.
    const int end = std::min(batch.first + batch.count, m_nTotal);
    for (int i = batch.first; i < end; ++i)
        m_Ticks[static_cast<size_t>(i)] = ticks[static_cast<size_t>(i - batch.first)];
    m_nLoadedFrom = std::min(m_nLoadedFrom, batch.first);
    m_nLoadedTo = std::max(m_nLoadedTo, end);
    if (redraw && !m_bHide) RepaintAll();
}

// ---- Paging ----------------------------------------------------------------------------------------

void CBargainModule::Size(CRect rc) {
    CModule::Size(rc);
    const int standard = m_pChildView ? m_pChildView->m_nCharHeight : 0;
    const int large = m_pChildView ? m_pChildView->m_nBigCharHeight : 0;
    m_nHeaderHeight = large + 8;
    m_nRowHeight = standard + 1;
    // One row is given to the column titles: height 424, header 24 and row height 20 leave 400 /
    // 20 - 1 = 19 rows. The minimum of 1 matters because NormalisePage divides by this value.
    m_nRowsPerColumn = std::max(1, (rc.Height() - m_nHeaderHeight) / std::max(1, m_nRowHeight) - 1);
    m_nRowsPerPage = m_nRowsPerColumn * m_nColumns;
    UpdateWanted();
}

void CBargainModule::UpdateWanted() {
    // Counted back from the newest trade: with 500 trades and the page starting at 424, the newest
    // 76 are needed. Before any total is known, one page is asked for.
    m_nWanted = m_nTotal < 0 ? m_nRowsPerPage : m_nTotal - m_nFirstShown;
}

void CBargainModule::NormalisePage() {
    m_nFirstShown = std::max(m_nFirstShown, 0);
    // The last page starts on a column boundary. With 19 rows, 4 columns and 100 trades this is 19
    // * (5 - 4 + 1) = 38, giving three full columns and 5 trades in the fourth. With 95 trades it
    // is also 38, and the fourth column is empty, ready for new trades.
    const int lastStart = std::max(0, m_nRowsPerColumn * (m_nTotal / m_nRowsPerColumn - m_nColumns + 1));
    if (lastStart < m_nFirstShown) m_nFirstShown = lastStart;
    m_nEndShown = std::min(m_nFirstShown + m_nRowsPerPage, m_nTotal);
}

int CBargainModule::KeyDown(UINT nChar) {
    int first = m_nFirstShown;
    switch (nChar) {
        case VK_PRIOR:
        case VK_UP:
            first -= m_nRowsPerPage;
            break;
        case VK_NEXT:
        case VK_DOWN:
            first += m_nRowsPerPage;
            break;
        case VK_HOME:
            first = 0;
            break;
        case VK_END:
            // Deliberately past the end; NormalisePage pulls it back to the start of the last
            // page.
            first = m_nTotal;
            break;
        default:
            return CModule::KeyDown(nChar);
    }
    // The key counts as taken even when there is nothing to page.
    if (m_nTotal <= 0) return 1;
    const int before = m_nFirstShown;
    m_nFirstShown = first;
    NormalisePage();
    if (m_nFirstShown == before) return 1;
    // Older trades arrive later. The repaint below shows the new page at once, with rows not yet
    // loaded left blank.
    if (GrowWanted(m_nWanted, m_nTotal, m_nFirstShown)) RequestData();
    RepaintAll();
    return 1;
}

void CBargainModule::WheelScroll(int wheel) {
    // Bit 15 is the sign of the 16-bit delta: -120 is 0xFF88 and pages down.
    KeyDown((static_cast<uint16_t>(wheel) & 0x8000) ? VK_NEXT : VK_PRIOR);
}

void CBargainModule::AddMenu(CMenu* pMenu, CPoint) {
    AppendPageMenu(pMenu);
}

void quotepanels::AppendPageMenu(CMenu* pMenu) {
    if (!pMenu) return;
    pMenu->AppendMenu(MF_SEPARATOR);
    pMenu->AppendMenu(MF_STRING, ID_BARGAIN_PAGE_UP, "上一页");
    pMenu->AppendMenu(MF_STRING, ID_BARGAIN_PAGE_DOWN, "下一页");
    pMenu->AppendMenu(MF_STRING, ID_BARGAIN_FIRST_PAGE, "最前一页");
    pMenu->AppendMenu(MF_STRING, ID_BARGAIN_LAST_PAGE, "最后一页");
}

UINT quotepanels::PageCommandKey(UINT nID) {
    switch (nID) {
        case ID_BARGAIN_PAGE_UP:
            return VK_PRIOR;
        case ID_BARGAIN_PAGE_DOWN:
            return VK_NEXT;
        case ID_BARGAIN_FIRST_PAGE:
            return VK_HOME;
        case ID_BARGAIN_LAST_PAGE:
            return VK_END;
        default:
            return 0;
    }
}

bool quotepanels::IsPageKey(UINT nChar) {
    switch (nChar) {
        case VK_PRIOR:
        case VK_UP:
        case VK_NEXT:
        case VK_DOWN:
        case VK_HOME:
        case VK_END:
            return true;
        default:
            return false;
    }
}

void quotepanels::CreateListTitleFont(CFont& font) {
    LOGFONT lf{};
    // A negative height asks for the character height without internal leading. The zeroed
    // structure also keeps the face name terminated after the shortened copy.
    lf.lfHeight = -16;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    std::strncpy(lf.lfFaceName, "宋体", LF_FACESIZE - 1);
    font.CreateFontIndirect(&lf);
}

int CBargainModule::OnCmdMsg(UINT nID) {
    const UINT key = PageCommandKey(nID);
    // Menu commands run through KeyDown, so they follow the same limits and requests as the keys;
    // 0 leaves other commands to someone else.
    return key ? KeyDown(key) : 0;
}

// ---- Repainting --------------------------------------------------------------------------------------

void CBargainModule::RepaintAll() {
    // Counted before the window check, so the number also rises when nothing can be painted.
    ++m_nWholeRepaints;
    if (!m_pOwner || !m_pOwner->GetSafeHwnd() || m_rect.IsRectEmpty()) return;
    CClientDC dc(m_pOwner);
    dc.SetBkMode(TRANSPARENT);
    CMemDC mem(&dc, m_rect);
    Draw(&mem, 1);
}

void CBargainModule::PaintRows(int from, int to) {
    ++m_nRowRepaints;
    if (!m_pOwner || !m_pOwner->GetSafeHwnd()) return;
    CClientDC dc(m_pOwner);
    dc.SetBkMode(TRANSPARENT);
    const bool amounts = g_MySysConfig.isRepaceVolMoney != 0;
    // Clipped to the page shown: rows 100 to 103 pushed onto a page ending before 102 paint only
    // 100 and 101. Each goes directly to the window, without the off-screen copy used for whole
    // pages.
    for (int i = std::max(from, m_nFirstShown); i < std::min(to, m_nEndShown); ++i) DrawRow(&dc, i, amounts);
}
