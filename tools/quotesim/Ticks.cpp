#include "tools/quotesim/Ticks.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Snapshot.h"
#include "tools/quotesim/Subscriptions.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace quotesim {

int TickCountAt(const SimStock& s) {
    return s.tape.tradeCount;
}

SimTick TickOf(const SimStock& s, const PathTrade& trade) {
    SimTick t;
    t.time = trade.time;
    t.price = trade.price;
    t.volume = static_cast<float>(WireVolume(s, static_cast<double>(trade.lots)));
    t.side = trade.side;
    t.count = trade.deals;
    return t;
}

std::vector<SimTick> TicksOf(const SimStock& s) {
    std::vector<SimTick> ticks;
    for (const PathTrade& trade : TradesUpTo(s, s.today, s.tape)) ticks.push_back(TickOf(s, trade));
    return ticks;
}

bool ShortTickPrices(const SimStock& s) {
    return (SnapshotTypeBits(s) & (0x2 | 0x2000)) != 0;
}

std::string TicksBody(const SimStock& s, const std::vector<SimTick>& ticks, bool push, int start, int count) {
    const int total = std::min<int>(static_cast<int>(ticks.size()), 32767);
    start = std::clamp(start, 0, total);
    count = std::clamp(count, 0, total - start);
    BodyWriter w(ByteOrder::Big);
    w.U32(s.id).U8(push ? 1 : 0).U16(static_cast<uint16_t>(total));
    w.U16(static_cast<uint16_t>(start)).U16(static_cast<uint16_t>(count));
    const bool shortPrices = ShortTickPrices(s);
    for (int i = start; i < start + count; ++i) {
        const SimTick& t = ticks[static_cast<size_t>(i)];
        w.I32(t.time);
        if (shortPrices) {
            w.U16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(t.price * 100))));
        } else {
            w.F32(t.price);
        }
        w.F32(t.volume).U8(static_cast<uint8_t>(t.side)).U16(static_cast<uint16_t>(t.count));
    }
    return w.Take();
}

void InstallTicks(FrameServer& server, Market& market) {
    server.OnMessage(kTicksType, [&market](Session& session, const Frame& request) {
        BodyReader r(request.body, ByteOrder::Big);
        uint32_t id = 0;
        int16_t wanted = 0;
        if (!r.U32(id) || !r.I16(wanted)) return;
        std::string body;
        auto sent = std::make_shared<int>(0);
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            const SimStock* s = market.Find(id);
            if (!s) return;
            const std::vector<SimTick> ticks = TicksOf(*s);
            const int total = static_cast<int>(ticks.size());
            const int n = std::clamp<int>(wanted, 0, std::min(total, kMaxTicksPerAnswer));
            body = TicksBody(*s, ticks, false, total - n, n);
            *sent = total;
        }
        // The pushes: the trades each step added, under the same data id.
        Subscriptions::Answer pushes = [id, sent](const Market& m,
                                                  const std::string&) -> std::optional<std::string> {
            const SimStock* s = m.Find(id);
            if (!s || TickCountAt(*s) <= *sent) return std::nullopt;
            const std::vector<SimTick> ticks = TicksOf(*s);
            const int total = static_cast<int>(ticks.size());
            const int n = std::min(total - *sent, kMaxTicksPerAnswer);
            std::string push = TicksBody(*s, ticks, true, total - n, n);
            *sent = total;
            return push;
        };
        // Remembered before the answer goes out: a client that steps the market as soon as the
        // answer arrives must get that step's push. A step in between sends its push first,
        // which the lists take as well (the answer then fills in the trades before it).
        market.Subscribers().Remember(session, kTicksType, request.head.dataId, request.body,
                                      std::move(pushes));
        session.Reply(request, body);
    });
    server.OnMessage(Subscriptions::kCancelType, [&market](Session& s, const Frame& request) {
        market.Subscribers().Forget(s.Id(), request.head.dataId);
    });
}

}  // namespace quotesim
