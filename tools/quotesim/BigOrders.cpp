#include "tools/quotesim/BigOrders.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Ticks.h"

#include <algorithm>
#include <vector>

namespace quotesim {

std::string BigOrdersBody(const SimStock& s, uint32_t date, int most) {
    std::vector<int> big;
    const std::vector<SimTick> ticks = TicksOf(s);
    const int total = static_cast<int>(ticks.size());
    for (int i = 0; i < total; ++i)
        if (LotsOf(s, ticks[static_cast<size_t>(i)].volume) >= kBigOrderLots) big.push_back(i);
    const int n = std::clamp(std::min<int>(most, static_cast<int>(big.size())), 0, kMaxBigOrders);
    BodyWriter w(ByteOrder::Big);
    w.U32(s.id).U32(date).U16(static_cast<uint16_t>(n));
    // Newest first: the list shows record 0 on its bottom row when it opens.
    for (size_t k = big.size(); k > big.size() - static_cast<size_t>(n); --k) {
        const SimTick& t = ticks[static_cast<size_t>(big[k - 1])];
        w.I32(t.time).F32(s.prevClose).F32(t.price).F32(t.volume).U8(static_cast<uint8_t>(t.side));
    }
    return w.Take();
}

void InstallBigOrders(FrameServer& server, Market& market) {
    server.OnMessage(kBigOrdersType, [&market](Session& session, const Frame& request) {
        BodyReader r(request.body, ByteOrder::Big);
        uint32_t id = 0, date = 0;
        uint16_t most = 0;
        if (!r.U32(id) || !r.U32(date) || !r.U16(most)) return;
        std::string body;
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            const SimStock* s = market.Find(id);
            if (!s) return;
            const bool today = date == 0 || date == s->tradeDate;
            body = BigOrdersBody(*s, today ? s->tradeDate : date, today ? most : 0);
        }
        session.Reply(request, body);
    });
}

}  // namespace quotesim
