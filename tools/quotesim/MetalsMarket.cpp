#include "tools/quotesim/MetalsMarket.h"

#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace quotesim {

DayPlan MetalsPlan(const SimStock& c, int back) {
    return back <= 0 ? c.today : PlanOfDay(c, back);
}

std::vector<MetalsMinute> MetalsDayMinutes(const SimStock& c, const DayPlan& plan, int upTo) {
    std::vector<MetalsMinute> out;
    if (upTo < 0) return out;
    upTo = std::min(upTo, plan.last);
    out.reserve(static_cast<size_t>(upTo) + 1);
    float before = plan.prevClose;
    int64_t totalLots = 0;
    int64_t totalAmount = 0;
    for (int k = 0; k <= upTo; ++k) {
        MetalsMinute m;
        m.position = k;
        m.price = PathPrice(c, plan, k);
        m.open = k == 0 ? m.price : TradePrice(before, m.price, 0, TradesInMinute(c, plan, k));
        m.high = std::max(m.open, m.price);
        m.low = std::min(m.open, m.price);
        m.lots = MinuteLots(c, plan, k);
        m.amount = m.lots * std::llround(static_cast<double>(m.price) * 100.0);
        totalLots += m.lots;
        totalAmount += m.amount;
        m.totalLots = totalLots;
        m.totalAmount = totalAmount;
        m.interest = MetalsInterest(c, totalLots);
        out.push_back(m);
        before = m.price;
    }
    return out;
}

std::vector<MetalsMinute> MetalsLiveMinutes(const SimStock& c) {
    return MetalsDayMinutes(c, c.today, c.tape.position);
}

float MetalsInterest(const SimStock& c, int64_t totalLots) {
    const float base = static_cast<float>(20000 + SeededBits(c.id) % 30000);
    return base + static_cast<float>(totalLots / 100);
}

int64_t MetalsMinuteTime(uint32_t date, int position) {
    return DayNumber(date) * 86400 + (kMetalsDayStartMinute + position) * 60 - 8 * 3600;
}

MetalsDay MetalsDayBack(const SimStock& c, int back) {
    MetalsDay d;
    if (back <= 0) {
        d.date = c.tradeDate;
        d.prevClose = c.today.prevClose;
        d.open = c.tape.open;
        d.high = c.tape.high;
        d.low = c.tape.low;
        d.close = c.tape.last;
        d.lots = c.tape.lots;
        d.amount = c.tape.amount;
        return d;
    }
    // A past day is the same whoever asks: kept once worked out (a whole day adds up 1,395
    // minutes).
    using Key = std::tuple<uint32_t, uint32_t, float, int>;
    static std::mutex mutex;
    static std::map<Key, MetalsDay> days;
    const Key key{c.id, c.tradeDate, c.prevClose, back};
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = days.find(key);
        if (it != days.end()) return it->second;
    }
    const DayPlan plan = MetalsPlan(c, back);
    d.date = plan.date;
    d.prevClose = plan.prevClose;
    d.open = plan.open;
    d.high = plan.high;
    d.low = plan.low;
    d.close = plan.close;
    DayTotals(c, plan, d.lots, d.amount);
    std::lock_guard<std::mutex> lock(mutex);
    if (days.size() > 200000) days.clear();
    days.emplace(key, d);
    return d;
}

}  // namespace quotesim
