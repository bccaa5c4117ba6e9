// The level-1 board and the tick list against the simulator's quote server (a whole market:
// an A share, a fund, an index) and its precious-metals server (a contract), and what split,
// truncated, garbage, dropped and slow replies do to them.
#include "TickerFixture.h"

#include "tests/quotepanels/PanelsFixture.h"

#include "src/quotepanels/BarPVModule.h"
#include "src/quotepanels/BargainModule.h"
#include "src/quotepanels/QuoteModule.h"
#include "src/quotepanels/QuoteWire.h"
#include "src/quotepanels/SBarModules.h"

#include "src/datalink/CommData.h"
#include "src/datalink/GJSDataSocket.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/CodePage.h"
#include "platform/gdi/GdiClasses.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/GjsQuotes.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/PreciousMetals.h"
#include "tools/quotesim/PriceLevels.h"
#include "tools/quotesim/Ticks.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

constexpr LONG kPanelsLoopbackTestShare = 600000;
constexpr LONG kPanelsLoopbackTestFund = 500001;
constexpr LONG kPanelsLoopbackTestIndex = 1;
constexpr int32_t kGold = 4395001;

class PanelsLoopbackTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        quotesim::InstallQuoteMessages(server, whole);
        view->m_DataSocket.ConnectSvr();
        ASSERT_TRUE(PumpUntil(
            [&] {
                return view->m_DataSocket.m_bConnected != 0 &&
                       g_MyGetStock(kPanelsLoopbackTestFund) != nullptr;
            },
            10000));
        ASSERT_TRUE(owner.Make(RECT{0, 0, 400, 500}));
    }
    void TearDown() override {
        quote.RemoveData(1);
        ticks.RemoveData(1);
        TickerFixture::TearDown();
    }
    const quotesim::SimStock& Sim(LONG id) {
        const quotesim::SimStock* s = whole.Find(static_cast<uint32_t>(id));
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // Waits for the module's reply and reads it.
    bool FetchQuote() {
        if (!WaitReply(quote.m_dwDataID)) return false;
        quote.ProcData(1);
        return true;
    }
    bool FetchTicks() {
        if (!WaitReply(ticks.m_dwTickID)) return false;
        ticks.ProcData(1);
        return true;
    }
    void StartTicks(LONG id) {
        ticks.m_pOwner = &owner;
        ticks.Size(CRect(0, 0, 400, 500));
        ticks.SetStockID(id);
        ticks.RequestData();
    }

    quotesim::Market whole{quotesim::Market::Full{}, 11};
    shelltest::HostWnd owner;
    CQuoteModule quote;
    CBargainModule ticks;
};

TEST_F(PanelsLoopbackTest, TheBoardOfAShareAFundAndAnIndex) {
    const struct {
        LONG id;
        int count;
    } cases[] = {
        {kPanelsLoopbackTestShare, 52}, {kPanelsLoopbackTestFund, 52}, {kPanelsLoopbackTestIndex, 14}};
    for (const auto& c : cases) {
        quote.m_pOwner = &owner;
        quote.SetStockID(c.id);
        quote.RequestData();
        ASSERT_TRUE(FetchQuote()) << c.id;
        EXPECT_EQ(quote.RequestCount(), c.count);
        const quotesim::SimStock& s = Sim(c.id);
        std::lock_guard<std::mutex> lock(whole.Mutex());
        EXPECT_EQ(quote.m_Fields[c.count == 14 ? 0 : 20].m_fValue, s.last) << c.id;
        EXPECT_EQ(g_MyGetStock(c.id)->GetValue(2), s.last) << "the stock table follows";
        if (c.count == 52) {
            EXPECT_GT(quote.m_Fields[8].m_fValue, s.last) << "ask 1 above the last price";
            EXPECT_LT(quote.m_Fields[10].m_fValue, s.last) << "bid 1 below";
        }
    }
    // 110 bytes for the 52 ids, 34 for the index's 14.
    std::vector<size_t> sizes;
    for (const auto& f : Frames(quotepanels::kFieldValueType))
        if (f.frame.head.dataId == quote.m_dwDataID) sizes.push_back(f.frame.body.size());
    EXPECT_EQ(sizes, (std::vector<size_t>{110, 110, 34}));
}

TEST_F(PanelsLoopbackTest, TheSummaryBoardOfAShareAsksNothing) {
    CQuoteModule summary;
    summary.m_nBoardMode = 3;
    summary.SetStockID(kPanelsLoopbackTestShare);
    summary.RequestData();
    summary.RemoveData(1);
    // An index in the same mode asks for its three counts; its answer comes after anything the
    // share's module could have sent.
    quote.m_nBoardMode = 3;
    quote.SetStockID(kPanelsLoopbackTestIndex);
    quote.RequestData();
    ASSERT_TRUE(FetchQuote());
    EXPECT_EQ(quote.RequestCount(), 3);
    for (const auto& f : server.Received())
        EXPECT_NE(f.frame.head.dataId, summary.m_dwDataID) << "type " << f.frame.head.type;
}

TEST_F(PanelsLoopbackTest, TicksOfAnAShareArriveAndFollowUntilTheCancel) {
    StartTicks(kPanelsLoopbackTestShare);
    ASSERT_TRUE(FetchTicks());
    int total = 0;
    {
        std::lock_guard<std::mutex> lock(whole.Mutex());
        total = quotesim::TickCountAt(Sim(kPanelsLoopbackTestShare));
    }
    ASSERT_EQ(ticks.m_nTotal, total);
    EXPECT_EQ(ticks.m_nLoadedTo, total);
    EXPECT_EQ(ticks.m_nLoadedFrom, total - ticks.m_nRowsPerPage) << "the newest `wanted` trades";
    const quotesim::SimTick expected =
        quotesim::TicksOf(Sim(kPanelsLoopbackTestShare))[static_cast<size_t>(total - 1)];
    ASSERT_NE(ticks.Tick(total - 1), nullptr);
    EXPECT_FLOAT_EQ(ticks.Tick(total - 1)->price, expected.price);
    EXPECT_EQ(ticks.Tick(total - 1)->time, expected.time);

    // A step adds trades: they arrive as a push and the newest page follows.
    whole.Advance();
    ASSERT_TRUE(FetchTicks());
    EXPECT_GT(ticks.m_nTotal, total);
    EXPECT_EQ(ticks.m_nEndShown, ticks.m_nTotal);

    // Paging back asks for more; the server sends from the oldest trade needed.
    ticks.KeyDown(VK_HOME);
    ASSERT_TRUE(FetchTicks());
    EXPECT_EQ(ticks.m_nLoadedFrom, 0);

    // The cancel ends the pushes.
    ticks.RemoveData(1);
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& f : server.Received())
            if (f.frame.head.type == 0 && f.frame.head.dataId == ticks.m_dwTickID) return true;
        return false;
    }));
}

// The count of a tick request is a 16-bit field: a list that wants more trades than it holds
// asks for the largest count, never for a wrapped negative one.
TEST_F(PanelsLoopbackTest, TickRequestsAskForACountTheFieldHolds) {
    const struct {
        int wanted;
        int16_t sent;
    } cases[] = {{92, 92}, {32767, 32767}, {40000, 32767}, {65536, 32767}, {-3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        CBargainModule t;
        t.SetStockID(kPanelsLoopbackTestShare);
        t.m_nWanted = c.wanted;
        t.RequestData();
        std::string body;
        ASSERT_TRUE(PumpUntil([&] {
            for (const auto& f : server.Received())
                if (f.frame.head.type == quotepanels::kTicksType && f.frame.head.dataId == t.m_dwTickID)
                    body = f.frame.body;
            return !body.empty();
        }));
        ASSERT_EQ(body.size(), 6u);
        EXPECT_EQ(static_cast<int16_t>((static_cast<uint8_t>(body[4]) << 8) | static_cast<uint8_t>(body[5])),
                  c.sent);
        t.RemoveData(1);
    }
}

TEST_F(PanelsLoopbackTest, TicksOfAFundCarryFloatPrices) {
    StartTicks(kPanelsLoopbackTestFund);
    ASSERT_TRUE(FetchTicks());
    ASSERT_GT(ticks.m_nTotal, 0);
    const quotesim::SimTick expected =
        quotesim::TicksOf(Sim(kPanelsLoopbackTestFund))[static_cast<size_t>(ticks.m_nTotal - 1)];
    EXPECT_EQ(ticks.Tick(ticks.m_nTotal - 1)->price, expected.price);
}

TEST_F(PanelsLoopbackTest, BrokenRepliesDoNoHarm) {
    const struct {
        const char* rule;
        bool answered;
    } cases[] = {
        {"split 3 type=2003", true},
        {"delay 300 type=2003", true},
        {"garbage 40 type=2003 times=1", false},
        {"truncate 30 type=2003 times=1", false},
        {"drop type=2003 times=1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        if (!view->m_DataSocket.m_bConnected) {
            view->m_DataSocket.ConnectSvr();
            ASSERT_TRUE(PumpUntil([&] { return view->m_DataSocket.m_bConnected != 0; }, 5000));
        }
        server.ClearFaults();
        ASSERT_TRUE(server.AddFault(c.rule));
        CQuoteModule m;
        m.SetStockID(kPanelsLoopbackTestShare);
        m.RequestData();
        m.m_Fields[20].m_fValue = -1;  // after the refresh from the stock table
        const bool replied = WaitReply(m.m_dwDataID, c.answered ? 3000 : 600);
        m.ProcData(1);
        if (c.answered) {
            EXPECT_TRUE(replied);
            std::lock_guard<std::mutex> lock(whole.Mutex());
            EXPECT_EQ(m.m_Fields[20].m_fValue, Sim(kPanelsLoopbackTestShare).last);
        } else {
            EXPECT_EQ(m.m_Fields[20].m_fValue, -1.0f) << "nothing read from a broken reply";
        }
        m.RemoveData(1);
        server.ClearFaults();
        PumpUntil([] { return false; }, 50);
    }
}

TEST_F(PanelsLoopbackTest, BrokenTickRepliesChangeNothing) {
    for (const char* rule :
         {"garbage 40 type=2007 times=1", "truncate 40 type=2007 times=1", "drop type=2007 times=1"}) {
        SCOPED_TRACE(rule);
        if (!view->m_DataSocket.m_bConnected) {
            view->m_DataSocket.ConnectSvr();
            ASSERT_TRUE(PumpUntil([&] { return view->m_DataSocket.m_bConnected != 0; }, 5000));
        }
        server.ClearFaults();
        ASSERT_TRUE(server.AddFault(rule));
        CBargainModule t;
        t.Size(CRect(0, 0, 400, 500));
        t.SetStockID(kPanelsLoopbackTestShare);
        t.RequestData();
        WaitReply(t.m_dwTickID, 600);
        t.ProcData(1);
        EXPECT_EQ(t.m_nTotal, -1);
        EXPECT_EQ(t.m_nLoadedTo, 0);
        t.RemoveData(1);
        server.ClearFaults();
    }
    // Split in pieces and slow, the answer still arrives whole.
    server.ClearFaults();
    if (!view->m_DataSocket.m_bConnected) {
        view->m_DataSocket.ConnectSvr();
        ASSERT_TRUE(PumpUntil([&] { return view->m_DataSocket.m_bConnected != 0; }, 5000));
    }
    ASSERT_TRUE(server.AddFault("split 7 pause=1 type=2007"));
    ASSERT_TRUE(server.AddFault("delay 200 type=2007"));
    StartTicks(kPanelsLoopbackTestFund);
    ASSERT_TRUE(PumpUntil(
        [&] {
            ticks.ProcData(1);
            return ticks.m_nTotal > 0;
        },
        8000));
    EXPECT_EQ(ticks.m_nLoadedTo, ticks.m_nTotal);
    server.ClearFaults();
}

// ---- The precious-metals server ----------------------------------------------------------------

class MetalsLoopbackTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        quotesim::InstallPreciousMetalsMessages(gjs, market);
        ASSERT_TRUE(gjs.Start());
        CGJSDataSocket& s = view->m_GJSDataSocket;
        s.m_hNotifyWnd = notify.m_hWnd;
        s.SetAddress("127.0.0.1", static_cast<short>(gjs.Port()));
        s.ConnectSvr();
        ASSERT_TRUE(PumpUntil([&] { return s.m_bConnected == 1 && head_id > 0; }, 5000));
        if (!g_MyGetStock(kGold)) stockdb::ApplyCodeListRecord(kGold, "黄金9999", 8, 452.3f);
        ASSERT_NE(g_MyGetStock(kGold), nullptr);
        ASSERT_TRUE(owner.Make(RECT{0, 0, 400, 500}));
    }
    void TearDown() override {
        view->m_GJSDataSocket.DisConnectImpl();
        gjs.Stop();
        TickerFixture::TearDown();
    }
    bool GjsReply(DWORD id, int timeoutMs = 3000) {
        return PumpUntil(
            [&] {
                CCommData* slot = view->m_GJSDataSocket.GetCommDataByID(id);
                return slot && slot->m_bRecv;
            },
            timeoutMs);
    }
    // Today's tick records so far on the server.
    int DayTicks() {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return quotesim::GjsTickDayRecords(*market.FindMetals(kGold));
    }

    quotesim::FrameServer gjs{quotesim::FrameFlavor::PreciousMetals};
    shelltest::HostWnd owner;
};

TEST_F(MetalsLoopbackTest, TheBoardReadsTheContractsRecord) {
    CQuoteModule m;
    m.m_pOwner = &owner;
    m.SetStockID(kGold);
    m.RequestData();
    ASSERT_TRUE(GjsReply(m.m_dwDataID));
    m.ProcData(1);
    const auto contracts = quotesim::RankingGjsContracts();
    const std::string record = quotesim::GjsQuoteRecord(contracts[0], market, 0);
    float last = 0;
    std::memcpy(&last, record.data() + 68, 4);
    EXPECT_EQ(m.m_Fields[20].m_fValue, last);
    EXPECT_GT(m.m_Fields[8].m_fValue, last) << "ask 1 above the last price";
    EXPECT_GT(m.m_Fields[31].m_fValue, 0.0f) << "the bid volumes summed";

    // Drawn, every price and volume fits its cell whole: no leading digit is cut.
    paneltest::Canvas canvas(400, 500);
    m.Size(CRect(0, 0, 400, 500));
    m.Draw(&canvas.dc, 1);
    int numbers = 0;
    for (const platform::DrawCall& call : canvas.Calls(platform::DrawKind::Text)) {
        if (call.text.empty() ||
            !(std::isdigit(static_cast<unsigned char>(call.text[0])) || call.text[0] == '-'))
            continue;
        ++numbers;
        // Measured in the font it was drawn with.
        LOGFONT lf{};
        lf.lfHeight = call.fontHeight;
        lf.lfWeight = call.fontWeight;
        const std::string face = platform::Utf8ToGbk(call.fontFace);
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.c_str());
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        CFont* old = canvas.dc.SelectObject(&font);
        const CSize extent = canvas.dc.GetTextExtent(CString(platform::Utf8ToGbk(call.text).c_str()));
        canvas.dc.SelectObject(old);
        EXPECT_LE(extent.cx, call.rect.right - call.rect.left) << call.text;
        EXPECT_EQ(call.text.find(' '), std::string::npos) << call.text;
    }
    EXPECT_GE(numbers, 10);
    m.RemoveData(1);
}

TEST_F(MetalsLoopbackTest, TheTickListFetchesEveryAnswerThenFollowsPushes) {
    CBargainModule t;
    t.m_pOwner = &owner;
    t.Size(CRect(0, 0, 400, 500));
    t.SetStockID(kGold);  // asks for the pushes (806)
    ASSERT_EQ(t.m_bGjs, 1);
    const int day = DayTicks();
    for (int round = 0; round < 10 && t.m_Builder.m_nReceived < day; ++round) {
        t.RequestData();
        ASSERT_TRUE(GjsReply(t.m_dwGjsTickID)) << round;
        t.ProcData(1);
    }
    EXPECT_EQ(t.m_Builder.m_nReceived, day);
    EXPECT_EQ(t.m_nLoadedFrom, 0);
    EXPECT_EQ(t.m_Builder.m_nPlaced, 2 * day) << "a buy and a sell tick per record";
    // The push that came with the stock change adds its ticks after the answers' once trades are loaded.
    EXPECT_EQ(t.m_nTotal, 2 * day + t.m_Builder.m_nQuoteTicks);
    EXPECT_EQ(t.m_nLoadedTo, t.m_nTotal);
    int remaining = -1;
    EXPECT_EQ(t.m_Builder.GetRemaining(remaining), 0) << "nothing more to ask";

    // A market step moves the push's clock and volume on: new ticks after the answers.
    const int before = t.m_nTotal;
    market.Advance();
    ASSERT_TRUE(PumpUntil([&] {
        t.ProcData(1);
        return t.m_nTotal > before;
    }));
    t.RemoveData(1);
}

TEST_F(MetalsLoopbackTest, ARepeatedTickAnswerAddsNothing) {
    quotesim::InstallGjsQuotes(gjs, market, {.ticksPerAnswer = 30, .repeatTickAnswers = true});
    CBargainModule t;
    t.Size(CRect(0, 0, 400, 500));
    t.SetStockID(kGold);
    t.RequestData();
    ASSERT_TRUE(GjsReply(t.m_dwGjsTickID));
    t.ProcData(0);
    EXPECT_EQ(t.m_Builder.m_nReceived, 30);
    // The copy arrives too (or already did): whenever it is read, it adds nothing.
    PumpUntil(
        [&] {
            t.ProcData(0);
            return false;
        },
        300);
    EXPECT_EQ(t.m_Builder.m_nReceived, 30);
    EXPECT_EQ(t.m_Builder.m_nPlaced, 60);
    t.RemoveData(1);
}

TEST_F(MetalsLoopbackTest, TheCompactListFetchesTheDayThenFollowsItsOwnPushes) {
    CSBarModule m;
    m.m_pOwner = &owner;
    m.Size(CRect(0, 0, 400, 500));
    m.SetStockID(kGold);  // subscribes to the pushes (808)
    ASSERT_EQ(m.m_bGjs, 1);
    const int day = DayTicks();
    for (int round = 0; round < 10 && m.m_Builder.m_nReceived < day; ++round) {
        m.RequestData();
        ASSERT_TRUE(GjsReply(m.m_dwGjsTickID)) << round;
        m.ProcData(1);
    }
    EXPECT_EQ(m.m_Builder.m_nReceived, day);
    EXPECT_EQ(m.m_nLoadedFrom, 0);
    EXPECT_EQ(m.m_nLast, m.m_nTotal) << "the newest page";
    const int before = m.m_nTotal;
    market.Advance();
    ASSERT_TRUE(PumpUntil([&] {
        m.ProcData(1);
        return m.m_nTotal > before;
    })) << "the 808 push adds trades";
    EXPECT_EQ(m.m_nLast, m.m_nTotal) << "and the newest page follows them";
    m.RemoveData(1);
}

TEST_F(MetalsLoopbackTest, VolumeByPriceReadsTheRecordsThenTheQuoteThatFollows) {
    CBarPVModule m;
    m.m_pOwner = &owner;
    m.m_nShowIn = 1;
    m.Size(CRect(0, 0, 400, 500));
    m.SetStockID(kGold);
    m.RequestData();
    ASSERT_TRUE(GjsReply(m.m_dwDataID));
    m.ProcData(1);
    const auto contracts = quotesim::RankingGjsContracts();
    std::vector<quotesim::SimPriceLevel> levels;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        levels = quotesim::GjsPriceLevelsAt(*market.FindMetals(kGold));
    }
    ASSERT_EQ(m.m_nTotal, static_cast<int>(levels.size()));
    ASSERT_EQ(m.m_Levels.size(), levels.size());
    EXPECT_FLOAT_EQ(m.m_Levels.front().price, levels.back().price) << "highest first";
    EXPECT_FLOAT_EQ(m.m_Levels.front().volume, levels.back().volume);

    // The 807 quote sent after the records adds the last trade's level.
    ASSERT_TRUE(GjsReply(m.m_dwGjsQuoteID));
    m.ProcData(1);
    EXPECT_EQ(m.m_nTotal, static_cast<int>(levels.size()) + 1);
    const std::string record = quotesim::GjsQuoteRecord(contracts[0], market, 0);
    float last = 0;
    std::memcpy(&last, record.data() + 68, 4);
    EXPECT_TRUE(std::any_of(m.m_Levels.begin(), m.m_Levels.end(),
                            [last](const quotepanels::PriceLevel& l) { return l.price == last; }));
    m.RemoveData(1);
}

}  // namespace
