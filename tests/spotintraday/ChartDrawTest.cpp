// The chart's drawing, recorded: the panes, the sixteen axis rows and their colours, the time
// axis of both kinds of day, where a kind-700 day's line starts, the information box texts
// (a base of 0, the date after midnight), the MACD captions; and pictures of the chart.
#include "SpotFixture.h"

#include "src/spotintraday/OLQuotesModuleG.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"

#include "tests/support/TestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Draws the chart into an off-screen cairo surface while a recorder keeps each drawing call, then
// checks the recorded texts, lines, colours and positions instead of pixels. Each test fills one
// or more days with a computed price curve, sets the cursor directly or through OnMouseMove(),
// calls Draw() and picks out the calls it needs by rectangle or pen colour. Expected positions are
// worked out from the 800 x 480 layout, whose price pane spans x 70 to 730 and y 23 to 437. Stocks
// live in a global table, so the fixture empties it before and after each test.
constexpr LONG kGold = 4395003;
constexpr float kGoldBase = 80.0f;

// Ties a device context to a surface of its own and records what is drawn through it. The record
// starts empty with each object and grows with each Draw(), so a test makes a new canvas for each
// drawing it wants to judge alone.
class Canvas {
public:
    Canvas(int width, int height) : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)) {
        dc.AttachToSurface(m_surface, POINT{0, 0}, RECT{0, 0, width, height});
        dc.SetRecorder(rec);
    }
    ~Canvas() {
        // The order matters: the recorder is detached and the context let go before the surface
        // they draw on is destroyed.
        dc.SetRecorder(nullptr);
        dc.DeleteDC();
        cairo_surface_destroy(m_surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    bool WritePng(const std::string& name) const {
        cairo_surface_flush(m_surface);
        const std::string path = (testsupport::PictureFolder() / name).string();
        return cairo_surface_write_to_png(m_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    }
    // The texts drawn in boxes with that left (or right) edge, in order.
    std::vector<platform::DrawCall> TextsAt(int left, int right) const {
        std::vector<platform::DrawCall> out;
        // A negative edge matches any value, so a caller can select by one side only.
        for (const platform::DrawCall& c : rec->CallsOf(platform::DrawKind::Text))
            if ((left < 0 || c.rect.left == left) && (right < 0 || c.rect.right == right)) out.push_back(c);
        return out;
    }

    CDC dc;
    // Declared with its initializer so that it exists before the constructor's body hands it to
    // the context.
    std::shared_ptr<platform::DcRecorder> rec = std::make_shared<platform::DcRecorder>();

private:
    cairo_surface_t* m_surface;
};

// Holds one chart of 800 x 480 and a stock table with a single entry. Tests write the chart's
// fields directly, so no quotes have to arrive before a drawing.
class ChartDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        g_MyRemoveStocks();
        spottest::InstallScheme();
        auto* stock = new CStock;
        // The id packs market and code: 4395003 splits into market 4 and code 395003.
        stock->m_cMarket = static_cast<signed char>(kGold / 1000000);
        stock->m_lCode = kGold % 1000000;
        stock->SetName("黄金延期");
        stock->Init();
        stock->m_fValue[0] = kGoldBase;
        // The stock goes into the table before the chart is given its id; the test keeps no
        // pointer for deleting it and leaves that to the table.
        g_MyInsetStock(stock);
        chart = std::make_unique<COLQuotesModuleG>();
        chart->SetStockID(kGold);
        chart->Size(CRect(0, 0, 800, 480));
    }
    void TearDown() override {
        // The chart goes first, so it never outlives the stock it shows.
        chart.reset();
        g_MyRemoveStocks();
    }
    // n minutes of day d from its first position, swinging around the base.
    void Fill(int d, int kind, int n, int32_t date) {
        GjsDayData& day = chart->m_Days[static_cast<size_t>(d)];
        day.kind = kind;
        day.date = date;
        day.base = kGoldBase;
        // The kind has to be set before this call, because the first position depends on it: 0 for
        // a kind-600 day, 60 for a kind-700 day.
        const int s = day.Offset();
        for (int i = 0; i < n; ++i)
            day.prices[s + i] = kGoldBase + 1.6f * std::sin(static_cast<float>(i + d * 50) / 90.0f) +
                                0.3f * std::sin(static_cast<float>(i) / 7.0f);
        // The count is an end position, not a number of prices: 120 minutes of a kind-700 day give
        // 60 + 120 = 180.
        day.count = static_cast<short>(s + n);
        if (d == 0) chart->CalcMacd();
        // The two sines add up to at most 1.9 either way, so the curve stays inside the fixed
        // range of 78 to 82.
        chart->m_fMax = kGoldBase + 2;
        chart->m_fMin = kGoldBase - 2;
        // Each call overwrites the axis length with that of the day just filled, so a test with
        // several days must set the total after its last call.
        chart->m_fPosMax = static_cast<float>(day.Length());
    }
    static std::vector<std::string> Strings(const std::vector<platform::DrawCall>& calls) {
        std::vector<std::string> out;
        for (const platform::DrawCall& c : calls) out.push_back(c.text);
        return out;
    }

    std::unique_ptr<COLQuotesModuleG> chart;
};

TEST_F(ChartDrawTest, SixteenAxisRowsOnEachSideColouredAroundTheBase) {
    Fill(0, 600, 300, 20261214);
    Canvas canvas(800, 480);
    chart->Draw(&canvas.dc, 1);
    EXPECT_EQ(chart->m_rcPrice, CRect(70, 23, 730, 437));
    EXPECT_EQ(chart->m_rcTitle, CRect(70, 0, 792, 23));
    EXPECT_EQ(chart->m_rcTabRow, CRect(0, 460, 800, 480));

    const auto left = canvas.TextsAt(0, 68);
    const auto right = canvas.TextsAt(800 - 66, 800);
    ASSERT_EQ(left.size(), 16u);
    ASSERT_EQ(right.size(), 16u);
    for (int i = 1; i <= 16; ++i) {
        const auto& l = left[static_cast<size_t>(i - 1)];
        const auto& r = right[static_cast<size_t>(i - 1)];
        char want[32];
        // Sixteen steps cover a range of 4, so a row is worth 0.25: row 1 reads 78.25, row 8 the
        // base of 80.00 and row 16 reads 82.00.
        std::snprintf(want, sizeof want, "%.02f", kGoldBase - 2 + i * 4.0 / 16);
        EXPECT_EQ(l.text, want) << i;
        // Colour 4 marks rows below the base, 5 the base itself and 3 the rows above it.
        const int colour = i < 8 ? 4 : i == 8 ? 5 : 3;
        EXPECT_EQ(l.textColor, g_MyUiColor[colour]) << i;
        EXPECT_EQ(r.textColor, g_MyUiColor[colour]) << i;
        // Row i's label sits on its grid line.
        const int y = 437 - static_cast<int>(std::lround(i * 414 / 16.0));
        EXPECT_EQ(l.rect.bottom, i == 16 ? 23 + 6 : y + 6) << i;
    }
    EXPECT_EQ(right[7].text, "0.00");
    EXPECT_EQ(right[15].text, "2.50(%)");
    // The right side gives the distance from the base in percent: (78.25 - 80) / 80 is -2.1875,
    // shown as -2.19.
    EXPECT_EQ(right[0].text, "-2.19");
    EXPECT_EQ(left[7].text, "80.00");

    const auto titles = canvas.TextsAt(70, 792);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].text, testsupport::U8(u8"黄金延期  分时 "));
}

TEST_F(ChartDrawTest, TheTimeAxisStartsAtTheDaysOpening) {
    struct Case {
        int kind;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {600, {"06:00", "09:00", "12:00", "15:00", "18:00", "21:00", "00:00", "03:59"}},
        {700, {"07:00", "10:00", "13:00", "16:00", "19:00", "22:00", "01:00", "03:59"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Fill(0, c.kind, 200, 20261214);
        Canvas canvas(800, 480);
        chart->Draw(&canvas.dc, 1);
        std::vector<platform::DrawCall> row;
        // Time labels are told from the other texts by their top, y 437, which is the bottom of
        // the price pane.
        for (const auto& t : canvas.rec->CallsOf(platform::DrawKind::Text))
            if (t.rect.top == 480 - 43) row.push_back(t);
        EXPECT_EQ(Strings(row), c.labels);
        ASSERT_EQ(row.size(), 8u);
        EXPECT_EQ(row[0].rect.left, 70) << "the first label starts at its line";
        // The labels are three hours apart. A kind-700 day has 21 hours, so the step is 660 / 7 =
        // 94 pixels; a kind-600 day has 22, so it is 3 * 660 / 22 = 90. Boxes begin 18 pixels left
        // of their line to centre the text.
        const int second = 70 + (c.kind == 700 ? 660 / 7 : 3 * 660 / 22);
        EXPECT_EQ(row[1].rect.left, second - 18);
        EXPECT_EQ(row[7].rect.left + 18, 730) << "03:59 centred on the right edge";
    }
}

TEST_F(ChartDrawTest, AKind700DaysLineStartsAtThePanesLeftEdge) {
    for (int kind : {700, 600}) {
        SCOPED_TRACE(kind);
        chart->m_Days[0].count = 0;
        Fill(0, kind, 120, 20261214);
        Canvas canvas(800, 480);
        chart->Draw(&canvas.dc, 1);
        std::vector<platform::DrawCall> line;
        for (const auto& c : canvas.rec->CallsOf(platform::DrawKind::Line))
            if (c.penColor == g_MyUiColor[23]) line.push_back(c);
        // 120 prices are joined by 119 segments.
        ASSERT_EQ(line.size(), 119u);
        EXPECT_EQ(line.front().points[0].x, 70);
        const float first = chart->m_Days[0].prices[kind == 700 ? 60 : 0];
        // The pane's 414 pixels cover a price range of 4, upwards from y 437. The first price is
        // exactly 80, which gives 437 - 207 = 230.
        EXPECT_EQ(line.front().points[0].y, 437 - static_cast<int>(std::lround((first - 78) * 414 / 4)));
        // Integer division cuts the fraction: the last point lies at 70 + 62 = 132 for kind 700
        // and at 70 + 59 = 129 for kind 600.
        EXPECT_EQ(line.back().points[1].x, 70 + 119 * 660 / (kind == 700 ? 1260 : 1320));
    }
}

TEST_F(ChartDrawTest, TheInformationBoxShowsTheMinuteUnderTheCursor) {
    struct Case {
        const char* name;
        int kind;
        int32_t date;
        float base;
        float pos;
        std::vector<std::u8string_view> rows;
    };
    const Case cases[] = {
        {"a rise in the morning",
         600,
         20261214,
         80,
         100,
         {u8"12/14,一", u8"07:40", u8"价格", u8"81.00", u8"涨跌", u8"1.00", u8"涨幅", u8"1.25%", u8"成交量",
          u8"-", u8"持仓量", u8"-"}},
        {"a base of 0 has no change",
         600,
         20261214,
         0,
         100,
         {u8"12/14,一", u8"07:40", u8"价格", u8"81.00", u8"涨跌", u8"-", u8"涨幅", u8"-", u8"成交量", u8"-",
          u8"持仓量", u8"-"}},
        {"after midnight the date rolls over",
         600,
         20261214,
         80,
         1100,
         {u8"12/15,二", u8"00:20", u8"价格", u8"81.00", u8"涨跌", u8"1.00", u8"涨幅", u8"1.25%", u8"成交量",
          u8"-", u8"持仓量", u8"-"}},
        {"a kind-700 day before midnight",
         700,
         20261214,
         82,
         1000,
         {u8"12/14,一", u8"23:40", u8"价格", u8"81.00", u8"涨跌", u8"-1.00", u8"涨幅", u8"-1.22%", u8"成交量",
          u8"-", u8"持仓量", u8"-"}},
        {"a kind-700 day after midnight at the year's end",
         700,
         20261231,
         81,
         1030,
         {u8"01/01,五", u8"00:10", u8"价格", u8"81.00", u8"涨跌", u8"0.00", u8"涨幅", u8"0.00%", u8"成交量",
          u8"-", u8"持仓量", u8"-"}},
        {"a date of 0 reads as the first of 2013",
         600,
         0,
         80,
         10,
         {u8"01/01,二", u8"06:10", u8"价格", u8"81.00", u8"涨跌", u8"1.00", u8"涨幅", u8"1.25%", u8"成交量",
          u8"-", u8"持仓量", u8"-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->m_bHistory = 1;  // keeps the day's own base
        Fill(0, c.kind, 1200, c.date);
        // Fill() has just set the base to 80, so the case's own base must be written after it.
        chart->m_Days[0].base = c.base;
        chart->m_Days[0].date = c.date;
        chart->m_bInfoBox = 1;
        chart->m_nMouseX = 300;
        chart->m_nMouseY = 200;
        // The box takes its minute from this position, not from the mouse's x. It counts from the
        // day's opening: 100 after 06:00 is 07:40, and 1030 after 07:00 is 00:10 of the next day.
        chart->m_fCursorPos = c.pos;
        chart->m_fCursorValue = 81;
        Canvas canvas(800, 480);
        chart->Draw(&canvas.dc, 1);
        const auto rows = canvas.TextsAt(4, 66);
        std::vector<std::string> want;
        for (std::u8string_view r : c.rows) want.push_back(testsupport::U8(r));
        EXPECT_EQ(Strings(rows), want);
        // Keeps the index below in range when the comparison above has already failed.
        if (rows.size() == 12) {
            // The price of 81 is coloured against the base: 4 for a fall, 3 for a rise, 5 for no
            // change. A base of 0 counts as lower and gives 3.
            const int colour = c.base > 81 ? 4 : c.base < 81 ? 3 : 5;
            EXPECT_EQ(rows[3].textColor, g_MyUiColor[colour]);
        }
    }
}

TEST_F(ChartDrawTest, TheCrosshairLeavesWithTheMouse) {
    Fill(0, 600, 300, 20261214);
    chart->m_bInfoBox = 1;
    chart->OnMouseMove(CPoint(300, 200));
    {
        Canvas canvas(800, 480);
        chart->Draw(&canvas.dc, 1);
        EXPECT_EQ(canvas.TextsAt(4, 66).size(), 12u);
        std::vector<platform::DrawCall> lines;
        for (const auto& c : canvas.rec->CallsOf(platform::DrawKind::Line))
            if (c.penColor == g_MyUiColor[10]) lines.push_back(c);
        EXPECT_EQ(lines.size(), 2u);
    }
    // The first move goes down into the tab row at y 460 to 480, the second along it to the left
    // of the panes. The box stays switched on, so its absence below comes from the mouse's
    // position alone.
    chart->OnMouseMove(CPoint(300, 470));
    chart->OnMouseMove(CPoint(10, 470));
    {
        Canvas canvas(800, 480);
        chart->Draw(&canvas.dc, 1);
        for (const auto& c : canvas.rec->CallsOf(platform::DrawKind::Line))
            EXPECT_NE(c.penColor, g_MyUiColor[10]) << "no crosshair line";
        EXPECT_TRUE(canvas.TextsAt(4, 66).empty());
    }
}

TEST_F(ChartDrawTest, PicturesOfOneDayWithMacdAndOfSeveralDays) {
    Fill(0, 600, 900, 20261214);
    chart->m_nTab = 1;
    chart->m_bInfoBox = 1;
    // The tab was changed through its field, so the layout is brought up to date by hand before
    // the mouse moves.
    chart->Layout();
    chart->OnMouseMove(CPoint(450, 150));
    {
        Canvas canvas(800, 480);
        chart->Draw(&canvas.dc, 1);
        ASSERT_TRUE(canvas.WritePng("spot_intraday_macd.png"));
        const auto texts = Strings(canvas.rec->CallsOf(platform::DrawKind::Text));
        auto has = [&](const std::string& prefix, COLORREF colour) {
            // The captions may carry values after the name, so only the start of the text is
            // compared.
            for (const auto& c : canvas.rec->CallsOf(platform::DrawKind::Text))
                if (c.text.rfind(prefix, 0) == 0 && c.textColor == colour) return true;
            return false;
        };
        EXPECT_TRUE(has("MACD(12,26,9)", g_MyUiColor[10]));
        EXPECT_TRUE(has("DIF:", g_MyUiColor[5]));
        EXPECT_TRUE(has("DEA:", g_MyUiColor[25]));
        EXPECT_TRUE(has("MACD:", g_MyUiColor[24]));
    }
    chart->m_nTab = 0;
    // Two earlier days are shown beside the current one, three in all; index 0 is the newest and
    // the highest index the oldest.
    chart->m_nDays = 2;
    Fill(2, 600, 1320, 20261210);
    Fill(1, 700, 1260, 20261211);
    Fill(0, 600, 700, 20261214);
    chart->m_fPosMax = 1320 + 1260 + 1320;
    // x 600 is 530 of 660 pixels into the pane, which is position 530 * 3900 / 660 = 3131. Less
    // the 1320 and 1260 minutes of the older days that leaves 551, or 15:11 counted from 06:00,
    // within the 700 minutes filled.
    chart->OnMouseMove(CPoint(600, 150));
    Canvas canvas(800, 480);
    chart->Draw(&canvas.dc, 1);
    ASSERT_TRUE(canvas.WritePng("spot_intraday_three_days.png"));
    std::vector<std::string> dates;
    for (const auto& t : canvas.rec->CallsOf(platform::DrawKind::Text))
        if (t.rect.top == 480 - 43) dates.push_back(t.text);
    // The dates under the columns, and the crosshair's minute: 15:11 of the newest day.
    EXPECT_EQ(dates, (std::vector<std::string>{"12/10", "12/11", "12/14", "03:59", "15:11"}));
    EXPECT_LT(chart->m_Days[2].priceColumn.left, chart->m_Days[1].priceColumn.left);
    EXPECT_EQ(chart->m_Days[0].priceColumn.right, 730);
    const auto titles = canvas.TextsAt(70, 792);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].text, testsupport::U8(u8"黄金延期  最近3日分时 "));
}

}  // namespace
