#include "tools/quotesim/DayBars.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsMarket.h"
#include "tools/quotesim/PeriodBars.h"
#include "tools/quotesim/Ticks.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quotesim {

int DayBarCount(const SimStock& s) {
    return 700 + static_cast<int>(s.id % 300);
}

SimDayBar DayBarBack(const SimStock& s, int back) {
    SimDayBar b;
    if (back <= 0) {
        b.date = static_cast<int32_t>(s.tradeDate);
        b.open = s.open;
        b.high = s.high;
        b.low = s.low;
        b.close = s.last;
        b.volume = static_cast<float>(s.volume);
        b.amount = static_cast<float>(s.amount);
        return b;
    }
    if (s.metals) {
        const MetalsDay d = MetalsDayBack(s, back);
        b.date = static_cast<int32_t>(d.date);
        b.open = d.open;
        b.high = d.high;
        b.low = d.low;
        b.close = d.close;
        b.volume = static_cast<float>(WireVolume(s, static_cast<double>(d.lots)));
        b.amount = static_cast<float>(d.amount);
        return b;
    }
    // A past day's path starts at its open, reaches its high and low and ends at its close.
    const DayPlan plan = PlanOfDay(s, back);
    int64_t lots = 0;
    int64_t amount = 0;
    DayTotals(s, plan, lots, amount);
    b.date = static_cast<int32_t>(plan.date);
    b.open = plan.open;
    b.high = plan.high;
    b.low = plan.low;
    b.close = plan.close;
    b.volume = static_cast<float>(WireVolume(s, static_cast<double>(lots)));
    b.amount = static_cast<float>(amount);
    return b;
}

SimDayBar DayBarAt(const SimStock& s, int i) {
    return DayBarBack(s, DayBarCount(s) - 1 - i);
}

std::string DayBarsBody(const SimStock& s, int16_t kind, int count) {
    const int total = DayBarCount(s);
    const int n = std::clamp(count, 0, std::min(total, kMaxDayBarsPerAnswer));
    const int first = total - n;
    BodyWriter w(ByteOrder::Big);
    w.U32(s.id).U16(static_cast<uint16_t>(kind)).U8(0).U16(static_cast<uint16_t>(total));
    w.U16(static_cast<uint16_t>(first)).U16(static_cast<uint16_t>(n));
    const bool shortPrices = ShortTickPrices(s);
    for (int i = first; i < total; ++i) {
        const SimDayBar b = TradedDayBar(s, i);
        w.I32(b.date);
        for (float p : {b.open, b.high, b.low, b.close}) {
            if (shortPrices) {
                w.U16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(p * 100))));
            } else {
                w.F32(p);
            }
        }
        w.F32(b.amount).F32(b.volume);
    }
    return w.Take();
}

void InstallDayBars(FrameServer& server, Market& market) {
    server.OnMessage(kDayBarsType, [&market](Session& session, const Frame& request) {
        BodyReader r(request.body, ByteOrder::Big);
        uint32_t id = 0;
        int16_t kind = 0, count = 0, second = 0;
        if (!r.U32(id) || !r.I16(kind) || !r.I16(count) || !r.I16(second)) return;
        std::string body;
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            const SimStock* s = market.Find(id);
            if (!s) return;
            body = DayBarsBody(*s, kind, count);
        }
        session.Reply(request, body);
    });
}

}  // namespace quotesim
