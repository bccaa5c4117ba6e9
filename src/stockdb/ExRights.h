#pragma once
// A stock's ex-rights events ("power.dat", loaded into g_MyPowerArray): every page that adjusts
// prices or prints the events finds them here, by one rule of which key files them.
//
// The file keys a Shanghai share's records by its stock id and a Shenzhen share's by its
// six-digit code (the stock id modulo 1,000,000). An index has none: its key would be another
// market's share's (the Shanghai composite's id 1 is the code of the Shenzhen share 000001),
// and the securities of the other markets have none either.

#include "src/appstate/FinanceData.h"

#include "platform/core/WinDef.h"

#include <optional>
#include <vector>

class CStock;

namespace stockdb {

// The key the stock's records are filed under; none for an index or a security of a market
// other than Shanghai (0) and Shenzhen (1).
std::optional<LONG> ExRightsKey(const CStock& stock);
// Empties records, then loads the stock's records into them in their own order (a descending
// array receives them newest first); nothing for a null stock or one without a key.
void LoadExRights(CKlyArray<CPowerData>& records, const CStock* stock);
// The stock's records, oldest first (none without a key).
std::vector<CPowerData> ExRightsOf(const CStock& stock);

}  // namespace stockdb
