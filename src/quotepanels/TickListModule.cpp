/*
 * Routes one stock's trade requests and answers by market. TakeStockTraits sets m_bGjs, and from
 * then on RequestData and ProcData go either to the quote server's 2007 slot or to the
 * precious-metals slots. Quote-server bodies end in the derived list's ReadTickReply, while
 * precious-metals answers pass through m_Builder and reach the list as batches in TakeGjsBatch.
 * The traits must therefore be taken before the first request for a stock.
 */
#include "src/quotepanels/TickListModule.h"

#include "src/quotepanels/QuoteWire.h"

#include "src/appstate/ControlId.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"

#include <algorithm>

using namespace quotepanels;

CTickListModule::CTickListModule(int gjsPushKind) : m_nGjsPushKind(gjsPushKind) {
    m_dwTickID = static_cast<DWORD>(g_MyGetControlID());
    m_dwGjsTickID = static_cast<DWORD>(g_MyGetControlID());
    m_dwGjsQuoteID = static_cast<DWORD>(g_MyGetControlID());
}

CTickListModule::~CTickListModule() = default;

void CTickListModule::TakeStockTraits(const CStock& stock) {
    m_fPreClose = stock.GetValue(0);
    // Set before the two flags below, which read it.
    m_bGjs = (stock.m_cMarket == 3 || stock.m_cMarket == 4) ? 1 : 0;
    // The precious-metals session counts its trades in lots and prices them to three decimals,
    // as the contract's quote board shows them (the stock table's rules of the metals market);
    // taken as a share's, a trade of a few lots would read 0.
    m_bPrice3Decimal = m_bGjs || stock.IsPrice3Decimal();
    m_bHandUnit = m_bGjs || stock.IsHandUnit();
    m_bZQ = stock.IsZQ();
}

void CTickListModule::RequestData() {
    if (m_bGjs) {
        RequestGjsTicks();
        return;
    }
    RequestTicks(quotepanels::ChildQuoteSession(), m_dwTickID, m_lStockID, m_nWanted);
}

void CTickListModule::ProcData(int nRedraw) {
    if (m_bGjs) {
        // The tick answer goes first because ProcGjsQuote tells the builder whether trades are
        // held (m_nLoadedTo >= 1), so an answer taken here already counts for a push waiting
        // beside it.
        ProcGjsTicks(nRedraw);
        ProcGjsQuote(nRedraw);
        return;
    }
    CCommData* slot = datalink::TakeReply(quotepanels::ChildQuoteSession(), m_dwTickID);
    if (!slot) return;
    // The length is capped at the packet buffer's size, so the reader's bounds never reach past
    // the buffer.
    ReadTickReply(slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize), nRedraw);
}

void CTickListModule::RequestGjsTicks() {
    m_Builder.RequestTicks(quotepanels::ChildGjsSession(), m_dwGjsTickID, m_lStockID);
}

void CTickListModule::RequestGjsQuote() {
    CClientSocket* session = quotepanels::ChildGjsSession();
    CCommData* slot = session ? FindOrAddSlot(*session, m_dwGjsQuoteID, kGjsSnapshotType, true) : nullptr;
    if (!slot) return;
    SendBody(*session, slot, m_dwGjsQuoteID, GjsPushRequestBody(m_lStockID, m_nGjsPushKind));
}

void CTickListModule::ProcGjsTicks(int redraw) {
    TickBatch batch;
    std::vector<tagBargainTick> ticks;
    if (m_Builder.FromTickSlot(quotepanels::ChildGjsSession(), m_dwGjsTickID, batch, ticks))
        TakeGjsBatch(redraw, batch, ticks);
}

void CTickListModule::ProcGjsQuote(int redraw) {
    TickBatch batch;
    std::vector<tagBargainTick> ticks;
    if (m_Builder.FromQuoteSlot(quotepanels::ChildGjsSession(), m_dwGjsQuoteID, m_lStockID, m_nLoadedTo >= 1,
                                batch, ticks))
        TakeGjsBatch(redraw, batch, ticks);
}
