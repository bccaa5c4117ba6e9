// The review data (3203) of the replay: the snapshot layout along the minute path, no snapshot
// in the midday break, frames of at most 49 snapshots, the pushes after a market step and the
// requests that get no answer.
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/ReplayDay.h"
#include "tools/quotesim/Snapshot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using quotesim::BodyReader;
using quotesim::BodyWriter;
using quotesim::ByteOrder;

constexpr uint32_t kReplayDayTestWaitMs = 3000;

int Seconds(int32_t hhmmss) {
    return hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
}

const quotesim::SimStock& ReplayDayTestFirstShare(const quotesim::Market& market) {
    for (const quotesim::SimStock& s : market.Stocks())
        if (!s.isIndex) return s;
    return market.Stocks().front();
}

// One review frame as the terminal reads it.
struct ReviewFrame {
    uint32_t dataId = 0;
    uint32_t stockId = 0;
    float prevClose = 0, open = 0;
    std::vector<int32_t> times;
    std::vector<float> prices;
    size_t bodyBytes = 0;
};

std::optional<ReviewFrame> ParseReview(uint32_t dataId, const std::string& body) {
    ReviewFrame f;
    f.dataId = dataId;
    f.bodyBytes = body.size();
    BodyReader r(body.data(), body.size(), platform::ByteOrder::Big);
    uint32_t head[4] = {};
    uint16_t n = 0;
    if (!r.U32(f.stockId) || !r.U32(head[0]) || !r.U32(head[1]) || !r.U32(head[2]) || !r.U32(head[3]) ||
        !r.U16(n))
        return std::nullopt;
    std::memcpy(&f.prevClose, &head[0], 4);
    std::memcpy(&f.open, &head[1], 4);
    for (int i = 0; i < n; ++i) {
        std::string_view rec;
        if (!r.Bytes(quotesim::kReplayWireRecordBytes, rec)) return std::nullopt;
        BodyReader rr(rec.data(), rec.size(), platform::ByteOrder::Big);
        int32_t time = 0;
        float price = 0;
        if (!rr.I32(time) || !rr.F32(price)) return std::nullopt;
        f.times.push_back(time);
        f.prices.push_back(price);
    }
    if (r.Remaining() != 0) return std::nullopt;
    return f;
}

class ReviewClient {
public:
    explicit ReviewClient(uint16_t port) : m_fd(quotesim::ConnectLoopback(port, kReplayDayTestWaitMs)) {}
    ~ReviewClient() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool Connected() const { return m_fd >= 0; }
    void Send(uint16_t type, uint32_t dataId, std::string_view body) {
        quotesim::FrameHeader head;
        head.type = type;
        head.dataId = dataId;
        ASSERT_TRUE(quotesim::SendAll(m_fd, quotesim::EncodeFrame(head, body, ByteOrder::Big), m_stop));
    }
    // The next review frame, nothing when none (whole) arrives within the time.
    std::optional<ReviewFrame> Next(uint32_t timeoutMs = kReplayDayTestWaitMs) {
        const std::string head = Read(quotesim::kHeaderSize, timeoutMs);
        if (head.size() < quotesim::kHeaderSize) return std::nullopt;
        const quotesim::FrameHeader h =
            quotesim::DecodeHeader(reinterpret_cast<const uint8_t*>(head.data()), ByteOrder::Big);
        if (h.type != quotesim::kReviewDataType) return std::nullopt;
        const std::string body = Read(h.length, timeoutMs);
        if (body.size() < h.length) return std::nullopt;
        return ParseReview(h.dataId, body);
    }
    // Up to `n` review frames (each given the whole wait), then a short wait for any extra one,
    // which is kept too: a surplus frame shows in the result.
    std::vector<ReviewFrame> Take(size_t n) {
        std::vector<ReviewFrame> frames;
        while (frames.size() < n) {
            std::optional<ReviewFrame> f = Next();
            if (!f) return frames;
            frames.push_back(*f);
        }
        if (std::optional<ReviewFrame> extra = Next(300)) frames.push_back(*extra);
        return frames;
    }

private:
    std::string Read(size_t count, uint32_t timeoutMs) {
        std::string out;
        char buffer[8192];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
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

std::string ReviewRequest(uint32_t stockId) {
    return BodyWriter(ByteOrder::Big).U32(stockId).U32(0).Take();
}

TEST(ReplayDayTest, SnapshotsFollowTheMinutePathAndSkipTheMiddayBreak) {
    quotesim::Market market(3, 20);
    const quotesim::SimStock& s = ReplayDayTestFirstShare(market);
    const quotesim::SimMinuteDay day = quotesim::MinuteDay(s, 0);
    const int total = quotesim::ReplayRecordCount(241);
    ASSERT_EQ(total, 1440);

    struct Case {
        int index;
        int32_t time;
    } const times[] = {
        {0, 93000}, {5, 93050}, {6, 93100}, {719, 112950}, {720, 130000}, {721, 130010}, {1439, 145950},
    };
    for (const Case& c : times) EXPECT_EQ(quotesim::ReplayRecordAt(s, day, c.index).time, c.time) << c.index;

    float lastVolume = 0;
    float lastDeals = 0;
    for (int i = 0; i < total; ++i) {
        const quotesim::SimReplayRecord rec = quotesim::ReplayRecordAt(s, day, i);
        const float* v = rec.values;
        // Nothing after 11:30:00 before 13:00:00, and ten seconds apart within a session.
        EXPECT_FALSE(rec.time >= 113000 && rec.time < 130000) << i;
        if (i > 0 && i != 720) {
            EXPECT_EQ(Seconds(rec.time) - Seconds(quotesim::ReplayRecordAt(s, day, i - 1).time), 10) << i;
        }
        EXPECT_LE(v[2], v[0]) << i;  // low <= last <= high
        EXPECT_GE(v[1], v[0]) << i;
        EXPECT_GE(v[3], lastVolume) << i;  // cumulative volume and deals
        EXPECT_GE(v[5], lastDeals) << i;
        lastVolume = v[3];
        lastDeals = v[5];
        // Bid 1 below ask 1, both around the last price.
        EXPECT_LT(v[6], v[0]) << i;
        EXPECT_GT(v[16], v[0]) << i;
        // The five levels each side are the live book's at this price and volume: a stock's
        // level volumes in shares, whole lots, never none.
        for (int16_t f = 8; f <= 27; ++f) {
            const float live = quotesim::BookLevel(s, v[0], v[3], f);
            EXPECT_NEAR(v[f - 2], live, 0.005) << i << " field " << f;
            if (f % 2 == 1) {
                EXPECT_GE(v[f - 2], 100.0f) << i << " field " << f;
                EXPECT_EQ(std::fmod(v[f - 2], 100.0f), 0.0f) << i << " field " << f;
            }
        }
        if (i % 6 == 5) {  // a minute's last snapshot is that minute
            const quotesim::SimMinute& m = day.minutes[static_cast<size_t>(i / 6 + 1)];
            EXPECT_FLOAT_EQ(v[0], m.price) << i;
            EXPECT_FLOAT_EQ(v[3], m.volume) << i;
        }
        const float previous =
            i == 0 ? day.minutes[0].price : quotesim::ReplayRecordAt(s, day, i - 1).values[0];
        EXPECT_EQ(rec.side, v[0] > previous ? 1 : v[0] < previous ? -1 : 0) << i;
    }
}

TEST(ReplayDayTest, AnswersThePagesInOrderWithTheHead) {
    quotesim::Market market(3, 20);
    const quotesim::SimStock& s = ReplayDayTestFirstShare(market);
    const quotesim::SimMinuteDay day = quotesim::MinuteDay(s, 0);
    struct Case {
        const char* what;
        int minutes;
        const char* fault;  // nullptr: none
        std::vector<size_t> frames;
    } const cases[] = {
        {"two minutes", 2, nullptr, {6}},
        {"a page and some", 10, nullptr, {49, 5}},
        {"the whole day", 241, nullptr, std::vector<size_t>(29, 49)},
        {"more than the day", 400, nullptr, std::vector<size_t>(29, 49)},
        {"split replies", 10, "split 997 pause=1 type=3203", {49, 5}},
        {"the opening only", 1, nullptr, {}},
    };
    for (const Case& c : cases) {
        quotesim::FrameServer server;
        quotesim::InstallReplayDay(server, market, {c.minutes});
        if (c.fault) {
            ASSERT_TRUE(server.AddFault(c.fault)) << c.what;
        }
        ASSERT_TRUE(server.Start());
        ReviewClient client(server.Port());
        ASSERT_TRUE(client.Connected());
        client.Send(quotesim::kReviewDataType, 41, ReviewRequest(s.id));
        std::vector<size_t> want = c.frames;
        if (c.minutes >= 241) want.push_back(19);
        std::vector<ReviewFrame> frames = client.Take(want.size());
        std::vector<size_t> sizes;
        for (const ReviewFrame& f : frames) sizes.push_back(f.times.size());
        EXPECT_EQ(sizes, want) << c.what;

        int index = 0;
        for (const ReviewFrame& f : frames) {
            EXPECT_EQ(f.dataId, 41u) << c.what;
            EXPECT_EQ(f.stockId, s.id) << c.what;
            EXPECT_FLOAT_EQ(f.prevClose, day.prevClose) << c.what;
            EXPECT_FLOAT_EQ(f.open, day.open) << c.what;
            for (size_t k = 0; k < f.times.size(); ++k, ++index) {
                const quotesim::SimReplayRecord rec = quotesim::ReplayRecordAt(s, day, index);
                EXPECT_EQ(f.times[k], rec.time) << c.what << " " << index;
                EXPECT_FLOAT_EQ(f.prices[k], rec.values[0]) << c.what << " " << index;
            }
        }
        server.Stop();
    }
}

TEST(ReplayDayTest, LiveDayGrowsWithTheStepsUntilTheCancel) {
    quotesim::Market market(3, 20);
    const quotesim::SimStock& s = ReplayDayTestFirstShare(market);
    quotesim::FrameServer server;
    quotesim::InstallReplayDay(server, market);
    ASSERT_TRUE(server.Start());
    ReviewClient client(server.Port());
    ASSERT_TRUE(client.Connected());

    client.Send(quotesim::kReviewDataType, 7, ReviewRequest(s.id));
    quotesim::MinuteOptions live;
    const int out = quotesim::ReplayRecordCount(quotesim::LiveMinuteCount(market, live));
    int held = 0;
    for (const ReviewFrame& f : client.Take(static_cast<size_t>(out + 48) / 49))
        held += static_cast<int>(f.times.size());
    EXPECT_EQ(held, out);

    // A step adds a minute: its six snapshots follow the ones held.
    market.Advance();
    std::optional<ReviewFrame> push = client.Next();
    ASSERT_TRUE(push.has_value());
    ASSERT_EQ(push->times.size(), 6u);
    const quotesim::SimMinuteDay day = quotesim::MinuteDay(s, 0);
    EXPECT_EQ(push->times.front(), quotesim::ReplayRecordAt(s, day, held).time);

    // After the cancel a step sends nothing.
    client.Send(0, 7, "");
    for (int i = 0; i < 100 && market.Subscribers().Count() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(market.Subscribers().Count(), 0u);
    market.Advance();
    EXPECT_FALSE(client.Next(300).has_value());
    server.Stop();
}

TEST(ReplayDayTest, RequestsWithoutAStockGetNoAnswer) {
    quotesim::Market market(3, 20);
    quotesim::FrameServer server;
    quotesim::InstallReplayDay(server, market, {10});
    ASSERT_TRUE(server.Start());
    ReviewClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    const std::string cases[] = {ReviewRequest(4242), std::string("\0\0\0", 3), std::string()};
    for (const std::string& body : cases) client.Send(quotesim::kReviewDataType, 9, body);
    EXPECT_FALSE(client.Next(300).has_value());
    EXPECT_EQ(market.Subscribers().Count(), 0u);
    server.Stop();
}

}  // namespace
