// Daily limit prices from the stock table.

#include "src/stockdb/StockTable.h"

#include "src/stockdb/Stock.h"

int g_myCalcRFLimitPrice(LONG stockId, float& limitUp, float& limitDown) {
    const CStock* stock = g_MyGetStock(stockId);
    if (!stock) return 0;
    const double rate = stock->CalculateZDTPer() == 10 ? 0.1 : 0.05;
    const double base = stock->m_fValue[0];
    limitUp = static_cast<float>(base * (1 + rate) + 0.00001);
    limitDown = static_cast<float>(base * (1 - rate) + 0.00001);
    return 1;
}
