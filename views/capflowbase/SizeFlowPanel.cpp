/*
 * Requests, receives and stores the order-size series of the panel's stock, leaving layout and
 * drawing to the derived class. A reply passes from the data slot through the wire reader into
 * m_series, and OnSeries then hears what moved. SetStockID empties the series but sends nothing,
 * so RequestData has to follow it before data of the new stock arrives.
 */
#include "views/capflowbase/SizeFlowPanel.h"

#include "views/capflowbase/FlowDrawing.h"
#include "src/appstate/ControlId.h"
#include "src/capflow/FundFlowWire.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/OffScreenPaint.h"
#include "platform/core/Process.h"

#include <algorithm>

namespace capflowbase {

CSizeFlowPanel::CSizeFlowPanel() : m_dwDataId(static_cast<DWORD>(g_MyGetControlID())) {}

CSizeFlowPanel::~CSizeFlowPanel() {
    if (m_bRequested) capflow::Cancel(m_dwDataId);
}

void CSizeFlowPanel::RequestData() {
    // A security the panel does not serve also ends the request still standing for the previous
    // one, so its pushes stop.
    if (!Serves(g_MyGetStock(m_lStockID))) {
        RemoveData(1);
        return;
    }
    // Today's series, the day so far at once and then a push after every new trade.
    m_bRequested = capflow::Send(m_dwDataId, capflow::kSeriesType,
                                 capflow::EncodeSeriesRequest(m_lStockID, capflow::kSizeSeriesKind, 0));
}

void CSizeFlowPanel::RemoveData(int nFlag) {
    if (!nFlag || !m_bRequested) return;
    capflow::Cancel(m_dwDataId);
    m_bRequested = false;
}

void CSizeFlowPanel::ProcData(int) {
    CCommData* slot = datalink::TakeReply(capflow::QuoteSession(), m_dwDataId);
    if (!slot) return;
    // The reported length is capped at the buffer size, so the reader stays inside the buffer.
    const size_t length = std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize);
    const CStock* stock = g_MyGetStock(m_lStockID);
    capflow::SeriesReply reply;
    if (!capflow::ReadSeriesReply(slot->m_pRecvBuf, length, capflow::kSizeSeriesKind,
                                  capflow::UsesShortPrice(stock), stock && stock->IsIndex(), reply))
        return;
    // SetStockID leaves the old request standing, so an answer for the previous stock can still
    // arrive here and must not enter the new stock's series.
    if (reply.stockId != m_lStockID || reply.kind != capflow::kSizeSeriesKind || reply.date != 0) {
        OutputDebugString("capflowbase: order-size series of another stock or kind, dropped");
        return;
    }
    // Latest returns a copy, so these totals survive Store overwriting the series.
    const SizeAmounts before = m_series.Latest();
    const int held = m_series.Count();
    const int changedFrom = m_series.Store(reply);
    if (changedFrom < 0) return;
    const SizeAmounts after = m_series.Latest();
    // The count is compared too, because a new minute can arrive with unchanged totals.
    const bool latestChanged =
        held != m_series.Count() || before.buy != after.buy || before.sell != after.sell;
    OnSeries(changedFrom, latestChanged);
}

void CSizeFlowPanel::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    m_lStockID = lStockID;
    m_series.Clear();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CSizeFlowPanel::ApplyConfig() {
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CSizeFlowPanel::OnPaint() {
    platform::ui::PaintOffScreen(this, [this](CDC* dc, const CRect& client) {
        dc->FillSolidRect(&client, BackColour());
        Draw(dc, client);
    });
}

BOOL CSizeFlowPanel::OnEraseBkgnd(CDC*) {
    // Reports the background as erased; OnPaint fills it off screen, which avoids flicker.
    return TRUE;
}

}  // namespace capflowbase
