#include "tools/quotesim/GroupStat.h"

#include "tools/quotesim/FieldValues.h"
#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"

#include <algorithm>
#include <mutex>

namespace quotesim {

std::vector<std::string> GroupStatReplies(const Market& market, const std::string& requestBody) {
    BodyReader r(requestBody, ByteOrder::Big);
    uint8_t selector = 0;
    uint16_t n = 0;
    if (!r.U8(selector) || !r.U16(n) || (selector != 0xFF && selector != kGroupStatSectorSelector) ||
        n == 0 || n > kGroupStatMaxFields)
        return {};
    std::vector<int16_t> fields(n);
    for (int16_t& field : fields) {
        if (!r.I16(field)) return {};
    }
    std::vector<SimStock> stocks;
    for (const SimStock& stock : market.Stocks())
        if (selector == 0xFF || stock.market == Exchange::Sector) stocks.push_back(stock);
    const size_t total = std::min<size_t>(stocks.size(), 0xFFFF);
    std::vector<std::string> packets;
    // An empty market still gets one packet, which reaches its total of 0.
    size_t first = 0;
    do {
        const size_t count = std::min(kGroupStatRowsPerPacket, total - first);
        BodyWriter w(ByteOrder::Big);
        w.U8(0).U16(static_cast<uint16_t>(total)).U16(static_cast<uint16_t>(first));
        w.U16(static_cast<uint16_t>(count)).U16(n);
        for (size_t i = first; i < first + count; ++i) {
            w.U32(stocks[i].id);
            for (int16_t field : fields) w.F32(FieldValue(market, stocks[i].id, field));
        }
        packets.push_back(w.Take());
        first += count;
    } while (first < total);
    return packets;
}

void InstallGroupStat(FrameServer& server, Market& market) {
    server.OnMessage(kGroupStatType, [&market](Session& session, const Frame& request) {
        std::vector<std::string> packets;
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            packets = GroupStatReplies(market, request.body);
        }
        for (const std::string& body : packets) session.Reply(request, body);
    });
}

}  // namespace quotesim
