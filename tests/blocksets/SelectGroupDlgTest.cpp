// The choose-group dialog over a temporary group folder: what OK returns in each mode, the
// overwrite question, the remembered class, the associate stock, double clicks, the preset
// group and Cancel during a label edit.
#include "src/blocksets/SelectGroupDlg.h"

#include "src/blocksets/Group.h"

#include "platform/afx/Edit.h"

#include "tests/blocksets/GroupDialogFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using grouptest::BlockBytes;
using grouptest::WriteBlock;

using Result = std::pair<std::string, std::string>;

// Opens the dialog in its different modes over one favourites group and three custom groups, then
// checks the results, the boxes shown, the setting and the block files. The mode, associate stock
// and preset group are set before opening, since they shape the caption, buttons and tree. OK
// turns the tree's selection into m_arrResult, unless a label edit is running, which it ends
// first. New, rename and delete work on the block files directly, so their effect does not wait
// for OK.
class SelectGroupDlgTest : public grouptest::GroupDialogTest {
protected:
    void SetUp() override {
        grouptest::GroupDialogTest::SetUp();
        grouptest::AddStock(600000, "浦发银行");
        grouptest::AddStock(1000001, "平安银行");
        WriteBlock("自选", "自选", BlockBytes("自选", "自选", {1000001}));
        // The one custom group with members: it triggers the overwrite question and is the one
        // that mode 4 finds for 600000.
        WriteBlock("自定义", "A", BlockBytes("自定义", "A", {600000, 1000001}));
        WriteBlock("自定义", "B", BlockBytes("自定义", "B", {}));  // header only: no members
        WriteBlock("自定义", "C", "");                             // 0 bytes
    }

    void OpenDialog(int mode, LONG associate = -1) {
        m_dlg.m_nMode = mode;
        // A negative id stands for no associate stock, and SetAssociate is then not called.
        if (associate >= 0) m_dlg.SetAssociate(associate);
        Open(m_dlg, blocksets::IDD_SELECTGROUP);
    }
    CGroupTree& Tree() { return m_dlg.m_wndTree; }
    // Without a group name this gives the item of the class itself.
    HTREEITEM Find(const char* cls, const char* group = nullptr) { return FindItem(Tree(), cls, group); }
    std::vector<std::string> Children(const char* cls) {
        std::vector<std::string> out;
        const HTREEITEM c = Find(cls);
        for (HTREEITEM h = c ? Tree().GetChildItem(c) : nullptr; h; h = Tree().GetNextSiblingItem(h))
            out.emplace_back(Tree().GetItemText(h).GetString());
        return out;
    }
    void Select(HTREEITEM item) {
        // A failed ASSERT in a helper leaves the helper but not the calling test, which runs on
        // with the old selection.
        ASSERT_NE(item, nullptr);
        Tree().SelectItem(item);
        uitest::hl::PumpPending();
    }
    // Plain pairs of class and group name, which the tests can compare and print directly.
    std::vector<Result> Results() const {
        std::vector<Result> out;
        for (const SelectedGroup& r : m_dlg.m_arrResult)
            out.emplace_back(r.m_strClassName.GetString(), r.m_strGroupName.GetString());
        return out;
    }
    void DoubleClickTree() {
        // The header names the control and the code but no item, so a test has to select the item
        // before calling this.
        NMHDR header{Tree().GetSafeHwnd(), blocksets::IDC_GROUP_TREE, NM_DBLCLK};
        m_dlg.SendMessage(WM_NOTIFY, blocksets::IDC_GROUP_TREE, reinterpret_cast<LPARAM>(&header));
        uitest::hl::PumpPending();
    }
    // A window counts as visible when its parents are visible too, so this holds only while the
    // dialog itself is shown. The control must exist, hidden or not, since the pointer is used
    // unchecked.
    bool Shown(UINT id) { return m_dlg.GetDlgItem(static_cast<int>(id))->IsWindowVisible() != FALSE; }
    bool Enabled(UINT id) { return m_dlg.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE; }

    CSelectGroupDlg m_dlg{nullptr};
};

TEST_F(SelectGroupDlgTest, OkReturnsWhatTheModeAsksFor) {
    struct Case {
        int mode;
        const char* cls;
        const char* group;  // null: the class item
        std::vector<Result> expected;
        std::vector<std::string> boxes;
    };
    // The class item is refused in modes 0 and 1, with a different text in each, but is the very
    // choice mode 5 wants, returned with an empty group name. The first row scripts no reply, so
    // it relies on the fixture's default answer accepting the overwrite.
    const Case cases[] = {
        // Mode 0 asks before choosing a group with members, not before an empty one.
        {0, "自定义", "A", {{"自定义", "A"}}, {"是否覆盖原有板块内容？"}},
        {0, "自定义", "B", {{"自定义", "B"}}, {}},
        {0, "自定义", "C", {{"自定义", "C"}}, {}},
        {0, "自定义", nullptr, {}, {"请选择结果板块！"}},
        {1, "自定义", "B", {{"自定义", "B"}}, {}},
        {1, "自定义", nullptr, {}, {"请选择板块！"}},
        {3, "自定义", "C", {{"自定义", "C"}}, {}},
        {5, "自定义", nullptr, {{"自定义", ""}}, {}},
        {5, "自选", nullptr, {{"自选", ""}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " " << c.cls << " " << (c.group ? c.group : "-"));
        {
            // A new dialog for each row, so that no result, selection or ended state carries over.
            CSelectGroupDlg dlg(nullptr);
            dlg.m_nMode = c.mode;
            Open(dlg, blocksets::IDD_SELECTGROUP);
            const HTREEITEM item = FindItem(dlg.m_wndTree, c.cls, c.group);
            ASSERT_NE(item, nullptr);
            dlg.m_wndTree.SelectItem(item);
            dlg.OnOK();
            std::vector<Result> got;
            for (const SelectedGroup& r : dlg.m_arrResult)
                got.emplace_back(r.m_strClassName.GetString(), r.m_strGroupName.GetString());
            EXPECT_EQ(got, c.expected);
            EXPECT_EQ(TakeBoxes(), c.boxes);
            // The dialog must end exactly when a result is expected; a refused choice leaves it
            // open.
            EXPECT_EQ(Ended(dlg), !c.expected.empty());
            dlg.DestroyWindow();
        }
    }
}

TEST_F(SelectGroupDlgTest, DecliningTheOverwriteQuestionKeepsTheDialogOpen) {
    OpenDialog(0);
    Select(Find("自定义", "A"));
    // Replaces the fixture's default reply with No for the question that OK is about to ask.
    m_answers = {IDNO};
    m_dlg.OnOK();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"是否覆盖原有板块内容？"});
    EXPECT_TRUE(Results().empty());
    EXPECT_FALSE(Ended(m_dlg));
    // Without the check the group is taken at once.
    m_dlg.m_nCheckOverwrite = 0;
    // The selection is still A after the refusal, so the same OK can be tried again. The single
    // result below also shows that the declined attempt added nothing.
    m_dlg.OnOK();
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(Results(), (std::vector<Result>{{"自定义", "A"}}));
}

TEST_F(SelectGroupDlgTest, ModeTwoReturnsEverySelectedGroupInVisibleOrder) {
    OpenDialog(2);
    Find("自定义", "A");
    // The order is read from the tree, so the test does not depend on how the groups are sorted.
    const std::vector<std::string> shown = Children("自定义");
    ASSERT_EQ(shown.size(), 3u);
    // A class item is no choice.
    ASSERT_TRUE(Tree().FocusSingle(Find("自定义")));
    m_dlg.OnOK();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"请选择板块！"});
    EXPECT_FALSE(Ended(m_dlg));
    // Selected from the last to the first: the result follows the tree, not the clicks.
    ASSERT_TRUE(Tree().FocusSingle(Find("自定义", shown.back().c_str())));
    // Starts one past rbegin() because the last group is already selected. With A, B, C shown, C
    // is focused first, then B and A are added, and the result must still read A, B, C.
    for (auto it = shown.rbegin() + 1; it != shown.rend(); ++it)
        ASSERT_TRUE(Tree().ChangeSelection(Find("自定义", it->c_str()), TVIS_SELECTED, TVIS_SELECTED));
    m_dlg.OnOK();
    std::vector<Result> expected;
    for (const std::string& g : shown) expected.emplace_back("自定义", g);
    EXPECT_EQ(Results(), expected);
    EXPECT_TRUE(Ended(m_dlg));
}

TEST_F(SelectGroupDlgTest, ChoosingAGroupRemembersItsClass) {
    OpenDialog(1);
    Select(Find("自定义", "B"));
    m_dlg.OnOK();
    EXPECT_EQ(Setting("板块配置", "自定义板块"), "自定义");
    // Modes 0 and 5 leave the setting alone.
    std::filesystem::remove(grouptest::Native(ConfigPath()));
    CSelectGroupDlg other(nullptr);
    other.m_nMode = 5;
    Open(other, blocksets::IDD_SELECTGROUP);
    other.OnOK();
    // Shows that OK was accepted, so the missing setting is not just the result of a refused
    // choice.
    EXPECT_TRUE(Ended(other));
    EXPECT_EQ(Setting("板块配置", "自定义板块"), "<none>");
}

TEST_F(SelectGroupDlgTest, ModeFourNamesTheStockAndListsOnlyItsGroups) {
    OpenDialog(4, 600000);
    CString caption;
    m_dlg.GetWindowText(caption);
    EXPECT_EQ(caption, "板块联想[600000 浦发银行]");
    // B and C have no members, so of the three custom groups just A contains 600000.
    EXPECT_EQ(Children("自定义"), std::vector<std::string>{"A"});
    EXPECT_FALSE(Shown(blocksets::IDC_GROUP_NEW));
    EXPECT_TRUE(Shown(blocksets::IDC_GROUP_RENAME));

    CSelectGroupDlg unknown(nullptr);
    unknown.m_nMode = 4;
    // 123 is not in the stock table, so there is no name to show and the caption falls back to the
    // plain one.
    unknown.SetAssociate(123);
    Open(unknown, blocksets::IDD_SELECTGROUP);
    unknown.GetWindowText(caption);
    EXPECT_EQ(caption, "选择板块");
}

TEST_F(SelectGroupDlgTest, CaptionsButtonsAndHeightFollowTheMode) {
    struct Case {
        int mode;
        const char* caption;
        bool newGroup, newClass, rename, remove, taller;
    };
    // Mode 0 has to stay first: its tree size becomes the baseline that the later rows are
    // measured against.
    const Case cases[] = {
        {0, "请选择结果板块", true, true, true, true, false},
        {1, "选择板块", false, false, true, false, true},
        {2, "选择板块", false, false, true, false, true},
        {5, "请选择目标板块类", false, true, true, true, false},
    };
    CRect plain;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CSelectGroupDlg dlg(nullptr);
        dlg.m_nMode = c.mode;
        Open(dlg, blocksets::IDD_SELECTGROUP);
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, c.caption);
        // The fixture's Shown() looks at m_dlg, while this loop uses a dialog of its own.
        const auto shown = [&](UINT id) {
            return dlg.GetDlgItem(static_cast<int>(id))->IsWindowVisible() != FALSE;
        };
        EXPECT_EQ(shown(blocksets::IDC_GROUP_NEW), c.newGroup);
        EXPECT_EQ(shown(blocksets::IDC_GROUP_NEWCLASS), c.newClass);
        EXPECT_EQ(shown(blocksets::IDC_GROUP_RENAME), c.rename);
        EXPECT_EQ(shown(blocksets::IDC_GROUP_DELETE), c.remove);
        CRect tree;
        dlg.m_wndTree.GetWindowRect(tree);
        if (c.mode == 0) plain = tree;
        // Only sizes are compared, as GetWindowRect gives screen coordinates. Modes 1 and 2, which
        // hide three of the four buttons, have a tree higher by kTallerBy; the width stays the
        // same.
        EXPECT_EQ(tree.Height(), plain.Height() + (c.taller ? CSelectGroupDlg::kTallerBy : 0));
        EXPECT_EQ(tree.Width(), plain.Width());
        // Mode 5 shows classes only; only mode 2 selects several items.
        EXPECT_EQ(dlg.m_wndTree.m_bLoadGroups, c.mode == 5 ? 0 : 1);
        EXPECT_EQ(dlg.m_wndTree.m_bMulti, c.mode == 2 ? 1 : 0);
        if (c.mode == 1) {
            EXPECT_TRUE(uitest::hl::SaveWindowPng(dlg.GetSafeHwnd(), uitest::PngPath("select_group")));
        }
        dlg.DestroyWindow();
    }
}

TEST_F(SelectGroupDlgTest, DoubleClickChoosesAGroupOrInModeFiveAClass) {
    OpenDialog(1);
    Select(Find("自定义"));
    DoubleClickTree();
    EXPECT_FALSE(Ended(m_dlg)) << "a class item is no choice in mode 1";
    // Unlike OK, which answers a class item in mode 1 with 请选择板块！, a double click on one is
    // ignored silently.
    EXPECT_TRUE(TakeBoxes().empty());
    Select(Find("自定义", "C"));
    DoubleClickTree();
    EXPECT_TRUE(Ended(m_dlg));
    EXPECT_EQ(Results(), (std::vector<Result>{{"自定义", "C"}}));

    CSelectGroupDlg classes(nullptr);
    classes.m_nMode = 5;
    Open(classes, blocksets::IDD_SELECTGROUP);
    // The root item is a class, which is what mode 5 returns.
    classes.m_wndTree.SelectItem(classes.m_wndTree.GetRootItem());
    NMHDR header{classes.m_wndTree.GetSafeHwnd(), blocksets::IDC_GROUP_TREE, NM_DBLCLK};
    classes.SendMessage(WM_NOTIFY, blocksets::IDC_GROUP_TREE, reinterpret_cast<LPARAM>(&header));
    EXPECT_TRUE(Ended(classes));
    ASSERT_EQ(classes.m_arrResult.size(), 1u);
    // An empty group name is how a result says that the class itself was chosen.
    EXPECT_TRUE(classes.m_arrResult[0].m_strGroupName.IsEmpty());
}

TEST_F(SelectGroupDlgTest, PresetGroupIsSelectedOrStartedAsANewGroup) {
    m_dlg.m_strPresetGroup = "A";
    OpenDialog(0);
    ASSERT_NE(Tree().GetSelectedItem(), nullptr);
    EXPECT_EQ(Tree().GetItemText(Tree().GetSelectedItem()), "A");
    // An existing preset name is merely selected; no label edit starts.
    EXPECT_EQ(Tree().m_nEditState, CGroupTreeBase::kNoEdit);

    CSelectGroupDlg fresh(nullptr);
    fresh.m_nMode = 0;
    // No such group exists in the folder, so opening the dialog begins a new group under this name
    // and leaves its label in edit.
    fresh.m_strPresetGroup = "新组";
    Open(fresh, blocksets::IDD_SELECTGROUP);
    EXPECT_EQ(fresh.m_wndTree.m_nEditState, CGroupTreeBase::kNaming);
    EXPECT_FALSE(fresh.GetDlgItem(blocksets::IDC_GROUP_NEW)->IsWindowEnabled());
    // Confirming the name writes the group and enables the buttons again.
    fresh.OnOK();
    uitest::hl::PumpPending();
    // The test chose no class; the new group is written under 自定义.
    EXPECT_TRUE(grouptest::BlockExists("自定义", "新组"));
    EXPECT_EQ(fresh.m_bChanged, 1);
    EXPECT_TRUE(fresh.GetDlgItem(blocksets::IDC_GROUP_NEW)->IsWindowEnabled());
    EXPECT_FALSE(Ended(fresh)) << "the first OK only ends the label edit";
}

TEST_F(SelectGroupDlgTest, CancelDuringALabelEditOnlyEndsTheEdit) {
    OpenDialog(0);
    Select(Find("自定义"));
    // Adds an item under the selected class and opens its label for naming; the other buttons are
    // disabled until the edit ends.
    m_dlg.OnNewGroup();
    ASSERT_EQ(Tree().m_nEditState, CGroupTreeBase::kNaming);
    EXPECT_FALSE(Enabled(blocksets::IDC_GROUP_DELETE));
    m_dlg.OnCancel();
    EXPECT_FALSE(Ended(m_dlg));
    EXPECT_TRUE(Enabled(blocksets::IDC_GROUP_DELETE));
    // The three left are A, B and C from the fixture. With the edit over, the next Cancel reaches
    // the dialog itself.
    EXPECT_EQ(Children("自定义").size(), 3u) << "the unnamed group is gone";
    m_dlg.OnCancel();
    EXPECT_TRUE(Ended(m_dlg));
}

TEST_F(SelectGroupDlgTest, TreeChangesAreWrittenAtOnceAndFlagged) {
    OpenDialog(0);
    Select(Find("自定义", "C"));
    m_dlg.OnDelete();  // confirmed
    // Checked without pressing OK: the file is gone as soon as the deletion is confirmed.
    EXPECT_FALSE(grouptest::BlockExists("自定义", "C"));
    EXPECT_EQ(m_dlg.m_bChanged, 1);

    CSelectGroupDlg other(nullptr);
    other.m_nMode = 0;
    Open(other, blocksets::IDD_SELECTGROUP);
    other.m_wndTree.FocusSingle(FindItem(other.m_wndTree, "自定义", "B"));
    other.OnRename();
    // The flag is already set when the rename starts, before a new name is entered, so it does not
    // prove that a file has changed.
    EXPECT_EQ(other.m_bChanged, 1);
    EXPECT_FALSE(other.GetDlgItem(blocksets::IDC_GROUP_NEW)->IsWindowEnabled());
    // The edit control exists only while a label is being edited, so the text has to be set
    // between OnRename and OnOK.
    other.m_wndTree.GetEditControl()->SetWindowText("B2");
    other.OnOK();  // ends the edit: the group is renamed, the buttons come back
    uitest::hl::PumpPending();
    EXPECT_TRUE(grouptest::BlockExists("自定义", "B2"));
    EXPECT_TRUE(other.GetDlgItem(blocksets::IDC_GROUP_NEW)->IsWindowEnabled());
    // Cancelling the dialog keeps what was written.
    other.OnCancel();
    EXPECT_TRUE(Ended(other));
    EXPECT_TRUE(grouptest::BlockExists("自定义", "B2"));
}

}  // namespace
