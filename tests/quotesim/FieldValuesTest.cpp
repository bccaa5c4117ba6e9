// The field-value request (2003) as a standing request: the answer's layout and values, the
// answers after each market step, the cancel frame and the end of the connection.
#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/Company.h"
#include "tools/quotesim/FieldValues.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace {

using quotesim::BodyReader;
using quotesim::BodyWriter;
using quotesim::ByteOrder;
using quotesim::FrameHeader;

constexpr uint32_t kWaitMs = 3000;
const int16_t kTickerFields[] = {2, 62, 63, 6, 1, 3, 4, -3, -5, -4};

std::string Request(uint32_t stockId, std::initializer_list<int16_t> fields) {
    BodyWriter w(ByteOrder::Big);
    w.U32(stockId).U16(static_cast<uint16_t>(fields.size()));
    for (int16_t f : fields) w.U16(static_cast<uint16_t>(f));
    return w.Take();
}

struct Reply {
    FrameHeader head;
    uint32_t stockId = 0;
    std::vector<float> values;
};

class Client {
public:
    explicit Client(uint16_t port) : m_fd(quotesim::ConnectLoopback(port, kWaitMs)) {}
    ~Client() { Close(); }
    void Close() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
    bool Connected() const { return m_fd >= 0; }
    void Send(uint16_t type, uint32_t dataId, std::string_view body) {
        FrameHeader head;
        head.type = type;
        head.dataId = dataId;
        ASSERT_TRUE(quotesim::SendAll(m_fd, quotesim::EncodeFrame(head, body, ByteOrder::Big), m_stop));
    }
    // The next frame, or nothing within the time.
    std::optional<Reply> Next(uint32_t timeoutMs = kWaitMs) {
        std::string head = Read(quotesim::kHeaderSize, timeoutMs);
        if (head.size() < quotesim::kHeaderSize) return std::nullopt;
        Reply r;
        r.head = quotesim::DecodeHeader(reinterpret_cast<const uint8_t*>(head.data()), ByteOrder::Big);
        std::string body = Read(r.head.length, timeoutMs);
        BodyReader reader(body.data(), body.size(), platform::ByteOrder::Big);
        uint16_t count = 0;
        if (!reader.U32(r.stockId) || !reader.U16(count)) return r;
        for (float v = 0; count-- && reader.F32(v);) r.values.push_back(v);
        return r;
    }

private:
    std::string Read(size_t count, uint32_t timeoutMs) {
        std::string out;
        char buffer[4096];
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
            long n =
                quotesim::ReadSome(m_fd, buffer, std::min(sizeof buffer, count - out.size()), 50, m_stop);
            if (n == 0) break;
            if (n > 0) out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }
    int m_fd;
    quotesim::StopSignal m_stop;
};

class FieldValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        quotesim::InstallQuoteMessages(server, market);
        ASSERT_TRUE(server.Start());
        client = std::make_unique<Client>(server.Port());
        ASSERT_TRUE(client->Connected());
    }
    void TearDown() override {
        client.reset();
        server.Stop();
    }
    void Ask(uint32_t dataId, uint32_t stockId) {
        BodyWriter w(ByteOrder::Big);
        w.U32(stockId).U16(10);
        for (int16_t f : kTickerFields) w.U16(static_cast<uint16_t>(f));
        client->Send(quotesim::kFieldValueType, dataId, w.Take());
    }
    float Value(uint32_t stockId, int16_t field) {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return quotesim::FieldValue(market, stockId, field);
    }

    // Waits until the table holds n standing requests (the handlers run on the server's thread).
    bool WaitCount(size_t n) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (market.Subscribers().Count() != n) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    quotesim::Market market{3, 120};
    quotesim::FrameServer server;
    std::unique_ptr<Client> client;
};

TEST_F(FieldValuesTest, TheNewIndicesAreInTheMarket) {
    const struct {
        uint32_t id;
        const char* name;
    } cases[] = {{10, "上证180"}, {1399101, "中小板综"}, {1399106, "深证综指"}};
    for (const auto& c : cases) {
        const quotesim::SimStock* s = market.Find(c.id);
        ASSERT_NE(s, nullptr) << c.id;
        EXPECT_TRUE(s->isIndex);
        EXPECT_EQ(s->name, c.name);
    }
}

TEST_F(FieldValuesTest, AnswersTheFieldsInTheOrderAskedWithTheExchangeCounts) {
    Ask(77, 1399001);
    std::optional<Reply> r = client->Next();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->head.type, quotesim::kFieldValueType);
    EXPECT_EQ(r->head.dataId, 77u);
    EXPECT_EQ(r->stockId, 1399001u);
    ASSERT_EQ(r->values.size(), 10u);
    quotesim::Market::Breadth b;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        b = market.BreadthOf(quotesim::Exchange::Shenzhen);
    }
    const quotesim::SimStock* s = market.Find(1399001);
    EXPECT_EQ(r->values[0], s->last);
    EXPECT_FLOAT_EQ(r->values[1], s->last - s->prevClose);
    EXPECT_EQ(r->values[3], static_cast<float>(s->amount));
    EXPECT_EQ(r->values[4], s->open);
    EXPECT_EQ(r->values[7], static_cast<float>(b.rising));
    EXPECT_EQ(r->values[8], static_cast<float>(b.flat));
    EXPECT_EQ(r->values[9], static_cast<float>(b.falling));
    EXPECT_GT(b.rising + b.falling + b.flat, 0u);

    // Ids outside 0-199 and unknown stocks answer 0; a request without its head gets no answer.
    client->Send(quotesim::kFieldValueType, 78, std::string("\0\0\0\1\0", 5));
    client->Send(quotesim::kFieldValueType, 79, Request(1, {2, 250, -7}));
    client->Send(quotesim::kFieldValueType, 80, Request(4242, {2, 0}));
    // Three ids announced, one present: one value.
    client->Send(quotesim::kFieldValueType, 81, Request(1, {2, 0, 1}).substr(0, 8));
    r = client->Next();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->head.dataId, 79u);
    ASSERT_EQ(r->values.size(), 3u);
    EXPECT_GT(r->values[0], 0.0f);
    EXPECT_EQ(r->values[1], 0.0f);
    EXPECT_EQ(r->values[2], 0.0f);
    r = client->Next();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->head.dataId, 80u);
    EXPECT_EQ(r->values, (std::vector<float>{0, 0}));
    r = client->Next();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->head.dataId, 81u);
    EXPECT_EQ(r->values.size(), 1u);
}

TEST_F(FieldValuesTest, EveryFieldOfTheStockTableIsAnsweredAndTheNameTakesItsField) {
    const quotesim::SimStock* s = market.Find(600000);
    ASSERT_NE(s, nullptr);
    // The ten levels lie around the last price: asks above, bids below, each a step further.
    for (int level = 0; level < 5; ++level) {
        const float ask = Value(600000, static_cast<int16_t>(18 + 2 * level));
        const float bid = Value(600000, static_cast<int16_t>(8 + 2 * level));
        EXPECT_GT(ask, s->last) << level;
        EXPECT_LT(bid, s->last) << level;
        if (level > 0) {
            EXPECT_GT(ask, Value(600000, static_cast<int16_t>(16 + 2 * level)));
            EXPECT_LT(bid, Value(600000, static_cast<int16_t>(6 + 2 * level)));
        }
        EXPECT_GT(Value(600000, static_cast<int16_t>(19 + 2 * level)), 0.0f);
        EXPECT_GT(Value(600000, static_cast<int16_t>(9 + 2 * level)), 0.0f);
    }
    EXPECT_GT(Value(600000, 48), 0.0f);
    EXPECT_GT(Value(600000, 90), 0.0f) << "the snapshot's values for the other ids";

    // The name in the middle of the values: 4 + 22 + 4 bytes after the head.
    client->Send(quotesim::kFieldValueType, 90, Request(600000, {2, -1, 0}));
    std::optional<Reply> r = client->Next();
    ASSERT_TRUE(r);
    ASSERT_EQ(r->head.length, 6u + 4u + 22u + 4u);
    EXPECT_EQ(r->values[0], s->last);
}

TEST_F(FieldValuesTest, StandingRequestsAreAnsweredAfterEachStepUntilCancelled) {
    Ask(5, 1);
    Ask(6, 1399001);
    ASSERT_TRUE(client->Next());
    ASSERT_TRUE(client->Next());
    EXPECT_EQ(market.Subscribers().Count(), 2u);
    // Asking again on the same id replaces the request.
    Ask(5, 1);
    ASSERT_TRUE(client->Next());
    EXPECT_EQ(market.Subscribers().Count(), 2u);

    EXPECT_EQ(market.Advance(), 2u);
    std::optional<Reply> a = client->Next();
    std::optional<Reply> b = client->Next();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->head.dataId, 5u);
    EXPECT_EQ(a->values[0], Value(1, 2)) << "the answer after the step carries the new price";
    EXPECT_EQ(b->head.dataId, 6u);

    client->Send(0, 5, Request(1, {2}));
    ASSERT_TRUE(WaitCount(1));
    EXPECT_EQ(market.Advance(), 1u);
    std::optional<Reply> c = client->Next();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->head.dataId, 6u);
    EXPECT_FALSE(client->Next(200)) << "the cancelled request is not answered";

    // The end of the connection ends its requests.
    client->Close();
    EXPECT_TRUE(WaitCount(0));
    EXPECT_EQ(market.Advance(), 0u);
}

// An industry index's turnover and price-earnings ratio are its members' taken together: the
// shares they traded today over their tradable shares, and their market value over their
// earnings; no longer 0.
TEST(FieldValueAnswers, AnIndustryIndexHasItsMembersTurnoverAndEarningsRatio) {
    quotesim::Market market{3, 300};
    for (int step = 0; step < 5; ++step) market.Step();
    int industries = 0;
    for (const quotesim::SimStock& index : market.Stocks()) {
        if (!index.isIndex || index.market != quotesim::Exchange::Sector) continue;
        const std::vector<const quotesim::SimStock*> members = market.MembersOf(index);
        if (members.empty()) continue;
        SCOPED_TRACE(index.codeText);
        double shares = 0, tradable = 0, value = 0, earnings = 0;
        for (const quotesim::SimStock* m : members) {
            shares += static_cast<double>(m->volume);
            tradable += quotesim::FinanceValue(*m, 94) * 10000.0;
            const double pe = quotesim::PriceEarnings(*m, m->last);
            if (pe <= 0) continue;  // a loss has no earnings ratio to add
            const double cap = m->last * quotesim::FinanceValue(*m, 90) * 10000.0;
            value += cap;
            earnings += cap / pe;
        }
        const float turnover = quotesim::FieldValue(market, index.id, 71);
        const float pe = quotesim::FieldValue(market, index.id, 70);
        EXPECT_NEAR(turnover, shares * 100 / tradable, turnover * 1e-4);
        EXPECT_NEAR(pe, value / earnings, pe * 1e-4);
        EXPECT_GT(turnover, 0.0f);
        EXPECT_GT(pe, 0.0f);
        ++industries;
    }
    EXPECT_GT(industries, 5);
}

}  // namespace
