// The K-line pane's formula drawing commands: what each draws from the arguments the formula
// engine left in its output line, checked on recorded calls and, for the gradient, in pixels.
#include "PaneFixture.h"

#include "platform/core/CodePage.h"
#include "platform/core/Process.h"
#include "platform/gdi/DcRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace periodtest;
using namespace panetest;
using platform::DrawCall;
using platform::DrawKind;

namespace {

constexpr float kPaneFormulaDrawTestNo = formulakit::kNoValue;

template <class T>
void PutParam(CExpression& e, size_t offset, T v) {
    std::memcpy(e.m_DrawParam + offset, &v, sizeof v);
}

void PutText(CExpression& e, const char* text) {
    std::memset(e.m_DrawParam, 0, sizeof e.m_DrawParam);
    std::strncpy(reinterpret_cast<char*>(e.m_DrawParam), text, sizeof e.m_DrawParam - 1);
}

// A 24-bit picture "defineuser\\picture\\<name>.bmp" of the program folder, its pixels given by
// colour(x, y) with y counted from the top.
void WritePicture(const char* name, int w, int h, const std::function<COLORREF(int, int)>& colour) {
    const std::filesystem::path folder =
        std::filesystem::path(platform::NativeProgramFolder()) / "defineuser" / "picture";
    std::filesystem::create_directories(folder);
    const int row = (w * 3 + 3) & ~3;
    std::string bytes(static_cast<size_t>(54 + row * h), '\0');
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int k = 0; k < n; ++k) bytes[at + static_cast<size_t>(k)] = static_cast<char>(v >> (8 * k));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, static_cast<uint32_t>(bytes.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(w), 4);
    put(22, static_cast<uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = colour(x, h - 1 - y);  // rows are stored bottom up
            const size_t at = static_cast<size_t>(54 + y * row + x * 3);
            put(at, GetBValue(c), 1);
            put(at + 1, GetGValue(c), 1);
            put(at + 2, GetRValue(c), 1);
        }
    std::ofstream(folder / (std::string(name) + ".bmp"), std::ios::binary) << bytes;
}

constexpr COLORREF kLeftHalf = RGB(220, 0, 0);
constexpr COLORREF kRightHalf = RGB(0, 0, 220);

class Pane2 : public Pane {
public:
    using CHisChartModule::DrawFunc_Band;
    using CHisChartModule::DrawFunc_Bmp;
    using CHisChartModule::DrawFunc_Fillrgn;
    using CHisChartModule::DrawFunc_Gbk;
    using CHisChartModule::DrawFunc_HitTipInfo;
    using CHisChartModule::DrawFunc_ICon;
    using CHisChartModule::DrawFunc_KLine;
    using CHisChartModule::DrawFunc_Line;
    using CHisChartModule::DrawFunc_Number_Fix;
    using CHisChartModule::DrawFunc_PolyLine;
    using CHisChartModule::DrawFunc_Sign;
    using CHisChartModule::DrawFunc_StickLine;
    using CHisChartModule::DrawFunc_Text;
    using CHisChartModule::DrawFunc_Text_Fix;
};

class FormulaDrawTest : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        g_MyUiColor[0] = RGB(0, 0, 0);
        g_MyUiColor[1] = RGB(255, 60, 60);
        g_MyUiColor[2] = RGB(0, 200, 200);
        canvas = std::make_unique<Canvas>(460, 300, g_MyUiColor[0]);
        canvas->dc.SetRecorder(rec);
        Load(Bars(std::vector<float>(10, 10.0f)));
        pane = std::make_unique<Pane2>();
        pane->m_pHisQuotes = chart.get();
        pane->Size(CRect(0, 20, 400, 220));
        pane->m_fMax = 20;
        pane->m_fMin = 0;
    }
    // A command line over the ten bars: condition per bar and draw records.
    CExpression* Command(short style, std::vector<float> cond, std::vector<DrawRecord> recs = {}) {
        cond.resize(10, 0);
        recs.resize(10, DrawRecord{0, 0, 0, 0});
        delete pane->m_pInd;
        pane->m_pInd = MakeIndicator("F", {{style, cond, recs}});
        CExpression* e = pane->m_pInd->m_arExp[0];
        e->m_bHitTest = 1;
        e->ResetHitRecords(10);
        return e;
    }
    int Row(float v) { return pane->Value2Y(v, 1); }
    int X(int i) { return chart->Pos2X(static_cast<short>(i)); }
    std::vector<DrawCall> Calls(DrawKind kind) const { return rec->CallsOf(kind); }
    // The straight lines drawn, whether one call drew each or one call several.
    std::vector<DrawCall> Segments() const { return rec->Segments(); }
    std::shared_ptr<platform::DcRecorder> rec = std::make_shared<platform::DcRecorder>();
    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<Pane2> pane;
};

TEST_F(FormulaDrawTest, PolyLineOnOneBarDrawsNothingButRecordsItsHit) {
    CExpression* e = Command(20, {0, 0, 1}, {{}, {}, {5, 0, 0, 0}});
    pane->DrawFunc_PolyLine(&canvas->dc, RGB(1, 1, 1), e);
    EXPECT_TRUE(Segments().empty());
    EXPECT_EQ(e->m_pHitRec[2].x, X(2));
    EXPECT_EQ(e->m_pHitRec[2].top, Row(5));
    EXPECT_EQ(e->m_pHitRec[2].bottom, Row(5) + 10);
    // Two bars join; a width of 0 draws nothing.
    rec->Clear();
    e = Command(20, {1, 0, 1}, {{4, 0, 0, 0}, {}, {5, 0, 0, 0}});
    pane->DrawFunc_PolyLine(&canvas->dc, RGB(1, 1, 1), e);
    ASSERT_EQ(Segments().size(), 1u);
    EXPECT_EQ(Segments()[0].penColor, RGB(1, 1, 1));
    rec->Clear();
    e->m_nWidth = 0;
    pane->DrawFunc_PolyLine(&canvas->dc, RGB(1, 1, 1), e);
    EXPECT_EQ(rec->Size(), 0u);
}

TEST_F(FormulaDrawTest, DrawLineExtensions) {
    struct Case {
        const char* what;
        int startBar, endBar;
        float startPrice, endPrice;
        BYTE expand;
        int lines;
        // the extension's end, when there is one
        int toX, toY;
    };
    const int right = 399;
    const Case cases[] = {
        {"same bar, rising: vertical up to the maximum", 3, 3, 5, 8, 1, 2, X(3), Row(20)},
        {"same bar, falling: vertical down to the minimum", 3, 3, 8, 5, 1, 2, X(3), Row(0)},
        {"same point: no extension", 3, 3, 5, 5, 1, 1, 0, 0},
        {"same row on two bars: horizontal to the right edge", 2, 4, 5, 5, 1, 2, right, Row(5)},
        {"no expand flag", 2, 4, 5, 8, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec->Clear();
        std::vector<float> cond(10, 0);
        std::vector<DrawRecord> recs(10, DrawRecord{0, 0, 0, 0});
        cond[c.startBar] = 1;
        recs[c.startBar].valA = c.startPrice;
        recs[c.endBar].valB = 1;
        recs[c.endBar].valC = c.endPrice;
        CExpression* e = Command(21, cond, recs);
        e->m_DrawParam[0] = c.expand;
        pane->DrawFunc_Line(&canvas->dc, RGB(1, 1, 1), e);
        const auto lines = Calls(DrawKind::Line);
        ASSERT_EQ(lines.size(), static_cast<size_t>(c.lines));
        EXPECT_EQ(lines[0].points[0].y, Row(c.startPrice));
        EXPECT_EQ(lines[0].points[1].y, Row(c.endPrice));
        if (c.lines == 2) {
            EXPECT_EQ(lines[1].points[1].x, c.toX);
            EXPECT_EQ(lines[1].points[1].y, c.toY);
        }
    }
    // A sloping segment runs on to the maximum's row, or to the right edge when it gets there first.
    rec->Clear();
    std::vector<DrawRecord> recs(10, DrawRecord{0, 0, 0, 0});
    recs[1].valA = 5;
    recs[2] = DrawRecord{0, 1, 6, 0};
    CExpression* e = Command(21, {0, 1}, recs);
    e->m_DrawParam[0] = 1;
    pane->DrawFunc_Line(&canvas->dc, RGB(1, 1, 1), e);
    const auto lines = Calls(DrawKind::Line);
    ASSERT_EQ(lines.size(), 2u);
    const double slope = static_cast<double>(Row(6) - Row(5)) / (X(2) - X(1));
    const int tx = static_cast<int>((Row(20) - Row(6)) / slope + X(2));
    if (tx < 400) {
        EXPECT_EQ(lines[1].points[1].x, tx);
        EXPECT_EQ(lines[1].points[1].y, Row(20));
    } else {
        EXPECT_EQ(lines[1].points[1].x, right);
        EXPECT_EQ(lines[1].points[1].y, static_cast<int>(slope * (right - X(2))) + Row(6));
    }
}

TEST_F(FormulaDrawTest, KLineWithOpenEqualToCloseIsHollowAndRising) {
    CExpression* e = Command(22, {}, {{10, 12, 8, 10}, {12, 13, 9, 10}});
    chart->m_nDrawEnd = 2;
    pane->DrawFunc_KLine(&canvas->dc, RGB(1, 1, 1), e);
    const auto frames = Calls(DrawKind::FrameRect);
    const auto fills = Calls(DrawKind::FillRect);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(frames[0].brushColor, g_MyUiColor[1]);
    EXPECT_EQ(frames[0].rect.bottom - frames[0].rect.top, 1);
    EXPECT_EQ(fills[0].brushColor, g_MyUiColor[2]);
    EXPECT_EQ(e->m_pHitRec[0].top, Row(12));
    EXPECT_EQ(e->m_pHitRec[0].bottom, Row(8));
}

TEST_F(FormulaDrawTest, StickLineWidthsAndEmptyModes) {
    struct Case {
        float width;
        int16_t empty;
        DrawKind kind;
        int wide;  // pixels of the stick, for fills and frames
    };
    // 1000 bars on 16 pixels per bar: WidthPerPos / 3.75 = 4.
    chart->m_rect = chart->m_rcChart = CRect(0, 0, 25 + 16 * 10, 300);
    chart->m_nScreenBars = 10;
    const Case cases[] = {
        {0, 0, DrawKind::FillRect, 1},   {2, 0, DrawKind::FillRect, 9}, {-1, 0, DrawKind::FillRect, 9},
        {4, 1, DrawKind::FrameRect, 17}, {2, -1, DrawKind::Line, 0},
    };
    for (const Case& c : cases) {
        rec->Clear();
        CExpression* e = Command(23, {0, 1}, {{}, {4, 8, 0, 0}});
        PutParam(*e, 0, c.width);
        PutParam(*e, 4, c.empty);
        pane->DrawFunc_StickLine(&canvas->dc, RGB(1, 1, 1), e);
        const auto calls = Calls(c.kind);
        if (c.kind == DrawKind::Line) {
            ASSERT_EQ(calls.size(), 4u);
            EXPECT_EQ(calls[0].penStyle, PS_DOT);
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << c.width;
        EXPECT_EQ(calls[0].rect.right - calls[0].rect.left, c.wide) << c.width;
        EXPECT_EQ(calls[0].rect.top, Row(8));
        EXPECT_EQ(calls[0].rect.bottom, Row(4));
    }
}

TEST_F(FormulaDrawTest, TextsAreCutAtTheChartEdgeAndKeptInsideThePane) {
    chart->m_rect = chart->m_rcChart =
        CRect(0, 0, 300, 300);  // bars closer together, the chart's right edge at 300
    chart->m_nScreenBars = 10;
    std::vector<float> cond(10, 0);
    std::vector<DrawRecord> recs(10, DrawRecord{10, 0, 0, 0});
    cond[2] = 1;  // in the middle
    cond[9] = 1;  // near the right edge
    recs[9].valA = 10;
    CExpression* e = Command(26, cond, recs);
    PutText(*e, "A rather long text");
    pane->DrawFunc_Text(&canvas->dc, RGB(1, 1, 1), e);
    auto texts = Calls(DrawKind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rect.left, X(2));
    EXPECT_EQ(texts[0].rect.top, Row(10) - 6);
    EXPECT_EQ(texts[1].rect.right, 300);
    // Leaving the pane vertically: not drawn. An offset moves the text down.
    rec->Clear();
    recs[2].valA = 0;  // the bottom row: the text would reach below the pane
    e = Command(26, {0, 0, 1}, recs);
    PutText(*e, "x");
    pane->DrawFunc_Text(&canvas->dc, RGB(1, 1, 1), e);
    EXPECT_TRUE(Calls(DrawKind::Text).empty());
    e->m_fExtra[0] = -10;
    pane->DrawFunc_Text(&canvas->dc, RGB(1, 1, 1), e);
    ASSERT_EQ(Calls(DrawKind::Text).size(), 1u);
    EXPECT_EQ(Calls(DrawKind::Text)[0].rect.top, Row(0) - 16);
}

TEST_F(FormulaDrawTest, FixedTextsAndNumbers) {
    // A range of 0..0 becomes 0.01..0.03 first; a condition of 0 still draws.
    pane->m_fMax = pane->m_fMin = 0;
    CExpression* e = Command(27, {});
    PutText(*e, "fix");
    e->m_fExtra[0] = 0;
    e->m_fExtra[1] = 0.5f;
    e->m_fExtra[2] = 0.5f;
    pane->DrawFunc_Text_Fix(&canvas->dc, RGB(1, 1, 1), e);
    EXPECT_FLOAT_EQ(pane->m_fMax, 0.03f);
    EXPECT_FLOAT_EQ(pane->m_fMin, 0.01f);
    auto texts = Calls(DrawKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rect.left, chart->GetChartRect().Width() / 2);
    EXPECT_EQ(texts[0].rect.top, pane->Value2Y(0.02f, 1));
    rec->Clear();
    e->m_fExtra[0] = -1;  // a negative condition draws nothing
    pane->DrawFunc_Text_Fix(&canvas->dc, RGB(1, 1, 1), e);
    EXPECT_TRUE(Calls(DrawKind::Text).empty());

    pane->m_fMax = 20;
    pane->m_fMin = 0;
    rec->Clear();
    e = Command(33, {1, 1, 1, 1},
                {{0.1f, 1, 5, 0}, {0.11f, 2.5f, 5, 0}, {kPaneFormulaDrawTestNo, 3, 5, 0}, {1, 4, 0, 0}});
    pane->DrawFunc_Number_Fix(&canvas->dc, RGB(1, 1, 1), e);
    texts = Calls(DrawKind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "2.50");
    EXPECT_EQ(texts[0].points[0].y, Row(5));
    EXPECT_EQ(texts[1].text, "4.00");
    EXPECT_EQ(texts[1].points[0].y, pane->m_rect.bottom - view->m_nDigitHeight);  // pulled inside
}

TEST_F(FormulaDrawTest, IconsAndPictures) {
    CExpression* e = Command(25, {0, 1}, {{}, {10, 0, 0, 0}});
    PutParam<int16_t>(*e, 0, 0);
    pane->DrawFunc_ICon(&canvas->dc, 0, e);
    EXPECT_EQ(rec->Size(), 0u);  // icon 0: nothing
    PutParam<int16_t>(*e, 0, 44);
    pane->DrawFunc_ICon(&canvas->dc, 0, e);
    EXPECT_EQ(rec->Size(), 0u);  // past the strip: nothing
    PutParam<int16_t>(*e, 0, 1);
    const COLORREF before = canvas->dc.GetPixel(X(1), Row(10) + 9);
    pane->DrawFunc_ICon(&canvas->dc, 0, e);
    EXPECT_NE(canvas->dc.GetPixel(X(1), Row(10) + 9), before);  // the red arrow's shaft

    // Pictures need a bare file name that loads; DRAWGBK without colours or picture draws nothing.
    rec->Clear();
    for (const char* name : {"", "..\\..\\secret", "missing"}) {
        e = Command(30, {0, 1}, {{}, {10, 0, 0, 0}});
        e->m_strText = name;
        pane->DrawFunc_Bmp(&canvas->dc, 0, e);
        e = Command(31, {});
        e->m_fExtra[0] = 1;
        e->m_strText = name;
        pane->DrawFunc_Gbk(&canvas->dc, 0, e);
    }
    EXPECT_EQ(rec->Size(), 0u);
}

TEST_F(FormulaDrawTest, PicturesOfTheProgramFolderInPixels) {
    // Left half red, right half blue: a 6 x 4 picture fits the pane, a 500 x 8 one does not.
    auto halves = [](int w) { return [w](int x, int) { return x < w / 2 ? kLeftHalf : kRightHalf; }; };
    WritePicture("halves", 6, 4, halves(6));
    WritePicture("wide", 500, 8, halves(500));
    const CRect area = pane->m_rect;  // (0, 20) .. (400, 220)

    // DRAWBMP: the whole picture with its top-left at (x - width / 2, row of the price).
    CExpression* e = Command(30, {0, 1}, {{}, {10, 0, 0, 0}});
    e->m_strText = "halves";
    pane->DrawFunc_Bmp(&canvas->dc, 0, e);
    EXPECT_EQ(canvas->dc.GetPixel(X(1) - 3, Row(10)), kLeftHalf);
    EXPECT_EQ(canvas->dc.GetPixel(X(1) + 2, Row(10) + 3), kRightHalf);
    EXPECT_NE(canvas->dc.GetPixel(X(1) - 4, Row(10)), kLeftHalf);
    EXPECT_NE(canvas->dc.GetPixel(X(1), Row(10) + 4), kRightHalf);

    struct Case {
        const char* what;
        const char* name;
        float stretch;
        CPoint left, right;  // pixels that must show the left and the right half
        CPoint outside;      // a pixel the picture leaves alone
    };
    const Case cases[] = {
        {"fits: centred",
         "halves",
         0,
         {area.left + 197, area.top + 98},
         {area.left + 202, area.top + 101},
         {area.left + 196, area.top + 98}},
        {"stretched over the pane",
         "halves",
         1,
         {area.left + 5, area.top + 5},
         {area.right - 2, area.bottom - 2},
         {area.left + 5, area.top - 1}},
        {"too wide: at the top-left corner",
         "wide",
         0,
         {area.left, area.top},
         {area.right - 1, area.top + 7},
         {area.left, area.top + 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        canvas->dc.FillSolidRect(0, 0, 460, 300, RGB(0, 0, 0));
        e = Command(31, {});
        e->m_fExtra[0] = 1;
        e->m_fExtra[2] = c.stretch;
        e->m_strText = c.name;
        pane->DrawFunc_Gbk(&canvas->dc, 0, e);
        EXPECT_EQ(canvas->dc.GetPixel(c.left.x, c.left.y), kLeftHalf);
        EXPECT_EQ(canvas->dc.GetPixel(c.right.x, c.right.y), kRightHalf);
        EXPECT_EQ(canvas->dc.GetPixel(c.outside.x, c.outside.y), RGB(0, 0, 0));
    }
    // With a colour the picture is ignored: the gradient runs from it to black.
    canvas->dc.FillSolidRect(0, 0, 460, 300, RGB(0, 0, 0));
    e = Command(31, {});
    e->m_fExtra[0] = 1;
    e->m_strText = "halves";
    PutParam<int32_t>(*e, 0, static_cast<int32_t>(RGB(0, 90, 0)));
    pane->DrawFunc_Gbk(&canvas->dc, 0, e);
    EXPECT_EQ(canvas->dc.GetPixel(area.left + 197, area.top + 98), RGB(0, 90 * (200 - 98) / 200, 0));
}

TEST_F(FormulaDrawTest, TradeSignHeadlineTagMarksAndTipRectangles) {
    std::vector<DrawRecord> recs(10, DrawRecord{0, 0, 0, 0});
    recs[2] = DrawRecord{7, 1, 0, 0};   // entry, tip 7
    recs[5] = DrawRecord{8, 2, 0, 0};   // exit, tip 8
    recs[6] = DrawRecord{99, 1, 0, 0};  // entry without a tip record
    recs[7] = DrawRecord{8, 3, 0, 0};   // no sign
    struct Case {
        const char* headline;
        COLORREF colour;
    };
    const COLORREF line = RGB(5, 6, 7);
    const Case cases[] = {
        {"看多, 明天开盘价在9.50以下看空", g_MyUiColor[4]},  // both: the falling colour
        {"看多", g_MyUiColor[3]},
        {"该股不适合本系统的的优化模型!", line},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headline);
        rec->Clear();
        CExpression* e = Command(29, {}, recs);
        e->m_fExtra[0] = 1;
        e->m_fExtra[3] = 9.5f;
        e->m_strText = c.headline;
        auto tip = [&](int id, const char* text) {
            tagHisTechInfoFile record{};
            record.nSerial = id;
            std::snprintf(record.szText, sizeof record.szText, "%s", text);
            pane->m_pInd->m_arTechInfo.Add(record);
        };
        tip(3, "看多,多转空转价位:9.50");
        tip(7, "入场价位:9.80");
        tip(8, "出场价位:10.20");
        pane->DrawFunc_Sign(&canvas->dc, line, e);
        const auto texts = Calls(DrawKind::Text);
        ASSERT_EQ(texts.size(), 2u) << rec->Dump();
        EXPECT_EQ(platform::Utf8ToGbk(texts[0].text), c.headline);
        EXPECT_EQ(texts[0].textColor, c.colour);
        const int x0 = static_cast<int>(static_cast<float>(chart->GetChartRect().Width()) * 0.01f);
        EXPECT_EQ(texts[0].rect.left, x0);
        EXPECT_EQ(texts[0].rect.top, pane->m_rect.top + 20);
        const int h = texts[0].rect.bottom - texts[0].rect.top;
        // The turning price, in the volume colour, right of the pane at its row.
        const int xr = pane->m_rect.right - 30;
        EXPECT_EQ(texts[1].text, "9.50");
        EXPECT_EQ(texts[1].textColor, g_MyUiColor[8]);
        EXPECT_EQ(texts[1].rect.left, xr + 2);
        EXPECT_EQ(texts[1].rect.top, Row(9.5f));
        const auto& tips = pane->m_pInd->m_arTechInfo;
        EXPECT_EQ(tips[0].rect.left, xr + 2);
        EXPECT_EQ(tips[0].rect.top, Row(9.5f) + h + 2);
        EXPECT_EQ(tips[0].rect.right, xr + 23);
        EXPECT_EQ(tips[0].rect.bottom, Row(9.5f) + h + 18);
        const int high = Row(chart->m_Drawn[2].m_fHigh);
        const int low = Row(chart->m_Drawn[5].m_fLow);
        EXPECT_EQ(CRect(tips[1].rect), CRect(X(2) - 8, high - 16, X(2) + 13, high));
        EXPECT_EQ(CRect(tips[2].rect), CRect(X(5) - 8, low + 2, X(5) + 13, low + 18));
        // The faces of the title icons fill the marks' squares.
        EXPECT_NE(canvas->dc.GetPixel(X(2), high - 8), g_MyUiColor[0]);
        EXPECT_NE(canvas->dc.GetPixel(X(5), low + 10), g_MyUiColor[0]);
    }
    // Without the headline flag only the final mark is drawn: formula icon 1 left of the last
    // bar at the reference price's row; tip rectangles stay.
    rec->Clear();
    CExpression* e = Command(29, {}, recs);
    e->m_fExtra[2] = 1;
    PutParam<int16_t>(*e, 0, 1);
    chart->m_fPreClose = 10;
    const COLORREF before = canvas->dc.GetPixel(X(9) - 16 + 9, Row(10) + 9);
    pane->DrawFunc_Sign(&canvas->dc, line, e);
    EXPECT_TRUE(Calls(DrawKind::Text).empty());
    EXPECT_NE(canvas->dc.GetPixel(X(9) - 16 + 9, Row(10) + 9), before);
    EXPECT_EQ(pane->m_pInd->m_arTechInfo.GetSize(), 0);
}

TEST_F(FormulaDrawTest, GradientBackgroundInPixels) {
    struct Case {
        bool horizontal;
        COLORREF from, to;
    };
    const Case cases[] = {{false, RGB(200, 0, 100), RGB(0, 100, 200)},
                          {true, RGB(0, 0, 0), RGB(250, 250, 0)}};
    for (const Case& c : cases) {
        CExpression* e = Command(31, {});
        e->m_fExtra[0] = 1;
        e->m_fExtra[1] = c.horizontal ? 1.0f : 0.0f;
        e->m_strText = "ignored";
        PutParam<int32_t>(*e, 0, static_cast<int32_t>(c.from));
        PutParam<int32_t>(*e, 4, static_cast<int32_t>(c.to));
        pane->DrawFunc_Gbk(&canvas->dc, 0, e);
        const CRect r = pane->m_rect;
        const int n = c.horizontal ? r.Width() : r.Height();
        for (int k : {0, n / 3, n - 1}) {
            auto ch = [&](int a, int b) { return k * b / n + a * (n - k) / n; };
            const COLORREF want =
                RGB(ch(GetRValue(c.from), GetRValue(c.to)), ch(GetGValue(c.from), GetGValue(c.to)),
                    ch(GetBValue(c.from), GetBValue(c.to)));
            const COLORREF got = c.horizontal ? canvas->dc.GetPixel(r.left + k, r.top + 50)
                                              : canvas->dc.GetPixel(r.left + 50, r.top + k);
            EXPECT_EQ(got, want) << "step " << k;
        }
        if (!c.horizontal) canvas->Save("kline_gradient_background.png");
    }
    // A flag other than 1 paints nothing.
    rec->Clear();
    CExpression* e = Command(31, {});
    PutParam<int32_t>(*e, 0, 255);
    pane->DrawFunc_Gbk(&canvas->dc, 0, e);
    EXPECT_EQ(rec->Size(), 0u);
}

TEST_F(FormulaDrawTest, BandsAndRegionsAndHitTipRecords) {
    // DRAWBAND: one region per pair of bars, coloured by the order of the two values.
    CExpression* e = Command(24, {}, {{12, 8, 0, 0}, {12, 8, 0, 0}, {8, 12, 0, 0}});
    chart->m_nDrawEnd = 3;
    PutParam<int32_t>(*e, 0, static_cast<int32_t>(RGB(200, 0, 0)));
    PutParam<int32_t>(*e, 4, static_cast<int32_t>(RGB(0, 0, 200)));
    pane->DrawFunc_Band(&canvas->dc, 0, e);
    const auto regions = Calls(DrawKind::Region);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[1].rect.left, X(1));
    const int middle = (Row(12) + Row(8)) / 2;
    EXPECT_EQ(canvas->dc.GetPixel((X(0) + X(1)) / 2, middle), RGB(200, 0, 0));  // first value above
    EXPECT_EQ(canvas->dc.GetPixel((X(1) + X(2)) / 2, middle), RGB(0, 0, 200));  // below at the later bar
    EXPECT_EQ(e->m_pHitRec[2].top, Row(8));

    // FILLRGN: a vertical line per bar whose condition is above 0.
    rec->Clear();
    e = Command(40, {}, {{4, 1, 8, 0}, {4, 0, 8, 0}, {6, 0.5f, 2, 0}});
    PutParam<int32_t>(*e, 0, static_cast<int32_t>(RGB(9, 9, 9)));
    pane->DrawFunc_Fillrgn(&canvas->dc, 0, e);
    const auto lines = Calls(DrawKind::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].points[0].y, Row(6));
    EXPECT_EQ(lines[1].points[1].y, Row(2));
    EXPECT_EQ(lines[1].penColor, RGB(9, 9, 9));

    // DRAWHITTIP: each mode's tip square goes into the record of the bar's id.
    struct Case {
        float mode;
        int tipY;  // row of the tip square's top
    };
    const int bottom = pane->m_rect.bottom;
    const Case cases[] = {{1, bottom}, {2, Row(10)}, {3, Row(10)}, {0, Row(10)}};
    for (const Case& c : cases) {
        rec->Clear();
        e = Command(28, {}, {{0, 10, 0, 0}, {7, 10, 0, 0}, {99, 10, 0, 0}});
        tagHisTechInfoFile record{};
        record.nSerial = 7;
        pane->m_pInd->m_arTechInfo.Add(record);
        e->m_fExtra[0] = c.mode;
        pane->DrawFunc_HitTipInfo(&canvas->dc, RGB(5, 5, 5), e);
        const RECT r = pane->m_pInd->m_arTechInfo[0].rect;
        EXPECT_EQ(r.left, X(1)) << c.mode;
        EXPECT_EQ(r.top, c.tipY) << c.mode;
        EXPECT_EQ(r.right - r.left, 20);
        EXPECT_EQ(r.bottom - r.top, 20);
    }
}

TEST_F(FormulaDrawTest, PictureOfEveryCommand) {
    Canvas picture(460, 260, RGB(0, 0, 0));
    Load(Bars(std::vector<float>(20, 10.0f)));
    chart->m_rect = chart->m_rcChart = CRect(0, 0, 460, 260);
    auto* ind = new CIndicator;
    ind->m_strName = "ALL";
    auto add = [&](short style, std::vector<float> cond, std::vector<DrawRecord> recs, int colour = -1) {
        cond.resize(20, 0);
        recs.resize(20, DrawRecord{0, 0, 0, 0});
        CIndicator* one = MakeIndicator("x", {{style, cond, recs}});
        CExpression* e = one->m_arExp[0];
        one->m_arExp.RemoveAll();
        delete one;
        e->m_nColor = colour;
        ind->m_arExp.Add(e);
        return e;
    };
    CExpression* gbk = add(31, {}, {});
    gbk->m_fExtra[0] = 1;
    PutParam<int32_t>(*gbk, 0, static_cast<int32_t>(RGB(10, 10, 40)));
    PutParam<int32_t>(*gbk, 4, static_cast<int32_t>(RGB(40, 10, 10)));
    std::vector<DrawRecord> band;
    for (int i = 0; i < 20; ++i)
        band.push_back(DrawRecord{12 + 2 * std::sin(i / 3.0f), 12 + 2 * std::cos(i / 3.0f), 0, 0});
    CExpression* b = add(24, {}, band);
    PutParam<int32_t>(*b, 0, static_cast<int32_t>(RGB(120, 40, 40)));
    PutParam<int32_t>(*b, 4, static_cast<int32_t>(RGB(40, 40, 120)));
    std::vector<float> every(20, 1);
    std::vector<DrawRecord> poly;
    for (int i = 0; i < 20; ++i) poly.push_back(DrawRecord{15 + std::sin(i / 2.0f), 0, 0, 0});
    add(20, every, poly);
    std::vector<DrawRecord> k;
    for (int i = 0; i < 20; ++i) k.push_back(DrawRecord{6.0f + (i % 3), 9.5f, 4.5f, 8.0f - (i % 2)});
    add(22, {}, k);
    std::vector<DrawRecord> sticks(20, DrawRecord{1, 3, 0, 0});
    CExpression* s = add(23, every, sticks, static_cast<int>(RGB(200, 200, 0)));
    PutParam<float>(*s, 0, 1);
    std::vector<DrawRecord> line(20, DrawRecord{0, 0, 0, 0});
    line[2].valA = 17;
    line[6] = DrawRecord{0, 1, 18, 0};
    CExpression* l = add(21, {0, 0, 1}, line, static_cast<int>(RGB(255, 255, 255)));
    l->m_DrawParam[0] = 1;
    CExpression* icon = add(25, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1},
                            std::vector<DrawRecord>(20, DrawRecord{19, 0, 0, 0}));
    PutParam<int16_t>(*icon, 0, 1);
    CExpression* text =
        add(26, {0, 0, 0, 0, 0, 0, 0, 0, 1}, std::vector<DrawRecord>(20, DrawRecord{3, 0, 0, 0}),
            static_cast<int>(RGB(255, 255, 255)));
    PutText(*text, "DRAWTEXT");
    CExpression* fix = add(27, {}, {}, static_cast<int>(RGB(0, 255, 0)));
    PutText(*fix, "DRAWTEXT_FIX");
    fix->m_fExtra[1] = 0.6f;
    fix->m_fExtra[2] = 0.05f;
    add(33, {}, std::vector<DrawRecord>(20, DrawRecord{0, 0, 0, 0}));
    CExpression* num = ind->m_arExp[ind->m_arExp.GetSize() - 1];
    num->m_pDrawRec[15] = DrawRecord{1, 12.34f, 2, 0};
    std::vector<DrawRecord> rgn(20, DrawRecord{0, 0, 0, 0});
    for (int i = 14; i < 18; ++i) rgn[i] = DrawRecord{5, 1, 7, 0};
    CExpression* r = add(40, {}, rgn);
    PutParam<int32_t>(*r, 0, static_cast<int32_t>(RGB(0, 180, 255)));
    std::vector<DrawRecord> signs(20, DrawRecord{0, 0, 0, 0});
    signs[3].valB = 1;
    signs[11].valB = 2;
    CExpression* sign = add(29, {}, signs);
    sign->m_fExtra[0] = 1;
    sign->m_fExtra[2] = 1;
    sign->m_fExtra[3] = 13;
    sign->m_strText = "看多, 明天开盘价在13.00以下看空";
    PutParam<int16_t>(*sign, 0, 1);
    auto full = std::make_unique<Pane2>();
    full->m_pHisQuotes = chart.get();
    full->Size(CRect(0, 0, 430, 260));
    full->m_pInd = ind;
    full->m_fMax = 20;
    full->m_fMin = 0;
    full->Draw(&picture.dc, 1);
    EXPECT_TRUE(picture.Save("kline_formula_commands.png"));
}

}  // namespace
