// The exported facades: empty facades and the shared default records, Create replacing the
// chart and its window, a failed window creation, the forwarding and range rules of each
// facade's setters, the library's own bitmaps, and the four charts side by side.

#include "ValueplotsTestSupport.h"

#include "src/valueplots/ValueFacades.h"
#include "src/valueplots/ValueplotsResources.h"

#include "platform/core/Process.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <cmath>
#include <vector>

using valuetest::ChartTest;

namespace {

// Exercises the facades as a caller would and then looks through Chart() at the chart window
// behind each one. A facade starts without a chart: its setters do nothing and get_attr returns a
// default record shared by all facades of that type. Create makes a new chart and drops the old
// one, so settings and data must be given again after it. The charts are created as children of
// the host window from ChartTest, except where a missing parent is the point of the test.
constexpr int64_t kFacadeDay = 1463889600;  // 2016-05-22 12:00 in Shanghai
// RGB leaves the top byte zero, so no real colour in the table can equal this marker.
constexpr COLORREF kNoKey = 0xFFFFFFFF;     // a button has no key colour

std::vector<DYNAMIC_VALUE_DATA> FacadeRecords(int n, double base) {
    std::vector<DYNAMIC_VALUE_DATA> out;
    for (int i = 0; i < n; ++i) {
        // The prices are all scaled from the base, so one formula serves an index near 3000 and a
        // share near 12. For base 12 the fixed three are 12.6, 15.6 and 10.2, and the close stays
        // between the last two for the up to 80 days used here.
        const double close = base * (1 + 0.08 * std::sin(i / 5.0) + i * 0.002);
        out.push_back({kFacadeDay + i * 86400LL, close, base * 1.05, base * 1.3, base * 0.85});
    }
    return out;
}

SIZE BitmapSize(CBitmap& bitmap) {
    // The structure starts zeroed, so a bitmap that yields no data is reported as 0 x 0 and fails
    // the size check.
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// Adds nothing to ChartTest but a suite name of its own. The tests create their facades as locals,
// which are gone before the host window.
class FacadeTest : public ChartTest {};

TEST_F(FacadeTest, EmptyFacadesAnswerWithNullResultsAndTheSharedDefaultRecord) {
    CProxy_strong a, b;
    EXPECT_EQ(a.Init(), 0);
    EXPECT_EQ(&a.get_attr(), &b.get_attr()) << "one default record per type";
    EXPECT_EQ(a.get_attr().back_color, 0u);
    EXPECT_EQ(a.get_attr().revenue_color, 0u);
    EXPECT_EQ(a.get_attr().title_font.GetSafeHandle(), nullptr);
    EXPECT_EQ(a.get_attr().star_on.GetSafeHandle(), nullptr);
    // These calls have no result to check. The test is that they return without a chart to forward
    // to.
    a.set_star_level(3);
    a.set_strong_string("x");
    a.set_strong_data(2016, {1, 2, 3, true}, {}, {}, {});

    CProxy_profit profit;
    EXPECT_EQ(profit.Init(), 0);
    EXPECT_EQ(profit.get_profit_atrr().stock_color, 0u);
    profit.add_company_field_rate(3, STAR_LEVEL_2);
    CProxy_growup growth;
    EXPECT_EQ(growth.get_attr().plot_color, 0u);
    CProxy_dynamic_value dynamic;
    EXPECT_EQ(dynamic.get_attr().close_color, 0u);
    std::vector<DYNAMIC_VALUE_DATA> none;
    dynamic.set_data(none, none, none);
    dynamic.change_btn(1);

    // Writing into the default record does not reach a chart made later.
    a.get_attr().back_color = RGB(9, 9, 9);
    ASSERT_EQ(a.Create(&host_, CRect(0, 0, 200, 150), 1), 1);
    EXPECT_EQ(a.get_attr().back_color, RGB(20, 20, 21));
    EXPECT_EQ(b.get_attr().back_color, RGB(9, 9, 9));
    // The shared record outlives this test, so the colour is put back to keep other tests on the
    // original default.
    b.get_attr().back_color = 0;
}

TEST_F(FacadeTest, CreateAgainReplacesTheChartAndItsWindow) {
    CProxy_growup proxy;
    ASSERT_EQ(proxy.Create(&host_, CRect(0, 0, 300, 200), 11), 1);
    CGrowup_wnd* first = proxy.Chart();
    // The handle is copied now because the second Create destroys the first chart, and the pointer
    // to it must not be used after that.
    const HWND firstWindow = first->m_hWnd;
    proxy.get_attr().plot_color = RGB(1, 2, 3);
    proxy.set_star_level(4);
    ASSERT_EQ(proxy.Create(&host_, CRect(10, 10, 310, 210), 12), 1);
    EXPECT_FALSE(::IsWindow(firstWindow)) << "the first window goes with the first chart";
    ASSERT_NE(proxy.Chart(), nullptr);
    EXPECT_TRUE(::IsWindow(proxy.Chart()->m_hWnd));
    EXPECT_EQ(proxy.get_attr().plot_color, RGB(67, 67, 87)) << "a new chart starts from its defaults";
    EXPECT_EQ(proxy.Chart()->m_nStarLevel, 0) << "a new chart shows no stars until told";
    EXPECT_EQ(proxy.Init(), 1);
}

TEST_F(FacadeTest, AChartWithoutAWindowStillTakesItsData) {
    CWnd noWindow;
    CProxy_profit proxy;
    // The chart object is made even when its window is not, and the result 0 speaks only of the
    // window. Data is therefore still stored, and Init still returns 1 and clears it.
    EXPECT_EQ(proxy.Create(&noWindow, CRect(0, 0, 300, 200), 3), 0) << "a child needs a parent window";
    ASSERT_NE(proxy.Chart(), nullptr);
    EXPECT_EQ(proxy.Chart()->m_hWnd, nullptr);
    int labels[] = {0, 10, 20}, values[] = {5, 9, 1};
    proxy.add_yield_rate_data(values, values, labels, 3, 0);
    EXPECT_EQ(proxy.Chart()->Labels().size(), 3u);
    EXPECT_EQ(proxy.Init(), 1);
    EXPECT_TRUE(proxy.Chart()->Labels().empty());
}

TEST_F(FacadeTest, StarLevelsAreCheckedExceptForProfitability) {
    CProxy_strong strong;
    CProxy_growup growth;
    CProxy_profit profit;
    ASSERT_EQ(strong.Create(&host_, CRect(0, 0, 200, 150), 1), 1);
    ASSERT_EQ(growth.Create(&host_, CRect(0, 0, 200, 150), 2), 1);
    ASSERT_EQ(profit.Create(&host_, CRect(0, 0, 200, 150), 3), 1);
    struct Case {
        int level;
        int stored;
    } cases[] = {{6, 0}, {-1, 0}, {5, 5}, {0, 0}, {3, 3}};
    // The bad levels 6 and -1 come first, while the stored level is still 0, so these rows prove
    // only that a bad level is not stored. The last three rows store each valid level in turn,
    // down to 0 and up again.
    for (const Case& c : cases) {
        strong.set_star_level(c.level);
        growth.set_star_level(c.level);
        EXPECT_EQ(strong.Chart()->m_nStarLevel, c.stored) << c.level;
        EXPECT_EQ(growth.Chart()->m_nStarLevel, c.stored) << c.level;
    }
    profit.add_company_field_rate(12, static_cast<STAR_LEVEL>(7));
    EXPECT_EQ(profit.Chart()->m_nStarLevel, 7) << "stored as given";
    EXPECT_TRUE(profit.Chart()->MarkerShown());
    EXPECT_EQ(profit.Chart()->StockRate(), 12);
    // A rate of -1 hides the marker but the level in the same call is still stored, so the two
    // values are handled apart.
    profit.add_company_field_rate(-1, STAR_LEVEL_2);
    EXPECT_FALSE(profit.Chart()->MarkerShown());
    EXPECT_EQ(profit.Chart()->m_nStarLevel, 2);
}

TEST_F(FacadeTest, ProfitDataIgnoresNullArraysAndTheFifthArgument) {
    CProxy_profit proxy;
    ASSERT_EQ(proxy.Create(&host_, CRect(0, 0, 300, 200), 1), 1);
    int labels[] = {0, 5, 10}, industry[] = {10, 30, 5}, market[] = {20, 15, 8};
    proxy.add_yield_rate_data(industry, market, labels, 3, 0);
    const double step = proxy.Chart()->YAxis().step;
    // The same data is sent again with a different fifth argument. An equal step on the value axis
    // shows that the argument does not enter the scaling.
    proxy.add_yield_rate_data(industry, market, labels, 3, 12345);
    EXPECT_DOUBLE_EQ(proxy.Chart()->YAxis().step, step);
    // Three labels bound two intervals, and the axis counts the intervals.
    EXPECT_EQ(proxy.Chart()->XAxis().count, 2);
    // Both calls pass a count of 1, so accepting even part of one would shorten the market list.
    // It has to keep all three values.
    proxy.add_yield_rate_data(nullptr, market, labels, 1, 0);
    proxy.add_yield_rate_data(industry, market, nullptr, 1, 0);
    EXPECT_EQ(proxy.Chart()->Market(), (std::vector<int>{20, 15, 8}));
    proxy.set_yield_rate_string("text");
    proxy.set_yield_rate_string(nullptr);
    EXPECT_STREQ(proxy.Chart()->m_explainText.Text(), "text");
}

TEST_F(FacadeTest, DynamicValueSetDataReachesTheRightSeries) {
    CProxy_dynamic_value proxy;
    ASSERT_EQ(proxy.Create(&host_, CRect(0, 0, 600, 300), 1), 1);
    Pump();
    // The three lists have different lengths, 30, 20 and 10, so a list that reached the wrong slot
    // would show up in the counts. The arguments run market, industry, stock, but the stock
    // belongs in slot 1 and the industry in slot 2.
    std::vector<DYNAMIC_VALUE_DATA> market = FacadeRecords(30, 3000), industry = FacadeRecords(20, 800),
                                    stock = FacadeRecords(10, 12);
    proxy.set_data(market, industry, stock);
    CDynamicValue_wnd* chart = proxy.Chart();
    EXPECT_EQ(chart->Series(0).records.size(), 30u);
    EXPECT_EQ(chart->Series(2).records.size(), 20u);
    EXPECT_EQ(chart->Series(1).records.size(), 10u);
    EXPECT_EQ(chart->m_nSelectedButton, 0);
    EXPECT_EQ(chart->m_nPressedIcon, 0);

    proxy.set_shock_name("上证指数", "银行", "平安银行");
    EXPECT_STREQ(chart->NameText(0), "上证指数");
    EXPECT_STREQ(chart->NameText(2), "银行");
    EXPECT_STREQ(chart->NameText(1), "平安银行");

    std::vector<DYNAMIC_VALUE_DATA> more = FacadeRecords(40, 13);
    proxy.set_data(more, 1, "万科A");
    EXPECT_EQ(chart->Series(1).records.size(), 40u);
    EXPECT_STREQ(chart->NameText(1), "万科A");
    // Slot 7 does not exist, so neither the records nor the name may be stored. Forty records in
    // the market would show that the call had fallen back to slot 0.
    proxy.set_data(more, 7, "x");
    EXPECT_EQ(chart->Series(0).records.size(), 30u);
    proxy.set_data(more, 2, nullptr);
    EXPECT_STREQ(chart->NameText(2), "银行") << "a null name keeps the old one";

    proxy.change_btn(0);
    EXPECT_EQ(chart->CurrentSeries(), &chart->Series(0));
    // A button outside the slots leaves the current series alone, so the market chosen by the call
    // before stays.
    proxy.change_btn(9);
    EXPECT_EQ(chart->CurrentSeries(), &chart->Series(0));
}

TEST_F(FacadeTest, ChartsLoadTheLibrarysOwnBitmapsAndRestoreTheResourceModule) {
    // The charts load their bitmaps while being constructed, which needs the library's module as
    // the resource source. The handle is read before and after, since a changed one would send the
    // host program's own resource lookups to the wrong module.
    const HINSTANCE before = AfxGetResourceHandle();
    CDynamicValue_wnd dynamic;
    CStrong_wnd strong;
    EXPECT_EQ(AfxGetResourceHandle(), before);
    EXPECT_EQ(::GetModuleHandleA("valueplots.dll"), valueplots::ResourceModule());
    struct Case {
        const char* name;
        // The table holds references into the two charts, so both must outlive it. The industry
        // buttons are loaded as well, although the chart offers no button for that series.
        CBitmap& bitmap;
        SIZE size;
        COLORREF corner;  // the key colour, or the button face
    } cases[] = {
        {"filled star", strong.m_attr.star_on, {34, 28}, RGB(1, 1, 1)},
        {"empty star", strong.m_attr.star_off, {37, 29}, RGB(1, 1, 1)},
        {"zoom out", dynamic.m_attr.zoom_out_bitmap, {31, 30}, RGB(87, 87, 87)},
        {"zoom in", dynamic.m_attr.zoom_in_bitmap, {31, 30}, RGB(87, 87, 87)},
        {"hand", dynamic.m_attr.hand_bitmap, {35, 31}, RGB(87, 87, 87)},
        {"hand on", dynamic.m_attr.hand_on_bitmap, {35, 31}, RGB(87, 87, 87)},
        {"market", dynamic.m_attr.market_button_bitmap, {61, 23}, kNoKey},
        {"market selected", dynamic.m_attr.market_button_selected_bitmap, {61, 23}, kNoKey},
        {"stock", dynamic.m_attr.stock_button_bitmap, {61, 23}, kNoKey},
        {"stock selected", dynamic.m_attr.stock_button_selected_bitmap, {61, 23}, kNoKey},
        {"industry", dynamic.m_attr.industry_button_bitmap, {61, 23}, kNoKey},
        {"industry selected", dynamic.m_attr.industry_button_selected_bitmap, {61, 23}, kNoKey},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.bitmap.GetSafeHandle(), nullptr) << c.name;
        const SIZE size = BitmapSize(c.bitmap);
        EXPECT_EQ(size.cx, c.size.cx) << c.name;
        EXPECT_EQ(size.cy, c.size.cy) << c.name;
        // The buttons are drawn without a transparent colour, so their corner has no fixed value
        // to compare.
        if (c.corner == kNoKey) continue;
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        CBitmap* old = mem.SelectObject(&c.bitmap);
        EXPECT_EQ(mem.GetPixel(0, 0), c.corner) << c.name;
        // The bitmap has to leave the device context before the context goes away, because it
        // belongs to the chart and a bitmap can be selected into only one context at a time.
        mem.SelectObject(old);
    }
}

TEST_F(FacadeTest, FourChartsSideBySide) {
    // The host is enlarged to hold two rows of two charts, each 520 x 330.
    host_.MoveWindow(60, 60, 1040, 660);
    CProxy_dynamic_value dynamic;
    CProxy_growup growth;
    CProxy_profit profit;
    CProxy_strong strong;
    ASSERT_EQ(dynamic.Create(&host_, CRect(0, 0, 520, 330), 1), 1);
    ASSERT_EQ(growth.Create(&host_, CRect(520, 0, 1040, 330), 2), 1);
    ASSERT_EQ(profit.Create(&host_, CRect(0, 330, 520, 660), 3), 1);
    ASSERT_EQ(strong.Create(&host_, CRect(520, 330, 1040, 660), 4), 1);

    dynamic.Init();
    dynamic.set_shock_name("上证指数", "银行", "招商银行");
    std::vector<DYNAMIC_VALUE_DATA> market = FacadeRecords(80, 3000), industry = FacadeRecords(80, 900),
                                    stock = FacadeRecords(80, 18);
    dynamic.set_data(market, industry, stock);
    // Filling the market first makes it the current series, as the stock is still empty at that
    // point. The stock has to be selected again for the picture.
    dynamic.change_btn(1);

    growth.Init();
    std::vector<GROWUP_RATE> revenue = {{2009, 18}, {2010, 24}, {2011, 21}, {2012, 15},
                                        {2013, 12}, {2014, 9},  {2015, 11}};
    // The second list has no entry for 2012, so the two lists differ in length and the chart has
    // to place the values by year and not by position.
    std::vector<GROWUP_RATE> net = {{2009, 26}, {2010, 30}, {2011, 18}, {2013, 8}, {2014, 5}, {2015, 7}};
    growth.set_growup_data(revenue, net);
    growth.set_growup_string("营业收入增速放缓，净利润增长仍快于收入。");
    growth.set_star_level(3);

    profit.Init();
    int labels[] = {0, 5, 10, 15, 20, 25, 30};
    int industryShare[] = {6, 14, 26, 24, 16, 9, 5};
    int marketShare[] = {12, 20, 24, 18, 12, 8, 6};
    profit.add_yield_rate_data(industryShare, marketShare, labels, 7, 0);
    profit.add_company_field_rate(17, STAR_LEVEL_4);
    profit.set_yield_rate_string("净资产收益率17%，处于行业前列。");

    strong.Init();
    strong.set_strong_data(2015, {165000, 42000, 43500, true}, {151000, 39800, 40100, true},
                           {132000, 35500, 36000, true}, {118000, 30200, 31000, true});
    strong.set_star_level(5);
    strong.set_strong_string("四年来收入与利润稳步增长。");
    // Apart from the four Create results nothing is asserted here, and the outcome is the picture.
    SavePicture("valueplots_facades");
}

}  // namespace
