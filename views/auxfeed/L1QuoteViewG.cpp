/*
 * Shows twelve quote figures of one contract and keeps them current from received records.
 * SetStockID cancels the old request and clears the record, RequestData asks for the new contract,
 * and ProcData hands the reply to ReadPacket. ReadPacket replaces m_Record, from which the text
 * and colour methods work, and invalidates the areas that differ; Draw then paints from the same
 * methods. Cell positions follow from m_rect and the row height that Size computes. CL1QuoteViewG
 * hosts the module and passes requests and scheme changes on to it.
 */
#include "views/auxfeed/L1QuoteViewG.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/quotepanels/PanelCells.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Process.h"
#include "platform/core/Time.h"
#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace quotepanels;

namespace {

constexpr int kPad = 3;
// Indexed by Figure, so both lists must keep the same order.
const char* const kLabels[auxfeed::kBoardFigures] = {"最新", "涨跌", "买价", "卖价", "今开", "涨幅",
                                                     "最高", "昨结", "最低", "结算", "总量", "持仓"};
// The value also fixes the place on the board: figure / 2 is the line and figure % 2 the half, so
// kPercent (5) stands on the third line at the right.
enum Figure {
    kLast,
    kChange,
    kBid,
    kAsk,
    kOpen,
    kPercent,
    kHigh,
    kPrevSettle,
    kLow,
    kSettle,
    kVolume,
    kInterest
};

}  // namespace

auxfeed::MetalsChange auxfeed::ChangeOf(float last, float prevSettle) {
    MetalsChange c;
    // Written as !(x > 0) so that NaN is caught too, since comparisons with it are false. Infinity
    // passes that test and needs isfinite.
    if (!(last > 0) || !(prevSettle > 0) || !std::isfinite(last) || !std::isfinite(prevSettle)) return c;
    c.valid = true;
    c.change = last - prevSettle;
    // A last price of 412 against 400 gives a change of 12 and 3 percent. The division relies on
    // the check above for a settlement over zero.
    c.percent = c.change * 100.0f / prevSettle;
    return c;
}

CGjsBoardModule::CGjsBoardModule() {
    // This ID is the key under which the request slot is found, answered and cancelled, so it
    // stays the same when the contract changes.
    m_dwDataID = static_cast<DWORD>(g_MyGetControlID());
    m_pen.CreatePen(PS_SOLID, 0, g_MyUiColor[kSchemeLine]);
}

CGjsBoardModule::~CGjsBoardModule() {
    // The flag must be non-zero for the request to be cancelled; otherwise it would outlive the
    // module.
    RemoveData(1);
}

void CGjsBoardModule::ApplyConfig() {
    // The CPen holds one GDI pen at a time, so the old one is released before the new colour is
    // created.
    m_pen.DeleteObject();
    m_pen.CreatePen(PS_SOLID, 0, g_MyUiColor[kSchemeLine]);
}

// An unknown contract counts as not metals, which lets RequestData use its own lookup without a
// null test.
bool CGjsBoardModule::IsMetals() const {
    const CStock* stock = g_MyGetStock(m_lStockID);
    return stock && (stock->m_cMarket == 3 || stock->m_cMarket == 4);
}

// ---- Geometry --------------------------------------------------------------------------------------

void CGjsBoardModule::Size(CRect rc) {
    CModule::Size(rc);
    // Six lines of figures under the title line; each as high as the room allows, a text line at
    // the least and three pixels of air at the most.
    const int line = PanelLineHeight();
    // With a 14-pixel text line and a height of 110, (110 - 14 - 4) / 6 gives 15. A height of 60
    // gives 7, which is raised to 14; the rows then run past the bottom and Draw leaves out those
    // that do not fit. The 4 covers the title's two extra pixels, the line under it and one spare.
    m_nRowHeight = std::clamp((rc.Height() - line - 4) / auxfeed::kBoardLines, line, line + 3);
}

CRect CGjsBoardModule::TitleRect() const {
    // What the six lines leave, within a text line and two pixels and one and eight.
    const int line = PanelLineHeight();
    // Continuing that example, 110 - 6 * 15 - 1 gives a title of 19 pixels, within 16 to 22. The 1
    // is the separator line, so the rows start at 20 and end exactly at 110.
    const int height = std::clamp(static_cast<int>(m_rect.Height()) - auxfeed::kBoardLines * m_nRowHeight - 1,
                                  line + 2, line + 8);
    return CRect(m_rect.left, m_rect.top, m_rect.right, m_rect.top + height);
}

CRect CGjsBoardModule::TimeRect() const {
    const CRect title = TitleRect();
    // The right half of the title, where the right-aligned time falls; used to repaint the time
    // without the whole board.
    return CRect((title.left + title.right) / 2, title.top, title.right, title.bottom);
}

CRect CGjsBoardModule::FigureRect(int figure) const {
    // The empty rectangle for a bad index is ignored by Invalidate.
    if (figure < 0 || figure >= auxfeed::kBoardFigures) return {};
    // Two figures a line, each half no wider than 24 characters so a wide pane keeps the
    // figures beside their labels.
    const int half = std::min<int>(m_rect.Width() / 2, 24 * PanelCharWidth());
    const int left = m_rect.left + (figure % 2) * half;
    const int top = TitleRect().bottom + 1 + (figure / 2) * m_nRowHeight;
    return CRect(left, top, left + half, top + m_nRowHeight);
}

void CGjsBoardModule::Invalidate(const CRect& rc) {
    // Without an owner window there is nothing to repaint yet; the data is kept and shows at the
    // next Draw.
    if (!m_pOwner || !m_pOwner->GetSafeHwnd() || rc.IsRectEmpty()) return;
    CRect area = rc;
    // Clipped to the module, since rows of a short board can lie below it. No erase is asked for
    // because Draw fills the background itself.
    area.IntersectRect(&area, &m_rect);
    if (!area.IsRectEmpty()) m_pOwner->InvalidateRect(&area, FALSE);
}

// ---- Data ------------------------------------------------------------------------------------------

void CGjsBoardModule::SetStockID(LONG lStockID) {
    const bool changed = lStockID != m_lStockID;
    // Stops the standing request for the old contract. A record of it that still arrives is
    // dropped by the contract check in ReadPacket.
    if (changed) RemoveData(1);
    CModule::SetStockID(lStockID);
    m_nDecimals = PriceDecimals(g_MyGetStock(lStockID));
    if (changed) {
        // Without this the old contract's figures would stand under the new name; now they show
        // "--" until a record arrives.
        m_bHaveRecord = false;
        m_Record = GjsQuoteRecord{};
        Invalidate(m_rect);
    }
}

void CGjsBoardModule::RequestData() {
    if (m_bReview || !IsMetals()) return;
    CClientSocket* session = ChildGjsSession();
    // With no session or no slot the request is quietly left out.
    CCommData* slot = session ? FindOrAddSlot(*session, m_dwDataID, kGjsSnapshotType, true) : nullptr;
    if (!slot) return;
    const CStock* stock = g_MyGetStock(m_lStockID);
    SendBody(*session, slot, m_dwDataID, GjsQuoteRequestBody(stock->m_cMarket, 0, 0, m_lStockID));
}

void CGjsBoardModule::RemoveData(int nFlag) {
    // With a flag of 0 the request is left standing.
    if (nFlag && ChildGjsSession()) CancelSlot(*ChildGjsSession(), m_dwDataID);
}

void CGjsBoardModule::ProcData(int nFlag) {
    // Taken before the review check, so in review mode a reply is still collected and then
    // ignored.
    CCommData* slot = datalink::TakeReply(ChildGjsSession(), m_dwDataID);
    if (!slot || m_bReview) return;
    // The length is capped at the buffer size, so the reader cannot run past the buffer whatever
    // length was reported.
    ReadPacket(slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize), nFlag);
}

bool CGjsBoardModule::ReadPacket(const char* packet, size_t length, int redraw) {
    const std::optional<GjsQuoteRecord> rec = ReadGjsQuoteRecord(packet, length);
    if (!rec) {
        TRACE("auxfeed: precious-metals quote record cut short (%zu bytes)\n", length);
        return false;
    }
    if (rec->stockId != m_lStockID) return false;
    CString before[auxfeed::kBoardFigures];
    COLORREF colours[auxfeed::kBoardFigures] = {};
    // ValueText and ValueColour read m_Record, so the old results must be saved before it is
    // replaced.
    for (int i = 0; i < auxfeed::kBoardFigures; ++i) {
        before[i] = ValueText(i);
        colours[i] = ValueColour(i);
    }
    const int32_t time = m_Record.time;
    const bool first = !m_bHaveRecord;
    m_Record = *rec;
    m_bHaveRecord = true;
    if (!redraw) return true;
    // The first record fills the whole board, so comparing cell by cell would gain nothing.
    if (first) {
        Invalidate(m_rect);
        return true;
    }
    for (int i = 0; i < auxfeed::kBoardFigures; ++i) {
        // Colours are compared as well because a new previous settlement can recolour a price
        // whose text stays the same: 400 is above 398 but below 402.
        if (ValueText(i) != before[i] || ValueColour(i) != colours[i]) Invalidate(FigureRect(i));
    }
    if (m_Record.time != time) Invalidate(TimeRect());
    return true;
}

// ---- Figures ---------------------------------------------------------------------------------------

const char* CGjsBoardModule::Label(int figure) const {
    return figure >= 0 && figure < auxfeed::kBoardFigures ? kLabels[figure] : "";
}

CString CGjsBoardModule::ValueText(int figure) const {
    if (!m_bHaveRecord) return "--";
    const GjsQuoteRecord& r = m_Record;
    // The record's prevClose serves as the previous settlement on this board, for the change and
    // for the colours alike.
    const auxfeed::MetalsChange change = auxfeed::ChangeOf(r.last, r.prevClose);
    // Contracts trade in lots of their own: volumes and the open interest show as they come.
    auto lots = [](float v) { return v > 0 ? g_MyformatVolume(1, 0, v) : CString("--"); };
    switch (figure) {
        case kLast:
            return PriceText(r.last, m_nDecimals);
        case kChange:
            return change.valid ? ChangeText(change.change, m_nDecimals) : CString("--");
        case kBid:
            return PriceText(r.bidPrice[0], m_nDecimals);
        case kAsk:
            return PriceText(r.askPrice[0], m_nDecimals);
        case kOpen:
            return PriceText(r.open, m_nDecimals);
        case kPercent:
            return change.valid ? PercentText(change.percent) : CString("--");
        case kHigh:
            return PriceText(r.high, m_nDecimals);
        case kPrevSettle:
            return PriceText(r.prevClose, m_nDecimals);
        case kLow:
            return PriceText(r.low, m_nDecimals);
        case kSettle:
            return PriceText(r.settle, m_nDecimals);
        case kVolume:
            return lots(r.totalVolume);
        case kInterest:
            return lots(r.openInterest);
        default:
            return "";
    }
}

// Does not test m_bHaveRecord: before the first record it works from the default one, while
// ValueText shows "--".
COLORREF CGjsBoardModule::ValueColour(int figure) const {
    const GjsQuoteRecord& r = m_Record;
    switch (figure) {
        case kLast:
            return MoveColour(r.last, r.prevClose);
        case kChange:
        case kPercent: {
            const auxfeed::MetalsChange c = auxfeed::ChangeOf(r.last, r.prevClose);
            // An invalid change is shown as "--", so it takes the flat colour and does not look
            // like a rise or fall.
            return c.valid ? MoveColour(r.last, r.prevClose) : g_MyUiColor[kSchemeFlat];
        }
        case kBid:
            return MoveColour(r.bidPrice[0], r.prevClose);
        case kAsk:
            return MoveColour(r.askPrice[0], r.prevClose);
        case kOpen:
            return MoveColour(r.open, r.prevClose);
        case kHigh:
            return MoveColour(r.high, r.prevClose);
        case kLow:
            return MoveColour(r.low, r.prevClose);
        case kSettle:
            return MoveColour(r.settle, r.prevClose);
        case kVolume:
        case kInterest:
            return g_MyUiColor[kSchemeVolume];
        // The previous settlement also ends up here: it is the reference for the others and has no
        // move of its own.
        default:
            return g_MyUiColor[kSchemeFlat];
    }
}

// ---- Drawing ---------------------------------------------------------------------------------------

void CGjsBoardModule::Draw(CDC* pDC, int erase) {
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, erase);
    pDC->FillSolidRect(&m_rect, g_MyUiColor[kSchemeBackground]);
    CFont* oldFont = PanelFont() ? pDC->SelectObject(PanelFont()) : nullptr;
    const CRect title = TitleRect();
    CRect text(title.left + kPad, title.top, title.right - kPad, title.bottom);
    if (const CStock* stock = g_MyGetStock(m_lStockID)) {
        const CString name = stock->GetName();
        DrawCellText(pDC, text, name, g_MyUiColor[kSchemeName], DT_LEFT);
        // Moves past the name, as is done after the code below, so that text ends up as the room
        // left for the time.
        text.left += TextWidth(pDC, name) + 6;
        DrawCellText(pDC, text, stock->GetCode(), g_MyUiColor[kSchemeName], DT_LEFT);
        text.left += TextWidth(pDC, stock->GetCode()) + 6;
    }
    if (m_bHaveRecord && m_Record.time > 0) {
        // The quote is stamped in seconds since 1970; it shows on the exchange's clock.
        const std::tm t = platform::ExchangeTm(static_cast<time_t>(m_Record.time));
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
        // The time only where it does not run into the contract's name.
        if (TextWidth(pDC, time) <= text.Width())
            DrawCellText(pDC, text, time, g_MyUiColor[kSchemeLabel], DT_RIGHT);
    }
    for (int i = 0; i < auxfeed::kBoardFigures; ++i) {
        const CRect cell = FigureRect(i);
        // Later figures never lie higher, so the loop can end at the first one that does not fit.
        if (cell.bottom > m_rect.bottom) break;  // a board too short shows what fits whole
        CRect inner(cell.left + kPad, cell.top, cell.right - kPad, cell.bottom);
        DrawCellText(pDC, inner, Label(i), g_MyUiColor[kSchemeLabel], DT_LEFT);
        // The value right-aligned after its label; one too wide for the cell gives way to its label.
        const CString value = ValueText(i);
        inner.left += TextWidth(pDC, Label(i)) + 4;
        if (TextWidth(pDC, value) <= inner.Width()) DrawCellText(pDC, inner, value, ValueColour(i), DT_RIGHT);
    }
    CPen* oldPen = pDC->SelectObject(&m_pen);
    pDC->MoveTo(m_rect.left, title.bottom);
    pDC->LineTo(m_rect.right, title.bottom);
    if (m_pView && m_pView->m_bBorderLeft) {
        pDC->MoveTo(m_rect.left, m_rect.top);
        pDC->LineTo(m_rect.left, m_rect.bottom);
    }
    // The pen and font are put back because a GDI object must not be deleted while selected, and
    // ApplyConfig deletes m_pen.
    pDC->SelectObject(oldPen);
    if (oldFont) pDC->SelectObject(oldFont);
}

// ---- CL1QuoteViewG ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CL1QuoteViewG, CPanelView)

CL1QuoteViewG::CL1QuoteViewG() {
    // The module repaints through its owner; without this its Invalidate returns at once and new
    // records would not show.
    m_pHosted->m_pOwner = this;
}

CL1QuoteViewG::~CL1QuoteViewG() = default;

void CL1QuoteViewG::RequestData() {
    m_pHosted->RequestData();
}

void CL1QuoteViewG::ApplyConfig() {
    m_pHosted->ApplyConfig();
    // The module has its new pen by now, and the other colours are read while drawing, so a full
    // repaint applies the scheme.
    if (GetSafeHwnd()) Invalidate(FALSE);
}
