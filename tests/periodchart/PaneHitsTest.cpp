// The pane's answers to the pointer: area codes, buttons and axis strip, candles and lines,
// marks, drawn tips, the tip lines and the axis tip's text.
#include "PaneFixture.h"

#include "src/formulakit/Indicator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace periodtest;
using namespace panetest;

namespace {

// Copies the array in order into a vector, so that one EXPECT_EQ compares the whole tip, its line
// count included, and prints both sides on failure.
std::vector<std::string> Lines(const CStringArray& a) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) out.emplace_back(a[i].GetString());
    return out;
}

// Adds a chart host to the pane fixture. The static hook that tells chart hosts apart is answered
// by this object for the length of one test, so the tests can also play a host of another kind.
class PaneHitsTest : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        // The axis strip is measured in characters: at 6 px each, seven of them make the 42 px
        // that the strip cases count on.
        view->m_nCharWidth = 6;
        chart->m_pView = &host;
        // The hook is static and the lambda holds this, so it must not outlive the fixture object;
        // TearDown resets it.
        CHisChartModule::s_fnIsChartView = [this](CPanelView* v) { return hosted && v == &host; };
    }
    void TearDown() override {
        CHisChartModule::s_fnIsChartView = nullptr;
        PaneTest::TearDown();
    }
    // Five bars with their candles recorded where the drawing would put them.
    void LoadCandles() {
        // The bars are loaded first because both the number of hit records and Pos2X depend on
        // them. Each candle gets rows 50 to 80, so a test only has to pick a column to choose its
        // bar.
        Load(Bars({10, 11, 12, 11, 10}));
        chart->m_KHit.assign(chart->m_Drawn.size(), periodchart::CandleHit{});
        for (short i = 0; i < 5; ++i) chart->m_KHit[static_cast<size_t>(i)] = {chart->Pos2X(i), 50, 80};
    }
    // An output whose hit positions exist (one record per bar), with its title rectangle.
    static CExpression* HitLine(CIndicator& ind, CRect title) {
        // Only output 0 is made hittable. The ten records match the ten values the selecting test
        // gives each output; the returned pointer is the indicator's own entry, not a copy.
        CExpression* e = ind.m_arExp[0];
        e->m_bHitTest = 1;
        e->ResetHitRecords(10);
        e->m_rcTitle = title;
        return e;
    }
    HostView host;
    // Read by the hook at every call, so clearing it in the middle of a test takes effect at once.
    bool hosted = true;
};

TEST_F(PaneHitsTest, AreaCodesOfTheTitleBarAndTheAxisStrip) {
    auto pane = MakePane(1);  // (0, 0, 400, 212), title rows 0..11; the chart reaches x = 460
    struct Case {
        const char* what;
        CPoint pt;
        int code;
    };
    // The pane's right edge is x = 400, so the buttons are hit 5 and 30 px left of it, while 18 px
    // left belongs to neither and gives 0 rather than the title bar's 2. On the axis strip, code 3
    // holds only close under the title: 2 px below answers, 5 px below does not.
    const Case cases[] = {
        {"chart area", {100, 50}, 1},
        {"chart area's first row under the title", {0, kTitle}, 1},
        {"right button", {395, 5}, 4},
        {"middle button", {370, 5}, 7},
        {"18 px left of the right edge: the gap between the buttons", {382, 5}, 0},
        {"title bar", {50, 5}, 2},
        {"axis strip, 2 px below the title bar", {420, kTitle + 2}, 3},
        {"axis strip, 5 px below the title bar", {420, kTitle + 5}, 0},
        {"axis strip beside the chart area", {420, 100}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(pane->PtInChart(c.pt), c.code) << c.what;
}

TEST_F(PaneHitsTest, ButtonsAndTheAxisStripBesideThePane) {
    auto main = MakePane(1);
    // Starts at row 212, where the main pane ends, so its title row is hit at y = 215.
    auto sub = MakePane(0, CRect(0, 212, 400, 300));
    struct Case {
        const char* what;
        CHisChartModule* pane;
        CPoint pt;
        int close, tips, axis;
    };
    // The button layout depends on the kind of pane: the tips button lies 28 px from the right
    // edge in the sub pane but 70 px in the main pane. The strip covers 400 + 7 * 6 = 442 as an
    // excluded bound, so 441 is in and 442 is out.
    const Case cases[] = {
        {"sub pane's close button (rightmost)", sub.get(), {390, 215}, 1, 0, 0},
        {"sub pane's tips button beside it", sub.get(), {372, 215}, 0, 1, 0},
        {"main pane: tips button fourth from the right", main.get(), {330, 5}, 0, 1, 0},
        {"main pane has no close button", main.get(), {390, 5}, 0, 0, 0},
        {"axis strip: seven characters right of the pane", main.get(), {441, 100}, 0, 0, 1},
        {"beyond the strip", main.get(), {442, 100}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.pane->PtInCloseBtn(c.pt), c.close) << c.what;
        EXPECT_EQ(c.pane->PtInTipsBtn(c.pt), c.tips) << c.what;
        EXPECT_EQ(c.pane->PtInLeftAxe(c.pt), c.axis) << c.what;
    }
}

TEST_F(PaneHitsTest, CandleBodiesAgainstTheTenPixelSelectionColumn) {
    LoadCandles();
    auto pane = MakePane(1);
    // Half the body's width, truncated to whole pixels; both edges at x - w and x + w still count
    // as the body.
    const int w = static_cast<int>(chart->WidthPerPos() / 2.75f);
    // The case at x - 6 expects a body hit without a selection, which is only possible if the body
    // reaches at least 6 px to each side.
    ASSERT_GT(w, 5) << "the body must be wider than the selection column for this table";
    const int x = chart->Pos2X(2);
    struct Case {
        const char* what;
        CPoint pt;
        short bar;
        int line;
    };
    // Two answers are checked for each point: the bar under the pointer, over the whole body, and
    // the selection of the price series, only near the column. Rows run from 50 to 79, so 49 and
    // 80 both miss.
    const Case cases[] = {
        {"the column", {x, 60}, 2, 1},
        {"body's right edge", {x + w, 60}, 2, 0},
        {"body's left edge", {x - w, 60}, 2, 0},
        {"right of the body", {x + w + 1, 60}, -1, 0},
        {"selection column's last pixels", {x + 4, 60}, 2, 1},
        {"just outside the selection column", {x - 6, 60}, 2, 0},
        {"above the high", {x, 49}, -1, 0},
        {"on the low row (excluded)", {x, 80}, -1, 0},
    };
    for (const Case& c : cases) {
        // 99 is neither a bar of this chart nor the miss value, so the check also proves that a
        // miss writes -1.
        short index = 99;
        EXPECT_EQ(pane->PtIsInKLine(c.pt, index), c.bar >= 0 ? 1 : 0) << c.what;
        EXPECT_EQ(index, c.bar) << c.what;
        // PtInTechSelLine records its hit in this flag, so it is cleared to keep one row's
        // selection out of the next.
        chart->m_bKLineSel = 0;
        EXPECT_EQ(pane->PtInTechSelLine(c.pt), c.line) << c.what;
        EXPECT_EQ(chart->m_bKLineSel, c.line) << c.what;
    }
    hosted = false;  // another kind of host view: nothing is hit
    short index = 99;
    // The same point hit bar 2 in the table above, so the host is the only thing that changed.
    EXPECT_EQ(pane->PtIsInKLine(CPoint(x, 60), index), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(pane->PtInTechSelLine(CPoint(x, 60)), 0);
}

TEST_F(PaneHitsTest, OutputsSelectedByTheirTitleOrNearTheirLine) {
    LoadCandles();
    auto pane = MakePane(0, CRect(0, 212, 400, 300));
    pane->m_pInd =
        MakeIndicator("MACD", {Line{1, std::vector<float>(10, 1.0f)}, Line{1, std::vector<float>(10, 2.0f)}});
    CExpression* first = HitLine(*pane->m_pInd, CRect(10, 212, 60, 224));
    CExpression* second = pane->m_pInd->m_arExp[1];  // drawn without hit positions: never selected
    // The second output does get a title rectangle, which shows that a click on the name is not
    // enough without hit positions.
    second->m_rcTitle = CRect(70, 212, 120, 224);
    const int x = chart->Pos2X(3);
    // The record of bar 3 spans rows 250 to 260 at that bar's column; the clicks below use row
    // 255, inside it.
    first->m_pHitRec[3] = HitRecord{x, 250, 260};

    EXPECT_EQ(pane->PtInTechSelLine(CPoint(30, 215)), 1) << "the output's name in the title line";
    EXPECT_EQ(first->m_bSelected, 1);
    // Cleared by hand so that the selection made by the title click does not carry over into the
    // checks that follow.
    first->m_bSelected = 0;
    EXPECT_EQ(pane->PtInTechSelLine(CPoint(90, 215)), 0) << "an output without hit positions";
    EXPECT_EQ(second->m_bSelected, 0);
    // Together with the next check this fixes a half-open column of ten pixels: x - 5 is in, x + 5
    // is out.
    EXPECT_EQ(pane->PtInTechSelLine(CPoint(x - 5, 255)), 1) << "five pixels left of the column";
    EXPECT_EQ(pane->PtInTechSelLine(CPoint(x + 5, 255)), 0) << "the right bound is excluded";

    chart->m_bKLineSel = 1;
    pane->ClearSelLineFlag();
    EXPECT_EQ(first->m_bSelected, 0);
    EXPECT_EQ(chart->m_bKLineSel, 0);

    auto bare = MakePane(1);  // no main indicator: the price series stays selected
    // Set again because the call on the sub pane has just cleared it; otherwise the check below
    // could not tell keeping from clearing.
    chart->m_bKLineSel = 1;
    bare->ClearSelLineFlag();
    EXPECT_EQ(chart->m_bKLineSel, 1);
}

// The code is built from the mark's group and its place in the group, (group + 1) * 1000 + place:
// the third mark of group 3 gives 4002, the first of group 0 gives 1000. The text is the
// indicator's name followed by wording that belongs to the group.
TEST_F(PaneHitsTest, TradeSystemMarksGiveTheirCodeAndText) {
    auto pane = MakePane(1);
    int code = -1;
    CString text;
    EXPECT_EQ(pane->PtInJYXT(CPoint(5, 5), code, text), 0) << "no trade-system indicator";
    pane->m_pIndJyxt = MakeIndicator("MACD系统", {});
    // Marks cover x from 100, 120 and 140, each 10 px wide, so 145 falls in the third and 115 in
    // the gap after the first.
    for (int i = 0; i < 3; ++i) pane->m_arSignRect[3].Add(CRect(100 + 20 * i, 100, 110 + 20 * i, 110));
    pane->m_arSignRect[0].Add(CRect(100, 150, 110, 160));
    ASSERT_EQ(pane->PtInJYXT(CPoint(145, 105), code, text), 1);
    EXPECT_EQ(code, 4002);
    EXPECT_EQ(std::string(text.GetString()), "MACD系统空头卖出");
    // The point is the rectangle's top left corner, which counts as inside.
    ASSERT_EQ(pane->PtInJYXT(CPoint(100, 150), code, text), 1);
    EXPECT_EQ(code, 1000);
    EXPECT_EQ(std::string(text.GetString()), "MACD系统多头买入");
    EXPECT_EQ(pane->PtInJYXT(CPoint(115, 105), code, text), 0) << "between two marks";
}

TEST_F(PaneHitsTest, ExRightsMineDiaryAndDrawnTips) {
    LoadCandles();  // 2023/01/02 .. 2023/01/06, day bars
    chart->m_lStockID = 1000001;
    auto pane = MakePane(1);
    const int x = chart->Pos2X(2);
    CPowerData event{};
    // The date of bar 2, which puts the mark at that bar's column x.
    event.m_lDate = 20230104;
    chart->m_Power.Add(event);

    int index = -1;
    // Row 211 is the pane's last one, and row 195, tried below, is already too high. The index
    // returned is the event's place in m_Power.
    EXPECT_EQ(pane->PtInCQ(CPoint(x + 7, 212 - 1), index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(pane->PtInCQ(CPoint(x + 8, 205), index), 0) << "right of the mark";
    EXPECT_EQ(pane->PtInCQ(CPoint(x, 212 - 17), index), 0) << "above the bottom strip";

    FakeMine mine;
    mine.stock = chart->m_lStockID;
    // List 0 feeds the mine marks and list 1 the diary marks. An index returned by a hit is a
    // place in its own list, so 20230105 gives 1 and 20230106 gives 0.
    mine.dates[0] = {20230103, 20230105};
    mine.dates[1] = {20230106};
    CHisChartModule::s_fnMineData = [&](CPanelView* v) { return v == &host ? &mine : nullptr; };
    POINT star{};
    // The mark's position is asked from the pane instead of being written as numbers, so the hit
    // test is checked against the pane's own placement.
    ASSERT_TRUE(pane->get_mine_point_by_date(20230105, star));
    EXPECT_TRUE(pane->PtInInfoMine(CPoint(star.x + 13, star.y + 13), index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(pane->PtInInfoMine(CPoint(star.x + 14, star.y), index)) << "the square is 14 px";
    POINT icon{};
    ASSERT_TRUE(pane->get_MineDiraryRecord_point_by_date(20230106, icon));
    EXPECT_EQ(pane->PtInMineDiraryRecord(CPoint(icon.x, icon.y), index), 1);
    EXPECT_EQ(index, 0);
    // A mine mark is not a diary mark, and the miss sets the index back to -1.
    EXPECT_EQ(pane->PtInMineDiraryRecord(CPoint(star.x, star.y), index), 0);
    EXPECT_EQ(index, -1);

    chart->m_lStockID = 3000001;  // precious metals: no mine marks, diary marks still answer
    // The mine follows the chart to the new security; without this the miss below could come from
    // the mismatch instead of the kind of security.
    mine.stock = chart->m_lStockID;
    EXPECT_FALSE(pane->PtInInfoMine(CPoint(star.x, star.y), index));
    EXPECT_EQ(pane->PtInMineDiraryRecord(CPoint(icon.x, icon.y), index), 1);
    mine.stock = 1000002;  // the mine holds another security
    EXPECT_EQ(pane->PtInMineDiraryRecord(CPoint(icon.x, icon.y), index), 0);

    pane->m_pInd = MakeIndicator("TIP", {});
    tagHisTechInfoFile tip{};
    tip.nSerial = 7;
    std::snprintf(tip.szText, sizeof tip.szText, "%s", "突破");
    // Right and bottom are excluded: (239, 113) is the last pixel inside and x = 240 misses.
    tip.rect = RECT{200, 100, 240, 114};
    pane->m_pInd->m_arTechInfo.Add(tip);
    tagHisTechInfoFile got{};
    ASSERT_EQ(pane->PtInTechTipInfo(CPoint(239, 113), got), 1);
    EXPECT_EQ(got.nSerial, 7);
    EXPECT_STREQ(got.szText, "突破");
    EXPECT_EQ(pane->PtInTechTipInfo(CPoint(240, 113), got), 0);
    hosted = false;
    EXPECT_EQ(pane->PtInTechTipInfo(CPoint(239, 113), got), 0);
}

TEST_F(PaneHitsTest, TipLinesOfBarsButtonsAndExRights) {
    std::vector<CHisDay> bars = Bars({10, 11, 12, 11, 10});
    // With the default flags the volume is shown divided by 100, 123456 as 1234.56, and the amount
    // divided by 10000, 5000000 as 500.0.
    bars[2].m_fVolume = 123456;
    bars[2].m_fAmount = 5000000;
    Load(bars);
    auto pane = MakePane(1);
    // The value range has to be set before Value2Y can turn a price into a row.
    pane->MakeMaxMin();
    const int x = chart->Pos2X(2);
    // 12.0 lies between the bar's low of 11.70 and its high of 12.20, so the pointer is on the
    // candle.
    const int y = pane->Value2Y(12.0f, 1);
    CStringArray lines;
    ASSERT_EQ(pane->GetTip(CPoint(x, y), lines), 1);
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{"2023/01/04", "开:11.90", "高:12.20", "低:11.70",
                                                      "收:12.00", "量:1234.56", "额:500.0"}));

    struct Case {
        const char* what;
        short period;
        LONG key;
        int threeDecimals, handUnit, bond;
        std::vector<std::string> head;  // date line and volume line
    };
    // The minute key has no leading zero: 3151030 reads as 03 15 10 30. The volume 123456 stays
    // whole in hand units and is divided by 10 for a bond; three decimals change the prices but
    // not the volume.
    const Case cases[] = {
        {"minute bar mmddhhmm", periodchart::kPeriod5Min, 3151030, 0, 0, 0, {"0315/10:30", "量:1234.56"}},
        {"hand-unit volume", periodchart::kPeriodDay, 20230104, 0, 1, 0, {"2023/01/04", "量:123456"}},
        {"bond volume", periodchart::kPeriodWeek, 20230104, 0, 0, 1, {"2023/01/04", "量:12345.6"}},
        {"three decimals", periodchart::kPeriodDay, 20230104, 1, 0, 0, {"2023/01/04", "量:1234.56"}},
    };
    for (const Case& c : cases) {
        chart->m_nPeriod = c.period;
        chart->m_Drawn[2].m_lDate = c.key;
        chart->m_bPrice3Decimal = c.threeDecimals;
        chart->m_bHandUnit = c.handUnit;
        chart->m_bZQ = c.bond;
        lines.RemoveAll();
        ASSERT_EQ(pane->GetTip(CPoint(x, y), lines), 1) << c.what;
        const std::vector<std::string> got = Lines(lines);
        // Must stop the test on a wrong count, since elements 0, 1 and 5 are read next.
        ASSERT_EQ(got.size(), 7u) << c.what;
        EXPECT_EQ(got[0], c.head[0]) << c.what;
        EXPECT_EQ(got[5], c.head[1]) << c.what;
        EXPECT_EQ(got[1], c.threeDecimals ? "开:11.900" : "开:11.90") << c.what;
    }
    // Back to a day bar dated 20230104, so that the ex-rights event added further down falls on
    // bar 2 again.
    chart->m_nPeriod = periodchart::kPeriodDay;
    chart->m_Drawn[2].m_lDate = 20230104;
    chart->m_bPrice3Decimal = chart->m_bHandUnit = chart->m_bZQ = 0;

    lines.RemoveAll();
    // Stays set to the end of the test, so the button and ex-rights tips below are all checked
    // with the cursor shown.
    chart->m_bCursor = 1;  // the cross-hair cursor is shown: no bar lines
    EXPECT_EQ(pane->GetTip(CPoint(x, y), lines), 0);
    EXPECT_EQ(lines.GetSize(), 0);

    struct Button {
        const char* what;
        CPoint pt;
        int big;
        const char* line;
    };
    // The points are those that PtInChart answers with 4 and 7. The wording follows m_bBigChart2:
    // at 0 the tip offers to hide, at 2 to show.
    const Button buttons[] = {
        {"right button, normal size", {395, 5}, 0, "隐藏行情信息"},
        {"right button, enlarged", {395, 5}, 2, "显示行情信息"},
        {"middle button, normal size", {370, 5}, 0, "隐藏买卖信息"},
        {"middle button, enlarged", {370, 5}, 2, "显示买卖行情"},
    };
    for (const Button& b : buttons) {
        chart->m_bBigChart2 = b.big;
        lines.RemoveAll();
        ASSERT_EQ(pane->GetTip(b.pt, lines), 1) << b.what;
        EXPECT_EQ(Lines(lines), std::vector<std::string>{b.line}) << b.what;
    }

    CPowerData event{};
    event.m_lDate = 20230104;
    event.m_fCash = 1500;
    chart->m_Power.Add(event);
    chart->m_cPowerType = 1;
    lines.RemoveAll();
    ASSERT_EQ(pane->GetTip(CPoint(x, 212 - 4), lines), 1) << "ex-rights tips answer with the cursor shown";
    // The event's part is taken from its own FormatText, so this pins the prefix and the joining,
    // not the event's wording.
    EXPECT_EQ(Lines(lines), std::vector<std::string>{std::string("上除权") + event.FormatText().GetString()});
    auto sub = MakePane(0, CRect(0, 212, 400, 300));
    lines.RemoveAll();
    // Lies 5 px from the right edge in the title row, the place where the main pane has its right
    // button.
    EXPECT_EQ(sub->GetTip(CPoint(395, 215), lines), 0) << "a sub pane has no button tips";
}

TEST_F(PaneHitsTest, AxisTipTextsAndTheNegativeZero) {
    struct Case {
        const char* what;
        int main, threeDecimals, indicatorDecimals, multiplier;
        float value;  // the value at the top row of the value range
        const char* text;
    };
    // Decimals shrink as the magnitude grows, sign ignored: 12.345 gets two, 123.46 one and 1234.4
    // none. A small negative such as -0.001 rounds to zero and must lose its sign, while -2.6
    // keeps it as -3.
    const Case cases[] = {
        {"main pane, three decimals", 1, 1, 0, 1, 12.3456f, "12.346"},
        {"main pane, four digits", 1, 0, 0, 1, 1234.4f, "1234"},
        {"main pane, three digits", 1, 0, 0, 1, 123.46f, "123.5"},
        {"main pane, below a hundred", 1, 0, 0, 1, 12.345f, "12.35"},
        {"main pane, negative zero", 1, 0, 0, 1, -0.001f, "0.00"},
        {"sub pane, decimals by magnitude", 0, 0, 1, 1, -150.0f, "-150.0"},
        {"sub pane, decimals, large", 0, 0, 1, 1, -1500.4f, "-1500"},
        {"sub pane, decimals, negative zero", 0, 0, 1, 1, -0.001f, "0.00"},
        {"sub pane without decimals", 0, 0, 0, 1, 2.6f, "3"},
        {"sub pane without decimals, negative zero", 0, 0, 0, 1, -0.001f, "0"},
        {"sub pane, real negative", 0, 0, 0, 1, -2.6f, "-3"},
        {"sub pane, axis multiplier", 0, 0, 0, 100, 2.4f, "2"},
    };
    for (const Case& c : cases) {
        // A new pane for each row, so no indicator or range is left over from the row before.
        auto pane = MakePane(c.main);
        chart->m_bPrice3Decimal = c.threeDecimals;
        if (!c.main) {
            pane->m_pInd = MakeIndicator("X", {});
            pane->m_pInd->m_bDecimal = static_cast<BYTE>(c.indicatorDecimals);
        }
        pane->m_nAxeMul = c.multiplier;
        // The range is scaled up and the tip divides it down again: 2.4 with multiplier 100 gives
        // a maximum of 240 and still reads 2.
        pane->m_fMax = c.value * static_cast<float>(c.multiplier);
        pane->m_fMin = pane->m_fMax - 10;
        // Row kTitle + 2 is the top of the value range and so stands for m_fMax; the width of 10
        // set above only keeps the range from being empty.
        EXPECT_EQ(std::string(pane->GetYAxeTip(kTitle + 2).GetString()), c.text) << c.what;
    }
}

}  // namespace
