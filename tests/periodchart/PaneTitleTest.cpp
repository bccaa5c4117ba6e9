// The K-line pane's title line: head, description and parameters, the outputs' values at the
// shown bar with their colours and title rectangles, overlay names, the value bar kept in step
// and the chart-size buttons.
#include "PaneFixture.h"

#include "src/periodchart/PeriodchartModule.h"

#include "platform/controls/ImageList.h"
#include "platform/core/CodePage.h"
#include "platform/gdi/DcRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace periodtest;
using namespace panetest;
using platform::DrawCall;
using platform::DrawKind;

namespace {

// Marks a bar without a value; the title prints such a value as three dashes.
constexpr float kPaneTitleTestNo = formulakit::kNoValue;

// Appends in the order given, which matters because the title pairs parameters with outputs by
// position: 5, 10, 20 become MA5, MA10, MA20.
void AddParams(CIndicator& ind, std::initializer_list<short> values) {
    for (short v : values) {
        auto* p = new CParam;
        p->m_nDefault = v;
        ind.m_arParam.Add(p);
    }
}

// The value bar as the title line sees it: what it was asked, in order.
class FakeValueBar : public IHisValueBar {
public:
    bool IsVisible() override { return visible; }
    void Hide() override { visible = false; }
    // The fixed 20 makes the expected layout width computable: a character width of 7 gives 7 * 20
    // + 4 = 144.
    int GetMaxX(int, int, const CHisDay&) override { return 20; }
    // Keeps the kind, the reference price and the bar's close, enough to tell which bar was passed
    // and what it was compared with.
    void CheckValue(short kind, float reference, float, int, int, int, const CHisDay& bar) override {
        checks.push_back({kind, reference, bar.m_fClose});
    }
    CSize GetSize() override { return size; }
    CString GetCaption() override { return caption; }
    // Stores the new size and caption as well as logging the call, so that the next draw reads
    // them back through GetSize and GetCaption and can find nothing changed.
    void Relayout(int width, int height, const CString& text, int shanghai, LONG stockId) override {
        size = CSize(width, height);
        caption = text;
        layouts.push_back({width, height, shanghai, stockId});
    }
    struct Check {
        short kind;
        float reference;
        float close;
    };
    struct Layout {
        int width, height, shanghai;
        LONG stock;
    };
    bool visible = true;
    // Starting from an empty size makes the first draw lay the bar out.
    CSize size{0, 0};
    CString caption;
    std::vector<Check> checks;
    std::vector<Layout> layouts;
};

class PaneTitleTest : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        g_MyUiColor[0] = RGB(0, 0, 0);
        g_MyUiColor[10] = RGB(220, 220, 220);
        canvas = std::make_unique<Canvas>(460, 300, g_MyUiColor[0]);
        canvas->dc.SetRecorder(rec);
        chart->m_lStockID = kStock;
        // Four bars, so cursor 3 is the last one and the outputs of most cases carry four values,
        // one per bar.
        Load(Bars({10, 10.5f, 11, 11.5f}));
    }
    void TearDown() override {
        // The static pointer refers to a bar that lives inside one test; clearing it keeps later
        // tests from drawing into a dead object.
        CHisQuotes::s_pValueBar = nullptr;
        PaneTest::TearDown();
    }
    // The texts drawn, as GBK.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        // Comparison is byte for byte, so the expected literals with Chinese text have to be GBK
        // in the compiled test too.
        for (const std::string& t : rec->Texts()) out.push_back(platform::Utf8ToGbk(t));
        return out;
    }
    // One colour for each text call in drawing order, so a test can address a text's colour by its
    // place in the title.
    std::vector<COLORREF> TextColours() const {
        std::vector<COLORREF> out;
        for (const DrawCall& c : rec->CallsOf(DrawKind::Text)) out.push_back(c.textColor);
        return out;
    }
    std::shared_ptr<platform::DcRecorder> rec = std::make_shared<platform::DcRecorder>();
    std::unique_ptr<Canvas> canvas;
};

TEST_F(PaneTitleTest, TextsOfTheTitleLine) {
    struct Case {
        const char* what;
        int main;
        const char* name;
        std::vector<Line> outputs;
        std::vector<const char*> outputNames;
        std::initializer_list<short> params;
        short cursor;
        std::vector<std::string> texts;
    };
    // The OSC case at cursor 2 combines several rules. Parameter 0 prints as a dash. Output A
    // shows its third value, 3.00. B has style 22 and is left out. C starts at bar 3, after the
    // cursor, and shows dashes. The last output has no name and is called by its position, 4,
    // which counts the unlisted B as well.
    const std::vector<Case> cases = {
        {"MA layout: labels with parameters, no description and no list",
         0,
         "MA",
         {{1, {1, 2, 3, 4}},
          {1, {5, 6, 7, 8}},
          {1, {kPaneTitleTestNo, kPaneTitleTestNo, kPaneTitleTestNo, kPaneTitleTestNo}}},
         {"", "", ""},
         {5, 10, 20},
         1,
         {"MA5=2.00 ", "MA10=6.00 ", "MA20=--- "}},
        {"no cursor: the last shown bar; no parameters: two spaces after the description",
         0,
         "VOLX",
         {{1, {1, 2, 3, 4}}},
         {"V"},
         {},
         -1,
         {"Desc  ", "V=4.00 "}},
        {"a parameter below 1 prints -; style 32 listed, 22 not; before the first bar ---",
         0,
         "OSC",
         {{32, {1, 2, 3, 4}}, {22, {1, 1, 1, 1}}, {1, {9, 9, 9, 9}, {}, 3}, {1, {7, 7, 7, 7}}},
         {"A", "B", "C", ""},
         {0, 12},
         2,
         {"Desc", "(-,12)  ", "A=3.00 ", "C=--- ", "输出4=7.00 "}},
        {"volumes in the volume format, DDX with three decimals",
         0,
         "DDX",
         {{1, {1.23456f, 0, 0, 0}}},
         {"X"},
         {},
         0,
         {"Desc  ", "X=1.235 "}},
        {"a value that rounds to zero has no minus sign",
         0,
         "MACD",
         {{1, {-0.001f, -0.004f, 0.004f, -0.02f}}, {3, {-0.0049f, 0, 0, 0}}},
         {"DEA", "MACD"},
         {},
         0,
         {"Desc  ", "DEA=0.00 ", "MACD=0.00 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder gathers calls across cases, so without this the texts of earlier cases
        // would come first.
        rec->Clear();
        auto pane = MakePane(c.main, CRect(0, 0, 400, 150));
        pane->m_pInd = MakeIndicator(c.name, c.outputs);
        // Set for the MA case too, where the expected texts lack it: that is how the test shows
        // that the MA layout drops the description.
        pane->m_pInd->m_strDesc = "Desc";
        pane->m_pInd->m_nPeriod = 1;
        AddParams(*pane->m_pInd, c.params);
        for (size_t k = 0; k < c.outputNames.size(); ++k)
            pane->m_pInd->m_arExp[k]->m_strName = c.outputNames[k];
        // A cursor of -1 stands for no cursor; the title then shows the last bar, as in the VOLX
        // case, where the value is 4.00.
        pane->DrawCheck(&canvas->dc, c.cursor, 1);
        EXPECT_EQ(Texts(), c.texts);
    }
}

// A user's formula saved without a description is named by its name in its pane's title.
TEST_F(PaneTitleTest, AFormulaWithoutDescriptionIsNamedByItsName) {
    // Builds a fresh pane for each call and returns the first text drawn, or an empty string if
    // nothing was drawn, so a failure shows up in the comparison.
    auto firstText = [this](std::initializer_list<short> params) {
        rec->Clear();
        auto pane = MakePane(0, CRect(0, 0, 400, 150));
        pane->m_pInd = MakeIndicator("ABC", {{1, {1, 2, 3, 4}}});
        pane->m_pInd->m_arExp[0]->m_strName = "X";
        pane->m_pInd->m_nPeriod = 1;
        AddParams(*pane->m_pInd, params);
        pane->DrawCheck(&canvas->dc, 1, 1);
        return Texts().empty() ? std::string() : Texts().front();
    };
    // Without parameters the two spaces follow the name directly; with them the name stands bare,
    // as the spaces come after the bracketed list.
    EXPECT_EQ(firstText({}), "ABC  ");
    EXPECT_EQ(firstText({5}), "ABC");
}

TEST_F(PaneTitleTest, OutputsTakeTheirLineColoursAndRecordTheirRectangles) {
    auto pane = MakePane(0, CRect(0, 0, 400, 150));
    // The second output has style 0 and sits between two listed ones, to show that it uses up
    // neither a colour nor any width.
    pane->m_pInd =
        MakeIndicator("OSC", {{1, {1, 2, 3, 4}}, {0, {1, 1, 1, 1}}, {1, {2, 2, 2, 2}}, {3, {3, 3, 3, 3}}});
    pane->m_pInd->m_arExp[3]->m_nColor = RGB(1, 2, 3);
    pane->DrawCheck(&canvas->dc, 1, 1);
    const auto colours = TextColours();
    ASSERT_EQ(colours.size(), 4u);  // the empty description and three outputs
    // Colours are handed out by listed position: the first output takes entry 23, and the third,
    // being the second one listed, takes 24. The last shows the colour set on the output itself.
    EXPECT_EQ(colours[1], g_MyUiColor[23]);
    EXPECT_EQ(colours[2], g_MyUiColor[24]);
    EXPECT_EQ(colours[3], RGB(1, 2, 3));
    const RECT a = pane->m_pInd->m_arExp[0]->m_rcTitle;
    const RECT b = pane->m_pInd->m_arExp[2]->m_rcTitle;
    EXPECT_EQ(a.top, 1);
    EXPECT_EQ(a.bottom, 1 + kTitle);
    EXPECT_GT(a.right, a.left);
    // The rectangles adjoin without a gap, so the unlisted output between them takes no room.
    EXPECT_EQ(b.left, a.right);
    EXPECT_EQ(pane->m_pInd->m_arExp[1]->m_rcTitle.right, 0);  // style 0 is not listed
}

TEST_F(PaneTitleTest, MainPaneHeadAndOverlays) {
    struct Case {
        short period;
        BYTE power;
        const char* head;
    };
    // Adjustment 0 adds nothing to the head, 1 and 2 each add their own word after a dot, and a
    // period with no name, here 12, prints Error.
    const Case cases[] = {
        {1, 0, "股票(日线)  "}, {7, 2, "股票(5分钟.前复权)  "}, {12, 1, "股票(Error.后复权)  "}};
    for (const Case& c : cases) {
        rec->Clear();
        chart->m_nPeriod = c.period;
        chart->m_cPowerType = c.power;
        auto pane = MakePane(1, CRect(0, 0, 400, 150));
        pane->m_pInd = MakeIndicator("MA", {{1, {1, 2, 3, 4}}});
        pane->DrawCheck(&canvas->dc, 0, 1);
        ASSERT_FALSE(Texts().empty());
        EXPECT_EQ(Texts()[0], c.head);
    }
    // The overlay is added after the loop, so the heads above were checked without it.
    AddOverlay(600002, Bars({10, 10}));
    rec->Clear();
    auto pane = MakePane(1, CRect(0, 0, 400, 150));
    pane->m_pInd = MakeIndicator("MA", {{1, {1, 2, 3, 4}}});
    pane->DrawCheck(&canvas->dc, 0, 1);
    const std::string overlay = "[" + std::string(chart->m_RefStocks.GetRefName(0).GetString()) + "]";
    // The overlay's name comes after the outputs' values, at the end of the line.
    EXPECT_EQ(Texts().back(), overlay);
    EXPECT_EQ(TextColours().back(), chart->m_RefStocks.GetRefColor(0));
    // Not over a Hong Kong security, and never in a sub pane.
    rec->Clear();
    // The overlay is still loaded here, so its absence from the end of the line is due to the pane
    // being a sub pane.
    auto sub = MakePane(0, CRect(0, 150, 400, 300));
    sub->m_pInd = MakeIndicator("MA", {{1, {1, 2, 3, 4}}});
    sub->DrawCheck(&canvas->dc, 0, 1);
    EXPECT_NE(Texts().back(), overlay);
}

// A row too narrow for everything: on the main quote page (layout view type 0) the head gives
// way to the values; a chart elsewhere (the commodity ranking, a layout's pane) keeps the
// security's name, and the values that do not fit whole after it are left out, in a sub pane
// too.
TEST_F(PaneTitleTest, ANarrowRowKeepsTheSecuritysNameOutsideTheMainQuotePage) {
    // Widths of 600, 440 and 250 pass from room for everything to room for the name and one value.
    // The 600-pixel pane is wider than the 460-pixel canvas, which does no harm as the checks use
    // recorded texts and rectangles, not pixels.
    struct Case {
        const char* what;
        int layoutType;
        int width;
        std::string first;  // the first text drawn
        size_t values;      // values listed
    } cases[] = {
        {"wide enough, main page", 0, 600, "股票(日线)  ", 4},
        {"wide enough, elsewhere", 1, 600, "股票(日线)  ", 4},
        {"narrow, main page: the values whole, no head", 0, 440, "MA5=1.00 ", 4},
        {"narrow, elsewhere: the name, then the values that fit", 1, 440, "股票  ", 3},
        {"narrowest, elsewhere: the name, then the values that fit", 1, 250, "股票  ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec->Clear();
        chart->m_layout_view_type = c.layoutType;
        chart->m_nPeriod = 1;
        auto pane = MakePane(1, CRect(0, 0, c.width, 150));
        pane->m_pInd = MakeIndicator(
            "MA", {{1, {1, 2, 3, 4}}, {1, {11, 12, 13, 14}}, {1, {21, 22, 23, 24}}, {1, {31, 32, 33, 34}}});
        // Four parameters for four outputs give each value a label beginning with MA, which the
        // count below relies on.
        AddParams(*pane->m_pInd, {5, 10, 20, 60});
        pane->DrawCheck(&canvas->dc, 0, 1);
        const std::vector<std::string> texts = Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), c.first);
        size_t values = 0;
        // Adds one for each text that begins with MA; the head begins otherwise and is not
        // counted.
        for (const std::string& t : texts) values += t.rfind("MA", 0) == 0;
        EXPECT_EQ(values, c.values);
        // Covers the outputs that were left out as well, so none of them may keep a rectangle
        // reaching past the text area.
        for (INT_PTR k = 0; k < pane->m_pInd->m_arExp.GetSize(); ++k)
            EXPECT_LE(pane->m_pInd->m_arExp[k]->m_rcTitle.right, pane->TitleTextRight()) << k;
    }
    // A sub pane of a chart elsewhere: its values that fit whole, after no head.
    rec->Clear();
    chart->m_layout_view_type = 1;
    auto sub = MakePane(0, CRect(0, 150, 250, 300));
    sub->m_pInd = MakeIndicator("OSC", {{1, {1, 2, 3, 4}},
                                        {1, {11, 12, 13, 14}},
                                        {1, {21, 22, 23, 24}},
                                        {1, {31, 32, 33, 34}},
                                        {1, {41, 42, 43, 44}}});
    // A long description that would take much of a 250-pixel row; the two texts expected below are
    // both values, so it has to give way.
    sub->m_pInd->m_strDesc = "平滑异同平均";
    sub->DrawCheck(&canvas->dc, 0, 1);
    EXPECT_EQ(Texts().size(), 2u) << "two of the five values fit";
    for (INT_PTR k = 0; k < sub->m_pInd->m_arExp.GetSize(); ++k)
        EXPECT_LE(sub->m_pInd->m_arExp[k]->m_rcTitle.right, sub->TitleTextRight()) << k;
}

TEST_F(PaneTitleTest, ValueBarFollowsTheCursorAndIsLaidOutOnlyOnChange) {
    FakeValueBar bar;
    CHisQuotes::s_pValueBar = &bar;
    // These metrics fix the expected layout: 7 * 20 + 4 = 144 wide and 14 * 11 + 11 = 165 high.
    view->m_nCharWidth = 7;
    view->m_nCharHeight = 14;
    auto pane = MakePane(1, CRect(0, 0, 400, 150));
    pane->m_pInd = MakeIndicator("MA", {{1, {1, 2, 3, 4}}});
    // A bar is compared with the close of the one before it, so cursor 2 gives d[1]'s close of
    // 10.5 as the reference. Cursor 9 is held to bar 3. With no cursor, bar 0 has no predecessor
    // and is compared with its own open, 9.9.
    pane->DrawCheck(&canvas->dc, 2, 1);
    pane->DrawCheck(&canvas->dc, 3, 1);
    pane->DrawCheck(&canvas->dc, 9, 1);   // beyond the bars: the last bar
    pane->DrawCheck(&canvas->dc, -1, 1);  // no cursor: bar 0 against its own open
    // Four draws but one layout: after the first, the bar's size and caption already fit, while
    // the values are still checked on each draw.
    ASSERT_EQ(bar.layouts.size(), 1u);
    EXPECT_EQ(bar.layouts[0].width, 7 * 20 + 4);
    EXPECT_EQ(bar.layouts[0].height, 14 * 11 + 11);
    EXPECT_EQ(bar.layouts[0].shanghai, 1);  // market 0
    EXPECT_EQ(bar.layouts[0].stock, kStock);
    ASSERT_EQ(bar.checks.size(), 4u);
    const auto& d = chart->m_Drawn;
    EXPECT_EQ(bar.checks[0].kind, 101);
    EXPECT_FLOAT_EQ(bar.checks[0].reference, d[1].m_fClose);
    EXPECT_FLOAT_EQ(bar.checks[1].close, d[3].m_fClose);
    EXPECT_FLOAT_EQ(bar.checks[2].close, d[3].m_fClose);
    EXPECT_FLOAT_EQ(bar.checks[3].reference, d[0].m_fOpen);
    // A narrower bar is laid out again; a hidden one is left alone.
    bar.size = CSize(7 * 20 + 3, bar.size.cy);
    // The width was set to 143, one pixel short of the 144 needed, which is enough to bring a
    // second layout.
    pane->DrawCheck(&canvas->dc, 1, 1);
    EXPECT_EQ(bar.layouts.size(), 2u);
    bar.visible = false;
    pane->DrawCheck(&canvas->dc, 1, 1);
    // The fifth check came from the draw with the narrowed bar; the draw with the hidden bar added
    // none.
    EXPECT_EQ(bar.checks.size(), 5u);
}

TEST_F(PaneTitleTest, SizeButtonsFollowTheChartSize) {
    struct Case {
        int big, mid, big2;
        int layout;
        std::vector<int> images;  // image list cells drawn at the right and the middle position
    };
    // The right cell changes from 2 to 3 when either of the big flags is set, and the middle one
    // shows 5 only when all three flags are clear. With layout type 1 no buttons appear, hence the
    // empty list.
    const Case cases[] = {
        {0, 0, 0, 0, {2, 5}}, {0, 1, 0, 0, {2, 4}}, {1, 0, 0, 0, {3, 4}},
        {0, 0, 1, 0, {3, 4}}, {0, 0, 0, 1, {}},
    };
    for (const Case& c : cases) {
        chart->m_bBigChart = c.big;
        chart->m_bMidChart = c.mid;
        chart->m_bBigChart2 = c.big2;
        chart->m_layout_view_type = c.layout;
        auto pane = MakePane(1, CRect(0, 0, 400, 150));
        pane->m_pInd = MakeIndicator("MA", {{1, {1, 2, 3, 4}}});
        // Each cell of the size buttons has its own look: compare the drawn pixels with the cell.
        Canvas drawn(460, 40, RGB(0, 0, 0));
        pane->DrawCheck(&drawn.dc, 0, 1);
        // Both positions are counted from the pane's right edge of 400: 20 pixels in for the right
        // button and 40 for the middle one.
        const CPoint at[] = {CPoint(380, 0), CPoint(360, 0)};
        for (size_t k = 0; k < 2; ++k) {
            // The reference starts black like the drawn canvas. If the case lists no images it
            // stays so, and the comparison then demands that nothing at all was drawn at the two
            // positions.
            Canvas cell(18, 18, RGB(0, 0, 0));
            if (!c.images.empty())
                pane->m_ImageSize.Draw(&cell.dc, c.images[k], CPoint(0, 0), ILD_TRANSPARENT);
            int same = 0;
            for (int y = 0; y < 18; ++y)
                for (int x = 0; x < 18; ++x)
                    same += drawn.dc.GetPixel(at[k].x + x, at[k].y + y) == cell.dc.GetPixel(x, y);
            // All 324 pixels must agree, so a title text running into a button would fail as well.
            EXPECT_EQ(same, 18 * 18) << "case " << c.big << c.mid << c.big2 << c.layout << " position " << k;
        }
    }
}

TEST_F(PaneTitleTest, MarksOfTheColourKLineAndTradeSystemAndPicture) {
    g_MyUiColor[23] = RGB(255, 255, 255);
    g_MyUiColor[24] = RGB(255, 255, 0);
    g_MyUiColor[25] = RGB(255, 0, 255);
    auto pane = MakePane(1, CRect(0, 0, 440, 150));
    pane->m_pInd = MakeIndicator("MA", {{1, {1, 2, 3, 4}}, {1, {2, 3, 4, 5}}, {1, {3, 4, 5, 6}}});
    AddParams(*pane->m_pInd, {5, 10, 20});
    pane->m_pInd->m_nPeriod = 1;
    // These two indicators are what brings the marks into the title; their values play no part in
    // the checks.
    pane->m_pIndWckx = MakeIndicator("WCKX", {{1, {1, 1, 1, 1}}});
    pane->m_pIndJyxt = MakeIndicator("JYXT", {{1, {1, 1, 1, 1}}});
    pane->DrawCheck(&canvas->dc, 2, 1);
    // The colour K-line mark (red and green candles) then the trade-system icon follow the head.
    const auto texts = rec->CallsOf(DrawKind::Text);
    ASSERT_GE(texts.size(), 2u);
    // Works back from the first value after the head: 18 pixels for the trade-system icon, then 16
    // for the candle mark to its left.
    const int markX = texts[1].rect.left - 16 - 18;
    // Counts one exact red inside the 16 by 16 cell, so pixels blended at the edges are left out
    // and more than ten solid ones are required.
    int red = 0;
    for (int y = 1; y < 1 + 16; ++y)
        for (int x = markX; x < markX + 16; ++x) red += canvas->dc.GetPixel(x, y) == RGB(0xE0, 0x3C, 0x32);
    EXPECT_GT(red, 10);
    EXPECT_TRUE(canvas->Save("kline_title_line.png"));

    // The formula icon strip holds its 43 images.
    const periodchart::CModuleResources resources;
    CImageList icons;
    ASSERT_TRUE(icons.Create(periodchart::IDB_FORMULA_ICONS, 18, 0, RGB(0, 0, 0)));
    EXPECT_EQ(icons.GetImageCount(), 43);
    // Each 18-pixel icon gets a 20-pixel step, leaving a pixel of background on either side, so
    // the strip is 43 * 20 = 860 wide.
    Canvas strip(43 * 20, 20, RGB(60, 60, 60));
    for (int i = 0; i < 43; ++i) icons.Draw(&strip.dc, i, CPoint(i * 20 + 1, 1), ILD_TRANSPARENT);
    EXPECT_TRUE(strip.Save("kline_formula_icons.png"));
}

}  // namespace
