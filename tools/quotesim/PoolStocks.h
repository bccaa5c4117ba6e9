#pragma once
// The stock pool's file "OptPool_Stock.dat" on the data server
// ("newhqdata/data/info/stockpool/OptPool_Stock.dat"): an 8-byte header (update date and time)
// and one 64-byte record per pooled share (id, selection date and time, then floats: days long,
// profit, hot-spot date, institution count, institution date, long/short state, pattern stage,
// 24 reserved bytes), little-endian. Every third share of the market is pooled: a third of them
// on the trading date, the others on earlier days, and one without a selection date.

#include <cstdint>
#include <string>

namespace quotesim {

class DataServer;
class Market;

constexpr const char* kPoolStockServerPath = "newhqdata/data/info/stockpool/OptPool_Stock.dat";

std::string BuildPoolStockFile(const Market& market, uint32_t tradeDate);
void InstallPoolStocks(DataServer& data, const Market& market, uint32_t tradeDate);

}  // namespace quotesim
