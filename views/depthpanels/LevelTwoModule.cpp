/*
 * Carries a depth panel's request from sending to reply under one data id, taken at construction
 * and used to send, cancel and pick up. A stock change cancels the old request first, then takes
 * the new stock's figures, whose requestable flag decides whether RequestData sends anything. A
 * replay closes the same path: nothing is sent and replies are not read until EndReview.
 */
#include "views/depthpanels/LevelTwoModule.h"

#include "views/depthpanels/DepthWire.h"
#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/quotepanels/PanelCells.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/Wnd.h"

CLevelTwoModule::CLevelTwoModule() {
    m_dwDataID = static_cast<DWORD>(g_MyGetControlID());
    m_pen.CreatePen(PS_SOLID, 0, g_MyUiColor[quotepanels::kSchemeLine]);
}

CLevelTwoModule::~CLevelTwoModule() {
    // A virtual call in a destructor reaches this class's own RemoveData, whatever a derived class
    // overrides.
    RemoveData(1);
}

void CLevelTwoModule::RemoveData(int nFlag) {
    if (nFlag) depthpanels::CancelLevelTwo(m_dwDataID);
}

void CLevelTwoModule::ApplyConfig() {
    m_pen.DeleteObject();
    m_pen.CreatePen(PS_SOLID, 0, g_MyUiColor[quotepanels::kSchemeLine]);
}

void CLevelTwoModule::TakeStockFigures(const CStock* stock) {
    m_fPreClose = stock ? stock->GetValue(0) : 0;
    m_nDecimals = quotepanels::PriceDecimals(stock);
    m_bHandUnit = stock ? stock->IsHandUnit() : 0;
    m_bZQ = stock ? stock->IsZQ() : 0;
    m_bRequestable = depthpanels::HasLevelTwoBook(stock);
}

// ---- CDepthBookModule ------------------------------------------------------------------------------

void CDepthBookModule::RequestData() {
    if (m_bReview || !m_bRequestable) return;
    depthpanels::SendDepthRequest(m_dwDataID, m_lStockID);
}

void CDepthBookModule::ProcData(int nFlag) {
    // The reply is taken before the replay test, so one arriving during a replay is picked up and
    // dropped.
    const std::optional<std::string> body = depthpanels::TakeLevelTwoReply(m_dwDataID);
    if (!body || m_bReview) return;
    ReadReply(body->data(), body->size(), nFlag);
}

void CDepthBookModule::SetStockID(LONG lStockID) {
    // Setting the same stock again refreshes its figures but keeps the standing request and the
    // book.
    const bool changed = lStockID != m_lStockID;
    if (changed) RemoveData(1);
    CModule::SetStockID(lStockID);
    TakeStockFigures(g_MyGetStock(lStockID));
    if (changed) ClearBook();
}

void CDepthBookModule::StartReview() {
    CModule::StartReview();
    RemoveData(1);
    ClearBook();
}

void CDepthBookModule::EndReview() {
    // A replayed book gives way to the live one, which is asked for again.
    ClearBook();
    // RequestData sends nothing while m_bReview is set, so the base has to end the replay before
    // it is called.
    CModule::EndReview();
    RequestData();
}

void CDepthBookModule::ClearBook() {
    m_bHaveBook = false;
    m_Book = depthpanels::DepthBook{};
    Invalidate(m_rect);
}

// ---- CLevelTwoModule ------------------------------------------------------------------------------

void CLevelTwoModule::Invalidate(const CRect& rc) {
    if (!m_pOwner || !m_pOwner->GetSafeHwnd() || rc.IsRectEmpty()) return;
    // Clipping to m_rect keeps a module from repainting its owner's area outside itself.
    CRect area = rc;
    area.IntersectRect(&area, &m_rect);
    if (!area.IsRectEmpty()) m_pOwner->InvalidateRect(&area, FALSE);
}
