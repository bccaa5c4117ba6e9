// The K-line controller without a server: settings, stock switches, periods and their
// aggregation, the draw window, and the ex-rights adjustment of the drawn bars.
#include "PeriodTestSupport.h"

#include "src/appstate/INIOperater.h"
#include "src/formulakit/Indicator.h"
#include "src/basekit/MsgCenter.h"

#include "platform/afx/App.h"
#include "platform/afx/Wnd.h"
#include "platform/controls/ControlBase.h"
#include "platform/controls/MessageBox.h"
#include "platform/user/Window.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Time.h"
#include "platform/display/Headless.h"

#include <gtest/gtest.h>

#include <memory>

using namespace periodtest;
using periodchart::PeriodRun;

namespace {

class PeriodModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        ASSERT_TRUE(appstate::InitExePath());
        ::DeleteFile(periodchart::SettingsFilePath());
        AddStandardStocks();
        g_MyPowerArray.RemoveAll();
    }
    void TearDown() override {
        g_MyPowerArray.RemoveAll();
        g_MyRemoveStocks();
        ::DeleteFile(periodchart::SettingsFilePath());
    }
    // A chart standing in an ordinary page (it owns the settings file).
    std::unique_ptr<CHisQuotes> PageChart() {
        auto chart = std::make_unique<CHisQuotes>();
        chart->m_pOwner = &m_owner;
        chart->m_layout_view_type = 0;
        return chart;
    }
    static void Write(std::initializer_list<std::pair<const char*, int>> keys) {
        const CINIOperater ini(periodchart::SettingsFilePath());
        for (const auto& [key, value] : keys) ini.WriteInt("HisQuotes", key, value);
    }
    static int Read(const char* key) {
        return CINIOperater(periodchart::SettingsFilePath()).GetInt("HisQuotes", key, -99);
    }
    // Day bars on weekdays, flat at the given closes.
    static std::vector<Bar> Days(const std::vector<float>& closes) {
        const std::vector<LONG> dates = Weekdays(static_cast<int>(closes.size()));
        std::vector<Bar> out;
        for (size_t i = 0; i < closes.size(); ++i)
            out.push_back(Flat(static_cast<uint32_t>(dates[i]), closes[i]));
        return out;
    }
    CWnd m_owner;
};

// ---- settings ----------------------------------------------------------------------------------------

TEST_F(PeriodModelTest, DefaultsWithoutTheFileAndTheModeGlobal) {
    g_MyFuQuanType = 0;
    auto chart = PageChart();
    EXPECT_EQ(g_MyFuQuanType, 30210);  // set at construction
    chart->init();
    EXPECT_EQ(chart->m_nKLineType, 1);
    EXPECT_EQ(chart->m_nChartNum, 3);
    EXPECT_EQ(chart->m_cPowerType, 0);
    EXPECT_EQ(chart->m_nAxisType, 0);
    EXPECT_EQ(chart->m_nPeriod, 1);
    EXPECT_EQ(chart->m_nScreenBars, 80);
    EXPECT_EQ(chart->m_nRightMargin, 3);
    EXPECT_EQ(chart->m_nTotal, -1);
    EXPECT_EQ(chart->m_nValidFirst, -1);
    EXPECT_FLOAT_EQ(chart->m_fPreClose, 1.0f);
    EXPECT_EQ(g_MyFuQuanType, 30210);
}

TEST_F(PeriodModelTest, SettingsAreReadClampedAndSetTheModeGlobal) {
    struct Case {
        int kline, charts, power, axis;
        int expectKline, expectCharts, expectPower, expectAxis;
    } cases[] = {
        {2, 4, 0, 1, 2, 4, 0, 1},  {3, 6, 1, 2, 3, 6, 1, 2},  {4, 1, 2, 0, 4, 1, 2, 0},
        {9, 0, 7, -3, 4, 1, 2, 0}, {0, 9, -1, 5, 1, 6, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "PowerType " << c.power);
        Write({{"KLineType", c.kline}, {"ChartNum", c.charts}, {"PowerType", c.power}, {"AxisType", c.axis}});
        auto chart = PageChart();
        chart->init();
        EXPECT_EQ(chart->m_nKLineType, c.expectKline);
        EXPECT_EQ(chart->m_nChartNum, c.expectCharts);
        EXPECT_EQ(chart->m_cPowerType, c.expectPower);
        EXPECT_EQ(chart->m_nAxisType, c.expectAxis);
        EXPECT_EQ(g_MyFuQuanType, 30210 + c.expectPower);
        chart->m_bSettingsRead = 0;  // leave the file as written for the next case
    }
}

TEST_F(PeriodModelTest, OnlyAPageChartReadsAndWritesTheFile) {
    Write({{"KLineType", 2}, {"ChartNum", 5}, {"PowerType", 2}, {"AxisType", 1}, {"DrawLeaderType", 1}});
    {
        auto chart = PageChart();
        chart->m_layout_view_type = 1;
        chart->init();
        EXPECT_EQ(chart->m_nKLineType, 1);
        EXPECT_EQ(chart->m_nChartNum, 3);
        EXPECT_EQ(chart->m_cPowerType, 0);
        EXPECT_EQ(chart->m_nAxisType, 0);
        chart->m_nChartNum = 6;
    }
    EXPECT_EQ(Read("ChartNum"), 5);  // untouched by the layout chart
    {
        auto chart = PageChart();
        chart->init();
        EXPECT_EQ(chart->m_nChartNum, 5);
        EXPECT_EQ(g_SysDrawLeaderType, 1);
        chart->m_nChartNum = 2;
        chart->m_nKLineType = 3;
        chart->SetPowerType(1);
        g_SysDrawLeaderType = 0;
    }
    EXPECT_EQ(Read("ChartNum"), 2);
    EXPECT_EQ(Read("KLineType"), 3);
    EXPECT_EQ(Read("PowerType"), 1);
    EXPECT_EQ(Read("DrawLeaderType"), 0);
    // Without an owner window init skips the file, and the chart leaves it as it is.
    {
        auto orphan = std::make_unique<CHisQuotes>();
        orphan->init();
        EXPECT_EQ(orphan->m_nChartNum, 3);
    }
    EXPECT_EQ(Read("ChartNum"), 2);
}

TEST_F(PeriodModelTest, RestoredOverlaysSkipWhatCannotBeShown) {
    Write({{"RefStocksCount", 8},
           {"RefStocks1", -1},
           {"RefStocks2", 0},
           {"RefStocks3", 777777},
           {"RefStocks4", kStock},
           {"RefStocks5", 600002},
           {"RefStocks6", 600002},
           {"RefStocks7", 600003},
           {"RefStocks8", 600004}});
    auto chart = PageChart();
    chart->SetStockID(kStock);
    chart->init();
    ASSERT_EQ(chart->m_RefStocks.GetSize(), 3);
    EXPECT_EQ(chart->m_RefStocks.GetRefStockID(0), 600002);
    EXPECT_EQ(chart->m_RefStocks.GetRefStockID(1), 600003);
    EXPECT_EQ(chart->m_RefStocks.GetRefStockID(2), 600004);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(chart->m_RefStocks.GetRefStockType(i), HIS_REF_USER);
}

TEST_F(PeriodModelTest, SavedOverlaysLeaveOutTheIndustryOverlay) {
    {
        auto chart = PageChart();
        chart->init();
        chart->SetStockID(kStock);
        chart->AddOverlay(1, HIS_REF_MARKET_INDEX);
        chart->AddOverlay(kIndustry, HIS_REF_INDUSTRY);
        chart->AddOverlay(600003, HIS_REF_USER);
        chart->m_bRefGrial = 1;
        chart->m_bRefIndust = 1;
    }
    EXPECT_EQ(Read("RefStocksCount"), 2);
    EXPECT_EQ(Read("RefStocks1"), 1);
    EXPECT_EQ(Read("RefStocks2"), 600003);
    EXPECT_EQ(Read("ref_grial"), 1);
    EXPECT_EQ(Read("ref_indust"), 1);
    // Restored, the market index comes back as a user overlay and the industry follows the stock.
    auto chart = PageChart();
    chart->SetStockID(kStock);
    platform::ui::ScopedMessageBoxResponder no([](const platform::ui::MessageBoxInfo&) { return IDNO; });
    chart->init();
    ASSERT_EQ(chart->m_RefStocks.GetSize(), 3);
    EXPECT_EQ(chart->m_RefStocks.GetRefStockType(0), HIS_REF_USER);
    EXPECT_EQ(chart->m_RefStocks.GetRefStockID(2), kIndustry);
    EXPECT_EQ(chart->m_RefStocks.GetRefStockType(2), HIS_REF_INDUSTRY);
    EXPECT_EQ(chart->m_bRefGrial, 1);
}

TEST_F(PeriodModelTest, StockSwitchLoadsExRightsByMarketKey) {
    g_MyPowerArray.Add(Power(kStock, 20230110, 10, 0, 0, 0));
    g_MyPowerArray.Add(Power(kStock, 20230301, 0, 0, 0, 5));
    g_MyPowerArray.Add(Power(2, 20230201, 10, 0, 0, 0));  // the Shenzhen stock's six-digit code
    g_MyPowerArray.Add(Power(1, 20230201, 10, 0, 0, 0));  // an index id: never loaded
    auto chart = PageChart();
    chart->SetStockID(kStock);
    ASSERT_EQ(chart->m_Power.GetSize(), 2);
    EXPECT_EQ(chart->m_Power[0].m_lDate, 20230301);  // newest first
    chart->SetStockID(kStockSz);
    ASSERT_EQ(chart->m_Power.GetSize(), 1);
    EXPECT_EQ(chart->m_Power[0].m_lStockID, 2);
    chart->SetStockID(1);
    EXPECT_EQ(chart->m_Power.GetSize(), 0);
    chart->SetStockID(2000700);  // Hong Kong: no records
    EXPECT_EQ(chart->m_Power.GetSize(), 0);
}

TEST_F(PeriodModelTest, TheSameStockTwiceChangesNothing) {
    auto chart = PageChart();
    chart->SetStockID(kStock);
    ASSERT_TRUE(Load(*chart, Days(std::vector<float>(30, 10.0f))));
    ASSERT_EQ(chart->m_nCount, 30);
    chart->SetStockID(kStock);
    EXPECT_EQ(chart->m_nCount, 30);
    EXPECT_EQ(chart->m_nTotal, 30);
    chart->SetStockID(600002);
    EXPECT_EQ(chart->m_nCount, 0);
    EXPECT_EQ(chart->m_nTotal, -1);
}

TEST_F(PeriodModelTest, TheLibraryImagesAreCutIntoTheirCells) {
    auto chart = PageChart();
    EXPECT_EQ(chart->m_ImageList.GetImageCount(), 14);  // title icons, 16 pixels
    EXPECT_EQ(chart->m_ImageArrow.GetImageCount(), 6);  // arrows and size buttons, 18 pixels
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(chart->m_ImageList.GetSafeHandle(), &cx, &cy));
    EXPECT_EQ(cx, 16);
    ASSERT_TRUE(ImageList_GetIconSize(chart->m_ImageArrow.GetSafeHandle(), &cx, &cy));
    EXPECT_EQ(cy, 18);
}

// ---- periods ---------------------------------------------------------------------------------------

TEST_F(PeriodModelTest, PeriodNamesAndCommandIds) {
    const char* names[] = {"Error", "日线",  "周线",   "月线",   "季线",  "年线",
                           "1分钟", "5分钟", "15分钟", "30分钟", "60分钟"};
    for (short p = 0; p <= 10; ++p) EXPECT_EQ(CHisQuotes::GetPeriodName(p), CString(names[p])) << p;
    EXPECT_EQ(CHisQuotes::GetPeriodName(11), CString("Error"));
    for (short p = 1; p <= 10; ++p)
        EXPECT_EQ(CHisQuotes::OutConvertInType(CHisQuotes::InConvertOutType(p)), p);
    EXPECT_EQ(CHisQuotes::OutConvertInType(30218), 1);
    EXPECT_EQ(CHisQuotes::OutConvertInType(30222), 5);
    EXPECT_EQ(CHisQuotes::OutConvertInType(30213), 6);
    EXPECT_EQ(CHisQuotes::OutConvertInType(30217), 10);
    EXPECT_EQ(CHisQuotes::InConvertOutType(6), 30213);
    EXPECT_EQ(CHisQuotes::InConvertOutType(1), 30218);
}

TEST_F(PeriodModelTest, SamePeriodTable) {
    struct Case {
        short period;
        int64_t t1, t2;
        bool same;
    } cases[] = {
        {1, 20240105, 20240105, true},       {1, 20240105, 20240108, false},
        {2, 20240105, 20240109, false},  // Friday then Tuesday: a falling weekday
        {2, 20240108, 20240115, false},  // Monday then Monday
        {2, 20240108, 20240112, true},   // Monday then Friday
        {2, 20240102, 20240110, false},  // rising weekday but eight days apart
        {2, 20241301, 20241302, false},  // no such month
        {2, 20240230, 20240301, false},  // no such day
        {3, 20131231, 20140102, false},      {3, 20140102, 20140131, true},
        {4, 20131231, 20140102, false},      {4, 20140331, 20140401, false},
        {4, 20140101, 20140331, true},       {5, 20131231, 20140102, false},
        {5, 20140101, 20141231, true},       {6, 2401050931, 2401050931, true},
        {8, 2401050931, 2401050945, true},   {8, 2401050945, 2401050946, false},
        {9, 2401051001, 2401051000, false},  {10, 2401051031, 2401051130, true},
        {10, 2401051130, 2401051301, false},
    };
    auto chart = PageChart();
    chart->SetStockID(kStock);
    for (const Case& c : cases) {
        chart->m_nPeriod = c.period;
        EXPECT_EQ(chart->IsSamePeriod(c.t1, c.t2), c.same) << c.period << ": " << c.t1 << " " << c.t2;
    }
    chart->SetStockID(777777);  // unknown stock: minute periods never match
    chart->m_nPeriod = 8;
    EXPECT_FALSE(chart->IsSamePeriod(2401050931, 2401050931));
}

TEST_F(PeriodModelTest, WeeksMonthsAndYearsGroupTheDayBars) {
    // 2023-12-25 (Monday) .. 2024-01-12: the year, month and quarter turn inside the first week.
    std::vector<Bar> bars;
    const uint32_t dates[] = {20231225, 20231226, 20231227, 20231228, 20231229, 20240102,
                              20240103, 20240104, 20240105, 20240108, 20240109, 20240112};
    for (size_t i = 0; i < std::size(dates); ++i) {
        const float p = 10.0f + static_cast<float>(i);
        bars.push_back(Bar{dates[i], p, p + 0.5f, p - 0.5f, p + 0.25f, 100, 10, 0});
    }
    struct Case {
        short period;
        std::vector<PeriodRun> runs;
    } cases[] = {
        {2, {{0, 4}, {5, 8}, {9, 11}}},
        {3, {{0, 4}, {5, 11}}},
        {4, {{0, 4}, {5, 11}}},
        {5, {{0, 4}, {5, 11}}},
    };
    for (const Case& c : cases) {
        auto chart = PageChart();
        chart->SetStockID(kStock);
        ASSERT_TRUE(Load(*chart, bars));
        chart->ChangeDataType(c.period);
        ASSERT_EQ(chart->m_nCount, static_cast<short>(c.runs.size())) << c.period;
        for (size_t p = 0; p < c.runs.size(); ++p) {
            SCOPED_TRACE(testing::Message() << "period " << c.period << " bar " << p);
            EXPECT_EQ(chart->m_Map[p].first, c.runs[p].first);
            EXPECT_EQ(chart->m_Map[p].last, c.runs[p].last);
            const CHisDay& d = chart->m_Drawn[p];
            const Bar& first = bars[static_cast<size_t>(c.runs[p].first)];
            const Bar& last = bars[static_cast<size_t>(c.runs[p].last)];
            EXPECT_EQ(static_cast<uint32_t>(d.m_lDate), last.key);  // dated by its last day
            EXPECT_FLOAT_EQ(d.m_fOpen, first.open);
            EXPECT_FLOAT_EQ(d.m_fClose, last.close);
            EXPECT_FLOAT_EQ(d.m_fHigh, last.high);  // rising bars: the last high is the highest
            EXPECT_FLOAT_EQ(d.m_fLow, first.low);
            EXPECT_FLOAT_EQ(d.m_fVolume, 10.0f * static_cast<float>(c.runs[p].last - c.runs[p].first + 1));
            EXPECT_FLOAT_EQ(d.m_fPreClose, p == 0 ? d.m_fOpen : chart->m_Drawn[p - 1].m_fClose);
        }
    }
}

TEST_F(PeriodModelTest, MinutePeriodsAreKeyedByTheirSlotEnd) {
    auto chart = PageChart();
    chart->SetStockID(kStock);
    chart->m_nPeriod = 7;
    // 5-minute bars 9:35 .. 10:30 and 13:05.
    std::vector<Bar> bars;
    const uint32_t times[] = {935, 940, 945, 950, 955, 1000, 1005, 1010, 1015, 1020, 1025, 1030, 1305};
    for (size_t i = 0; i < std::size(times); ++i)
        bars.push_back(Flat(2401050000u + times[i], 10.0f + static_cast<float>(i)));
    ASSERT_TRUE(Load(*chart, bars));
    EXPECT_EQ(chart->m_nCount, 13);
    chart->ChangeDataType(8);  // 15 minutes: regrouped, not requested again
    EXPECT_EQ(chart->m_nTotal, 13);
    const uint32_t ends15[] = {945, 1000, 1015, 1030, 1315};
    ASSERT_EQ(chart->m_nCount, 5);
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(static_cast<uint32_t>(chart->m_Drawn[p].m_lDate), 2401050000u + ends15[p]);
    chart->ChangeDataType(10);
    ASSERT_EQ(chart->m_nCount, 2);
    EXPECT_EQ(static_cast<uint32_t>(chart->m_Drawn[0].m_lDate), 2401051030u);
    EXPECT_EQ(static_cast<uint32_t>(chart->m_Drawn[1].m_lDate), 2401051400u);
    EXPECT_FLOAT_EQ(chart->m_Drawn[1].m_fOpen, 22.0f);
}

TEST_F(PeriodModelTest, ChangeDataTypeRegroupsOrResets) {
    int messages = 0;
    MsgCenter::GetMsgCenter()->RegCallBack(MsgCenter::MCT_PERIOD_CHANGED, &messages,
                                           [&messages](MsgCenter::e_MCT) { ++messages; });
    auto chart = PageChart();
    chart->SetStockID(kStock);
    ASSERT_TRUE(Load(*chart, Days(std::vector<float>(60, 10.0f))));
    chart->ChangeDataType(2);
    EXPECT_EQ(chart->m_nTotal, 60);  // same source: regrouped
    EXPECT_EQ(chart->m_nCount, 12);
    EXPECT_EQ(messages, 1);
    chart->ChangeDataType(2);  // same period: nothing but the message
    EXPECT_EQ(chart->m_nCount, 12);
    EXPECT_EQ(messages, 2);
    chart->ChangeDataType(7);  // another source: reset
    EXPECT_EQ(chart->m_nTotal, -1);
    EXPECT_EQ(chart->m_nCount, 0);
    EXPECT_EQ(chart->m_nPeriod, 7);
    EXPECT_EQ(chart->m_bTimerOn, 1);
    chart->ChangeDataType(1);
    EXPECT_EQ(chart->m_bTimerOn, 0);
    chart->m_LoadWait.Sent(chart->m_bLoading);  // while a request is outstanding the period stays
    chart->ChangeDataType(3);
    EXPECT_EQ(chart->m_nPeriod, 1);
    EXPECT_EQ(messages, 4);
    MsgCenter::GetMsgCenter()->UnRegCallBack(MsgCenter::MCT_PERIOD_CHANGED, &messages);
}

TEST_F(PeriodModelTest, CalcWantTable) {
    struct Case {
        short period, total, first, end, screen, want;
    } cases[] = {
        {3, 900, 400, 900, 80, 900},    {4, 900, 400, 900, 80, 900},
        {5, -1, 0, 0, 80, 0},           {1, -1, 0, 0, 80, 0},
        {1, 900, 620, 900, 80, 360},    {2, 900, 620, 900, 80, 680},
        {2, 500, 220, 500, 80, 500},    {8, 900, 620, 900, 80, 520},
        {9, 2000, 1720, 2000, 80, 760}, {10, 2000, 1720, 2000, 80, 1240},
    };
    auto chart = PageChart();
    for (const Case& c : cases) {
        chart->m_nPeriod = c.period;
        chart->m_nTotal = c.total;
        chart->m_nLoadFirst = c.first;
        chart->m_nLoadEnd = c.end;
        chart->m_nScreenBars = c.screen;
        chart->CalcWant();
        EXPECT_EQ(chart->m_nWant, c.want) << "period " << c.period;
    }
}

TEST_F(PeriodModelTest, CalcDrawTable) {
    struct Case {
        short count, prev, saveEnd, drawEnd, cursor, margin;
        short expectFirst, expectEnd, expectMargin, expectCursor;
    } cases[] = {
        {500, 0, 0, 0, -1, 3, 423, 500, 3, -1},        // first placement: newest bar right of 3 empty slots
        {50, 0, 0, 0, -1, 3, 0, 50, 0, -1},            // fewer bars than fit: no empty slots
        {77, 0, 0, 0, -1, 3, 0, 77, 0, -1},            // exactly the screen less the margin
        {78, 0, 0, 0, -1, 3, 3, 78, 3, -1},            // one more keeps the margin
        {500, 500, 450, 450, -1, 3, 373, 450, 3, -1},  // rebuilt in place: the window stays
        {501, 500, 450, 450, -1, 3, 424, 501, 3, -1},  // a bar added: back to the newest
        {500, 500, 450, 450, 440, 3, 373, 450, 3, 440},
        {500, 500, 450, 450, 300, 3, 373, 450, 3, 370},  // the cursor stays inside the window
    };
    auto chart = PageChart();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << "/" << c.prev << "/" << c.saveEnd);
        chart->m_nScreenBars = 80;
        chart->m_nCount = c.count;
        chart->m_nPrevCount = c.prev;
        chart->m_nSaveEnd = c.saveEnd;
        chart->m_nDrawFirst = 0;
        chart->m_nDrawEnd = c.drawEnd;
        chart->m_nCursorPos = c.cursor;
        chart->m_nRightMargin = c.margin;
        chart->CalcDraw();
        EXPECT_EQ(chart->m_nDrawFirst, c.expectFirst);
        EXPECT_EQ(chart->m_nDrawEnd, c.expectEnd);
        EXPECT_EQ(chart->m_nRightMargin, c.expectMargin);
        EXPECT_EQ(chart->m_nCursorPos, c.expectCursor);
    }
}

TEST_F(PeriodModelTest, ScreenBarsClampAndPreciousMetalsCounts) {
    struct Case {
        short bars;
        int gjs;
        short period;
        short expect;
    } cases[] = {
        {2, 0, 1, 5},    {900, 0, 1, 300}, {80, 0, 7, 80},  {80, 1, 1, 380}, {80, 1, 5, 380},
        {80, 1, 6, 140}, {80, 1, 7, 130},  {80, 1, 8, 120}, {80, 1, 9, 110}, {80, 1, 10, 100},
    };
    auto chart = PageChart();
    for (const Case& c : cases) {
        chart->m_nScreenBars = c.bars;
        chart->m_bGjs = c.gjs;
        chart->m_nPeriod = c.period;
        chart->ClampScreenBars();
        EXPECT_EQ(chart->m_nScreenBars, c.expect) << c.bars << " " << c.gjs << " " << c.period;
    }
}

TEST_F(PeriodModelTest, FreshRepairsZeroPricesAndSpansOpenAndClose) {
    auto chart = PageChart();
    chart->SetStockID(kStock);
    std::vector<Bar> bars = Days({10, 11, 12, 13});
    bars[1] = Bar{bars[1].key, 0, 0, 0, 0, 50, 5, 0};            // nothing traded
    bars[2] = Bar{bars[2].key, 12.5f, 12, 11, 11.5f, 50, 5, 0};  // open above the high
    bars[3].low = 0;                                             // a missing low
    ASSERT_TRUE(Load(*chart, bars));
    const CHisDay* d = chart->m_Drawn.data();
    for (float v : {d[1].m_fOpen, d[1].m_fHigh, d[1].m_fLow, d[1].m_fClose}) EXPECT_FLOAT_EQ(v, 10.0f);
    EXPECT_FLOAT_EQ(d[1].m_fVolume, 5.0f);
    EXPECT_FLOAT_EQ(d[2].m_fHigh, 12.5f);
    EXPECT_FLOAT_EQ(d[2].m_fLow, 11.0f);
    EXPECT_FLOAT_EQ(d[3].m_fLow, 11.5f);  // the previous close, then within open and close
    EXPECT_FLOAT_EQ(d[3].m_fPreClose, 11.5f);
}

// A pane that records what the controller asks of it.
class RecordingPane : public CHisChartModule {
public:
    void SetDataType(short period) override {
        CHisChartModule::SetDataType(period);
        periods.push_back(period);
    }
    void Change() override { ++changes; }
    void AllocMem() override { ++allocs; }
    int Calc(short first, short end) override {
        calcs.emplace_back(first, end);
        return scaleChanged;
    }
    void MakeMaxMin() override { ++ranges; }
    std::vector<short> periods;
    std::vector<std::pair<short, short>> calcs;
    int changes = 0, allocs = 0, ranges = 0, scaleChanged = 0;
};

TEST_F(PeriodModelTest, PanesFollowTheSeries) {
    auto chart = PageChart();
    auto* main = new RecordingPane;
    auto* lower = new RecordingPane;
    main->m_bMainChart = 1;
    main->m_bSignReady = 1;
    chart->m_arrChart.Add(main);  // the chart owns its panes
    chart->m_arrChart.Add(lower);
    chart->SetStockID(kStock);
    EXPECT_EQ(main->m_bSignReady, 0);
    EXPECT_EQ(main->changes, 1);
    ASSERT_TRUE(Load(*chart, Days(std::vector<float>(30, 10.0f))));
    EXPECT_EQ(lower->allocs, 1);
    ASSERT_FALSE(lower->calcs.empty());
    EXPECT_EQ(lower->calcs.back(), (std::pair<short, short>{0, 30}));
    chart->ChangeDataType(2);
    EXPECT_EQ(lower->periods.back(), 2);
    EXPECT_EQ(lower->ranges, 1);
    EXPECT_EQ(lower->calcs.back(), (std::pair<short, short>{0, 6}));
    // A repaint while painting is held back is remembered; a hidden chart paints nothing.
    chart->m_bCanPaint = 0;
    chart->Fresh(0, chart->m_nCount, 0, 1);
    EXPECT_EQ(chart->m_bNeedRedraw, 1);
    chart->m_bNeedRedraw = 0;
    chart->m_bHide = 1;
    lower->scaleChanged = 1;
    chart->Fresh(0, chart->m_nCount, 0, 1);
    EXPECT_EQ(chart->m_bNeedRedraw, 0);
}

// The chip distribution beside the chart reads the first pane's rectangle and turns its rows
// into prices and back through the pane's exported conversions: with the controller's own
// pane over loaded bars, every row of the price band maps to a price that maps back to it
// within the row the truncation may lose.
TEST_F(PeriodModelTest, MainPaneRowsAndPricesForTheChipDistribution) {
    auto chart = PageChart();
    auto* pane = new CHisChartModule;
    pane->m_pHisQuotes = chart.get();
    pane->m_bMainChart = 1;
    pane->m_pInd = new CIndicator;
    pane->m_pInd->m_nPlace = 1;  // a price indicator: the range follows the bars
    chart->m_arrChart.Add(pane);
    chart->m_rcChart = CRect(0, 0, 400, 300);  // the chart lays its panes out in it
    pane->Size(chart->m_rcChart);
    chart->SetStockID(kStock);
    ASSERT_TRUE(Load(*chart, Days({10, 11, 12, 11.5f})));
    ASSERT_FLOAT_EQ(pane->m_fMax, 12.0f);
    ASSERT_FLOAT_EQ(pane->m_fMin, 10.0f);
    const CModule& asModule = *pane;
    const int top = asModule.m_rect.top;
    const int bottom = asModule.m_rect.bottom;
    float previous = pane->Y2Value(top) + 1;
    int band = 0;
    for (int y = top; y < bottom; ++y) {
        const float price = pane->Y2Value(y);
        EXPECT_LT(price, previous) << y;  // higher rows, higher prices
        previous = price;
        if (price > pane->m_fMax || price < pane->m_fMin) continue;
        ++band;
        EXPECT_NEAR(pane->Value2Y(price, 1), y, 1) << price;  // rows are truncated
    }
    EXPECT_GT(band, 200);
    EXPECT_FLOAT_EQ(pane->Y2Value(pane->Value2Y(12.0f, 1)), 12.0f);
    // Prices outside the range clamp to the band's edges.
    EXPECT_EQ(pane->Value2Y(100.0f, 1), pane->Value2Y(12.0f, 1));
    EXPECT_EQ(pane->Value2Y(1.0f, 1), bottom - 1);
}

// ---- ex-rights -------------------------------------------------------------------------------------

class ExRightsTest : public PeriodModelTest {
protected:
    // Ten weekday bars from 2023-01-02, close 10 before the event bar and `after` from it on.
    std::unique_ptr<CHisQuotes> Chart(int mode, const std::vector<CPowerData>& records, int eventBar,
                                      float after) {
        for (const CPowerData& r : records) g_MyPowerArray.Add(r);
        auto chart = PageChart();
        chart->SetStockID(kStock);
        std::vector<float> closes(10, 10.0f);
        for (int i = eventBar; i < 10; ++i) closes[static_cast<size_t>(i)] = after;
        m_bars = Days(closes);
        chart->m_cPowerType = static_cast<BYTE>(mode);
        EXPECT_TRUE(Load(*chart, m_bars));
        return chart;
    }
    std::vector<Bar> m_bars;
};

TEST_F(ExRightsTest, TenForTenBonusInTheThreeModes) {
    const std::vector<LONG> dates = Weekdays(10);
    struct Case {
        int mode;
        float before, after;
    } cases[] = {{0, 10, 5}, {1, 10, 10}, {2, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        auto chart = Chart(c.mode, {Power(kStock, dates[4], 10, 0, 0, 0)}, 4, 5.0f);
        ASSERT_EQ(chart->m_nCount, 10);
        for (int i = 0; i < 10; ++i) {
            EXPECT_FLOAT_EQ(chart->m_Drawn[i].m_fClose, i < 4 ? c.before : c.after) << i;
            EXPECT_FLOAT_EQ(chart->m_Drawn[i].m_fVolume, m_bars[static_cast<size_t>(i)].volume);
            EXPECT_FLOAT_EQ(chart->m_Drawn[i].m_fAmount, m_bars[static_cast<size_t>(i)].amount);
        }
        g_MyPowerArray.RemoveAll();
    }
}

TEST_F(ExRightsTest, ModeSwitchRebuildsFromTheSameSource) {
    const std::vector<LONG> dates = Weekdays(10);
    auto chart = Chart(0, {Power(kStock, dates[4], 10, 0, 0, 0)}, 4, 5.0f);
    chart->SetPowerType(2);
    EXPECT_EQ(g_MyFuQuanType, 30212);
    EXPECT_FLOAT_EQ(chart->m_Drawn[0].m_fClose, 5.0f);
    chart->SetPowerType(1);
    EXPECT_FLOAT_EQ(chart->m_Drawn[0].m_fClose, 10.0f);
    EXPECT_FLOAT_EQ(chart->m_Drawn[9].m_fClose, 10.0f);
    chart->SetPowerType(0);
    EXPECT_FLOAT_EQ(chart->m_Drawn[9].m_fClose, 5.0f);
}

TEST_F(ExRightsTest, TwoEventsBetweenTwoBarsAreBothApplied) {
    // Bars on Friday 2023-01-06 and Monday 2023-01-09; a bonus on Saturday, cash on Sunday.
    const std::vector<CPowerData> records = {Power(kStock, 20230107, 10, 0, 0, 0),
                                             Power(kStock, 20230108, 0, 0, 0, 20)};
    // Backward: 10 / 5 then 10 / 8 (each from the raw close of the earlier bar).
    auto backward = Chart(1, records, 5, 4.0f);
    EXPECT_FLOAT_EQ(backward->m_Drawn[4].m_fClose, 10.0f);
    EXPECT_NEAR(backward->m_Drawn[5].m_fClose, 4.0f * 2.0f * 1.25f, 1e-4);
    g_MyPowerArray.RemoveAll();
    auto forward = Chart(2, records, 5, 4.0f);
    EXPECT_NEAR(forward->m_Drawn[4].m_fClose, 10.0f * 0.8f * 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(forward->m_Drawn[5].m_fClose, 4.0f);
}

TEST_F(ExRightsTest, AnEventOnTheFirstBarIsNeverCrossed) {
    const std::vector<LONG> dates = Weekdays(10);
    for (int mode : {0, 1, 2}) {
        auto chart = Chart(mode, {Power(kStock, dates[0], 10, 0, 0, 0)}, 0, 10.0f);
        for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(chart->m_Drawn[i].m_fClose, 10.0f) << mode << " " << i;
        g_MyPowerArray.RemoveAll();
    }
}

TEST_F(ExRightsTest, RightsIssueAndAShareCapitalOnlyRecord) {
    const std::vector<LONG> dates = Weekdays(10);
    // 3 rights shares per 10 at 60 (the adjustment takes a tenth per share): P' = (1.8 + 10) / 1.3.
    const CPowerData rights = Power(kStock, dates[3], 0, 3, 60, 0);
    const CPowerData capital = Power(kStock, dates[6], 0, 0, 0, 0, 5000);
    const float p = rights.AdjustPrice(10.0f);
    auto chart = Chart(2, {rights, capital}, 3, p);
    EXPECT_NEAR(chart->m_Drawn[0].m_fClose, p, 1e-4);
    EXPECT_NEAR(chart->m_Drawn[5].m_fClose, p, 1e-4);
    EXPECT_NEAR(chart->m_Drawn[9].m_fClose, p, 1e-4);  // the capital record moves no price
    EXPECT_FLOAT_EQ(periodchart::GetFloatShares(chart->m_Drawn[9]), 5000.0f);
}

TEST_F(ExRightsTest, FloatSharesFollowTheRecordsInEachMode) {
    const std::vector<LONG> dates = Weekdays(10);
    const std::vector<CPowerData> records = {Power(kStock, dates[3], 0, 0, 0, 0, 200),
                                             Power(kStock, dates[6], 0, 0, 0, 0, 300)};
    FinanceData_t row{};
    row.m_lStockID = kStock;
    row.m_fData[1] = 150;  // tradable shares
    g_MymapFinanceData.SetAt(kStock, row);
    struct Case {
        int mode;
        float shares[10];
    } cases[] = {
        {0, {200, 200, 200, 200, 200, 200, 300, 300, 300, 300}},
        {1, {200, 200, 200, 300, 300, 300, 150, 150, 150, 150}},  // the next record's, then the table's
        {2, {0, 0, 0, 200, 200, 200, 300, 300, 300, 300}},
    };
    for (const Case& c : cases) {
        auto chart = Chart(c.mode, records, 0, 10.0f);
        for (int i = 0; i < 10; ++i)
            EXPECT_FLOAT_EQ(periodchart::GetFloatShares(chart->m_Drawn[i]), c.shares[i])
                << c.mode << " " << i;
        g_MyPowerArray.RemoveAll();
    }
    // Without records the finance table's tradable shares stand in (modes 0 and 1).
    auto bare = Chart(0, {}, 0, 10.0f);
    EXPECT_FLOAT_EQ(periodchart::GetFloatShares(bare->m_Drawn[0]), 150.0f);
}

TEST_F(ExRightsTest, StartRecordsFoundInBothDirections) {
    g_MyPowerArray.Add(Power(kStock, 20230105, 10, 0, 0, 0));
    g_MyPowerArray.Add(Power(kStock, 20230110, 10, 0, 0, 0));
    g_MyPowerArray.Add(Power(kStock, 20230120, 10, 0, 0, 0));
    auto chart = PageChart();
    chart->SetStockID(kStock);
    CPowerData out{};
    struct Case {
        int direction;
        LONG date;
        int index;
        LONG found;
    } cases[] = {
        {1, 20230101, 2, 20230105}, {1, 20230110, 1, 20230110}, {1, 20230111, 0, 20230120},
        {1, 20230121, -1, 0},       {0, 20230130, 0, 20230120}, {0, 20230110, 1, 20230110},
        {0, 20230109, 2, 20230105}, {0, 20230101, -1, 0},
    };
    for (const Case& c : cases) {
        chart->m_nCQDirection = c.direction;
        out = CPowerData{};
        EXPECT_EQ(chart->GetStartCQ(c.date, out), c.index) << c.direction << " " << c.date;
        EXPECT_EQ(out.m_lDate, c.found);
    }
    chart->m_nCQDirection = 1;
    EXPECT_EQ(chart->GetNextCQ(1, out), 0);
    EXPECT_EQ(chart->GetNextCQ(0, out), -1);
    chart->m_nCQDirection = 0;
    EXPECT_EQ(chart->GetNextCQ(1, out), 2);
    EXPECT_EQ(chart->GetNextCQ(2, out), -1);
}

}  // namespace
