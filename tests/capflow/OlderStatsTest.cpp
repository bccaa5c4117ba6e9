// The older fund statistics pane: the statistics request (34 ids) and its reply, the sums of
// MouseMove, the derived figures of a record, and a picture against the simulator.
#include "TickerFixture.h"

#include "src/capflow/FieldValueRequester.h"
#include "src/capflow/FundFlowWire.h"
#include "src/capflow/FundsStatMngView.h"

#include "src/appstate/FinanceData.h"
#include "src/appstate/GlobalState.h"
#include "src/datalink/CommData.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/display/Headless.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"

#include "support/TestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;

constexpr LONG kOlderShare = 600000;

// A record whose 32 values are all v and whose date is date.
tagMfStatData Filled(double v, int date) {
    tagMfStatData d;
    d.date = date;
    for (double& x : d.values) x = v;
    return d;
}

class OlderStatsTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        ASSERT_TRUE(Connect());
    }
};

TEST(OlderStats, StatValueAddsBothBlocksByCategory) {
    tagMfStatData d;
    for (int i = 0; i < 32; ++i) d.values[i] = i;
    const struct {
        int category, side, kind;
        double value;
    } cases[] = {
        {0, 1, 1, 3 + 19},           // institutions, buy amount
        {1, 0, 1, 6 + 22},           // private funds, sell amount
        {2, 1, 0, 8 + 9 + 24 + 25},  // retail, buy volume: both retail parts of both blocks
        {0, 0, 0, 15 + 31},          // institutions, sell volume
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(capflow::StatValue(d, c.category, c.side, c.kind), c.value)
            << c.category << c.side << c.kind;
}

TEST(OlderStats, DerivedFigures) {
    tagMfStatData d;
    // Institutions buy 300 万 for 100 shares, sell 100 万 for 50; private funds buy 100, sell 0
    // with no volume; retail nothing.
    d.values[3] = 300;
    d.values[4 + 3] = 100;
    d.values[8 + 3] = 100;
    d.values[12 + 3] = 50;
    d.values[2] = 100;
    const capflow::MfFigures f = capflow::DeriveFigures(d, 1000000);
    EXPECT_DOUBLE_EQ(f.buyCost[0], 3);
    EXPECT_DOUBLE_EQ(f.sellCost[0], 2);
    EXPECT_DOUBLE_EQ(f.buyCost[1], 0);  // no volume: no cost
    EXPECT_DOUBLE_EQ(f.buyShare[0], 100);
    EXPECT_DOUBLE_EQ(f.total[0], 400);
    EXPECT_DOUBLE_EQ(f.mainIn, 400);
    EXPECT_DOUBLE_EQ(f.mainOut, 100);
    EXPECT_DOUBLE_EQ(f.mainNet, 300);
    EXPECT_DOUBLE_EQ(f.netShare, 75);
    EXPECT_DOUBLE_EQ(f.inOutRatio, 400);
    // Without a float the trade shares stay 0; an empty record divides by nothing.
    EXPECT_DOUBLE_EQ(capflow::DeriveFigures(d, 0).buyShare[0], 0);
    const capflow::MfFigures zero = capflow::DeriveFigures(tagMfStatData{}, 0);
    EXPECT_DOUBLE_EQ(zero.netShare, 0);
    EXPECT_DOUBLE_EQ(zero.inOutRatio, 0);
}

TEST(OlderStats, MouseMoveSumsRangesAndNamesThem) {
    CFundsStatMngMoudle module;
    std::vector<tagMfStatData> days;
    for (int i = 0; i < 10; ++i) days.push_back(Filled(i + 1, 20240101 + i));
    module.MouseMove(3, 7, days.data(), 0);
    EXPECT_DOUBLE_EQ(module.m_intervalStats.values[0], 4 + 5 + 6 + 7 + 8);
    EXPECT_STREQ(module.m_szTip, "时间: 20240104 - 20240108 (共4天)");
    module.MouseMove(2, 2, days.data(), 0);
    EXPECT_STREQ(module.m_szTip, "时间：20240103");
    EXPECT_DOUBLE_EQ(module.m_intervalStats.values[31], 3);
    module.MouseMove(5, 5, days.data(), 1);
    EXPECT_DOUBLE_EQ(module.m_latestStats.values[0], 6);
    // Backwards, negative, missing records or another kind change nothing.
    module.MouseMove(7, 3, days.data(), 0);
    module.MouseMove(-1, 3, days.data(), 0);
    module.MouseMove(1, 3, nullptr, 0);
    module.MouseMove(1, 3, days.data(), 2);
    EXPECT_DOUBLE_EQ(module.m_intervalStats.values[31], 3);
    EXPECT_STREQ(module.m_szTip, "时间：20240103");
}

TEST_F(OlderStatsTest, TheStatisticsRequestAndItsReplies) {
    CFieldValueRequester requester;
    CStock* stock = g_MyGetStock(kOlderShare);
    ASSERT_NE(stock, nullptr);
    requester.RequestValues(kOlderShare);
    ASSERT_TRUE(WaitReply(requester.DataId()));
    const auto frames = Frames(capflow::kFieldValueType);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().frame.body.size(), 74u);
    EXPECT_EQ(frames.back().frame.body,
              capflow::EncodeFieldRequest(kOlderShare, std::vector<int16_t>(34, 131)));
    tagMfStatData record;
    EXPECT_FALSE(requester.ProcValues(nullptr, &record));  // a null stock takes nothing (flag cleared)
    EXPECT_EQ(Slot(requester.DataId())->m_bRecv, 0);
    requester.RequestValues(kOlderShare);
    ASSERT_TRUE(WaitReply(requester.DataId()));
    ASSERT_TRUE(requester.ProcValues(stock, &record));
    EXPECT_GT(record.values[3], 0);  // institutions' buy amount
    EXPECT_GT(record.extra1, 0);     // buy orders
    EXPECT_DOUBLE_EQ(g_statFieldTable[3].value, record.values[3]);

    // Another stock's reply, or 33 values, change nothing.
    const struct {
        uint32_t stock;
        uint16_t count;
    } bad[] = {{kOlderShare + 1, 34}, {kOlderShare, 33}};
    for (const auto& b : bad) {
        server.OnMessage(capflow::kFieldValueType, [b](quotesim::Session& s, const quotesim::Frame& request) {
            quotesim::BodyWriter w(quotesim::ByteOrder::Big);
            w.U32(b.stock).U16(b.count);
            for (int i = 0; i < b.count; ++i) w.F32(-1.0f);
            s.Reply(request, w.Take());
        });
        requester.RequestValues(kOlderShare);
        ASSERT_TRUE(WaitReply(requester.DataId()));
        tagMfStatData untouched = Filled(5, 0);
        EXPECT_FALSE(requester.ProcValues(stock, &untouched)) << b.stock << " " << b.count;
        EXPECT_DOUBLE_EQ(untouched.values[0], 5);
        EXPECT_DOUBLE_EQ(g_statFieldTable[3].value, record.values[3]);
    }
    requester.CancelRequest();
}

TEST_F(OlderStatsTest, AShanghaiIndexIsAskedForUnderItsShenzhenTwin) {
    CStock* index = g_MyGetStock(1);
    ASSERT_NE(index, nullptr);
    CStock* display = capflow::g_GetDisplayStock(1);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetID(), 1000001);
    EXPECT_EQ(capflow::g_GetDisplayStock(kOlderShare)->GetID(), kOlderShare);
}

TEST_F(OlderStatsTest, APictureAgainstTheSimulator) {
    g_MyUiColor[13] = RGB(0, 200, 0);
    g_MyUiColor[14] = RGB(230, 230, 230);
    g_MyUiColor[18] = RGB(255, 80, 80);
    g_MyUiColor[20] = RGB(200, 200, 200);
    g_MyUiColor[58] = RGB(120, 20, 20);
    g_MyUiColor[59] = RGB(230, 60, 60);
    g_MyUiColor[60] = RGB(20, 100, 20);
    g_MyUiColor[61] = RGB(60, 210, 60);
    // The share's float, 50,000 万 shares (finance field 91), for the trade shares.
    FinanceData_t finance{};
    finance.m_fData[1] = 50000;
    g_MymapFinanceData.SetAt(kOlderShare, finance);
    shelltest::HostWnd page;
    ASSERT_TRUE(page.Make(RECT{0, 0, 640, 560}));
    CFundsStatMngView view;
    ASSERT_TRUE(view.Create(CRect(0, 0, 640, 560), &page, 2001));
    view.MoveWindow(0, 0, 640, 560);
    view.SetStockID(kOlderShare);
    ASSERT_TRUE(WaitReply(view.Requester()->DataId()));
    view.ProcData(0);
    EXPECT_GT(view.Module()->m_latestStats.values[3], 0);
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(page.m_hWnd, (testsupport::PictureFolder() / "older_fund_stats.png").string()));
    view.RemoveData();
    g_MymapFinanceData.RemoveKey(kOlderShare);
}

}  // namespace
