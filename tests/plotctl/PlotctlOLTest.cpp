// The minute line chart: slot index of a time stamp, refused records, gap filling (also for a
// day that reached its last minute), the price-range widening, the labels and tip texts, what is
// drawn with one minute and with a whole day, and the cursor minute under mouse and keys.

#include "PlotTestSupport.h"

#include "src/plotctl/PlotctlOL.h"

#include "platform/core/CodePage.h"
#include "platform/user/Input.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

using plottest::Canvas;
using plottest::PlotHost;
using plottest::PlotTest;
namespace hl = platform::display::headless;

namespace {

tagStockItem Stock(const char* code, const char* name, float preClose, int decimals) {
    tagStockItem s{};
    std::strncpy(s.szCode, code, sizeof s.szCode - 1);
    std::strncpy(s.szName, name, sizeof s.szName - 1);
    s.fPreClose = preClose;
    s.nDecimals = decimals;
    return s;
}

tagmyMinuteData Minute(uint32_t hhmmss, float price, float volume, float mark = 0) {
    tagmyMinuteData m{};
    m.nId = 1;
    m.nTime = hhmmss;
    m.fPrice = price;
    m.fVolume = volume;
    m.fMark = mark;
    return m;
}

std::string Utf8(const char* gbk) {
    return platform::GbkToUtf8(gbk);
}

}  // namespace

TEST(PlotctlOLMathTest, SlotIndexOfTimeStamps) {
    struct Case {
        uint32_t time;
        int slot;
    } cases[] = {
        {92500, 0},    {93059, 0},    {93100, 0},    {93159, 0},    {93200, 2},    {103000, 60},
        {113000, 120}, {113100, 120}, {125959, 120}, {130000, 120}, {130100, 121}, {145800, 238},
        {145900, 239}, {150000, 239}, {150100, 239}, {235959, 239},
    };
    for (const Case& c : cases) EXPECT_EQ(plotctlOL::SlotIndex(c.time), c.slot) << c.time;
}

TEST(PlotctlOLMathTest, RefusedRecordsStoreNothing) {
    plotctlOL chart;
    tagStockItem stock = Stock("600000", "浦发银行", 10, 2);
    chart.Init(stock);
    struct Case {
        tagmyMinuteData minute;
        int result;
    } cases[] = {
        {[] {
             auto m = Minute(93500, 10, 100);
             m.nId = 0;
             return m;
         }(),
         0},
        {Minute(0, 10, 100), 0},
        {Minute(93500, 0.00005f, 100), 0},
        {Minute(93500, 10, -1), 0},
        // Numbers that cannot be drawn.
        {Minute(93500, std::numeric_limits<float>::infinity(), 100), 0},
        {Minute(93500, std::numeric_limits<float>::quiet_NaN(), 100), 0},
        {Minute(93500, 10, std::numeric_limits<float>::infinity()), 0},
        {Minute(93500, 10, std::numeric_limits<float>::quiet_NaN()), 0},
        {Minute(93500, 10.1f, 0), 1},
    };
    for (Case& c : cases) EXPECT_EQ(chart.SetData(c.minute), c.result);
    EXPECT_EQ(chart.LastIndex(), 5);
    EXPECT_FLOAT_EQ(chart.Slot(5).fPrice, 10.1f);
    // Templates: every slot carries its time even without data.
    EXPECT_EQ(chart.Slot(0).nTime, 93100u);
    EXPECT_EQ(chart.Slot(121).nTime, 113200u);
    EXPECT_EQ(chart.Slot(122).nTime, 130000u);
    EXPECT_EQ(chart.Slot(239).nTime, 145700u);
}

TEST(PlotctlOLMathTest, GapsFillFromTheCarryUpToTheSlotAfterTheLast) {
    plotctlOL chart;
    tagStockItem stock = Stock("600000", "浦发银行", 10, 2);
    chart.Init(stock);
    tagmyMinuteData a = Minute(93100, 10.2f, 100), b = Minute(93200, 10.4f, 300);
    chart.SetData(a);
    chart.SetData(b);
    chart.Play();
    EXPECT_FLOAT_EQ(chart.Slot(1).fPrice, 10.2f);  // slot 1 only gets a value by filling
    EXPECT_FLOAT_EQ(chart.Slot(3).fPrice, 10.4f);  // the slot after the last
    EXPECT_FLOAT_EQ(chart.Slot(4).fPrice, 0);

    // A day that reached 15:00 fills every slot and nothing past the last one.
    plotctlOL day;
    day.Init(stock);
    tagmyMinuteData close = Minute(150000, 9.8f, 5000);
    day.SetData(close);
    day.Play();
    EXPECT_FLOAT_EQ(day.Slot(0).fPrice, 10.0f);  // the previous close carried in
    EXPECT_FLOAT_EQ(day.Slot(238).fPrice, 10.0f);
    EXPECT_FLOAT_EQ(day.Slot(239).fPrice, 9.8f);
}

TEST(PlotctlOLMathTest, HalfRangeWidensToWholeGridSteps) {
    struct Case {
        double r;
        int n;
        double u;
        double widened;
    } cases[] = {
        {0.05, 8, 0.01, 0.08},  // n·u covers it
        {0.10, 8, 0.01, 0.16},  // 2n·u
        {0.20, 8, 0.01, 0.24},  // 3n·u
        {0.30, 8, 0.01, 0.30},  // kept
        {0.0, 4, 0.001, 0.004},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(plotctlOL::WidenHalfRange(c.r, c.n, c.u), c.widened, 1e-12) << c.r;
}

class PlotctlOLTest : public PlotTest {};

TEST_F(PlotctlOLTest, OneMinuteDrawsGridAndLabelsButNoLine) {
    plotctlOL chart;
    tagStockItem stock = Stock("600000", "浦发银行", 10, 2);
    chart.Init(stock);
    tagmyMinuteData m = Minute(93100, 10.05f, 1000);
    chart.SetData(m);
    chart.Play();
    // Price height (300 − 44) · 8 / 10 = 204: n = 8; volume 49: m = 2.
    Canvas canvas(500, 300);
    canvas.Draw(chart);
    const auto texts = canvas.Texts();
    EXPECT_TRUE(plottest::HasText(texts, "10.08")) << canvas.Dump();  // P + r with r widened to 0.08
    EXPECT_TRUE(plottest::HasText(texts, "9.94"));
    EXPECT_TRUE(plottest::HasText(texts, "0.80%"));
    EXPECT_TRUE(plottest::HasText(texts, "09:30"));
    EXPECT_TRUE(plottest::HasText(texts, "600000"));
    EXPECT_TRUE(plottest::HasText(texts, Utf8("时间=931")));
    EXPECT_TRUE(plottest::HasText(texts, Utf8("价格=10.05")));
    EXPECT_TRUE(plottest::HasText(texts, Utf8("成交量=0")));  // 1000 is below the short form
    // No price or average segment: every grey line would be the price line.
    for (const platform::DrawCall& line : canvas.Calls(platform::DrawKind::Line))
        EXPECT_NE(line.penColor, RGB(192, 192, 192)) << canvas.Dump();
}

TEST_F(PlotctlOLTest, ChangeLabelsStopAtTenPercentAndWholeDayReachesTheClose) {
    plotctlOL chart;
    tagStockItem stock = Stock("000001", "平安银行", 10, 2);
    chart.Init(stock);
    for (int i = 0; i < 240; ++i) {
        const int minutes = i < 120 ? 9 * 60 + 31 + i : 13 * 60 + 1 + (i - 120);
        const uint32_t t = static_cast<uint32_t>((minutes / 60) * 10000 + (minutes % 60) * 100);
        tagmyMinuteData m = Minute(t, 10.0f + 1.2f * i / 239, 1000.0f * (i + 1), i == 100 ? 1.0f : 0.0f);
        ASSERT_EQ(chart.SetData(m), 1) << t;
    }
    EXPECT_EQ(chart.LastIndex(), 239);
    chart.Play();
    Canvas canvas(500, 300);
    canvas.Draw(chart);
    EXPECT_TRUE(plottest::HasText(canvas.Texts(), "10.00%")) << canvas.Dump();  // 12 % above shows 10
    // The price line reaches the last slot, at the right edge of the price area.
    int rightmost = 0;
    for (const platform::DrawCall& line : canvas.Calls(platform::DrawKind::Line))
        if (line.penColor == RGB(192, 192, 192)) rightmost = std::max<int>(rightmost, line.points[1].x);
    EXPECT_EQ(rightmost, chart.PriceRect().right);
}

TEST_F(PlotctlOLTest, CursorMinuteFollowsMouseAndKeys) {
    PlotHost host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(50, 100, 910, 440)));
    plotctlOL chart;
    // A price area 720 pixels wide: the 3-pixel bands of the minutes do not overlap.
    ASSERT_EQ(chart.Create(&host, CRect(20, 20, 840, 320), 5), 1);
    tagStockItem stock = Stock("600000", "浦发银行", 10, 2);
    chart.Init(stock);
    for (uint32_t t : {93100u, 93500u, 100000u, 133000u}) {
        tagmyMinuteData m =
            Minute(t, t == 100000u ? 10.3f : 9.9f, static_cast<float>(t), t == 133000u ? 1.0f : 0.0f);
        chart.SetData(m);
    }
    chart.Play();
    Pump();
    const CRect price = chart.PriceRect();
    // The band of minute k starts at left + width · (k + 1) / 240.
    const int x10 = price.left + price.Width() * 11 / 240;
    hl::ClickClient(chart.m_hWnd, CPoint(x10, price.top + 10));
    Pump();
    EXPECT_EQ(chart.CursorMinute(), 10);
    EXPECT_EQ(CWnd::GetFocus(), &chart);
    hl::PressKey(VK_LEFT);
    Pump();
    EXPECT_EQ(chart.CursorMinute(), 9);
    for (int i = 0; i < 12; ++i) hl::PressKey(VK_LEFT);
    Pump();
    EXPECT_EQ(chart.CursorMinute(), 0);  // clamped
    hl::PressKey(VK_RIGHT);
    Pump();
    EXPECT_EQ(chart.CursorMinute(), 1);

    EXPECT_FALSE(chart.CrossHair());
    hl::DoubleClick(hl::ClientToScreenPt(chart.m_hWnd, CPoint(price.left + 100, price.top + 40)));
    ASSERT_TRUE(hl::PumpUntil([&] { return chart.CrossHair(); }));
    EXPECT_TRUE(plottest::SavePicture(host, "minute_line"));
}
