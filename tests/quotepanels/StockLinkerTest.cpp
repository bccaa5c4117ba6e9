// The related-blocks panel on a small group folder: which blocks a stock gets and in what
// order, the tab chosen by the kind memory, fixed groups, tab paging and the arrow zones, the
// snapshot request bytes, the reply reader, the member cells and the row notifications.
#include "PanelsFixture.h"

#include "src/quotepanels/StockLinker.h"
#include "src/quotepanels/StockLinkerMode.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/widgets/TabWnd.h"

#include "outside/tablectl/DataGrid.h"

#include "platform/display/Headless.h"

#include "tests/blocksets/GroupTestUtil.h"
#include "tests/support/TestSupport.h"

#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using paneltest::AddStock;
using paneltest::Be;
using paneltest::BeF;

constexpr LONG kBank = 600036;  // in 上海 (地区), 银行 (行业), 沪股通 and 金融改革 (概念)
constexpr LONG kMinsheng = 600016;  // in 北京, 银行 and 金融改革
constexpr LONG kLonely = 600000;    // in no group
constexpr LONG kIndustryIndex = 9393001;
constexpr LONG kShIndex = 1;
constexpr LONG kHongKong = 2000005;
constexpr LONG kBond = 1100001;  // a Shenzhen bond

// Texts are GBK bytes, compared as they are.
std::string StockLinkerTestS(const char* text) {
    return text;
}
std::string StockLinkerTestS(const CString& text) {
    return text.GetString();
}

std::string Name36(const char* text) {
    const pricegrid::GroupName n = pricegrid::MakeGroupName(text);
    return std::string(n.data(), n.size());
}

// Records what pane messages a page is sent.
class PaneRecorder : public CPanelView {
public:
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override {
        const auto* row = static_cast<const ST_PANEVIEW_ROW*>(msg->data);
        got.push_back({msg->type, row ? row->stockId : -1});
    }
    std::vector<std::pair<int, LONG>> got;
};

struct Names {
    std::string name, cls;
    bool operator==(const Names&) const = default;
};
std::vector<Names> BlocksOf(const CStockLinkerMode& m) {
    std::vector<Names> out;
    for (const auto& b : m.m_Blocks) out.push_back({StockLinkerTestS(b.name), StockLinkerTestS(b.cls)});
    return out;
}

class StockLinkerTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        std::filesystem::remove_all(grouptest::Native(grouptest::GroupFolder()));
        std::filesystem::create_directories(grouptest::Native(grouptest::GroupFolder()));
        AddStock(kBank, "招商银行", STOCK_SH_A);
        AddStock(kMinsheng, "民生银行", STOCK_SH_A);
        AddStock(kLonely, "浦发银行", STOCK_SH_A);
        AddStock(kShIndex, "上证指数", STOCK_SH_INDEX);
        AddStock(kIndustryIndex, "银行指数", STOCK_INDUSTRY_INDEX);
        g_MyGetStock(kBank)->m_lIndustryID = kIndustryIndex;
        Block("地区", "上海", {kBank});
        Block("地区", "北京", {kMinsheng});
        Block("行业", "银行", {kBank, kMinsheng});
        Block("行业", "自选", {kBank});  // a group of this name is never a block
        Block("概念", "沪股通", {kBank});
        Block("概念", "金融改革", {kBank, kMinsheng});
        Block("风格", "大盘", {kBank});  // a skipped class
        // The brand's index class leads the class list, whose first entry is never examined.
        Block("Talmere指数", "Talmere综指", {kBank});
        Block("自选", "自选", {kMinsheng});
        ASSERT_TRUE(host.Make(RECT{0, 0, 900, 420}));
    }
    void TearDown() override {
        if (linker) {
            linker->DestroyWindow();
            delete linker;
        }
        host.DestroyWindow();
        PanelsFixture::TearDown();
    }
    static void Block(const char* cls, const char* name, std::initializer_list<DWORD> ids) {
        grouptest::WriteBlock(cls, name, grouptest::BlockBytes(cls, name, ids));
    }
    CStockLinkerMode& Make(int width = 900, int height = 420) {
        linker = new CStockLinker;
        EXPECT_TRUE(linker->Create(CRect(0, 0, width, height), &host, 7));
        return *linker->Module();
    }
    // The grid's cell notification for a row and column, as the grid sends it.
    std::pair<std::string, COLORREF> Cell(CStockLinkerMode& m, int row, int column) {
        DATAGRIDNOTIFY n{};
        n.hdr.hwndFrom = m.Grid()->m_hWnd;
        n.hdr.idFrom = 1;
        n.hdr.code = kGridCellText;
        n.A = column;
        n.C = row;
        m.SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&n));
        return {StockLinkerTestS(n.text), n.crText};
    }
    std::vector<std::string> TabTexts(CStockLinkerMode& m) {
        std::vector<std::string> out;
        for (int i = 0; i < m.TabStrip()->GetItemCount(); ++i) {
            char text[64] = {};
            TCITEM item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            m.TabStrip()->GetItem(i, &item);
            out.push_back(item.pszText ? item.pszText : "");
        }
        return out;
    }

    shelltest::HostWnd host;
    CStockLinker* linker = nullptr;
};

TEST_F(StockLinkerTest, BlocksComeInClassWalkOrderAndAStockWithoutOneGetsAllIndexes) {
    CStockLinkerMode& m = Make();
    // Classes walked from the last: 行业, 地区, then the 概念 groups in the group library's order.
    std::vector<Names> bank{{StockLinkerTestS("银行"), StockLinkerTestS("行业")},
                            {StockLinkerTestS("上海"), StockLinkerTestS("地区")}};
    CStringArray concepts;
    CGroup::GetGroup("概念", concepts);
    for (int i = 0; i < concepts.GetSize(); ++i)
        bank.push_back({StockLinkerTestS(concepts[i]), StockLinkerTestS("概念")});
    const struct {
        LONG id;
        std::vector<Names> blocks;
        const char* what;
    } cases[] = {
        {kBank, bank, "last class first; 风格 and a group named 自选 left out"},
        {7777777, bank, "a stock the table lacks keeps the list"},
        {kLonely, {{StockLinkerTestS("所有指数"), StockLinkerTestS("系统板块类")}}, "no block"},
        {kIndustryIndex,
         {{StockLinkerTestS("银行指数"), StockLinkerTestS("行业")}},
         "an industry index shows itself"},
    };
    for (const auto& c : cases) {
        m.SetStockID(c.id);
        EXPECT_EQ(BlocksOf(m), c.blocks) << c.what;
    }
    // 所有指数 lists the indexes of the stock table.
    m.SetStockID(kLonely);
    EXPECT_EQ(StockLinkerTestS(m.m_szBlockName), StockLinkerTestS("所有指数"));
    EXPECT_EQ(m.m_Group.m_dwType, 0x1001u);
    ASSERT_FALSE(m.m_Rows.empty());
    EXPECT_EQ(m.m_Rows[0].id, kShIndex);
}

TEST_F(StockLinkerTest, TheKindMemoryPicksTheNextStocksTab) {
    CStockLinkerMode& m = Make();
    m.SetStockID(kBank);
    EXPECT_EQ(m.m_nCurTab, 0) << "region memory at start: tab 0";
    // The user picks 金融改革 (a 概念 block): a stock that has it opens on it.
    int reform = -1;
    for (int i = 0; i < static_cast<int>(m.m_Blocks.size()); ++i)
        if (StockLinkerTestS(m.m_Blocks[i].name) == StockLinkerTestS("金融改革")) reform = i;
    ASSERT_GE(reform, 0);
    m.ShowTab(reform);
    m.SetStockID(kMinsheng);  // 银行, 北京, 金融改革
    EXPECT_EQ(StockLinkerTestS(m.m_szBlockName), StockLinkerTestS("金融改革"));
    EXPECT_EQ(m.m_nCurTab, 2);
    EXPECT_EQ(m.TabStrip()->GetCurSel(), 2);
    // After a 行业 tab the next stock opens on its tab 1, whatever it holds.
    m.ShowTab(0);
    EXPECT_EQ(m.m_nKindMemory, 1);
    m.SetStockID(kBank);
    EXPECT_EQ(m.m_nCurTab, 1);
    EXPECT_EQ(StockLinkerTestS(m.m_szBlockName), StockLinkerTestS("上海"));
    EXPECT_EQ(m.TabStrip()->GetCurSel(), 1);
    EXPECT_EQ(m.m_nKindMemory, 0) << "上海 is a 地区 block";
    // After a 地区 tab, tab 0.
    m.SetStockID(kMinsheng);
    EXPECT_EQ(m.m_nCurTab, 0);
    EXPECT_EQ(StockLinkerTestS(m.m_szBlockName), StockLinkerTestS("银行"));
}

TEST_F(StockLinkerTest, AFixedGroupHoldsWhateverStockFollows) {
    CStockLinkerMode& m = Make();
    m.SetStockID(kBank);
    linker->SetBlockSystemGroup(30050);
    for (LONG id : {kMinsheng, kLonely, kIndustryIndex}) {
        m.SetStockID(id);
        EXPECT_TRUE(m.m_Blocks.empty()) << id;
        EXPECT_EQ(StockLinkerTestS(m.m_szBlockName), StockLinkerTestS("上证A股")) << id;
        EXPECT_EQ(m.m_Group.m_dwType, 0x2u) << id;
        EXPECT_EQ(TabTexts(m), std::vector<std::string>{StockLinkerTestS("上证A股")}) << id;
    }
    // Fixed on a group, a row activation opens nothing.
    PaneRecorder page;
    view->m_pCurView = &page;
    m.OnGridOpen(0);
    EXPECT_TRUE(page.got.empty());
    view->m_pCurView = nullptr;
}

TEST_F(StockLinkerTest, PaneMessagesOfTypeFiveFixTheGroupAndUnsafeNamesAreIgnored) {
    CStockLinkerMode& m = Make();
    m.SetStockID(kBank);
    PaneRecorder other;
    const struct {
        CPanelView* sender;
        int type;
        const char* cls;
        const char* group;
        bool taken;
    } cases[] = {
        {&other, 5, "..", "银行", false},   {&other, 5, "行业", "..\\x", false},
        {&other, 4, "行业", "银行", false}, {linker, 5, "行业", "银行", false},
        {&other, 5, "行业", "银行", true},
    };
    for (const auto& c : cases) {
        ST_PANEVIEW_ROW payload{0, 0, c.cls, c.group, 0};
        ST_PANEVIEW_MSG msg{c.sender, c.type, &payload};
        linker->DoPaneViewMsg(&msg);
        EXPECT_EQ(m.m_bFixedGroup, c.taken ? 1 : 0) << c.cls << " " << c.type;
    }
    EXPECT_EQ(StockLinkerTestS(m.m_Group.m_strGroupName), StockLinkerTestS("银行"));
    ASSERT_EQ(m.m_Rows.size(), 2u);
    EXPECT_EQ(TabTexts(m), std::vector<std::string>{StockLinkerTestS("银行")});
    EXPECT_EQ(linker->Input("02"), 1);
    EXPECT_EQ(linker->Input("01"), 0);
    // A double-click that reaches the view closes the page.
    paneltest::PageRecordingChildView pages;
    linker->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(pages.calls, std::vector<std::string>{"RemovePanelView(0)"});
    CModule::m_pChildView = view;
}

TEST_F(StockLinkerTest, TabsPageWhenTheyDoNotFitAndTheUndrawnArrowsMoveThem) {
    // Six 概念 blocks for one stock.
    constexpr LONG kMany = 600519;
    AddStock(kMany, "贵州茅台", STOCK_SH_A);
    for (const char* g : {"甲一", "乙二", "丙三", "丁四", "戊五", "己六"}) Block("概念", g, {kMany});
    const struct {
        int width;
        int paging, first, end;
    } layouts[] = {
        {900, 0, 0, 6},  // nine tabs fit
        {400, 1, 0, 4},  // four per page
        {250, 1, 0, 2},  // two per page: the layout pages, the strip starts on its first page
        {100, 0, 0, 6},  // no whole tab fits: no paging
    };
    for (const auto& c : layouts) {
        SCOPED_TRACE(c.width);
        if (linker) {
            linker->DestroyWindow();
            delete linker;
            linker = nullptr;
        }
        CStockLinkerMode& m = Make(c.width, 300);
        m.SetStockID(kMany);
        EXPECT_EQ(m.m_bPaging, c.paging);
        EXPECT_EQ(m.m_nFirstTab, c.first);
        EXPECT_EQ(m.m_nEndTab, c.end);
        EXPECT_EQ(m.TabStrip()->GetItemCount(), c.end - c.first);
        CRect strip;
        m.TabStrip()->GetWindowRect(&strip);
        m.ScreenToClient(&strip);
        EXPECT_EQ(strip.left, c.paging ? 40 : 0);
        EXPECT_EQ(strip.top, 300 - 18);
    }

    // Arrow clicks at 400 pixels: four tabs of six shown.
    linker->DestroyWindow();
    delete linker;
    linker = nullptr;
    CStockLinkerMode& m = Make(400, 300);
    m.SetStockID(kMany);
    const CPoint left(10, 300 - 9), right(30, 300 - 9), leftEdge(1, 300 - 9), rightEdge(38, 300 - 9);
    const struct {
        CPoint at;
        int cur, first, end;
    } clicks[] = {
        {leftEdge, 0, 0, 4},  {right, 1, 0, 4}, {right, 2, 0, 4}, {right, 3, 0, 4},
        {right, 3, 1, 5},     {right, 3, 2, 6}, {right, 3, 2, 6},  // the last block: nothing moves
        {rightEdge, 3, 2, 6}, {left, 2, 2, 6},  {left, 1, 2, 6},  {left, 0, 2, 6},
        {left, 0, 1, 5},      {left, 0, 0, 4},  {left, 0, 0, 4},
    };
    for (const auto& c : clicks) {
        m.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.at.x, c.at.y));
        EXPECT_EQ(m.m_nCurTab, c.cur) << c.at.x;
        EXPECT_EQ(m.m_nFirstTab, c.first) << c.at.x;
        EXPECT_EQ(m.m_nEndTab, c.end) << c.at.x;
        EXPECT_EQ(StockLinkerTestS(m.m_szBlockName), StockLinkerTestS(m.m_Blocks[c.first + c.cur].name))
            << "the block of the current tab is shown";
        EXPECT_EQ(m.TabStrip()->GetCurSel(), c.cur);
    }
    // Widening switches paging off and keeps the chosen block.
    m.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(right.x, right.y));
    m.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(right.x, right.y));
    linker->MoveWindow(0, 0, 900, 300);
    EXPECT_EQ(m.m_bPaging, 0);
    EXPECT_EQ(m.m_nCurTab, 2);
    EXPECT_EQ(m.TabStrip()->GetItemCount(), 6);
    // Narrowing again pages and keeps the tab on its page.
    linker->MoveWindow(0, 0, 400, 300);
    EXPECT_EQ(m.m_bPaging, 1);
    EXPECT_EQ(m.m_nFirstTab, 0);
    EXPECT_EQ(m.m_nCurTab, 2);

    // The arrow zones are not drawn: the module's background shows there.
    g_MyUiColor[19] = RGB(40, 48, 88);
    g_MyUiColor[21] = RGB(230, 230, 230);
    host.MoveWindow(0, 0, 400, 300);
    m.ApplyConfig();
    linker->Invalidate();
    hl::PumpPending();
    for (const CPoint p : {CPoint(10, 300 - 9), CPoint(30, 300 - 9), CPoint(39, 300 - 1)})
        EXPECT_EQ(hl::ClientPixel(m.m_hWnd, p), g_MyUiColor[0]) << p.x;
    const std::string png = (testsupport::PictureFolder() / "related_blocks_paging.png").string();
    EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd, png));
}

TEST_F(StockLinkerTest, SnapshotRequestBytesFollowTheGroupKind) {
    CStockLinkerMode& m = Make();
    const std::string fields =
        Be(7, 2) + Be(63, 2) + Be(2, 2) + Be(69, 2) + Be(5, 2) + Be(71, 2) + Be(48, 2) + Be(6, 2);
    const std::string rows = Be(m.m_nVisibleRows, 2);
    // A block by 涨幅: kind 16, the name of its file header, direction 255.
    m.SetStockID(kBank);
    m.ShowTab(0);  // 银行
    EXPECT_EQ(m.MakeSnapshotRequest().Bytes(),
              Be(16, 2) + Name36("银行") + Be(63, 2) + Be(255, 1) + rows + Be(0, 2) + fields);
    // The 总股本 header: kind 256 with the page's ids, the local sort -100 and direction 0.
    m.OnGridHeader(8, 1);
    EXPECT_EQ(m.m_Group.m_nSortID, 90);
    EXPECT_EQ(m.MakeSnapshotRequest().Bytes(), Be(256, 2) + Name36("银行") + Be(2, 2) + Be(kBank, 4) +
                                                   Be(kMinsheng, 4) + Be(-100, 2) + Be(0, 1) + rows +
                                                   Be(0, 2) + fields);
    // 所有指数: kind 1 with the mask of system group 7.
    m.OnGridHeader(1, 0);
    m.SetStockID(kLonely);
    EXPECT_EQ(m.MakeSnapshotRequest().Bytes(),
              Be(1, 2) + Be(0x1001, 4) + Be(63, 2) + Be(255, 1) + rows + Be(0, 2) + fields);
}

// A 2004 reply body for the module's current group.
std::string Reply(CStockLinkerMode& m, int first, int total, int update,
                  const std::vector<std::pair<LONG, std::vector<float>>>& lines, int columns = 7) {
    std::string s;
    if (m.MakeSnapshotRequest().kind == 1)
        s = Be(1, 2) + Be(static_cast<int64_t>(m.m_Group.m_dwType), 4);
    else
        s = Be(16, 2) + std::string(m.m_Group.m_header.szGroupName, 36);
    s += Be(63, 2) + Be(255, 1) + Be(m.m_nVisibleRows, 2) + Be(first, 2) + Be(columns, 2) + Be(total, 2) +
         Be(update, 1) + Be(static_cast<int64_t>(lines.size()), 2);
    for (const auto& [id, values] : lines) {
        s += Be(id, 4);
        for (int k = 0; k < columns; ++k) s += BeF(k < static_cast<int>(values.size()) ? values[k] : 0.0f);
    }
    return s;
}

TEST_F(StockLinkerTest, RepliesAreReadOnlyForTheChosenGroupAndTheRequestedRows) {
    CStockLinkerMode& m = Make();
    m.SetStockID(kMinsheng);
    m.ShowTab(0);  // 银行: two members
    ASSERT_EQ(m.m_Rows.size(), 2u);
    const std::vector<float> up{1.5f, 10.2f, 0.3f, 123400, 0.8f, 50000, 1.2e7f};
    const std::vector<float> down{-2.0f, 8.0f, -0.1f, 5000, 0.1f, 100, 3e6f};
    const std::string good = Reply(m, 0, 2, 0, {{kMinsheng, up}, {kBank, down}});
    std::string otherName = good;
    otherName[2] ^= 1;
    const struct {
        std::string body;
        bool read;
        const char* what;
    } cases[] = {
        {good.substr(0, good.size() - 3), false, "cut short"},
        {Reply(m, 0, 2, 0, {{kMinsheng, up}, {kBank, down}}, 3), false, "three columns a row"},
        {otherName, false, "another group"},
        {Reply(m, 5, 2, 0, {{kMinsheng, up}, {kBank, down}}), false, "an old first row"},
        {Reply(m, 0, 2, 1, {{kMinsheng, up}, {kBank, down}}), false, "an update"},
        {std::string(3, '\xFF'), false, "garbage"},
        {good, true, "the page"},
    };
    for (const auto& c : cases) {
        m.m_Rows[0].value[0] = -99;
        EXPECT_EQ(m.ReadSnapshotReply(c.body.data(), c.body.size()), c.read) << c.what;
        EXPECT_EQ(m.m_Rows[0].value[0], c.read ? 1.5f : -99.0f) << c.what;
    }
    EXPECT_EQ(m.m_Rows[0].id, kMinsheng);
    EXPECT_EQ(m.m_Rows[1].id, kBank);
    EXPECT_EQ(g_MyGetStock(kBank)->m_fValue[63], 0.0f) << "negative values stay out of the table";
    EXPECT_EQ(g_MyGetStock(kBank)->m_fValue[2], 8.0f);
    // An unknown stock's row is skipped; the rows after it are still read.
    const std::string unknown = Reply(m, 0, 2, 0, {{7777777, down}, {kBank, up}});
    EXPECT_TRUE(m.ReadSnapshotReply(unknown.data(), unknown.size()));
    EXPECT_EQ(m.m_Rows[0].id, kMinsheng);
    EXPECT_EQ(m.m_Rows[1].value[0], 1.5f);
    // Sorted by a finance field the grid counts the group's own members, not the total.
    m.OnGridHeader(8, 0);
    const std::string finance = Reply(m, 0, 40, 0, {{kMinsheng, up}});
    EXPECT_TRUE(m.ReadSnapshotReply(finance.data(), finance.size()));
    EXPECT_EQ(m.m_nMemberCount, 40);
    EXPECT_EQ(m.Grid()->GetItemCount(), 2);
    m.OnGridHeader(1, 0);
    // A page of another size changes only the counts.
    const std::string three = Reply(m, 0, 40, 0, {{kBank, down}, {kBank, down}, {kBank, down}});
    EXPECT_TRUE(m.ReadSnapshotReply(three.data(), three.size()));
    EXPECT_EQ(m.m_nMemberCount, 40);
    EXPECT_EQ(m.Grid()->GetItemCount(), 40);
    EXPECT_EQ(m.m_Rows[1].value[0], 1.5f);
}

// A member clicked in the grid is the current row, and the whole row shows it: every cell in
// the selection colour, not only the grid's room right of the last column.
TEST_F(StockLinkerTest, TheClickedMemberIsHighlightedAcrossItsCells) {
    CStockLinkerMode& m = Make(900, 300);
    m.SetStockID(kMinsheng);
    m.ShowTab(0);  // 银行: two members
    const std::string page = Reply(m, 0, 2, 0,
                                   {{kMinsheng, {1.5f, 10.2f, 0.3f, 123400, 0.8f, 50000, 1.2e7f}},
                                    {kBank, {-2.0f, 8.0f, -0.1f, 5000, 0.1f, 100, 3e6f}}});
    ASSERT_TRUE(m.ReadSnapshotReply(page.data(), page.size()));
    CDataGrid& grid = *m.Grid();
    ASSERT_EQ(grid.GetItemCount(), 2);
    const CRect row = grid.RowRect(1);
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, row.CenterPoint().y));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(200, row.CenterPoint().y));
    ASSERT_EQ(grid.m_nCurRow, 1);
    grid.Invalidate(FALSE);
    hl::PumpPending();
    const COLORREF selected = grid.m_GridModule.m_crSelCurrent;
    ASSERT_NE(selected, g_MyUiColor[quotepanels::kColQuoteBack]);
    int columnsSeen = 0;
    for (int c = 0; c < quotepanels::kLinkerColumns; ++c) {
        const CRect column = grid.ColumnRect(c);
        if (column.IsRectEmpty()) continue;
        ++columnsSeen;
        // The cell's first pixels are its background (the text keeps a margin).
        EXPECT_EQ(hl::ClientPixel(grid.m_hWnd, CPoint(column.left + 1, row.top + 1)), selected) << c;
        // The other row keeps the quote background.
        EXPECT_EQ(hl::ClientPixel(grid.m_hWnd, CPoint(column.left + 1, grid.RowRect(0).top + 1)),
                  g_MyUiColor[quotepanels::kColQuoteBack])
            << c;
    }
    EXPECT_GE(columnsSeen, 6);
    const std::string png = (testsupport::PictureFolder() / "related_blocks_selected_member.png").string();
    EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd, png));
}

TEST_F(StockLinkerTest, CellTexts) {
    CStock* hk = AddStock(kHongKong, "长和", STOCK_HK);
    const CStock* bond = AddStock(kBond, "深债01", STOCK_SZ_BOND);
    const CStock* share = g_MyGetStock(kBank);
    const CStock* index = g_MyGetStock(kShIndex);
    auto row = [](std::vector<float> v) {
        tagGrid_StockLinkerItems r;
        std::snprintf(r.name, sizeof r.name, "%s", "招商银行");
        for (size_t i = 0; i < v.size(); ++i) r.value[i] = v[i];
        return r;
    };
    const auto typical = row({1.234f, 10.5f, -0.2f, 9.99e8f, 0.0f, 50000, 1.5e8f});
    const auto huge = row({0, 0, 0, 1.5e12f, 0, 0, 1.5e12f});
    const auto flat = row({0, 0, 0, 0, 1.5f, 49900, 0});
    const auto tiny = row({-0.003f, 10.0f, -0.004f, 0, 0, 0, 0});
    using namespace quotepanels;
    const struct {
        tagGrid_StockLinkerItems r;
        int column;
        const CStock* stock;
        const char* text;
        int colour;
    } cases[] = {
        {typical, 1, share, "1.23", kColRise},
        {typical, 2, share, "10.50", kColRise},  // coloured by the rise
        {typical, 3, share, "-0.20", kColFall},
        {typical, 4, share, "999.00万", kColVolume},  // 9.99e6 hands
        {typical, 5, share, "－", kColTableTitle},
        {typical, 6, share, "500", kColBigTrade},     // 500 hands
        {typical, 6, hk, "50000", kColVolume},        // not for Hong Kong (counted in hands)
        {typical, 6, index, "50000", kColVolume},     // nor for an index, whose volume is in hands
        {typical, 4, index, "9.99亿", kColVolume},    // an index's volume is counted in hands
        {typical, 4, bond, "9990.00万", kColVolume},  // a Shenzhen bond's in tens of shares
        {typical, 7, share, "1.50亿", kColVolume},
        {huge, 4, share, "150.00亿", kColVolume},  // shares in hands
        {huge, 7, share, "15000.00亿", kColVolume},
        {flat, 1, share, "0.00", kColFlat},
        {flat, 2, share, "-", kColFlat},
        {flat, 4, share, "－", kColVolume},
        {flat, 5, share, "1.50", kColTableTitle},
        {flat, 6, share, "499", kColVolume},
        {flat, 7, share, "－", kColVolume},
        {flat, 8, share, "－", kColVolume},  // no finance data
        {tiny, 1, share, "0.00", kColFlat},  // a fall that rounds away shows no "-0.00"
        {tiny, 2, share, "10.00", kColFlat},
        {tiny, 3, share, "0.00", kColFlat},
    };
    for (const auto& c : cases) {
        const LinkerCell cell = LinkerCellText(c.r, c.column, c.stock, false, false);
        EXPECT_EQ(StockLinkerTestS(cell.text), StockLinkerTestS(c.text)) << c.column << " " << c.text;
        EXPECT_EQ(cell.colour, c.colour) << c.column << " " << c.text;
    }
    const struct {
        bool current, favourite;
        int colour;
    } names[] = {{true, true, kColTableTitle}, {false, true, kColFalling}, {false, false, kColFrameTitle}};
    for (const auto& n : names) {
        const LinkerCell cell = LinkerCellText(typical, 0, share, n.current, n.favourite);
        EXPECT_EQ(StockLinkerTestS(cell.text), StockLinkerTestS("招商银行"));
        EXPECT_EQ(cell.colour, n.colour);
    }
    const struct {
        double x;
        bool two;
        const char* text;
    } large[] = {
        {10000, false, "10000"}, {10001, false, "1.00万"}, {0, true, "－"}, {1e8 + 1e4, true, "1.00亿"}};
    for (const auto& l : large)
        EXPECT_EQ(StockLinkerTestS(LinkerLargeNumber(l.x, l.two)), StockLinkerTestS(l.text)) << l.x;
}

TEST_F(StockLinkerTest, TheGridAsksForItsCellsAndAScrolledGridAsksAgainOnce) {
    // A block of 70 members.
    std::vector<DWORD> ids;
    for (int i = 0; i < 70; ++i) {
        const LONG id = 601000 + i;
        AddStock(id, ("成员" + std::to_string(i)).c_str(), STOCK_SH_A);
        ids.push_back(static_cast<DWORD>(id));
    }
    grouptest::MakeClassFolder("概念");
    const BlockFileHeader header = blocksets::MakeBlockHeader("概念", "大盘");
    ASSERT_TRUE(
        blocksets::WriteBlockFile(grouptest::BlockPath("概念", "大盘"), header, ids.data(), ids.size()));
    CStockLinkerMode& m = Make();
    m.SetStockID(kBank);
    m.SetBlockNonSystemGroup("概念", "大盘");
    ASSERT_GT(m.m_nVisibleRows, 2);
    ASSERT_EQ(static_cast<int>(m.m_Rows.size()), m.m_nVisibleRows);
    EXPECT_EQ(Cell(m, 2, 0).first, StockLinkerTestS("成员2"));
    EXPECT_EQ(Cell(m, m.m_nVisibleRows + 1, 0).first, "") << "beyond the window";
    m.m_Rows[1].id = kMinsheng;  // the favourite
    EXPECT_EQ(Cell(m, 1, 0).second, g_MyUiColor[quotepanels::kColFalling]);

    // Scrolled to row 40: the first cell asks again from there, once.
    m.m_bReplied = 1;
    m.Grid()->m_GridModule.SetStartRow(40);
    const int before = m.m_nRequestedFirst;
    EXPECT_EQ(before, 0);
    Cell(m, 40, 1);
    EXPECT_EQ(m.m_nRequestedFirst, 40);
    EXPECT_EQ(m.m_bReplied, 0);
    EXPECT_EQ(Cell(m, 40, 0).first, StockLinkerTestS("成员0")) << "old values until the reply";
    std::vector<std::pair<LONG, std::vector<float>>> page;
    for (int i = 0; i < m.m_nVisibleRows; ++i) page.push_back({601000 + 40 + i, {}});
    const std::string reply = Reply(m, 40, 70, 0, page);
    ASSERT_TRUE(m.ReadSnapshotReply(reply.data(), reply.size()));
    EXPECT_EQ(m.m_nReceivedFirst, 40);
    EXPECT_EQ(Cell(m, 42, 0).first, StockLinkerTestS("成员42"));

    // In a layout of type 1, 1128 on the third visible row names member row 2.
    PaneRecorder page1;
    view->m_pCurView = &page1;
    linker->set_layout_view_type(1);
    m.OnGridRowChanged(42);
    m.OnGridOpen(42);  // fixed group: nothing
    EXPECT_EQ(page1.got, (std::vector<std::pair<int, LONG>>{{0, 601042}}));
    linker->set_layout_view_type(2);
    m.OnGridRowChanged(42);
    EXPECT_EQ(page1.got.size(), 1u) << "1128 only in layouts of type 1";
    view->m_pCurView = nullptr;
}

// Receives the group given to the main quote page.
CString g_mainPageGroup;
void RecordMainPageGroup(CPanelView*, CGroup& group) {
    g_mainPageGroup = group.m_strGroupName;
}

TEST_F(StockLinkerTest, ARowOpensTheStockOnTheMainPageOrInTheLayout) {
    CStockLinkerMode& m = Make();
    m.SetStockID(kMinsheng);
    m.ShowTab(0);  // 银行
    m.m_nReceivedFirst = 0;
    PaneRecorder page;
    view->m_pCurView = &page;
    std::vector<WPARAM> opened;
    view->onMessage = [&](UINT msg, WPARAM wp, LPARAM) {
        if (msg == 1376) opened.push_back(wp);
    };
    quotepanels::SetMainPageSetGroupHook(RecordMainPageGroup);
    m.OnGridOpen(1);
    hl::PumpPending();
    EXPECT_EQ(opened, std::vector<WPARAM>{static_cast<WPARAM>(m.m_Rows[1].id)});
    EXPECT_EQ(StockLinkerTestS(g_mainPageGroup), StockLinkerTestS("银行"));
    // In a layout the page gets a type-1 message instead.
    linker->set_layout_view_type(3);
    m.OnGridOpen(0);
    EXPECT_EQ(page.got, (std::vector<std::pair<int, LONG>>{{1, m.m_Rows[0].id}}));
    // Rows outside the window open nothing.
    for (int row : {-1, 2, m.m_nVisibleRows + 1}) m.OnGridOpen(row);
    EXPECT_EQ(page.got.size(), 1u);
    quotepanels::SetMainPageSetGroupHook(nullptr);
    view->onMessage = nullptr;
    view->m_pCurView = nullptr;
}

}  // namespace
