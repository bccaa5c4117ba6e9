// The precious-metals server's period data: pages of every code newest first, periods gathered
// from the day bars, the day records (3808) agreeing with the day pages, the 1- and 5-minute
// series pages, and the latest quote with its pushes.
#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/GjsQuotes.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsMarket.h"
#include "tools/quotesim/MetalsMinutes.h"
#include "tools/quotesim/MetalsPeriods.h"
#include "tools/quotesim/PreciousMetals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>

namespace {

using quotesim::BodyReader;
using quotesim::BodyWriter;
using quotesim::ByteOrder;

constexpr int32_t kCrude = 3400001;
constexpr uint32_t kWait = 3000;

std::string PeriodRequest(int32_t id, int16_t code, int16_t offset) {
    BodyWriter w(ByteOrder::Little);
    w.U16(3).U32(0).I32(id).U16(static_cast<uint16_t>(code)).U32(0).U16(static_cast<uint16_t>(offset));
    return w.Take();
}

struct Page {
    int32_t id = 0;
    int16_t code = 0;
    uint16_t count = 0;
    int32_t total = 0;
    std::vector<quotesim::MetalsBar> bars;
};

Page ReadPage(const std::string& body) {
    BodyReader r(body, ByteOrder::Little);
    Page p;
    r.Skip(6);
    r.I32(p.id);
    r.I16(p.code);
    r.Skip(4);
    r.U16(p.count);
    r.I32(p.total);
    r.Skip(1);
    EXPECT_EQ(body.size(), 23u + 32u * p.count);
    for (int i = 0; i < p.count; ++i) {
        quotesim::MetalsBar b;
        r.U32(b.time);
        r.F32(b.open);
        r.F32(b.low);
        r.F32(b.high);
        r.F32(b.close);
        r.F32(b.volume);
        r.F32(b.amount);
        r.Skip(4);
        p.bars.push_back(b);
    }
    EXPECT_TRUE(r.Ok());
    return p;
}

TEST(MetalsPeriodsTest, PagesComeNewestFirstForEveryCode) {
    const quotesim::Market market{3, 20};
    const quotesim::SimStock& crude = *market.FindMetals(kCrude);
    const quotesim::MetalsPeriodOptions options;
    for (int16_t code : {100, 200, 300, 400, 500, 1, 5, 15, 30, 60}) {
        SCOPED_TRACE(code);
        const std::vector<quotesim::MetalsBar> series = quotesim::MetalsPeriodSeries(crude, code, options);
        ASSERT_GT(series.size(), 2u);
        const int total = static_cast<int>(series.size());
        int held = 0;
        for (int page = 0; held < total; ++page) {
            const Page p = ReadPage(*quotesim::MetalsPeriodAnswer(
                PeriodRequest(kCrude, code, static_cast<int16_t>(held)), market, options));
            EXPECT_EQ(p.id, kCrude);
            EXPECT_EQ(p.code, code);
            EXPECT_EQ(p.total, total);
            ASSERT_EQ(p.count, std::min(500, total - held));
            // The page ends where the bars already held begin.
            EXPECT_EQ(p.bars.back().time, series[static_cast<size_t>(total - held - 1)].time);
            EXPECT_FLOAT_EQ(p.bars.front().close, series[static_cast<size_t>(total - held - p.count)].close);
            held += p.count;
        }
        EXPECT_EQ(ReadPage(*quotesim::MetalsPeriodAnswer(
                               PeriodRequest(kCrude, code, static_cast<int16_t>(total)), market, options))
                      .count,
                  0);
        for (const quotesim::MetalsBar& b : series) {
            EXPECT_LE(b.low, std::min(b.open, b.close));
            EXPECT_GE(b.high, std::max(b.open, b.close));
        }
        if (code < 100) {
            // Minute bars end at their slot's end, slots counted from 06:00; the newest is the
            // last whole one out: at 9:59 (the minute 9:59 to 10:00 out) the one ending 10:00.
            EXPECT_EQ(series.back().time, quotesim::MetalsMinuteTime(market.TradeDate(), 240));
            EXPECT_EQ(series[series.size() - 1].time - series[series.size() - 2].time, code * 60u);
            EXPECT_FLOAT_EQ(series.back().close, crude.last);
        } else {
            // The day pages end with the day before the trade date; today's is the latest quote's.
            EXPECT_LT(series.back().time, quotesim::MetalsMinuteTime(market.TradeDate(), 0));
        }
    }
    EXPECT_EQ(ReadPage(*quotesim::MetalsPeriodAnswer(PeriodRequest(kCrude, 7, 0), market, options)).total, 0);
    EXPECT_FALSE(quotesim::MetalsPeriodAnswer(PeriodRequest(99, 100, 0), market, options).has_value());
    EXPECT_FALSE(quotesim::MetalsPeriodAnswer("\x03", market, options).has_value());
}

TEST(MetalsPeriodsTest, LongerPeriodsGatherTheDays) {
    quotesim::Market market{3, 20};
    market.SetClock(20261214, 1000);  // a Monday: the days end on Friday 2026-12-11
    const quotesim::SimStock& crude = *market.FindMetals(kCrude);
    const quotesim::MetalsPeriodOptions options{.dayBars = 30};
    const auto days = quotesim::MetalsPeriodSeries(crude, 100, options);
    const auto weeks = quotesim::MetalsPeriodSeries(crude, 200, options);
    const auto months = quotesim::MetalsPeriodSeries(crude, 300, options);
    ASSERT_EQ(days.size(), 30u);
    ASSERT_EQ(weeks.size(), 6u);   // six Monday-to-Friday weeks
    ASSERT_EQ(months.size(), 2u);  // November and December
    for (size_t w = 0; w < weeks.size(); ++w) {
        float volume = 0;
        float high = 0;
        for (size_t d = w * 5; d < w * 5 + 5; ++d) {
            volume += days[d].volume;
            high = std::max(high, days[d].high);
        }
        EXPECT_FLOAT_EQ(weeks[w].volume, volume);
        EXPECT_FLOAT_EQ(weeks[w].high, high);
        EXPECT_FLOAT_EQ(weeks[w].open, days[w * 5].open);
        EXPECT_EQ(weeks[w].time, days[w * 5 + 4].time);  // a week carries its Friday's time
    }
    EXPECT_EQ(days.back().time, 20798u * 86400u + 12u * 3600u);  // 2026-12-11 12:00 UTC
    EXPECT_EQ(months.back().time, days.back().time);
    // Each day starts from the close before it; the newest closes at today's previous close.
    for (size_t d = 1; d < days.size(); ++d) EXPECT_LE(days[d].low, days[d].high);
    EXPECT_FLOAT_EQ(days.back().close, crude.prevClose);
}

// A raw client of the precious-metals server.
class MetalsClient {
public:
    explicit MetalsClient(uint16_t port) : m_fd(quotesim::ConnectLoopback(port, kWait)) {}
    ~MetalsClient() {
        if (m_fd >= 0) ::close(m_fd);
    }
    // Little-endian with the marks 0x0111/0x4000, or big-endian with 0x0443/0x0001.
    void Send(uint16_t type, uint32_t dataId, std::string_view body, bool bigWithGjsMarks = false) {
        quotesim::FrameHeader head;
        head.type = type;
        head.dataId = dataId;
        if (bigWithGjsMarks) {
            head.mark = quotesim::kGjsLoginMark;
            head.mark2 = quotesim::kGjsLoginMark2;
        }
        ASSERT_TRUE(quotesim::SendAll(
            m_fd, quotesim::EncodeFrame(head, body, bigWithGjsMarks ? ByteOrder::Big : ByteOrder::Little),
            m_stop));
    }
    std::optional<quotesim::Frame> Next() {
        const std::string head = Read(quotesim::kHeaderSize);
        if (head.size() < quotesim::kHeaderSize) return std::nullopt;
        quotesim::Frame f;
        f.head = quotesim::DecodeHeader(reinterpret_cast<const uint8_t*>(head.data()), ByteOrder::Little);
        f.body = Read(f.head.length);
        f.order = ByteOrder::Little;
        return f;
    }

private:
    std::string Read(size_t count) {
        std::string out;
        char buffer[4096];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWait);
        while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
            const long n =
                quotesim::ReadSome(m_fd, buffer, std::min(sizeof buffer, count - out.size()), 50, m_stop);
            if (n == 0) break;
            if (n > 0) out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }
    int m_fd;
    quotesim::StopSignal m_stop;
};

class MetalsServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        quotesim::InstallPreciousMetalsMessages(server, market);
        quotesim::InstallMetalsPeriods(server, market, options);
        ASSERT_TRUE(server.Start());
        client = std::make_unique<MetalsClient>(server.Port());
    }
    void TearDown() override {
        client.reset();
        server.Stop();
    }
    quotesim::Market market{3, 20};
    quotesim::FrameServer server{quotesim::FrameFlavor::PreciousMetals};
    quotesim::MetalsPeriodOptions options{.dayBars = 700, .pageBars = 300};
    std::unique_ptr<MetalsClient> client;
};

TEST_F(MetalsServerTest, DayRecordsAgreeWithTheDayPages) {
    BodyWriter w(ByteOrder::Big);
    w.I32(kCrude).U16(1).U16(400).U16(100);  // the newest 500 days
    client->Send(quotesim::kMetalsDaysType, 41, w.Take(), true);
    std::vector<quotesim::MetalsBar> days;
    float last = 0;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        days = quotesim::MetalsPeriodSeries(*market.FindMetals(kCrude), 100, options);
        last = market.FindMetals(kCrude)->last;
    }
    // The records are the 700 days up to today, today's so far the newest; the day pages end the
    // day before.
    ASSERT_EQ(days.size(), 700u);
    int expectedEnd = 700;
    for (int page = 0; page < 2; ++page) {
        const auto f = client->Next();
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->head.type, quotesim::kMetalsDaysType);
        EXPECT_EQ(f->head.dataId, 41u);
        BodyReader r(f->body, ByteOrder::Big);
        int32_t id = 0;
        uint16_t kind = 0, total = 0, start = 0, count = 0;
        uint8_t update = 9;
        r.I32(id);
        r.U16(kind);
        r.U8(update);
        r.U16(total);
        r.U16(start);
        r.U16(count);
        EXPECT_EQ(id, kCrude);
        EXPECT_EQ(update, 0);
        EXPECT_EQ(total, 700);
        EXPECT_EQ(start + count, expectedEnd);
        EXPECT_EQ(f->body.size(), 13u + 28u * count);
        for (int i = 0; i < count; ++i) {
            int32_t date = 0;
            float open = 0, high = 0, low = 0, close = 0;
            uint32_t volume = 0, amount = 0;
            r.I32(date);
            r.F32(open);
            r.F32(high);
            r.F32(low);
            r.F32(close);
            r.U32(volume);
            r.U32(amount);
            if (start + i == 699) {
                EXPECT_EQ(date, static_cast<int32_t>(market.TradeDate()));
                EXPECT_FLOAT_EQ(close, last);
                continue;
            }
            const quotesim::MetalsBar& d = days[static_cast<size_t>(start + i + 1)];
            EXPECT_FLOAT_EQ(close, d.close);
            EXPECT_FLOAT_EQ(low, d.low);
            EXPECT_EQ(volume, static_cast<uint32_t>(d.volume));
        }
        EXPECT_TRUE(r.Ok());
        expectedEnd = start;
    }
    EXPECT_EQ(expectedEnd, 200);
}

TEST_F(MetalsServerTest, SeriesPagesStayWithinOneDayAndGoBackByTheOldestKey) {
    for (uint16_t type : {quotesim::kMetals1MinSeriesType, quotesim::kMetals5MinSeriesType}) {
        SCOPED_TRACE(type);
        std::vector<quotesim::MetalsSeriesRecord> series;
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            series = quotesim::MetalsSeries(*market.FindMetals(kCrude),
                                            type == quotesim::kMetals1MinSeriesType ? 1 : 5);
        }
        uint32_t oldest = 0;
        size_t seen = 0;
        bool crossed = false;
        while (!crossed) {
            BodyWriter w(ByteOrder::Big);
            w.I32(kCrude).U32(oldest).U16(oldest > 0 ? 1 : 0);
            client->Send(type, 8, w.Take(), true);
            const auto f = client->Next();
            ASSERT_TRUE(f.has_value());
            BodyReader r(f->body, ByteOrder::Big);
            int32_t id = 0, day = 0, kind = 0;
            uint16_t count = 0;
            r.I32(id);
            r.I32(day);
            r.I32(kind);
            r.Skip(4 + 1 + 2);
            r.U16(count);
            ASSERT_EQ(f->body.size(), 21u + 20u * count);
            EXPECT_EQ(kind, type == quotesim::kMetals1MinSeriesType ? 6 : 7);
            ASSERT_GT(count, 0);
            std::vector<uint32_t> keys(count);
            for (uint32_t& k : keys) {
                r.U32(k);
                r.Skip(16);
            }
            for (uint32_t k : keys) EXPECT_EQ(static_cast<int32_t>(20000000 + k / 10000), day) << k;
            // Consecutive records of the series, ending just before the oldest key sent.
            const size_t end = series.size() - seen;
            EXPECT_EQ(keys.back(), series[end - 1].key);
            EXPECT_EQ(keys.front(), series[end - count].key);
            seen += count;
            oldest = keys.front();
            crossed = day != static_cast<int32_t>(market.TradeDate());
        }
        EXPECT_GT(seen, 0u);
    }
}

TEST_F(MetalsServerTest, TheLatestQuoteNamesItsContractIn16BitsAndIsPushed) {
    BodyWriter w(ByteOrder::Little);
    w.U16(3).U32(quotesim::kGjsLatestKind).U16(static_cast<uint16_t>(kCrude - 20000001)).U16(1).U16(0).U8(0);
    client->Send(2004, 77, w.Take());
    for (int step = 0; step < 2; ++step) {
        const auto f = client->Next();
        ASSERT_TRUE(f.has_value());
        ASSERT_EQ(f->body.size(), 24u + 156u);
        BodyReader r(f->body, ByteOrder::Little);
        uint16_t market3 = 0;
        uint32_t kind = 0;
        int32_t id = 0;
        uint32_t time = 0;
        r.U16(market3);
        r.U32(kind);
        r.Skip(18);
        r.I32(id);
        r.U32(time);
        EXPECT_EQ(kind, quotesim::kGjsLatestKind);
        EXPECT_EQ(id, kCrude);
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            EXPECT_EQ(time, quotesim::MetalsClock(market));
        }
        market.Advance();
    }
}

}  // namespace
