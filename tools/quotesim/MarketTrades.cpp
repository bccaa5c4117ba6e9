#include "tools/quotesim/MarketTrades.h"

#include "tools/quotesim/BigOrders.h"
#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Snapshot.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace quotesim {

bool BroadcastsTrades(const SimStock& s) {
    return !s.isIndex && (SnapshotTypeBits(s) & (0x2 | 0x2000)) != 0;
}

std::vector<MarketTrade> NewLargeTrades(const Market& market, std::unordered_map<uint32_t, TapeState>& seen,
                                        int firstPosition) {
    std::vector<MarketTrade> out;
    for (const SimStock& s : market.Stocks()) {
        if (!BroadcastsTrades(s)) continue;
        const auto known = seen.find(s.id);
        TapeState& tape = seen[s.id];
        // A tape beyond the stock's is of another day: the day is walked from its opening.
        if (tape.tradeCount > s.tape.tradeCount) tape = TapeState{};
        // A stock met for the first time: the minutes before the first reported one pass whole,
        // without their trades one by one.
        if (known == seen.end() && firstPosition > 0 && s.tape.position >= firstPosition)
            AdvanceTape(s, s.today, tape, firstPosition - 1, 1 << 30);
        if (tape.tradeCount == s.tape.tradeCount && tape.position == s.tape.position) continue;
        AdvanceTape(s, s.today, tape, s.tape.position, s.tape.tradesOut,
                    [&](const PathTrade& trade, const TapeState&) {
                        if (static_cast<double>(trade.lots) < kBigOrderLots) return;
                        MarketTrade t;
                        t.stockId = s.id;
                        t.time = trade.time;
                        t.price = trade.price;
                        t.prevClose = s.prevClose;
                        t.volume = static_cast<float>(WireVolume(s, static_cast<double>(trade.lots)));
                        t.amount = static_cast<float>(static_cast<double>(trade.lots) * 100.0 * trade.price);
                        t.side = trade.side;
                        out.push_back(t);
                    });
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const MarketTrade& a, const MarketTrade& b) { return a.time < b.time; });
    return out;
}

std::vector<MarketTrade> LatestLargeTrades(const Market& market,
                                           std::unordered_map<uint32_t, TapeState>& seen, int most) {
    const int now = market.LivePosition();
    for (int minutes = 10;; minutes *= 4) {
        seen.clear();
        const int first = std::max(0, now - minutes + 1);
        std::vector<MarketTrade> trades = NewLargeTrades(market, seen, first);
        if (static_cast<int>(trades.size()) >= most || first == 0) return trades;
    }
}

std::string MarketTradesBody(const std::vector<MarketTrade>& trades, bool push, int most) {
    const size_t n = std::min(trades.size(), static_cast<size_t>(std::clamp(most, 0, kMaxMarketTrades)));
    BodyWriter w(ByteOrder::Big);
    w.U8(push ? 1 : 0).U16(static_cast<uint16_t>(n));
    for (size_t i = trades.size() - n; i < trades.size(); ++i) {
        const MarketTrade& t = trades[i];
        w.U32(t.stockId).I32(t.time).F32(t.price).F32(t.prevClose).F32(t.volume).F32(t.amount);
        w.U8(static_cast<uint8_t>(t.side));
    }
    return w.Take();
}

void InstallMarketTrades(FrameServer& server, Market& market) {
    server.OnMessage(kMarketTradesType, [&market](Session& session, const Frame& request) {
        BodyReader r(request.body, ByteOrder::Big);
        uint16_t most = 0;
        if (!r.U16(most) || most == 0) return;
        auto seen = std::make_shared<std::unordered_map<uint32_t, TapeState>>();
        std::string body;
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            body = MarketTradesBody(LatestLargeTrades(market, *seen, most), false, most);
        }
        Subscriptions::Answer pushes = [seen](const Market& m,
                                              const std::string&) -> std::optional<std::string> {
            const std::vector<MarketTrade> added = NewLargeTrades(m, *seen);
            if (added.empty()) return std::nullopt;
            return MarketTradesBody(added, true, kMaxMarketTrades);
        };
        // Remembered before the answer goes out, as the tick lists' requests are: a step in
        // between sends its push first.
        market.Subscribers().Remember(session, kMarketTradesType, request.head.dataId, request.body,
                                      std::move(pushes));
        session.Reply(request, body);
    });
}

}  // namespace quotesim
