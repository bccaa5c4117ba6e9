// The batch-operation dialog over a temporary group folder and the real user-mark manager: its
// texts, the check-box commands, removal, adding through the add-to-group dialog and the mark
// menu with message 1382.
#include "src/blocksets/DlgBatOper.h"

#include "src/blocksets/AppendStockToGroupDlg.h"
#include "src/blocksets/Group.h"
#include "src/blocksets/MarketDefAddTextDlg.h"

#include "src/stockdb/UserDefMark.h"

#include "outside/bcmenu/BCMenu.h"
#include "platform/controls/Menu.h"

#include "tests/blocksets/GroupDialogFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using grouptest::BlockBytes;
using grouptest::BlockExists;
using grouptest::IdsOf;
using grouptest::ReadBlock;
using grouptest::WriteBlock;

// The quote table's part: it counts the 1382 messages.
class NotifyWnd : public CWnd {
public:
    int marksChanged = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Counted and answered here; other messages take the usual way through CWnd.
        if (message == WM_USERMARKS_CHANGED) {
            ++marksChanged;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class DlgBatOperTest : public grouptest::GroupDialogTest {
protected:
    void SetUp() override {
        grouptest::GroupDialogTest::SetUp();
        // Removed before the manager is constructed below, so that marks left in the file by an
        // earlier test cannot reach this one.
        std::filesystem::remove(grouptest::Native(CString(g_MyExePath) + stockdb::kUserMarkFile));
        for (LONG id : kIds) grouptest::AddStock(id, id == 600000 ? "浦发银行" : "股票");
        m_notify.CreateEx(0, AfxRegisterWndClass(0), "table", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
        m_marks = std::make_unique<UserDefMarkManger>();
    }
    void TearDown() override {
        m_marks.reset();
        m_notify.DestroyWindow();
        grouptest::GroupDialogTest::TearDown();
    }
    // The braces around kIds and kIds + 4 pick the vector's iterator-range constructor, so the
    // default is all four ids. Ids are added to the dialog's array and not put in place of old
    // ones, so call this once per test.
    void OpenFor(const char* cls, const char* group, std::vector<LONG> ids = {kIds, kIds + 4}) {
        for (LONG id : ids) m_dlg.m_arrStockID.Add(id);
        m_dlg.m_strClassName = cls;
        m_dlg.m_strGroupName = group;
        // The dialog is lent plain pointers; the fixture keeps ownership of the manager and of the
        // notify window.
        m_dlg.m_pMarkManager = m_marks.get();
        m_dlg.m_pNotifyWnd = &m_notify;
        // The window is opened last, because the caption, the group text and the list are made
        // from the fields set above.
        Open(m_dlg, blocksets::IDD_BATOPER);
    }
    // Only adds checks: rows checked earlier stay checked.
    void Check(std::initializer_list<int> rows) {
        for (int row : rows) m_dlg.m_wndList.SetCheck(row, TRUE);
    }
    // Row numbers come out in ascending order, whatever order they were checked in.
    std::vector<int> Checked() {
        std::vector<int> out;
        for (int i = 0; i < m_dlg.m_wndList.GetItemCount(); ++i)
            if (m_dlg.m_wndList.GetCheck(i)) out.push_back(i);
        return out;
    }
    CString Text(UINT id) {
        CString text;
        m_dlg.GetDlgItemText(static_cast<int>(id), text);
        return text;
    }

    // With the default ids a row number is the index here: row 1 is 600016, row 2 is 1000001.
    static constexpr LONG kIds[4] = {600000, 600016, 1000001, 1000002};
    NotifyWnd m_notify;
    std::unique_ptr<UserDefMarkManger> m_marks;
    CDlgBatOper m_dlg{nullptr};
};

TEST_F(DlgBatOperTest, ListCaptionAndGroupText) {
    // 600000 to 600019. Only 600000 and 600016 of these are in the stock table, yet each id gets
    // its row.
    std::vector<LONG> twenty;
    for (LONG i = 0; i < 20; ++i) twenty.push_back(600000 + i);
    OpenFor("自定义", "A", twenty);
    CString caption;
    m_dlg.GetWindowText(caption);
    EXPECT_EQ(caption, "批量操作本屏品种[共20只]");
    EXPECT_EQ(Text(blocksets::IDC_BATOPER_GROUP), "当前版快名:自定义->A");
    ASSERT_EQ(m_dlg.m_wndList.GetItemCount(), 20);
    EXPECT_EQ(m_dlg.m_wndList.GetItemText(0, 0), "600000");
    EXPECT_EQ(m_dlg.m_wndList.GetItemText(0, 1), "浦发银行");
    EXPECT_EQ(m_dlg.m_wndList.GetItemText(5, 1), "") << "600005 is not in the table";
    // The row carries the id as item data too, apart from the text shown in the first column.
    EXPECT_EQ(m_dlg.m_wndList.GetItemData(3), 600003u);
    EXPECT_TRUE(m_dlg.GetDlgItem(blocksets::IDC_BATOPER_DELETE)->IsWindowEnabled());
    Check({0, 2});
    uitest::hl::PumpPending();
    EXPECT_TRUE(uitest::hl::SaveWindowPng(m_dlg.GetSafeHwnd(), uitest::PngPath("batch_operation")));

    struct Case {
        const char* cls;
        const char* group;
        const char* text;
        bool canRemove;
    };
    // A group named like its class, or an empty group name, shows the class alone; otherwise the
    // text is class->group. The texts with an arrow begin with other characters than those
    // without, so they are compared in full. Removal is open to 自选 and 自定义 and closed to 行业, with
    // or without a group.
    const Case cases[] = {
        {"自选", "自选", "当前板快名:自选", true},
        {"行业", "", "当前板快名:行业", false},
        {"行业", "银行", "当前版快名:行业->银行", false},
    };
    for (const Case& c : cases) {
        CDlgBatOper dlg(nullptr);
        dlg.m_strClassName = c.cls;
        dlg.m_strGroupName = c.group;
        Open(dlg, blocksets::IDD_BATOPER);
        CString text;
        dlg.GetDlgItemText(blocksets::IDC_BATOPER_GROUP, text);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(dlg.GetDlgItem(blocksets::IDC_BATOPER_DELETE)->IsWindowEnabled() != FALSE, c.canRemove);
        dlg.DestroyWindow();
    }
}

TEST_F(DlgBatOperTest, CheckAllNoneAndInvert) {
    OpenFor("自选", "自选");
    Check({1, 3});
    // OnBatSelNo inverts: with rows 1 and 3 checked, rows 0 and 2 are checked afterwards. Clearing
    // all the checks is OnBatNotSelAll.
    m_dlg.OnBatSelNo();
    EXPECT_EQ(Checked(), (std::vector<int>{0, 2}));
    m_dlg.OnBatSelAll();
    EXPECT_EQ(Checked(), (std::vector<int>{0, 1, 2, 3}));
    m_dlg.OnBatNotSelAll();
    EXPECT_TRUE(Checked().empty());
}

TEST_F(DlgBatOperTest, RemovalRewritesOnlyMatchedStocks) {
    WriteBlock("自定义", "A", BlockBytes("自定义", "A", {600016, 1000001}));
    OpenFor("自定义", "A");
    // Nothing is checked yet, so the only box is the request to choose stocks; the question about
    // removal is not asked.
    m_dlg.OnBatDel();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"请先选择股票！"});

    Check({0, 1});  // 600000 is not in the group, 600016 is
    // The one prepared answer serves the first question, which leaves the file as it is. The
    // second OnBatDel is confirmed and removes 600016; 600000, which the group does not hold, does
    // no harm.
    m_answers = {IDCANCEL};
    m_dlg.OnBatDel();
    EXPECT_EQ(IdsOf(ReadBlock("自定义", "A")), (std::vector<DWORD>{600016, 1000001}));
    m_dlg.OnBatDel();
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"您真的要批量删除吗？", "您真的要批量删除吗？"}));
    EXPECT_EQ(IdsOf(ReadBlock("自定义", "A")), (std::vector<DWORD>{1000001}));
    EXPECT_TRUE(Ended(m_dlg));

    // Nothing matched: the file is not rewritten.
    WriteBlock("自定义", "B", BlockBytes("旧", "旧", {1000002}));
    const std::string before = ReadBlock("自定义", "B");
    CDlgBatOper other(nullptr);
    other.m_arrStockID.Add(600000);
    other.m_strClassName = "自定义";
    other.m_strGroupName = "B";
    Open(other, blocksets::IDD_BATOPER);
    other.m_wndList.SetCheck(0, TRUE);
    // Called directly and so without the question: the only box taken at the end is the refusal
    // for 行业.
    other.OnDeleteMultiStockFromGroup();
    EXPECT_EQ(ReadBlock("自定义", "B"), before);
    // Another class is refused.
    other.m_strClassName = "行业";
    other.OnDeleteMultiStockFromGroup();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"只能删除自定义板块股票和自选股！"});
}

TEST_F(DlgBatOperTest, AddingToTheCurrentGroupKeepsTheStocks) {
    WriteBlock("自选", "自选", BlockBytes("自选", "自选", {1000002}));
    OpenFor("自选", "自选");
    m_dlg.OnOK();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"请先选择股票！"});
    Check({0, 2});
    // The add-to-group dialog opens on 自选 (nothing remembered) and is confirmed.
    uitest::Until steps({[] {
        // Null until the add-to-group dialog is up, so the step is repeated; it runs while OnOK is
        // still inside that dialog.
        CAppendStockToGroupDlg* add = ActiveDialog<CAppendStockToGroupDlg>();
        if (add) add->SendMessage(WM_COMMAND, IDOK, 0);
        return add != nullptr;
    }});
    m_dlg.OnOK();
    EXPECT_TRUE(steps.Done());
    EXPECT_TRUE(Ended(m_dlg));
    // The stock already there keeps its place, and the checked rows 0 and 2 follow it in list
    // order.
    EXPECT_EQ(IdsOf(ReadBlock("自选", "自选")), (std::vector<DWORD>{1000002, 600000, 1000001}));
    // The global favourites group holds the new count without the test loading it again.
    ASSERT_EQ(g_MyZXGGroup.m_arrID.GetSize(), 3) << "the favourites are read again";
}

// The group the batch dialog was opened for is deleted from within the add dialog. The stock must
// go to the group chosen afterwards, and nothing may bring the deleted file back.
TEST_F(DlgBatOperTest, AGroupDeletedOnTheWayIsNotMadeAgain) {
    WriteBlock("自选", "自选", BlockBytes("自选", "自选", {}));
    WriteBlock("自定义", "A", BlockBytes("自定义", "A", {600000}));
    OpenFor("自定义", "A");
    Check({1});
    uitest::Until steps({[] {
        CAppendStockToGroupDlg* add = ActiveDialog<CAppendStockToGroupDlg>();
        if (!add) return false;
        // Selects the row named A and clears the selection of the others, so that the delete
        // command can only mean A.
        for (int i = 0; i < add->m_wndList.GetItemCount(); ++i)
            add->m_wndList.SetItemState(i, add->m_wndList.GetItemText(i, 0) == "A" ? LVIS_SELECTED : 0,
                                        LVIS_SELECTED);
        add->OnButtonDelete();  // confirmed by the responder
        // With A gone, row 0 is 自选, as the ids read back from its file show.
        add->m_wndList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        add->OnOK();
        return true;
    }});
    m_dlg.OnOK();
    EXPECT_TRUE(steps.Done());
    EXPECT_FALSE(BlockExists("自定义", "A"));
    EXPECT_EQ(IdsOf(ReadBlock("自选", "自选")), (std::vector<DWORD>{600016}));
}

TEST_F(DlgBatOperTest, MarkMenuCommands) {
    OpenFor("自选", "自选");
    m_dlg.OnMarketDef();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"请先选择右边列表的股票后，再进行本操作，谢谢！"});

    // One checked stock has a mark already and the other has none, so the command below both
    // changes a mark and adds one.
    m_marks->AddItem(600016, 2, "");
    Check({0, 1});
    std::vector<std::string> menuTexts;
    // The answer is a command id and not a position: 1 cancels, 2 asks for a text, and 3 to 8
    // stand for marks 1 to 6, so 8 gives mark 6.
    UINT answer = 8;  // "标记6"
    // Takes answer by reference, so the assignments further down change what the next menu
    // returns.
    platform::ui::ScopedPopupMenuResponder menu([&](const CMenu& m) {
        menuTexts.clear();
        for (int i = 0; i < static_cast<int>(m.GetMenuItemCount()); ++i) {
            CString text;
            m.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            menuTexts.emplace_back(text.GetString());
        }
        return answer;
    });
    m_dlg.OnMarketDef();
    EXPECT_EQ(menuTexts, (std::vector<std::string>{"取消标记", "标记文字", "标记1", "标记2", "标记3", "标记4",
                                                   "标记5", "标记6"}));
    EXPECT_EQ(m_marks->GetFromStockId(600000), 6);
    EXPECT_EQ(m_marks->GetFromStockId(600016), 6);
    // Two stocks were marked, but the table is told once for the whole command.
    EXPECT_EQ(m_notify.marksChanged, 1);

    // "取消标记" removes the marks of marked stocks and adds none.
    m_dlg.m_wndList.SetCheck(0, FALSE);
    // Now 600016, which has a mark, and 1000001, which has none, are checked.
    m_dlg.m_wndList.SetCheck(2, TRUE);
    answer = 1;
    const int before = m_marks->GetSize();
    m_dlg.OnMarketDef();
    EXPECT_EQ(m_marks->GetFromStockId(600016), 0);
    EXPECT_EQ(m_marks->GetFromStockId(1000001), 0);
    // Cancelling takes the entry out of the manager and does not keep it with mark 0; the unmarked
    // stock gets no entry.
    EXPECT_EQ(m_marks->GetSize(), before - 1);
    EXPECT_EQ(m_notify.marksChanged, 2);

    // Dismissing the menu does nothing; without a manager nothing is marked or told.
    answer = 0;
    m_dlg.OnMarketDef();
    m_dlg.m_pMarkManager = nullptr;
    // Called directly, past the menu, to reach the case of a null manager: it returns without a
    // message, so the count stays at 2.
    m_dlg.SetUserDefMark(3, "");
    EXPECT_EQ(m_notify.marksChanged, 2);
    EXPECT_EQ(m_marks->GetFromStockId(1000001), 0);
}

TEST_F(DlgBatOperTest, TextMarkStartsFromTheFirstCheckedStocksText) {
    // Only the first of the two checked stocks has a text, and that is the one the edit box must
    // start with.
    m_marks->AddItem(600016, 7, "旧的文字");
    OpenFor("自选", "自选");
    Check({1, 2});
    // Command 2 is the text mark, which opens the dialog that the step below fills in.
    platform::ui::ScopedPopupMenuResponder menu([](const CMenu&) { return 2u; });
    std::string shown;
    uitest::Until steps({[&] {
        CMarketDefAddTextDlg* text = ActiveDialog<CMarketDefAddTextDlg>();
        if (!text) return false;
        CString current;
        text->GetDlgItemText(blocksets::IDC_MARKTEXT_EDIT, current);
        shown = current.GetString();
        text->SetDlgItemText(blocksets::IDC_MARKTEXT_EDIT, "新的文字");
        text->SendMessage(WM_COMMAND, MAKEWPARAM(CMarketDefAddTextDlg::kAddButton, BN_CLICKED), 0);
        return true;
    }});
    m_dlg.OnMarketDef();
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(shown, "旧的文字");
    // The new text goes to both stocks: it replaces the old one of 600016 and makes a new mark for
    // 1000001.
    for (LONG id : {600016, 1000001}) {
        char text[512] = {};
        EXPECT_EQ(m_marks->GetDataText(id, text), 1);
        EXPECT_STREQ(text, "新的文字");
        EXPECT_EQ(m_marks->GetFromStockId(id), 7);
    }
}

TEST_F(DlgBatOperTest, AMarkTextIsCutOnACharacterBoundary) {
    OpenFor("自选", "自选");
    Check({0});
    // One letter and 300 double-byte characters, 601 bytes. The letter and 255 characters fill 511
    // bytes exactly, so the first cut falls between two characters.
    std::string text = "a";
    while (text.size() < 600) text += "标";  // a double-byte character across byte 511
    m_dlg.SetUserDefMark(CDlgBatOper::kMarkText, text.c_str());
    char stored[512] = {};
    ASSERT_EQ(m_marks->GetDataText(600000, stored), 1);
    EXPECT_EQ(std::strlen(stored), 511u);
    EXPECT_EQ(std::string(stored), text.substr(0, 511));
    // One more letter shifts the characters by a byte: two letters and 254 characters take 510
    // bytes, and the next character would need bytes 511 and 512.
    m_dlg.SetUserDefMark(CDlgBatOper::kMarkText, ("b" + text).c_str());
    m_marks->GetDataText(600000, stored);
    EXPECT_EQ(std::strlen(stored), 510u) << "half a character is left out";
}

}  // namespace
