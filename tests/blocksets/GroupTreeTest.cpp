// The two group trees over a temporary group folder: one suite run on both, with the points
// where they differ as the parameter's expectations.
#include "src/blocksets/GroupTree.h"

#include "src/blocksets/Group.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"

#include "platform/afx/Edit.h"

#include "tests/blocksets/GroupTestUtil.h"
#include "tests/blocksets/UiTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using grouptest::BlockBytes;
using grouptest::BlockExists;
using grouptest::MakeClassFolder;
using grouptest::Native;
using grouptest::WriteBlock;

// A parameterised test writes class folders and block files, calls MakeTree to fill one of the two
// trees as a child of TreeHost, acts on it and then compares the items, the folder, the message
// boxes and the posted messages. The files must be there before MakeTree, because init lists what
// it finds. Names go in through AddClass, AddGroup or Rename, which open a label edit, and then
// through Commit, which types the text and calls Enter. What the tree posts reaches TreeHost only
// when the queue is pumped. SetUp clears the shared state first: group folder, stock table and
// config_custom.ini.
constexpr UINT kTreeId = 3000;

// The window that hosts a tree: it reflects the tree's notifications back to it (as a dialog
// does) and records what the tree posts to it.
class TreeHost : public CWnd {
public:
    // Kept in order of arrival with their wParam. WM_GROUPTREE_COMMITTED carries 1 after a new
    // group and 0 after a new class or a renamed group; WM_GROUPTREE_SELECTED carries the handle
    // of the item.
    std::vector<std::pair<UINT, WPARAM>> posted;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_GROUPTREE_COMMITTED || message == WM_GROUPTREE_SELECTED) {
            posted.emplace_back(message, wParam);
            return 0;
        }
        // Everything else goes to CWnd, which does the reflecting; without this call the tree
        // would not see its own notifications.
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<WPARAM> Posted(UINT message) const {
        std::vector<WPARAM> out;
        for (const auto& [m, w] : posted)
            if (m == message) out.push_back(w);
        return out;
    }
};

enum class TreeKind { Group, Append };

// What each tree does where the two differ.
struct Expect {
    TreeKind kind;
    // Title of the tree's message boxes, checked where a name is refused.
    const char* caption;
};

// Serves as the suffix of the test names, where gtest accepts only letters, digits and
// underscores, and as part of the picture's file name.
std::string KindName(const testing::TestParamInfo<Expect>& info) {
    return info.param.kind == TreeKind::Group ? "GroupTree" : "AppendGroupTree";
}

class GroupTreeTest : public testing::TestWithParam<Expect> {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        blocksets::ModuleHandle();
        g_MyRemoveStocks();
        std::filesystem::remove_all(Native(grouptest::GroupFolder()));
        std::filesystem::create_directories(Native(grouptest::GroupFolder()));
        // The file keeps the name of the default class. One left by an earlier test would change
        // which class the append tree makes and selects.
        std::filesystem::remove(Native(CString(g_MyExePath) + "config_custom.ini"));
        // Each box is recorded and answered at once with m_answer, so a modal box cannot hold up
        // the test. The lambda captures this, which is why TearDown has to take it out again.
        platform::ui::SetMessageBoxResponder([this](const platform::ui::MessageBoxInfo& info) {
            m_boxes.push_back(info);
            return m_answer;
        });
        m_host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(50, 50, 450, 650),
                        nullptr, 0);
    }
    void TearDown() override {
        // The tree goes before its parent window: destroying the host first would destroy the
        // child window under a tree object that is still alive.
        m_tree.reset();
        m_host.DestroyWindow();
        platform::ui::SetMessageBoxResponder(nullptr);
        uitest::DestroyThreadWindows();
        // Puts the box-showing handler in place whatever a test has set, so that the next test
        // does not depend on this one.
        blocksets::SetPromptHandler(&blocksets::ShowPromptBox);
        g_MyRemoveStocks();
        std::filesystem::remove_all(Native(grouptest::GroupFolder()));
    }

    bool IsGroupTree() const { return GetParam().kind == TreeKind::Group; }

    // Creates the tree the parameter asks for, replacing an earlier one. The filter is a stock id,
    // and 0 lists groups whatever they hold. It must be set before init, which builds the list by
    // it.
    CGroupTreeBase& MakeTree(LONG filter = 0) {
        if (IsGroupTree())
            m_tree = std::make_unique<CGroupTree>();
        else
            m_tree = std::make_unique<CAppendGroupTree>();
        m_tree->Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                           TVS_EDITLABELS | TVS_SHOWSELALWAYS,
                       CRect(0, 0, 380, 580), &m_host, kTreeId);
        m_tree->m_lStockFilter = filter;
        m_tree->init();
        // Delivers what init has posted, so that it does not arrive in the middle of the test's
        // own steps.
        uitest::hl::PumpPending();
        return *m_tree;
    }

    std::vector<std::string> Roots() const {
        std::vector<std::string> out;
        for (HTREEITEM h = m_tree->GetRootItem(); h; h = m_tree->GetNextSiblingItem(h))
            out.emplace_back(m_tree->GetItemText(h).GetString());
        return out;
    }
    // Group labels under a class, in the order shown. The result is empty both for a class without
    // groups and for a class that is not listed; use Find to tell the two apart.
    std::vector<std::string> Children(const char* cls) const {
        std::vector<std::string> out;
        HTREEITEM c = nullptr;
        for (HTREEITEM h = m_tree->GetRootItem(); h; h = m_tree->GetNextSiblingItem(h))
            if (m_tree->GetItemText(h) == cls) c = h;
        for (HTREEITEM h = c ? m_tree->GetChildItem(c) : nullptr; h; h = m_tree->GetNextSiblingItem(h))
            out.emplace_back(m_tree->GetItemText(h).GetString());
        return out;
    }
    // Without a group name this returns the class item, with one the group item under that class,
    // and null when there is no match. The handle is looked up afresh on each call, so it also
    // works after items were renamed or removed.
    HTREEITEM Find(const char* cls, const char* group = nullptr) const {
        for (HTREEITEM h = m_tree->GetRootItem(); h; h = m_tree->GetNextSiblingItem(h)) {
            if (m_tree->GetItemText(h) != cls) continue;
            if (!group) return h;
            for (HTREEITEM g = m_tree->GetChildItem(h); g; g = m_tree->GetNextSiblingItem(g))
                if (m_tree->GetItemText(g) == group) return g;
        }
        return nullptr;
    }
    // Types into the open label edit and commits it as the host's OK does.
    int Commit(const char* text) {
        CEdit* edit = m_tree->GetEditControl();
        EXPECT_NE(edit, nullptr) << "no label edit open";
        // EXPECT_NE records the failure but lets the function go on, so a missing edit still has
        // to be guarded against here.
        if (edit) edit->SetWindowText(text);
        // Enter returns 0 when an edit was open, even if the name is then refused, and 1 when
        // there was nothing to commit. The return value therefore does not tell whether the name
        // was taken.
        const int entered = m_tree->Enter();
        uitest::hl::PumpPending();
        return entered;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const auto& box : m_boxes) out.push_back(box.text);
        return out;
    }
    // Opens the file anew for each call, so it sees what the tree has written. "(none)" stands for
    // a missing key and differs from the class names used in the tests.
    std::string DefaultClassKey() const {
        return CINIOperater(CString(g_MyExePath) + "config_custom.ini")
            .GetString("板块配置", "自定义板块", "(none)")
            .GetString();
    }

    TreeHost m_host;
    std::unique_ptr<CGroupTreeBase> m_tree;
    std::vector<platform::ui::MessageBoxInfo> m_boxes;
    // IDOK suits the plain messages. A test that deletes has to set IDYES first, or IDNO to refuse
    // the question.
    int m_answer = IDOK;
};

TEST_P(GroupTreeTest, InitListsItsClassesAndSelectsOne) {
    MakeClassFolder("自定义");
    MakeClassFolder("自选");
    MakeClassFolder("行业");
    WriteBlock("自选", "自选", BlockBytes("自选", "自选", {}));
    WriteBlock("自定义", "B组", BlockBytes("自定义", "B组", {}));
    WriteBlock("自定义", "A组", BlockBytes("自定义", "A组", {}));
    CGroupTreeBase& tree = MakeTree();
    if (IsGroupTree()) {
        // The group tree leaves 行业 out although its folder exists; it lists only the two classes
        // of the user.
        EXPECT_EQ(Roots(), (std::vector<std::string>{"自选", "自定义"}));
        EXPECT_EQ(Children("自选"), std::vector<std::string>{});  // the favourites group is not listed
        EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "自选");
    } else {
        // 系统板块类 and 概念指数 are listed although the test made no folder for them.
        EXPECT_EQ(Roots(), (std::vector<std::string>{"系统板块类", "概念指数", "行业", "自定义", "自选"}));
        EXPECT_EQ(Children("自选"), std::vector<std::string>{"自选"});
        EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "自定义");
    }
    // Only the number is compared, so the test does not fix the order of A组 and B组.
    EXPECT_EQ(Children("自定义").size(), 2u);
    EXPECT_EQ(tree.CountSelected(), 1u);
    // The item data is what tells a class item from a group item.
    EXPECT_EQ(tree.GetItemData(Find("自定义")), kClassItemData);
    EXPECT_EQ(tree.GetItemData(Find("自定义", "A组")), kGroupItemData);
}

TEST_P(GroupTreeTest, InitMakesTheClassItNeeds) {
    MakeClassFolder("行业");
    // Each tree is left without the class it makes for itself: 自选 for the group tree, 自定义 for the
    // append tree.
    if (IsGroupTree()) MakeClassFolder("自定义");
    CGroupTreeBase& tree = MakeTree();
    if (IsGroupTree()) {
        // No 自选 folder: it is made, listed after 自定义 and selected.
        EXPECT_TRUE(std::filesystem::is_directory(Native(grouptest::ClassFolder("自选"))));
        EXPECT_EQ(Roots(), (std::vector<std::string>{"自定义", "自选"}));
        EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "自选");
    } else {
        // The default class is made and selected.
        EXPECT_TRUE(std::filesystem::is_directory(Native(grouptest::ClassFolder("自定义"))));
        EXPECT_NE(Find("自定义"), nullptr);
        EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "自定义");
    }
}

TEST_P(GroupTreeTest, StockFilterListsOnlyGroupsHoldingTheStock) {
    grouptest::AddStock(600000, "浦发银行");
    WriteBlock("自定义", "有", BlockBytes("自定义", "有", {600000}));
    WriteBlock("自定义", "无", BlockBytes("自定义", "无", {600016}));
    WriteBlock("自选", "自选", BlockBytes("自选", "自选", {600016}));
    WriteBlock("行业", "银行", BlockBytes("行业", "银行", {600016}));
    MakeTree(600000);
    // A class without a group that holds the stock is dropped altogether, not shown empty. That
    // goes for 自选 and 行业, whose files hold only 600016, and for the append tree's 系统板块类.
    EXPECT_EQ(Roots(), std::vector<std::string>{"自定义"});
    EXPECT_EQ(Children("自定义"), std::vector<std::string>{"有"});
}

TEST_P(GroupTreeTest, NewClassIsNamedAfterExistingOnesAndMadeOnCommit) {
    MakeClassFolder("自定义");
    MakeClassFolder("自选");
    // Takes the plain default name, so that the new class has to be numbered and becomes 新建板块类(2).
    MakeClassFolder("新建板块类");
    CGroupTreeBase& tree = MakeTree();
    tree.AddClass();
    ASSERT_NE(tree.m_hEditItem, nullptr);
    EXPECT_EQ(tree.GetItemText(tree.m_hEditItem), "新建板块类(2)");
    EXPECT_EQ(tree.m_nEditState, CGroupTreeBase::kNaming);
    // Until the commit the class exists only as a label; cancelling at this point would leave no
    // folder to clear away.
    EXPECT_FALSE(std::filesystem::exists(Native(grouptest::ClassFolder("新建板块类(2)"))));
    // The blanks around the name are cut before the folder is made.
    EXPECT_EQ(Commit("  港股  "), 0);
    EXPECT_TRUE(std::filesystem::is_directory(Native(grouptest::ClassFolder("港股"))));
    EXPECT_EQ(tree.m_nEditState, CGroupTreeBase::kNoEdit);
    EXPECT_EQ(m_host.Posted(WM_GROUPTREE_COMMITTED), std::vector<WPARAM>{0});
    EXPECT_NE(Find("港股"), nullptr);
    // A second Enter has nothing to commit.
    EXPECT_EQ(tree.Enter(), 1);
}

TEST_P(GroupTreeTest, NewGroupIsNumberedTrimmedAndWrittenOnCommit) {
    // The plain name and number 2 are both taken, so the first free name is 新建板块(3).
    WriteBlock("自定义", "新建板块", BlockBytes("自定义", "新建板块", {}));
    WriteBlock("自定义", "新建板块(2)", BlockBytes("自定义", "新建板块(2)", {}));
    MakeClassFolder("自选");
    CGroupTreeBase& tree = MakeTree();
    ASSERT_EQ(tree.AddGroup("自定义", ""), 1);
    EXPECT_EQ(tree.GetItemText(tree.m_hEditItem), "新建板块(3)");
    EXPECT_EQ(tree.GetSelectedItem(), tree.m_hEditItem);
    EXPECT_EQ(Commit("  A  "), 0);
    // The trimmed label is the name of the file.
    EXPECT_TRUE(BlockExists("自定义", "A"));
    // A new group is a file with a header and no ids.
    EXPECT_EQ(grouptest::ReadBlock("自定义", "A").size(), sizeof(BlockFileHeader));
    EXPECT_NE(Find("自定义", "A"), nullptr);
    EXPECT_EQ(m_host.Posted(WM_GROUPTREE_COMMITTED), std::vector<WPARAM>{1});
    EXPECT_TRUE(m_boxes.empty());
}

// One refused input: typed goes into the edit, message is an index into
// blocksets::kGroupNameMessages, and label is the text left on the item. For example " .. " gives
// message 1 and comes back as "..".
struct RefusedName {
    const char* typed;
    int message;
    const char* label;
};

TEST_P(GroupTreeTest, RefusedNamesAreReportedAndEditedAgain) {
    MakeClassFolder("自选");
    WriteBlock("自定义", "有了", BlockBytes("自定义", "有了", {}));
    CGroupTreeBase& tree = MakeTree();
    const RefusedName cases[] = {
        {"   ", 0, ""},
        {"A/B", 1, "A/B"},
        {" .. ", 1, ".."},
        {"a:b", 1, "a:b"},
    };
    for (const RefusedName& c : cases) {
        m_boxes.clear();
        ASSERT_EQ(tree.AddGroup("自定义", ""), 1);
        EXPECT_EQ(Commit(c.typed), 0);
        ASSERT_EQ(BoxTexts(), std::vector<std::string>{blocksets::kGroupNameMessages[c.message]}) << c.typed;
        EXPECT_EQ(m_boxes[0].caption, GetParam().caption);
        // The type also carries the button flags, so the icon bits are masked out before
        // comparing.
        EXPECT_EQ(m_boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        // Still naming, the edit open again on the label as refused (trimmed).
        EXPECT_EQ(tree.m_nEditState, CGroupTreeBase::kNaming) << c.typed;
        EXPECT_NE(tree.GetEditControl(), nullptr) << c.typed;
        EXPECT_EQ(tree.GetItemText(tree.m_hEditItem), c.label);
        // Cancel takes the new item away again, so each case starts from the same tree. The list
        // checked after the loop shows that none of the four was left behind.
        EXPECT_EQ(tree.Cancel(), 1);
        EXPECT_EQ(tree.m_nEditState, CGroupTreeBase::kNoEdit);
    }
    EXPECT_EQ(Children("自定义"), std::vector<std::string>{"有了"});
    EXPECT_TRUE(m_host.Posted(WM_GROUPTREE_COMMITTED).empty());
}

TEST_P(GroupTreeTest, AnExistingGroupNameIsReportedAsTheTreeDecides) {
    MakeClassFolder("自选");
    WriteBlock("自定义", "有了", BlockBytes("自定义", "有了", {}));
    CGroupTreeBase& tree = MakeTree();
    ASSERT_EQ(tree.AddGroup("自定义", ""), 1);
    Commit("有了");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"该板块已存在！"});
    if (IsGroupTree()) {
        // The new item goes and the commit goes on.
        EXPECT_EQ(tree.m_nEditState, CGroupTreeBase::kNoEdit);
        EXPECT_EQ(Children("自定义"), std::vector<std::string>{"有了"});
        EXPECT_EQ(m_host.Posted(WM_GROUPTREE_COMMITTED), std::vector<WPARAM>{1});
    } else {
        // The edit stays open for another name.
        EXPECT_EQ(tree.m_nEditState, CGroupTreeBase::kNaming);
        EXPECT_NE(tree.GetEditControl(), nullptr);
        // No second AddGroup is needed: the refused edit is still open and takes the next name.
        // Only this commit is posted to the host, so there is one message and not two.
        EXPECT_EQ(Commit("另一个"), 0);
        EXPECT_TRUE(BlockExists("自定义", "另一个"));
        EXPECT_EQ(m_host.Posted(WM_GROUPTREE_COMMITTED), std::vector<WPARAM>{1});
    }
}

TEST_P(GroupTreeTest, FavouritesInTheUserClassAndOverlongNames) {
    MakeClassFolder("自选");
    MakeClassFolder("自定义");
    CGroupTreeBase& tree = MakeTree();
    ASSERT_EQ(tree.AddGroup("自定义", ""), 1);
    Commit("自选");
    if (IsGroupTree()) {
        // The group tree reserves the name 自选 and answers with the message for an existing class,
        // although a group was being named.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"该板块类已存在！"});
        EXPECT_FALSE(BlockExists("自定义", "自选"));
    } else {
        EXPECT_TRUE(BoxTexts().empty());
        EXPECT_TRUE(BlockExists("自定义", "自选"));
    }
    // A name the library refuses as too long: its own message, and no item without a file.
    m_boxes.clear();
    // The length is refused by the block library, which speaks through the prompt handler. With
    // ShowPromptBox in place its text comes out as a message box and lands in m_boxes.
    blocksets::SetPromptHandler(&blocksets::ShowPromptBox);
    // The two trees leave the first part in different states, so an edit is cancelled only if one
    // is still open.
    if (tree.m_nEditState != CGroupTreeBase::kNoEdit) tree.Cancel();
    ASSERT_EQ(tree.AddGroup("自定义", ""), 1);
    const std::string longName(33, 'N');
    Commit(longName.c_str());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"组名太长！"});
    EXPECT_FALSE(BlockExists("自定义", longName.c_str()));
    EXPECT_EQ(Find("自定义", longName.c_str()), nullptr);
    // Unlike a blank name or one with a forbidden character, an overlong name ends the edit
    // instead of opening it again.
    EXPECT_EQ(tree.m_nEditState, CGroupTreeBase::kNoEdit);
}

TEST_P(GroupTreeTest, SystemClassAndFavouritesRefuseNewGroups) {
    MakeClassFolder("自选");
    MakeClassFolder("自定义");
    CGroupTreeBase& tree = MakeTree();
    const UINT before = tree.GetCount();
    // The group tree refuses 自选 without a word. The append tree allows it and opens an edit, which
    // has to be cancelled to bring the item count back.
    EXPECT_EQ(tree.AddGroup("自选", ""), IsGroupTree() ? 0 : 1);
    if (!IsGroupTree()) tree.Cancel();
    EXPECT_EQ(tree.GetCount(), before);
    EXPECT_TRUE(m_boxes.empty());
    if (!IsGroupTree()) {
        // The system class selected: refused with a message, nothing inserted.
        tree.FocusSingle(Find("系统板块类"));
        // An empty class name means the class of the selected item, so what is selected decides
        // the outcome here.
        EXPECT_EQ(tree.AddGroup("", ""), 0);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"不能修改系统板块类!"});
        EXPECT_EQ(tree.GetCount(), before);
    }
    // Nothing selected, or several: the class cannot be told.
    m_boxes.clear();
    tree.FocusSingle(nullptr);
    tree.MarkAllVisible(FALSE);
    EXPECT_EQ(tree.AddGroup("", ""), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"请确定要增加的板块所在的板块类！"});
}

TEST_P(GroupTreeTest, RenamingGroupsAndClasses) {
    WriteBlock("自定义", "A", BlockBytes("自定义", "A", {}));
    WriteBlock("自定义", "B", BlockBytes("自定义", "B", {}));
    MakeClassFolder("自选");
    CGroupTreeBase& tree = MakeTree();
    // The same name after trimming: nothing changes and the commit is still told.
    tree.FocusSingle(Find("自定义", "A"));
    // Rename takes no item: it works on the one that is selected.
    ASSERT_EQ(tree.Rename(), 1);
    EXPECT_EQ(tree.m_nEditState, CGroupTreeBase::kRenaming);
    EXPECT_EQ(Commit(" A "), 0);
    EXPECT_EQ(m_host.Posted(WM_GROUPTREE_COMMITTED), std::vector<WPARAM>{0});
    EXPECT_TRUE(BlockExists("自定义", "A"));
    // A new name renames the file.
    ASSERT_EQ(tree.Rename(), 1);
    // The selection has stayed on the item since the last commit, so neither this Rename nor the
    // next one needs a new FocusSingle.
    Commit("C");
    EXPECT_TRUE(BlockExists("自定义", "C"));
    EXPECT_FALSE(BlockExists("自定义", "A"));
    // The name of another group is refused and edited again.
    ASSERT_EQ(tree.Rename(), 1);
    Commit("B");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"该板块已存在！"});
    // The refused name leaves the rename pending, and the file C stays as it is until Cancel or
    // another name.
    EXPECT_EQ(tree.m_nEditState, CGroupTreeBase::kRenaming);
    // Cancel puts the old label back.
    EXPECT_EQ(tree.Cancel(), 1);
    EXPECT_EQ(tree.GetItemText(Find("自定义", "C")), "C");
    // 0 says that no edit was open any more.
    EXPECT_EQ(tree.Cancel(), 0);

    // The fixed classes: refused silently by the group tree only.
    m_boxes.clear();
    tree.FocusSingle(Find("自定义"));
    // The append tree does open an edit on 自定义, so it is cancelled before the selection changes.
    EXPECT_EQ(tree.Rename(), IsGroupTree() ? 0 : 1);
    if (!IsGroupTree()) tree.Cancel();
    EXPECT_TRUE(m_boxes.empty());
    // Two items selected: which one?
    tree.FocusSingle(Find("自定义", "C"));
    // Adds B to the selection without dropping C, which FocusSingle would do.
    tree.ChangeSelection(Find("自定义", "B"), TVIS_SELECTED, TVIS_SELECTED);
    EXPECT_EQ(tree.Rename(), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{IsGroupTree() ? "请确定要重命名的板块或板块类！"
                                                                 : "请确定要重命名的板块！"});
}

TEST_P(GroupTreeTest, RenamingTheDefaultClassKeepsTheKeyInStep) {
    MakeClassFolder("自选");
    MakeClassFolder("自定义");
    // The key has to be written before MakeTree, because the tree takes its default class from it
    // while it is being set up.
    CINIOperater(CString(g_MyExePath) + "config_custom.ini").WriteString("板块配置", "自定义板块", "我的");
    MakeClassFolder("我的");
    CGroupTreeBase& tree = MakeTree();
    if (IsGroupTree()) {
        // The group tree keeps 自定义 whatever the key says.
        EXPECT_EQ(tree.m_strDefaultClass, "自定义");
        return;  // its class list has no 我的
    }
    EXPECT_EQ(tree.m_strDefaultClass, "我的");
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "我的");
    ASSERT_EQ(tree.Rename(), 1);
    Commit("你的");
    // Renaming the folder alone would leave the key pointing at a class that is gone, so the
    // commit changes the file and m_strDefaultClass together.
    EXPECT_EQ(DefaultClassKey(), "你的");
    EXPECT_EQ(tree.m_strDefaultClass, "你的");
    // Deleting the default class writes 自定义 back.
    tree.FocusSingle(Find("你的"));
    m_answer = IDYES;
    EXPECT_EQ(tree.Delete(), 1);
    EXPECT_FALSE(std::filesystem::exists(Native(grouptest::ClassFolder("你的"))));
    // The key does not keep the deleted name; the fixed default takes its place.
    EXPECT_EQ(DefaultClassKey(), "自定义");
}

TEST_P(GroupTreeTest, DeleteAcrossTwoClassesAndTheFixedClasses) {
    WriteBlock("自定义", "A", BlockBytes("自定义", "A", {}));
    WriteBlock("自定义", "B", BlockBytes("自定义", "B", {}));
    WriteBlock("自定义", "K", BlockBytes("自定义", "K", {}));
    // A group other than the favourites makes 自选 hold an item that both trees list, so that the
    // selection can span two classes.
    WriteBlock("自选", "X", BlockBytes("自选", "X", {}));
    CGroupTreeBase& tree = MakeTree();
    tree.Expand(Find("自选"), TVE_EXPAND);
    tree.Expand(Find("自定义"), TVE_EXPAND);
    tree.FocusSingle(Find("自定义", "A"));
    tree.ChangeSelection(Find("自定义", "B"), TVIS_SELECTED, TVIS_SELECTED);
    tree.ChangeSelection(Find("自选", "X"), TVIS_SELECTED, TVIS_SELECTED);
    ASSERT_EQ(tree.CountSelected(), 3u);
    // No: nothing goes.
    m_answer = IDNO;
    // 0 means nothing was deleted. The selection survives the refusal, so the next call can ask
    // about the same three items.
    EXPECT_EQ(tree.Delete(), 0);
    EXPECT_TRUE(BlockExists("自定义", "A"));
    m_answer = IDYES;
    EXPECT_EQ(tree.Delete(), 1);
    // One question covers the whole selection, with the same text for groups and classes.
    EXPECT_EQ(m_boxes.back().text, "是否删除所选板块类或板块?");
    EXPECT_FALSE(BlockExists("自定义", "A"));
    EXPECT_FALSE(BlockExists("自定义", "B"));
    EXPECT_FALSE(BlockExists("自选", "X"));
    // K was not selected and stays, which shows that the deletion follows the selection and not
    // the class.
    EXPECT_EQ(Children("自定义"), std::vector<std::string>{"K"});

    // The class 自定义: the group tree keeps it without asking, the other deletes it.
    m_boxes.clear();
    tree.FocusSingle(Find("自定义"));
    EXPECT_EQ(tree.Delete(), IsGroupTree() ? 0 : 1);
    // The folder must survive exactly when the tree is the group tree, and the question must have
    // been asked exactly when it is not.
    EXPECT_EQ(std::filesystem::exists(Native(grouptest::ClassFolder("自定义"))), IsGroupTree());
    EXPECT_EQ(m_boxes.empty(), IsGroupTree());
}

TEST_P(GroupTreeTest, SelectingAClassLeavesItAloneSelected) {
    WriteBlock("自定义", "A", BlockBytes("自定义", "A", {}));
    WriteBlock("自定义", "B", BlockBytes("自定义", "B", {}));
    MakeClassFolder("自选");
    CGroupTreeBase& tree = MakeTree();
    tree.Expand(Find("自定义"), TVE_EXPAND);
    tree.FocusSingle(Find("自定义", "A"));
    uitest::hl::PumpPending();
    // FocusSingle has caused messages of its own. They are pumped out and dropped, so that the
    // count below covers only the extension to B.
    m_host.posted.clear();
    tree.ChangeSelection(Find("自定义", "B"), TVIS_SELECTED, TVIS_SELECTED);
    uitest::hl::PumpPending();
    EXPECT_EQ(tree.CountSelected(), 2u);
    // Extending over a group tells the host once, with that group.
    EXPECT_EQ(m_host.Posted(WM_GROUPTREE_SELECTED),
              std::vector<WPARAM>{reinterpret_cast<WPARAM>(Find("自定义", "B"))});
    tree.ChangeSelection(Find("自定义"), TVIS_FOCUSED | TVIS_SELECTED, TVIS_FOCUSED | TVIS_SELECTED);
    uitest::hl::PumpPending();
    // Two groups were selected before; giving the class the focus drops both, so a class is never
    // mixed with groups here.
    EXPECT_EQ(tree.CountSelected(), 1u);
    EXPECT_EQ(tree.FirstSelected(), Find("自定义"));
    EXPECT_EQ(tree.GetSelectedItem(), Find("自定义"));
    // While an edit is pending nothing is told.
    tree.FocusSingle(Find("自定义", "A"));
    uitest::hl::PumpPending();
    m_host.posted.clear();
    ASSERT_EQ(tree.Rename(), 1);
    // Same step as the one that told the host above, but with a rename open it posts nothing.
    tree.ChangeSelection(Find("自定义", "B"), TVIS_SELECTED, TVIS_SELECTED);
    uitest::hl::PumpPending();
    EXPECT_TRUE(m_host.Posted(WM_GROUPTREE_SELECTED).empty());
    tree.Cancel();
}

TEST_P(GroupTreeTest, TheControlsOwnEditIsARename) {
    WriteBlock("自定义", "A", BlockBytes("自定义", "A", {}));
    MakeClassFolder("自选");
    CGroupTreeBase& tree = MakeTree();
    // The control starts an edit by itself (a click on the selected label): no checks, a rename.
    ASSERT_NE(tree.EditLabel(Find("自定义", "A")), nullptr);
    EXPECT_EQ(tree.m_nEditState, CGroupTreeBase::kRenaming);
    // The old label is noted even though Rename was not called, so the commit knows which file to
    // rename.
    EXPECT_EQ(tree.m_strOldLabel, "A");
    EXPECT_EQ(Commit("Z"), 0);
    EXPECT_TRUE(BlockExists("自定义", "Z"));
    EXPECT_EQ(m_host.Posted(WM_GROUPTREE_COMMITTED), std::vector<WPARAM>{0});
    if (IsGroupTree()) return;
    // The system class is neither renamed nor deleted.
    tree.FocusSingle(Find("系统板块类"));
    EXPECT_EQ(tree.Rename(), 0);
    m_answer = IDYES;
    // The question comes first and the refusal after it, so even a Yes deletes nothing and the
    // result is 0.
    EXPECT_EQ(tree.Delete(), 0);
    // The texts are compared exactly, and their last character matters: the refusal to rename ends
    // in a full-width mark, the refusal to delete in an ASCII one.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"不能修改系统板块类！", "是否删除所选板块类或板块?",
                                                    "不能删除系统板块类!"}));
    EXPECT_NE(Find("系统板块类"), nullptr);
}

// Covers calls that only the group tree has. It runs without the fixture, so it prepares the
// display and the folder itself and has to clear up its windows and files at the end.
TEST(GroupTreeOnlyTest, SetGroupsAndImportedGroups) {
    platform::display::InstallHeadless();
    std::filesystem::remove_all(Native(grouptest::GroupFolder()));
    WriteBlock("自定义", "新建板块", BlockBytes("自定义", "新建板块", {}));
    WriteBlock("自选", "自选", BlockBytes("自选", "自选", {}));
    TreeHost host;
    host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(50, 50, 450, 650), nullptr,
                  0);
    CGroupTree tree;
    tree.Create(WS_CHILD | WS_VISIBLE | TVS_EDITLABELS, CRect(0, 0, 380, 580), &host, kTreeId);
    tree.init();
    HTREEITEM user = tree.GetClassItem("自定义");
    ASSERT_NE(user, nullptr);
    // An imported group is listed at once; null inserts nothing but counts as done.
    WriteBlock("自定义", "导入", BlockBytes("自定义", "导入", {}));
    // The file was written after init, so the tree does not know it until this call inserts the
    // item under the class.
    EXPECT_EQ(tree.InsertGroupToZDYTree(user, "导入"), 1);
    EXPECT_EQ(tree.InsertGroupToZDYTree(nullptr, "导入"), 1);
    // AddSetGroup takes the name as given, even an existing one, and may name a group in 自选.
    EXPECT_EQ(tree.AddSetGroup("自定义", ""), 1);
    // AddGroup would number this label to 新建板块(2), because a file with the plain name exists.
    EXPECT_EQ(tree.GetItemText(tree.m_hEditItem), "新建板块");
    tree.Cancel();
    // AddGroup refuses 自选 in this tree; AddSetGroup does not.
    EXPECT_EQ(tree.AddSetGroup("自选", "自选组"), 1);
    EXPECT_EQ(tree.GetItemText(tree.m_hEditItem), "自选组");
    tree.Cancel();
    // Child before parent, as in the fixture, while both objects are still on the stack.
    tree.DestroyWindow();
    host.DestroyWindow();
    uitest::DestroyThreadWindows();
    std::filesystem::remove_all(Native(grouptest::GroupFolder()));
}

TEST_P(GroupTreeTest, AGroupTreePicture) {
    WriteBlock("自定义", "银行", BlockBytes("自定义", "银行", {}));
    WriteBlock("自定义", "券商", BlockBytes("自定义", "券商", {}));
    WriteBlock("自选", "自选", BlockBytes("自选", "自选", {}));
    CGroupTreeBase& tree = MakeTree();
    tree.Expand(Find("自定义"), TVE_EXPAND);
    tree.FocusSingle(Find("自定义", "银行"));
    tree.ChangeSelection(Find("自定义", "券商"), TVIS_SELECTED, TVIS_SELECTED);
    tree.SetFocus();
    // Lets the pending paint messages run, so that the picture shows the final selection and
    // focus.
    uitest::hl::PumpPending();
    // Only the saving is checked. The picture is for looking at and is not compared with another
    // one, and each tree gets its own file name.
    EXPECT_TRUE(uitest::hl::SaveWindowPng(
        m_host.GetSafeHwnd(), uitest::PngPath(std::string("group_tree_") + KindName({GetParam(), 0}))));
}

INSTANTIATE_TEST_SUITE_P(BothTrees, GroupTreeTest,
                         testing::Values(Expect{TreeKind::Group, "提示"}, Expect{TreeKind::Append, "信息"}),
                         KindName);

}  // namespace
