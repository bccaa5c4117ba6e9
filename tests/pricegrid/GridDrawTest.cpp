// The quote grid's layout (rows per page, visible columns, column scroll, two-column halves) and
// its painting: titles, the flash colour, the selected row's bar or underline, value slots and
// the gradient's pixels; and a picture of a page.
#include "GridPageFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/blocksets/Group.h"
#include "src/appstate/SysConfig.h"
#include "src/stockdb/Stock.h"

#include "platform/core/CodePage.h"
#include "platform/display/Headless.h"
#include "platform/user/Window.h"

#include "tools/quotesim/Market.h"
#include "tools/quotesim/Snapshot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <cstring>
#include <set>

namespace gridtest {
namespace {

namespace hl = platform::display::headless;
using platform::DrawCall;
using platform::DrawKind;

class GridDrawTest : public GridPageFixture {
protected:
    // The fills of one colour, as rectangles.
    static std::vector<CRect> FillsOf(const RecordedDc& canvas, COLORREF colour) {
        std::vector<CRect> out;
        for (const DrawCall& call : canvas.recorder->CallsOf(DrawKind::FillRect))
            if (call.color == colour || call.brushColor == colour) out.emplace_back(call.rect);
        return out;
    }
};

TEST_F(GridDrawTest, RowsPerPageFollowTheHeightBetweenOneAndFifty) {
    Columns({-2, -1, 2});
    const struct {
        int height;
        int charHeight;
        int rows;
    } cases[] = {
        {30, 14, 1},                    // less than two rows: still one
        {39, 14, 1},                    // title plus not quite a row
        {540, 14, 26},                  // 27 row heights: the title and 26 rows
        {2000, 14, 50}, {540, -6, 26},  // no row height
        {540, -10, 26},
    };
    for (const auto& c : cases) {
        child->m_nCharHeight = c.charHeight;
        grid.Size(CRect(0, 0, 800, c.height));
        EXPECT_EQ(grid.m_nRowsPerPage, c.rows) << c.height << " " << c.charHeight;
    }
}

TEST_F(GridDrawTest, ColumnsTenElevenAndPastTwentyTwoNeverShowAndScrollingKeepsTheFirstFour) {
    grid.SetType(0);
    ASSERT_EQ(grid.GetFieldCount(), 27);
    grid.Size(CRect(0, 0, 5000, 400));
    for (int k = 0; k < grid.GetFieldCount(); ++k) {
        const CGridField* f = grid.GetField(k);
        const bool never = k == 10 || k == 11 || k > 22;
        EXPECT_EQ(f->m_bVisible, never ? 0 : 1) << "column " << k;
        if (never) {
            EXPECT_EQ(f->m_nRight, f->m_nLeft) << "column " << k;
        }
    }
    EXPECT_EQ(grid.GetField(0)->m_nLeft, 0);
    EXPECT_EQ(grid.GetField(1)->m_nLeft, grid.GetField(0)->m_nRight);

    const short fourthRight = grid.GetField(3)->m_nRight;
    const short fifthWidth = grid.GetField(5)->m_nRight - grid.GetField(5)->m_nLeft;
    EXPECT_EQ(grid.KeyDown(VK_RIGHT), 1);
    EXPECT_EQ(grid.m_nColScroll, 1);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(grid.GetField(k)->m_bVisible, 1) << "column " << k;
    EXPECT_EQ(grid.GetField(4)->m_bVisible, 0);
    EXPECT_EQ(grid.GetField(5)->m_nLeft, fourthRight) << "column 5 takes column 4's place";
    EXPECT_EQ(grid.GetField(5)->m_nRight - grid.GetField(5)->m_nLeft, fifthWidth);
    EXPECT_EQ(grid.KeyDown(VK_LEFT), 1);
    EXPECT_EQ(grid.KeyDown(VK_LEFT), 0) << "not below 0";

    // A narrow page: once the width is used up every later column is hidden at the limit.
    grid.Size(CRect(0, 0, 200, 400));
    int firstHidden = -1;
    for (int k = 0; k < grid.GetFieldCount() && firstHidden < 0; ++k)
        if (!grid.GetField(k)->m_bVisible) firstHidden = k;
    ASSERT_GT(firstHidden, 0);
    EXPECT_LT(grid.GetField(firstHidden - 1)->m_nLeft, 200);
    for (int k = firstHidden; k < 10; ++k) EXPECT_EQ(grid.GetField(k)->m_bVisible, 0) << "column " << k;
}

TEST_F(GridDrawTest, RowTwentyOfATwoColumnPageStartsTheRightHalfAtTheTop) {
    Columns({-2, -1, 2});
    grid.m_bTwoColumn = 1;
    grid.Size(CRect(0, 0, 801, 21 * kRowHeight));
    ASSERT_EQ(grid.m_nRowsPerPage, 20);
    EXPECT_EQ(grid.Pos2Rect(0), CRect(0, kRowHeight, 400, 2 * kRowHeight - 1));
    EXPECT_EQ(grid.Pos2Rect(19), CRect(0, 20 * kRowHeight, 400, 21 * kRowHeight - 1));
    EXPECT_EQ(grid.Pos2Rect(20), CRect(401, kRowHeight, 801, 2 * kRowHeight - 1));
    EXPECT_EQ(grid.Pos2Rect(39), CRect(401, 20 * kRowHeight, 801, 21 * kRowHeight - 1));

    // Cells of the right half take the columns moved by half the width; titles show in both.
    Page(40);
    ASSERT_EQ(grid.m_nShowRows, 40);
    RecordedDc canvas(801, 21 * kRowHeight);
    grid.Draw(&canvas.dc, 1);
    const std::string left = "600000";
    const std::string right = "600020";
    int titles = 0;
    int found = 0;
    for (const DrawCall& call : canvas.recorder->CallsOf(DrawKind::Text)) {
        if (call.text == left) {
            ++found;
            EXPECT_LT(call.rect.left, 400);
        }
        if (call.text == right) {
            ++found;
            EXPECT_GE(call.rect.left, 401);
            EXPECT_EQ(call.rect.top, kRowHeight);
        }
        if (call.text == platform::GbkToUtf8("代码")) ++titles;
    }
    EXPECT_EQ(found, 2);
    EXPECT_EQ(titles, 2);
}

// A list without members says so in its first row: the favourites how to add one, another list
// its name; a list with members and a damaged group's own notice say nothing of the kind.
TEST_F(GridDrawTest, AnEmptyListSaysSoWhereItsFirstRowWouldBe) {
    Columns({-2, -1, 2});
    grid.Size(CRect(0, 0, 800, 300));
    const auto drawn = [&] {
        RecordedDc canvas(800, 300);
        grid.Draw(&canvas.dc, 1);
        std::string all;
        for (const DrawCall& call : canvas.recorder->CallsOf(DrawKind::Text)) all += call.text + "|";
        return all;
    };
    const auto has = [](const std::string& all, const char* gbk) {
        return all.find(platform::GbkToUtf8(gbk)) != std::string::npos;
    };
    // A page of a list with members (the market's code list is in) says nothing of the kind.
    Page(5);
    std::string all = drawn();
    EXPECT_FALSE(has(all, "没有证券")) << all;
    EXPECT_FALSE(has(all, "还没有股票")) << all;

    grid.m_Group.m_strClassName = CGroup::kFavouritesClass;
    grid.m_Group.m_strGroupName = CGroup::kFavouritesClass;
    grid.m_Group.m_arrStock.RemoveAll();
    grid.m_Group.m_arrID.RemoveAll();
    grid.m_nShowRows = 0;
    all = drawn();
    EXPECT_TRUE(has(all, "自选股中还没有股票")) << all;
    EXPECT_TRUE(has(all, "Alt+Z")) << all;

    grid.m_Group.MakeGroup(5);  // 上证债券: the test market holds none
    grid.m_Group.init();
    ASSERT_EQ(grid.m_Group.m_arrStock.GetSize(), 0);
    all = drawn();
    EXPECT_TRUE(has(all, "上证债券 中没有证券。")) << all;

    grid.m_Group.m_strProblem = "板块文件已损坏";
    all = drawn();
    EXPECT_FALSE(has(all, "没有证券")) << all;
    grid.m_Group.m_strProblem.Empty();
}

TEST_F(GridDrawTest, TitlesCarryTheirTextAlignmentAndTheSortArrowOfTheSortedColumn) {
    Columns({-2, -1, 2, 63, 5});
    CGridField* formula = grid.AddField(-100, 10);
    formula->m_bFormula = 1;
    std::strcpy(formula->m_szFormula, "MACD.DIF");
    grid.m_nSortCol = 3;
    grid.m_nSortDir = -1;
    grid.Size(CRect(0, 0, 900, 300));
    RecordedDc canvas(900, 300);
    grid.Draw(&canvas.dc, 1);
    std::vector<DrawCall> titles;
    for (const DrawCall& call : canvas.recorder->CallsOf(DrawKind::Text))
        if (call.rect.top < kRowHeight) titles.push_back(call);
    const struct {
        int column;
        UINT align;
    } cases[] = {{0, DT_RIGHT}, {1, DT_LEFT}, {2, DT_RIGHT}, {3, DT_RIGHT}, {4, DT_RIGHT}, {5, DT_RIGHT}};
    for (const auto& c : cases) {
        const CGridField* f = grid.GetField(c.column);
        const std::string text = f->m_bFormula
                                     ? std::string(f->m_szFormula)
                                     : platform::GbkToUtf8(CStock::Field2String(f->m_nFieldID).GetString());
        auto it = std::find_if(titles.begin(), titles.end(),
                               [&](const DrawCall& call) { return call.text == text; });
        ASSERT_NE(it, titles.end()) << text;
        EXPECT_EQ(it->flags & (DT_LEFT | DT_CENTER | DT_RIGHT), c.align) << text;
        EXPECT_GE(it->rect.left, f->m_nLeft) << text;
        EXPECT_LE(it->rect.right, f->m_nRight) << text;
    }
    int arrows = 0;
    const std::string down = platform::GbkToUtf8("↓");
    for (const DrawCall& call : titles) {
        if (call.text == platform::GbkToUtf8("↑")) ADD_FAILURE() << "descending shows the down arrow";
        if (call.text != down) continue;
        ++arrows;
        EXPECT_GE(call.rect.left, grid.GetField(3)->m_nLeft);
        EXPECT_LE(call.rect.right, grid.GetField(3)->m_nRight);
    }
    EXPECT_EQ(arrows, 1) << "the arrow only on the sorted column";
}

TEST_F(GridDrawTest, TheFlashColourFillsOnlyTheCurrentPriceCellOfUnselectedRows) {
    Columns({-2, -1, 2, 3});
    grid.Size(CRect(0, 0, 600, 300));
    Page(3);
    ASSERT_EQ(grid.m_nShowRows, 3);
    for (int i = 0; i < 3; ++i) grid.Line(i)->m_crFlash = kFlash;
    grid.m_nSelRow = 1;
    RecordedDc canvas(600, 300);
    grid.Draw(&canvas.dc, 1);
    const CGridField* price = grid.GetField(2);
    std::set<int> rows;
    for (const CRect& rc : FillsOf(canvas, kFlash)) {
        EXPECT_EQ(rc.left, price->m_nLeft);
        EXPECT_EQ(rc.right, price->m_nRight);
        rows.insert(rc.top / kRowHeight - 1);
    }
    EXPECT_EQ(rows, (std::set<int>{0, 2})) << "not on the selected row, not in other columns";
}

TEST_F(GridDrawTest, TheSelectedRowGetsTheGradientBarOrTheUnderlineByTheSetting) {
    Columns({-2, -1, 2});
    grid.Size(CRect(0, 0, 600, 300));
    Page(3);
    grid.m_nSelRow = 2;
    const int top = grid.Pos2Rect(2).top;
    const int bottom = grid.Pos2Rect(2).bottom;
    const int saved = g_MySysConfig.IsTableSelBlodBar;

    g_MySysConfig.IsTableSelBlodBar = 0;
    {
        RecordedDc canvas(600, 300);
        grid.Draw(&canvas.dc, 1);
        const std::vector<CRect> lines = FillsOf(canvas, g_MyUiColor[13]);
        ASSERT_EQ(lines.size(), 3u) << "one underline per visible cell";
        for (size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(lines[k], CRect(grid.GetField(static_cast<int>(k))->m_nLeft, bottom - 1,
                                      grid.GetField(static_cast<int>(k))->m_nRight, bottom));
        }
        EXPECT_TRUE(FillsOf(canvas, RGB(0, 0, 160)).empty()) << "no bar";
    }
    g_MySysConfig.IsTableSelBlodBar = 1;
    {
        RecordedDc canvas(600, 300);
        grid.Draw(&canvas.dc, 1);
        EXPECT_TRUE(FillsOf(canvas, g_MyUiColor[13]).empty()) << "no underline";
        const std::vector<CRect> first = FillsOf(canvas, RGB(0, 0, 160));
        ASSERT_EQ(first.size(), 3u) << "each cell's bar starts with the first colour";
        for (const CRect& rc : first) EXPECT_EQ(rc.top, top);
        EXPECT_EQ(canvas.dc.GetPixel(grid.GetField(1)->m_nRight - 1, top), RGB(0, 0, 160));
    }
    g_MySysConfig.IsTableSelBlodBar = saved;
}

// The module's background is filled around the rows (each row fills its own rectangle): no
// pixel of the module is left as it was, and the line between two rows is the background.
TEST_F(GridDrawTest, TheBackgroundFillsEveryPixelTheRowsLeave) {
    const struct {
        bool twoColumn;
        int rows;
        CRect area;
    } cases[] = {
        {false, 3, CRect(0, 0, 600, 300)},  // rows end above the bottom
        {false, 12, CRect(5, 7, 405, 7 + 13 * kRowHeight)},
        {true, 30, CRect(0, 0, 801, 21 * kRowHeight)},  // the right half part-filled
        {false, 0, CRect(0, 0, 200, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        Columns({-2, -1, 2});
        grid.m_bTwoColumn = c.twoColumn ? 1 : 0;
        grid.Size(c.area);
        Page(c.rows);
        RecordedDc canvas(c.area.right + 3, c.area.bottom + 3);
        const COLORREF untouched = RGB(1, 2, 3);
        canvas.dc.FillSolidRect(0, 0, c.area.right + 3, c.area.bottom + 3, untouched);
        grid.Draw(&canvas.dc, 1);
        int left = 0;
        for (int y = c.area.top; y < c.area.bottom; ++y)
            for (int x = c.area.left; x < c.area.right; ++x) left += canvas.dc.GetPixel(x, y) == untouched;
        EXPECT_EQ(left, 0) << "pixels of the module left unpainted";
        EXPECT_EQ(canvas.dc.GetPixel(c.area.right, c.area.bottom), untouched) << "outside the module";
        for (int i = 0; i + 1 < std::min<int>(c.rows, grid.m_nRowsPerPage); ++i) {
            const int y = grid.Pos2Rect(i).bottom;
            EXPECT_EQ(canvas.dc.GetPixel(c.area.left + 2, y), g_MyUiColor[0]) << "below row " << i;
        }
    }
    grid.m_bTwoColumn = 0;
}

TEST_F(GridDrawTest, GradientRowsStepTowardsTheTargetStartingExactlyAtTheFromColour) {
    const struct {
        int height;
        std::vector<COLORREF> rows;
    } cases[] = {
        {0, {}},
        {1, {RGB(0, 0, 255)}},
        // red 0 -> 200: +50 a row; blue 255 -> 55: (55 + f/2 - c) / f truncates towards zero.
        {4, {RGB(0, 0, 255), RGB(50, 0, 206), RGB(100, 0, 156), RGB(150, 0, 106)}},
    };
    for (const auto& c : cases) {
        RecordedDc canvas(10, 10);
        canvas.dc.FillSolidRect(0, 0, 10, 10, RGB(1, 2, 3));
        CGridLine::DrawGradientW(&canvas.dc, RGB(0, 0, 255), RGB(200, 0, 55), CRect(2, 3, 6, 3 + c.height));
        for (int y = 0; y < 10; ++y) {
            const bool inside = y >= 3 && y < 3 + c.height;
            const COLORREF want = inside ? c.rows[static_cast<size_t>(y - 3)] : RGB(1, 2, 3);
            EXPECT_EQ(canvas.dc.GetPixel(4, y), want) << "height " << c.height << " y " << y;
            EXPECT_EQ(canvas.dc.GetPixel(6, y), RGB(1, 2, 3)) << "right edge excluded";
        }
    }
}

TEST_F(GridDrawTest, SlotColumnsReadSlotIdLessThreeHundredAndFourHundredShowsNothing) {
    Columns({-22, 300, 399, 400});
    grid.Size(CRect(0, 0, 800, 300));
    CGridLine* line = grid.Line(0);
    line->m_pOwner = &grid;
    line->m_lStockID = 600000;
    line->m_fValue[0] = 12.5f;
    line->m_fValue[99] = 7.25f;
    grid.m_nShowRows = 1;
    grid.m_nSelRow = 5;
    RecordedDc canvas(800, 300);
    grid.Draw(&canvas.dc, 1);
    std::vector<std::string> texts[4];
    for (const DrawCall& call : canvas.recorder->CallsOf(DrawKind::Text)) {
        if (call.rect.top < kRowHeight) continue;
        for (int k = 0; k < 4; ++k)
            if (call.rect.left >= grid.GetField(k)->m_nLeft && call.rect.right <= grid.GetField(k)->m_nRight)
                texts[k].push_back(call.text);
    }
    EXPECT_EQ(texts[1], std::vector<std::string>{"12.50"});
    EXPECT_EQ(texts[2], std::vector<std::string>{"7.25"});
    EXPECT_TRUE(texts[3].empty());
}

TEST_F(GridDrawTest, PictureOfAPageWithMarksAFlashingPriceAndTheSelectedBar) {
    const int saved = g_MySysConfig.IsTableSelBlodBar;
    g_MySysConfig.IsTableSelBlodBar = 1;
    grid.SetType(0);
    grid.m_nTableType = 0;
    grid.Size(CRect(0, 0, 1000, 640));
    Page(40);
    for (int i = 0; i < grid.m_nShowRows; ++i) {
        CGridLine* line = grid.Line(i);
        for (int k = 2; k < grid.GetFieldCount(); ++k)
            line->m_fValue[k] = 10.0f + static_cast<float>((i * 7 + k * 3) % 21 - 10) / 10.0f;
    }
    grid.Line(2)->m_lMarkType = 1;
    grid.Line(5)->m_lMarkType = 7;
    grid.Line(4)->m_crFlash = kFlash;
    grid.Line(6)->m_lLv2Stat = 1;
    grid.m_nSelRow = 3;
    grid.m_nSortCol = 2;
    grid.m_nSortDir = -1;
    owner.Invalidate(FALSE);
    hl::PumpPending();
    EXPECT_EQ(hl::ClientPixel(owner.m_hWnd, POINT{grid.GetField(3)->m_nLeft + 1, grid.Pos2Rect(4).top + 1}),
              kFlash);
    EXPECT_EQ(hl::ClientPixel(owner.m_hWnd, POINT{1, grid.Pos2Rect(3).top}), RGB(0, 0, 160));
    EXPECT_TRUE(hl::SaveWindowPng(owner.m_hWnd, shelltest::PngFolder() + "/pricegrid_quote_page.png"));
    g_MySysConfig.IsTableSelBlodBar = saved;
}

// A number as a cell shows it, read back: the sign, the digits and the unit (万, 亿, 万亿); the
// place of its last digit gives the rounding it may carry. False for a text that is no number.
bool ReadShown(std::string text, double& value, double& step) {
    double unit = 1;
    for (const auto& [suffix, scale] : {std::pair<std::string, double>{platform::GbkToUtf8("万亿"), 1e12},
                                        {platform::GbkToUtf8("亿"), 1e8},
                                        {platform::GbkToUtf8("万"), 1e4}}) {
        if (text.size() > suffix.size() &&
            text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0) {
            text.resize(text.size() - suffix.size());
            unit = scale;
            break;
        }
    }
    if (!text.empty() && text.back() == '%') text.pop_back();
    if (!text.empty() && text.front() == '+') text.erase(0, 1);
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    if (text.empty() || !end || *end != '\0') return false;
    const size_t dot = text.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
    value *= unit;
    step = std::pow(10.0, -decimals) * unit;
    return true;
}

// The widest numbers the simulator's whole market sends, in the default columns laid out with
// the list font's own character width: every cell shows its number whole, in a shorter form
// or a larger unit where the usual one is too wide, and no text runs out of its cell. An
// index shows the empty mark in its order-book columns.
TEST_F(GridDrawTest, TheMarketsWidestNumbersKeepEveryDigitInTheirCells) {
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    CFont* oldFont = measure.SelectObject(&child->m_fontSys1);
    const int cjk = measure.GetTextExtent("测试", 4).cx;
    measure.SelectObject(&child->m_fontSys2);
    const int digit = measure.GetTextExtent("0", 1).cx;
    measure.SelectObject(&child->m_fontSys1);
    child->m_nCharWidth = std::max((cjk + 3) / 4, digit);

    grid.SetType(0);
    grid.Size(CRect(0, 0, 2400, 640));
    // Per column, the largest and the smallest value of the stocks and of the indices.
    const quotesim::Market market{quotesim::Market::Full{}, 11};
    struct Extremes {
        std::map<int, float> high, low;
    } stocks, indices;
    for (const quotesim::SimStock& s : market.Stocks()) {
        Extremes& e = s.isIndex ? indices : stocks;
        for (int k = 0; k < grid.GetFieldCount(); ++k) {
            const short id = grid.GetField(k)->m_nFieldID;
            if (id < 0 || id > 89) continue;
            const float v = quotesim::SnapshotValue(s, id);
            if (!e.high.count(k) || v > e.high[k]) e.high[k] = v;
            if (!e.low.count(k) || v < e.low[k]) e.low[k] = v;
        }
    }
    Page(2);
    CStock* index = AddStock(1, 0x1);
    CStock* second = AddStock(1399001, 0x1000);
    grid.m_Group.m_arrStock.Add(index);
    grid.m_Group.m_arrStock.Add(second);
    grid.Load();
    ASSERT_EQ(grid.m_nShowRows, 4);
    const Extremes* source[] = {&stocks, &stocks, &indices, &indices};
    for (int row = 0; row < 4; ++row) {
        CGridLine* line = grid.Line(row);
        line->m_fPreClose = 10;
        const auto& values = row % 2 == 0 ? source[row]->high : source[row]->low;
        for (const auto& [k, v] : values) line->m_fValue[k] = v;
    }

    RecordedDc canvas(2400, 640);
    grid.Draw(&canvas.dc, 1);
    int numbers = 0, dashes = 0;
    for (const DrawCall& call : canvas.recorder->CallsOf(DrawKind::Text)) {
        const int row = call.rect.top / kRowHeight - 1;
        if (row < 0 || row > 3) continue;
        int column = -1;
        for (int k = 0; k < grid.GetFieldCount(); ++k) {
            const CGridField* f = grid.GetField(k);
            if (f->m_bVisible && call.rect.left >= f->m_nLeft && call.rect.left < f->m_nRight) column = k;
        }
        ASSERT_GE(column, 0) << call.text;
        const short id = grid.GetField(column)->m_nFieldID;
        if (id < 0) continue;  // code and name
        EXPECT_LE(call.rect.right, grid.GetField(column)->m_nRight)
            << "the number stays in its column: " << id;
        const std::string gbk = platform::Utf8ToGbk(call.text);
        const int width = measure.GetTextExtent(gbk.c_str(), static_cast<int>(gbk.size())).cx;
        EXPECT_LE(width, call.rect.right - call.rect.left)
            << "column " << column << " (" << id << ") row " << row << ": " << call.text;
        const bool isIndex = row >= 2;
        if (isIndex && ((id >= 8 && id <= 47) || id == 64 || id == 65)) {
            EXPECT_EQ(call.text, "-") << "an index has no order book: column " << id;
            ++dashes;
            continue;
        }
        if (call.text == "-") continue;  // no value (a zero price)
        double shown = 0, step = 0;
        ASSERT_TRUE(ReadShown(call.text, shown, step)) << id << ": " << call.text;
        double expected = grid.Line(row)->m_fValue[column];
        if (id == 0) expected = grid.Line(row)->m_fPreClose;
        if (id == 5 || id == 48 || id == 51 || id == 66 || (id >= 9 && id <= 47 && id % 2 == 1))
            expected = std::floor(isIndex ? expected : expected / 100.0);
        if (id == 6) expected = std::floor(expected);
        EXPECT_NEAR(shown, expected, step / 2 + std::fabs(expected) * 1e-6)
            << "column " << column << " (" << id << ") row " << row << ": " << call.text;
        ++numbers;
    }
    int bookColumns = 0;
    for (int k = 0; k < grid.GetFieldCount(); ++k) {
        const short id = grid.GetField(k)->m_nFieldID;
        if (grid.GetField(k)->m_bVisible && ((id >= 8 && id <= 47) || id == 64 || id == 65)) ++bookColumns;
    }
    EXPECT_GT(numbers, 40);
    EXPECT_EQ(dashes, 2 * bookColumns);
    measure.SelectObject(oldFont);
}

}  // namespace
}  // namespace gridtest
