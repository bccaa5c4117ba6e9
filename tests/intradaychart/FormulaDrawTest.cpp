// The formula indicator's lines drawn over the intraday price from prepared lines (no formula
// is evaluated): the default colour of each line, the scope table keeping an indicator off a
// stock, DRAWSIGN's outlook, turning price and sign boxes becoming tip rectangles, and the
// one-minute groups as the bars (group i at the chart's position i).
#include "ChartDrawFixture.h"

#include "src/intradaychart/PaneDraw.h"

#include "src/formulakit/Indicator.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Path.h"

#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace charttest {
namespace {

using platform::DrawKind;

constexpr int kBars = 30;

class FormulaDrawTest : public ChartDrawTest {
protected:
    // A chart of the stock whose one-minute series holds kBars bars of today from 9:30, bar i
    // with high 10.2 + i / 100 and low 9.8 - i / 100, and an empty indicator attached.
    std::unique_ptr<COLQuotes> WithBars(LONG id, int count = kBars) {
        auto chart = Chart(id, CRect(0, 0, 800, 600));
        Feed(*chart, 60, [](int i) { return DayMinute(i); });
        std::vector<CHisDay> bars(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            CHisDay& b = bars[static_cast<size_t>(i)];
            b.m_lDate = static_cast<LONG>(2401050000u +
                                          static_cast<uint32_t>(CStock::Pos2Time(static_cast<short>(i), 0)));
            b.m_fOpen = b.m_fClose = 10.0f;
            b.m_fHigh = 10.2f + static_cast<float>(i) / 100;
            b.m_fLow = 9.8f - static_cast<float>(i) / 100;
            b.m_fVolume = 100;
        }
        intraday::OneMinuteSeries& s = chart->m_1Minute;
        EXPECT_TRUE(s.Place(0, bars));
        s.CalcDrawDays(1, 240, true, 240105);
        int cursor = -1;
        s.CalcDraw(240, cursor);
        s.BuildDrawn();
        chart->m_PChart.m_pIndicator = std::make_unique<CIndicator>();
        chart->m_PChart.m_bFormula = 1;
        return chart;
    }
    // A line of the style whose evaluation succeeded over every bar.
    static CExpression* AddLine(COLQuotes& chart, short style, BYTE valid = 1) {
        auto* line = new CExpression;
        line->m_nStyle = style;
        line->AllocMem(static_cast<short>(chart.m_1Minute.GroupCount()));
        line->m_bValid = valid;
        line->m_nFirst = 0;
        line->m_nEnd = static_cast<short>(chart.m_1Minute.GroupCount());
        chart.m_PChart.m_pIndicator->m_arExp.Add(line);
        return line;
    }
    // A DRAWSIGN line showing its signs with the outlook text; no turning price, no state icon.
    static CExpression* AddSign(COLQuotes& chart, const char* outlook) {
        CExpression* line = AddLine(chart, 29);
        line->m_strText = outlook;
        line->m_fExtra[0] = 1;
        return line;
    }
    static tagHisTechInfoFile Tip(int id, const char* text) {
        tagHisTechInfoFile t{};
        t.nSerial = id;
        std::snprintf(t.szText, sizeof t.szText, "%s", text);
        return t;
    }
    static std::vector<platform::DrawCall> TextsAt(const Canvas& canvas, const std::string& text) {
        std::vector<platform::DrawCall> out;
        for (const auto& call : canvas.rec->CallsOf(DrawKind::Text))
            if (call.text == text) out.push_back(call);
        return out;
    }
};

TEST_F(FormulaDrawTest, TheNthLineWithAStyleTakesSchemeColour23PlusN) {
    const struct {
        const char* what;
        std::vector<short> before;  // styles of the lines before the sign
        int colour;
    } cases[] = {
        {"first line", {}, 23},
        {"seventh line", {1, 1, 1, 1, 1, 1}, 29},
        {"lines without a style do not count", {0, 1, 0, 1}, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto chart = WithBars(kShare);
        for (short style : c.before) AddLine(*chart, style);
        AddSign(*chart, "outlook");
        Canvas canvas(800, 600);
        chart->m_PChart.DrawFormula(&canvas.dc);
        const auto texts = TextsAt(canvas, "outlook");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].textColor, intraday::Colour(c.colour));
    }
    // A line whose evaluation failed still counts, but is not drawn.
    auto chart = WithBars(kShare);
    CExpression* failed = AddSign(*chart, "failed");
    failed->m_bValid = 0;
    AddSign(*chart, "second");
    Canvas canvas(800, 600);
    chart->m_PChart.DrawFormula(&canvas.dc);
    EXPECT_TRUE(TextsAt(canvas, "failed").empty());
    ASSERT_EQ(TextsAt(canvas, "second").size(), 1u);
    EXPECT_EQ(TextsAt(canvas, "second")[0].textColor, intraday::Colour(24));
}

TEST_F(FormulaDrawTest, TheScopeTableKeepsAnIndicatorOffAStock) {
    const struct {
        LONG id;
        const char* name;
        bool drawn;
    } cases[] = {
        {kShare, "MA5", true},
        {kShare, "IKDJ", false},
        {kIndex, "IKDJ", true},
        {kIndex, "BSL", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.name);
        auto chart = WithBars(c.id);
        chart->m_PChart.m_pIndicator->m_strName = c.name;
        AddSign(*chart, "outlook");
        Canvas canvas(800, 600);
        chart->m_PChart.Draw(&canvas.dc, 1);
        EXPECT_EQ(TextsAt(canvas, "outlook").size(), c.drawn ? 1u : 0u);
    }
}

TEST_F(FormulaDrawTest, SignsTurningPriceAndTheirTipRectangles) {
    auto chart = WithBars(kShare);
    CPChart& pane = chart->m_PChart;
    CIndicator& ind = *pane.m_pIndicator;
    for (const auto& t : {Tip(1, "看多"), Tip(5, "entry"), Tip(7, "exit"), Tip(8, "untouched")})
        ind.m_arTechInfo.Add(t);
    CExpression* line = AddSign(*chart, "看多, 明天开盘价在10.30以下看空");
    line->m_fExtra[3] = 10.1f;  // the turning price, inside the scale
    // Bar 2 an entry with tip 5, bar 4 an exit with tip 7, bar 6 an entry whose tip id matches no
    // record, bar 8 an exit without a tip id; the others carry no sign.
    const struct {
        int bar;
        float id, kind;
    } signs[] = {{2, 5, 1}, {4, 7, 2}, {6, 99, 1}, {8, 0, 2}};
    for (const auto& s : signs) line->m_pDrawRec[s.bar] = {s.id, s.kind, 0, 0};
    Canvas canvas(800, 600);
    pane.DrawFormula(&canvas.dc);

    const CRect& rc = pane.m_rect;
    const auto& bars = chart->m_1Minute.Drawn();
    auto x = [&](int i) { return chart->Pos2X(static_cast<short>(i)); };
    auto box = [](const RECT& r) { return CRect(r); };
    const int high2 = pane.Value2Y(bars[2].m_fHigh, 1);
    const int low4 = pane.Value2Y(bars[4].m_fLow, 1);
    EXPECT_EQ(box(ind.m_arTechInfo[1].rect), CRect(x(2) - 8, high2 - 16, x(2) + 13, high2));
    EXPECT_EQ(box(ind.m_arTechInfo[2].rect), CRect(x(4) - 8, low4 + 2, x(4) + 13, low4 + 18));
    EXPECT_EQ(box(ind.m_arTechInfo[3].rect), CRect(0, 0, 0, 0));  // no bar matched id 8

    // The turning price under the right edge with its marker; the first tip (its text has "看")
    // takes the marker's box.
    const auto price = TextsAt(canvas, "10.10");
    ASSERT_EQ(price.size(), 1u);
    EXPECT_EQ(price[0].textColor, intraday::Colour(8));
    const int y1 = pane.Value2Y(10.1f, 1);
    EXPECT_EQ(price[0].points[0].x, rc.right - 28);
    EXPECT_EQ(price[0].points[0].y, y1);
    const int th = box(ind.m_arTechInfo[0].rect).top - y1 - 2;
    EXPECT_GT(th, 0);
    EXPECT_EQ(box(ind.m_arTechInfo[0].rect), CRect(rc.right - 28, y1 + th + 2, rc.right - 7, y1 + th + 18));
    // A turning price at or above the scale's top stands 20 below the pane's top.
    line->m_fExtra[3] = pane.m_fMax;
    Canvas high(800, 600);
    pane.DrawFormula(&high.dc);
    CString top;
    top.Format("%.02f", static_cast<double>(pane.m_fMax));
    const auto atTop = TextsAt(high, top.GetString());
    ASSERT_EQ(atTop.size(), 1u);
    EXPECT_EQ(atTop[0].points[0].y, rc.top + 20);
    line->m_fExtra[3] = 10.1f;

    // The outlook says "空": colour 4, a hundredth of the chart's width in, 20 below the top.
    const auto outlook = TextsAt(canvas, testsupport::U8(u8"看多, 明天开盘价在10.30以下看空"));
    ASSERT_EQ(outlook.size(), 1u);
    EXPECT_EQ(outlook[0].textColor, intraday::Colour(4));
    EXPECT_EQ(outlook[0].points[0].x,
              static_cast<int>(static_cast<float>(chart->GetChartRect().Width()) * 0.01f));
    EXPECT_EQ(outlook[0].points[0].y, rc.top + 20);

    // Signs switched off: no outlook and no sign rectangles, but the turning price stays (on this
    // chart it does not go with the signs).
    for (INT_PTR t = 0; t < ind.m_arTechInfo.GetSize(); ++t) ind.m_arTechInfo[t].rect = RECT{};
    line->m_fExtra[0] = 0;
    Canvas quiet(800, 600);
    pane.DrawFormula(&quiet.dc);
    const auto texts = quiet.rec->CallsOf(DrawKind::Text);
    ASSERT_EQ(texts.size(), 1u) << quiet.rec->Dump();
    EXPECT_EQ(texts[0].text, "10.10");
    EXPECT_EQ(box(ind.m_arTechInfo[1].rect), CRect(0, 0, 0, 0));
    EXPECT_EQ(box(ind.m_arTechInfo[0].rect), CRect(rc.right - 28, y1 + th + 2, rc.right - 7, y1 + th + 18));
}

// IKDJ and IMACD are calculated over the market index's day bars, aligned by time to the
// one-minute bars: the Shanghai composite's for a Shanghai stock, the Shenzhen component's
// otherwise. The index day files here carry one record at the first bar's time.
TEST_F(FormulaDrawTest, IndexIndicatorsReadTheMarketIndexsDays) {
    AddStock(1000001, 0x2000, 12.0f);  // a Shenzhen A share
    std::vector<std::string> files;
    for (const auto& [index, close] : {std::pair<LONG, float>{kIndex, 3000.0f}, {1399001, 9000.0f}}) {
        CStock* stock = g_MyGetStock(index);
        ASSERT_NE(stock, nullptr);
        CHisDay bar{};
        bar.m_lDate = static_cast<LONG>(2401050930u);
        bar.m_fOpen = bar.m_fHigh = bar.m_fLow = bar.m_fClose = close;
        const std::string path = platform::ToNativePath(stock->GetDayFilePath());
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        stock->SaveDay(stock->GetDayFilePath(), &bar, 1);
        files.push_back(path);
    }
    const struct {
        LONG id;
        const char* name;
        float firstClose;  // of the bars the indicator reads
    } cases[] = {
        {kShare, "IKDJ", 3000.0f},
        {1000001, "IKDJ", 9000.0f},
        {kShare, "MA5", 10.0f},  // its own one-minute bars
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.name);
        auto chart = WithBars(c.id);
        CIndicator& ind = *chart->m_PChart.m_pIndicator;
        ind.m_strName = c.name;
        ind.m_bIndexData = ind.m_strName == "IKDJ" ? 1 : 0;
        chart->m_PChart.AllocMem(chart->m_1Minute.Capacity());
        chart->m_PChart.Calc1Minute(0, static_cast<short>(chart->m_1Minute.GroupCount()));
        ASSERT_NE(ind.m_pBars, nullptr);
        EXPECT_EQ(ind.m_pBars == ind.m_pIndexDay, ind.m_bIndexData == 1);
        EXPECT_FLOAT_EQ(ind.m_pBars[0].m_fClose, c.firstClose);
        EXPECT_EQ(ind.m_nDataEnd, kBars);
    }
    for (const std::string& f : files) std::filesystem::remove(f);
}

// The drawing commands over the intraday pane: the bar width comes from the chart's positions,
// texts stop at the time area's right edge, lines extend to the pane's right, pictures come
// from the user's picture folder by bare name only.
TEST_F(FormulaDrawTest, StickLineModesAtTheChartsPositions) {
    const struct {
        const char* what;
        float factor;
        int16_t mode;
        DrawKind kind;
        size_t calls;
    } cases[] = {
        {"filled", 1, 0, DrawKind::FillRect, 1},
        {"dotted outline", 1, -1, DrawKind::Line, 4},
        {"hollow, four times as wide", 4, 1, DrawKind::FrameRect, 1},
    };
    int narrowest = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto chart = WithBars(kShare);
        CExpression* line = AddLine(*chart, 23);
        line->ResetHitRecords(kBars);
        line->m_bHitTest = 1;
        std::memcpy(line->m_DrawParam, &c.factor, sizeof c.factor);
        std::memcpy(line->m_DrawParam + 4, &c.mode, sizeof c.mode);
        line->m_pValue[10] = 1;
        line->m_pDrawRec[10] = {10.1f, 9.9f, 0, 0};
        Canvas canvas(800, 600);
        chart->m_PChart.DrawFormula(&canvas.dc);
        const CPChart& pane = chart->m_PChart;
        const int x = chart->Pos2X(10);
        const int top = pane.Value2Y(10.1f, 1), bottom = pane.Value2Y(9.9f, 1);
        const auto calls = canvas.rec->CallsOf(c.kind);
        ASSERT_EQ(calls.size(), c.calls) << canvas.rec->Dump();
        // The bar stands on group 10's position, centred, from the first price's row to the second's.
        CRect bar;
        if (c.kind == DrawKind::Line) {
            EXPECT_EQ(calls[0].penStyle, PS_DOT);
            bar = CRect(calls[0].points[0].x, calls[0].points[0].y, calls[0].points[1].x + 1,
                        calls[1].points[1].y);
        } else {
            bar = CRect(calls[0].rect);
        }
        EXPECT_EQ(bar.left + bar.right - 1, 2 * x);
        EXPECT_EQ(bar.top, top);
        EXPECT_EQ(bar.bottom, bottom);
        if (c.factor > 1) {
            EXPECT_GT(bar.Width(), narrowest);  // the factor widens the bar
        }
        narrowest = std::min(narrowest, static_cast<int>(bar.Width()));
        EXPECT_EQ(line->m_pHitRec[10].x, x);
        EXPECT_EQ(line->m_pHitRec[10].top, top);
        EXPECT_EQ(line->m_pHitRec[10].bottom, bottom);
    }
}

TEST_F(FormulaDrawTest, DrawTextIsLeftOutWhereItWouldCrossTheTimeAreasRightEdge) {
    auto chart = WithBars(kShare, 240);
    CExpression* line = AddLine(*chart, 26);
    std::snprintf(reinterpret_cast<char*>(line->m_DrawParam), sizeof line->m_DrawParam, "%s", "A LONG NOTE");
    for (int bar : {100, 238}) {
        line->m_pValue[bar] = 1;
        line->m_pDrawRec[bar] = {10.0f, 0, 0, 0};
    }
    Canvas canvas(800, 600);
    chart->m_PChart.DrawFormula(&canvas.dc);
    const auto texts = TextsAt(canvas, "A LONG NOTE");
    // Near the end of the day the text would cross the time area's right edge: it is left out
    // there, not cut. The text stands on the price's row.
    ASSERT_EQ(texts.size(), 1u) << canvas.rec->Dump();
    EXPECT_EQ(CRect(texts[0].rect).left, chart->Pos2X(100));
    EXPECT_GT(CRect(texts[0].rect).right, chart->Pos2X(101));
    EXPECT_EQ(CRect(texts[0].rect).top, chart->m_PChart.Value2Y(10.0f, 1));
    ASSERT_GT(chart->Pos2X(238) + CRect(texts[0].rect).Width(), chart->m_rcDraw.right);
}

TEST_F(FormulaDrawTest, DrawLineExtendsToThePaneRight) {
    const struct {
        const char* what;
        int from, to;
        BYTE extend;
        size_t lines;
    } cases[] = {
        {"a segment", 2, 5, 0, 1},
        {"extended", 2, 5, 1, 2},
        {"both on one bar: vertical", 7, 7, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto chart = WithBars(kShare);
        CExpression* line = AddLine(*chart, 21);
        line->m_DrawParam[0] = c.extend;
        line->m_pValue[c.from] = 1;
        line->m_pDrawRec[c.from].valA = 10.0f;
        line->m_pDrawRec[c.to].valB = 1;
        line->m_pDrawRec[c.to].valC = 10.05f;
        Canvas canvas(800, 600);
        chart->m_PChart.DrawFormula(&canvas.dc);
        const CPChart& pane = chart->m_PChart;
        std::vector<platform::DrawCall> lines;
        for (const auto& call : canvas.rec->Calls())
            if (call.kind == DrawKind::Line) lines.push_back(call);
        ASSERT_EQ(lines.size(), c.lines) << canvas.rec->Dump();
        auto at = [](const POINT& p) { return CPoint(p.x, p.y); };
        EXPECT_EQ(at(lines[0].points[0]),
                  CPoint(chart->Pos2X(static_cast<short>(c.from)), pane.Value2Y(10.0f, 1)));
        EXPECT_EQ(at(lines[0].points[1]),
                  CPoint(chart->Pos2X(static_cast<short>(c.to)), pane.Value2Y(10.05f, 1)));
        if (c.extend) {
            EXPECT_EQ(at(lines[1].points[0]), at(lines[0].points[1]));
            EXPECT_LE(lines[1].points[1].x, pane.m_rect.right - 1);
            EXPECT_LT(lines[1].points[1].y, lines[1].points[0].y);  // rising on
        }
    }
}

// A 2 x 2 picture of one colour as a 24-bit BMP file.
std::string SmallBmp(COLORREF colour) {
    std::string b(54 + 16, '\0');
    auto put = [&b](size_t at, uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            b[at + static_cast<size_t>(k)] = static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<uint32_t>(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 2, 4);
    put(22, 2, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, 16, 4);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const size_t at = 54 + static_cast<size_t>(row) * 8 + static_cast<size_t>(col) * 3;
            b[at] = static_cast<char>(GetBValue(colour));
            b[at + 1] = static_cast<char>(GetGValue(colour));
            b[at + 2] = static_cast<char>(GetRValue(colour));
        }
    return b;
}

TEST_F(FormulaDrawTest, PicturesByBareNameOnlyAndTheGradientBackground) {
    const std::filesystem::path folder = testsupport::ProgramFolder() / "defineuser" / "picture";
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder / "dot.bmp", std::ios::binary);
        out << SmallBmp(RGB(255, 0, 255));
    }
    for (const char* name : {"dot", "..\\picture\\dot"}) {
        SCOPED_TRACE(name);
        auto chart = WithBars(kShare);
        CExpression* line = AddLine(*chart, 30);
        line->m_strText = name;
        line->m_pValue[12] = 1;
        line->m_pDrawRec[12] = {10.0f, 0, 0, 0};
        Canvas canvas(800, 600);
        chart->m_PChart.DrawFormula(&canvas.dc);
        EXPECT_EQ(canvas.rec->CallsOf(DrawKind::Blit).size(), std::strcmp(name, "dot") == 0 ? 1u : 0u);
        if (std::strcmp(name, "dot") == 0) {
            const RECT at = canvas.rec->CallsOf(DrawKind::Blit)[0].rect;
            EXPECT_EQ(canvas.Pixel(at.left, at.top), RGB(255, 0, 255));
            EXPECT_EQ(at.top, chart->m_PChart.Value2Y(10.0f, 1));
            EXPECT_EQ(at.left, chart->Pos2X(12));  // the picture's left edge on the bar
        }
    }
    std::filesystem::remove(folder / "dot.bmp");

    // DRAWGBK: the pane goes from the first colour at its left edge to the second at its right.
    auto chart = WithBars(kShare);
    CExpression* line = AddLine(*chart, 31);
    line->m_fExtra[0] = 1;
    line->m_fExtra[1] = 1;
    const int32_t from = RGB(200, 0, 0), to = RGB(0, 0, 200);
    std::memcpy(line->m_DrawParam, &from, 4);
    std::memcpy(line->m_DrawParam + 4, &to, 4);
    Canvas canvas(800, 600);
    chart->m_PChart.DrawFormula(&canvas.dc);
    const CRect& rc = chart->m_PChart.m_rect;
    const int y = rc.top + rc.Height() / 2;
    EXPECT_EQ(canvas.Pixel(rc.left, y), static_cast<COLORREF>(from));
    const COLORREF right = canvas.Pixel(rc.right - 1, y);
    EXPECT_LE(GetRValue(right), 2);
    EXPECT_GE(GetBValue(right), 198);
    // Falling red mirrors rising blue column by column (each channel's step is rounded alike),
    // and both move within the pane's first half.
    for (int x = rc.left; x < rc.right; ++x) {
        const COLORREF c = canvas.Pixel(x, y);
        ASSERT_EQ(GetRValue(c) + GetBValue(c), 200) << x;
    }
    const COLORREF middle = canvas.Pixel(rc.left + rc.Width() / 2, y);
    EXPECT_LT(GetRValue(middle), 200);
    EXPECT_GT(GetBValue(middle), 0);
}

}  // namespace
}  // namespace charttest
