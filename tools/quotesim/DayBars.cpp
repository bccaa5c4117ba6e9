#include "tools/quotesim/DayBars.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Ticks.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quotesim {

int DayBarCount(const SimStock& s) {
    return 700 + static_cast<int>(s.id % 300);
}

SimDayBar DayBarAt(const SimStock& s, int i) {
    using namespace std::chrono;
    // Weekdays from Monday 2021-01-04: five bars a week.
    const sys_days day = sys_days{year{2021} / January / 4} + days{(i / 5) * 7 + i % 5};
    const year_month_day ymd{day};
    SimDayBar b;
    b.date = static_cast<int>(ymd.year()) * 10000 +
             static_cast<int>(static_cast<unsigned>(ymd.month())) * 100 +
             static_cast<int>(static_cast<unsigned>(ymd.day()));
    const float base = s.prevClose > 0 ? s.prevClose : 10.0f;
    auto price = [base](float x) {
        return std::round(base * (1.0f + 0.15f * std::sin(x)) * 100.0f) / 100.0f;
    };
    b.open = price(static_cast<float>(i) * 0.07f);
    b.close = price(static_cast<float>(i) * 0.07f + 0.04f);
    b.high = std::max(b.open, b.close) + std::round(base * 1.5f) / 100.0f;
    b.low = std::min(b.open, b.close) - std::round(base * 1.0f) / 100.0f;
    const uint32_t lots = 5000 + (s.id * 31 + static_cast<uint32_t>(i) * 97) % 90000;
    b.volume = static_cast<float>(WireVolume(s, lots));
    b.amount = static_cast<float>(lots * 100.0 * b.close);
    return b;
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
        const SimDayBar b = DayBarAt(s, i);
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
