// The intraday chart without a server: its settings file, stock switches, the time axis, gap
// filling, the one-minute series and the overlays it holds.
#include "src/intradaychart/OLQuotes.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/App.h"
#include "platform/controls/ControlBase.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/FileSystem.h"
#include "platform/display/Headless.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr LONG kStock = 600000;     // Shanghai stock
constexpr LONG kStockSz = 1000002;  // Shenzhen stock
constexpr LONG kIndustry = 9391001;

CStock* AddStock(LONG id, DWORD type = 0x2, float preClose = 10.0f) {
    auto* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->SetName("股票");
    stock->Init();
    stock->m_dwType = type;
    stock->m_fValue[0] = preClose;
    g_MyInsetStock(stock);
    return g_MyGetStock(id);
}

class IntradayModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        ASSERT_TRUE(appstate::InitExePath());
        ::DeleteFile(intraday::SettingsFilePath());
        g_MyRemoveStocks();
        g_MyCurTradeDate = 20240105;
        const LONG ids[] = {1,      2,      1399001, 1399300,  kStock,  600001,  600002,   600003,
                            600004, 600005, 600006,  kStockSz, 2000700, 3000001, kIndustry};
        for (LONG id : ids) AddStock(id);
        g_MyGetStock(kStock)->m_lIndustryID = kIndustry;
        g_MyGetStock(kIndustry)->m_dwType = 0x10000000;
    }
    void TearDown() override {
        g_MyWinApp = nullptr;
        g_MyRemoveStocks();
    }
    static std::unique_ptr<COLQuotes> OwnerChart() {
        auto chart = std::make_unique<COLQuotes>();
        chart->m_bSettingsOwner = 1;
        return chart;
    }
    static std::vector<LONG> Overlays(const COLQuotes& chart) {
        std::vector<LONG> ids;
        for (int i = 0; i < chart.m_RefStocks.GetSize(); ++i)
            ids.push_back(chart.m_RefStocks.GetRefStockID(i));
        return ids;
    }
    static void WriteSettings(std::initializer_list<std::pair<const char*, int>> keys) {
        const CINIOperater ini(intraday::SettingsFilePath());
        for (const auto& [key, value] : keys) ini.WriteInt("OLQuotes", key, value);
    }
};

// ---- settings --------------------------------------------------------------------------------------

TEST_F(IntradayModelTest, SettingsDefaultWithoutTheSection) {
    auto chart = OwnerChart();
    chart->Init();
    EXPECT_EQ(chart->GetDataType(), 0);
    EXPECT_EQ(chart->m_nBasePriceType, 0);
    EXPECT_EQ(chart->m_nAxisType, 0);
    EXPECT_EQ(chart->m_nBidChart, 0);
    EXPECT_EQ(chart->m_nDays, 1);
    EXPECT_EQ(chart->m_RefStocks.GetSize(), 0);
    EXPECT_EQ(g_MyMultiDaysType, 30200);
}

// The settings come back at the next start; the overlays the person chose come back in order,
// and the automatic ones by their switches once a stock is shown (they follow the stock).
TEST_F(IntradayModelTest, SettingsAndOverlaysComeBack) {
    CWinApp app;
    g_MyWinApp = &app;
    {
        auto chart = OwnerChart();
        chart->Init();
        chart->SetStockID(kStock);
        chart->set_DataType(5);
        chart->m_nBasePriceType = 1;
        chart->m_nAxisType = 1;
        chart->m_nBidChart = 1;
        chart->HisData_Alt0_9(4);
        ASSERT_EQ(chart->RefStocks_Add(600003), 1);
        ASSERT_EQ(chart->OnCmdMsg(appstate::kCmdOverlayIndustry), 1);
        ASSERT_EQ(chart->OnCmdMsg(appstate::kCmdOverlayIndex), 1);
        ASSERT_EQ(chart->RefStocks_Add(600002), 1);
        ASSERT_EQ(Overlays(*chart), (std::vector<LONG>{600003, kIndustry, 1, 600002}));
    }
    auto again = OwnerChart();
    again->Init();
    EXPECT_EQ(again->GetDataType(), 5);
    EXPECT_EQ(again->m_nBasePriceType, 1);
    EXPECT_EQ(again->m_nAxisType, 1);
    EXPECT_EQ(again->m_nBidChart, 1);
    EXPECT_EQ(again->m_nDays, 4);
    EXPECT_EQ(again->m_nDrawPos, 960);
    EXPECT_EQ(g_MyMultiDaysType, 30203);
    EXPECT_EQ(again->m_bIndustryRef, 1);
    EXPECT_EQ(again->m_bMarketIndexRef, 1);
    ASSERT_EQ(Overlays(*again), (std::vector<LONG>{600003, 600002}));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(again->m_RefStocks.GetRefStocksByIndex(i)->m_nKind, REF_STOCK_USER);
    again->SetStockID(kStock);
    ASSERT_EQ(Overlays(*again), (std::vector<LONG>{600003, 600002, 1, kIndustry}));
    EXPECT_EQ(again->m_RefStocks.GetRefStocksByIndex(2)->m_nKind, REF_STOCK_MARKET);
    EXPECT_EQ(again->m_RefStocks.GetRefStocksByIndex(3)->m_nKind, REF_STOCK_INDUSTRY);
}

// What a person changes on the chart reaches the settings file at once, not when the chart goes
// (a kill right after loses nothing); reading the file at the start writes nothing over it.
TEST_F(IntradayModelTest, APersonsChangesReachTheSettingsAtOnce) {
    CWinApp app;
    g_MyWinApp = &app;
    WriteSettings({{"ChartType", 5}, {"BASEPRICETYPE", 1}, {"AXISTYPE", 1}});
    auto chart = OwnerChart();
    chart->Init();
    const CINIOperater ini(intraday::SettingsFilePath());
    EXPECT_EQ(ini.GetInt("OLQuotes", "ChartType", 0), 5);
    EXPECT_EQ(ini.GetInt("OLQuotes", "BASEPRICETYPE", 0), 1);
    EXPECT_EQ(ini.GetInt("OLQuotes", "AXISTYPE", 0), 1);
    chart->SetStockID(kStock);
    EXPECT_EQ(chart->OnCmdMsg(appstate::kCmdAuctionChart), 1);
    EXPECT_EQ(ini.GetInt("OLQuotes", "BIDCHART", 0), 1);
    EXPECT_EQ(chart->OnCmdMsg(appstate::kCmdPriceLimitAxis), 1);
    EXPECT_EQ(ini.GetInt("OLQuotes", "AXISTYPE", 1), 0);
    chart->set_DataType(2);
    EXPECT_EQ(ini.GetInt("OLQuotes", "ChartType", 0), 2);
    EXPECT_EQ(ini.GetInt("OLQuotes", "BASEPRICETYPE", 0), 1);
}

TEST_F(IntradayModelTest, AChartThatDoesNotOwnTheSettingsNeitherReadsNorWrites) {
    CWinApp app;
    g_MyWinApp = &app;
    WriteSettings({{"ChartType", 2}, {"HISDAYS", 3}});
    {
        COLQuotes chart;
        chart.m_nHostMode = COLQuotes::kHostHistoryWindow;
        chart.Init();
        EXPECT_EQ(chart.GetDataType(), 0);
        EXPECT_EQ(chart.m_nDays, 1);
        chart.set_DataType(4);
    }
    const CINIOperater ini(intraday::SettingsFilePath());
    EXPECT_EQ(ini.GetInt("OLQuotes", "ChartType", -1), 2);
    EXPECT_EQ(ini.GetInt("OLQuotes", "RefStocksCount", -1), -1);
}

TEST_F(IntradayModelTest, SettingsAreClampedAndBadOverlaysSkipped) {
    struct Case {
        int chartType, days, flag;
        int wantType, wantDays, wantFlag;
    } cases[] = {
        {7, 0, 2, 0, 1, 0},      // unknown type, no days, flag out of range
        {67, 25, 1, 67, 10, 1},  // days above ten
        {-1, -4, -1, 0, 1, 0},
        {16, 10, 0, 16, 10, 0},
    };
    for (const Case& c : cases) {
        ::DeleteFile(intraday::SettingsFilePath());
        WriteSettings({{"ChartType", c.chartType},
                       {"HISDAYS", c.days},
                       {"BIDCHART", c.flag},
                       {"AXISTYPE", c.flag},
                       {"BASEPRICETYPE", c.flag}});
        auto chart = OwnerChart();
        chart->Init();
        EXPECT_EQ(chart->GetDataType(), c.wantType) << c.chartType;
        EXPECT_EQ(chart->m_nDays, c.wantDays) << c.days;
        EXPECT_EQ(chart->m_nBidChart, c.wantFlag);
        EXPECT_EQ(chart->m_nAxisType, c.wantFlag);
        EXPECT_EQ(chart->m_nBasePriceType, c.wantFlag);
    }
    // Ids that are not stocks, unknown or repeated are skipped; no more than five come back.
    ::DeleteFile(intraday::SettingsFilePath());
    const LONG ids[] = {-3, 0, 999999, 600001, 600001, 600002, 600003, 600004, 600005, 600006};
    WriteSettings({{"RefStocksCount", 10}});
    const CINIOperater ini(intraday::SettingsFilePath());
    for (int i = 0; i < 10; ++i) {
        CString key;
        key.Format("RefStocks%d", i + 1);
        ini.WriteInt("OLQuotes", key, ids[i]);
    }
    auto chart = OwnerChart();
    chart->Init();
    EXPECT_EQ(Overlays(*chart), (std::vector<LONG>{600001, 600002, 600003, 600004, 600005}));
}

// ---- stock and date switches ------------------------------------------------------------------------

TEST_F(IntradayModelTest, StockSwitchesSetTheDataTypeAndTheDayLength) {
    COLQuotes chart;
    struct Step {
        LONG id;
        short typeBefore;  // -1: keep what the chart has
        short wantType;
        short wantMinutes;
    } steps[] = {
        {1, -1, 64, 240},       {kStock, -1, 0, 240},  {1, -1, 64, 240},       {2, -1, 0, 240},
        {1399001, 2, 64, 240},  {kStock, 5, 5, 240},   {3000001, 64, 0, 1395}, {kStock, -1, 0, 240},
        {1399300, 65, 64, 240}, {2000700, 66, 0, 240},
    };
    for (const Step& s : steps) {
        if (s.typeBefore >= 0) chart.set_DataType(s.typeBefore);
        chart.SetStockID(s.id);
        EXPECT_EQ(chart.GetDataType(), s.wantType) << s.id;
        EXPECT_EQ(chart.m_nMinutes, s.wantMinutes) << s.id;
        EXPECT_EQ(chart.m_Minutes.size(), static_cast<size_t>(s.wantMinutes) + 1) << s.id;
        EXPECT_EQ(chart.m_nDrawPos, s.wantMinutes) << s.id;
    }
    // The history window's chart only leaves the main indexes' type.
    COLQuotes window;
    window.m_nHostMode = COLQuotes::kHostHistoryWindow;
    window.set_DataType(64);
    window.SetStockID(kStock);
    EXPECT_EQ(window.GetDataType(), 0);
    window.SetStockID(1);
    EXPECT_EQ(window.GetDataType(), 0);
    // An unknown id changes only the id.
    chart.SetStockID(kStock);
    chart.m_fDay[0] = 12.5f;
    chart.SetStockID(4242);
    EXPECT_EQ(chart.GetStockID(), 4242);
    EXPECT_FLOAT_EQ(chart.m_fDay[0], 12.5f);
}

TEST_F(IntradayModelTest, SeveralDaysStayAcrossAStockSwitchAndAskAgainFromTheFirstDay) {
    COLQuotes chart;
    chart.SetStockID(kStock);
    chart.HisData_Alt0_9(3);
    chart.m_bHisOutstanding = 0;
    chart.m_nNextHisDay = 2;
    chart.m_HisDays.push_back(std::make_unique<tagHISMINUTE>());
    chart.SetStockID(600001);
    EXPECT_EQ(chart.m_nDays, 3);
    EXPECT_EQ(chart.m_nDrawPos, 720);
    EXPECT_EQ(chart.m_nNextHisDay, 1);
    EXPECT_TRUE(chart.m_HisDays.empty());
    chart.SetStockID(3000001);
    EXPECT_EQ(chart.m_nDrawPos, 3 * 1395);
}

TEST_F(IntradayModelTest, TheMarketIndexOverlayFollowsTheShownStock) {
    COLQuotes chart;
    chart.SetStockID(kStock);
    ASSERT_EQ(chart.RefStocks_Add(1), 1);
    ASSERT_EQ(chart.RefStocks_Add(600003), 1);
    chart.SetStockID(kStockSz);
    EXPECT_EQ(Overlays(chart), (std::vector<LONG>{1399001, 600003}));
    chart.SetStockID(600001);
    EXPECT_EQ(Overlays(chart), (std::vector<LONG>{1, 600003}));
}

// The automatic overlays follow the stock shown: the market's index, never over the index itself,
// and the stock's industry, none over a stock without one (an index); the person's own stay.
TEST_F(IntradayModelTest, TheAutomaticOverlaysFollowTheStockShown) {
    COLQuotes chart;
    chart.SetStockID(kStock);
    ASSERT_EQ(chart.OnCmdMsg(appstate::kCmdOverlayIndex), 1);
    ASSERT_EQ(chart.OnCmdMsg(appstate::kCmdOverlayIndustry), 1);
    ASSERT_EQ(chart.RefStocks_Add(600003), 1);
    const struct {
        LONG id;
        std::vector<LONG> overlays;
    } steps[] = {
        {1, {600003}},                     // the composite index: neither itself nor the industry
        {kStock, {600003, 1, kIndustry}},  // back: both again
        {kStockSz, {600003, 1399001}},     // a Shenzhen stock without an industry
        {1399001, {600003}},               // the Shenzhen index itself
        {2, {600003, 1}},                  // another index: the market's index over it
        {kStock, {600003, 1, kIndustry}},
    };
    for (const auto& step : steps) {
        chart.SetStockID(step.id);
        EXPECT_EQ(Overlays(chart), step.overlays) << step.id;
    }
    // Switched off, they stay away.
    ASSERT_EQ(chart.OnCmdMsg(appstate::kCmdOverlayIndex), 1);
    ASSERT_EQ(chart.OnCmdMsg(appstate::kCmdOverlayIndustry), 1);
    chart.SetStockID(600001);
    chart.SetStockID(kStock);
    EXPECT_EQ(Overlays(chart), (std::vector<LONG>{600003}));
}

class SizeCountingChart : public COLQuotes {
public:
    void Size(CRect rc) override {
        ++sizes;
        COLQuotes::Size(rc);
    }
    int sizes = 0;
};

TEST_F(IntradayModelTest, ChangingTheDateLaysOutAgainOnlyAcrossToday) {
    SizeCountingChart chart;
    chart.SetStockID(kStock);
    struct Step {
        LONG date;
        int layouts;
    } steps[] = {{0, 0}, {20240103, 1}, {20240102, 0}, {20240102, 0}, {0, 1}};
    for (const Step& s : steps) {
        chart.sizes = 0;
        chart.ChangeHisDate(s.date);
        EXPECT_EQ(chart.m_lDate, s.date);
        EXPECT_EQ(chart.sizes, s.layouts) << s.date;
    }
}

// ---- time axis -----------------------------------------------------------------------------------------

TEST_F(IntradayModelTest, PositionsAndScreenXWithAndWithoutTheCallAuction) {
    COLQuotes chart;
    chart.SetStockID(kStock);
    const int left = 50;
    // The axis spans the drawing rectangle (the chart area inside the value axes).
    chart.m_rcDraw = CRect(left, 0, left + 480, 300);  // 240 positions of 2 pixels
    struct Case {
        int bid;
        int x;
        short wantPos;
    } toPos[] = {
        {0, left, 0},     {0, left + 1, 1}, {0, left + 2, 1},
        {0, left + 3, 2}, {0, left + 4, 2}, {0, left + 479, 240},
    };
    for (const Case& c : toPos) EXPECT_EQ(chart.X2Pos(c.x), c.wantPos) << c.x;
    EXPECT_EQ(chart.Pos2X(-1), left);
    EXPECT_EQ(chart.Pos2X(0), left + 2);
    EXPECT_EQ(chart.Pos2X(239), left + 480);

    // The prefix: ten more positions on the same width (500 px / 250 = 2).
    chart.m_nBidChart = 1;
    chart.m_rcDraw = CRect(left, 0, left + 500, 300);
    ASSERT_EQ(chart.IsShowBidChart(), 1);
    EXPECT_FLOAT_EQ(chart.WidthPerPos(), 2.0f);
    EXPECT_EQ(chart.Pos2X(-1), left + 20);  // the last call-auction minute
    EXPECT_EQ(chart.Pos2X(0), left + 22);
    EXPECT_EQ(chart.Pos2XBid(0), left + 2);
    EXPECT_EQ(chart.Pos2XBid(-1), left);
    EXPECT_EQ(chart.X2Pos(left + 1), -10);
    EXPECT_EQ(chart.X2Pos(left + 21), 0);
}

TEST_F(IntradayModelTest, TheCallAuctionPrefixNeedsOneDayOfAnOrdinaryStock) {
    AddStock(2000005);  // Hong Kong
    struct Case {
        LONG id;
        int bidSetting;
        int days;
        int want;
    } cases[] = {
        {kStock, 1, 1, 1},  {kStock, 0, 1, 0}, {kStock, 1, 2, 0},
        {2000005, 1, 1, 0}, {1, 1, 1, 0},      {4242, 1, 1, 0},
    };
    for (const Case& c : cases) {
        COLQuotes chart;
        chart.SetStockID(c.id);
        chart.m_nBidChart = c.bidSetting;
        chart.m_nDays = static_cast<short>(c.days);
        EXPECT_EQ(chart.IsShowBidChart(), c.want) << c.id;
    }
}

TEST_F(IntradayModelTest, PricePositionsOverSeveralDays) {
    COLQuotes chart;
    chart.SetStockID(kStock);
    chart.HisData_Alt0_9(3);
    ASSERT_EQ(chart.m_nDrawPos, 720);
    chart.m_fDay[0] = 10.0f;
    chart.m_nReceived = 30;
    chart.m_Minutes[20].fPrice = 30.0f;
    auto day = std::make_unique<tagHISMINUTE>();
    day->minutes[60].fPrice = 40.0f;
    chart.m_HisDays.push_back(std::move(day));
    chart.m_PChart.m_rect = CRect(0, 0, 100, 101);
    chart.m_PChart.m_fMax = 100.0f;
    chart.m_PChart.m_fMin = 0.0f;
    struct Case {
        short pos;
        int y;
    } cases[] = {
        {500, 70},  // minute 20 of the shown day
        {300, 60},  // minute 60 of the previous trading day
        {510, 90},  // minute 30: not received, the previous close
        {10, 90},   // block 0: no past day there
    };
    for (const Case& c : cases) EXPECT_EQ(chart.Pos2Y(c.pos), c.y) << c.pos;
}

TEST_F(IntradayModelTest, ClockTimesOfPositions) {
    COLQuotes chart;
    chart.SetStockID(kStock);
    chart.m_rcDraw = CRect(0, 0, 480, 300);
    EXPECT_EQ(chart.X2Time(0), 930);
    EXPECT_EQ(chart.Time2X(930), chart.Pos2X(0));
    EXPECT_EQ(chart.Time2X(1301), chart.Pos2X(121));
    chart.SetStockID(3000001);
    EXPECT_EQ(CStock::get_ml_segment(3), 12);
    EXPECT_EQ(CStock::get_ml_step(3), 120);
    EXPECT_EQ(chart.m_nDrawPos, 1395);
}

// ---- gap filling
// ---------------------------------------------------------------------------------------------

TEST(FillGapsTest, MissingValuesTakeThePreviousMinutes) {
    Minute m[4] = {};
    m[1].fPrice = 10.2f;
    m[1].fVolume = 100;
    m[1].fAmount = 1020;
    m[1].fValueA = 5;
    m[1].fValueB = 7;
    intraday::FillGaps(m, 4, 0, 4, 1, 10.0f);
    EXPECT_FLOAT_EQ(m[0].fPrice, 10.0f);  // the previous close at position 0
    EXPECT_FLOAT_EQ(m[0].fAmount, 0.0f);
    EXPECT_FLOAT_EQ(m[2].fPrice, 10.2f);
    EXPECT_FLOAT_EQ(m[3].fVolume, 100.0f);  // no trades: the same cumulative volume
    EXPECT_FLOAT_EQ(m[3].fAmount, 1020.0f);
    EXPECT_FLOAT_EQ(m[3].fValueA, 5.0f);
    EXPECT_FLOAT_EQ(m[3].fValueB, 7.0f);

    // The index breadth: -1 takes the previous value, 50 at position 0.
    Minute idx[3] = {};
    for (Minute& x : idx) {
        x.fPrice = 3000;
        x.fVolume = 1;
        x.fValueA = -1;
    }
    idx[1].fValueA = 75;
    intraday::FillGaps(idx, 3, 0, 3, 64, 2990.0f);
    EXPECT_FLOAT_EQ(idx[0].fValueA, 50.0f);
    EXPECT_FLOAT_EQ(idx[0].fAvgPrice, 2990.0f);
    EXPECT_FLOAT_EQ(idx[2].fValueA, 75.0f);

    // Only the range asked for changes, and never past the array.
    Minute few[2] = {};
    intraday::FillGaps(few, 2, 1, 99, 0, 9.0f);
    EXPECT_FLOAT_EQ(few[0].fPrice, 0.0f);
    EXPECT_FLOAT_EQ(few[1].fPrice, 0.0f);  // takes position 0's price, which is 0
}

// ---- one-minute series
// ----------------------------------------------------------------------------------------

std::vector<CHisDay> Bars(uint32_t firstTime, int n, float price = 10.0f) {
    std::vector<CHisDay> out(static_cast<size_t>(n), CHisDay{});
    for (int i = 0; i < n; ++i) {
        out[static_cast<size_t>(i)].m_lDate = static_cast<LONG>(firstTime + static_cast<uint32_t>(i));
        out[static_cast<size_t>(i)].m_fOpen = out[static_cast<size_t>(i)].m_fHigh = price;
        out[static_cast<size_t>(i)].m_fLow = out[static_cast<size_t>(i)].m_fClose = price;
        out[static_cast<size_t>(i)].m_fVolume = 1;
    }
    return out;
}

TEST(OneMinuteSeriesTest, BarsArePlacedFromTheEndOfTheBuffer) {
    // Stamps past 2^31: 2401051300 is read unsigned.
    const uint32_t t0 = 2401051300u;
    intraday::OneMinuteSeries s;
    struct Step {
        uint8_t update;
        std::vector<CHisDay> bars;
        bool placed;
        int first, last;
    } steps[] = {
        {0, Bars(t0, 240), true, 2169, 2408},             // the first page
        {1, Bars(t0 + 239, 1, 11.0f), true, 2169, 2408},  // the last bar again: overwritten
        {1, Bars(t0 + 240, 1), true, 2169, 2409},         // a later bar: appended
        {1, Bars(t0 + 241, 1), false, 2169, 2409},        // would reach the capacity
        {1, Bars(t0 + 500, 1), false, 2169, 2409},
        {1, Bars(t0 - 100, 1), false, 2169, 2409},    // neither follows nor matches
        {0, Bars(t0 - 1000, 100), true, 2069, 2409},  // an earlier day goes before
        {0, Bars(t0, 5), false, 2069, 2409},          // not earlier than the held bars
    };
    for (const Step& st : steps) {
        EXPECT_EQ(s.Place(st.update, st.bars), st.placed);
        EXPECT_EQ(s.FirstValid(), st.first);
        EXPECT_EQ(s.LastValid(), st.last);
    }
    EXPECT_FLOAT_EQ(s.Bar(2408).m_fClose, 11.0f);
    EXPECT_EQ(static_cast<uint32_t>(s.Bar(2409).m_lDate), t0 + 240);
    EXPECT_EQ(static_cast<uint32_t>(s.Bar(2069).m_lDate), t0 - 1000);
    // A page of no bars after the first: the first valid index becomes 0.
    s.EmptyPage();
    EXPECT_EQ(s.FirstValid(), 0);
}

TEST(OneMinuteSeriesTest, OversizedPagesKeepTheNewestBarsThatFit) {
    intraday::OneMinuteSeries s;
    ASSERT_TRUE(s.Place(0, Bars(1000000, 2500)));
    EXPECT_EQ(s.FirstValid(), 0);
    EXPECT_EQ(s.LastValid(), 2408);
    EXPECT_EQ(s.Bar(0).m_lDate, 1000000 + 91);
    EXPECT_EQ(s.Bar(2408).m_lDate, 1000000 + 2499);
    // An earlier page larger than the room before the first bar keeps its newest bars.
    intraday::OneMinuteSeries t;
    ASSERT_TRUE(t.Place(0, Bars(5000, 2400)));
    ASSERT_EQ(t.FirstValid(), 9);
    ASSERT_TRUE(t.Place(0, Bars(4000, 20)));
    EXPECT_EQ(t.FirstValid(), 0);
    EXPECT_EQ(t.Bar(0).m_lDate, 4011);
}

TEST(OneMinuteSeriesTest, BarsOfOneMinuteFormOneGroupAndOneDrawnBar) {
    intraday::OneMinuteSeries s;
    std::vector<CHisDay> bars = Bars(2401050930u, 4);
    bars[1].m_lDate = bars[0].m_lDate;  // two bars of 9:30
    bars[1].m_fHigh = 12.0f;
    bars[1].m_fClose = 11.0f;
    bars[3].m_fOpen = bars[3].m_fHigh = bars[3].m_fLow = 0;  // a bar without trades
    ASSERT_TRUE(s.Place(0, bars));
    s.CalcDrawDays(1, 240, true, 240105);
    ASSERT_EQ(s.GroupCount(), 3);
    EXPECT_EQ(s.Groups()[0].first, 2405);
    EXPECT_EQ(s.Groups()[0].last, 2406);
    int cursor = -1;
    s.CalcDraw(240, cursor);
    EXPECT_EQ(s.WindowBegin(), 0);
    EXPECT_EQ(s.WindowEnd(), 3);
    s.BuildDrawn();
    const CHisDay& first = s.Drawn()[0];
    EXPECT_FLOAT_EQ(first.m_fHigh, 12.0f);
    EXPECT_FLOAT_EQ(first.m_fClose, 11.0f);
    EXPECT_FLOAT_EQ(first.m_fVolume, 2.0f);
    const CHisDay& last = s.Drawn()[2];
    EXPECT_FLOAT_EQ(last.m_fOpen, 10.0f);
    EXPECT_FLOAT_EQ(last.m_fLow, 10.0f);
    EXPECT_FLOAT_EQ(last.m_fPreClose, 10.0f);
    // Bars of an earlier day are left out while one day is shown.
    ASSERT_TRUE(s.Place(0, Bars(2401040930u, 3)));
    s.CalcDrawDays(1, 240, true, 240105);
    EXPECT_EQ(s.GroupCount(), 3);
}

// ---- overlays
// ------------------------------------------------------------------------------------------------------

TEST_F(IntradayModelTest, ASixthOverlayIsRefusedWithAMessage) {
    COLQuotes chart;
    chart.SetStockID(kStock);
    std::vector<platform::ui::MessageBoxInfo> boxes;
    platform::ui::ScopedMessageBoxResponder answer(
        platform::ui::MessageBoxResponder([&](const platform::ui::MessageBoxInfo& box) {
            boxes.push_back(box);
            return IDOK;
        }));
    for (LONG id : {600001L, 600002L, 600003L, 600004L}) EXPECT_EQ(chart.RefStocks_Add(id), 1);
    EXPECT_EQ(chart.RefStocks_Add(kStock), 0);  // the chart's own stock
    EXPECT_EQ(chart.RefStocks_Add(600001), 0);  // a duplicate
    EXPECT_EQ(chart.RefStocks_Add(4242), 0);    // unknown
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(chart.RefStocks_Add(600005), 1);  // the fifth
    EXPECT_EQ(chart.RefStocks_Add(600006), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "最多只能叠加 5 只股票!");
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(boxes[0].type & 0xF0u, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(chart.m_RefStocks.GetSize(), 5);
    EXPECT_EQ(chart.RefStocks_Find(600005), 1);
    EXPECT_EQ(chart.RefStocks_Find(kStock), 0);
}

TEST_F(IntradayModelTest, RemovingUserOverlaysKeepsTheIndustryOverlay) {
    COLQuotes chart;
    chart.SetStockID(kStock);
    chart.RefStocks_Add(600001);
    chart.add_ref_stock_indust(kStock);
    chart.RefStocks_Add(600002);
    chart.RefStocks_RemoveAll();
    EXPECT_EQ(Overlays(chart), (std::vector<LONG>{kIndustry}));
    // A stock without a known industry leaves the industry overlay as it is.
    chart.add_ref_stock_indust(600003);
    EXPECT_EQ(Overlays(chart), (std::vector<LONG>{kIndustry}));
    // Another stock's industry replaces it.
    AddStock(9391002);
    g_MyGetStock(600003)->m_lIndustryID = 9391002;
    chart.RefStocks_Add(600004);
    chart.add_ref_stock_indust(600003);
    EXPECT_EQ(Overlays(chart), (std::vector<LONG>{600004, 9391002}));
    chart.RefStocks_Remove(600004);
    EXPECT_EQ(Overlays(chart), (std::vector<LONG>{9391002}));
}

TEST_F(IntradayModelTest, OverlayColoursAndTheirLargestRise) {
    for (int i = 0; i < 30; ++i) g_MyUiColor[i] = static_cast<DWORD>(0x100 + i);
    COLQuotesRefStocksMgr mgr;
    const DWORD want[] = {0x100 + 25, 0x100 + 26, 0x100 + 27, 0x100 + 2, 0x100 + 13, 0x100 + 25};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(mgr.GetRefColor(i), want[i]) << i;

    auto* ref = new COLQuotesRefStocks(REF_STOCK_USER);
    ref->set_chart(nullptr, 3, 600001);
    ref->m_fDay[0] = 10.0f;
    ref->m_fDay[2] = 10.3f;  // today's high 3 % up
    ref->m_fDay[3] = 9.9f;
    auto past = std::make_unique<tagHISMINUTE>();
    past->fHigh = 10.8f;  // a past day 8 % above today's previous close
    past->fLow = 9.7f;
    ref->m_pHisList->AddDay(std::move(past));
    mgr.Add(ref);
    float rise = 0;
    mgr.GetMaxRisePer(rise);
    EXPECT_NEAR(rise, 0.08f, 1e-6f);
    // While it waits for its first reply it stays out of the scale.
    ref->m_bNewRequest = 1;
    mgr.GetMaxRisePer(rise);
    EXPECT_FLOAT_EQ(rise, 0.0f);
    EXPECT_EQ(mgr.IsFixedMode(), 1);
}

}  // namespace
