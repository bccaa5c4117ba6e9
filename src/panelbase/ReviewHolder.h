#pragma once
// The replay (review) data holder that modules and panel views take from their stock while
// review mode is on. The holder is given back to the stock it came from, found again by id,
// so a view whose stock changed meanwhile never releases another stock's holder, and a stock
// that left the table is never touched.

#include "platform/core/WinDef.h"

class CDataMng;

namespace panelbase {

// When stock stockId exists: gives back the holder held (if any), then takes that stock's
// replay holder (CStock::RequestData(5, 0)) into holder. Otherwise nothing changes.
void TakeReviewHolder(LONG stockId, CDataMng*& holder, LONG& holderStockId);
// Gives the holder back to its stock when that stock still holds it; holder becomes null.
void ReleaseReviewHolder(CDataMng*& holder, LONG& holderStockId);

}  // namespace panelbase
