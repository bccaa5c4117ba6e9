#pragma once
// The replay (review) data holder that modules and panel views take from their stock while
// review mode is on. The holder is given back to the stock it came from, found again by id,
// so a view whose stock changed meanwhile never releases another stock's holder, and a stock
// that left the table is never touched.

#include "platform/core/WinDef.h"

class CDataMng;

namespace panelbase {

// When stock stockId exists: gives back the holder held (if any), then takes that stock's
// replay holder (CStock::RequestData(5, 0)) into holder, asking the quote server for the day's
// snapshots when the holder is new and no replay file filled it. Otherwise nothing changes.
void TakeReviewHolder(LONG stockId, CDataMng*& holder, LONG& holderStockId);
// Gives the holder back to its stock when that stock still holds it; holder becomes null.
void ReleaseReviewHolder(CDataMng*& holder, LONG& holderStockId);

// Review mode of a module or a panel view, which keep the same review fields by name (each in
// its own place among its members) and the same data protocol. holderStockId is the page's
// private record of the stock its holder came from.
//
// Review mode replays the day's snapshots: the page takes its stock's replay holder, drops its
// live subscriptions (RemoveData(1)), and a derived Review then applies the holder's records
// from m_nReviewPos up to the time it is given.
template <class Page>
void StartReviewMode(Page& page, LONG& holderStockId) {
    TakeReviewHolder(page.m_lStockID, page.m_pReviewData, holderStockId);
    page.RemoveData(1);
    page.m_bReview = 1;
    page.m_nReviewStamp = 1;
    page.m_nReviewPos = 0;
    page.m_lReviewTime = 0;
}

// Review mode off: the holder goes back to its stock and the live data is asked for again.
template <class Page>
void EndReviewMode(Page& page, LONG& holderStockId) {
    page.m_bReview = 0;
    ReleaseReviewHolder(page.m_pReviewData, holderStockId);
    page.RequestData();
}

}  // namespace panelbase
