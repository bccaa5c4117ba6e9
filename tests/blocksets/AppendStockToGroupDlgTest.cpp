// The add-to-group dialog over a temporary group folder: Save on the block files it meets, the
// several-stocks mode, the remembered group, and the new, rename and delete buttons with the
// name dialog answered as a person would.
#include "src/blocksets/AppendStockToGroupDlg.h"

#include "src/blocksets/DlgNewGroup.h"
#include "src/blocksets/Group.h"

#include "src/stockdb/Stock.h"

#include "tests/blocksets/GroupDialogFixture.h"
#include "tests/support/TestSupport.h"

#include "platform/core/Path.h"

#include "platform/core/UserFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using grouptest::BlockBytes;
using grouptest::BlockExists;
using grouptest::IdsOf;
using grouptest::ReadBlock;
using grouptest::WriteBlock;

// Reads the four-byte count in the block header. Content shorter than 80 bytes (76 + 4) gives 0,
// so an empty file counts as holding nothing.
uint32_t CountAt76(const std::string& bytes) {
    uint32_t n = 0;
    if (bytes.size() >= 80) std::memcpy(&n, bytes.data() + 76, 4);
    return n;
}
// The class name starts at offset 4 and runs to its first NUL. Content without a whole 84-byte
// header gives an empty string.
std::string ClassField(const std::string& bytes) {
    return bytes.size() >= 84 ? std::string(bytes.data() + 4) : std::string();
}
std::string GroupField(const std::string& bytes) {
    return bytes.size() >= 84 ? std::string(bytes.data() + 40) : std::string();
}

// Each test starts with stock 600000 known, a favourites block without ids and the class folder
// 自定义, in which the tests put their own groups.
class AppendStockToGroupDlgTest : public grouptest::GroupDialogTest {
protected:
    void SetUp() override {
        grouptest::GroupDialogTest::SetUp();
        m_stock = grouptest::AddStock(600000, "浦发银行");
        WriteBlock("自选", "自选", BlockBytes("自选", "自选", {}));
        grouptest::MakeClassFolder("自定义");
    }
    std::vector<std::string> Rows() { return Column(m_dlg.m_wndList, 0); }
    // Gives the first selected row, or -1 when none is selected.
    int Selected() {
        POSITION pos = m_dlg.m_wndList.GetFirstSelectedItemPosition();
        return pos ? m_dlg.m_wndList.GetNextSelectedItem(pos) : -1;
    }
    // Clears every row first, because the dialog opens with a row already selected and OnOK should
    // meet exactly one.
    void SelectRow(int row) {
        for (int i = 0; i < m_dlg.m_wndList.GetItemCount(); ++i)
            m_dlg.m_wndList.SetItemState(i, 0, LVIS_SELECTED);
        m_dlg.m_wndList.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // Runs a button handler whose name dialog gets `typed` and OK (or Cancel when null).
    void WithName(const char* typed, const std::function<void()>& handler) {
        // The step has to be in place before the handler runs, since the handler shows the name
        // dialog and returns only once that is answered. It returns false until the name dialog is
        // the active one, and only then types and closes it.
        uitest::Until steps({[typed] {
            CDlgNewGroup* name = ActiveDialog<CDlgNewGroup>();
            if (!name) return false;
            if (typed) name->SetDlgItemText(blocksets::IDC_NEWGROUP_NAME, typed);
            name->SendMessage(WM_COMMAND, typed ? IDOK : IDCANCEL, 0);
            return true;
        }});
        handler();
        // Fails when the name dialog never came up, so a handler that returns early is noticed.
        EXPECT_TRUE(steps.Done());
    }

    CStock* m_stock = nullptr;
    CAppendStockToGroupDlg m_dlg{nullptr};
};

TEST_F(AppendStockToGroupDlgTest, SaveAppendsAnIdOnceWhateverTheFileHolds) {
    const std::string created = BlockBytes("旧类", "旧组", {});  // a header as CreateGroup writes it
    struct Case {
        const char* name;
        std::string before;
        std::vector<DWORD> ids;  // after
        // This is not the number of ids in the file: "one id" ends with two ids and a count of 1,
        // "present" with two ids and 0. The prepared blocks start at 0 and only an appended id
        // raises it.
        uint32_t count;          // at offset 76 after
        // True where the file held no id before. Once it holds one, the old names in the header
        // stay.
        bool freshHeader;        // the header carries the names Save was given
    };
    const Case cases[] = {
        {"empty", "", {600000}, 1, true},
        {"header only", created, {600000}, 1, true},
        {"one id", BlockBytes("旧类", "旧组", {1000001}), {1000001, 600000}, 1, false},
        // A partial id at the end is cut off: the new id goes behind the whole ids.
        {"misaligned",
         BlockBytes("旧类", "旧组", {1000001}, std::string("\x01\x02", 2)),
         {1000001, 600000},
         1,
         false},
        {"present", BlockBytes("旧类", "旧组", {600000, 1000001}), {600000, 1000001}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBlock("自定义", "A", c.before);
        // Without the settings file of the previous case, the check of the remembered group below
        // can only pass through this Save.
        std::filesystem::remove(grouptest::Native(ConfigPath()));
        // The stock object is shared by the cases, and "present" expects the flag to stay 0.
        m_stock->m_lColorFlag = 0;
        CAppendStockToGroupDlg dlg(nullptr);
        dlg.m_lStockID = 600000;
        dlg.Save("自定义", "A");
        const std::string after = ReadBlock("自定义", "A");
        EXPECT_EQ(IdsOf(after), c.ids);
        // For "misaligned", 84 + 4 + 2 = 90 bytes go in and 84 + 2 * 4 = 92 come out, so the two
        // stray bytes are gone.
        EXPECT_EQ(after.size(), 84 + 4 * c.ids.size());
        EXPECT_EQ(CountAt76(after), c.count);
        EXPECT_EQ(ClassField(after), c.freshHeader ? "自定义" : "旧类");
        EXPECT_EQ(GroupField(after), c.freshHeader ? "A" : "旧组");
        EXPECT_EQ(Setting("板块配置", "自选板块"), "A");
        // The count is nonzero exactly in the cases where an id was appended, so it also tells
        // whether the flag is expected.
        EXPECT_EQ(m_stock->m_lColorFlag, c.count ? 1 : 0) << "an appended stock is marked as chosen";
    }
}

// A group folder the program may not write (a read-only program folder): a stock added to a
// group and a new group are not kept, and the person is told which file and why, with the other
// notices of the user's files (one box of the program shows them).
TEST_F(AppendStockToGroupDlgTest, WhatCannotBeWrittenIsSaid) {
    const std::string before = BlockBytes("自定义", "A", {1000001});
    WriteBlock("自定义", "A", before);
    const std::filesystem::path folder = grouptest::Native(grouptest::ClassFolder("自定义"));
    // Only the folder loses its write permission; the permissions of A.blk itself are not touched.
    std::filesystem::permissions(folder,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Empties both the boxes and the notices, so that what is found later comes from the two
    // writes below.
    TakeBoxes();
    platform::TakeUserFileNotices();
    {
        const testsupport::WithoutFileOverride asUser;
        CAppendStockToGroupDlg dlg(nullptr);
        dlg.m_lStockID = 600000;
        dlg.Save("自定义", "A");
        EXPECT_EQ(CGroup::CreateGroup("自定义", "只读组"), 0);
    }
    // Restored before the first ASSERT, which could leave the test early with the folder still
    // locked.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    // The failures arrive as notices to be collected, not as message boxes of the dialog.
    EXPECT_TRUE(TakeBoxes().empty());
    std::vector<std::string> boxes;
    for (const platform::UserFileNotice& notice : platform::TakeUserFileNotices())
        boxes.push_back(notice.text);
    // The loop below indexes both entries, so a wrong number has to end the test here.
    ASSERT_EQ(boxes.size(), 2u);
    // The notices come in the order of the failures: the Save into A first, then the new group.
    for (const auto& [box, file] : {std::pair{boxes[0], "A.blk"}, std::pair{boxes[1], "只读组.blk"}}) {
        EXPECT_NE(
            box.find(std::string(platform::ShownPath(grouptest::ClassFolder("自定义").GetString())) + file),
            std::string::npos)
            << box;
        EXPECT_NE(box.find("拒绝访问"), std::string::npos) << box;
        EXPECT_NE(box.find("没有保存"), std::string::npos) << box;
    }
    EXPECT_EQ(ReadBlock("自定义", "A"), before);
    EXPECT_FALSE(BlockExists("自定义", "只读组"));
}

TEST_F(AppendStockToGroupDlgTest, SaveWithoutAnIdOrAFileOnlyRemembersTheGroup) {
    WriteBlock("自定义", "A", BlockBytes("自定义", "A", {1000001}));
    const std::string before = ReadBlock("自定义", "A");
    // The dialog is used without a window here; Save needs only the two names and the stock id.
    CAppendStockToGroupDlg unset(nullptr);  // the stock id was never given
    unset.Save("自定义", "A");
    EXPECT_EQ(ReadBlock("自定义", "A"), before);
    EXPECT_EQ(Setting("板块配置", "自选板块"), "A");

    CAppendStockToGroupDlg missing(nullptr);
    missing.m_lStockID = 600000;
    // Save does not create a missing group file, yet the name replaces the "A" remembered above.
    missing.Save("自定义", "无此组");
    EXPECT_FALSE(BlockExists("自定义", "无此组"));
    EXPECT_EQ(Setting("板块配置", "自选板块"), "无此组");
}

TEST_F(AppendStockToGroupDlgTest, ModeTwoAppendsEachIdOnceAndCountsThem) {
    WriteBlock("自定义", "A", "");
    m_dlg.m_nMode = 2;
    // Id 1 comes twice: the second one must not be appended again, but being last it is what
    // m_lStockID holds afterwards.
    for (DWORD id : {1u, 2u, 1u}) m_dlg.m_arrStockID.Add(id);
    Open(m_dlg, blocksets::IDD_APPENDTOGROUP);
    const std::vector<std::string> rows = Rows();
    // The favourites come first and A second; SelectRow(1) depends on that order.
    ASSERT_EQ(rows, (std::vector<std::string>{"自选", "A"}));
    SelectRow(1);
    m_dlg.OnOK();
    EXPECT_TRUE(Ended(m_dlg));
    EXPECT_EQ(m_dlg.m_strChosenGroup, "A");
    const std::string after = ReadBlock("自定义", "A");
    EXPECT_EQ(IdsOf(after), (std::vector<DWORD>{1, 2}));
    EXPECT_EQ(CountAt76(after), 2u);
    EXPECT_EQ(m_dlg.m_lStockID, 1) << "the stock id is left at the last id";
}

TEST_F(AppendStockToGroupDlgTest, OkWithoutARowOrWithoutAnIdWritesNoId) {
    Open(m_dlg, blocksets::IDD_APPENDTOGROUP);
    // The dialog opens with a row selected, so that row is cleared to reach the case of no
    // selection. OnOK then leaves the dialog open.
    m_dlg.m_wndList.SetItemState(Selected(), 0, LVIS_SELECTED);
    m_dlg.OnOK();
    EXPECT_FALSE(Ended(m_dlg));
    // A caller that only chooses a group: the favourites file stays as it was.
    const std::string before = ReadBlock("自选", "自选");
    // m_lStockID was never set, so OnOK hands back the chosen group and closes without touching
    // the file.
    SelectRow(0);
    m_dlg.OnOK();
    EXPECT_TRUE(Ended(m_dlg));
    EXPECT_EQ(m_dlg.m_strChosenGroup, "自选");
    EXPECT_EQ(ReadBlock("自选", "自选"), before);
}

TEST_F(AppendStockToGroupDlgTest, OpensOnTheRememberedGroupOrOnTheFavourites) {
    WriteBlock("自定义", "A", "");
    WriteBlock("自定义", "B", "");
    struct Case {
        const char* remembered;
        const char* expected;
    };
    // B still exists and is selected again; 已删除 has no block file, so the selection falls back to
    // the favourites.
    for (const Case c : {Case{"B", "B"}, Case{"已删除", "自选"}}) {
        SCOPED_TRACE(c.remembered);
        // The setting must be there before Open, because the row is chosen while the dialog opens.
        // That is also why each case has a dialog of its own.
        CINIOperater(ConfigPath()).WriteString("板块配置", "自选板块", c.remembered);
        CAppendStockToGroupDlg dlg(nullptr);
        Open(dlg, blocksets::IDD_APPENDTOGROUP);
        POSITION pos = dlg.m_wndList.GetFirstSelectedItemPosition();
        ASSERT_NE(pos, nullptr);
        EXPECT_EQ(dlg.m_wndList.GetItemText(dlg.m_wndList.GetNextSelectedItem(pos), 0), c.expected);
        // One picture is enough, so only the first case saves it.
        if (std::string(c.expected) == "B") {
            EXPECT_TRUE(uitest::hl::SaveWindowPng(dlg.GetSafeHwnd(), uitest::PngPath("append_to_group")));
        }
        dlg.DestroyWindow();
    }
}

TEST_F(AppendStockToGroupDlgTest, NewGroupIsCreatedEmptyOnceAndSelected) {
    WriteBlock("自定义", "A", BlockBytes("自定义", "A", {600000}));
    const std::string before = ReadBlock("自定义", "A");
    Open(m_dlg, blocksets::IDD_APPENDTOGROUP);
    // The blanks around the typed name are dropped: the file is called 新组.
    WithName("  新组 ", [&] { m_dlg.OnButtonAddGroup(); });
    ASSERT_TRUE(BlockExists("自定义", "新组"));
    // A new group is a file of zero bytes without a header; Save writes the header with the first
    // id, as its "empty" case shows.
    EXPECT_EQ(ReadBlock("自定义", "新组"), "");
    EXPECT_EQ(Column(m_dlg.m_wndList, 0)[static_cast<size_t>(Selected())], "新组");

    // A name already in use brings one box and leaves the existing file as it was.
    WithName("A", [&] { m_dlg.OnButtonAddGroup(); });
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"该板块名已经存在!"});
    EXPECT_EQ(ReadBlock("自定义", "A"), before);

    // Names that cannot be file names never reach the folder.
    WithName("a/b", [&] { m_dlg.OnButtonAddGroup(); });
    EXPECT_EQ(TakeBoxes().size(), 1u);
    // Still the favourites, A and 新组: neither the duplicate nor the refused name added a row.
    EXPECT_EQ(Rows().size(), 3u);
    WithName(nullptr, [&] { m_dlg.OnButtonAddGroup(); });
    EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(AppendStockToGroupDlgTest, RenameAndDeleteSpareTheFavourites) {
    WriteBlock("自定义", "A", BlockBytes("自定义", "A", {600000}));
    WriteBlock("自定义", "B", "");
    const std::string a = ReadBlock("自定义", "A");
    Open(m_dlg, blocksets::IDD_APPENDTOGROUP);

    // Row 0 holds the favourites. Both handlers refuse it with a box before any name dialog or
    // question, so no answers are prepared.
    SelectRow(0);
    m_dlg.OnButtonDelete();
    m_dlg.OnButtonRename();
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"不能删除自选板块!", "自选板块不能被重命名!"}));

    // Looks the row up by name, so the test does not depend on where a group stands in the list.
    // An unknown name gives the number of rows, which is no valid row.
    const auto rowOf = [&](const char* name) {
        const std::vector<std::string> rows = Rows();
        return static_cast<int>(std::find(rows.begin(), rows.end(), name) - rows.begin());
    };
    SelectRow(rowOf("A"));
    // The favourites' name counts as taken although that file lies in another class folder, and so
    // does B in the same one.
    WithName("自选", [&] { m_dlg.OnButtonRename(); });
    WithName("B", [&] { m_dlg.OnButtonRename(); });
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"该板块名已经存在!", "该板块名已经存在!"}));
    WithName("C", [&] { m_dlg.OnButtonRename(); });
    EXPECT_FALSE(BlockExists("自定义", "A"));
    // Renaming moves the file with its bytes unchanged, so the header inside still carries the
    // name A.
    EXPECT_EQ(ReadBlock("自定义", "C"), a);

    SelectRow(rowOf("C"));
    // The single queued answer cancels the first delete; the second one runs on the fixture's
    // default answer, which confirms.
    m_answers = {IDCANCEL};
    m_dlg.OnButtonDelete();
    EXPECT_TRUE(BlockExists("自定义", "C"));
    m_dlg.OnButtonDelete();
    // Both attempts asked the question, including the cancelled one.
    EXPECT_EQ(TakeBoxes(),
              (std::vector<std::string>{"你确定删除板块选择板块吗?", "你确定删除板块选择板块吗?"}));
    EXPECT_FALSE(BlockExists("自定义", "C"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"自选", "B"}));
}

class DlgNewGroupTest : public grouptest::GroupDialogTest {};

TEST_F(DlgNewGroupTest, TakesTheTitleAndAtMost32TypedCharacters) {
    CDlgNewGroup dlg(&m_owner);
    dlg.m_strTitle = "重命名板块";
    CString caption;
    // The steps are set up before DoModal, which returns only after the dialog closes. The first
    // waits until the dialog is the active window, since typed keys go there, and reads the
    // caption while the window still exists. The second closes the dialog with Return.
    uitest::Until steps({
        [&] {
            if (!dlg.GetSafeHwnd() || ::GetActiveWindow() != dlg.GetSafeHwnd()) return false;
            dlg.GetWindowText(caption);
            // Types 40 characters, eight more than the field takes, so the name must end up as the
            // first 32.
            uitest::hl::TypeGbk(std::string(40, 'x'));
            return true;
        },
        [] {
            uitest::hl::PressKey(VK_RETURN);
            return true;
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(caption, "重命名板块");
    EXPECT_EQ(dlg.m_strName, CString(std::string(32, 'x').c_str()));
}

}  // namespace
