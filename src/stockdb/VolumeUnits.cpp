/*
 * A lot-counted security gives 1 before the bond test, so a lot-counted bond never gives 10.
 */
#include "src/stockdb/VolumeUnits.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

float LotsToBarVolume(LONG stockId) {
    const CStock* stock = g_MyGetStock(stockId);
    if (!stock || stock->IsHandUnit()) return 1;
    return stock->IsZQ() ? 10.0f : 100.0f;
}
