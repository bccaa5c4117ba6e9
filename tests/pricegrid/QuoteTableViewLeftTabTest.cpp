// The quote-table view's left tab window (column sets), its table modes and the custom-layout
// interface: the pane menu, its commands and the layout keys.

#include "QuoteTableViewFixture.h"

#include "src/shellhost/LayoutView.h"
#include "src/widgets/DuiSimpleTabWnd.h"

#include "duilib/UIlib.h"

#include <string>
#include <vector>

using namespace qtview;

namespace {

// The window's own visibility (the views' parent stays hidden).
bool Shown(HWND hwnd) {
    // Reads the style bit because IsWindowVisible also takes the ancestors into account and would
    // report false under a hidden parent.
    return (::GetWindowLong(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The view with the left tab's skin where the program keeps it.
class LeftTabTest : public QuoteTableViewTest {
protected:
    // The skin path and g_UseGJSHQ are process-wide, so both are saved here and put back in
    // TearDown. The source flag starts at 0; a test that needs the precious-metals captions sets
    // it to 1 before making its view.
    void SetUp() override {
        QuoteTableViewTest::SetUp();
        testsupport::InstallSkinImages();
        savedPath_ = DuiLib::CPaintManagerUI::GetResourcePath();
        DuiLib::CPaintManagerUI::SetResourcePath(
            (testsupport::ProgramFolder() / "definesys/DuiSkins/").string().c_str());
        savedGjs_ = g_UseGJSHQ;
        g_UseGJSHQ = 0;
    }
    void TearDown() override {
        // The base class destroys the views first, while the resource path and the source flag are
        // still the ones they ran with.
        QuoteTableViewTest::TearDown();
        DuiLib::CPaintManagerUI::SetResourcePath(savedPath_);
        g_UseGJSHQ = savedGjs_;
    }
    // A view with the left tab shown and the given tab count (SetShowTabNum), plus extra types.
    CQuoteTableView* MakeLeft(int tabs, std::vector<int> extra = {}, int bottom = 0) {
        // The tab types are settled before Create, so the strip is checked as it is built from a
        // finished list. The extra types follow the counted ones: a count of 1 with extra type 5
        // puts type 0 at index 0 and type 5 at index 1.
        views.push_back(std::make_unique<CQuoteTableView>());
        CQuoteTableView* v = views.back().get();
        v->SetShowTabNum(tabs);
        for (int type : extra) v->AddLeftTabType(type);
        v->SetLeftTableMode(0);
        v->SetBottomTableMode(bottom);
        EXPECT_TRUE(v->Create(CRect(0, 0, 800, 400), &parent, 100));
        // Sent directly, so the view has handled the 800 by 400 size before a test reads any
        // geometry.
        v->SendMessage(WM_SIZE, 0, MAKELPARAM(800, 400));
        return v;
    }
    // Takes the texts from the controls inside the strip's "verParent" container and not from the
    // view's type list, so it shows which tabs were really built, in their order.
    static std::vector<std::string> Captions(CDuiSimpleTabWnd* strip) {
        std::vector<std::string> out;
        // GetInterface returns an untyped pointer, so the cast holds only because the name asked
        // for is that of the container interface.
        auto* box = static_cast<DuiLib::IContainerUI*>(
            strip->GetPaintManager().FindControl("verParent")->GetInterface("IContainer"));
        for (int i = 0; i < box->GetCount(); ++i) out.emplace_back(box->GetItemAt(i)->GetText().GetString());
        return out;
    }

    DuiLib::CDuiString savedPath_;
    int savedGjs_ = 0;
};

TEST_F(LeftTabTest, TabCountsTypesAndTheHiddenWindow) {
    // The calls are successive SetShowTabNum arguments on one view and the results are their
    // return values; types and captions describe the state after the last call.
    struct Case {
        std::vector<int> calls;
        std::vector<int> results;
        std::vector<int> types;
        std::vector<std::string> captions;
    };
    // Counts 0 and 6 are refused with 0 and leave the list empty. Repeating 2 succeeds both times
    // without doubling the tabs, and 5 gives the types 0 to 4.
    const Case cases[] = {
        {{0}, {0}, {}, {}},
        {{6}, {0}, {}, {}},
        {{2, 2}, {1, 1}, {0, 1}, {"行情报价", "财务数据"}},
        {{5}, {1}, {0, 1, 2, 3, 4}, {"行情报价", "财务数据", "资金流向", "DDE决策", "决策"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.calls.size() << " calls, first " << c.calls[0]);
        views.push_back(std::make_unique<CQuoteTableView>());
        CQuoteTableView* v = views.back().get();
        std::vector<int> results;
        for (int n : c.calls) results.push_back(v->SetShowTabNum(n));
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(v->LeftTabTypes(), c.types);
        v->SetLeftTableMode(0);
        ASSERT_TRUE(v->Create(CRect(0, 0, 800, 400), &parent, 100));
        // The strip window exists even when there are no types; it is merely hidden, so callers
        // may rely on the pointer after Create.
        ASSERT_NE(v->LeftTabWnd(), nullptr);
        EXPECT_EQ(Captions(v->LeftTabWnd()), c.captions);
        EXPECT_EQ(Shown(v->LeftTabWnd()->GetHWND()), !c.types.empty());
        if (!c.types.empty()) {
            EXPECT_EQ(v->LeftTabWnd()->GetActive(), 0);
        }
    }
    // With the precious-metals source type 0 is the Shanghai-Shenzhen quotes tab, and type 5
    // has its own tab; types without an entry add none.
    g_UseGJSHQ = 1;
    CQuoteTableView* v = MakeLeft(1, {5, 9});
    EXPECT_EQ(Captions(v->LeftTabWnd()), (std::vector<std::string>{"沪深行情", "津贵所行情"}));
}

TEST_F(LeftTabTest, AClickSwitchesTheColumnSetAndResetsScrollAndSort) {
    CQuoteTableView* v = MakeLeft(3);
    // The tab strip takes 70 pixels on the left and the bottom row takes 18 (400 - 382).
    EXPECT_EQ(v->GridRect(), CRect(70, 0, 800, 382));
    EXPECT_EQ(v->m_Grid.GetCurType(), 0);
    struct Case {
        int index;
        int sortBefore;
        short type;
        int sortAfter;
    };
    // Sort columns 0 to 3 exist in every set; a later one is dropped.
    const Case cases[] = {{2, 5, 2, 0}, {1, 3, 1, 3}, {0, 4, 0, 0}, {1, 2, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Sort column and scroll start away from their reset values. In the first case a sort on
        // column 5 falls back to 0 with the switch to type 2, while in the second a sort on column
        // 3 survives.
        v->m_Grid.m_nSortCol = c.sortBefore;
        v->m_Grid.m_nColScroll = 3;
        v->m_Grid.Line(0)->m_lStockID = 600001;
        v->LeftTabWnd()->SetActiveIndex(c.index);
        EXPECT_EQ(v->m_Grid.GetCurType(), c.type);
        EXPECT_EQ(v->m_Grid.m_nSortCol, c.sortAfter);
        EXPECT_EQ(v->m_Grid.m_nColScroll, 0);
        int low = 0, high = 0;
        v->ScrollWnd()->GetScrollRange(&low, &high);
        // The scroll range ends five short of the field count and never below 0: a set of 16
        // columns can scroll to 11.
        EXPECT_EQ(high, std::max(0, v->m_Grid.GetFieldCount() - 5));
        EXPECT_EQ(v->ScrollWnd()->GetScrollPos(), 0);
    }
    // Tab moves to the next left tab, wrapping.
    v->SendMessage(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(v->LeftTabWnd()->GetActive(), 2);
    EXPECT_EQ(v->m_Grid.GetCurType(), 2);
    v->SendMessage(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(v->LeftTabWnd()->GetActive(), 0);
    // With the left navigation hidden (the setting's default) Tab keeps the column set.
    v->SetLeftTableMode(1);
    v->SendMessage(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(v->LeftTabWnd()->GetActive(), 0);
    EXPECT_EQ(v->m_Grid.GetCurType(), 0);
    v->SetLeftTableMode(0);
    // Types outside 0 to 5 change nothing.
    EXPECT_EQ(v->SetLetfTabTypeShow(6), 0);
    EXPECT_EQ(v->SetLetfTabTypeShow(-1), 0);
    EXPECT_EQ(v->m_Grid.GetCurType(), 0);
}

TEST_F(LeftTabTest, SwitchingBlanksThePageButNeverPastThePool) {
    CQuoteTableView* v = MakeLeft(2);
    CGridModule& grid = v->m_Grid;
    // Every line of the pool gets a non-zero id, so a blanked line can be told from an untouched
    // one.
    for (int i = 0; i < CGridModule::kLines; ++i) grid.Line(i)->m_lStockID = 600000 + i;
    const short rows = grid.m_nRowsPerPage;
    // At least one line must lie beyond the page, or the check on Line(rows) would have nothing to
    // look at.
    ASSERT_LT(rows, CGridModule::kLines);
    EXPECT_EQ(v->SetLetfTabTypeShow(1), 1);
    EXPECT_EQ(grid.Line(0)->m_lStockID, 0);
    EXPECT_EQ(grid.Line(rows - 1)->m_lStockID, 0);
    EXPECT_EQ(grid.Line(rows)->m_lStockID, 600000 + rows);
    // A page size larger than the pool blanks the pool only.
    grid.m_nRowsPerPage = 150;
    // The view now shows type 1, so going back to type 0 is a real switch that blanks again. The
    // last pool line, which the first switch left alone, must now be cleared as well.
    EXPECT_EQ(v->SetLetfTabTypeShow(0), 1);
    EXPECT_EQ(grid.Line(CGridModule::kLines - 1)->m_lStockID, 0);
}

TEST_F(LeftTabTest, ThePreciousMetalsTypeTakesTheBottomAwayOnlyWithItsSource) {
    struct Case {
        int gjs;
        int layoutType;
        int bottomAfter5;
        size_t commands;
    };
    // The bottom strip goes, and the parent gets one command, just in the first case: source flag
    // 1 and layout type 0. The other two change the column set to 5 but keep bottom mode 0 and
    // send nothing.
    const Case cases[] = {{1, 0, 1, 1}, {0, 0, 0, 0}, {1, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gjs " << c.gjs << " layout " << c.layoutType);
        g_UseGJSHQ = c.gjs;
        // The parent is shared by the cases, so commands of the previous one would add to the
        // count. Clearing before the view is made means the count also covers its creation.
        parent.commands.clear();
        CQuoteTableView* v = MakeLeft(1, {5});
        // The qualified name runs the base class's setter itself, whatever the view class
        // declares.
        v->CPanelView::set_layout_view_type(c.layoutType);
        EXPECT_EQ(v->SetLetfTabTypeShow(5), 1);
        EXPECT_EQ(v->m_Grid.GetCurType(), 5);
        EXPECT_EQ(v->BottomTableMode(), c.bottomAfter5);
        EXPECT_EQ(parent.commands.size(), c.commands);
        EXPECT_EQ(Shown(v->TabWnd()->m_hWnd), c.bottomAfter5 == 0);
        // Back to the quotes: the bottom strip returns.
        v->SetLetfTabTypeShow(0);
        EXPECT_EQ(v->BottomTableMode(), 0);
        EXPECT_TRUE(Shown(v->TabWnd()->m_hWnd));
    }
}

TEST_F(LeftTabTest, PreciousMetalsRoundTripThroughTheGroupNames) {
    g_UseGJSHQ = 1;
    CQuoteTableView* v = MakeLeft(1, {5});
    // Selecting by name must move the tab, the column set and the bottom mode together: index 1 is
    // type 5 here, and the bottom mode becomes 1. Choosing the favourites afterwards has to undo
    // all three.
    v->SetGroupGjs("津贵所行情", "津贵所行情");
    EXPECT_EQ(v->LeftTabWnd()->GetActive(), 1);
    EXPECT_EQ(v->m_Grid.GetCurType(), 5);
    EXPECT_EQ(v->BottomTableMode(), 1);
    v->SetGroupGjs("自选", "自选");
    EXPECT_EQ(v->LeftTabWnd()->GetActive(), 0);
    EXPECT_EQ(v->m_Grid.GetCurType(), 0);
    EXPECT_EQ(v->BottomTableMode(), 0);
    EXPECT_EQ(Str(v->CurGroup()), "自选");
    EXPECT_EQ(v->TabWnd()->GetCurSel(), 7);  // the favourites' own tab
}

TEST_F(LeftTabTest, StrategyTabComesAndGoesWithoutTakingATypesTab) {
    CQuoteTableView* v = MakeLeft(2);
    CString cls = "x";
    CString grp = "策略一";
    // The strategy tab is appended at index 2, behind types 0 and 1, and becomes active. Selecting
    // the same group again reuses it.
    v->OnSelStrategyGroup(cls, grp);
    EXPECT_EQ(Captions(v->LeftTabWnd()), (std::vector<std::string>{"行情报价", "财务数据", "决策"}));
    EXPECT_EQ(v->LeftTabWnd()->GetActive(), 2);
    v->OnSelStrategyGroup(cls, grp);
    EXPECT_EQ(Captions(v->LeftTabWnd()), (std::vector<std::string>{"行情报价", "财务数据", "决策"}));
    v->DelStrategyTemplate();
    EXPECT_EQ(Captions(v->LeftTabWnd()), (std::vector<std::string>{"行情报价", "财务数据"}));
    EXPECT_EQ(v->LeftTabWnd()->GetActive(), 0);
    EXPECT_EQ(v->m_Grid.GetCurType(), 0);
    // A second removal finds no strategy tab and must leave the two ordinary tabs in place.
    v->DelStrategyTemplate();
    EXPECT_EQ(v->LeftTabWnd()->GetCount(), 2);
}

TEST_F(LeftTabTest, FinanceTabKeepsItsColumnsAcrossGroupsAndDdeSortsOnItsTab) {
    // Four tabs carry the types 0 to 3, so tab index and column type agree throughout this test.
    CQuoteTableView* v = MakeLeft(4);
    v->LeftTabWnd()->SetActiveIndex(2);
    v->OnSelNonSystemGroup("行业", "银行");
    EXPECT_EQ(v->m_Grid.GetCurType(), 2);
    v->OnSelSystemGroup(30056);
    EXPECT_EQ(v->m_Grid.GetCurType(), 2);
    // The DDE tab (key 4) is activated and the sort follows the column.
    v->OnSelDDEGroup(3, -1);
    EXPECT_EQ(v->LeftTabWnd()->GetActive(), 3);
    EXPECT_EQ(v->m_Grid.GetCurType(), 3);
    EXPECT_EQ(v->m_Grid.m_nSortCol, 3);
    // The group's sort id is the field id of the sorted column, so the column marked in the grid
    // and the field the group sorts by stay the same.
    EXPECT_EQ(v->m_Grid.m_Group.m_nSortID, v->m_Grid.GetField(3)->m_nFieldID);
    // Sorting from the keyboard returns to the first tab.
    v->OnSortField(2, 1);
    EXPECT_EQ(v->LeftTabWnd()->GetActive(), 0);
    EXPECT_EQ(v->m_Grid.GetCurType(), 0);
    EXPECT_EQ(v->m_Grid.m_nSortCol, 2);
    EXPECT_EQ(v->m_Grid.m_Group.m_cSortDir, 1);
    // The brand's column: the finance tab, the column scrolled into view, sorted descending.
    v->OnGotoTeSeTechsColumn(7, 7);
    EXPECT_EQ(v->LeftTabWnd()->GetActive(), 1);
    EXPECT_EQ(v->m_Grid.m_nColScroll, 3);
    int low = 0, high = 0;
    v->ScrollWnd()->GetScrollRange(&low, &high);
    // The scroll bar stops at the end of its range, so its position may be below the grid's column
    // scroll of 3 when the set is narrow.
    EXPECT_EQ(v->ScrollWnd()->GetScrollPos(), std::min(3, high));
    EXPECT_EQ(v->m_Grid.m_nSortDir, -1);
    // The direction -1 is held in one byte, 0xFF; the cast makes the comparison independent of
    // whether char is signed.
    EXPECT_EQ(static_cast<unsigned char>(v->m_Grid.m_Group.m_cSortDir), 0xFF);
}

TEST_F(LeftTabTest, BottomModeVisibility) {
    CQuoteTableView* v = MakeLeft(2);
    struct Case {
        int mode;
        int result;
        int stored;
        bool tab, scroll;
    };
    // Mode 1 hides both the tab strip and the scroll bar, mode 2 keeps the strip alone, and mode 0
    // shows both. Mode 7 returns 0.
    const Case cases[] = {
        {1, 1, 1, false, false},
        {2, 1, 2, true, false},
        {0, 1, 0, true, true},
        {7, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(v->SetBottomTableMode(c.mode), c.result);
        EXPECT_EQ(v->BottomTableMode(), c.stored);
        if (c.result == 0) continue;  // refused: stored as 0, nothing laid out
        EXPECT_EQ(Shown(v->TabWnd()->m_hWnd), c.tab);
        EXPECT_EQ(Shown(v->ScrollWnd()->m_hWnd), c.scroll);
    }
    struct LeftCase {
        int mode, result, stored;
    };
    // The left mode accepts 1 and 0; both 2 and -1 return 0, and the mode then reads 0.
    for (const LeftCase& c : {LeftCase{1, 1, 1}, LeftCase{0, 1, 0}, LeftCase{2, 0, 0}, LeftCase{-1, 0, 0}}) {
        EXPECT_EQ(v->SetLeftTableMode(c.mode), c.result) << c.mode;
        EXPECT_EQ(v->LeftTableMode(), c.stored) << c.mode;
    }
}

TEST_F(LeftTabTest, PictureOfTheViewWithTheLeftTab) {
    ScopedChildView child;
    g_MyUiColor[0] = RGB(0, 0, 0);
    // The other tests leave the parent hidden, but the saved picture needs a shown window.
    parent.ShowWindow(SW_SHOW);
    CQuoteTableView* v = MakeLeft(5);
    v->OnSelNonSystemGroup("自选", "自选");
    CGridModule& grid = v->m_Grid;
    for (int i = 0; i < 3; ++i) {
        CGridLine* line = grid.Line(i);
        line->m_lStockID = 600000 + i;
        std::snprintf(line->m_szName, sizeof line->m_szName, "股票%d", i);
        line->m_fPreClose = 10.0f;
        for (int k = 2; k < grid.GetFieldCount(); ++k)
            line->m_fValue[k] = 10.0f + static_cast<float>(k % 5) / 10;
    }
    grid.m_nShowRows = 3;
    v->LeftTabWnd()->SetActiveIndex(1);
    v->Invalidate(FALSE);
    // Invalidate just marks the view for painting, so the pending messages have to run before the
    // window is saved.
    hl::PumpPending();
    EXPECT_EQ(v->GridRect().left, 70);
    EXPECT_TRUE(
        hl::SaveWindowPng(parent.m_hWnd, shelltest::PngFolder() + "/pricegrid_quote_table_left_tab.png"));
}

// ---- layouts ----

class FakeLayoutView : public CLayoutView {};

TEST_F(LeftTabTest, LayoutKeysRoundTrip) {
    const CString file = CString(g_MyExePath) + "layout_test.ws";
    // A file left by an interrupted run would otherwise supply keys this test did not write.
    fs::remove(Native(file));
    ScopedChildView child;
    CPanelView plain;
    FakeLayoutView layout;

    CQuoteTableView* saved = MakeLeft(2);
    saved->OnSelNonSystemGroup("行业", "银行", 600001);
    saved->layout_save(file, "unit3");
    // A save without a file or without a section name must write nothing, which the empty read of
    // unit4 confirms below.
    saved->layout_save(nullptr, "unit4");
    saved->layout_save(file, "");
    char buffer[64];
    ::GetPrivateProfileString("unit3", "DW_GROUPNAME", "", buffer, sizeof buffer, file);
    EXPECT_STREQ(buffer, "银行");
    ::GetPrivateProfileString("unit3", "MODE_LEFT", "", buffer, sizeof buffer, file);
    EXPECT_STREQ(buffer, "0");
    EXPECT_EQ(::GetPrivateProfileString("unit4", "MODE_LEFT", "", buffer, sizeof buffer, file), 0u);

    // A null left, bottom, cls or grp leaves that key as the file has it; the want fields are the
    // view's state after loading.
    struct Case {
        const char* name;
        CPanelView* current;
        const char* left;
        const char* bottom;
        const char* cls;
        const char* grp;
        int wantLeft, wantBottom;
        DWORD wantId;
        const char* wantCls;
        const char* wantGrp;
    };
    // The rows share one file and build on each other, so their order matters. For example, the
    // last row has to write a valid class again after the row before it stored "..\\..", or it
    // would not be the group that gets refused. Either refusal ends in the default board 8194,
    // while a left mode of 5 or a bottom mode of 7 loads as 0.
    const Case cases[] = {
        {"saved", &plain, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, "行业", "银行"},
        {"bottom 7", &plain, "1", "7", nullptr, nullptr, 1, 0, 0, "行业", "银行"},
        {"bottom 2", &plain, "5", "2", nullptr, nullptr, 0, 2, 0, "行业", "银行"},
        {"in a layout", &layout, "0", "1", nullptr, nullptr, 1, 1, 0, "行业", "银行"},
        {"no page", nullptr, "0", "1", nullptr, nullptr, 1, 1, 0, "行业", "银行"},
        {"class refused", &plain, "0", "0", "..\\..", nullptr, 0, 0, 8194, "系统板块类", "沪深A股"},
        {"group refused", &plain, "0", "0", "行业", "a\\b", 0, 0, 8194, "系统板块类", "沪深A股"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.left) ::WritePrivateProfileString("unit3", "MODE_LEFT", c.left, file);
        if (c.bottom) ::WritePrivateProfileString("unit3", "MODE_BOTTOM", c.bottom, file);
        if (c.cls) ::WritePrivateProfileString("unit3", "DW_CLASSNAME", c.cls, file);
        if (c.grp) ::WritePrivateProfileString("unit3", "DW_GROUPNAME", c.grp, file);
        // The current page decides whether the stored modes are taken: with a layout view or no
        // page at all they are ignored, but the class and group are still read.
        child.child.m_pCurView = c.current;
        CQuoteTableView loaded;
        // Both modes start at 1, so a left mode of 0 in the file that is ignored shows up as a 1
        // that stayed.
        loaded.SetLeftTableMode(1);
        loaded.SetBottomTableMode(1);
        loaded.layout_load(file, "unit3");
        EXPECT_EQ(loaded.LeftTableMode(), c.wantLeft);
        EXPECT_EQ(loaded.BottomTableMode(), c.wantBottom);
        EXPECT_EQ(loaded.m_Grid.m_Group.m_dwType, c.wantId);
        EXPECT_EQ(Str(loaded.m_Grid.m_Group.m_strClassName), c.wantCls);
        EXPECT_EQ(Str(loaded.m_Grid.m_Group.m_strGroupName), c.wantGrp);
    }
    // Without both names nothing is read.
    CQuoteTableView untouched;
    // The file holds bottom mode 0 by now, so a 2 that survives proves nothing was read from it.
    untouched.SetBottomTableMode(2);
    untouched.layout_load(file, nullptr);
    untouched.layout_load("", "unit3");
    EXPECT_EQ(untouched.BottomTableMode(), 2);
    // The pages are declared after the child view and so are destroyed before it; the pointer must
    // not outlive them.
    child.child.m_pCurView = nullptr;
    fs::remove(Native(file));
}

TEST_F(LeftTabTest, LayoutPaneMenuItemsAndCheck) {
    CMenu menu;
    menu.CreatePopupMenu();
    // The second argument is the id of the current choice, and its item alone gets the check mark.
    CQuoteTableView::set_quotetable_node(&menu, 30067);
    const std::vector<std::pair<UINT, std::string>> expected = {
        {30056, "A股"},     {30050, "上证A股"}, {30051, "上证B股"},     {30052, "深证A股"},
        {30053, "深证B股"}, {30062, "中小板"},  {30065, "创业板"},      {30067, "行业"},
        {30068, "地区"},    {30069, "概念"},    {30070, "Talmere行业"}, {30071, "概念指数"},
    };
    // Has to stop the test on a mismatch, because the loop below reads the menu by position.
    ASSERT_EQ(menu.GetMenuItemCount(), expected.size());
    for (UINT i = 0; i < expected.size(); ++i) {
        CString text;
        menu.GetMenuString(i, text, MF_BYPOSITION);
        EXPECT_EQ(menu.GetMenuItemID(static_cast<int>(i)), expected[i].first);
        EXPECT_EQ(Str(text), expected[i].second);
        EXPECT_EQ((menu.GetMenuState(i, MF_BYPOSITION) & MF_CHECKED) != 0, expected[i].first == 30067) << i;
        EXPECT_TRUE(CQuoteTableView::is_can_do_layoutmenu(expected[i].first));
    }
    // Covers ids on both sides of the range and gaps within it. 30066 and 30072 are refused here
    // although do_layoutmenu acts on them, as the next test shows.
    for (UINT id : {30054u, 30066u, 30072u, 30049u, 30073u, 0u})
        EXPECT_FALSE(CQuoteTableView::is_can_do_layoutmenu(id)) << id;
}

TEST_F(LeftTabTest, LayoutPaneCommands) {
    struct Case {
        UINT id;
        const char* tab;  // the single tab's text
        const char* cls;  // the grid group's class afterwards
        const char* grp;  // and group
    };
    CStringArray industry;
    CGroup::GetGroup("行业", industry);
    // The class has two groups, and which one comes first is up to CGroup, so it is asked instead
    // of assumed.
    const std::string firstIndustry = Str(industry[0]);
    const std::string brand = blocksets::SystemGroupOf(16).szName;
    // The rows keep bare pointers into firstIndustry and brand, so both strings must stay alive
    // and unchanged while the cases run.
    const Case cases[] = {
        {30050, blocksets::SystemGroupOf(1).szName, "系统板块类", blocksets::SystemGroupOf(1).szName},
        {30070, brand == "Talmere行业指数" ? "特色指数" : brand.c_str(), "系统板块类", brand.c_str()},
        {30067, "行业", "行业", firstIndustry.c_str()},
        {30066, "自选", "自选", "自选"},
        {30072, "自定义", "自定义", "我的"},
        // A class without groups: its name on the tab, the rows of before kept.
        {30068, "地区", "自定义", "地区"},
        // An unknown id changes the modes only.
        {30054, "地区", "自定义", "地区"},
    };
    // All cases run on this one view, so each starts from the state of the one before. That is why
    // the row for 30068 still expects the class of 30072, with just the group name changed.
    // Starting from modes 0 and 0 makes the change to 1 and 2 visible in the first case.
    CQuoteTableView* v = Make(0, 0);
    v->set_runing_layout_flag(1);
    v->set_layout_view_type(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CQuoteTableView::do_layoutmenu(c.id, v);
        EXPECT_EQ(v->LeftTableMode(), 1);
        EXPECT_EQ(v->BottomTableMode(), 2);
        // A pane command replaces the whole bottom strip with one tab; tabs must not pile up from
        // case to case.
        ASSERT_EQ(v->TabWnd()->GetItemCount(), 1);
        EXPECT_EQ(TabText(v->TabWnd(), 0), c.tab);
        EXPECT_EQ(Str(v->m_Grid.m_Group.m_strClassName), c.cls);
        EXPECT_EQ(Str(v->m_Grid.m_Group.m_strGroupName), c.grp);
    }
    CQuoteTableView::do_layoutmenu(30050, nullptr);  // nothing to do without a view
}

TEST_F(LeftTabTest, PreciousMetalsPane) {
    CQuoteTableView* v = Make(1, 0);
    // Drops whatever creating the view sent, so the single 33983 below belongs to the pane call.
    parent.commands.clear();
    // Unlike SetLetfTabTypeShow(5), this takes the bottom strip away even though g_UseGJSHQ is 0
    // here.
    v->set_quotetable_nodeGjs();
    EXPECT_EQ(v->LeftTableMode(), 1);
    EXPECT_EQ(v->BottomTableMode(), 1);
    EXPECT_EQ(v->m_Grid.GetCurType(), 5);
    EXPECT_EQ(parent.commands, std::vector<UINT>{33983});
    EXPECT_FALSE(Shown(v->TabWnd()->m_hWnd));
}

}  // namespace
