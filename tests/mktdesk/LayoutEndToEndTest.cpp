// The custom-layout page in the terminal against the simulator: the terminal's child view logged
// in, its page registry and start-up joins in place, the page opened with the new-layout command
// and edited through its menu commands into a layout of real panes. A double click in the
// hot-sector report shows the sector in the layout's quote table; the layout saved through the
// save dialog reads back the same; a K-line pane in a layout draws its bars, and a chip
// distribution pane follows a K-line pane. Pictures of the editing and running layouts, the
// editing menu, the save dialog and the chip pane beside its chart.

#include "tests/mktdesk/ChildViewFixture.h"
#include "tests/mktdesk/BuiltPagesFixture.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/appstate/WordLists.h"
#include "src/blocksets/BlockFile.h"
#include "src/blocksets/Group.h"
#include "src/chipdist/CostMngView.h"
#include "src/chipdist/CostMode.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/mktdesk/BuiltPages.h"
#include "src/mktdesk/ChartMineData.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/mktdesk/MainFrame.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/HisQuotesView.h"
#include "src/pricegrid/PageCalls.h"
#include "src/pricegrid/QuoteTablePackingView.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/quotepanels/L1QuoteView.h"
#include "src/quoteviews/GroupStatView.h"
#include "src/quoteviews/LayoutChipLinks.h"
#include "src/quoteviews/LayoutFactory.h"
#include "src/quoteviews/LayoutJoins.h"
#include "src/quoteviews/LayoutPage.h"
#include "src/quoteviews/LayoutSaveDlg.h"
#include "src/quoteviews/LayoutTree.h"
#include "src/quoteviews/WrapPanes.h"
#include "src/periodchart/HisChartModule.h"
#include "src/shellhost/LayoutView.h"
#include "src/shellhost/PageRegistry.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/widgets/SplitBar.h"
#include "outside/tablectl/DataGrid.h"

#include "platform/afx/Dialog.h"
#include "platform/afx/Frame.h"
#include "platform/core/Path.h"
#include "platform/core/Profile.h"
#include "platform/core/Thread.h"
#include "platform/display/Headless.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/PaintRecording.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"
#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace layoute2etest {
namespace {

namespace fs = std::filesystem;
namespace hl = platform::display::headless;
namespace qv = quoteviews;
using childviewtest::ChildViewTest;

constexpr LONG kStock = 600000;
constexpr const char* kName = "联动盘面";

// The main frame as the layout page knows it: records the layout-list notices.
class RecordingFrame : public CFrameWnd {
public:
    int listChanged = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == qv::kLayoutListChangedMsg) ++listChanged;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// Two sectors of class 行业 written as the terminal's block files: five shares of the simulator
// each. Returns the members by sector name.
std::map<std::string, std::vector<LONG>> WriteSectors(quotesim::Market& market) {
    std::vector<LONG> shares;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        for (const quotesim::SimStock& s : market.Stocks())
            if (!s.isIndex && shares.size() < 10) shares.push_back(static_cast<LONG>(s.id));
    }
    std::map<std::string, std::vector<LONG>> sectors{
        {"银行", {shares.begin(), shares.begin() + 5}},
        {"钢铁", {shares.begin() + 5, shares.end()}},
    };
    ::MakeSureDirectoryPathExists(blocksets::ClassFolderPath("行业"));
    for (const auto& [name, ids] : sectors) {
        std::vector<DWORD> members(ids.begin(), ids.end());
        blocksets::WriteBlockFile(blocksets::BlockFilePath("行业", name.c_str()),
                                  blocksets::MakeBlockHeader("行业", name.c_str()), members.data(),
                                  members.size());
    }
    return sectors;
}

// Answers the next modal dialog of this thread from a timer: runs act on it, then presses OK.
class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(CDialog*)> act) : m_act(std::move(act)) {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, 10, &DialogAnswer::Tick);
    }
    ~DialogAnswer() {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    bool answered = false;

private:
    static BOOL CALLBACK Find(HWND hwnd, LPARAM found) {
        auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
        if (!dialog || !::IsWindowVisible(hwnd) || !(dialog->m_nFlags & WF_CONTINUEMODAL)) return TRUE;
        *reinterpret_cast<CDialog**>(found) = dialog;
        return FALSE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        DialogAnswer* self = s_current;
        if (!self || self->answered) return;
        CDialog* dialog = nullptr;
        ::EnumThreadWindows(::GetCurrentThreadId(), &DialogAnswer::Find, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog) return;
        self->answered = true;
        self->m_act(dialog);
        dialog->OnOK();
    }
    static inline DialogAnswer* s_current = nullptr;
    std::function<void(CDialog*)> m_act;
    UINT_PTR m_timer = 0;
};

// What a pane is, as the comparison of two layouts sees it.
std::string PaneKind(CPanelView* pane) {
    if (!pane) return "empty";
    if (auto* wrap = dynamic_cast<CWrap_OLQuotesView*>(pane))
        return "intraday/" + std::to_string(wrap->IndexType());
    if (auto* wrap = dynamic_cast<CWrap_HisQuotes*>(pane))
        return "kline/" + std::to_string(wrap->IndexType());
    if (dynamic_cast<CQuoteTableView*>(pane)) return "table";
    if (dynamic_cast<CGroupStatView*>(pane)) return "report";
    if (dynamic_cast<CL1QuoteView*>(pane)) return "level1";
    if (dynamic_cast<CHisQuotesView*>(pane)) return "period";
    return "other";
}

// The tree in heap order: splits with their direction and ratio, leaves with code, link group
// and pane.
void Describe(const LAYOUT_UNIT* unit, int index, std::vector<std::string>& out) {
    if (!unit) return;
    char text[96];
    if (unit->split_bar) {
        std::snprintf(text, sizeof text, "%d: split %s %.2f", index,
                      unit->split_bar->m_nDirection ? "h" : "v",
                      static_cast<double>(unit->split_bar->m_fRatio));
    } else {
        std::snprintf(text, sizeof text, "%d: %u group %d %s", index, unit->chart_type, unit->module_id,
                      PaneKind(unit->view).c_str());
    }
    out.push_back(text);
    Describe(unit->left, 2 * index + 1, out);
    Describe(unit->right, 2 * index + 2, out);
}

std::string Ini(const CString& file, const char* section, const char* key) {
    char value[64] = {};
    ::GetPrivateProfileString(section, key, "", value, sizeof value, file);
    return value;
}

class LayoutEndToEndTest : public ChildViewTest {
protected:
    void BeforeView() override {
        m_savedHooks = qv::TheLayoutPageHooks();
        m_savedHisChart = CWrap_HisQuotes::s_HisChart;
        m_savedMetalsChart = qv::PaneMakerOf(97);
        m_savedFrame = g_Skinshell;
        mktdesk::RegisterBuiltPages();
        quotesim::InstallQuoteMessages(server, market);
        ASSERT_TRUE(server.Start());
        testsupport::WriteBytes(
            testsupport::ProgramFolder() / "config_custom.ini",
            "[基本配置]\n默认服务器IP=127.0.0.1\n默认服务器PORT=" + std::to_string(server.Port()) + "\n");
        CLayoutView::reread_intra_swith_type();
        g_IniChangeDayFlag = 0;
        mktdesk::g_bQuoteInitialDataReceived = false;
        m_savedBar = g_show_layoutview_bar;
        g_show_layoutview_bar = true;
        // The colour scheme the start-up loads.
        std::copy(std::begin(g_MyUiColor), std::end(g_MyUiColor), m_savedColours);
        childviewtest::LoadShippedScheme();
        // The shipped indicators, read as at start-up: the K-line panes draw their usual ones.
        m_indicators = childviewtest::InstallShippedIndicators();
        ASSERT_FALSE(m_indicators.empty()) << "the build ships its indicators";
        fs::create_directories(testsupport::ProgramFolder() / "defineuser" / "workspace");
        fs::remove(platform::ToNativePath(LayoutPath().GetString()));
    }

    void SetUp() override {
        ChildViewTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(hl::PumpUntil([] { return mktdesk::g_bQuoteInitialDataReceived; }, 10000));
        ASSERT_NE(g_MyGetStock(kStock), nullptr);
        // The frame deletes itself with its window.
        frame = new RecordingFrame;
        ASSERT_TRUE(frame->CreateEx(0, nullptr, "frame", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
        g_Skinshell = frame;
    }

    void TearDown() override {
        ChildViewTest::TearDown();
        g_Skinshell = m_savedFrame;
        if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
        server.Stop();
        g_show_layoutview_bar = m_savedBar;
        std::copy(std::begin(m_savedColours), std::end(m_savedColours), g_MyUiColor);
        g_MyLayoutItemArray.RemoveAll();
        fs::remove(platform::ToNativePath(LayoutPath().GetString()));
        fs::remove(testsupport::ProgramFolder() / "config_custom.ini");
        CLayoutView::reread_intra_swith_type();
        UnregisterBuiltPages();
        pricegrid::SetMultiStockCalls({});
        pricegrid::SetRankingChartFactory(nullptr);
        CHisChartModule::s_fnMineData = nullptr;
        pricegrid::SetMainQuotePageCalls({});
        qv::TheLayoutPageHooks() = m_savedHooks;
        qv::SetNodeChartMaker(nullptr);
        CWrap_HisQuotes::s_HisChart = m_savedHisChart;
        qv::SetPaneMaker(97, m_savedMetalsChart);
        if (!m_indicators.empty()) fs::remove(m_indicators);
        g_MyRemoveIndicators();
    }

    static CString LayoutPath() { return g_MyGetFilePath(14) + kName + ".ws"; }

    // The new-layout command of the child view: the layout page in editing mode, one empty pane.
    CLayoutPage* NewLayout() {
        view->SendMessage(WM_COMMAND, 40002, 0);
        auto* page = dynamic_cast<CLayoutPage*>(view->m_pCurView);
        if (page) page->SetStockID(kStock);
        return page;
    }
    static CLayoutBiTree* TreeOf(CLayoutPage* page) { return qv::BiTreeOf(page->Tree()); }

    // Two columns of two rows: quote table over hot-sector report, intraday chart over the
    // level-1 board, all in link group 1.
    void BuildFourPanes(CLayoutPage* page) {
        CLayoutBiTree* tree = TreeOf(page);
        LAYOUT_UNIT* root = tree->GetRootNode();
        page->DoMenuCommand(qv::kInsertRight, root);
        page->DoMenuCommand(qv::kInsertBottom, root->left);
        page->DoMenuCommand(qv::kInsertBottom, root->right);
        page->DoMenuCommand(1, root->left->left);
        page->DoMenuCommand(28, root->left->right);
        page->DoMenuCommand(32, root->right->left);
        page->DoMenuCommand(11, root->right->right);
    }

    // Lets the replies come in until done.
    bool Until(const std::function<bool()>& done, int timeoutMs = 10000) {
        return hl::PumpUntil(done, timeoutMs);
    }

    void Picture(const char* name) {
        parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        hl::PumpPending(200);
        EXPECT_TRUE(hl::SaveWindowPng(parent.m_hWnd, (testsupport::PictureFolder() / name).string()));
    }

    quotesim::Market market{quotesim::Market::Full{}, 11};
    quotesim::FrameServer server;
    RecordingFrame* frame = nullptr;

private:
    bool m_savedBar = false;
    fs::path m_indicators;
    DWORD m_savedColours[kUiColorSlots] = {};
    CFrameWnd* m_savedFrame = nullptr;
    qv::LayoutPageHooks m_savedHooks;
    qv::HisChartHooks m_savedHisChart;
    qv::PaneMaker m_savedMetalsChart;
};

TEST_F(LayoutEndToEndTest, TheStartUpJoinsGiveThePageItsRealTreeAndPanes) {
    CLayoutPage* page = NewLayout();
    ASSERT_NE(page, nullptr);
    CLayoutBiTree* tree = TreeOf(page);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(page->get_runing_layout_flag(), 0);
    // The panes start below the tab strip.
    EXPECT_EQ(tree->GetRootNode()->rect.top, qv::kLayoutPaneTop);
    BuildFourPanes(page);
    LAYOUT_UNIT* root = tree->GetRootNode();
    auto* table = dynamic_cast<CQuoteTableView*>(root->left->left->view);
    auto* intraday = dynamic_cast<CWrap_OLQuotesView*>(root->right->left->view);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(dynamic_cast<CGroupStatView*>(root->left->right->view), nullptr);
    ASSERT_NE(intraday, nullptr);
    ASSERT_NE(dynamic_cast<CL1QuoteView*>(root->right->right->view), nullptr);
    // Every pane is a child of the page with its own id, the wrapper's chart beside it.
    std::vector<int> ids;
    for (CPanelView* pane : page->Tree()->WindowPanes()) {
        EXPECT_EQ(pane->GetParent(), page);
        ids.push_back(pane->GetDlgCtrlID());
    }
    EXPECT_EQ(ids, (std::vector<int>{3, 2, 1, 0}));  // the second child before the first
    EXPECT_EQ(intraday->View()->GetParent(), page);
    EXPECT_EQ(intraday->View()->GetStockID(), kStock);

    // Board codes re-target the table in its window; the market code and other kinds make a
    // new pane with the next id.
    auto idOf = [&] { return root->left->left->view->GetDlgCtrlID(); };
    page->DoMenuCommand(30050, root->left->left);
    EXPECT_EQ(idOf(), 0);
    EXPECT_EQ(root->left->left->chart_type, 30050u);
    page->DoMenuCommand(30065, root->left->left);
    EXPECT_EQ(idOf(), 0);
    page->DoMenuCommand(1, root->left->left);
    EXPECT_EQ(idOf(), 4);
    page->DoMenuCommand(30050, root->left->left);
    EXPECT_EQ(idOf(), 4);
    page->DoMenuCommand(6, root->left->left);
    EXPECT_EQ(dynamic_cast<CQuoteTableView*>(root->left->left->view), nullptr);
    EXPECT_EQ(idOf(), 5);
    page->DoMenuCommand(6, root->left->left);  // the same code again: nothing
    EXPECT_EQ(idOf(), 5);

    // Deleting a pane lets its sibling take the place; deleting everything leaves one empty
    // pane laid out below the strip.
    page->DoMenuCommand(qv::kDeleteUnit, root->right->right);
    EXPECT_EQ(root->right->view, intraday);
    EXPECT_FALSE(page->Tree()->IsEmptyRoot(root->right));
    page->DoMenuCommand(qv::kDeleteAllUnits, root->left);
    LAYOUT_UNIT* empty = tree->GetRootNode();
    EXPECT_TRUE(page->Tree()->IsEmptyRoot(empty));
    EXPECT_EQ(empty->rect.top, qv::kLayoutPaneTop);
    EXPECT_TRUE(page->Tree()->WindowPanes().empty());
}

TEST_F(LayoutEndToEndTest, TheShippedHotMarketLayoutOpensWithItsFourPanes) {
    view->SendMessage(WM_COMMAND, 35114, 0);
    auto* page = dynamic_cast<CLayoutPage*>(view->m_pCurView);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsSystem());
    EXPECT_EQ(std::string(page->Name()), "market_hot");
    CLayoutBiTree* tree = TreeOf(page);
    ASSERT_NE(tree, nullptr);
    std::vector<std::string> units;
    Describe(tree->GetRootNode(), 0, units);
    EXPECT_EQ(units, (std::vector<std::string>{"0: split v 0.55", "1: split h 0.60", "3: 1 group 1 table",
                                               "4: 28 group 1 report", "2: split h 0.62",
                                               "5: 32 group 1 intraday/32", "6: 11 group 1 level1"}));
    // A system layout has no tab strip: the panes start at the top.
    EXPECT_EQ(tree->GetRootNode()->rect.top, 0);
    auto* intraday = dynamic_cast<CWrap_OLQuotesView*>(tree->GetRootNode()->right->left->view);
    ASSERT_NE(intraday, nullptr);
    EXPECT_TRUE(Until([&] { return intraday->View()->GetChart()->m_nReceived > 0; }));
}

TEST_F(LayoutEndToEndTest, ADoubleClickInTheHotSectorReportShowsTheSectorInTheQuoteTable) {
    const std::map<std::string, std::vector<LONG>> sectors = WriteSectors(market);
    CLayoutView::set_intra_swith_type(40007);
    CLayoutPage* page = NewLayout();
    ASSERT_NE(page, nullptr);
    BuildFourPanes(page);
    LAYOUT_UNIT* root = TreeOf(page)->GetRootNode();
    auto* table = dynamic_cast<CQuoteTableView*>(root->left->left->view);
    auto* report = dynamic_cast<CGroupStatView*>(root->left->right->view);
    auto* intraday = dynamic_cast<CWrap_OLQuotesView*>(root->right->left->view);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(report, nullptr);
    ASSERT_NE(intraday, nullptr);
    page->set_runing_layout_flag(1);
    // The report's 行业 tab, as the user picks it.
    CGroupStatModule* module = report->Module();
    const auto industry = std::find(module->m_arrClass.begin(), module->m_arrClass.end(), CString("行业"));
    ASSERT_NE(industry, module->m_arrClass.end());
    module->m_TabWnd.SetCurSel(static_cast<int>(industry - module->m_arrClass.begin()));
    NMHDR picked{module->m_TabWnd.m_hWnd, CGroupStatModule::kTabId, TCN_SELCHANGE};
    module->SendMessage(WM_NOTIFY, CGroupStatModule::kTabId, reinterpret_cast<LPARAM>(&picked));
    ASSERT_TRUE(Until([&] { return module->m_nRebuilds > 0 && module->m_arrShown.size() == 2; }));
    ASSERT_TRUE(Until([&] { return intraday->View()->GetChart()->m_nReceived > 0; }));
    Picture("mktdesk_layout_running.png");

    const std::string sector = module->m_arrShown[0].szName;
    ASSERT_EQ(sectors.count(sector), 1u) << sector;
    CDataGrid& grid = module->m_Grid;
    const CRect row = grid.RowRect(grid.m_nStartRow);
    hl::DoubleClick(hl::ClientToScreenPt(grid.m_hWnd, row.CenterPoint()));
    ASSERT_TRUE(Until([&] { return std::string(table->m_Grid.m_Group.m_strGroupName) == sector; }, 3000))
        << "the table shows " << table->m_Grid.m_Group.m_strGroupName.GetString();
    EXPECT_EQ(std::string(table->m_Grid.m_Group.m_strClassName), "行业");
    std::vector<LONG> shown;
    for (INT_PTR i = 0; i < table->m_Grid.m_Group.m_arrStock.GetSize(); ++i)
        shown.push_back(table->m_Grid.m_Group.m_arrStock[i]->GetID());
    std::sort(shown.begin(), shown.end());
    std::vector<LONG> members = sectors.at(sector);
    std::sort(members.begin(), members.end());
    EXPECT_EQ(shown, members);
    // The report's click made it the focus; the charts of the group stay on their stock.
    EXPECT_EQ(TreeOf(page)->focus, root->left->right);
    EXPECT_EQ(intraday->View()->GetStockID(), kStock);
    Until([&] { return table->m_Grid.m_nShowRows > 0; }, 2000);
    Picture("mktdesk_layout_sector_shown.png");
}

TEST_F(LayoutEndToEndTest, SavedThroughTheDialogAndLoadedTheLayoutIsTheSame) {
    CLayoutPage* page = NewLayout();
    ASSERT_NE(page, nullptr);
    BuildFourPanes(page);
    LAYOUT_UNIT* root = TreeOf(page)->GetRootNode();
    // A fixed index on the chart and link group 2 on the board, so the panes' own keys count.
    page->DoMenuCommand(36, root->right->left);
    page->DoMenuCommand(qv::kGroupBase + 2, root->right->right);
    auto* fixedChart = dynamic_cast<CWrap_OLQuotesView*>(root->right->left->view);
    ASSERT_NE(fixedChart, nullptr);
    EXPECT_TRUE(Until([&] { return fixedChart->View()->GetChart()->m_nReceived > 0; }));
    Picture("mktdesk_layout_editing.png");

    // The editing menu over the quote table, pictured while it is up.
    bool menuSaved = false;
    static std::function<void()> s_menuTick;
    s_menuTick = [&] {
        hl::PumpPending(200);
        menuSaved = hl::SaveWindowPngWithPopups(
            parent.m_hWnd, (testsupport::PictureFolder() / "mktdesk_layout_menu.png").string());
        hl::PressKey(VK_ESCAPE);
    };
    const UINT_PTR menuTimer = ::SetTimer(nullptr, 0, 80, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        s_menuTick();
    });
    const CPoint inTable = CRect(root->left->left->rect).CenterPoint();
    page->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(inTable.x, inTable.y));
    EXPECT_TRUE(hl::PumpUntil([&] { return menuSaved; }));
    ::KillTimer(nullptr, menuTimer);

    std::vector<std::string> before;
    Describe(root, 0, before);

    // The save dialog proposes the first free shortcut and takes the typed name.
    std::string proposed;
    DialogAnswer answer([&](CDialog* d) {
        CString text;
        d->GetDlgItemText(CLayoutSavedlg::kShortcutEdit, text);
        proposed = text.GetString();
        d->SetDlgItemText(CLayoutSavedlg::kNameEdit, kName);
        hl::PumpPending();
        hl::SaveWindowPng(d->m_hWnd,
                          (testsupport::PictureFolder() / "mktdesk_layout_save_dialog.png").string());
    });
    page->DoMenuCommand(qv::kSaveLayout, root->left->left);
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(proposed, ".001");
    EXPECT_EQ(std::string(page->Name()), kName);
    EXPECT_EQ(page->get_runing_layout_flag(), 1);
    EXPECT_TRUE(hl::PumpUntil([&] { return frame->listChanged == 1; }));

    const CString file = LayoutPath();
    EXPECT_EQ(Ini(file, "WORKSPACE", "UNITS"), "15");  // 2^4 - 1 slots for four panes
    EXPECT_EQ(Ini(file, "WORKSPACE", "SHORTCUT"), ".001");
    const std::pair<const char*, const char*> codes[] = {
        {"UNIT3", "1"}, {"UNIT4", "28"}, {"UNIT5", "36"}, {"UNIT6", "11"}};
    for (const auto& [section, code] : codes) EXPECT_EQ(Ini(file, section, "CHARTTYPE"), code) << section;
    EXPECT_EQ(Ini(file, "UNIT5", "olquotes_type"), "36");
    EXPECT_EQ(Ini(file, "UNIT6", "ModuleID"), "2");

    // A second layout page reads the file into the same tree and panes.
    CLayoutPage copy;
    ASSERT_TRUE(copy.Create(CRect(0, 0, 1200, 700), &parent, 77));
    ASSERT_EQ(copy.Load(file, kName, false), 1);
    std::vector<std::string> after;
    Describe(TreeOf(&copy)->GetRootNode(), 0, after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(after, (std::vector<std::string>{"0: split v 0.50", "1: split h 0.50", "3: 1 group 1 table",
                                               "4: 28 group 1 report", "2: split h 0.50",
                                               "5: 36 group 1 intraday/36", "6: 11 group 2 level1"}));
    auto* fixed = dynamic_cast<CWrap_OLQuotesView*>(TreeOf(&copy)->GetRootNode()->right->left->view);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->View()->GetStockID(), 10);  // 上证180 whatever the page's stock
    copy.DestroyWindow();
}

TEST_F(LayoutEndToEndTest, AKLinePaneInALayoutDrawsItsBars) {
    CLayoutPage* page = NewLayout();
    ASSERT_NE(page, nullptr);
    LAYOUT_UNIT* root = TreeOf(page)->GetRootNode();
    page->DoMenuCommand(qv::kInsertRight, root);
    page->DoMenuCommand(1, root->left);
    page->DoMenuCommand(50, root->right);
    auto* wrap = dynamic_cast<CWrap_HisQuotes*>(root->right->view);
    ASSERT_NE(wrap, nullptr);
    auto* chart = dynamic_cast<CHisQuotesView*>(wrap->Chart());
    ASSERT_NE(chart, nullptr) << "the terminal's period chart view, not the placeholder";
    EXPECT_EQ(chart->GetParent(), page);
    EXPECT_EQ(chart->GetStockID(), kStock);
    page->set_runing_layout_flag(1);
    ASSERT_NE(chart->GetChart(), nullptr);
    ASSERT_TRUE(Until([&] { return chart->GetChart()->m_nCount > 0; }));
    CRect placed;
    chart->GetWindowRect(&placed);
    page->ScreenToClient(&placed);
    EXPECT_EQ(placed, CRect(root->right->rect));
    Picture("mktdesk_layout_kline.png");

    // The precious-metals chart pane is the same view class, on the metals default.
    page->DoMenuCommand(97, root->left);
    auto* metals = dynamic_cast<CHisQuotesView*>(root->left->view);
    ASSERT_NE(metals, nullptr);
    EXPECT_EQ(metals->GetStockID(), qv::kMetalsDefaultStock);
}

// While a layout is shown the page takes the K-line chart's commands as it takes the intraday
// chart's: the menu's chart styles do not leave the layout for the main quote page, and the
// indicator, template and overlay commands do not reach the child view's own handlers.
TEST_F(LayoutEndToEndTest, TheKLineCommandsStayInsideTheLayout) {
    CLayoutPage* page = NewLayout();
    ASSERT_NE(page, nullptr);
    LAYOUT_UNIT* root = TreeOf(page)->GetRootNode();
    page->DoMenuCommand(50, root);
    page->set_runing_layout_flag(1);
    auto* wrap = dynamic_cast<CWrap_HisQuotes*>(root->view);
    ASSERT_NE(wrap, nullptr);
    auto* chart = dynamic_cast<CHisQuotesView*>(wrap->Chart());
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chart->GetChart(), nullptr);
    const int style = chart->GetChart()->m_nKLineType;
    const UINT commands[] = {30225, 30226, 30227, 30228, 30100, 30101, 30102, 30230, 30231,
                             30232, 30235, 30240, 32781, 32793, 33019, 33061, 33062, 33063};
    for (UINT id : commands) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(page->is_can_deal_common_id(id));
        view->SendMessage(WM_COMMAND, id, 0);
        hl::PumpPending(20);
        ASSERT_EQ(view->m_pCurView, page);
        EXPECT_EQ(view->m_nViewType, 9);
    }
    EXPECT_EQ(chart->GetChart()->m_nKLineType, style);
    for (INT_PTR i = 0; i < view->m_arrPages.GetSize(); ++i)
        EXPECT_NE(view->m_arrPages[i]->m_nPageType, 3) << "no main quote page was opened";
}

// The layout's link group switched to another stock points the information bar at the mine
// data of the K-line cell that follows it: the bar shows that stock's mines.
TEST_F(LayoutEndToEndTest, TheInformationBarFollowsAStockSwitchOfAKLineCell) {
    ASSERT_NE(mktdesk::MakeMineInfoBar(frame), nullptr);
    IOLQuotesMineBar* bar = COLQuotes::s_pMineBar;
    ASSERT_NE(bar, nullptr);
    CLayoutPage* page = NewLayout();
    ASSERT_NE(page, nullptr);
    LAYOUT_UNIT* root = TreeOf(page)->GetRootNode();
    page->DoMenuCommand(qv::kInsertRight, root);
    page->DoMenuCommand(1, root->left);
    page->DoMenuCommand(50, root->right);
    page->set_runing_layout_flag(1);
    auto* wrap = dynamic_cast<CWrap_HisQuotes*>(root->right->view);
    ASSERT_NE(wrap, nullptr);
    ASSERT_NE(wrap->get_mine_obj(), nullptr);
    bar->SetMineData(nullptr);
    const LONG other = 600004;
    ASSERT_NE(g_MyGetStock(other), nullptr);
    page->SetStockID(other);
    ASSERT_EQ(bar->GetMineData(), static_cast<IOLQuotesMineData*>(wrap->get_mine_obj()));
    EXPECT_EQ(bar->GetMineData()->GetStockID(), other);
}

// A K-line cell is set up as a layout chart (candles in three panes) whatever the user's own
// K-line settings hold, and leaves those settings as they were, also when its wrapper got its
// window before the layout type; a layout read from its file gives the cell the style it was
// saved with.
TEST_F(LayoutEndToEndTest, AKLineCellIsALayoutChartWhateverTheUsersKLineSettings) {
    const fs::path settings = testsupport::ProgramFolder() / "config_HisQuotes.ini";
    // An ordinary chart reading the settings sets the process-wide ex-rights and leader modes.
    struct RestoredAtEnd {
        fs::path path;
        LONG fuQuan = g_MyFuQuanType;
        LONG leader = g_SysDrawLeaderType;
        ~RestoredAtEnd() {
            std::error_code ignored;
            fs::remove(path, ignored);
            g_MyFuQuanType = fuQuan;
            g_SysDrawLeaderType = leader;
        }
    } restored{settings};
    struct UserSettings {
        int style;
        int panes;
    };
    CLayoutPage* page = NewLayout();
    ASSERT_NE(page, nullptr);
    LAYOUT_UNIT* root = TreeOf(page)->GetRootNode();
    page->DoMenuCommand(qv::kInsertRight, root);
    page->DoMenuCommand(1, root->right);
    for (const UserSettings user : {UserSettings{3, 5}, UserSettings{2, 1}, UserSettings{4, 6}}) {
        SCOPED_TRACE(testing::Message() << "user style " << user.style << ", " << user.panes << " panes");
        testsupport::WriteBytes(settings, "[HisQuotes]\nKLineType=" + std::to_string(user.style) +
                                              "\nChartNum=" + std::to_string(user.panes) + "\n");
        page->DoMenuCommand(50, root->left);
        auto* wrap = dynamic_cast<CWrap_HisQuotes*>(root->left->view);
        ASSERT_NE(wrap, nullptr);
        auto* view = dynamic_cast<CHisQuotesView*>(wrap->Chart());
        ASSERT_NE(view, nullptr);
        CHisQuotes* q = view->GetChart();
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->m_layout_view_type, 1);
        EXPECT_EQ(q->m_nKLineType, 1);
        ASSERT_EQ(q->m_arrChart.GetSize(), 3);
        ASSERT_NE(q->Pane(0)->m_pInd, nullptr);
        EXPECT_EQ(q->Pane(0)->m_pInd->m_nPlace, 1) << "the price pane draws candles";
        // The panes share the chart area, one below the other.
        for (int i = 1; i < 3; ++i) EXPECT_LE(q->Pane(i - 1)->m_rect.bottom, q->Pane(i)->m_rect.top);
        page->DoMenuCommand(1, root->left);  // the cell's chart is destroyed with its wrapper

        // A wrapper given its window before any layout type: its chart starts as an ordinary
        // one reading the user's settings, and is set up as a layout chart right after.
        {
            CWrap_HisQuotes bare;
            ASSERT_TRUE(bare.Create(CRect(0, 0, 600, 400), &parent, 91));
            auto* bareView = dynamic_cast<CHisQuotesView*>(bare.Chart());
            ASSERT_NE(bareView, nullptr);
            CHisQuotes* bq = bareView->GetChart();
            ASSERT_NE(bq, nullptr);
            EXPECT_EQ(bq->m_layout_view_type, 1);
            EXPECT_EQ(bq->m_nKLineType, 1);
            ASSERT_EQ(bq->m_arrChart.GetSize(), 3);
            ASSERT_NE(bq->Pane(0)->m_pInd, nullptr);
            EXPECT_EQ(bq->Pane(0)->m_pInd->m_nPlace, 1);
            bare.DestroyWindow();
        }
        EXPECT_EQ(::GetPrivateProfileInt("HisQuotes", "KLineType", 0, settings.string().c_str()), user.style);
        EXPECT_EQ(::GetPrivateProfileInt("HisQuotes", "ChartNum", 0, settings.string().c_str()), user.panes);
    }

    // Saved with the close-line style (typed "P"), the layout reads back with it.
    page->DoMenuCommand(50, root->left);
    auto* wrap = dynamic_cast<CWrap_HisQuotes*>(root->left->view);
    ASSERT_NE(wrap, nullptr);
    auto* view = dynamic_cast<CHisQuotesView*>(wrap->Chart());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetChart()->Input("P"), 1);
    ASSERT_TRUE(TreeOf(page)->Save(LayoutPath(), ".001"));
    auto copy = std::make_unique<CLayoutPage>();
    ASSERT_TRUE(copy->Create(CRect(0, 0, 1200, 700), &parent, 77));
    ASSERT_EQ(copy->Load(LayoutPath(), kName, false), 1);
    auto* loaded = dynamic_cast<CWrap_HisQuotes*>(TreeOf(copy.get())->GetRootNode()->left->view);
    ASSERT_NE(loaded, nullptr);
    auto* loadedView = dynamic_cast<CHisQuotesView*>(loaded->Chart());
    ASSERT_NE(loadedView, nullptr);
    CHisQuotes* q = loadedView->GetChart();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->m_nKLineType, 3);
    ASSERT_EQ(q->m_arrChart.GetSize(), 3);
    ASSERT_NE(q->Pane(0)->m_pInd, nullptr);
    EXPECT_EQ(q->Pane(0)->m_pInd->m_nPlace, 3);
    copy->DestroyWindow();
    copy.reset();
    hl::PumpPending(100);
}

// ---- the chip distribution pane --------------------------------------------------------------

class LayoutChipTest : public LayoutEndToEndTest {
protected:
    static constexpr UINT kChartCode = 50;  // the K-line pane following the layout's stock
    static constexpr UINT kChipCode = 70;

    // A running layout: a K-line pane on the left, a chip pane on the right, both in group 1.
    CLayoutPage* ChartAndChip() {
        CLayoutPage* page = NewLayout();
        if (!page) return nullptr;
        LAYOUT_UNIT* root = TreeOf(page)->GetRootNode();
        page->DoMenuCommand(qv::kInsertRight, root);
        page->DoMenuCommand(kChartCode, root->left);
        page->DoMenuCommand(kChipCode, root->right);
        page->set_runing_layout_flag(1);
        return page;
    }
    static CHisQuotesView* ChartIn(const LAYOUT_UNIT* unit) {
        return unit ? dynamic_cast<CHisQuotesView*>(qv::LayoutPeriodChart(unit->view)) : nullptr;
    }
    static CCostMngView* ChipIn(const LAYOUT_UNIT* unit) {
        return unit ? dynamic_cast<CCostMngView*>(unit->view) : nullptr;
    }
    // True when the chip pane is bound to the chart and shows its distribution at bar.
    static bool ShowsBar(CCostMngView* chip, CHisQuotesView* chart, int bar) {
        const CCostMode* module = chip->Module();
        const CHisQuotes* q = chart->GetChart();
        return module->m_pHisQuotes == q && q->m_arrChart.GetSize() > 0 && module->m_pChart == q->Pane(0) &&
               module->m_lStockID == q->m_lStockID && module->m_nLastBar == bar && bar >= 0 &&
               bar < q->m_nCount && module->m_calc.date != 0 &&
               module->m_calc.curPrice == q->m_Drawn[static_cast<size_t>(bar)].m_fClose;
    }
    static bool ShowsNewest(CCostMngView* chip, CHisQuotesView* chart) {
        const CHisQuotes* q = chart->GetChart();
        return q->m_nCount > 0 && ShowsBar(chip, chart, q->m_nCount - 1);
    }
    // The first share of the simulator other than kStock.
    LONG OtherShare() {
        std::lock_guard<std::mutex> lock(market.Mutex());
        for (const quotesim::SimStock& s : market.Stocks())
            if (!s.isIndex && static_cast<LONG>(s.id) != kStock) return static_cast<LONG>(s.id);
        return 0;
    }
};

TEST_F(LayoutChipTest, TheChipPaneShowsTheChartsBarsAndFollowsItsPointer) {
    CLayoutPage* page = ChartAndChip();
    ASSERT_NE(page, nullptr);
    CLayoutBiTree* tree = TreeOf(page);
    LAYOUT_UNIT* root = tree->GetRootNode();
    CHisQuotesView* chart = ChartIn(root->left);
    CCostMngView* chip = ChipIn(root->right);
    ASSERT_NE(chart, nullptr) << "the terminal's period chart view";
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(tree->ChipLinks().ChartOf(chip), chart);
    CHisQuotes* q = chart->GetChart();

    // Once the bars are in, the chip pane shows the distribution at the newest bar.
    ASSERT_TRUE(Until([&] { return ShowsNewest(chip, chart); }));
    EXPECT_EQ(chip->Module()->m_lStockID, kStock);
    const unsigned newestDate = chip->Module()->m_calc.date;
    Picture("mktdesk_layout_chip.png");
    // The rows are drawn on the chart's price rows, in the chip pane's own window.
    const auto& rows = chip->Module()->m_points[CCostMode::kPointsAll];
    ASSERT_FALSE(rows.empty());
    const auto longest =
        std::max_element(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    EXPECT_GE(longest->y, q->Pane(0)->m_rect.top);
    EXPECT_LT(longest->y, q->Pane(0)->m_rect.bottom);
    EXPECT_NE(hl::ClientPixel(chip->m_hWnd, CPoint(1, static_cast<int>(longest->y))), g_MyUiColor[0]);

    // The pointer over an earlier bar of the chart moves the distribution to that bar.
    const short bar = static_cast<short>(q->m_nDrawFirst + (q->m_nDrawEnd - q->m_nDrawFirst) / 3);
    ASSERT_LT(bar, q->m_nCount - 1);
    hl::MoveToClient(chart->m_hWnd, CPoint(q->Pos2X(bar), q->Pane(0)->m_rect.CenterPoint().y));
    ASSERT_TRUE(Until([&] { return ShowsBar(chip, chart, bar); }));
    EXPECT_NE(chip->Module()->m_calc.date, newestDate);
    Picture("mktdesk_layout_chip_pointer.png");

    // A smaller layout moves the chart's price band; the chip pane reads it again.
    const LONG bottomBefore = q->Pane(0)->m_rect.bottom;
    page->MoveWindow(0, 0, 1000, 500);
    hl::PumpPending(200);
    ASSERT_NE(q->Pane(0)->m_rect.bottom, bottomBefore);
    const int margin = chip->Module()->m_nCellMargin;  // a text line and a pixel
    EXPECT_EQ(chip->Module()->m_yTop, q->Pane(0)->m_rect.top + margin);
    EXPECT_EQ(chip->Module()->m_yBottom, q->Pane(0)->m_rect.bottom - (margin - 1));

    // Rebuilding the chart's panes binds the chip pane to the new price pane at the newest bar.
    EXPECT_EQ(q->OnCmdMsg(30236), 1);
    EXPECT_EQ(q->m_arrChart.GetSize(), 2);
    EXPECT_TRUE(ShowsNewest(chip, chart));
}

TEST_F(LayoutChipTest, TheChipPaneShowsTheStockOfTheChartItFollows) {
    CLayoutPage* page = ChartAndChip();
    ASSERT_NE(page, nullptr);
    LAYOUT_UNIT* root = TreeOf(page)->GetRootNode();
    CHisQuotesView* chart = ChartIn(root->left);
    CCostMngView* chip = ChipIn(root->right);
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chip, nullptr);
    const CHisQuotes* q = chart->GetChart();
    ASSERT_TRUE(Until([&] { return ShowsNewest(chip, chart); }));

    // The layout switches its stock: chart and chip pane switch, the chip pane shows the new
    // stock's newest bar once its bars are in.
    const LONG other = OtherShare();
    ASSERT_NE(other, 0);
    page->SetStockID(other);
    EXPECT_EQ(chip->Module()->m_lStockID, other);
    ASSERT_TRUE(Until([&] { return q->m_lStockID == other && ShowsNewest(chip, chart); }));

    // The chart fixed on an index: the chip pane shows the index at once, and keeps it while
    // the layout's stock changes.
    page->DoMenuCommand(51, root->left);
    EXPECT_EQ(chip->Module()->m_lStockID, 1);
    EXPECT_EQ(chip->GetStockID(), 1);
    ASSERT_TRUE(Until([&] { return q->m_lStockID == 1 && ShowsNewest(chip, chart); }));
    page->SetStockID(kStock);
    EXPECT_EQ(chip->Module()->m_lStockID, 1);
    EXPECT_EQ(chip->GetStockID(), 1);
    EXPECT_TRUE(ShowsNewest(chip, chart));

    // Put aside and shown again (another layout in between), the pane gave up its stock with its
    // data and takes the chart's again.
    TreeOf(page)->ShowTreeNode(false, kStock);
    EXPECT_EQ(chip->Module()->m_lStockID, -1);
    TreeOf(page)->ShowTreeNode(true, kStock);
    EXPECT_EQ(chip->Module()->m_lStockID, 1);
}

TEST_F(LayoutChipTest, AChipPaneFollowsTheChartOfItsLinkGroupElseTheFirstChart) {
    CLayoutPage* page = NewLayout();
    ASSERT_NE(page, nullptr);
    CLayoutBiTree* tree = TreeOf(page);
    LAYOUT_UNIT* root = tree->GetRootNode();
    // Charts on the left (groups 1 and 2, top to bottom), chips on the right (groups 2 and 3).
    page->DoMenuCommand(qv::kInsertRight, root);
    page->DoMenuCommand(qv::kInsertBottom, root->left);
    page->DoMenuCommand(qv::kInsertBottom, root->right);
    page->DoMenuCommand(kChartCode, root->left->left);
    page->DoMenuCommand(kChartCode, root->left->right);
    page->DoMenuCommand(kChipCode, root->right->left);
    page->DoMenuCommand(kChipCode, root->right->right);
    LAYOUT_UNIT* chart1 = root->left->left;
    LAYOUT_UNIT* chart2 = root->left->right;
    LAYOUT_UNIT* chipA = root->right->left;
    LAYOUT_UNIT* chipB = root->right->right;
    ASSERT_NE(ChartIn(chart1), nullptr);
    ASSERT_NE(ChartIn(chart2), nullptr);
    ASSERT_NE(ChipIn(chipA), nullptr);
    ASSERT_NE(ChipIn(chipB), nullptr);

    struct Step {
        LAYOUT_UNIT* unit;
        int group;
        LAYOUT_UNIT* chartOfA;  // null: follows nothing
        LAYOUT_UNIT* chartOfB;
        size_t links;
    };
    const Step steps[] = {
        {chart2, 2, chart1, chart1, 1},  // no chip of group 2 yet: both follow the first chart
        {chipA, 2, chart2, chart1, 2},   // chip A joins chart 2's group
        {chipB, 3, chart2, chart1, 2},   // no chart of group 3: the first chart
        {chart2, 3, chart1, chart2, 2},  // the group-3 chart now is chart 2; chip A falls back
        {chart1, 4, chart1, chart2, 2},  // the first chart is the fallback whatever its group
    };
    for (const Step& step : steps) {
        page->DoMenuCommand(qv::kGroupBase + step.group, step.unit);
        EXPECT_EQ(tree->ChipLinks().ChartOf(ChipIn(chipA)), ChartIn(step.chartOfA)) << "group " << step.group;
        EXPECT_EQ(tree->ChipLinks().ChartOf(ChipIn(chipB)), ChartIn(step.chartOfB)) << "group " << step.group;
        EXPECT_EQ(ChipIn(chipA)->Module()->m_pHisQuotes, ChartIn(step.chartOfA)->GetChart());
        EXPECT_EQ(ChipIn(chipB)->Module()->m_pHisQuotes, ChartIn(step.chartOfB)->GetChart());
        EXPECT_EQ(tree->ChipLinks().LinkCount(), step.links);
    }
    // Without a chart pane the chip panes follow nothing.
    page->DoMenuCommand(qv::kDeleteUnit, chart1);
    page->DoMenuCommand(qv::kDeleteUnit, root->left);
    EXPECT_EQ(tree->ChipLinks().LinkCount(), 0u);
    EXPECT_EQ(ChipIn(root->left)->Module()->m_pHisQuotes, nullptr);
    EXPECT_EQ(ChipIn(root->right)->Module()->m_pHisQuotes, nullptr);
}

TEST_F(LayoutChipTest, RemovingTheChartOrTheChipPaneLeavesNoPointerToIt) {
    CLayoutPage* page = ChartAndChip();
    ASSERT_NE(page, nullptr);
    CLayoutBiTree* tree = TreeOf(page);
    LAYOUT_UNIT* root = tree->GetRootNode();
    CCostMngView* chip = ChipIn(root->right);
    ASSERT_NE(chip, nullptr);
    ASSERT_TRUE(Until([&] { return ShowsNewest(chip, ChartIn(root->left)); }));

    // The chart pane goes: the chip pane lets go of its controller and price pane, and paints
    // and takes pointer moves on its own.
    page->DoMenuCommand(qv::kDeleteUnit, root->left);
    ASSERT_EQ(ChipIn(tree->GetRootNode()), chip);
    EXPECT_EQ(chip->Module()->m_pHisQuotes, nullptr);
    EXPECT_EQ(chip->Module()->m_pChart, nullptr);
    EXPECT_EQ(tree->ChipLinks().LinkCount(), 0u);
    chip->MouseMove(10, 0.0f);
    chip->OnSizeChange();
    chip->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

    // A new chart pane beside it: the chip pane follows it.
    root = tree->GetRootNode();
    page->DoMenuCommand(qv::kInsertBottom, root);
    page->DoMenuCommand(kChartCode, root->right);
    CHisQuotesView* chart = ChartIn(root->right);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(tree->ChipLinks().ChartOf(chip), chart);
    ASSERT_TRUE(Until([&] { return ShowsNewest(chip, chart); }));
    EXPECT_NE(chart->GetChart()->m_pHostPage, nullptr);

    // The chip pane goes: the chart no longer has a host to tell of its pointer.
    page->DoMenuCommand(qv::kDeleteUnit, root->left);
    EXPECT_EQ(chart->GetChart()->m_pHostPage, nullptr);
    EXPECT_EQ(tree->ChipLinks().LinkCount(), 0u);
    hl::MoveToClient(chart->m_hWnd, CPoint(chart->GetChart()->Pos2X(5), 100));
    hl::PumpPending(100);

    // Emptying the layout leaves no link behind.
    page->DoMenuCommand(qv::kInsertRight, tree->GetRootNode());
    page->DoMenuCommand(kChipCode, tree->GetRootNode()->right);
    EXPECT_EQ(tree->ChipLinks().LinkCount(), 1u);
    page->DoMenuCommand(qv::kDeleteAllUnits, tree->GetRootNode()->left);
    EXPECT_EQ(tree->ChipLinks().LinkCount(), 0u);
}

// A chip pane draws the distribution of a chart of its layout: alone it can show none, and says
// that it needs a chart pane in the layout; a chart pane beside it takes the words away.
TEST_F(LayoutChipTest, AChipPaneWithoutAChartSaysItNeedsOne) {
    CLayoutPage* page = NewLayout();
    ASSERT_NE(page, nullptr);
    CLayoutBiTree* tree = TreeOf(page);
    page->DoMenuCommand(kChipCode, tree->GetRootNode());
    CCostMngView* chip = ChipIn(tree->GetRootNode());
    ASSERT_NE(chip, nullptr);
    auto drawn = [&] {
        std::string texts;
        for (const std::string& t : platform::ui::RecordRepaint(chip->m_hWnd)->Texts()) texts += t + "|";
        return texts;
    };
    const std::string needsChart = testsupport::U8(u8"请在版面中加入“分析图”单元");
    EXPECT_NE(drawn().find(needsChart), std::string::npos) << drawn();
    EXPECT_NE(drawn().find(testsupport::U8(u8"成交分布---")), std::string::npos) << "the empty legend stays";
    Picture("mktdesk_layout_chip_alone.png");

    LAYOUT_UNIT* root = tree->GetRootNode();
    page->DoMenuCommand(qv::kInsertLeft, root);
    page->DoMenuCommand(kChartCode, root->left);
    ASSERT_TRUE(Until([&] { return ShowsNewest(chip, ChartIn(root->left)); }));
    EXPECT_TRUE(chip->Notice().empty());
    EXPECT_EQ(drawn().find(needsChart), std::string::npos) << drawn();

    page->DoMenuCommand(qv::kDeleteUnit, root->left);
    EXPECT_NE(drawn().find(needsChart), std::string::npos) << "the chart pane went";
}

TEST_F(LayoutChipTest, ALayoutReadFromItsFileLinksItsChipPaneAndClosesCleanly) {
    CLayoutPage* page = ChartAndChip();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(TreeOf(page)->Save(LayoutPath(), ".001"));

    auto copy = std::make_unique<CLayoutPage>();
    ASSERT_TRUE(copy->Create(CRect(0, 0, 1200, 700), &parent, 77));
    copy->SetStockID(kStock);
    ASSERT_EQ(copy->Load(LayoutPath(), kName, false), 1);
    LAYOUT_UNIT* root = TreeOf(copy.get())->GetRootNode();
    CHisQuotesView* chart = ChartIn(root->left);
    CCostMngView* chip = ChipIn(root->right);
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(TreeOf(copy.get())->ChipLinks().ChartOf(chip), chart);
    EXPECT_EQ(chip->Module()->m_pHisQuotes, chart->GetChart());
    copy->DestroyWindow();
    copy.reset();
    hl::PumpPending(100);
}

}  // namespace
}  // namespace layoute2etest
