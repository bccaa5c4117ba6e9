#pragma once
// Day and minute bars as the quote server sends them (day-bar pages and the minute-bar reply):
// big-endian, each bar its time stamp, open, high, low and close, amount and volume. A-shares
// (Shanghai and Shenzhen) carry their four prices as 16-bit hundredths (20 bytes a bar), other
// stocks as 32-bit floats (28 bytes a bar).

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockRecords.h"

#include "platform/core/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stockdb {

// Whether the server sends the stock's bar and tick prices as 16-bit hundredths.
inline bool HasShortWirePrices(const CStock* stock) {
    return stock && (stock->m_dwType & (STOCK_SH_A | STOCK_SZ_A)) != 0;
}

// Reads count bars into bars (the fields the wire does not carry stay zero). Unless all of them
// lie in the reader, nothing is read or reserved and false is returned.
inline bool ReadWireBars(platform::ByteReader& r, bool shortPrices, size_t count,
                         std::vector<CHisDay>& bars) {
    if (!r.Fits(count, shortPrices ? 20 : 28)) return false;
    bars.assign(count, CHisDay{});
    for (CHisDay& bar : bars) {
        r.I32(bar.m_lDate);
        float* prices[4] = {&bar.m_fOpen, &bar.m_fHigh, &bar.m_fLow, &bar.m_fClose};
        for (float* price : prices) {
            if (shortPrices) {
                int16_t hundredths = 0;
                r.I16(hundredths);
                *price = static_cast<float>(hundredths) / 100.0f;
            } else {
                r.F32(*price);
            }
        }
        r.F32(bar.m_fAmount);
        r.F32(bar.m_fVolume);
    }
    return r.Ok();
}

// ---- The day-bar request (2008) and its answer ----
//
// Request: u32 stock, i16 kind (1: the day bars), i16 the bars wanted, i16 a second count (the
// daily list asks for the bars it lacks there; the other pages repeat the first). Answer: u32
// stock, i16 kind, u8 flag, i16 the bars the server holds, i16 the first bar sent, i16 the bars
// sent, then those bars as ReadWireBars reads them, oldest first, unadjusted.

constexpr WORD kDayBarsType = 2008;
constexpr int16_t kDayBarsKind = 1;

std::string DayBarsRequest(LONG stockId, int16_t kind, int16_t wanted, int16_t second);

struct DayBarsReply {
    int32_t stockId = 0;
    int16_t kind = 0;
    int16_t total = 0;
    int16_t first = 0;
    std::vector<CHisDay> bars;
};
// Reads a whole answer: its head and its bars, their prices as the stock of the answer sends them.
// Nothing (with a debug trace) when it is cut short, its count is below zero or above maxBars, or
// the stock table does not hold its stock.
std::optional<DayBarsReply> ReadDayBarsReply(const char* body, size_t length, int maxBars);

}  // namespace stockdb
