#include "tools/quotesim/LevelTwo.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/Snapshot.h"
#include "tools/quotesim/Subscriptions.h"
#include "tools/quotesim/Ticks.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace quotesim {
namespace {

// The field-value ids of a level (0 the best): its price; its volume is the next id.
int16_t LevelField(bool ask, int level) {
    const int block = (ask ? 1 : 0) + (level >= 5 ? 2 : 0);
    return static_cast<int16_t>(8 + block * 10 + (level % 5) * 2);
}

int64_t WholeLots(const SimStock& s, float wireVolume) {
    return std::max<int64_t>(0, std::llround(LotsOf(s, static_cast<double>(wireVolume))));
}

// How many orders make up a level of `lots`: at least one, never more lots or kMaxQueueOrders.
int OrdersAt(const SimStock& s, bool ask, int level, int64_t lots) {
    if (lots <= 0) return 0;
    const uint64_t key = (static_cast<uint64_t>(s.id) << 24) ^ (static_cast<uint64_t>(lots) << 5) ^
                         (static_cast<uint64_t>(level) << 1) ^ (ask ? 1u : 0u);
    const int64_t most = std::min<int64_t>(lots, kMaxQueueOrders);
    return 1 + static_cast<int>(SeededBits(key) % static_cast<uint64_t>(most));
}

// Splits `lots` into `orders` whole orders of uneven sizes that add up to it exactly.
std::vector<float> QueueOf(const SimStock& s, bool ask, int64_t lots, int orders) {
    std::vector<float> queue;
    if (orders <= 0 || lots < orders) return queue;
    std::vector<int64_t> weights(static_cast<size_t>(orders));
    int64_t weightSum = 0;
    for (int i = 0; i < orders; ++i) {
        const uint64_t key = (static_cast<uint64_t>(s.id) << 20) + static_cast<uint64_t>(lots) * 131 +
                             static_cast<uint64_t>(i) * 7 + (ask ? 3 : 0);
        weights[static_cast<size_t>(i)] = 1 + static_cast<int64_t>(SeededBits(key) % 12);
        weightSum += weights[static_cast<size_t>(i)];
    }
    // Every order holds a lot; the rest goes by weight, what rounding leaves to the front.
    const int64_t spare = lots - orders;
    std::vector<int64_t> sizes(static_cast<size_t>(orders), 1);
    int64_t given = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int64_t share = spare * weights[i] / weightSum;
        sizes[i] += share;
        given += share;
    }
    for (size_t i = 0; given < spare; i = (i + 1) % sizes.size(), ++given) ++sizes[i];
    for (int64_t size : sizes) queue.push_back(static_cast<float>(WireVolume(s, static_cast<double>(size))));
    return queue;
}

// The price step of the book, as the field values place the levels.
float BookStep(const SimStock& s) {
    return s.last < 10.0f ? 0.01f : 0.02f;
}

}  // namespace

SimDepth DepthOf(const SimStock& s) {
    SimDepth d;
    for (int side = 0; side < 2; ++side) {
        const bool ask = side == 0;
        SimDepthLevel* levels = ask ? d.asks : d.bids;
        for (int k = 0; k < kDepthLevels; ++k) {
            const int16_t field = LevelField(ask, k);
            SimDepthLevel& l = levels[k];
            l.price = SnapshotValue(s, field);
            l.volume = SnapshotValue(s, static_cast<int16_t>(field + 1));
            l.orders = OrdersAt(s, ask, k, WholeLots(s, l.volume));
        }
        std::vector<float>& queue = ask ? d.askQueue : d.bidQueue;
        queue = QueueOf(s, ask, WholeLots(s, levels[0].volume), levels[0].orders);
    }
    return d;
}

std::vector<SimOrder> OrdersOf(const SimStock& s) {
    std::vector<SimOrder> orders;
    const std::vector<SimTick> ticks = TicksOf(s);
    orders.reserve(ticks.size() * 2);
    const float step = BookStep(s);
    for (size_t i = 0; i < ticks.size(); ++i) {
        const SimTick& t = ticks[i];
        const uint64_t bits = SeededBits((static_cast<uint64_t>(s.id) << 32) + i);
        // The order that made the trade; a trade at an unchanged price came from either side.
        const int8_t side = t.side != 0 ? t.side : ((bits & 1) ? int8_t{1} : int8_t{-1});
        orders.push_back({t.time, t.price, t.volume, side, true});
        // Then one that joins the other side of the book a step or three away.
        const auto away = static_cast<float>(1 + (bits >> 1) % 3);
        const float price = side > 0 ? t.price + step * away : std::max(step, t.price - step * away);
        const auto lots = static_cast<double>(1 + (bits >> 3) % 60);
        orders.push_back({t.time, std::round(price * 100.0f) / 100.0f,
                          static_cast<float>(WireVolume(s, lots)), static_cast<int8_t>(-side), false});
    }
    return orders;
}

std::optional<std::string> DepthReply(const Market& market, const std::string& requestBody) {
    BodyReader r(requestBody.data(), requestBody.size(), ByteOrder::Big);
    uint32_t id = 0;
    if (!r.U32(id)) return std::nullopt;
    const SimStock* s = market.Find(id);
    if (!s || s->isIndex) return std::nullopt;
    const SimDepth d = DepthOf(*s);
    BodyWriter w(ByteOrder::Big);
    w.U32(id).I32(static_cast<int32_t>(market.ClockTime())).U8(kDepthLevels);
    for (const SimDepthLevel* levels : {d.asks, d.bids}) {
        for (int k = 0; k < kDepthLevels; ++k)
            w.F32(levels[k].price).F32(levels[k].volume).U16(static_cast<uint16_t>(levels[k].orders));
    }
    for (const std::vector<float>* queue : {&d.askQueue, &d.bidQueue}) {
        w.U16(static_cast<uint16_t>(queue->size()));
        for (float v : *queue) w.F32(v);
    }
    return w.Take();
}

std::string OrdersBody(const SimStock& s, const std::vector<SimOrder>& orders, bool push, int start,
                       int count) {
    const int total = static_cast<int>(orders.size());
    start = std::clamp(start, 0, total);
    count = std::clamp(count, 0, total - start);
    BodyWriter w(ByteOrder::Big);
    w.U32(s.id).U8(push ? 1 : 0).I32(total).I32(start).U16(static_cast<uint16_t>(count));
    for (int i = start; i < start + count; ++i) {
        const SimOrder& o = orders[static_cast<size_t>(i)];
        w.I32(o.time).F32(o.price).F32(o.volume).U8(static_cast<uint8_t>(o.side)).U8(o.traded ? 1 : 0);
    }
    return w.Take();
}

void InstallLevelTwo(FrameServer& server, Market& market) {
    InstallSubscribed(server, market, kDepthType, &DepthReply);
    server.OnMessage(kEachOrderType, [&market](Session& session, const Frame& request) {
        BodyReader r(request.body, ByteOrder::Big);
        uint32_t id = 0;
        int16_t wanted = 0;
        if (!r.U32(id) || !r.I16(wanted)) return;
        std::string body;
        auto sent = std::make_shared<int>(0);
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            const SimStock* s = market.Find(id);
            // Only the Shenzhen exchange publishes each order.
            if (!s || s->isIndex || s->market != Exchange::Shenzhen) return;
            const std::vector<SimOrder> orders = OrdersOf(*s);
            const int total = static_cast<int>(orders.size());
            const int n = std::clamp<int>(wanted, 0, std::min(total, kMaxOrdersPerAnswer));
            body = OrdersBody(*s, orders, false, total - n, n);
            *sent = total;
        }
        // The pushes: the orders each step added, under the same data id.
        Subscriptions::Answer pushes = [id, sent](const Market& m,
                                                  const std::string&) -> std::optional<std::string> {
            const SimStock* s = m.Find(id);
            if (!s || TickCountAt(*s) * 2 <= *sent) return std::nullopt;
            const std::vector<SimOrder> orders = OrdersOf(*s);
            const int total = static_cast<int>(orders.size());
            const int n = std::min(total - *sent, kMaxOrdersPerAnswer);
            std::string push = OrdersBody(*s, orders, true, total - n, n);
            *sent = total;
            return push;
        };
        // Remembered before the answer goes out, as the trades are: a step that follows at once
        // must push.
        market.Subscribers().Remember(session, kEachOrderType, request.head.dataId, request.body,
                                      std::move(pushes));
        session.Reply(request, body);
    });
}

}  // namespace quotesim
