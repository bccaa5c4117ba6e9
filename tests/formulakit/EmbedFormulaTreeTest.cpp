// The embedded formula tree on the shipped skin: the nine groups and their technical formulas,
// a click on a formula or a group, the close button and the wheel; a picture of the panel.
#include "src/formulakit/DuiEmbedFormulaWnd.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"

#include "tests/formulakit/FormulaDlgHarness.h"
#include "tests/formulakit/FormulaTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;

// The child view and its current page, recording what the tree sends them.
class TreeHostPage : public CPanelView {
public:
    int Input(CString text) override {
        inputs.push_back(text.GetString());
        return 1;
    }
    std::vector<std::string> inputs;
};

class TreeHostView : public CChildView {
public:
    void OnKeyboardChar(int) override {}
    void ClosePanelViewByType(int) override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back(LOWORD(wParam));
        return CChildView::OnCommand(wParam, lParam);
    }
    std::vector<UINT> commands;
};

CIndicator* TreeFormula(const char* name, const char* desc, short type, short group, BYTE system,
                        int editable) {
    CIndicator* ind = formulatest::NewIndicator(name, {{"A", "C"}}, type);
    ind->m_strDesc = desc;
    ind->m_SubType = group;
    ind->m_SysIndex = system;
    ind->m_IsEditable = editable;
    return ind;
}

class EmbedFormulaTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        platform::ui::InputMouseMove(POINT{1900, 1060});
        // The shipped skin.
        const std::filesystem::path skins = testsupport::ProgramFolder() / "definesys/DuiSkins";
        std::filesystem::create_directories(skins);
        const std::filesystem::path shipped =
            testsupport::SourceDir() / "resources/definesys/DuiSkins/DuiEmbedFormulaWnd.xml";
        ASSERT_TRUE(std::filesystem::exists(shipped));
        std::filesystem::copy_file(shipped, skins / "DuiEmbedFormulaWnd.xml",
                                   std::filesystem::copy_options::overwrite_existing);
        DuiLib::CPaintManagerUI::SetResourcePath(
            (testsupport::ProgramFolder().string() + "/definesys\\DuiSkins\\").c_str());
        g_MyRemoveIndicators();
        for (CIndicator* ind :
             {TreeFormula("MACD", "平滑", 0, 1, 1, 1), TreeFormula("KDJ", "随机", 0, 2, 0, 1),
              TreeFormula("HIDE", "隐藏", 0, 1, 1, 0), TreeFormula("ODD", "组外", 0, 12, 0, 1),
              TreeFormula("SEL", "条件", 1, 1, 1, 1), TreeFormula("BRAND", "品牌", 0, 7, 1, 1),
              TreeFormula("MINE", "", 0, 8, 0, 1)})
            g_MyAddIndicator(ind);
        ASSERT_TRUE(
            host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 420), nullptr, 0));
        ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 420), &host, 1));
        ASSERT_TRUE(page.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &view, 2));
        view.m_pCurView = &page;
        g_MyChildView = &view;
        ASSERT_NE(tree.Create(view.m_hWnd, "DUIWnd", WS_CHILD | WS_VISIBLE, 0, 0, 0, 70, 400), nullptr);
    }
    void TearDown() override {
        g_MyChildView = nullptr;
        view.m_pCurView = nullptr;
        g_MyRemoveIndicators();
        hl::DestroyThreadWindows();
    }

    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        DuiLib::CTreeViewUI* list = tree.Tree();
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* node = static_cast<DuiLib::CTreeNodeUI*>(list->GetItemAt(i));
            std::string row = node->GetParentNode() ? "  " : "";
            row += node->GetItemText().GetString();
            if (node->GetParentNode()) row += " [" + std::string(node->GetUserData().GetString()) + "]";
            if (!node->GetParentNode() && !node->IsExpanded()) row += " +";
            out.push_back(row);
        }
        return out;
    }
    void ClickRow(int row) {
        const RECT pos = tree.Tree()->GetItemAt(row)->GetPos();
        hl::ClickClient(tree.GetHWND(), POINT{pos.left + 30, (pos.top + pos.bottom) / 2});
        hl::PumpPending();
    }

    CWnd host;
    TreeHostView view;
    TreeHostPage page;
    CDuiEmbedFormulaWnd tree;
};

TEST_F(EmbedFormulaTreeTest, GroupsHoldTheEditableTechnicalFormulas) {
    RECT rc{};
    ::GetClientRect(tree.GetHWND(), &rc);
    EXPECT_EQ(rc.right, tree.GetWidth());  // the window takes its own width, height unchanged
    EXPECT_EQ(rc.bottom, 400);
    ASSERT_NE(tree.Tree(), nullptr);
    EXPECT_EQ(tree.Tree()->GetCount(), 0);
    tree.FreshFormulaTree();
    const std::string index = formulakit::kIndexFamilyGroupName;
    const std::vector<std::string> expected = {"大盘指标 +",
                                               "趋向指标 +",
                                               "  MACD 平滑(系统) [MACD]",
                                               "反趋向指标 +",
                                               "  KDJ 随机(用户) [KDJ]",
                                               "能量指标 +",
                                               "量价指标 +",
                                               "压力支撑 +",
                                               "特色指标 +",
                                               index + " +",
                                               "  BRAND 品牌(系统) [BRAND]",
                                               "自定指标 +",
                                               "  MINE (用户) [MINE]"};
    EXPECT_EQ(Rows(), expected);
    // Refilling starts afresh and takes what the registry holds now.
    g_MyRemoveIndicatorByPos("KDJ", 0);
    tree.FreshFormulaTree();
    EXPECT_EQ(tree.Tree()->GetCount(), static_cast<int>(expected.size()) - 1);
}

TEST_F(EmbedFormulaTreeTest, ClickingAFormulaShowsItOnThePeriodChart) {
    tree.FreshFormulaTree();
    hl::PumpPending();
    ClickRow(3);  // 反趋向指标: opens, nothing sent
    EXPECT_TRUE(view.commands.empty());
    EXPECT_TRUE(page.inputs.empty());
    ASSERT_TRUE(tree.Tree()->GetItemAt(4)->IsVisible());
    ClickRow(4);
    EXPECT_EQ(view.commands, std::vector<UINT>{30009});
    EXPECT_EQ(page.inputs, std::vector<std::string>{"KDJ"});
    hl::PumpPending(200);
    EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd, formuladlg::Png("embedded_formula_tree")));

    int closes = 0;
    DuiLib::CControlUI* close = tree.GetPaintManager().FindControl("closebtn");
    ASSERT_NE(close, nullptr);
    const RECT pos = close->GetPos();
    hl::ClickClient(tree.GetHWND(), POINT{(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2});
    hl::PumpPending();
    EXPECT_EQ(closes, 0);  // no callback set: nothing
    tree.SetClickCloseBtnCallback([&closes] { ++closes; });
    hl::ClickClient(tree.GetHWND(), POINT{(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2});
    hl::PumpPending();
    EXPECT_EQ(closes, 1);
}

TEST_F(EmbedFormulaTreeTest, WheelScrollsTheTree) {
    // Enough formulas to scroll, all in one open group.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "F" + std::to_string(i);
        g_MyAddIndicator(TreeFormula(name.c_str(), "多", 0, 0, 0, 1));
    }
    tree.FreshFormulaTree();
    hl::PumpPending();
    ClickRow(0);
    hl::PumpPending();
    const POINT onTree = hl::ClientToScreenPt(tree.GetHWND(), POINT{100, 200});
    tree.MouseWheel(0, -120, onTree);
    hl::PumpPending();
    EXPECT_GT(tree.Tree()->GetList()->GetScrollPos().cy, 0);
}

}  // namespace
