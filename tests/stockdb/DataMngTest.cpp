#include "StockTestUtil.h"

#include "src/stockdb/DataMng.h"
#include "src/stockdb/QuoteLink.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/PacketCodec.h"

#include <map>
#include <memory>

namespace {

using stocktest::Bar;
using stocktest::Bytes;
using stocktest::NewStock;

// The request slots of a quote-server socket, as the review holder drives them.
class FakeSocket : public stockdb::QuoteSocket {
public:
    struct Slot {
        WORD type = 0;
        std::string body;
    };

    bool HasCommData(DWORD id) override { return slots.count(id) != 0; }
    bool AddCommData(DWORD id, WORD type) override {
        if (!connected) return false;
        slots[id] = Slot{type, {}};
        return true;
    }
    void SetSendBody(DWORD id, const char* body, int length) override {
        slots[id].body.assign(body ? body : "", static_cast<size_t>(length));
    }
    void SetMessageType(DWORD id, WORD type) override { slots[id].type = type; }
    void Add2SendQueue(DWORD id) override { queued.push_back(id); }

    std::map<DWORD, Slot> slots;
    std::vector<DWORD> queued;
    bool connected = true;
};

FakeSocket* g_socket = nullptr;
int g_childView = 0;  // stands for the terminal's child view
CChildView* ChildView() {
    return reinterpret_cast<CChildView*>(&g_childView);
}

stockdb::QuoteSocket* SocketOf(CChildView* view) {
    return view == ChildView() ? g_socket : nullptr;
}

constexpr LONG kToday = 20240105;
constexpr LONG kYesterday = 20240104;

std::string ReplayFile(LONG date, int records, BYTE fill = 0) {
    std::string bytes(20, '\0');
    std::memcpy(bytes.data(), &date, 4);
    for (int r = 0; r < records; ++r) bytes += std::string(208, static_cast<char>(fill + r));
    return bytes;
}

// A review reply body after its stock id: four head words, a count and count records.
std::string ReviewReply(DWORD head1, SHORT count, int records, DWORD firstTime = 93000) {
    std::string body(18, '\0');
    for (int i = 0; i < 4; ++i) {
        const DWORD w = head1 + i;
        g_MyInt2Buf(body.data() + 4 * i, &w, 4);
    }
    g_MyInt2Buf(body.data() + 16, &count, 2);
    for (int r = 0; r < records; ++r) {
        std::string rec(205, '\0');
        const DWORD time = firstTime + r;
        g_MyInt2Buf(rec.data(), &time, 4);
        for (int k = 0; k < 50; ++k) {
            const DWORD v = 1000 + k;
            g_MyInt2Buf(rec.data() + 4 + 4 * k, &v, 4);
        }
        rec[204] = static_cast<char>(0x5A);
        body += rec;
    }
    return body;
}

DWORD Word(const char* record, int offset) {
    DWORD w;
    std::memcpy(&w, record + offset, 4);
    return w;
}

class ReviewHolderTest : public stocktest::StockTableTest {
protected:
    void SetUp() override {
        StockTableTest::SetUp();
        m_savedTradeDate = g_MyCurTradeDate;
        g_MyCurTradeDate = kToday;
        g_socket = &m_socket;
        CDataMng::m_pChildView = ChildView();
        stockdb::SetQuoteSocketOfView(SocketOf);
        m_stock.reset(NewStock(0, 600000, "浦发银行"));
        stocktest::RemoveFile(m_stock->GetReplayFilePath());
    }
    void TearDown() override {
        stocktest::RemoveFile(m_stock->GetReplayFilePath());
        m_stock.reset();
        stockdb::SetQuoteSocketOfView(nullptr);
        CDataMng::m_pChildView = nullptr;
        g_socket = nullptr;
        g_MyCurTradeDate = m_savedTradeDate;
        StockTableTest::TearDown();
    }

    CReviewData* Review() {
        return static_cast<CReviewData*>(m_stock->RequestData(EM_DATA_REVIEW, EM_PERIOD_DAY));
    }

    FakeSocket m_socket;
    std::unique_ptr<CStock> m_stock;
    LONG m_savedTradeDate = 0;
};

TEST_F(ReviewHolderTest, SharedByReferenceCountSavedAndCancelledByTheLastUser) {
    CReviewData* first = Review();
    CReviewData* second = Review();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->m_nRef, 2);
    EXPECT_EQ(m_stock->m_arrDataMng.GetSize(), 1);

    // Other (type, period) pairs get holders of their own.
    CDataMng* days = m_stock->RequestData(EM_DATA_DAY, EM_PERIOD_DAY);
    CDataMng* weeks = m_stock->RequestData(EM_DATA_DAY, EM_PERIOD_WEEK);
    EXPECT_NE(days, first);
    EXPECT_NE(days, weeks);
    EXPECT_EQ(m_stock->m_arrDataMng.GetSize(), 3);
    m_stock->FreeData(days);
    m_stock->FreeData(weeks);

    // Subscribe: a slot with the holder's data id, body = stock id and 0, big-endian.
    first->GetData();
    const DWORD id = static_cast<DWORD>(first->m_nDataID);
    ASSERT_TRUE(m_socket.HasCommData(id));
    EXPECT_EQ(m_socket.slots[id].type, 3203);
    EXPECT_EQ(m_socket.slots[id].body, std::string("\x00\x09\x27\xC0\x00\x00\x00\x00", 8));
    EXPECT_EQ(m_socket.queued, std::vector<DWORD>{id});

    const std::string reply = ReviewReply(7, 1, 1);
    first->Data(reply.data(), static_cast<int>(reply.size()));

    m_stock->FreeData(second);
    EXPECT_EQ(first->m_nRef, 1);
    EXPECT_FALSE(stocktest::Exists(m_stock->GetReplayFilePath()));
    EXPECT_EQ(m_socket.queued.size(), 1u);

    m_stock->FreeData(first);  // the last user
    EXPECT_TRUE(m_stock->m_arrDataMng.IsEmpty());
    EXPECT_EQ(m_socket.slots[id].type, 0);  // cancelled
    EXPECT_TRUE(m_socket.slots[id].body.empty());
    EXPECT_EQ(m_socket.queued.size(), 2u);
    const std::string saved = stocktest::ReadFile(m_stock->GetReplayFilePath());
    ASSERT_EQ(saved.size(), 20u + 208);
    EXPECT_EQ(Word(saved.data(), 0), static_cast<DWORD>(kToday));
    EXPECT_EQ(Word(saved.data(), 4), 7u);
    EXPECT_EQ(Word(saved.data(), 20), 93000u);

    m_stock->FreeData(nullptr);
}

TEST_F(ReviewHolderTest, NoSocketOrADisconnectedOneSendsNothing) {
    m_socket.connected = false;
    CReviewData* review = Review();
    review->GetData();
    EXPECT_TRUE(m_socket.slots.empty());
    EXPECT_TRUE(m_socket.queued.empty());
    stockdb::SetQuoteSocketOfView(nullptr);
    review->GetData();
    m_stock->FreeData(review);  // nothing to cancel
    EXPECT_TRUE(m_socket.queued.empty());
}

TEST_F(ReviewHolderTest, LoadsTheReplayFileOfTheTradingDay) {
    stocktest::WriteFile(m_stock->GetReplayFilePath(), ReplayFile(kToday, 3, 1));
    CReviewData* review = Review();
    EXPECT_EQ(review->m_nCount, 3);
    EXPECT_EQ(review->m_nCapacity, 503);
    EXPECT_EQ(review->m_bFresh, 1);
    EXPECT_EQ(review->Record(2)[207], 3);
    EXPECT_EQ(review->m_lTradeDate, kToday);
    m_stock->DeleteData();  // no save
    EXPECT_EQ(stocktest::ReadFile(m_stock->GetReplayFilePath()), ReplayFile(kToday, 3, 1));
}

TEST_F(ReviewHolderTest, UnusableReplayFilesGiveAnEmptyHolder) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"yesterday's head", ReplayFile(kYesterday, 3)},
        {"a partial record", ReplayFile(kToday, 3) + "x"},
        {"a head only", ReplayFile(kToday, 0)},
        {"shorter than a head", std::string(10, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stocktest::WriteFile(m_stock->GetReplayFilePath(), c.bytes);
        CReviewData* review = Review();
        EXPECT_EQ(review->m_nCount, 0);
        m_stock->DeleteData();
    }

    // The next save overwrites yesterday's file with today's date.
    stocktest::WriteFile(m_stock->GetReplayFilePath(), ReplayFile(kYesterday, 3));
    m_stock->FreeData(Review());
    EXPECT_EQ(stocktest::ReadFile(m_stock->GetReplayFilePath()), ReplayFile(kToday, 0));
}

TEST_F(ReviewHolderTest, FirstReplyReplacesLaterRepliesAppend) {
    stocktest::WriteFile(m_stock->GetReplayFilePath(), ReplayFile(kToday, 3));
    CReviewData* review = Review();
    ASSERT_EQ(review->m_nCount, 3);

    const std::string two = ReviewReply(100, 2, 2, 93000);
    review->Data(two.data(), static_cast<int>(two.size()));
    EXPECT_EQ(review->m_nCount, 2);
    EXPECT_EQ(review->m_bFresh, 0);
    EXPECT_EQ(review->m_head[1], 100u);
    EXPECT_EQ(review->m_head[4], 103u);

    // The wire record laid out as stored: time, 26 values, the byte at 108, 24 values at 112.
    const char* rec = review->Record(1);
    EXPECT_EQ(Word(rec, 0), 93001u);
    EXPECT_EQ(Word(rec, 4), 1000u);
    EXPECT_EQ(Word(rec, 104), 1025u);
    EXPECT_EQ(static_cast<BYTE>(rec[108]), 0x5A);
    EXPECT_EQ(rec[109], 0);
    EXPECT_EQ(rec[111], 0);
    EXPECT_EQ(Word(rec, 112), 1026u);
    EXPECT_EQ(Word(rec, 204), 1049u);

    const std::string one = ReviewReply(200, 1, 1, 93100);
    review->Data(one.data(), static_cast<int>(one.size()));
    EXPECT_EQ(review->m_nCount, 3);
    EXPECT_EQ(Word(review->Record(2), 0), 93100u);
    m_stock->DeleteData();
}

TEST_F(ReviewHolderTest, RepliesThatDoNotHoldTheirRecordsAreDropped) {
    stocktest::WriteFile(m_stock->GetReplayFilePath(), ReplayFile(kToday, 3));
    CReviewData* review = Review();
    const std::string full = ReviewReply(100, 2, 2);
    for (size_t length : {full.size() - 1, full.size() - 205, size_t{17}, size_t{0}}) {
        review->Data(full.data(), static_cast<int>(length));
        EXPECT_EQ(review->m_nCount, 3) << length;
        EXPECT_EQ(review->m_bFresh, 1);
        EXPECT_EQ(review->m_head[1], 0u);
    }
    review->Data(nullptr, 100);
    EXPECT_EQ(review->m_nCount, 3);

    // Counts outside 1-49 keep the head words and add no record.
    for (SHORT count : {0, 50, -1}) {
        const std::string reply = ReviewReply(300, count, 0);
        review->Data(reply.data(), static_cast<int>(reply.size()));
        EXPECT_EQ(review->m_nCount, 0) << count;
        EXPECT_EQ(review->m_head[1], 300u);
    }
    m_stock->DeleteData();
}

TEST_F(ReviewHolderTest, BufferGrowsByAHundredRecords) {
    CReviewData* review = Review();
    EXPECT_EQ(review->m_nCapacity, 0);
    const std::string record(208, 'r');
    review->Add(record.data());
    EXPECT_EQ(review->m_nCapacity, 100);
    for (int i = 1; i < 101; ++i) review->Add(record.data());
    EXPECT_EQ(review->m_nCount, 101);
    EXPECT_EQ(review->m_nCapacity, 200);
    m_stock->DeleteData();
}

class DayHolderTest : public stocktest::StockTableTest {
protected:
    void SetUp() override {
        StockTableTest::SetUp();
        m_stock.reset(NewStock(0, 600000, "浦发银行"));
    }
    void TearDown() override {
        stocktest::RemoveFile(m_stock->GetDayFilePath());
        m_stock.reset();
        StockTableTest::TearDown();
    }

    void WriteDays(const std::vector<CHisDay>& days) {
        stocktest::WriteFile(m_stock->GetDayFilePath(), Bytes(days));
    }

    std::unique_ptr<CStock> m_stock;
};

TEST_F(DayHolderTest, WeeksAggregateMondayToFriday) {
    WriteDays({
        Bar(20240101, 10, 11, 9.5f, 10.5f, 100, 10),  // Monday
        Bar(20240102, 10.5f, 12, 10, 11, 200, 20), Bar(20240103, 11, 11.5f, 9, 10, 300, 30),
        Bar(20240104, 10, 10.5f, 9.8f, 10.2f, 400, 40),
        Bar(20240105, 10.2f, 10.8f, 10, 10.6f, 500, 50),  // Friday
        Bar(20240108, 10.6f, 11, 10.1f, 10.9f, 600, 60),  // next Monday
    });
    CDataMng* weeks = m_stock->RequestData(EM_DATA_DAY, EM_PERIOD_WEEK);
    ASSERT_EQ(weeks->m_nCount, 2);
    const CHisDay& w = weeks->GetDays()[0];
    EXPECT_EQ(w.m_lDate, 20240105);
    EXPECT_EQ(w.m_fOpen, 10);
    EXPECT_EQ(w.m_fHigh, 12);
    EXPECT_EQ(w.m_fLow, 9);
    EXPECT_FLOAT_EQ(w.m_fClose, 10.6f);
    EXPECT_FLOAT_EQ(w.m_fAmount, 1500);
    EXPECT_FLOAT_EQ(w.m_fVolume, 150);
    EXPECT_EQ(weeks->GetDays()[1].m_lDate, 20240108);
    EXPECT_EQ(weeks->m_nCapacity, 50);
    m_stock->FreeData(weeks);
}

TEST_F(DayHolderTest, MonthsAndYearsCompareTheYear) {
    WriteDays({Bar(20230115, 10, 10, 10, 10), Bar(20230131, 11, 11, 11, 11), Bar(20240110, 12, 12, 12, 12)});
    CDataMng* months = m_stock->RequestData(EM_DATA_DAY, EM_PERIOD_MONTH);
    ASSERT_EQ(months->m_nCount, 2) << "January of two years is two bars";
    EXPECT_EQ(months->GetDays()[0].m_lDate, 20230131);
    EXPECT_EQ(months->GetDays()[1].m_lDate, 20240110);
    CDataMng* years = m_stock->RequestData(EM_DATA_DAY, EM_PERIOD_YEAR);
    EXPECT_EQ(years->m_nCount, 2);
    CDataMng* days = m_stock->RequestData(EM_DATA_DAY, EM_PERIOD_DAY);
    EXPECT_EQ(days->m_nCount, 3);
    m_stock->DeleteData();
}

TEST_F(DayHolderTest, ImplausibleRecordsAreSkipped) {
    WriteDays({
        Bar(19800101, 10, 10, 10, 10),              // date not after 1980-01-01
        Bar(20300101, 10, 10, 10, 10),              // date not before 2030-01-01
        Bar(20240102, 10, 10, 10, 10, 100, 0.05f),  // no volume
        Bar(20240103, 10, 10, 0.00001f, 10),        // no low
        Bar(20240104, 10, 10, 10, 10),
    });
    CDataMng* days = m_stock->RequestData(EM_DATA_DAY, EM_PERIOD_DAY);
    ASSERT_EQ(days->m_nCount, 1);
    EXPECT_EQ(days->GetDays()[0].m_lDate, 20240104);
    m_stock->FreeData(days);

    stocktest::RemoveFile(m_stock->GetDayFilePath());
    days = m_stock->RequestData(EM_DATA_DAY, EM_PERIOD_DAY);
    EXPECT_EQ(days->m_nCount, 0);
    m_stock->FreeData(days);
}

TEST_F(DayHolderTest, SkipAndMaxTakeTheNewestRecords) {
    std::vector<CHisDay> days;
    for (int i = 0; i < 100; ++i)
        days.push_back(Bar(20200101 + (i / 28) * 100 + i % 28, 10, 10, 10, i + 1.0f));
    WriteDays(days);
    struct Case {
        short skip, max;
        int count;
        float firstClose;
    };
    const Case cases[] = {{1, 10, 10, 90}, {0, -1, 100, 1}, {0, 0, 100, 1}, {0, 150, 100, 1},
                          {100, -1, 0, 0}, {120, 5, 0, 0},  {98, 5, 2, 1}};
    for (const Case& c : cases) {
        CDataMng holder;
        holder.m_pStock = m_stock.get();
        holder.m_nDataType = EM_DATA_DAY;
        holder.m_nPeriod = EM_PERIOD_DAY;
        holder.m_nSkip = c.skip;
        holder.m_nMax = c.max;
        holder.RequestData();
        ASSERT_EQ(holder.m_nCount, c.count) << c.skip << "/" << c.max;
        if (c.count > 0) {
            EXPECT_EQ(holder.GetDays()[0].m_fClose, c.firstClose);
        }
    }
}

TEST_F(DayHolderTest, NewerStateOfTheSameDayAndDateRange) {
    CDataMng holder;
    holder.m_nPeriod = EM_PERIOD_DAY;
    const CHisDay morning = Bar(20240102, 10, 10.5f, 9.9f, 10.2f, 100, 10);
    const CHisDay evening = Bar(20240102, 10, 10.8f, 9.7f, 10.4f, 250, 25);
    holder.AddDay(&morning);
    holder.AddDay(&evening);
    ASSERT_EQ(holder.m_nCount, 1);
    const CHisDay& d = holder.GetDays()[0];
    EXPECT_FLOAT_EQ(d.m_fClose, 10.4f);
    EXPECT_FLOAT_EQ(d.m_fAmount, 250);
    EXPECT_FLOAT_EQ(d.m_fVolume, 25);
    EXPECT_FLOAT_EQ(d.m_fHigh, 10.8f);
    EXPECT_FLOAT_EQ(d.m_fLow, 9.7f);

    holder.m_lStartDate = 20240103;
    holder.m_lEndDate = 20240104;
    for (LONG date : {20240102, 20240103, 20240104, 20240105}) {
        const CHisDay bar = Bar(date, 1, 1, 1, 1);
        holder.AddDay(&bar);
    }
    EXPECT_EQ(holder.m_nCount, 3);
}

}  // namespace
