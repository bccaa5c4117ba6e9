// The group maintenance page over a temporary group folder: export and import, the import
// names, adding through the search bar, removing, emptying, the industry maintenance rewrite
// and the tree's selection.
#include "src/blocksets/SetGroupDlg.h"

#include "src/blocksets/Group.h"
#include "src/blocksets/InputBarDlg.h"

#include "src/stockdb/Stock.h"

#include "platform/controls/CommonDialog.h"

#include "tests/blocksets/GroupDialogFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using grouptest::BlockBytes;
using grouptest::BlockExists;
using grouptest::IdsOf;
using grouptest::Native;
using grouptest::ReadBlock;
using grouptest::WriteBlock;

class SetGroupDlgTest : public grouptest::GroupDialogTest {
protected:
    void SetUp() override {
        grouptest::GroupDialogTest::SetUp();
        grouptest::AddStock(600000, "浦发银行");
        grouptest::AddStock(1000001, "平安银行");
        grouptest::AddStock(1000002, "万科A");
        WriteBlock("自选", "自选", BlockBytes("自选", "自选", {1000002}));
        WriteBlock("自定义", "A", BlockBytes("自定义", "A", {600000, 1000001}));
        std::filesystem::create_directories(Native(Exchange("")));
    }
    // The page in a sheet as the settings dialog holds it; the sheet creates it.
    void OpenPage() {
        m_sheet.AddPage(&m_page);
        {
            blocksets::CModuleResources resources;
            ASSERT_TRUE(m_sheet.Create(&m_owner, WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT));
        }
        ASSERT_NE(m_page.GetSafeHwnd(), nullptr);
        uitest::hl::PumpPending();
    }
    static CString Exchange(const char* file) { return CString(g_MyExePath) + "exchange\\" + file; }

    CGroupTree& Tree() { return m_page.m_wndTree; }
    HTREEITEM Find(const char* cls, const char* group = nullptr) { return FindItem(Tree(), cls, group); }
    void Select(HTREEITEM item) {
        ASSERT_NE(item, nullptr);
        Tree().FocusSingle(item);
        uitest::hl::PumpPending();
    }
    std::vector<std::string> Rows() { return Column(m_page.m_wndList, 0); }
    // The next file dialog answers this path (Cancel when empty).
    void AnswerFileDialog(const CString& path) {
        m_fileDialog.emplace([path](const platform::ui::CommonDialogRequest&) {
            platform::ui::CommonDialogReply reply;
            if (path.IsEmpty())
                reply.cancel = true;
            else
                reply.answer.paths = {path.GetString()};
            return std::optional<platform::ui::CommonDialogReply>(reply);
        });
    }
    // Runs the handler while the search bar gets the typed text and Enter.
    void TypeIntoSearchBar(const char* typed, const std::function<void()>& handler) {
        uitest::Until steps({
            [typed] {
                if (!ActiveDialog<CInputBarDlg>()) return false;
                uitest::hl::TypeGbk(typed);
                return true;
            },
            [] {
                uitest::hl::PressKey(VK_RETURN);
                return true;
            },
        });
        handler();
        EXPECT_TRUE(steps.Done());
    }

    std::optional<platform::ui::ScopedCommonDialogResponder> m_fileDialog;
    CSetGroupDlg m_page;
    CPropertySheet m_sheet;
};

TEST_F(SetGroupDlgTest, ExportThenImportKeepsTheStocksInOrder) {
    OpenPage();
    Select(Find("自定义", "A"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"600000浦发银行", "000001平安银行"}));
    EXPECT_TRUE(uitest::hl::SaveWindowPng(m_owner.GetSafeHwnd(), uitest::PngPath("group_maintenance")));
    AnswerFileDialog(Exchange("A.ebk"));
    m_page.OnExport();
    const std::string written = testsupport::ReadBytes(Native(Exchange("A.ebk")));
    EXPECT_EQ(written, "\r\n1600000\r\n0000001\r\n");

    testsupport::WriteBytes(Native(Exchange("B.ebk")), written);
    Select(Find("自定义"));
    AnswerFileDialog(Exchange("B.ebk"));
    m_page.OnImport();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"导入板块成功!"});
    EXPECT_EQ(IdsOf(ReadBlock("自定义", "B")), (std::vector<DWORD>{600000, 1000001}));
    EXPECT_NE(Find("自定义", "B"), nullptr) << "the new group is in the tree";
    EXPECT_EQ(Rows(), (std::vector<std::string>{"600000浦发银行", "000001平安银行"}));
}

TEST_F(SetGroupDlgTest, ImportReadsEveryLineItCan) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<DWORD> ids;
    };
    const Case cases[] = {
        {"short last line", "\r\n0000001\r\n16", {1000001}},
        {"empty last line", "\r\n1600000\r\n\r\n", {600000}},
        {"no final line break", "whatever\r\n1600000\r\n0000002", {600000, 1000002}},
        {"unknown and zero", "\r\n1999999\r\n1000000\r\n0000001\n", {1000001}},
    };
    OpenPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteBytes(Native(Exchange("C.ebk")), c.text);
        Select(Find("自定义", "A"));
        AnswerFileDialog(Exchange("C.ebk"));
        m_answers = {IDOK, IDOK};  // the overwrite question from the second case on, then success
        m_page.OnImport();
        EXPECT_EQ(IdsOf(ReadBlock("自定义", "C")), c.ids);
        TakeBoxes();
    }
}

TEST_F(SetGroupDlgTest, ImportNamesAreCheckedFirst) {
    OpenPage();
    testsupport::WriteBytes(Native(Exchange("abcdefghijklmnopq.ebk")), "\r\n1600000\r\n");
    testsupport::WriteBytes(Native(Exchange("abcdefghijklmnop.ebk")), "\r\n1600000\r\n");
    testsupport::WriteBytes(Native(Exchange("自选.ebk")), "\r\n0000001\r\n");
    testsupport::WriteBytes(Native(Exchange("A.ebk")), "\r\n0000002\r\n");

    Select(Find("自定义", "A"));
    AnswerFileDialog(Exchange("abcdefghijklmnopq.ebk"));  // 17 bytes
    m_page.OnImport();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"文件名长度不能超过16个字符!"});
    AnswerFileDialog(Exchange("abcdefghijklmnop.ebk"));  // 16 bytes
    m_page.OnImport();
    EXPECT_TRUE(BlockExists("自定义", "abcdefghijklmnop"));
    TakeBoxes();

    Select(Find("自定义", "A"));
    AnswerFileDialog(Exchange("自选.ebk"));
    m_page.OnImport();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"自选股只能导入到自选板块，请更改文件名或导入到自选!"});
    EXPECT_FALSE(BlockExists("自定义", "自选"));
    // Into the favourites item it goes to the favourites, whatever the file's name.
    Select(Find("自选"));
    AnswerFileDialog(Exchange("A.ebk"));
    m_page.OnImport();
    EXPECT_EQ(IdsOf(ReadBlock("自选", "自选")), std::vector<DWORD>{1000002});
    EXPECT_EQ(IdsOf(ReadBlock("自定义", "A")), (std::vector<DWORD>{600000, 1000001}));
    TakeBoxes();

    // An existing group is replaced only when the user agrees.
    Select(Find("自定义"));
    AnswerFileDialog(Exchange("A.ebk"));
    m_answers = {IDCANCEL};
    m_page.OnImport();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"存在该板块，要覆盖吗？"});
    EXPECT_EQ(IdsOf(ReadBlock("自定义", "A")), (std::vector<DWORD>{600000, 1000001}));
    AnswerFileDialog(Exchange("A.ebk"));
    m_page.OnImport();
    EXPECT_EQ(IdsOf(ReadBlock("自定义", "A")), std::vector<DWORD>{1000002});
}

TEST_F(SetGroupDlgTest, AddRemoveAndClear) {
    OpenPage();
    Select(Find("自定义", "A"));
    const std::string before = ReadBlock("自定义", "A");
    TypeIntoSearchBar("600000", [&] { m_page.OnAddStock(); });
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"存在该股票！"});
    EXPECT_EQ(ReadBlock("自定义", "A"), before);
    TypeIntoSearchBar("000002", [&] { m_page.OnAddStock(); });
    EXPECT_EQ(IdsOf(ReadBlock("自定义", "A")), (std::vector<DWORD>{600000, 1000001, 1000002}));
    EXPECT_EQ(Rows().size(), 3u);

    m_page.m_wndList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    m_page.m_wndList.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    m_page.OnRemoveStocks();
    EXPECT_EQ(IdsOf(ReadBlock("自定义", "A")), std::vector<DWORD>{1000001});
    EXPECT_EQ(Rows(), std::vector<std::string>{"000001平安银行"});

    m_page.OnClear();
    EXPECT_EQ(ReadBlock("自定义", "A").size(), 84u);
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(m_page.m_btnClear.IsWindowEnabled());
    // Removing stocks and emptying the group ask nothing: the page writes the group at once.
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(SetGroupDlgTest, IndustryMaintenanceRewritesOnlyAnExistingFile) {
    CINIOperater(ConfigPath()).WriteString("行业", "行业自选股维护", "1");
    WriteBlock("自定义", "银行", BlockBytes("旧类", "旧组", {600000, 1000001}));
    OpenPage();
    ASSERT_EQ(m_page.m_nIndustryMaintenance, 1);
    struct Case {
        const char* name;
        std::optional<std::string>
            fileBefore;  // replaces the file after the item is chosen; nullopt: deleted
        std::optional<std::string> headerNames;  // class name expected in the rewritten header
    };
    const std::string normal = BlockBytes("旧类", "旧组", {600000, 1000001});
    const Case cases[] = {
        {"normal", normal, std::string("旧类")},
        {"short", normal.substr(0, 50), std::string("自定义")},
        {"missing", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBlock("自定义", "银行", normal);
        Select(Find("自选"));
        Select(Find("自定义", "银行"));
        ASSERT_EQ(Rows().size(), 2u);
        if (c.fileBefore)
            WriteBlock("自定义", "银行", *c.fileBefore);
        else
            std::filesystem::remove(Native(grouptest::BlockPath("自定义", "银行")));
        m_page.m_wndList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        m_page.OnRemoveStocks();
        if (!c.headerNames) {
            EXPECT_FALSE(BlockExists("自定义", "银行"));
            continue;
        }
        const std::string after = ReadBlock("自定义", "银行");
        EXPECT_EQ(std::string(after.data() + 4), *c.headerNames);
        EXPECT_EQ(IdsOf(after), std::vector<DWORD>{1000001});
    }
}

TEST_F(SetGroupDlgTest, TwoSelectedItemsClearTheList) {
    WriteBlock("自定义", "B", BlockBytes("自定义", "B", {1000002}));
    OpenPage();
    Select(Find("自定义", "A"));
    ASSERT_EQ(Rows().size(), 2u);
    ASSERT_TRUE(Tree().ChangeSelection(Find("自定义", "B"), TVIS_SELECTED, TVIS_SELECTED));
    uitest::hl::PumpPending();
    EXPECT_TRUE(Rows().empty());
}

TEST_F(SetGroupDlgTest, DeleteGroupLeavesTheStocksUntilConfirmed) {
    OpenPage();
    Select(Find("自定义", "A"));
    m_page.m_wndList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    m_answers = {IDNO};
    m_page.OnDeleteGroup();
    EXPECT_EQ(IdsOf(ReadBlock("自定义", "A")), (std::vector<DWORD>{600000, 1000001}));
    m_page.OnDeleteGroup();
    EXPECT_FALSE(BlockExists("自定义", "A"));
}

}  // namespace
