#pragma once
// The stock-pool databases of the data server: for a trading day and the two weekdays before
// it, the picks of the four selection models as encrypted databases under
// "\data\blockfile\<date>\1530_1.db" … "1533_1.db" (tables db1530 … db1533, columns ob_code,
// ob_date, ob_time, ob_zf and each model's own). The keys are the installation's
// (resources/config_keys.ini, section [pickpool]); without them no database is served.
//
// Which stocks a model picks is fixed by the stock's place in the market and the day, so the
// three days overlap: the hot-topic, fund-flow and K-line models share some picks (a composite
// selection finds them), and every list holds one stock the market does not have.

#include <cstdint>
#include <string>
#include <vector>

namespace quotesim {

class DataServer;
class Market;

struct PoolPick {
    std::string obCode;                  // "B600000" / "A000001"
    int date = 0;                        // yyyymmdd
    int time = 0;                        // hhmm
    double zf = 0, a = 0, b = 0, c = 0;  // change and the model's three numbers
    int type = 0;                        // K-line pattern code
};

// The picks of model kind (0 hot topics, 1 fund flow, 2 K-line, 3 institutions) on date, all of
// them stocks of the market; withUnknownStock adds a pick of a stock the market does not hold
// (B609999), with the file's own values, for a reader that must cope with one.
std::vector<PoolPick> PoolPicks(const Market& market, int kind, int date, bool withUnknownStock = false);
// One model's database with those picks, written under key; empty when it cannot be written.
std::string BuildPoolDatabase(int kind, const std::vector<PoolPick>& picks, const std::string& key);
// Stores every model's database of tradeDate and the two weekdays before it.
void InstallPoolDatabases(DataServer& data, const Market& market, int tradeDate = 20240105,
                          bool withUnknownStock = false);

}  // namespace quotesim
