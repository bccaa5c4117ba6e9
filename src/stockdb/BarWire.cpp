#include "src/stockdb/BarWire.h"

#include "src/stockdb/StockTable.h"

#include "platform/core/Process.h"

namespace stockdb {

namespace {

void PutBig(std::string& body, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) body.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string DayBarsRequest(LONG stockId, int16_t kind, int16_t wanted, int16_t second) {
    std::string body;
    PutBig(body, static_cast<uint32_t>(stockId), 4);
    PutBig(body, static_cast<uint16_t>(kind), 2);
    PutBig(body, static_cast<uint16_t>(wanted), 2);
    PutBig(body, static_cast<uint16_t>(second), 2);
    return body;
}

std::optional<DayBarsReply> ReadDayBarsReply(const char* body, size_t length, int maxBars) {
    platform::ByteReader r(body, length, platform::ByteOrder::Big);
    DayBarsReply reply;
    uint8_t flag = 0;
    int16_t count = 0;
    if (!r.I32(reply.stockId) || !r.I16(reply.kind) || !r.U8(flag) || !r.I16(reply.total) ||
        !r.I16(reply.first) || !r.I16(count) || count < 0 || count > maxBars) {
        TRACE("stockdb: day-bar answer of %zu bytes dropped\n", length);
        return std::nullopt;
    }
    const CStock* stock = g_MyGetStock(reply.stockId);
    if (!stock || !ReadWireBars(r, HasShortWirePrices(stock), static_cast<size_t>(count), reply.bars)) {
        TRACE("stockdb: day-bar answer of stock %d dropped\n", static_cast<int>(reply.stockId));
        return std::nullopt;
    }
    return reply;
}

}  // namespace stockdb
