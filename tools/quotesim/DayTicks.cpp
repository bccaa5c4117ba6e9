#include "tools/quotesim/DayTicks.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/PeriodBars.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quotesim {

namespace {

void PutLittle32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<SimDayTick> DayTicks(const SimStock& stock, uint32_t date) {
    // Today as far as it has traded; a past trading day whole; nothing for another date.
    std::vector<PathTrade> trades;
    double factor = 1.0;  // a day before an ex-rights event traded at its day bar's prices
    if (date == stock.tradeDate) {
        trades = TradesUpTo(stock, stock.today, stock.tape);
    } else {
        const int back = TradingDaysBetween(date, stock.tradeDate);
        if (back > 0 && TradingDaysBack(stock.tradeDate, back) == date) {
            const DayPlan plan = PlanOfDay(stock, back);
            trades = TradesUpTo(stock, plan, WholeDay(stock, plan));
            factor = ExRightsFactor(stock, back);
        }
    }
    std::vector<SimDayTick> ticks;
    ticks.reserve(trades.size());
    for (const PathTrade& trade : trades) {
        SimDayTick t;
        t.time = trade.time;
        t.price = TradedPrice(trade.price, factor);
        t.volume = static_cast<float>(WireVolume(stock, static_cast<double>(trade.lots)));
        t.side = static_cast<uint8_t>(trade.side > 0 ? 'B' : (trade.side < 0 ? 'S' : 0));
        ticks.push_back(t);
    }
    return ticks;
}

std::string DayTicksBody(const SimStock& stock, uint32_t date, int wanted, DayTicksOptions options) {
    const std::vector<SimDayTick> ticks = DayTicks(stock, date);
    const SimMinuteDay day = date == stock.tradeDate ? LiveMinuteDay(stock) : MinuteDayOf(stock, date);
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
