#include "src/panelbase/ReviewHolder.h"

#include "src/stockdb/DataMng.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

namespace panelbase {

void TakeReviewHolder(LONG stockId, CDataMng*& holder, LONG& holderStockId) {
    CStock* stock = g_MyGetStock(stockId);
    if (!stock) return;
    ReleaseReviewHolder(holder, holderStockId);
    holder = stock->RequestData(EM_DATA_REVIEW, EM_PERIOD_DAY);
    holderStockId = holder ? stockId : -1;
    // The day's snapshots come from today's replay file when one was kept; otherwise the quote
    // server sends them, and those of the rest of the day as it goes on. The page that makes the
    // holder asks once; the pages that share it later read what came.
    if (auto* review = dynamic_cast<CReviewData*>(holder);
        review && review->m_nRef == 1 && review->m_nCount == 0)
        review->GetData();
}

void ReleaseReviewHolder(CDataMng*& holder, LONG& holderStockId) {
    if (holder) {
        if (CStock* stock = g_MyGetStock(holderStockId)) {
            // Compared by address only: a holder its stock no longer keeps is not read.
            for (INT_PTR i = 0; i < stock->m_arrDataMng.GetSize(); ++i) {
                if (stock->m_arrDataMng[i] == holder) {
                    stock->FreeData(holder);
                    break;
                }
            }
        }
    }
    holder = nullptr;
    holderStockId = -1;
}

}  // namespace panelbase
