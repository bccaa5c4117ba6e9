// The reduced K-line controller driven as a plain module: its settings and two panes, zoom and
// period keys, the period-data, one-minute and metals day answers, the week grouping, the title
// strip, and a picture of the chart.
#include "MetalsTestSupport.h"
#include "PaneTestSupport.h"

#include "src/periodchart/HisKQuotes.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/appstate/UiColor.h"
#include "src/basekit/MsgCenter.h"

#include "platform/display/Headless.h"

#include "tools/quotesim/Frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

using panetest::Canvas;
using panetest::MakeIndicator;
using periodtest::AddStandardStocks;
using periodtest::AddStock;
using periodtest::Flat;
using periodtest::PeriodBody;
using periodtest::Weekdays;

constexpr LONG kHisKQuotesTestStock = 600000;
constexpr LONG kMetal = 3000101;

// A 3808 answer as its slot holds it (the frame's header, then the body): the period-data head,
// then records of date and four float prices with two further 32-bit values.
struct MetalsRecord {
    uint32_t date;
    float open, high, low, close;
};
std::string MetalsDayFrame(LONG stock, uint8_t update, int16_t total, int16_t start,
                           const std::vector<MetalsRecord>& records) {
    quotesim::BodyWriter w(quotesim::ByteOrder::Big);
    w.U32(static_cast<uint32_t>(stock)).U16(1).U8(update);
    w.U16(static_cast<uint16_t>(total))
        .U16(static_cast<uint16_t>(start))
        .U16(static_cast<uint16_t>(records.size()));
    for (const auto& r : records) {
        w.U32(r.date);
        for (float p : {r.open, r.high, r.low, r.close}) w.F32(p);
        w.U32(7).U32(8);
    }
    return metalstest::InSlot(w.Take(), periodchart::kGjsDayType);
}

// A 2115 answer of n minutes, float prices.
std::string MinuteBody(LONG stock, int n) {
    quotesim::BodyWriter w(quotesim::ByteOrder::Big);
    w.U32(static_cast<uint32_t>(stock)).U32(2401050930u).U8(0).U16(0).U16(static_cast<uint16_t>(n));
    for (int i = 0; i < n; ++i) {
        w.U32(2401050931u + static_cast<uint32_t>(i % 60 + (i / 60) * 100));
        for (int k = 0; k < 4; ++k) w.F32(10.0f);
        w.F32(1000).F32(100);
    }
    return w.Take();
}

class HisKQuotesTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        ASSERT_TRUE(appstate::InitExePath());
        std::filesystem::remove(testsupport::ProgramFolder() / "config_HisQuotes.ini");
        AddStandardStocks();
        AddStock(kMetal, 0x800, 9.5f);
        g_MyRemoveIndicators();
        g_MyGetDefaultUiColor(g_MyUiColor);
        for (const char* name : {"MA", "MA2"}) g_MyAddIndicator(MakeIndicator(name, {}, {}, 1));
        g_MyAddIndicator(MakeIndicator("VOL", {}));
        view = std::make_unique<shelltest::TestChildView>();
        view->CreateFonts();
        view->m_nCharWidth = 7;
        view->m_nCharHeight = 14;
        view->m_nDigitHeight = 12;
        CModule::m_pChildView = view.get();
        chart = std::make_unique<CHisKQuotes>();
    }
    void TearDown() override {
        chart.reset();
        CModule::m_pChildView = nullptr;
        view.reset();
        g_MyRemoveIndicators();
        g_MyRemoveStocks();
        std::filesystem::remove(testsupport::ProgramFolder() / "config_HisQuotes.ini");
    }
    static CINIOperater Ini() { return CINIOperater(periodchart::SettingsFilePath()); }
    // n weekday bars as one complete period-data answer.
    bool LoadDays(int n, float price = 10.0f) {
        std::vector<periodtest::Bar> bars;
        const std::vector<LONG> dates = Weekdays(n);
        for (int i = 0; i < n; ++i)
            bars.push_back(
                Flat(static_cast<uint32_t>(dates[static_cast<size_t>(i)]), price + 0.01f * (i % 30)));
        const std::string body = PeriodBody(kHisKQuotesTestStock, 1, 0, static_cast<int16_t>(n), 0, bars);
        return chart->TakePeriodReply(body.data(), body.size(), 0);
    }
    std::unique_ptr<shelltest::TestChildView> view;
    std::unique_ptr<CHisKQuotes> chart;
};

TEST_F(HisKQuotesTest, SettingsGiveTwoFixedPanesAndChartNumIsWrittenAsTwo) {
    Ini().WriteInt("HisKQuotes", "ChartNum", 5);
    Ini().WriteInt("HisKQuotes", "KLineType", 2);
    Ini().WriteString("HisKQuotes", "Chart1", "MA2");
    chart->init();
    ASSERT_EQ(chart->PaneCount(), 2);
    EXPECT_EQ(chart->m_nChartNum, 2);
    EXPECT_EQ(chart->m_nKLineType, 2);
    EXPECT_EQ(chart->Pane(0)->m_strIndName, "MA2");
    EXPECT_EQ(chart->Pane(0)->m_bMainChart, 1);
    EXPECT_EQ(chart->Pane(1)->m_strIndName, "VOL");
    EXPECT_EQ(chart->Pane(1)->m_bMainChart, 0);
    chart->Size(CRect(0, 0, 460, 417));
    // Title strip: text height + 2; price strip: five character widths.
    EXPECT_EQ(chart->m_rcTitle, CRect(1, 1, 460 - 35 - 1, 17));
    EXPECT_EQ(chart->Pane(0)->m_rect, CRect(0, 17, 425, 17 + 400 * 550 / 900));
    EXPECT_EQ(chart->Pane(1)->m_rect, CRect(0, 17 + 400 * 550 / 900, 425, 417));
    chart.reset();
    EXPECT_EQ(Ini().GetInt("HisKQuotes", "ChartNum", -1), 2);
    EXPECT_EQ(Ini().GetInt("HisKQuotes", "KLineType", -1), 2);
    EXPECT_EQ(Ini().GetString("HisKQuotes", "Chart2", ""), "VOL");
    EXPECT_EQ(Ini().GetInt("HisKQuotes", "Chart1H", -1), 244 * 1000 / 400);
}

TEST_F(HisKQuotesTest, FortyBarsAfterEveryChangeAndTheZoomSteps) {
    chart->init();
    chart->SetStockID(kHisKQuotesTestStock);
    EXPECT_EQ(chart->m_nScreenBars, 40);
    ASSERT_TRUE(LoadDays(100));
    EXPECT_EQ(chart->m_bLoading, 0);
    EXPECT_EQ(chart->m_nCount, 100);
    EXPECT_EQ(chart->m_nDrawEnd, 100);
    EXPECT_EQ(chart->m_nDrawFirst, 100 - 40 + 3);  // three empty places at the right
    // Up: two thirds while more than 25; down: half as many again while the series has more,
    // or at most 40 are shown.
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        chart->KeyDown(38);
        seen.push_back(chart->m_nScreenBars);
    }
    for (int i = 0; i < 6; ++i) {
        chart->KeyDown(40);
        seen.push_back(chart->m_nScreenBars);
    }
    EXPECT_EQ(seen, (std::vector<int>{26, 17, 17, 25, 37, 55, 82, 123, 123}));
    // A regrouping period change keeps the bars but shows 40 again; so does a new stock.
    chart->ChangeDataType(2);
    EXPECT_EQ(chart->m_nScreenBars, 40);
    EXPECT_EQ(chart->m_nTotal, 100);
    EXPECT_EQ(chart->m_nCount, 20);
    chart->KeyDown(40);
    chart->SetStockID(600002);
    EXPECT_EQ(chart->m_nScreenBars, 40);
    EXPECT_EQ(chart->m_nTotal, -1);

    // One-minute bars: 241 more for every step, without a cap; keys do nothing while loading.
    chart->ChangeDataType(6);
    const std::string minutes = MinuteBody(600002, 200);
    ASSERT_TRUE(chart->TakeOneMinuteReply(minutes.data(), minutes.size()));
    std::vector<int> steps;
    for (int i = 0; i < 4; ++i) {
        chart->KeyDown(40);
        steps.push_back(chart->m_nScreenBars);
    }
    EXPECT_EQ(steps, (std::vector<int>{281, 522, 763, 1004}));
    chart->m_LoadWait.Sent(chart->m_bLoading);
    EXPECT_EQ(chart->KeyDown(40), 0);
    EXPECT_EQ(chart->m_nScreenBars, 1004);
}

TEST_F(HisKQuotesTest, TypingZeroEightStepsThroughThePeriods) {
    chart->init();
    chart->SetStockID(kHisKQuotesTestStock);
    int changes = 0;
    int listener = 0;
    MsgCenter::GetMsgCenter()->RegCallBack(MsgCenter::MCT_PERIOD_CHANGED, &listener,
                                           [&changes](MsgCenter::e_MCT) { ++changes; });
    const struct {
        short from;
        short to;
    } steps[] = {{1, 2}, {5, 6}, {6, 7}, {9, 10}, {10, 1}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.from);
        chart->m_bLoading = 0;
        chart->m_nPeriod = s.from;
        chart->m_nScreenBars = 60;
        EXPECT_EQ(chart->Input("08"), 1);
        EXPECT_EQ(chart->m_nPeriod, s.to);
        EXPECT_EQ(chart->m_nScreenBars, 40);
    }
    MsgCenter::GetMsgCenter()->UnRegCallBack(MsgCenter::MCT_PERIOD_CHANGED, &listener);
    EXPECT_EQ(changes, 5);  // every period change is announced
    EXPECT_EQ(chart->Input("05"), 0);
    chart->m_LoadWait.Sent(chart->m_bLoading);  // a period change waits for the outstanding answer
    EXPECT_EQ(chart->Input("08"), 1);
    EXPECT_EQ(chart->m_nPeriod, 1);
}

TEST_F(HisKQuotesTest, AnswersThatAreRefused) {
    chart->init();
    chart->SetStockID(kHisKQuotesTestStock);
    ASSERT_TRUE(LoadDays(60));
    const short count = chart->m_nCount;
    const short end = chart->m_nDrawEnd;
    // A negative total (the server holds no bars) ends the wait and changes nothing else, not
    // even the period count.
    const std::string negative = PeriodBody(kHisKQuotesTestStock, 1, 0, -5, 0, {Flat(20240105, 1)});
    chart->m_bLoading = 1;
    EXPECT_TRUE(chart->TakePeriodReply(negative.data(), negative.size(), 0));
    EXPECT_EQ(chart->m_bLoading, 0);
    EXPECT_EQ(chart->m_nCount, count);
    EXPECT_EQ(chart->m_nDrawEnd, end);
    EXPECT_EQ(chart->m_nTotal, 60);
    // Another stock's answer.
    const std::string other = PeriodBody(600002, 1, 0, 5, 0, {Flat(20240105, 1)});
    EXPECT_FALSE(chart->TakePeriodReply(other.data(), other.size(), 0));
    EXPECT_EQ(chart->m_nTotal, 60);

    // One-minute answers of more than one day (241 minutes) are ignored.
    chart->ChangeDataType(6);
    const std::string tooLong = MinuteBody(kHisKQuotesTestStock, 242);
    chart->TakeOneMinuteReply(tooLong.data(), tooLong.size());
    EXPECT_EQ(chart->m_nTotal, -1);
    const std::string day = MinuteBody(kHisKQuotesTestStock, 241);
    ASSERT_TRUE(chart->TakeOneMinuteReply(day.data(), day.size()));
    EXPECT_EQ(chart->m_nTotal, 3615);
    EXPECT_EQ(chart->m_nLoadFirst, 3133 - 241 + 1);
    EXPECT_EQ(chart->m_nCount, 241);
}

TEST_F(HisKQuotesTest, WeeksAreGroupedOnlyFrom1970) {
    chart->SetStockID(kHisKQuotesTestStock);
    chart->m_nPeriod = 2;
    const struct {
        int64_t a, b;
        bool same;
    } cases[] = {
        {20240108, 20240112, true},   // Monday, Friday
        {20240112, 20240115, false},  // Friday, next Monday
        {20240107, 20240108, true},   // Sunday, Monday
        {20240108, 20240108, false},  // the same day: weekdays not rising
        {19700105, 19700106, true},   // the first full week the test accepts
        {19691229, 19691230, false},  // before 1970
        {20240100, 20240102, false},  // no day
        {20240231, 20240301, false},  // no such date
    };
    for (const auto& c : cases) EXPECT_EQ(chart->IsSamePeriod(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST_F(HisKQuotesTest, MetalsDayAnswersRepairNegativePrices) {
    chart->SetStockID(kMetal);
    EXPECT_EQ(chart->m_bGjs, 1);
    const struct {
        const char* what;
        std::vector<MetalsRecord> records;
        int at;
        float expect;
    } cases[] = {
        {"after a 10.00 close",
         {{20240102, 10, 10, 10, 10}, {20240103, -1, 2, 2, 2}, {20240104, 11, 11, 11, 11}},
         1,
         10},
        {"first: the next positive open",
         {{20240102, -1, 1, 1, 1}, {20240103, 0, 0, 0, 0}, {20240104, 12, 12, 12, 12}},
         0,
         12},
        {"nothing positive after it: the previous close",
         {{20240102, -1, 1, 1, 1}, {20240103, -2, 1, 1, 1}},
         0,
         9.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        chart->SetStockID(kMetal);
        chart->m_fPreClose = 9.5f;
        const int16_t n = static_cast<int16_t>(c.records.size());
        const std::string body = MetalsDayFrame(kMetal, 0, n, 0, c.records);
        ASSERT_TRUE(chart->TakeGjsDayReply(body.data(), body.size(), 0));
        const CHisDay& d = chart->m_Source[static_cast<size_t>(c.at)];
        for (float v : {d.m_fOpen, d.m_fHigh, d.m_fLow, d.m_fClose}) EXPECT_FLOAT_EQ(v, c.expect);
        EXPECT_FLOAT_EQ(d.m_fVolume, 0);
        EXPECT_EQ(d.m_dwRiseFall, 7u);
        EXPECT_EQ(d.m_dwReserved, 8u);
    }
    // A count the body does not hold, or a frame cut short, is refused whole.
    const std::string whole =
        MetalsDayFrame(kMetal, 0, 2, 0, {{20240102, 1, 1, 1, 1}, {20240103, 1, 1, 1, 1}});
    std::string body = whole.substr(periodchart::kGjsFrameHead);
    body.resize(body.size() - 1);
    for (const std::string& cut :
         {metalstest::InSlot(body, periodchart::kGjsDayType), whole.substr(0, whole.size() - 1)}) {
        chart->SetStockID(kMetal);
        EXPECT_FALSE(chart->TakeGjsDayReply(cut.data(), cut.size(), 0));
        EXPECT_EQ(chart->m_nTotal, -1);
    }
}

TEST_F(HisKQuotesTest, TitleTexts) {
    chart->SetStockID(kHisKQuotesTestStock);
    const struct {
        float previous, last;
        std::vector<std::pair<std::string, int>> parts;
    } cases[] = {
        {10.0f, 11.0f, {{"  11.00", 3}, {"  ▲", 3}, {"1.00", 3}, {"  +10.00% ", 3}}},
        {10.0f, 9.5f, {{"  9.50", 4}, {"  ▼", 4}, {"0.50", 4}, {"  -5.00% ", 4}}},
        {10.0f, 10.0f, {{"  10.00", 5}}},
        {0.0f, 1.0f, {{"  1.00", 3}, {"  ▲", 3}, {"1.00", 3}}},  // no ratio over nothing
    };
    for (const auto& c : cases) {
        chart->m_Drawn.assign(5, CHisDay{});
        chart->m_Drawn[0].m_fClose = c.previous;
        chart->m_Drawn[1].m_fClose = c.last;
        chart->m_nCount = 2;
        chart->m_nDrawEnd = 2;
        std::vector<std::pair<std::string, int>> got;
        for (const auto& [text, colour] : chart->TitleChange()) got.emplace_back(text.GetString(), colour);
        EXPECT_EQ(got, c.parts);
    }
    // The name and period only until two bars are drawn.
    chart->m_nDrawEnd = 1;
    EXPECT_TRUE(chart->TitleChange().empty());
}

TEST_F(HisKQuotesTest, ReducedChartPicture) {
    chart->init();
    chart->SetStockID(kHisKQuotesTestStock);
    chart->Size(CRect(0, 0, 460, 320));
    std::vector<periodtest::Bar> bars;
    const std::vector<LONG> dates = Weekdays(80);
    float price = 12;
    for (int i = 0; i < 80; ++i) {
        const float close = price * (1.0f + 0.03f * std::sin(i * 0.31f) + 0.01f * std::cos(i * 1.3f));
        bars.push_back({static_cast<uint32_t>(dates[static_cast<size_t>(i)]), price,
                        std::max(price, close) * 1.01f, std::min(price, close) * 0.99f, close, close * 1e5f,
                        1e5f * (2 + std::sin(i * 0.2f)), 0});
        price = close;
    }
    const std::string body = PeriodBody(kHisKQuotesTestStock, 1, 0, 80, 0, bars);
    ASSERT_TRUE(chart->TakePeriodReply(body.data(), body.size(), 0));
    std::vector<float> ma, volumes;
    for (int i = 0; i < 80; ++i) {
        float sum = 0;
        for (int k = std::max(0, i - 4); k <= i; ++k) sum += chart->m_Drawn[static_cast<size_t>(k)].m_fClose;
        ma.push_back(sum / static_cast<float>(std::min(i + 1, 5)));
        volumes.push_back(chart->m_Drawn[static_cast<size_t>(i)].m_fVolume);
    }
    CIndicator* inds[] = {MakeIndicator("MA", {{1, ma}}, {}, 1), MakeIndicator("VOL", {{2, volumes}})};
    for (int i = 0; i < 2; ++i) {
        delete chart->Pane(i)->m_pInd;
        chart->Pane(i)->m_pInd = inds[i];
        chart->Pane(i)->MakeMaxMin();
    }
    Canvas canvas(460, 320, g_MyUiColor[0]);
    chart->Draw(&canvas.dc, 1);
    ASSERT_TRUE(canvas.Save("kline_reduced_controller.png"));
    // The title strip carries the change in the colour of its direction.
    const bool rising = chart->m_Drawn[79].m_fClose > chart->m_Drawn[78].m_fClose;
    const COLORREF colour = g_MyUiColor[rising ? 3 : 4];
    int pixels = 0;
    for (int x = 0; x < chart->m_rcTitle.right; ++x)
        for (int y = chart->m_rcTitle.top; y < chart->m_rcTitle.bottom; ++y)
            if (canvas.dc.GetPixel(x, y) == colour) ++pixels;
    EXPECT_GT(pixels, 20);
}

}  // namespace
