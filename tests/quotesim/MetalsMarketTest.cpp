// The precious-metals contracts trade along one market path too: whichever reply of the
// metals server (ranking, quote record, snapshot, intraday minutes, ticks, day minutes, K-line
// pages, day records) or of the quote server (a spot contract's day bars) a price reaches the
// terminal in, it is the same path, on the market's trade date and clock. The replies are read
// back from their bodies.
#include "tools/quotesim/DayBars.h"
#include "tools/quotesim/Frame.h"
#include "tools/quotesim/GjsQuotes.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsDayMinutes.h"
#include "tools/quotesim/MetalsMarket.h"
#include "tools/quotesim/MetalsMinutes.h"
#include "tools/quotesim/MetalsPeriods.h"
#include "tools/quotesim/PeriodBars.h"
#include "tools/quotesim/PreciousMetals.h"
#include "tools/quotesim/PreciousRanking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using quotesim::BodyReader;
using quotesim::BodyWriter;
using quotesim::ByteOrder;

float FloatAt(const std::string& bytes, size_t offset) {
    float v = 0;
    if (offset + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}
uint32_t U32At(const std::string& bytes, size_t offset) {
    uint32_t v = 0;
    if (offset + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// The quote figures of a 160-byte record (ranking, quote record and snapshot share the layout).
struct Quote {
    uint32_t time = 0;
    float prevClose = 0, open = 0, high = 0, low = 0, last = 0, volume = 0, amount = 0;
};
Quote QuoteOf(const std::string& record) {
    return {U32At(record, 4),    FloatAt(record, 36), FloatAt(record, 56), FloatAt(record, 60),
            FloatAt(record, 64), FloatAt(record, 68), FloatAt(record, 72), FloatAt(record, 76)};
}

struct Minute {
    uint32_t time = 0;
    float low = 0, high = 0, price = 0, interest = 0, volume = 0, amount = 0;
};
std::vector<Minute> MinutesOf(const std::string& body) {
    std::vector<Minute> out;
    const uint32_t n = U32At(body, 38);
    EXPECT_EQ(body.size(), 43u + 32u * n);
    for (uint32_t k = 0; k < n && 43 + 32 * (k + 1) <= body.size(); ++k) {
        const size_t at = 43 + 32 * k;
        out.push_back({U32At(body, at), FloatAt(body, at + 8), FloatAt(body, at + 12), FloatAt(body, at + 16),
                       FloatAt(body, at + 20), FloatAt(body, at + 24), FloatAt(body, at + 28)});
    }
    return out;
}

struct Tick {
    int32_t time = 0;
    float price = 0, volume = 0, price2 = 0, volume2 = 0;
};
// Every tick record of today, asked for page by page as the tick list does.
std::vector<Tick> AllTicks(const std::vector<quotesim::GjsContract>& contracts,
                           const quotesim::Market& market, int32_t id) {
    std::vector<Tick> out;
    int32_t remaining = 0;
    for (int page = 0; page < 100; ++page) {
        BodyWriter w(ByteOrder::Little);
        w.U16(3).U32(0).I32(id).I32(remaining);
        const auto body = quotesim::GjsTicksReply(contracts, market, w.Take(), 50);
        if (!body) break;
        BodyReader r(*body, ByteOrder::Little);
        int32_t n = 0, left = 0;
        r.Skip(10);
        r.I32(n);
        r.I32(left);
        r.Skip(1);
        std::vector<Tick> ticks(static_cast<size_t>(std::max(n, 0)));
        for (Tick& t : ticks) {
            r.I32(t.time);
            r.F32(t.price);
            r.F32(t.volume);
            r.F32(t.price2);
            r.F32(t.volume2);
        }
        EXPECT_TRUE(r.Ok());
        out.insert(out.begin(), ticks.begin(), ticks.end());
        if (left == 0) break;
        remaining = left;
    }
    return out;
}

std::string QuoteRequest(int32_t id) {
    BodyWriter w(ByteOrder::Little);
    w.U16(static_cast<uint16_t>(id / 1000000))
        .U32(quotesim::kGjsQuoteKind)
        .U16(0)
        .U16(1)
        .U16(0)
        .U8(0)
        .I32(id);
    return w.Take();
}

std::string PeriodRequest(int32_t id, int16_t code) {
    BodyWriter w(ByteOrder::Little);
    w.U16(3).U32(0).I32(id).U16(static_cast<uint16_t>(code)).U32(0).U16(0);
    return w.Take();
}

struct Bar {
    uint32_t time = 0;
    float open = 0, low = 0, high = 0, close = 0, volume = 0, amount = 0;
};
std::vector<Bar> BarsOf(const std::string& body) {
    std::vector<Bar> out;
    uint16_t count = 0;
    std::memcpy(&count, body.data() + 16, 2);
    EXPECT_EQ(body.size(), 23u + 32u * count);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 23 + 32 * i;
        out.push_back({U32At(body, at), FloatAt(body, at + 4), FloatAt(body, at + 8), FloatAt(body, at + 12),
                       FloatAt(body, at + 16), FloatAt(body, at + 20), FloatAt(body, at + 24)});
    }
    return out;
}

// Every figure of a contract's today agrees, at the market clock as it is.
void ExpectTodayAgrees(const quotesim::Market& market, int32_t id, const std::string& what) {
    const std::vector<quotesim::GjsContract> contracts = quotesim::RankingGjsContracts();
    const quotesim::GjsContract& contract = *std::find_if(
        contracts.begin(), contracts.end(), [id](const quotesim::GjsContract& c) { return c.id == id; });
    const quotesim::SimStock& c = *market.FindMetals(static_cast<uint32_t>(id));

    // The quote record (801) and the snapshot (802) are the contract's day so far.
    const auto quoteReply = quotesim::GjsQuoteReply(contracts, market, QuoteRequest(id));
    ASSERT_TRUE(quoteReply.has_value()) << what;
    const Quote quote = QuoteOf(quoteReply->substr(24));
    EXPECT_EQ(quote.time, static_cast<uint32_t>(market.ClockUnixTime())) << what;
    EXPECT_FLOAT_EQ(quote.prevClose, contract.prevClose) << what;
    EXPECT_FLOAT_EQ(quote.last, c.last) << what;
    const Quote snapshot = QuoteOf(quotesim::MetalsSnapshotReplyBody(contract, market, {}).substr(44));
    for (float Quote::*field : {&Quote::prevClose, &Quote::high, &Quote::low, &Quote::last, &Quote::volume})
        EXPECT_FLOAT_EQ(snapshot.*field, quote.*field) << what;

    // The intraday minutes (2006): one a minute from 06:00 up to the clock's, the newest at the
    // last price with the day's volume and amount, their range the day's.
    const std::vector<Minute> minutes = MinutesOf(quotesim::MetalsMinuteReplyBody(c));
    const int position = market.MetalsPosition();
    ASSERT_EQ(static_cast<int>(minutes.size()), position + 1) << what;
    EXPECT_EQ(minutes.front().time, 6u * 3600u) << what;
    EXPECT_EQ(minutes.back().time, 6u * 3600u + 60u * static_cast<uint32_t>(position)) << what;
    // The snapshot's time is the end of the newest minute: the terminal puts it at that minute.
    EXPECT_EQ(snapshot.time, minutes.back().time + 60) << what;
    EXPECT_FLOAT_EQ(minutes.back().price, quote.last) << what;
    EXPECT_FLOAT_EQ(minutes.back().volume, quote.volume) << what;
    EXPECT_FLOAT_EQ(minutes.back().amount, quote.amount) << what;
    EXPECT_FLOAT_EQ(minutes.front().price, quote.open) << what;
    float high = 0, low = 1e9f;
    for (const Minute& m : minutes) {
        high = std::max(high, m.high);
        low = std::min(low, m.low);
    }
    EXPECT_FLOAT_EQ(high, quote.high) << what;
    EXPECT_FLOAT_EQ(low, quote.low) << what;
    // An amount over its volume is a price of the day.
    EXPECT_GE(quote.amount / quote.volume, quote.low - 0.01f) << what;
    EXPECT_LE(quote.amount / quote.volume, quote.high + 0.01f) << what;

    // The ranking (804) shows the same record.
    BodyWriter rank(ByteOrder::Little);
    rank.U16(static_cast<uint16_t>(id / 1000000)).U32(804).U16(0).U16(200).U16(1).U8(1);
    const auto ranking = quotesim::RankingReply(contracts, market, rank.Take());
    ASSERT_TRUE(ranking.has_value()) << what;
    bool listed = false;
    for (size_t at = 24; at + 160 <= ranking->size(); at += 160) {
        if (static_cast<int32_t>(U32At(*ranking, at)) != id) continue;
        listed = true;
        const Quote ranked = QuoteOf(ranking->substr(at, 160));
        EXPECT_FLOAT_EQ(ranked.last, quote.last) << what;
        EXPECT_FLOAT_EQ(ranked.high, quote.high) << what;
        EXPECT_FLOAT_EQ(ranked.volume, quote.volume) << what;
    }
    EXPECT_TRUE(listed) << what;

    // The ticks (2007): one record a minute, the minute's first trade then its last, the newest
    // at the last price, together the day's volume.
    const std::vector<Tick> ticks = AllTicks(contracts, market, id);
    ASSERT_EQ(ticks.size(), minutes.size()) << what;
    EXPECT_FLOAT_EQ(ticks.back().price2, quote.last) << what;
    EXPECT_LE(ticks.back().time, static_cast<int32_t>(market.ClockUnixTime())) << what;
    double traded = 0;
    for (const Tick& t : ticks) traded += static_cast<double>(t.volume) + t.volume2;
    EXPECT_DOUBLE_EQ(traded, static_cast<double>(quote.volume)) << what;

    // The spot chart's day (3806) is the same minutes.
    const std::vector<float> day = quotesim::MetalsDayPrices(c, static_cast<int32_t>(market.TradeDate()));
    ASSERT_EQ(day.size(), std::min<size_t>(minutes.size(), quotesim::kMetalsPastDayMinutes)) << what;
    for (size_t k = 0; k < day.size(); k += 37) EXPECT_FLOAT_EQ(day[k], minutes[k].price) << what << " " << k;

    // The K-line: the day pages end the day before at the previous close; the newest whole
    // one-minute bar ends at the last price.
    const auto days = quotesim::MetalsPeriodAnswer(PeriodRequest(id, 100), market, {});
    ASSERT_TRUE(days.has_value()) << what;
    const std::vector<Bar> dayBars = BarsOf(*days);
    ASSERT_FALSE(dayBars.empty()) << what;
    EXPECT_FLOAT_EQ(dayBars.back().close, quote.prevClose) << what;
    EXPECT_LT(dayBars.back().time, quote.time) << what << ": the latest quote makes today's bar";
    const auto ones = quotesim::MetalsPeriodAnswer(PeriodRequest(id, 1), market, {});
    ASSERT_TRUE(ones.has_value()) << what;
    EXPECT_FLOAT_EQ(BarsOf(*ones).back().close, quote.last) << what;

    // The quote server's day bars of the contract: today's is the quote, the one before the
    // metals server's.
    const int total = quotesim::DayBarCount(c);
    const quotesim::SimDayBar todayBar = quotesim::TradedDayBar(c, total - 1);
    EXPECT_EQ(todayBar.date, static_cast<int32_t>(market.TradeDate())) << what;
    EXPECT_FLOAT_EQ(todayBar.close, quote.last) << what;
    EXPECT_FLOAT_EQ(todayBar.high, quote.high) << what;
    EXPECT_FLOAT_EQ(todayBar.low, quote.low) << what;
    EXPECT_FLOAT_EQ(quotesim::TradedDayBar(c, total - 2).close, dayBars.back().close) << what;
    EXPECT_FLOAT_EQ(quotesim::TradedDayBar(c, total - 2).high, dayBars.back().high) << what;
}

TEST(MetalsMarketTest, EveryReplyOfTodayIsTheSamePath) {
    struct Case {
        const char* what;
        uint32_t date;
        uint32_t hhmm;
        int steps;
    } const cases[] = {
        {"the default clock", 0, 0, 0},
        {"an hour of steps", 0, 0, 60},
        {"a Monday at the opening", 20261214, 930, 0},
        {"a Wednesday after the close", 20261216, 1500, 3},
    };
    for (const Case& c : cases) {
        quotesim::Market market(7, 20);
        if (c.date) market.SetClock(c.date, c.hhmm);
        for (int i = 0; i < c.steps; ++i) market.Step();
        for (int32_t id : {4395001, 4395005, 3400001, 3400100}) ExpectTodayAgrees(market, id, c.what);
    }
}

TEST(MetalsMarketTest, APastDayIsOneDayWhateverAsksForIt) {
    quotesim::Market market(7, 20);
    market.SetClock(20261216, 1000);
    const quotesim::SimStock& c = *market.FindMetals(4395001);
    // Yesterday's whole day of one-minute bars (1,395 of them) adds up to its day bar.
    const quotesim::MetalsPeriodOptions options{.dayBars = 10, .minuteBars = 1395 + 241};
    const std::vector<quotesim::MetalsBar> days = quotesim::MetalsPeriodSeries(c, 100, options);
    ASSERT_EQ(days.size(), 10u);
    const quotesim::MetalsBar& yesterday = days.back();
    const std::vector<quotesim::MetalsBar> ones = quotesim::MetalsPeriodSeries(c, 1, options);
    ASSERT_EQ(ones.size(), 1395u + 241u);
    float volume = 0, high = 0, low = 1e9f;
    for (size_t k = 0; k < 1395; ++k) {
        volume += ones[k].volume;
        high = std::max(high, ones[k].high);
        low = std::min(low, ones[k].low);
    }
    EXPECT_FLOAT_EQ(volume, yesterday.volume);
    EXPECT_FLOAT_EQ(high, yesterday.high);
    EXPECT_FLOAT_EQ(low, yesterday.low);
    EXPECT_FLOAT_EQ(ones.front().open, yesterday.open);
    EXPECT_FLOAT_EQ(ones[1394].close, yesterday.close);
    // Its day from 06:00 to 05:15 the next morning: the first bar ends at 06:01, the last at 05:15.
    EXPECT_EQ(ones.front().time, static_cast<uint32_t>(quotesim::MetalsMinuteTime(20261215, 1)));
    EXPECT_EQ(ones[1394].time - ones.front().time, 1394u * 60u);
    // The spot chart's prices of that day and its ticks are the same minutes.
    const std::vector<float> prices = quotesim::MetalsDayPrices(c, 20261215);
    ASSERT_EQ(prices.size(), static_cast<size_t>(quotesim::kMetalsPastDayMinutes));
    for (size_t k = 0; k < prices.size(); k += 53) EXPECT_FLOAT_EQ(prices[k], ones[k].close) << k;
    EXPECT_FLOAT_EQ(quotesim::MetalsTickPrice(c, 20261215, 2), prices[180]) << "09:00's last tick";
    // The quote server's bar of that day is the same.
    const quotesim::SimDayBar bar = quotesim::TradedDayBar(c, quotesim::DayBarCount(c) - 2);
    EXPECT_EQ(bar.date, 20261215);
    EXPECT_FLOAT_EQ(bar.close, yesterday.close);
    EXPECT_FLOAT_EQ(bar.volume, yesterday.volume * 100) << "the quote server counts units of a lot";
    // A weekend or a later day has no minutes.
    EXPECT_TRUE(quotesim::MetalsDayPrices(c, 20261213).empty());
    EXPECT_TRUE(quotesim::MetalsDayPrices(c, 20261217).empty());
}

}  // namespace
