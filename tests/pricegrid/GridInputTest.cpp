// The quote grid's pointer and keys: hit tests, clicks, selection keys, column-border drags, row
// drags in a favourites group, typed codes and Enter against a recording child view, user marks
// and the group-picker command.
#include "GridPageFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/pricegrid/PageCalls.h"
#include "src/pricegrid/PricegridResources.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/stockdb/UserDefMark.h"

#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include "tests/support/TestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace gridtest {
namespace {

class GridInputTest : public GridPageFixture {
protected:
    void SetUp() override {
        GridPageFixture::SetUp();
        testsupport::InstallSkinImages();
        Columns({-2, -1, 2, 63, 5});
        grid.Size(CRect(0, 0, 600, 31 * kRowHeight));  // 30 rows per page
        Page(30);
        g_calls.clear();
    }
    std::vector<std::string> Calls(std::initializer_list<const char*> texts) {
        return std::vector<std::string>(texts.begin(), texts.end());
    }
};

TEST_F(GridInputTest, Point2PosEdges) {
    grid.m_nShowRows = 3;
    const struct {
        CPoint pt;
        short row;
    } cases[] = {
        {{5, 18}, -1},                    // title row
        {{5, 19}, 0},                     // one pixel above row 0: its rectangle grown by one
        {{5, 10}, -1},                    // the quotient truncates to row 0, outside its rectangle
        {{5, 20}, 0},   {{5, 39}, 0},     // row 0 spans 20 .. 38, grown by one
        {{5, 40}, 1},   {{5, 79}, 2},     // last shown row
        {{5, 80}, -1},                    // below the last shown row
        {{600, 30}, 0}, {{601, 30}, -1},  // right edge grown by one
        {{-1, 30}, 0},  {{-2, 30}, -1},   // left edge grown by one
    };
    for (const auto& c : cases) EXPECT_EQ(grid.Point2Pos(c.pt), c.row) << c.pt.x << "," << c.pt.y;

    grid.m_nRowHeight = 0;
    EXPECT_EQ(grid.Point2Pos(CPoint(5, 30)), -1) << "no row height";

    grid.m_bTwoColumn = 1;
    grid.Size(CRect(0, 0, 601, 21 * kRowHeight));  // 20 rows a half
    grid.m_nShowRows = 40;
    EXPECT_EQ(grid.Point2Pos(CPoint(5, 30)), 0);
    EXPECT_EQ(grid.Point2Pos(CPoint(350, 30)), 20) << "the right half adds a page";
    EXPECT_EQ(grid.Point2Pos(CPoint(350, 20 * kRowHeight + 5)), 39);
}

TEST_F(GridInputTest, AClickBelowTheLastRowSelectsNothingAndSortsOnlyOnTheTitle) {
    grid.m_bTitleSort = 1;
    grid.m_nShowRows = 3;
    grid.m_nSelRow = 1;
    grid.LButtonDown(RowPoint(5));
    EXPECT_EQ(grid.m_nSelRow, 1);
    EXPECT_EQ(grid.m_nSortCol, 0) << "no sort below the rows";

    grid.LButtonDown(RowPoint(2));
    EXPECT_EQ(grid.m_nSelRow, 2);

    const CGridField* rise = grid.GetField(3);
    grid.LButtonDown(CPoint((rise->m_nLeft + rise->m_nRight) / 2, 5));
    EXPECT_EQ(grid.m_nSortCol, 3) << "a title click sorts";
    EXPECT_EQ(grid.m_nSortDir, -1);
    EXPECT_EQ(grid.m_nSelRow, 2);
}

TEST_F(GridInputTest, UpAndDownWrapOnAThirtyRowPage) {
    ASSERT_EQ(grid.m_nRowsPerPage, 30);
    ASSERT_EQ(grid.m_nShowRows, 30);
    grid.m_nTotal = 300;
    const struct {
        short from;
        UINT key;
        short to;
    } cases[] = {{29, VK_DOWN, 0}, {0, VK_UP, 29}, {5, VK_DOWN, 6}, {5, VK_UP, 4}, {40, VK_DOWN, 0}};
    for (const auto& c : cases) {
        grid.m_nSelRow = c.from;
        owner.updates = 0;
        EXPECT_EQ(grid.KeyDown(c.key), 1) << c.from;
        EXPECT_EQ(grid.m_nSelRow, c.to) << c.from;
        EXPECT_EQ(owner.updates, 1) << c.from;
    }
    grid.m_nTotal = 0;
    EXPECT_EQ(grid.KeyDown(VK_DOWN), 0) << "an empty list takes no selection keys";
}

TEST_F(GridInputTest, RightButtonSelectsTheRowAndGivesItsIndex) {
    grid.m_nSelRow = 0;
    EXPECT_EQ(grid.RButtonUp(RowPoint(4)), 4);
    EXPECT_EQ(grid.m_nSelRow, 4);
    EXPECT_EQ(grid.RButtonUp(RowPoint(35)), -1);
    EXPECT_EQ(grid.m_nSelRow, 4);
}

TEST_F(GridInputTest, CodeAndNameCellsGiveColumnAndRow) {
    const CGridField* name = grid.GetField(1);
    const CGridField* price = grid.GetField(2);
    int column = -1;
    int row = -1;
    EXPECT_EQ(grid.GetCurColRow(RowPoint(3, name->m_nLeft + 4), column, row), 1);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(grid.GetCurColRow(RowPoint(3, (price->m_nLeft + price->m_nRight) / 2), column, row), 1);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(grid.GetCurColRow(CPoint(name->m_nLeft + 4, 5), column, row), 0) << "title row";
    EXPECT_EQ(grid.GetCurColRow(RowPoint(3, grid.GetField(4)->m_nLeft + 4), column, row), 0);
    EXPECT_EQ(grid.Point2Col(CPoint(name->m_nLeft + 4, 5)), 1);
    EXPECT_EQ(grid.Point2Col(RowPoint(0, name->m_nLeft + 4)), -1) << "only on the title row";
}

TEST_F(GridInputTest, BorderDragsResizeAndShrinkingPastTheWidthIsRefusedExceptForColumnZero) {
    const struct {
        int column;
        int delta;
        bool moves;
    } cases[] = {
        {2, 12, true}, {2, -10, true}, {2, 0, true}, {2, -1000, false}, {0, -1000, true},
    };
    for (const auto& c : cases) {
        grid.Size(grid.m_rect);
        std::vector<std::pair<short, short>> before;
        for (int k = 0; k < grid.GetFieldCount(); ++k)
            before.emplace_back(grid.GetField(k)->m_nLeft, grid.GetField(k)->m_nRight);
        const int border = grid.GetField(c.column)->m_nRight - 1;
        grid.MouseMove(CPoint(border, 50));
        ASSERT_EQ(grid.m_bOverBorder, 1) << c.column;
        EXPECT_EQ(::GetCursor(), pricegrid::LoadGridCursor(CGridModule::IDC_COLUMN_BORDER));
        EXPECT_NE(::GetCursor(), nullptr) << "the cursor file is drawn by the build";
        grid.LButtonDown(CPoint(border, 50));
        EXPECT_EQ(grid.m_bResizing, 1);
        grid.MouseMove(CPoint(border + c.delta, 60));
        const CRect line(grid.m_rcDragLine);
        EXPECT_EQ(line.left, border + c.delta);
        EXPECT_EQ(line.right, border + c.delta + 1);
        EXPECT_EQ(line.top, 0);
        EXPECT_EQ(line.bottom, grid.m_rect.bottom);
        grid.LButtonUp(CPoint(border + c.delta, 60));
        EXPECT_EQ(grid.m_bResizing, 0);
        EXPECT_TRUE(CRect(grid.m_rcDragLine).IsRectEmpty());
        const int delta = c.moves ? c.delta : 0;
        EXPECT_EQ(grid.GetField(c.column)->m_nRight, before[static_cast<size_t>(c.column)].second + delta)
            << c.column << " " << c.delta;
        for (int k = c.column + 1; k < grid.GetFieldCount(); ++k) {
            EXPECT_EQ(grid.GetField(k)->m_nLeft, before[static_cast<size_t>(k)].first + delta) << k;
            EXPECT_EQ(grid.GetField(k)->m_nRight, before[static_cast<size_t>(k)].second + delta) << k;
        }
        for (int k = 0; k < c.column; ++k)
            EXPECT_EQ(grid.GetField(k)->m_nRight, before[static_cast<size_t>(k)].second);
    }
}

TEST_F(GridInputTest, TheResizeLineFollowsThePointerAndErasesItsLastPlace) {
    namespace hl = platform::display::headless;
    owner.Invalidate(FALSE);
    hl::PumpPending();
    const int border = grid.GetField(2)->m_nRight - 1;
    // The column of pixels at x as the window shows it, from the title row down.
    auto column = [&](int x) {
        std::vector<COLORREF> out;
        for (int y = 0; y < 200; ++y) out.push_back(hl::ClientPixel(owner.m_hWnd, POINT{x, y}));
        return out;
    };
    const std::vector<COLORREF> first = column(border + 20);
    const std::vector<COLORREF> second = column(border + 40);
    grid.MouseMove(CPoint(border, 50));
    grid.LButtonDown(CPoint(border, 50));
    grid.MouseMove(CPoint(border + 20, 60));
    EXPECT_NE(column(border + 20), first) << "the line is drawn at the pointer";
    grid.MouseMove(CPoint(border + 40, 60));
    EXPECT_EQ(column(border + 20), first) << "the last line is erased";
    EXPECT_NE(column(border + 40), second);
    grid.LButtonUp(CPoint(border + 40, 60));
    hl::PumpPending();
    EXPECT_EQ(grid.GetField(3)->m_nLeft, border + 1 + 40);
}

// A favourites group of stocks 600000 .. 600005 in its file, shown from the file.
class GridRowDragTest : public GridInputTest {
protected:
    void SetUp() override {
        GridInputTest::SetUp();
        CDWordArray ids;
        for (DWORD id = 600000; id < 600006; ++id) ids.Add(id);
        std::filesystem::create_directories(testsupport::ProgramFolder() / "data" / "group");
        ASSERT_TRUE(CGroup::CreateGroup(CGroup::kFavouritesClass, CGroup::kFavouritesClass, ids));
        grid.m_Group.m_strClassName = CGroup::kFavouritesClass;
        grid.m_Group.m_strGroupName = CGroup::kFavouritesClass;
        grid.m_Group.m_dwType = 0;
        grid.m_Group.init();
        grid.m_Group.m_nSortID = 0;
        grid.m_nSortCol = 0;
        grid.Load();
        ASSERT_EQ(grid.m_nShowRows, 6);
    }
    static std::vector<LONG> FileOrder() {
        CPtrArray stocks;
        CGroup::GetStock(CGroup::kFavouritesClass, CGroup::kFavouritesClass, stocks);
        std::vector<LONG> out;
        for (INT_PTR i = 0; i < stocks.GetSize(); ++i)
            out.push_back(static_cast<CStock*>(stocks.GetAt(i))->GetID());
        return out;
    }
    void Drag(int from, int to) {
        grid.LButtonDown(RowPoint(from));
        grid.MouseMove(RowPoint(to, 30));
        grid.LButtonUp(RowPoint(to, 30));
    }
};

TEST_F(GridRowDragTest, DraggingRowThreeToRowOneRewritesTheGroupFile) {
    grid.LButtonDown(RowPoint(3));
    EXPECT_EQ(grid.m_nDragRow, 3);
    grid.MouseMove(RowPoint(1, 30));
    EXPECT_EQ(::GetCursor(), pricegrid::LoadGridCursor(CGridModule::IDC_ROW_DRAG));
    grid.LButtonUp(RowPoint(1, 30));
    EXPECT_EQ(grid.m_nDragRow, -1);
    EXPECT_EQ(::GetCursor(), g_MyCursorArrow);
    const std::vector<LONG> moved{600000, 600003, 600001, 600002, 600004, 600005};
    EXPECT_EQ(FileOrder(), moved);
    EXPECT_EQ(grid.Line(1)->m_lStockID, 600003) << "the page is filled again";
    EXPECT_EQ(grid.Line(3)->m_lStockID, 600002);
}

TEST_F(GridRowDragTest, NoDragWhenSortedOrDroppedOnItself) {
    const std::vector<LONG> original{600000, 600001, 600002, 600003, 600004, 600005};
    Drag(2, 2);
    EXPECT_EQ(FileOrder(), original);
    grid.m_Group.m_nSortID = 5;
    grid.LButtonDown(RowPoint(3));
    EXPECT_EQ(grid.m_nDragRow, -1) << "a sorted group does not drag";
    grid.LButtonUp(RowPoint(1, 30));
    EXPECT_EQ(FileOrder(), original);
}

TEST_F(GridInputTest, TypedCodesAndEnterOpenTheViewsOnTheSelectedStock) {
    Page(5);
    grid.m_nSelRow = 2;
    const struct {
        const char* text;
        int handled;
        std::vector<std::string> calls;
    } cases[] = {
        {"01", 1, Calls({"view 6/1", "SetStockID 600002"})},
        {"02", 1, Calls({"view 7/1", "SetStockID 600002"})},
        {"05", 1, Calls({"view 3/0", "main SetGroup 5", "SetStockID 600002", "RequestData"})},
        {"10", 1, Calls({"view 5/1", "SetStockID 600002", "RequestData"})},
        {"11", 1, Calls({"view 4/1", "multi SetGroup 5", "SetStockID 600002", "RequestData"})},
        {"12", 0, {}},
        {"1", 0, {}},
    };
    for (const auto& c : cases) {
        g_calls.clear();
        EXPECT_EQ(grid.Input(c.text), c.handled) << c.text;
        EXPECT_EQ(g_calls, c.calls) << c.text;
    }

    g_calls.clear();
    EXPECT_EQ(grid.KeyDown(VK_RETURN), 1);
    EXPECT_EQ(g_calls, Calls({"view 3/0", "main SetGroup 5", "SetStockID 600002", "RequestData",
                              "main Request_QueryValueByFields"}));

    g_calls.clear();
    grid.LButtonDblClk(RowPoint(4));
    EXPECT_EQ(grid.m_nSelRow, 4);
    EXPECT_EQ(g_calls, Calls({"view 3/0", "main SetGroup 5", "SetStockID 600004", "RequestData",
                              "main Request_QueryValueByFields"}));

    // Inside a custom layout Enter tells the current pane instead of switching pages.
    owner.set_layout_view_type(1);
    g_calls.clear();
    EXPECT_EQ(grid.KeyDown(VK_RETURN), 1);
    EXPECT_EQ(g_calls, Calls({"pane 1 {600004,1,null,null,1}"}));

    // No row selected, or the selected line still waits for the server's row (a ranked page
    // asked for and not yet sent): no view, no pane is told, not even of stock 0.
    for (const char* what : {"no row", "an empty line"}) {
        if (std::string(what) == "no row") {
            grid.m_nShowRows = 0;
        } else {
            grid.m_nShowRows = 5;
            grid.Line(grid.m_nSelRow)->Clear();
        }
        for (int layout : {1, 0}) {
            owner.set_layout_view_type(layout);
            g_calls.clear();
            EXPECT_EQ(grid.Input("01"), 0) << what;
            EXPECT_EQ(grid.KeyDown(VK_RETURN), 0) << what;
            grid.LButtonDblClk(RowPoint(grid.m_nSelRow));
            EXPECT_TRUE(g_calls.empty()) << what << " layout " << layout;
        }
    }
}

TEST_F(GridInputTest, MarkCommandsAddDeleteAndModifyInTheStore) {
    UserDefMarkManger marks;
    grid.m_pMarkMng = &marks;
    const LONG stock = grid.Line(0)->m_lStockID;
    marks.Delete(stock);
    grid.Line(0)->m_lMarkType = 0;
    const struct {
        UINT command;
        const char* text;
        LONG type;         // the row's and the store's type afterwards
        const char* kept;  // the store's text afterwards (null: no record)
        bool repaint;
    } steps[] = {
        {CGridModule::ID_MARK_FIRST, "", 1, "", true},              // 0 -> 1 adds
        {CGridModule::ID_MARK_FIRST + 2, "", 3, "", true},          // 1 -> 3 modifies
        {CGridModule::ID_MARK_NONE, "", 0, nullptr, true},          // 3 -> 0 deletes
        {CGridModule::ID_MARK_NONE, "", 0, nullptr, false},         // 0 -> 0 nothing
        {CGridModule::ID_GROUPS_OF_STOCK, "x", 0, nullptr, false},  // other commands leave it
        {CGridModule::ID_MARK_TEXT, "看多", 7, "看多", true},       // 0 -> 7 adds with text
        {CGridModule::ID_MARK_TEXT, "看空", 7, "看空", false},      // 7 -> 7 modifies the text
    };
    for (const auto& s : steps) {
        owner.updates = 0;
        grid.SetUserDefMark(0, s.command, s.text);
        EXPECT_EQ(grid.Line(0)->m_lMarkType, s.type) << s.command;
        EXPECT_EQ(marks.GetFromStockId(stock), s.type) << s.command;
        char text[512] = {};
        EXPECT_EQ(marks.GetDataText(stock, text), s.kept ? 1 : 0) << s.command;
        if (s.kept) {
            EXPECT_STREQ(text, s.kept) << s.command;
        }
        EXPECT_EQ(owner.updates > 0, s.repaint) << s.command;
    }
    grid.SetUserDefMark(CGridModule::kLines, CGridModule::ID_MARK_FIRST, "");  // past the pool: nothing

    // Another manager's change shows after a re-read.
    marks.Delete(stock);
    marks.AddItem(grid.Line(1)->m_lStockID, 4, "");
    grid.UpdateDefuserMark();
    EXPECT_EQ(grid.Line(0)->m_lMarkType, 0);
    EXPECT_EQ(grid.Line(1)->m_lMarkType, 4);
    marks.Delete(grid.Line(1)->m_lStockID);
    grid.m_pMarkMng = nullptr;
}

TEST_F(GridInputTest, TheGroupsOfStockCommandSwitchesTheViewTypeOnlyForOneChosenGroup) {
    grid.m_nSelRow = 1;
    const struct {
        int answer;
        int viewType;
    } cases[] = {{1, 0}, {2, 9}, {-1, 9}, {0, 9}};
    for (const auto& c : cases) {
        child->m_nViewType = 9;
        g_pickerAnswer = c.answer;
        g_calls.clear();
        EXPECT_EQ(grid.OnMenu(CGridModule::ID_GROUPS_OF_STOCK), 1);
        EXPECT_EQ(g_calls, Calls({"pick 600001"}));
        EXPECT_EQ(child->m_nViewType, c.viewType) << c.answer;
    }
    g_calls.clear();
    EXPECT_EQ(grid.OnMenu(32000), 0) << "other commands go to the base";
    grid.Line(1)->m_lStockID = 0;
    EXPECT_EQ(grid.OnMenu(CGridModule::ID_GROUPS_OF_STOCK), 0) << "a row without a stock";
    EXPECT_TRUE(g_calls.empty());
}

// Without a picker put in its place, the command asks the group library's choose-group dialog
// in its "groups of this stock" mode; cancelling it chooses nothing.
TEST_F(GridInputTest, TheGroupsOfStockPickerIsTheChooseGroupDialog) {
    pricegrid::SetGroupPicker(nullptr);
    static std::string s_caption;
    static HWND s_dialog = nullptr;
    s_caption.clear();
    s_dialog = nullptr;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
        HWND active = ::GetActiveWindow();
        if (!active || active == s_dialog) return;
        char text[64] = {};
        ::GetWindowText(active, text, sizeof text);
        s_caption = text;
        s_dialog = active;
        ::PostMessage(active, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(pricegrid::PickGroups(&owner, 123), -1);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(s_caption, "选择板块");  // mode 4 for a stock the table does not know
}

}  // namespace
}  // namespace gridtest
