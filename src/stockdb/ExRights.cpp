/*
 * Both loaders take their key from ExRightsKey, so a stock without one leaves the caller with an
 * empty result and no lookup is made.
 */
#include "src/stockdb/ExRights.h"

#include "src/stockdb/Stock.h"

namespace stockdb {

std::optional<LONG> ExRightsKey(const CStock& stock) {
    if (stock.IsIndex()) return std::nullopt;
    if (stock.m_cMarket == 0) return stock.GetID();
    // The modulo drops the market digit: stock id 1000001 becomes key 1.
    if (stock.m_cMarket == 1) return stock.GetID() % 1000000;
    return std::nullopt;
}

void LoadExRights(CKlyArray<CPowerData>& records, const CStock* stock) {
    records.RemoveAll();
    if (!stock) return;
    if (const std::optional<LONG> key = ExRightsKey(*stock)) g_MyLoadPowerById(records, *key);
}

std::vector<CPowerData> ExRightsOf(const CStock& stock) {
    const std::optional<LONG> key = ExRightsKey(stock);
    if (!key) return {};
    const std::span<const CPowerData> records = appstate::PowerRecordsOf(*key);
    return std::vector<CPowerData>(records.begin(), records.end());
}

}  // namespace stockdb
