// The finance summary on a small stock table, finance table and group folder: the kind of a
// security, the stock rows and their units, the index aggregates, computing once per security,
// the cells the grids are given, and pictures of a stock's and an index's summary.
#include "PanelsFixture.h"

#include "src/quotepanels/StockFinanceModule.h"
#include "src/quotepanels/StockFinanceView.h"

#include "src/appstate/FinanceData.h"
#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/DataGrid.h"

#include "platform/display/Headless.h"

#include "tests/blocksets/GroupTestUtil.h"
#include "tests/support/TestSupport.h"

#include <map>
#include <string>

namespace {

namespace hl = platform::display::headless;
using paneltest::AddStock;

// The first three shares cover the stock grid and the member counts: one with data on each
// exchange, and one that has a price but no finance row.
constexpr LONG kStockFinanceTestShare = 600036;  // Shanghai A share with finance data
constexpr LONG kSzShare = 1000001;               // Shenzhen A share
constexpr LONG kBare = 600000;                   // Shanghai A share without finance data
constexpr LONG kShComposite = 1;
constexpr LONG kSzComponent = 1399001;
// Shares belong to this index through their m_lIndustryID, which SetUp sets to this id. No share
// is given the next id, so that index has no members.
constexpr LONG kIndustry = 9393001;
constexpr LONG kEmptyIndustry = 9393002;
// Its members are found through the block file of the same name, 金融改革, and not through an id
// stored in the shares.
constexpr LONG kConcept = 9392001;
constexpr LONG kOtherIndex = 16;  // a Shanghai index that is none of the above
constexpr LONG kStockFinanceTestFund = 500001;

// Makes a std::string so that EXPECT_EQ compares the characters; two plain char pointers would be
// compared by address. The text must not be null.
std::string S(const char* text) {
    return text;
}

// Finance field id -> value for one stock.
void Finance(LONG id, const std::map<int, float>& values) {
    // Zeroed first, so a field that the caller does not list reads as 0.
    FinanceData_t row{};
    row.m_lStockID = id;
    // The ids skip 94: 90 to 93 go to slots 0 to 3, and from 95 on the offset is 91, so 95 goes to
    // slot 4, 96 to 5 and 113 to 22. Passing 94 would overwrite the slot of 93.
    for (const auto& [field, v] : values) row.m_fData[field <= 93 ? field - 90 : field - 91] = v;
    g_MymapFinanceData.SetAt(id, row);
}

// Builds a small world by hand, with no server: securities in the stock table, finance rows for
// two of them and block files on disk. The tests choose a security through Show and then read the
// module's rows, or ask for grid cells as a grid would.
class StockFinanceTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        // The folder is emptied so that block files left by another test cannot add members or a
        // region.
        std::filesystem::remove_all(grouptest::Native(grouptest::GroupFolder()));
        std::filesystem::create_directories(grouptest::Native(grouptest::GroupFolder()));
        // The finance table is global and outlives a test, so it is cleared here and again in
        // TearDown.
        g_MymapFinanceData.RemoveAll();
        AddStock(kStockFinanceTestShare, "招商银行", STOCK_SH_A, 10.0f)->m_lIndustryID = kIndustry;
        AddStock(kSzShare, "平安银行", STOCK_SZ_A, 20.0f)->m_lIndustryID = kIndustry;
        AddStock(kBare, "浦发银行", STOCK_SH_A, 10.0f);
        AddStock(kShComposite, "上证指数", STOCK_SH_INDEX);
        AddStock(kSzComponent, "深证成指", STOCK_SZ_INDEX);
        AddStock(kIndustry, "银行指数", STOCK_INDUSTRY_INDEX);
        AddStock(kEmptyIndustry, "煤炭指数", STOCK_INDUSTRY_INDEX);
        AddStock(kConcept, "金融改革", STOCK_CONCEPT_INDEX);
        AddStock(kOtherIndex, "上证180", STOCK_SH_INDEX);
        AddStock(kStockFinanceTestFund, "基金金泰", STOCK_SH_FUND);
        // Share counts and money are in units of 万: 30000 is shown as 3.00亿. The values lie on
        // both sides of the change of unit, with 10000 and 10000.5, and include a zero and a
        // negative amount, one case for each way a row can be written.
        Finance(kStockFinanceTestShare, {{90, 30000},
                                         {91, 8000},
                                         {92, 0},
                                         {93, 10000},
                                         {95, 10000.5f},
                                         {96, 5},
                                         {99, 1000},
                                         {100, -250},
                                         {101, 0.5f},
                                         {112, 20240630},  // a float: dates keep only even days above 2^24
                                         {113, 9}});
        Finance(kSzShare, {{90, 20000}, {91, 20000}, {96, 4}, {99, 500}, {101, 0.6f}});
        // The region block gives the stock its 上海 row. The industry row comes from the index's
        // name instead, as 银行指数 in the expected rows shows.
        grouptest::WriteBlock("地区", "上海",
                              grouptest::BlockBytes("地区", "上海", {kStockFinanceTestShare, kBare}));
        grouptest::WriteBlock("行业", "银行",
                              grouptest::BlockBytes("行业", "银行", {kStockFinanceTestShare, kSzShare}));
        grouptest::WriteBlock("概念", "金融改革",
                              grouptest::BlockBytes("概念", "金融改革", {kStockFinanceTestShare, kSzShare}));
        ASSERT_TRUE(host.Make(RECT{0, 0, 360, 420}));
        finance = new CStockFinanceView;
        ASSERT_TRUE(finance->Create(CRect(0, 0, 360, 420), &host, 9));
    }
    void TearDown() override {
        // The view's window is destroyed before the object is deleted, and both go before the host
        // window that contains it.
        finance->DestroyWindow();
        delete finance;
        host.DestroyWindow();
        g_MymapFinanceData.RemoveAll();
        PanelsFixture::TearDown();
    }
    CStockFinanceModule& M() { return *finance->Module(); }
    // Setting the id and then requesting is the order a page uses; after it the rows and the
    // visible grid can be read at once, without running the message loop.
    void Show(LONG id) {
        finance->SetStockID(id);
        finance->RequestData();
    }
    // The cell the grid of `id` (1 or 2) is given for a row and column.
    DATAGRIDNOTIFY Cell(UINT grid, int row, int column) {
        // Imitates the notification that a grid sends to its parent for one cell: the column goes
        // in A, the row in C, and the module fills in text and colour. SendMessage returns only
        // after that, so the local structure can be passed by address.
        DATAGRIDNOTIFY n{};
        n.hdr.hwndFrom = (grid == 1 ? M().Grid1() : M().Grid2())->m_hWnd;
        n.hdr.idFrom = grid;
        n.hdr.code = kGridCellText;
        n.A = column;
        n.C = row;
        M().SendMessage(WM_NOTIFY, grid, reinterpret_cast<LPARAM>(&n));
        return n;
    }
    std::vector<std::string> IndexTexts() {
        std::vector<std::string> out;
        for (const auto& row : M().m_IndexRows) out.push_back(row.value);
        return out;
    }

    shelltest::HostWnd host;
    CStockFinanceView* finance = nullptr;
};

TEST_F(StockFinanceTest, TheKindOfASecurityDecidesTheGrid) {
    // Kind 1 shows the first grid, kind 2 the second and kind 0 neither. The last id, 7777777, is
    // not in the stock table.
    const struct {
        LONG id;
        int kind;
    } cases[] = {
        {kStockFinanceTestShare, 1},
        {kSzShare, 1},
        {kShComposite, 2},
        {kSzComponent, 2},
        {kIndustry, 2},
        {kConcept, 2},
        {kOtherIndex, 0},
        {kStockFinanceTestFund, 0},
        {7777777, 0},
    };
    for (const auto& c : cases) {
        Show(c.id);
        EXPECT_EQ(M().m_nKind, c.kind) << c.id;
        // Both grids are checked for every case. The list moves between kinds, so a grid left
        // visible from the security before would be noticed.
        EXPECT_EQ(M().Grid1()->IsWindowVisible() != FALSE, c.kind == 1) << c.id;
        EXPECT_EQ(M().Grid2()->IsWindowVisible() != FALSE, c.kind == 2) << c.id;
    }
}

TEST_F(StockFinanceTest, StockRowsCarryTheirUnits) {
    Show(kStockFinanceTestShare);
    // The colour is an index into g_MyUiColor: 3 goes with the amounts, 4 with the negative one
    // and 10 with words, dates and the dash for a zero.
    const struct {
        int row;
        const char* text;
        int colour;
    } cases[] = {
        {0, "", 0},           {1, "2024-06-30", 10}, {2, "上海", 10},       {3, "银行指数", 10},
        {4, "0.500元", 3},    {5, "5.000元", 3},     {6, "第三季度报", 10}, {7, "3.00亿", 3},
        {8, "8000.00万", 3},  {9, "－", 10},         {10, "10000.00万", 3},  // exactly 10000: still 万
        {11, "1.00亿", 3},                                                   // above: 亿
        {17, "-250.00万", 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S(M().m_StockRows[c.row].value), S(c.text)) << c.row;
        if (c.row > 0) {
            EXPECT_EQ(M().m_StockRows[c.row].colour, g_MyUiColor[c.colour]) << c.row;
        }
    }
    // The grid is given the label and the value three spaces in.
    const DATAGRIDNOTIFY label = Cell(1, 7, 0), value = Cell(1, 7, 1), beyond = Cell(1, 18, 1);
    EXPECT_EQ(S(label.text), S("总股本"));
    EXPECT_EQ(S(value.text), S("   3.00亿"));
    EXPECT_EQ(value.crText, g_MyUiColor[3]);
    // Row 18 has no content, and the module must answer such a request with an empty text.
    EXPECT_EQ(S(beyond.text), "");

    // Without finance data: dashes, and per-share values of zero with three decimals.
    Show(kBare);
    EXPECT_EQ(S(M().m_StockRows[4].value), S("0.000元"));
    EXPECT_EQ(S(M().m_StockRows[7].value), S("－"));
    EXPECT_EQ(S(M().m_StockRows[3].value), "") << "no industry index";
    // With no finance row the report field reads as 0, which is shown as the first quarter, while
    // the 9 of the other share gave the third.
    EXPECT_EQ(S(M().m_StockRows[6].value), S("第一季度报"));
}

TEST_F(StockFinanceTest, IndexAggregatesCountTheirOwnMembers) {
    // For the industry index, 3亿 and 2亿 shares at 10 and 20 make 70亿, and 70亿 over earnings of
    // 1500万 is 466.67. Price to book is (10 + 20) / (5 + 4) = 3.33, and the yield is (0.5 + 0.6) /
    // (5 + 4) = 12.22%. In the Shanghai row the bare share adds only its price: (10 + 10) / 5 =
    // 4.00.
    const struct {
        LONG id;
        std::vector<std::string> texts;
        const char* what;
    } cases[] = {
        // 招商银行 and the bare share; 平安银行 is a Shenzhen A share. P/B sums every counted
        // price over the positive book values only.
        {kShComposite, {"3亿", "8000.00", "30亿", "8亿", "300.00", "4.00", "10.00%"}, "Shanghai composite"},
        {kSzComponent, {"2亿", "2亿", "40亿", "40亿", "800.00", "5.00", "15.00%"}, "Shenzhen component"},
        {kIndustry, {"5亿", "3亿", "70亿", "48亿", "466.67", "3.33", "12.22%"}, "members by industry id"},
        {kConcept, {"5亿", "3亿", "70亿", "48亿", "466.67", "3.33", "12.22%"}, "members of the block"},
        {kEmptyIndustry, {"－", "－", "－", "－", "－", "－", "－"}, "no counted member"},
    };
    for (const auto& c : cases) {
        Show(c.id);
        EXPECT_EQ(IndexTexts(), c.texts) << c.what;
    }
    // The loop has ended on the index without members, so the cell read here holds its dash.
    const DATAGRIDNOTIFY label = Cell(2, 6, 0), value = Cell(2, 6, 1);
    EXPECT_EQ(S(label.text), S("A股平均净益率"));
    EXPECT_EQ(S(value.text), S("－")) << "as it is, without the leading spaces";
}

TEST_F(StockFinanceTest, ASecurityIsComputedOnceAndAnUnknownOneShowsOnlyTheNotice) {
    Show(kStockFinanceTestShare);
    // The counter is read after the first Show, so that only the further calls are measured: the
    // repeated id and ProcData must add nothing, and another id exactly one.
    const int computed = M().m_nComputed;
    Show(kStockFinanceTestShare);
    finance->ProcData(1);
    EXPECT_EQ(M().m_nComputed, computed) << "the same id twice";
    Show(kIndustry);
    EXPECT_EQ(M().m_nComputed, computed + 1);

    // The notice colour gets a known value of its own, because the test later looks for exactly
    // this colour among the painted pixels.
    g_MyUiColor[10] = RGB(230, 200, 80);
    g_MyUiColor[6] = RGB(150, 0, 0);
    Show(7777777);
    EXPECT_FALSE(M().Grid1()->IsWindowVisible());
    EXPECT_FALSE(M().Grid2()->IsWindowVisible());
    // Nothing is painted until the message loop runs, so the picture and the pixel search below
    // need both of these calls.
    finance->Invalidate();
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "finance_unknown.png").string()));
    // The notice is drawn across the middle of the panel, in the table-title colour.
    bool noticeDrawn = false;
    // Searches a strip 20 pixels high around the middle of the 420 pixel panel and stops at the
    // first match. One pixel in the notice colour is enough, so the test does not depend on the
    // exact shape of the letters.
    for (int x = 0; x < 360 && !noticeDrawn; ++x)
        for (int y = 200; y < 220 && !noticeDrawn; ++y)
            noticeDrawn = hl::ClientPixel(M().m_hWnd, POINT{x, y}) == g_MyUiColor[10];
    EXPECT_TRUE(noticeDrawn);
    // The return value tells whether the input was taken: 1 for "02" and 0 for "03".
    EXPECT_EQ(finance->Input("02"), 1);
    EXPECT_EQ(finance->Input("03"), 0);
}

TEST_F(StockFinanceTest, PicturesOfAStockAndAnIndex) {
    g_MyUiColor[10] = RGB(230, 200, 80);
    g_MyUiColor[6] = RGB(150, 0, 0);
    for (const auto& [id, file] : {std::pair{kStockFinanceTestShare, "finance_stock.png"},
                                   std::pair{kIndustry, "finance_index.png"}}) {
        Show(id);
        // The view and the module are separate windows, and both are invalidated so that the saved
        // picture shows the security just chosen.
        finance->Invalidate();
        M().Invalidate();
        hl::PumpPending();
        EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / file).string()));
    }
    // A double-click on the view closes the page.
    paneltest::PageRecordingChildView pages;
    finance->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(pages.calls, std::vector<std::string>{"RemovePanelView(0)"});
    // Puts the fixture's view back into the static pointer, which must not be left on the local
    // recording view when the test ends.
    CModule::m_pChildView = view;
}

}  // namespace
