// The shared formula drawing over a host that is not the K-line pane: everything it draws comes
// from the host's columns, rows, bars, icons and hit sink, so another chart pane draws the same
// outputs through the same routines.
#include "PaneTestSupport.h"

#include "src/formuladraw/FormulaDraw.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/formulakit/Indicator.h"

#include "platform/display/Headless.h"
#include "platform/gdi/DcRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

using namespace panetest;
using platform::DrawKind;

namespace {

// Ten bars, bar i at column 100 + 7 i, value v at row 300 - 2 v; bars 0 and 1 lie outside the
// host's series; opens above closes on odd bars.
class Host : public formuladraw::IFormulaPane {
public:
    int FirstBar() const override { return 0; }
    int EndBar() const override { return 10; }
    bool BarShown(int i) const override { return i >= 2 && i < 10; }
    int BarX(int i) const override {
        ++columnsAsked;
        return left + 7 * i;
    }
    int ValueY(float v) const override { return 300 - static_cast<int>(2 * v); }
    CRect PaneRect() const override { return CRect(90, 100, 190, 310); }
    float BarWidth() const override { return 11; }
    int ChartWidth() const override { return 100; }
    int TextRight() const override { return 190; }
    float ScaleMax() const override { return max; }
    float ScaleMin() const override { return min; }
    void SetScale(float maximum, float minimum) override {
        max = maximum;
        min = minimum;
    }
    bool HasBars() const override { return true; }
    bool Bar(int i, formuladraw::BarPrices& p) const override {
        p = formuladraw::BarPrices{i % 2 ? 12.0f : 10.0f, 13, 9, i % 2 ? 10.0f : 12.0f};
        return BarShown(i);
    }
    bool MetalsContract() const override { return metals; }
    CFont* TextFont() const override { return nullptr; }
    int LineHeight() const override { return 12; }
    void DrawIcon(CDC*, int image, CPoint at, int cell) override {
        icons.emplace_back(image, at.x, at.y);
        cells.push_back(cell);
    }
    formuladraw::TipRecords* Tips() override { return &tips; }
    void RecordHit(CExpression*, int i, int x, int y1, int y2) override { hits.push_back({i, x, y1, y2}); }
    const formuladraw::DrawRules& Rules() const override {
        return intraday ? formuladraw::IntradayRules() : IFormulaPane::Rules();
    }

    float max = 100;
    float min = 0;
    int left = 100;  // the column of bar 0
    mutable int columnsAsked = 0;
    bool metals = false;
    bool intraday = false;  // draws by the intraday pane's rules instead of the K-line pane's
    std::vector<std::tuple<int, int, int>> icons;
    std::vector<int> cells;
    std::vector<std::vector<int>> hits;
    formuladraw::TipRecords tips;
};

class FormulaDrawHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        g_MyGetDefaultUiColor(g_MyUiColor);
        g_MyUiColor[1] = RGB(255, 0, 0);
        g_MyUiColor[2] = RGB(0, 255, 0);
        canvas = std::make_unique<Canvas>(200, 320, RGB(0, 0, 0));
        canvas->dc.SetRecorder(rec);
    }
    CExpression* Line(short style, std::vector<float> values, std::vector<DrawRecord> records = {}) {
        values.resize(10, 0);
        records.resize(10, DrawRecord{0, 0, 0, 0});
        ind.reset(MakeIndicator("H", {{style, values, records}}));
        return ind->m_arExp[0];
    }
    Host host;
    std::shared_ptr<platform::DcRecorder> rec = std::make_shared<platform::DcRecorder>();
    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<CIndicator> ind;
};

TEST_F(FormulaDrawHostTest, ALineFollowsTheHostsColumnsRowsAndSeriesAndHitsGoToItsSink) {
    CExpression* e = Line(1, {1, 2, 3, 4, formulakit::kNoValue, 6, 7, 8, 9, 10});
    ASSERT_TRUE(formuladraw::DrawOutput(&canvas->dc, host, RGB(9, 9, 9), e));
    const auto lines = rec->Segments();
    ASSERT_FALSE(lines.empty());
    // The first point is bar 2 (bars 0 and 1 are outside the series); bar 4 has no value.
    EXPECT_EQ(lines[0].points[0].x, 114);
    EXPECT_EQ(lines[0].points[0].y, 294);
    ASSERT_EQ(host.hits.size(), 7u);
    EXPECT_EQ(host.hits[0], (std::vector<int>{2, 114, 294, 304}));
    EXPECT_EQ(host.hits[2][0], 5);
    EXPECT_EQ(lines.back().points.back().x, 163);
    EXPECT_EQ(lines.back().points.back().y, 280);
}

TEST_F(FormulaDrawHostTest, ALineShorterThanTheBarWindowEndsAtItsOwnLastValue) {
    // Six values over a window of ten bars: nothing is read or drawn past the line's end.
    auto* e = new CExpression;
    e->m_nStyle = 1;
    e->AllocMem(6);
    for (int i = 0; i < 6; ++i) e->m_pValue[i] = static_cast<float>(10 * i);
    e->m_nFirst = 0;
    e->m_nEnd = 6;
    e->m_bValid = 1;
    ind.reset(new CIndicator);
    ind->m_arExp.Add(e);
    ASSERT_TRUE(formuladraw::DrawOutput(&canvas->dc, host, RGB(9, 9, 9), e));
    const auto lines = rec->Segments();
    ASSERT_EQ(lines.size(), 3u);  // bars 2 to 5
    EXPECT_EQ(lines.back().points.back().x, 135);
    EXPECT_EQ(lines.back().points.back().y, 200);
    ASSERT_EQ(host.hits.size(), 4u);
    EXPECT_EQ(host.hits.back()[0], 5);
}

TEST_F(FormulaDrawHostTest, OutputsOfOnePassMapTheBarsToColumnsOnceAndAfterItAgain) {
    CExpression* line = Line(1, std::vector<float>(10, 20));
    auto drawn = [&] {
        rec->Clear();
        formuladraw::DrawOutput(&canvas->dc, host, RGB(9, 9, 9), line);
        formuladraw::DrawOutput(&canvas->dc, host, RGB(9, 9, 9), line);
        const auto lines = rec->Segments();
        return lines.empty() ? -1 : lines.front().points.front().x;
    };
    // Each output maps the eight shown bars for itself outside a pass, once for all in one.
    EXPECT_EQ(drawn(), 114);
    EXPECT_EQ(host.columnsAsked, 16);
    host.columnsAsked = 0;
    {
        const formuladraw::IFormulaPane::ColumnPass pass(host);
        EXPECT_EQ(drawn(), 114);
        EXPECT_EQ(host.columnsAsked, 8);
        // Nested passes (a pane drawn inside another's pass) make their own and leave the outer's.
        host.left = 50;
        {
            const formuladraw::IFormulaPane::ColumnPass inner(host);
            EXPECT_EQ(drawn(), 64);
        }
        EXPECT_EQ(drawn(), 114);
    }
    // The chart scrolled after the pass: the next output sees the new columns.
    EXPECT_EQ(drawn(), 64);
}

// Candles of a run in one pen with their shadows gathered give the picture of the same candles
// drawn one by one, wherever neighbours of the other colour overlap them.
TEST_F(FormulaDrawHostTest, CandlesWithGatheredShadowsGiveTheCandleByCandlePicture) {
    struct Candle {
        int x, w, open, high, low, close;
        bool up;
    };
    const struct {
        const char* what;
        std::vector<Candle> candles;
    } cases[] = {
        {"apart",
         {{20, 2, 100, 80, 130, 120, true},
          {40, 2, 120, 90, 150, 100, false},
          {60, 2, 110, 95, 140, 125, true}}},
        {"overlapping neighbours of both colours",
         {{20, 3, 100, 70, 140, 120, true},
          {22, 3, 110, 60, 150, 100, false},
          {24, 3, 105, 90, 130, 115, true},
          {25, 3, 115, 80, 160, 95, true},
          {27, 3, 100, 75, 120, 110, false}}},
        {"one-row bodies and shadows of no length",
         {{20, 1, 100, 100, 100, 100, true},
          {21, 1, 100, 100, 110, 100, false},
          {22, 0, 90, 80, 90, 90, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        formuladraw::RiseFallColours colours;
        Canvas oneByOne(100, 200, RGB(0, 0, 0));
        Canvas gathered(100, 200, RGB(0, 0, 0));
        HGDIOBJ penOne = nullptr, penGathered = nullptr;
        formuladraw::CandleShadows shadows;
        for (const Candle& k : c.candles) {
            const bool fill = !k.up;  // falling candles are filled
            colours.Select(&oneByOne.dc, k.up, penOne);
            formuladraw::DrawCandle(&oneByOne.dc, k.x, k.w, k.open, k.high, k.low, k.close,
                                    colours.Brush(k.up), fill);
            if (colours.Pen(k.up).m_hObject != penGathered) shadows.Flush(&gathered.dc);
            colours.Select(&gathered.dc, k.up, penGathered);
            shadows.Add(&gathered.dc, k.x, k.w, k.open, k.high, k.low, k.close, colours.Brush(k.up), fill);
        }
        shadows.Flush(&gathered.dc);
        int differ = 0, lit = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 100; ++x) {
                const COLORREF a = oneByOne.dc.GetPixel(x, y);
                differ += a != gathered.dc.GetPixel(x, y);
                lit += a != RGB(0, 0, 0);
            }
        EXPECT_GT(lit, 0);
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(FormulaDrawHostTest, VolumeBarsTakeTheHostsBarsAndNoneForAMetalsContract) {
    CExpression* e = Line(2, std::vector<float>(10, 20));
    formuladraw::DrawOutput(&canvas->dc, host, RGB(9, 9, 9), e);
    // Rising bars (even) are framed in colour 1, falling ones (odd) filled in colour 2, from the
    // value's row to the pane bottom; half width 11 / 2.75 = 4.
    const auto frames = rec->CallsOf(DrawKind::FrameRect);
    const auto fills = rec->CallsOf(DrawKind::FillRect);
    ASSERT_EQ(frames.size(), 4u);
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(frames[0].brushColor, RGB(255, 0, 0));
    EXPECT_EQ(fills[0].brushColor, RGB(0, 255, 0));
    EXPECT_EQ(frames[0].rect.left, 114 - 4);
    EXPECT_EQ(frames[0].rect.right, 114 + 5);
    EXPECT_EQ(frames[0].rect.top, 260);
    EXPECT_EQ(frames[0].rect.bottom, 310);
    rec->Clear();
    host.metals = true;
    formuladraw::DrawOutput(&canvas->dc, host, RGB(9, 9, 9), e);
    EXPECT_EQ(rec->Size(), 0u);
}

TEST_F(FormulaDrawHostTest, IconsComeFromTheHostsStrip) {
    // DRAWICON number 3 at bar 5, price 10: image 2 with its top-left at (x - 9, row).
    CExpression* e = Line(25, {0, 0, 0, 0, 0, 1}, {{}, {}, {}, {}, {}, {10, 0, 0, 0}});
    const int16_t type = 3;
    std::memcpy(e->m_DrawParam, &type, sizeof type);
    formuladraw::DrawOutput(&canvas->dc, host, RGB(9, 9, 9), e);
    ASSERT_EQ(host.icons.size(), 1u);
    EXPECT_EQ(host.icons[0], std::make_tuple(2, 135 - 9, 280));
}

TEST_F(FormulaDrawHostTest, StylesDrawnElsewhereOrNowhereAreRefused) {
    for (short style : {0, 5, 12, 32, 34, 41}) {
        SCOPED_TRACE(style);
        CExpression* e = Line(style, std::vector<float>(10, 1));
        EXPECT_FALSE(formuladraw::DrawOutput(&canvas->dc, host, RGB(9, 9, 9), e));
    }
}

// Where the two charts differ, each host's rules decide; everything else is drawn alike.
TEST_F(FormulaDrawHostTest, TheIntradayRulesChangeStickWidthTextBackgroundAndSigns) {
    // STICKLINE at bar 5 (x 135) by its width factor; 11 pixels a bar.
    const struct {
        float factor;
        int kline;     // half width: 11 / 3.75 = 2.93 (0 for a factor of 0)
        int intraday;  // 11 / 2.75 = 4, the plain width for 0 and below, at least 1
    } sticks[] = {{0, 0, 4}, {-1, 2, 4}, {2, 2, 4}, {4, 5, 8}, {0.1f, 0, 1}};
    for (const auto& c : sticks) {
        for (bool intraday : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "factor " << c.factor << (intraday ? " intraday" : " K-line"));
            host.intraday = intraday;
            rec->Clear();
            CExpression* e = Line(23, {0, 0, 0, 0, 0, 1}, {{}, {}, {}, {}, {}, {50, 40, 0, 0}});
            std::memcpy(e->m_DrawParam, &c.factor, sizeof c.factor);
            formuladraw::DrawOutput(&canvas->dc, host, RGB(9, 9, 9), e);
            const auto fills = rec->CallsOf(DrawKind::FillRect);
            ASSERT_EQ(fills.size(), 1u);
            const int w = intraday ? c.intraday : c.kline;
            EXPECT_EQ(CRect(fills[0].rect), CRect(135 - w, 200, 135 + w + 1, 220));
        }
    }

    // DRAWTEXT at bars 2 and 9 (x 114 and 163, right edge 190): the K-line pane raises the text
    // 6 rows and cuts it at the edge; the intraday pane puts it on the row and leaves out a text
    // that would cross the edge.
    const int width = canvas->dc.GetTextExtent(CString("NOTE")).cx;
    ASSERT_GT(163 + width, 190);
    ASSERT_LE(114 + width, 190);
    for (bool intraday : {false, true}) {
        SCOPED_TRACE(intraday ? "intraday text" : "K-line text");
        host.intraday = intraday;
        rec->Clear();
        CExpression* e = Line(26, {0, 0, 1, 0, 0, 0, 0, 0, 0, 1},
                              {{}, {}, {50, 0, 0, 0}, {}, {}, {}, {}, {}, {}, {50, 0, 0, 0}});
        std::snprintf(reinterpret_cast<char*>(e->m_DrawParam), sizeof e->m_DrawParam, "NOTE");
        formuladraw::DrawOutput(&canvas->dc, host, RGB(9, 9, 9), e);
        const auto texts = rec->CallsOf(DrawKind::Text);
        ASSERT_EQ(texts.size(), intraday ? 1u : 2u);
        EXPECT_EQ(CRect(texts[0].rect).left, 114);
        EXPECT_EQ(CRect(texts[0].rect).top, intraday ? 200 : 194);
        if (!intraday) {
            EXPECT_EQ(CRect(texts[1].rect).right, 190);
        }
    }

    // DRAWGBK with colours over the pane (90, 100) - (190, 310).
    const COLORREF from = RGB(200, 0, 0), to = RGB(0, 0, 200);
    auto background = [&](bool intraday, bool gradient, COLORREF first) {
        host.intraday = intraday;
        canvas = std::make_unique<Canvas>(200, 320, RGB(0, 0, 0));
        CExpression* e = Line(31, {});
        e->m_fExtra[0] = 1;
        e->m_fExtra[1] = gradient ? 1 : 0;
        std::memcpy(e->m_DrawParam, &first, 4);
        std::memcpy(e->m_DrawParam + 4, &to, 4);
        formuladraw::DrawOutput(&canvas->dc, host, RGB(9, 9, 9), e);
    };
    // Intraday without the flag: one colour, the second when the first is 0.
    background(true, false, from);
    EXPECT_EQ(canvas->dc.GetPixel(91, 101), from);
    EXPECT_EQ(canvas->dc.GetPixel(189, 309), from);
    background(true, false, 0);
    EXPECT_EQ(canvas->dc.GetPixel(140, 200), to);
    // Intraday with the flag: left to right, every channel moving toward the second colour and the
    // last column reaching it exactly.
    background(true, true, from);
    int red = 255;
    for (int x = 90; x < 190; ++x) {
        const COLORREF c = canvas->dc.GetPixel(x, 200);
        ASSERT_LE(GetRValue(c), red) << x;
        red = GetRValue(c);
        EXPECT_EQ(canvas->dc.GetPixel(x, 101), c) << x;  // a column is one colour
    }
    EXPECT_EQ(canvas->dc.GetPixel(90, 200), from);
    EXPECT_EQ(canvas->dc.GetPixel(189, 200), to);
    // The K-line pane without the flag: top to bottom.
    background(false, false, from);
    EXPECT_EQ(canvas->dc.GetPixel(90, 100), from);
    EXPECT_EQ(canvas->dc.GetPixel(189, 100), from);
    EXPECT_NE(canvas->dc.GetPixel(90, 309), from);

    // DRAWSIGN with its signs off and a turning price: only the intraday pane shows the price.
    // Its final mark and DRAWHITTIP's icon are 18-pixel cells on the K-line pane, 16 intraday.
    for (bool intraday : {false, true}) {
        SCOPED_TRACE(intraday ? "intraday sign" : "K-line sign");
        host.intraday = intraday;
        host.cells.clear();
        canvas = std::make_unique<Canvas>(200, 320, RGB(0, 0, 0));
        canvas->dc.SetRecorder(rec);
        rec->Clear();
        CExpression* e = Line(29, {});
        e->m_fExtra[2] = 1;  // the final mark
        e->m_fExtra[3] = 30;
        formuladraw::DrawOutput(&canvas->dc, host, RGB(9, 9, 9), e);
        const auto texts = rec->CallsOf(DrawKind::Text);
        if (intraday) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].text, "30.00");
        } else {
            EXPECT_TRUE(texts.empty());
        }
        host.tips.RemoveAll();
        tagHisTechInfoFile tip{};
        tip.nSerial = 4;
        host.tips.Add(tip);
        CExpression* hit = Line(28, {}, {{}, {}, {}, {4, 20, 0, 0}});
        hit->m_fExtra[0] = 3;
        formuladraw::DrawOutput(&canvas->dc, host, RGB(9, 9, 9), hit);
        EXPECT_EQ(host.cells, (std::vector<int>(2, intraday ? 16 : 18)));
    }
}

}  // namespace
