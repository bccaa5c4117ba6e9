#include "tools/quotesim/DayTicks.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quotesim {

namespace {

// Seconds of a clock hhmm.
int ClockSeconds(uint32_t hhmm) {
    return static_cast<int>(hhmm / 100 * 3600 + hhmm % 100 * 60);
}

int32_t Hhmmss(int seconds) {
    return seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60;
}

void PutLittle32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<SimDayTick> DayTicks(const SimStock& stock, uint32_t date) {
    const SimMinuteDay day = MinuteDay(stock, date, 0);
    std::vector<SimDayTick> ticks;
    float before = day.prevClose;
    float volumeBefore = 0;
    for (size_t p = 0; p < day.minutes.size(); ++p) {
        const SimMinute& m = day.minutes[p];
        const int n =
            1 + static_cast<int>(SeededBits((uint64_t{stock.id} << 32) ^ (uint64_t{date} * 977 + p)) % 4);
        // The minute's volume in whole lots, shared out: the last trade takes what is left.
        const double lots = std::max(0.0, std::round(LotsOf(stock, m.volume - volumeBefore)));
        const double share = std::floor(lots / n);
        // Position 0 is the opening minute (its trades at 9:30:00 and just after); the others
        // trade inside the minute that ends at their clock time.
        const int end = ClockSeconds(PositionTime(static_cast<int>(p)));
        const int start = p == 0 ? end : end - 60;
        for (int j = 0; j < n; ++j) {
            SimDayTick t;
            t.time = Hhmmss(p == 0 ? start + j : start + 60 * (j + 1) / (n + 1));
            const float step = (m.price - before) * static_cast<float>(j + 1) / static_cast<float>(n);
            t.price = j == n - 1 ? m.price : std::round((before + step) * 100.0f) / 100.0f;
            const double tradeLots = j == n - 1 ? lots - share * (n - 1) : share;
            t.volume = static_cast<float>(WireVolume(stock, tradeLots));
            t.side = static_cast<uint8_t>(t.price > before ? 'B' : (t.price < before ? 'S' : 0));
            ticks.push_back(t);
        }
        before = m.price;
        volumeBefore = m.volume;
    }
    return ticks;
}

std::string DayTicksBody(const SimStock& stock, uint32_t date, int wanted, DayTicksOptions options) {
    const std::vector<SimDayTick> ticks = DayTicks(stock, date);
    const SimMinuteDay day = MinuteDay(stock, date, 0);
    const int total = static_cast<int>(ticks.size());
    const int count = std::clamp(wanted, 0, total);
    int first = total - count;
    int totalField = total;
    int countField = count;
    switch (options.fault) {
        case DayTicksFault::None:
            break;
        case DayTicksFault::CountBeyondBody:
            countField = count + 2;
            break;
        case DayTicksFault::NegativeTotal:
            totalField = -1;
            break;
        case DayTicksFault::NegativeFirst:
            first = -1;
            break;
        case DayTicksFault::OversizedTotal:
            totalField = 32760;
            break;
    }
    BodyWriter w(ByteOrder::Big);
    w.U32(stock.id).U32(date).F32(day.prevClose);
    w.U16(static_cast<uint16_t>(static_cast<int16_t>(totalField)));
    w.U16(static_cast<uint16_t>(static_cast<int16_t>(first)));
    w.U16(static_cast<uint16_t>(countField));
    std::string body = w.Take();
    for (int i = total - count; i < total; ++i) {
        const SimDayTick& t = ticks[static_cast<size_t>(i)];
        uint32_t bits = 0;
        PutLittle32(body, static_cast<uint32_t>(t.time));
        std::memcpy(&bits, &t.price, 4);
        PutLittle32(body, bits);
        std::memcpy(&bits, &t.volume, 4);
        PutLittle32(body, bits);
        body.push_back(static_cast<char>(t.side));
        body.append(3, '\0');
    }
    return body;
}

void InstallDayTicks(FrameServer& server, Market& market, DayTicksOptions options) {
    server.OnMessage(kDayTicksType, [&market, options](Session& session, const Frame& request) {
        BodyReader r(request.body, ByteOrder::Big);
        uint32_t stockId = 0;
        uint32_t date = 0;
        int16_t wanted = 0;
        r.U32(stockId);
        r.U32(date);
        r.I16(wanted);
        if (!r.Ok() || date == 0) return;
        std::string body;
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            const SimStock* s = market.Find(stockId);
            if (!s) return;
            body = DayTicksBody(*s, date, wanted, options);
        }
        session.Reply(request, body);
    });
}

}  // namespace quotesim
