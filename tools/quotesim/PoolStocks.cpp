#include "tools/quotesim/PoolStocks.h"

#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/Market.h"

#include <chrono>
#include <cstring>

namespace quotesim {

namespace {

void PutLe(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void PutLeF(std::string& out, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    PutLe(out, bits);
}

// yyyymmdd of `back` calendar days before a date in the same month or the month before
// (enough for the few days the pool looks back).
uint32_t DaysBefore(uint32_t date, int back) {
    int y = static_cast<int>(date / 10000), m = static_cast<int>(date / 100 % 100),
        d = static_cast<int>(date % 100);
    d -= back;
    while (d < 1) {
        if (--m < 1) {
            m = 12;
            --y;
        }
        d += 30;
    }
    return static_cast<uint32_t>(y * 10000 + m * 100 + d);
}

// The file keeps some dates as floats, which hold yyyymmdd numbers of this size exactly only
// when they are even: such a date is the day before when it would be odd.
float FloatDate(uint32_t date) {
    return static_cast<float>(date % 2 ? DaysBefore(date, 1) : date);
}

}  // namespace

std::string BuildPoolStockFile(const Market& market, uint32_t tradeDate) {
    std::string out;
    PutLe(out, tradeDate);
    PutLe(out, 150000);
    int n = 0;
    for (const SimStock& s : market.Stocks()) {
        if (s.isIndex || s.market == Exchange::Sector) continue;
        if (n++ % 3 != 0) continue;
        const int k = n / 3;
        const bool noDate = k == 5;
        PutLe(out, s.id);
        PutLe(out, noDate ? 0 : (k % 3 == 0 ? tradeDate : DaysBefore(tradeDate, 1 + k % 7)));
        PutLe(out, 93000 + static_cast<uint32_t>(k % 6) * 1000 + static_cast<uint32_t>(k % 5) * 100);
        PutLeF(out, static_cast<float>(k % 12));                                  // days long
        PutLeF(out, static_cast<float>(k % 9) * 1.5f - 3.0f);                     // profit
        PutLeF(out, FloatDate(DaysBefore(tradeDate, k % 4)));                     // hot-spot date
        PutLeF(out, static_cast<float>(k % 4));                                   // institution count
        PutLeF(out, k % 4 ? FloatDate(DaysBefore(tradeDate, 2 + k % 5)) : 0.0f);  // institution date
        PutLeF(out, static_cast<float>(1 + k % 3));                               // long/short: 1, 2, 3
        PutLeF(out, static_cast<float>(1 + k % 6));                               // pattern stage
        out.append(24, '\0');
    }
    return out;
}

void InstallPoolStocks(DataServer& data, const Market& market, uint32_t tradeDate) {
    // The file time is the trade date's midnight (UTC): the same answer from run to run of a day.
    using namespace std::chrono;
    const sys_days day{year_month_day{year{static_cast<int>(tradeDate / 10000)}, month{tradeDate / 100 % 100},
                                      std::chrono::day{tradeDate % 100}}};
    data.SetFile(kPoolStockServerPath, BuildPoolStockFile(market, tradeDate),
                 static_cast<int32_t>(day.time_since_epoch().count() * 86400));
}

}  // namespace quotesim
