#include "tools/quotesim/MetalsDayMinutes.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsMinutes.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/PreciousMetals.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

namespace quotesim {

int32_t MetalsTradingDay(int32_t today, int back) {
    using namespace std::chrono;
    sys_days day{year_month_day{year(today / 10000), month(static_cast<unsigned>(today / 100 % 100)),
                                std::chrono::day(static_cast<unsigned>(today % 100))}};
    while (back > 0) {
        day -= days(1);
        const unsigned wd = weekday(day).c_encoding();
        if (wd != 0 && wd != 6) --back;
    }
    const year_month_day ymd(day);
    return static_cast<int32_t>(static_cast<int>(ymd.year()) * 10000 +
                                static_cast<int>(unsigned(ymd.month())) * 100 +
                                static_cast<int>(unsigned(ymd.day())));
}

std::vector<float> MetalsPastDayPrices(const GjsContract& c, int32_t date) {
    const double base = c.prevClose > 0 ? c.prevClose : 100.0;
    std::vector<float> out;
    out.reserve(kMetalsPastDayMinutes);
    double ratio = 0;
    for (int k = 0; k < kMetalsPastDayMinutes; ++k) {
        const uint64_t h =
            SeededBits((static_cast<uint64_t>(static_cast<uint32_t>(c.id)) << 32) +
                       (static_cast<uint64_t>(static_cast<uint32_t>(date)) << 11) + static_cast<uint64_t>(k));
        ratio = std::clamp(ratio + (static_cast<double>(h % 1001) / 1000.0 - 0.5) * 0.002, -0.09, 0.09);
        out.push_back(static_cast<float>(std::round(base * (1 + ratio) * 100) / 100));
    }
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

float MetalsTickPrice(const std::vector<float>& dayPrices, int i) {
    // Three ticks a minute from 09:00, the 180th minute of the day.
    return dayPrices[static_cast<size_t>((180 + i / 3) % kMetalsPastDayMinutes)];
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
        const std::optional<GjsContract> c = FindGjsContract(id);
        if (!r.Ok() || !c || back < 0) return;
        const int32_t day = date != 0 ? date : MetalsTradingDay(options.today, back);
        std::vector<float> prices;
        if (day == options.today) {
            int count = 0;
            {
                std::lock_guard<std::mutex> lock(market.Mutex());
                count = MetalsLiveMinuteCount(market, MetalsMinuteOptions{});
            }
            for (const MetalsSimMinute& m : MetalsMinutes(*c, count, MetalsMinuteOptions{}))
                prices.push_back(m.price);
        } else {
            prices = MetalsPastDayPrices(*c, day);
        }
        s.Reply(request, MetalsDayMinutesAnswer(id, day, c->prevClose, options.periodCode, prices));
    });
    server.OnMessage(kMetalsDayTicksType, [](Session& s, const Frame& request) {
        BodyReader r(request.body, ByteOrder::Big);
        int32_t id = 0, date = 0;
        int16_t wanted = 0;
        r.I32(id);
        r.I32(date);
        r.I16(wanted);
        const std::optional<GjsContract> c = FindGjsContract(id);
        if (!r.Ok() || !c) return;
        const int first = std::max(0, kMetalsDayTicks - std::max<int>(wanted, 0));
        const std::vector<float> prices = MetalsPastDayPrices(*c, date);
        BodyWriter w(ByteOrder::Big);
        w.I32(id).I32(date).F32(c->prevClose).U16(kMetalsDayTicks).U16(static_cast<uint16_t>(first));
        w.U16(static_cast<uint16_t>(kMetalsDayTicks - first));
        std::string body = w.Take();
        for (int i = first; i < kMetalsDayTicks; ++i) {
            BodyWriter le(ByteOrder::Little);
            le.I32(MetalsTickTime(i)).F32(MetalsTickPrice(prices, i));
            le.U32(0).U32(0);
            body += le.Take();
        }
        s.Reply(request, body);
    });
}

}  // namespace quotesim
