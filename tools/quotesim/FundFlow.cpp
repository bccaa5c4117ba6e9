#include "tools/quotesim/FundFlow.h"

#include "tools/quotesim/FieldValues.h"
#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace quotesim {

namespace {

double FlowUnit(uint32_t stock, uint32_t date, uint32_t salt) {
    const uint64_t key = (static_cast<uint64_t>(stock) << 32) ^ (static_cast<uint64_t>(date) * 40503u) ^
                         (uint64_t{salt} << 52);
    return static_cast<double>(SeededBits(key) >> 11) / static_cast<double>(1ull << 53);
}

int16_t Count16(float v) {
    return static_cast<int16_t>(std::clamp(std::lround(v), 0L, 32767L));
}

}  // namespace

FlowTotals FlowAt(const SimStock& s, const SimMinuteDay& day, int upTo) {
    FlowTotals t;
    const int last = std::min<int>(upTo, static_cast<int>(day.minutes.size()) - 1);
    // The order size of the day: 20,000 to 80,000 yuan; main-force orders ten times larger.
    const double orderSize = 20000.0 + 60000.0 * FlowUnit(s.id, day.date, 1);
    float prevAmount = 0;
    float prevVolume = 0;
    for (int k = 0; k <= last; ++k) {
        const SimMinute& m = day.minutes[static_cast<size_t>(k)];
        const double amount = std::max(0.0f, m.amount - prevAmount);
        const double volume = std::max(0.0f, m.volume - prevVolume);
        prevAmount = m.amount;
        prevVolume = m.volume;
        const double buy = 0.35 + 0.3 * FlowUnit(s.id, day.date, 100 + static_cast<uint32_t>(k));
        const double mainShare = 0.25 + 0.35 * FlowUnit(s.id, day.date, 400 + static_cast<uint32_t>(k));
        const double institution = 0.4 + 0.3 * FlowUnit(s.id, day.date, 700 + static_cast<uint32_t>(k));
        const double sides[2] = {buy, 1.0 - buy};
        for (int side = 0; side < 2; ++side) {
            const double part = amount * sides[side];
            const double partVolume = volume * sides[side];
            const double shares[3] = {mainShare * institution, mainShare * (1.0 - institution),
                                      1.0 - mainShare};
            float* amounts = side == 0 ? t.inflow : t.outflow;
            float* volumes = side == 0 ? t.buyVolume : t.sellVolume;
            for (int c = 0; c < 3; ++c) {
                amounts[c] += static_cast<float>(part * shares[c]);
                volumes[c] += static_cast<float>(partVolume * shares[c]);
            }
            // Orders are whole, and an amount traded in the minute took at least one.
            auto orders = [](double amount, double size) {
                return amount > 0 ? std::max(1.0, std::round(amount / size)) : 0.0;
            };
            const float retailOrders = static_cast<float>(orders(part * (1.0 - mainShare), orderSize));
            const float mainOrders = static_cast<float>(orders(part * mainShare, orderSize * 10.0));
            (side == 0 ? t.buyOrders : t.sellOrders) += retailOrders + mainOrders;
            (side == 0 ? t.mainBuyOrders : t.mainSellOrders) += mainOrders;
        }
    }
    return t;
}

float SizeFlow::Net() const {
    float net = 0;
    for (int i = 0; i < 4; ++i) net += buy[i] - sell[i];
    return net;
}

namespace {

// The share of the retail orders that are medium-sized, for a stock and a day.
double MediumShare(const SimStock& s, uint32_t date) {
    return 0.38 + 0.24 * FlowUnit(s.id, date, 3);
}

}  // namespace

SizeFlow SizeFlowOf(const SimStock& s, uint32_t date, const FlowTotals& t) {
    const double medium = MediumShare(s, date);
    SizeFlow f;
    const float* sides[2] = {t.inflow, t.outflow};
    float* out[2] = {f.buy, f.sell};
    for (int side = 0; side < 2; ++side) {
        out[side][0] = sides[side][0];
        out[side][1] = sides[side][1];
        out[side][2] = static_cast<float>(sides[side][2] * medium);
        out[side][3] = sides[side][2] - out[side][2];
    }
    return f;
}

SizeFlow TodaySizeFlow(const SimStock& s) {
    const SimMinuteDay day = LiveMinuteDay(s);
    if (day.minutes.empty()) return {};
    return SizeFlowOf(s, day.date, FlowAt(s, day, static_cast<int>(day.minutes.size()) - 1));
}

std::vector<float> FlowValues(const FlowTotals& t, int owner) {
    if (owner == 0) {
        return {t.inflow[0] + t.inflow[1] + t.inflow[2],
                t.outflow[0] + t.outflow[1] + t.outflow[2],
                t.inflow[0] + t.inflow[1],
                t.outflow[0] + t.outflow[1],
                t.buyOrders,
                t.sellOrders,
                t.mainBuyOrders,
                t.mainSellOrders};
    }
    return {t.inflow[0], t.outflow[0], t.inflow[1], t.outflow[1],
            t.inflow[2], t.outflow[2], t.buyOrders, t.sellOrders};
}

void PutFlowRecord(BodyWriter& w, const SimStock& s, const SimMinuteDay& day, int position, int16_t kind) {
    if (kind == kSizeFlowKind) {
        const SizeFlow f = SizeFlowOf(s, day.date, FlowAt(s, day, position));
        for (float x : f.buy) w.F32(x);
        for (float x : f.sell) w.F32(x);
        return;
    }
    if (s.isIndex) return;
    const FlowTotals t = FlowAt(s, day, position);
    const std::vector<float> v = FlowValues(t, kind == kMarketFlowKind ? 0 : 1);
    if (kind == kMarketFlowKind) {
        for (float x : v) w.F32(x);
        return;
    }
    for (int i = 0; i < 6; ++i) w.F32(v[static_cast<size_t>(i)]);
    w.U16(static_cast<uint16_t>(Count16(v[6]))).U16(static_cast<uint16_t>(Count16(v[7])));
}

std::optional<std::string> FlowDailyReply(const Market& market, const std::string& requestBody) {
    BodyReader r(requestBody.data(), requestBody.size(), platform::ByteOrder::Big);
    uint32_t stockId = 0;
    uint16_t owner = 0;
    uint32_t begin = 0;
    if (!r.U32(stockId) || !r.U16(owner) || !r.U32(begin)) return std::nullopt;
    const SimStock* s = market.Find(stockId);
    if (!s) return std::nullopt;
    const uint32_t tradeDate = s->tradeDate;
    std::vector<uint32_t> dates;
    for (int back = 0; back < kMaxFlowDays; ++back) {
        const uint32_t d = TradingDaysBack(tradeDate, back);
        if (d < begin) break;
        dates.push_back(d);
    }
    std::reverse(dates.begin(), dates.end());
    BodyWriter w(ByteOrder::Big);
    w.U32(stockId).U16(owner).U32(begin).U16(static_cast<uint16_t>(dates.size()));
    for (size_t i = 0; i < dates.size(); ++i) {
        const int back = static_cast<int>(dates.size() - 1 - i);
        // Today as far as it has traded.
        const SimMinuteDay day = back == 0 ? LiveMinuteDay(*s) : MinuteDay(*s, back);
        w.U32(dates[i]);
        const FlowTotals t =
            s->isIndex ? FlowTotals{} : FlowAt(*s, day, static_cast<int>(day.minutes.size()) - 1);
        for (float v : FlowValues(t, owner == 0 ? 0 : 1)) w.F32(v);
    }
    return w.Take();
}

std::vector<float> StatFieldValues(const Market& market, uint32_t stockId) {
    std::vector<float> out(kStatFieldCount, 0.0f);
    const SimStock* s = market.Find(stockId);
    if (!s || s->isIndex) return out;
    const SimMinuteDay day = LiveMinuteDay(*s);
    const FlowTotals t = FlowAt(*s, day, static_cast<int>(day.minutes.size()) - 1);
    // Each group: retail 1 (small orders), retail 2 (medium), private funds, institutions;
    // block 1 takes 60 %.
    const float* groups[4] = {t.inflow, t.outflow, t.buyVolume, t.sellVolume};
    const float medium = static_cast<float>(MediumShare(*s, day.date));
    for (int g = 0; g < 4; ++g) {
        const float* v = groups[g];
        const float unit = 10000.0f;  // amounts in 万 yuan, volumes in 万 shares
        const float parts[4] = {(v[2] - v[2] * medium) / unit, v[2] * medium / unit, v[1] / unit,
                                v[0] / unit};
        for (int i = 0; i < 4; ++i) {
            out[static_cast<size_t>(g * 4 + i)] = parts[i] * 0.6f;
            out[static_cast<size_t>(16 + g * 4 + i)] = parts[i] * 0.4f;
        }
    }
    out[32] = t.buyOrders;
    out[33] = t.sellOrders;
    return out;
}

void InstallFundFlow(FrameServer& server, Market& market) {
    server.OnMessage(kFundFlowDailyType, [&market](Session& session, const Frame& request) {
        std::optional<std::string> body;
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            body = FlowDailyReply(market, request.body);
        }
        if (body) session.Reply(request, *body);
    });
}

}  // namespace quotesim
