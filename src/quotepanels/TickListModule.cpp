#include "src/quotepanels/TickListModule.h"

#include "src/quotepanels/QuoteWire.h"

#include "src/appstate/ControlId.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"

using namespace quotepanels;

CTickListModule::CTickListModule(int gjsPushKind) : m_nGjsPushKind(gjsPushKind) {
    m_dwTickID = static_cast<DWORD>(g_MyGetControlID());
    m_dwGjsTickID = static_cast<DWORD>(g_MyGetControlID());
    m_dwGjsQuoteID = static_cast<DWORD>(g_MyGetControlID());
}

CTickListModule::~CTickListModule() = default;

CClientSocket* CTickListModule::QuoteSession() const {
    return m_pChildView ? &m_pChildView->m_DataSocket : nullptr;
}
CClientSocket* CTickListModule::GjsSession() const {
    return m_pChildView ? &m_pChildView->m_GJSDataSocket : nullptr;
}

void CTickListModule::TakeStockTraits(const CStock& stock) {
    m_fPreClose = stock.GetValue(0);
    m_bPrice3Decimal = stock.IsPrice3Decimal();
    m_bHandUnit = stock.IsHandUnit();
    m_bZQ = stock.IsZQ();
    m_bGjs = (stock.m_cMarket == 3 || stock.m_cMarket == 4) ? 1 : 0;
}

void CTickListModule::RequestGjsTicks() {
    m_Builder.RequestTicks(GjsSession(), m_dwGjsTickID, m_lStockID);
}

void CTickListModule::RequestGjsQuote() {
    CClientSocket* session = GjsSession();
    CCommData* slot = session ? FindOrAddSlot(*session, m_dwGjsQuoteID, kGjsSnapshotType, true) : nullptr;
    if (!slot) return;
    SendBody(*session, slot, m_dwGjsQuoteID, GjsPushRequestBody(m_lStockID, m_nGjsPushKind));
}

void CTickListModule::ProcGjsTicks(int redraw) {
    TickBatch batch;
    std::vector<tagBargainTick> ticks;
    if (m_Builder.FromTickSlot(GjsSession(), m_dwGjsTickID, batch, ticks)) TakeGjsBatch(redraw, batch, ticks);
}

void CTickListModule::ProcGjsQuote(int redraw) {
    TickBatch batch;
    std::vector<tagBargainTick> ticks;
    if (m_Builder.FromQuoteSlot(GjsSession(), m_dwGjsQuoteID, m_lStockID, m_nLoadedTo >= 1, batch, ticks))
        TakeGjsBatch(redraw, batch, ticks);
}
