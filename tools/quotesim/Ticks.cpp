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

int TickCountAt(const SimStock& s, uint64_t steps) {
    const uint64_t grown = steps * (1 + s.id % 3);
    return static_cast<int>(std::min<uint64_t>(600 + s.id % 700 + grown, 32767));
}

SimTick TickAt(const SimStock& s, int i) {
    SimTick t;
    // One trade every three seconds from 09:30, the lunch break skipped.
    int seconds = (i * 3) % (4 * 3600);
    if (seconds >= 2 * 3600) seconds += 90 * 60;
    const int clock = 9 * 3600 + 30 * 60 + seconds;
    t.time = clock / 3600 * 10000 + clock / 60 % 60 * 100 + clock % 60;
    const float base = s.prevClose > 0 ? s.prevClose : 10.0f;
    t.price = std::round(base * (1.0f + 0.02f * std::sin(static_cast<float>(i) * 0.05f)) * 100.0f) / 100.0f;
    // Every 37th trade is a big one (600 lots).
    const uint32_t lots = i % 37 == 0 ? 600u : 1 + (s.id * 7 + static_cast<uint32_t>(i) * 13) % 60;
    t.volume = static_cast<float>(WireVolume(s, lots));
    t.side = static_cast<int8_t>(i % 3 == 0 ? -1 : (i % 3 == 1 ? 1 : 0));
    t.count = static_cast<int16_t>(1 + (i * 5) % 9);
    return t;
}

bool ShortTickPrices(const SimStock& s) {
    return (SnapshotTypeBits(s) & (0x2 | 0x2000)) != 0;
}

std::string TicksBody(const SimStock& s, bool push, int total, int start, int count) {
    BodyWriter w(ByteOrder::Big);
    w.U32(s.id).U8(push ? 1 : 0).U16(static_cast<uint16_t>(total));
    w.U16(static_cast<uint16_t>(start)).U16(static_cast<uint16_t>(count));
    const bool shortPrices = ShortTickPrices(s);
    for (int i = start; i < start + count; ++i) {
        const SimTick t = TickAt(s, i);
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
            const int total = TickCountAt(*s, market.StepCount());
            const int n = std::clamp<int>(wanted, 0, std::min(total, kMaxTicksPerAnswer));
            body = TicksBody(*s, false, total, total - n, n);
            *sent = total;
        }
        // The pushes: the trades each step added, under the same data id.
        Subscriptions::Answer pushes = [id, sent](const Market& m,
                                                  const std::string&) -> std::optional<std::string> {
            const SimStock* s = m.Find(id);
            if (!s) return std::nullopt;
            const int total = TickCountAt(*s, m.StepCount());
            if (total <= *sent) return std::nullopt;
            const int n = std::min(total - *sent, kMaxTicksPerAnswer);
            std::string push = TicksBody(*s, true, total, total - n, n);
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
