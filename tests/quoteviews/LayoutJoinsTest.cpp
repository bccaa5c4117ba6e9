// The layout page joined to the real layout tree, pane factory and save dialog: the tree seam's
// pane area, insert positions, active pane and pane order; panes filed through the factory's
// leaf seam; the dialog seam's answers.

#include "LayoutFixture.h"
#include "ShellhostTest.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/WordLists.h"
#include "src/quoteviews/LayoutFactory.h"
#include "src/quoteviews/LayoutJoins.h"
#include "src/quoteviews/LayoutPage.h"
#include "src/quoteviews/LayoutSaveDlg.h"
#include "src/quoteviews/LayoutTree.h"
#include "src/pricegrid/GridView.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/widgets/SplitBar.h"

#include "platform/afx/Dialog.h"
#include "platform/core/FileSystem.h"
#include "platform/display/Headless.h"
#include "platform/user/Window.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace layoutjoinstest {
namespace {

namespace qv = quoteviews;
using layouttest::FakePane;

// Codes whose makers the tests swap for recording panes.
constexpr UINT kFirstCode = 6;
constexpr UINT kSecondCode = 7;

class LayoutJoinsTest : public layouttest::LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        m_savedHooks = qv::TheLayoutPageHooks();
        m_savedBar = g_show_layoutview_bar;
        m_saved[0] =
            qv::SetPaneMaker(kFirstCode, [] { return static_cast<CPanelView*>(new FakePane(kFirstCode)); });
        m_saved[1] =
            qv::SetPaneMaker(kSecondCode, [] { return static_cast<CPanelView*>(new FakePane(kSecondCode)); });
        qv::InstallLayoutJoins();
        g_show_layoutview_bar = true;
        page = std::make_unique<CLayoutPage>();
        host.MoveWindow(0, 0, 800, 600);
        ASSERT_TRUE(page->Create(CRect(0, 0, 800, 600), &host, 9));
        page->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
        bi = qv::BiTreeOf(page->Tree());
        ASSERT_NE(bi, nullptr);
    }
    void TearDown() override {
        if (page && page->GetSafeHwnd()) page->DestroyWindow();
        page.reset();
        qv::SetPaneMaker(kFirstCode, m_saved[0]);
        qv::SetPaneMaker(kSecondCode, m_saved[1]);
        qv::TheLayoutPageHooks() = m_savedHooks;
        g_show_layoutview_bar = m_savedBar;
        g_MyLayoutItemArray.RemoveAll();
        LayoutFixture::TearDown();
    }
    LAYOUT_UNIT* Root() { return bi->GetRootNode(); }
    // Splits the root to the right and puts the two recording panes in.
    void TwoPanes() {
        ASSERT_EQ(page->Tree()->InsertNode(Root(), LAYOUT_INSERT_RIGHT), 1);
        page->Tree()->SetNodeChart(Root()->left, kFirstCode);
        page->Tree()->SetNodeChart(Root()->right, kSecondCode);
    }

    std::unique_ptr<CLayoutPage> page;
    CLayoutBiTree* bi = nullptr;

private:
    qv::LayoutPageHooks m_savedHooks;
    bool m_savedBar = true;
    qv::PaneMaker m_saved[2];
};

TEST_F(LayoutJoinsTest, ThePaneAreaIsThePagesAreaBelowItsStripWhileTheStripShows) {
    EXPECT_EQ(CRect(Root()->rect), CRect(0, qv::kLayoutPaneTop, 800, 600));
    // Deleting everything lays the new root out in the page's area, with and without the strip.
    page->Tree()->DelAllSubNode();
    EXPECT_EQ(CRect(Root()->rect), CRect(0, qv::kLayoutPaneTop, 800, 600));
    g_show_layoutview_bar = false;
    page->Tree()->DelAllSubNode();
    EXPECT_EQ(CRect(Root()->rect), CRect(0, 0, 800, 600));
    // The bars draw on the page.
    ASSERT_EQ(page->Tree()->InsertNode(Root(), LAYOUT_INSERT_BOTTOM), 1);
    EXPECT_EQ(Root()->split_bar->m_pWnd, page.get());
}

TEST_F(LayoutJoinsTest, InsertPositionsOutsideTheFourSidesAreRefused) {
    for (int position : {-1, 4, 100}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(page->Tree()->InsertNode(Root(), position), 0);
        EXPECT_EQ(Root()->split_bar, nullptr);
    }
    const struct {
        int position;
        bool horizontal;
    } sides[] = {{LAYOUT_INSERT_LEFT, false}, {LAYOUT_INSERT_TOP, true}};
    for (const auto& side : sides) {
        page->Tree()->DelAllSubNode();
        ASSERT_EQ(page->Tree()->InsertNode(Root(), side.position), 1);
        EXPECT_EQ(Root()->split_bar->m_nDirection == 1, side.horizontal);
    }
}

TEST_F(LayoutJoinsTest, KeysGoToTheActivePaneAndPanesAreListedSecondChildFirst) {
    EXPECT_TRUE(page->Tree()->IsEmptyRoot(Root()));
    TwoPanes();
    auto* first = dynamic_cast<FakePane*>(Root()->left->view);
    auto* second = dynamic_cast<FakePane*>(Root()->right->view);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(page->Tree()->IsEmptyRoot(Root()->left));
    EXPECT_EQ(page->Tree()->WindowPanes(), (std::vector<CPanelView*>{second, first}));

    page->Tree()->SetActive(Root()->right);
    page->Tree()->KeyDown(VK_F5);
    page->Tree()->ClearActive();
    page->Tree()->SetActive(Root()->left);
    page->Tree()->KeyDown(VK_F6);
    page->Tree()->ClearActive();
    page->Tree()->KeyDown(VK_F7);  // no active pane: nobody
    EXPECT_EQ(second->keys, (std::vector<UINT>{VK_F5}));
    EXPECT_EQ(first->keys, (std::vector<UINT>{VK_F6}));

    // The page's own press marks the pane under the mouse.
    CPoint inFirst = CRect(Root()->left->rect).CenterPoint();
    MSG press{};
    press.hwnd = first->m_hWnd;
    press.message = WM_LBUTTONDOWN;
    page->ClientToScreen(&inFirst);
    press.pt = inFirst;
    page->PreTranslateMessage(&press);
    EXPECT_EQ(Root()->left->active, 1);
    EXPECT_EQ(Root()->right->active, 0);
    EXPECT_EQ(bi->focus, Root()->left);
}

TEST_F(LayoutJoinsTest, PanesAreFiledInTheirUnitWithTheTreesIds) {
    TwoPanes();
    EXPECT_EQ(Root()->left->view->GetDlgCtrlID(), 0);
    EXPECT_EQ(Root()->right->view->GetDlgCtrlID(), 1);
    EXPECT_EQ(Root()->left->is_wnd, 1);
    EXPECT_EQ(bi->FindNode(kSecondCode, 0), Root()->right);
    // The same code again keeps the pane; another code replaces it with the next id.
    page->Tree()->SetNodeChart(Root()->left, kFirstCode);
    EXPECT_EQ(Root()->left->view->GetDlgCtrlID(), 0);
    EXPECT_EQ(FakePane::s_alive, 2);
    page->Tree()->SetNodeChart(Root()->left, kSecondCode);
    EXPECT_EQ(FakePane::s_alive, 2);
    EXPECT_EQ(Root()->left->chart_type, kSecondCode);
    EXPECT_EQ(Root()->left->view->GetDlgCtrlID(), 2);
    EXPECT_EQ(page->Tree()->GetChartType(Root()->left), kSecondCode);
    // A code without a pane class empties the unit and keeps its code for saving.
    qv::PaneMaker none = qv::SetPaneMaker(kFirstCode, {});
    page->Tree()->SetNodeChart(Root()->left, kFirstCode);
    qv::SetPaneMaker(kFirstCode, none);
    EXPECT_EQ(Root()->left->view, nullptr);
    EXPECT_EQ(FakePane::s_alive, 1);
    EXPECT_EQ(bi->FindNode(kSecondCode, 0), Root()->right);
}

// A 贵金属报价牌 pane is the quote table with the commodity ranking of the metals server in it,
// over the whole pane; read again from its workspace file it is the ranking again, not a list
// of shares.
TEST_F(LayoutJoinsTest, TheMetalsQuoteBoardPaneShowsTheRankingAlsoWhenReadAgain) {
    // The commodity ranking among the pane's child windows.
    auto rankingOf = [](LAYOUT_UNIT* unit) -> grid_view* {
        if (!dynamic_cast<CQuoteTableView*>(unit->view) || !unit->view->GetSafeHwnd()) return nullptr;
        for (HWND child = ::GetWindow(unit->view->m_hWnd, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT))
            if (auto* ranking = dynamic_cast<grid_view*>(CWnd::FromHandlePermanent(child))) return ranking;
        return nullptr;
    };
    auto coversPane = [&](LAYOUT_UNIT* unit) {
        grid_view* ranking = rankingOf(unit);
        if (!ranking || !ranking->GetSafeHwnd() || !ranking->IsWindowVisible()) return false;
        CRect shown;
        ranking->GetWindowRect(&shown);
        page->ScreenToClient(&shown);
        return shown == CRect(unit->rect);
    };
    ASSERT_EQ(page->Tree()->InsertNode(Root(), LAYOUT_INSERT_RIGHT), 1);
    page->Tree()->SetNodeChart(Root()->right, 96);
    ASSERT_NE(rankingOf(Root()->right), nullptr) << "the pane holds no commodity ranking";
    EXPECT_TRUE(coversPane(Root()->right));
    // The layout laid out again: the ranking follows its pane.
    page->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(700, 500));
    EXPECT_TRUE(coversPane(Root()->right));
    host.ShowWindow(SW_SHOW);
    platform::display::headless::PumpPending();
    EXPECT_TRUE(platform::display::headless::SaveWindowPng(
        host.m_hWnd, (testsupport::PictureFolder() / "quoteviews_layout_metals_board.png").string()));

    const std::string path = WorkspacePath("metals_board");
    ASSERT_EQ(bi->Save(path.c_str(), ".009"), 1);
    CLayoutBiTree again;
    again.owner = page.get();
    ASSERT_EQ(again.Load(path.c_str()), 1);
    ASSERT_NE(again.GetRootNode()->right, nullptr);
    EXPECT_EQ(again.GetRootNode()->right->chart_type, 96u);
    EXPECT_NE(rankingOf(again.GetRootNode()->right), nullptr) << "read again, the pane lists no contracts";
    EXPECT_TRUE(coversPane(again.GetRootNode()->right));
}

TEST_F(LayoutJoinsTest, TheDialogSeamGivesTheConfirmedNameAndShortcutOrNothing) {
    WriteWorkspace("盘面一", "[WORKSPACE]\r\nUNITS=1\r\nSHORTCUT=.004\r\n");
    g_MyLoadLayoutItem(g_MyLayoutItemArray);
    std::unique_ptr<qv::ILayoutSaveDialog> dialog = qv::MakeLayoutSaveDialog();

    CString name = "盘面一";
    CString shortcut;
    {
        shelltest::ModalAnswer cancel(false);
        EXPECT_FALSE(dialog->Run(name, shortcut, true));
    }
    EXPECT_EQ(std::string(name), "盘面一");
    EXPECT_EQ(std::string(shortcut), "");

    std::string shown;
    {
        shelltest::ModalAnswer rename(true, [&](CDialog* d) {
            CString text;
            d->GetDlgItemText(CLayoutSavedlg::kShortcutEdit, text);
            shown = text.GetString();
            d->SetDlgItemText(CLayoutSavedlg::kNameEdit, "盘面二");
        });
        EXPECT_TRUE(dialog->Run(name, shortcut, true));
    }
    EXPECT_EQ(shown, ".004");
    EXPECT_EQ(std::string(name), "盘面二");
    EXPECT_EQ(std::string(shortcut), ".004");  // renaming keeps the layout's shortcut

    CString fresh;
    CString proposed;
    {
        shelltest::ModalAnswer save(
            true, [](CDialog* d) { d->SetDlgItemText(CLayoutSavedlg::kNameEdit, "新版面"); });
        EXPECT_TRUE(dialog->Run(fresh, proposed, false));
    }
    EXPECT_EQ(std::string(fresh), "新版面");
    EXPECT_EQ(std::string(proposed), ".001");
    ::DeleteFile(WorkspacePath("盘面一").c_str());
}

}  // namespace
}  // namespace layoutjoinstest
