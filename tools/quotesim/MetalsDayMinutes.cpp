#include "tools/quotesim/MetalsDayMinutes.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsMinutes.h"
#include "tools/quotesim/MetalsMarket.h"
#include "tools/quotesim/PreciousMetals.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace quotesim {

int32_t MetalsTradingDay(int32_t today, int back) {
    return static_cast<int32_t>(TradingDaysBack(static_cast<uint32_t>(today), back));
}

namespace {

constexpr int kChartMinutes = 1320;  // 06:00 to 04:00

// The plan of a day of the contract, or nothing for a day that is no trading day up to the
// trade date.
std::optional<DayPlan> PlanOn(const SimStock& c, int32_t date) {
    const int back = TradingDaysBetween(static_cast<uint32_t>(date), c.tradeDate);
    if (back < 0 || TradingDaysBack(c.tradeDate, back) != static_cast<uint32_t>(date)) return std::nullopt;
    return MetalsPlan(c, back);
}

}  // namespace

std::vector<float> MetalsDayPrices(const SimStock& c, int32_t date) {
    std::vector<float> out;
    const std::optional<DayPlan> plan = PlanOn(c, date);
    if (!plan) return out;
    const int upTo = static_cast<uint32_t>(date) == c.tradeDate ? c.tape.position : plan->last;
    for (const MetalsMinute& m : MetalsDayMinutes(c, *plan, std::min(upTo, kChartMinutes - 1)))
        out.push_back(m.price);
    return out;
}

std::string MetalsDayMinutesAnswer(int32_t id, int32_t date, float base, int16_t periodCode,
                                   const std::vector<float>& prices) {
    BodyWriter w(ByteOrder::Big);
    w.I32(id).U16(0).I32(date).F32(base).U32(0).U32(0).U32(0);
    w.U16(static_cast<uint16_t>(periodCode)).U16(0).U8(0).U16(0).U16(static_cast<uint16_t>(prices.size()));
    for (float p : prices) w.F32(p);
    return w.Take();
}

int32_t MetalsTickTime(int i) {
    const int seconds = 9 * 3600 + i * 20;
    return seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60;
}

float MetalsTickPrice(const SimStock& c, int32_t date, int i) {
    // Three ticks a minute from 09:00, the 180th minute of the day, stepping to the minute's price.
    const std::optional<DayPlan> plan = PlanOn(c, date);
    if (!plan) return 0;
    const int position = 180 + i / 3;
    const float before = PathPrice(c, *plan, position - 1);
    return TradePrice(before, PathPrice(c, *plan, position), i % 3, 3);
}

void InstallMetalsDayMinutes(FrameServer& server, Market& market, MetalsDayMinuteOptions options) {
    server.OnMessage(kMetalsDayMinutesType, [&market, options](Session& s, const Frame& request) {
        BodyReader r(request.body, ByteOrder::Big);
        int32_t id = 0, date = 0;
        int16_t word = 0, back = 0;
        r.I32(id);
        r.I16(word);
        r.I32(date);
        r.I16(back);
        if (!r.Ok() || back < 0 || !FindGjsContract(id)) return;
        std::string answer;
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            const SimStock* c = market.FindMetals(static_cast<uint32_t>(id));
            if (!c) return;
            const int32_t day = date != 0 ? date : MetalsTradingDay(static_cast<int32_t>(c->tradeDate), back);
            const std::optional<DayPlan> plan = PlanOn(*c, day);
            answer = MetalsDayMinutesAnswer(id, day, plan ? plan->prevClose : c->prevClose,
                                            options.periodCode, MetalsDayPrices(*c, day));
        }
        s.Reply(request, answer);
    });
    server.OnMessage(kMetalsDayTicksType, [&market](Session& s, const Frame& request) {
        BodyReader r(request.body, ByteOrder::Big);
        int32_t id = 0, date = 0;
        int16_t wanted = 0;
        r.I32(id);
        r.I32(date);
        r.I16(wanted);
        if (!r.Ok() || !FindGjsContract(id)) return;
        std::string body;
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            const SimStock* c = market.FindMetals(static_cast<uint32_t>(id));
            if (!c) return;
            const std::optional<DayPlan> plan = PlanOn(*c, date);
            const int first = std::max(0, kMetalsDayTicks - std::max<int>(wanted, 0));
            BodyWriter w(ByteOrder::Big);
            w.I32(id).I32(date).F32(plan ? plan->prevClose : c->prevClose).U16(kMetalsDayTicks);
            w.U16(static_cast<uint16_t>(first)).U16(static_cast<uint16_t>(kMetalsDayTicks - first));
            body = w.Take();
            for (int i = first; i < kMetalsDayTicks; ++i) {
                BodyWriter le(ByteOrder::Little);
                le.I32(MetalsTickTime(i)).F32(MetalsTickPrice(*c, date, i));
                le.U32(0).U32(0);
                body += le.Take();
            }
        }
        s.Reply(request, body);
    });
}

}  // namespace quotesim
