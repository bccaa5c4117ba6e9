// Indicator templates: what the view and the dialogs read of config_HisQuotes.ini, how the
// chart applies a template, the rewrite after a pane-border drag, and the template manager and
// save-as dialogs driven through their handlers.
#include "ViewFixture.h"

#include "src/periodchart/IndModelDlgs.h"
#include "src/periodchart/PeriodchartModule.h"

#include "platform/afx/Dialog.h"
#include "platform/controls/Button.h"
#include "platform/controls/Header.h"

namespace viewtest {
namespace {

// Reads one column from the top row down, so a single comparison checks the number of rows, their
// texts and their order.
std::vector<std::string> Column(const CListCtrl& list, int column) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemCount(); ++i) out.emplace_back(list.GetItemText(i, column).GetString());
    return out;
}

// Drives the template dialogs without a modal loop: they are created modeless and the tests call
// their handlers directly, which lets a test look at a dialog between two actions.
class TemplateTest : public ViewTest {
protected:
    // Opens a dialog modeless over the host, as its modal run would show it.
    void Open(CDialog& dialog, UINT idd) {
        const periodchart::CModuleResources resources;
        // A failed ASSERT leaves only this helper; the calling test would carry on with a dialog
        // that has no window.
        ASSERT_TRUE(dialog.Create(idd, &m_host));
        dialog.ShowWindow(SW_SHOW);
        hl::PumpPending();
    }
    // Selects and focuses the row through the list's item state, so the dialog hears of it by
    // notification as it would after a click. In the manager this also puts the row's name into
    // the name box.
    static void Pick(CListCtrl& list, int row) {
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        hl::PumpPending();
    }
    // Replaces the whole text of the name box, which has the same control id in the manager and
    // the save-as dialog.
    static void Type(CDialog& dialog, const char* text) {
        dialog.GetDlgItem(periodchart::IDC_MODEL_NAME)->SetWindowText(text);
    }
    // Each template has a section number, a name, a bound period (1 day, 2 week, -1 none) and its
    // panes as indicator and height. The first pane is the main one. The count is written
    // separately, and the dialogs go by it.
    void ThreeTemplates() {
        SetTemplate(0, "甲", 1, {{"MA", 500}, {"VOL", 300}, {"MACD", 300}});
        SetTemplate(1, "乙", -1, {{"MA", 400}, {"KDJ", 200}});
        SetTemplate(2, "丙", 2, {{"BIAS", 600}});
        SetCount(3);
    }
};

TEST_F(TemplateTest, AnUnnamedTemplateEndsTheViewsListButNotTheDialogs) {
    ThreeTemplates();
    // Only the name is blanked; the section and the count of 3 remain.
    Ini().WriteString("指标模板1", "名称", "");
    CHisQuotesView& view = View();
    view.ChangeIndex(1);
    EXPECT_EQ(view.TemplateNames().GetSize(), 1);
    // The strip in template mode has four fixed tabs followed by the named templates. The view
    // stops at the blank name of section 1, so 4 + 1 = 5.
    EXPECT_EQ(Tabs(view).size(), 5u);
    CIndModelMangeDlg manage;
    manage.m_pView = &view;
    Open(manage, periodchart::IDD_IND_MODEL_MANAGE);
    EXPECT_EQ(Column(manage.m_List, 0), (std::vector<std::string>{"甲", "", "丙"}));
    // An unbound template shows no period. Each secondary indicator is followed by a comma, and a
    // template with just a main pane ends after 副:.
    EXPECT_EQ(Column(manage.m_List, 1), (std::vector<std::string>{"周期:日线 主:MA 副:VOL,MACD,",
                                                                  "主:MA 副:KDJ,", "周期:周线 主:BIAS 副:"}));
    EXPECT_EQ(manage.m_arrModel.size(), 3u);
    CIndModelSaveDlg save;
    save.m_pView = &view;
    Open(save, periodchart::IDD_IND_MODEL_SAVE);
    EXPECT_EQ(save.m_List.GetItemCount(), 3);
}

TEST_F(TemplateTest, ApplyingTemplatesClampsCountsAndBindsPeriods) {
    std::vector<std::pair<const char*, int>> eight;
    for (const char* n : {"MA", "VOL", "MACD", "RSI", "KDJ", "BIAS", "WR", "DPCW"})
        eight.emplace_back(n, 300);
    SetTemplate(0, "八", -1, eight);
    // The last argument stores a pane count of 0 although a pane is listed, which makes the
    // template one that cannot be applied.
    SetTemplate(1, "空", -1, {{"MA", 500}}, 0);
    SetTemplate(2, "周", 2, {{"MA", 500}, {"KDJ", 300}});
    SetCount(3);
    CHisQuotesView& view = View();
    CHisQuotes& q = *view.GetChart();
    view.ChangeIndex(1);
    // Index 4 is the first template, after the four fixed tabs. Six panes are the most the chart
    // takes, so WR and DPCW are dropped from the eight.
    view.ChangeIndex(4);
    EXPECT_EQ(PaneNames(view), (std::vector<std::string>{"MA", "VOL", "MACD", "RSI", "KDJ", "BIAS"}));
    view.ChangeIndex(5);  // no pane count: not applied
    // The refused template leaves everything alone: the six panes of the one before and the day
    // period.
    EXPECT_EQ(PaneNames(view).size(), 6u);
    EXPECT_EQ(q.m_nPeriod, periodchart::kPeriodDay);
    view.ChangeIndex(6);
    // A bound template switches the chart's period as well; the first one, bound to -1, had left
    // it at day.
    EXPECT_EQ(q.m_nPeriod, periodchart::kPeriodWeek);
    EXPECT_EQ(PaneNames(view), (std::vector<std::string>{"MA", "KDJ"}));
}

TEST_F(TemplateTest, ABorderDragRewritesTheSelectedTemplateKeepingItsBinding) {
    ThreeTemplates();
    CHisQuotesView& view = View();
    // With an indicator tab selected nothing is written.
    view.SaveModelToIni();
    EXPECT_EQ(Key(2, "当前窗口数"), "1");
    view.ChangeIndex(1);
    // Tab 6 is section 2, as templates start at tab 4. The tab is selected as well as applied,
    // because the rewrite goes to the template whose tab is selected.
    view.GetTabWnd().SetCurSel(6);
    view.ChangeIndex(6);
    view.GetChart()->Pane(0)->SetIndicator("MA", 0);  // the only pane now shows MA
    // Stands for the result of a drag; it differs from the stored 600, so finding it in the file
    // proves the rewrite.
    view.GetChart()->Pane(0)->m_nHeight = 777;
    view.SaveModelToIni();
    EXPECT_EQ(Key(2, "名称"), "丙");
    EXPECT_EQ(Key(2, "绑定周期"), "2");
    EXPECT_EQ(Key(2, "当前窗口数"), "1");
    EXPECT_EQ(Key(2, "子图0指标名称"), "MA");
    EXPECT_EQ(Key(2, "子图0窗口高度"), "777");
    EXPECT_EQ(Key(1, "子图1指标名称"), "KDJ");  // the others untouched
    EXPECT_EQ(Ini().GetInt("指标模板个数", "个数", 0), 3);
}

TEST_F(TemplateTest, ManagerDeleteAndMoveUpRewriteTheListInOrder) {
    ThreeTemplates();
    CIndModelMangeDlg dlg;
    Open(dlg, periodchart::IDD_IND_MODEL_MANAGE);
    Pick(dlg.m_List, 1);
    dlg.OnDelete();
    // Deleting 乙 leaves 甲, 丙, so row 1 is now 丙 and has to be picked anew. Moving it up gives 丙,
    // 甲, and the selection mark follows it to row 0.
    Pick(dlg.m_List, 1);
    dlg.OnMoveUp();
    EXPECT_EQ(Column(dlg.m_List, 0), (std::vector<std::string>{"丙", "甲"}));
    EXPECT_EQ(dlg.m_List.GetSelectionMark(), 0);
    dlg.OnOK();
    EXPECT_EQ(Ini().GetInt("指标模板个数", "个数", 0), 2);
    EXPECT_EQ(Key(0, "名称"), "丙");
    // The whole record moves with the name: section 0 held 甲 bound to day with three panes and now
    // holds 丙 bound to week with one.
    EXPECT_EQ(Key(0, "绑定周期"), "2");
    EXPECT_EQ(Key(0, "当前窗口数"), "1");
    EXPECT_EQ(Key(0, "子图0指标名称"), "BIAS");
    EXPECT_EQ(Key(1, "名称"), "甲");
    EXPECT_EQ(Key(1, "子图2指标名称"), "MACD");
    EXPECT_EQ(Key(2, "名称"), "丙");  // beyond the count: stays, unread
}

TEST_F(TemplateTest, ManagerWritesATemplateTooLargeForItsRecordCut) {
    std::vector<std::pair<const char*, int>> eight;
    for (const char* n : {"MA", "VOL", "MACD", "RSI", "KDJ", "BIAS", "WR", "DPCW"})
        eight.emplace_back(n, 300);
    // 31 two-byte characters and "ab": the 63-byte cut falls inside the next character.
    std::string longName = "ab";
    for (int i = 0; i < 31; ++i) longName += "指";
    longName += "标";
    SetTemplate(0, longName.c_str(), -1, eight);
    SetCount(1);
    CIndModelMangeDlg dlg;
    Open(dlg, periodchart::IDD_IND_MODEL_MANAGE);
    Pick(dlg.m_List, 0);
    dlg.OnMoveUp();  // marks the list changed
    dlg.OnOK();
    // "ab" and 30 characters take 2 + 60 = 62 bytes. Byte 63 would be the first half of another
    // character, so the cut goes back to 62 and leaves no broken character in the file.
    EXPECT_EQ(Key(0, "名称"), longName.substr(0, 62));
    EXPECT_EQ(Key(0, "当前窗口数"), "6");
    EXPECT_EQ(Key(0, "子图5指标名称"), "BIAS");
}

TEST_F(TemplateTest, ManagerChangedFlagRules) {
    ThreeTemplates();
    struct Case {
        const char* what;
        // A row of -1 picks nothing. For typed, nullptr leaves the name box as the pick filled it,
        // whereas "" empties it.
        int row;
        const char* typed;
        void (CIndModelMangeDlg::*action)();
        int changed;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"rename with an empty field", 1, "", &CIndModelMangeDlg::OnRename, 0, {"甲", "乙", "丙"}},
        {"rename", 1, "新名", &CIndModelMangeDlg::OnRename, 1, {"甲", "新名", "丙"}},
        {"up on the first row", 0, nullptr, &CIndModelMangeDlg::OnMoveUp, 1, {"甲", "乙", "丙"}},
        {"down on the last row", 2, nullptr, &CIndModelMangeDlg::OnMoveDown, 0, {"甲", "乙", "丙"}},
        {"down", 0, nullptr, &CIndModelMangeDlg::OnMoveDown, 1, {"乙", "甲", "丙"}},
        {"nothing selected", -1, nullptr, &CIndModelMangeDlg::OnDelete, 0, {"甲", "乙", "丙"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a new dialog that is destroyed without OnOK, so the changes stay in its
        // list and the next case reads the same three templates again.
        CIndModelMangeDlg dlg;
        Open(dlg, periodchart::IDD_IND_MODEL_MANAGE);
        if (c.row >= 0) Pick(dlg.m_List, c.row);
        // Typing has to follow the pick, since picking a row overwrites the name box.
        if (c.typed) Type(dlg, c.typed);
        (dlg.*c.action)();
        EXPECT_EQ(dlg.m_bChanged, c.changed);
        EXPECT_EQ(Column(dlg.m_List, 0), c.names);
        dlg.DestroyWindow();
    }
    // An unchanged list closes without writing.
    Ini().WriteString("指标模板0", "名称", "外改");
    CIndModelMangeDlg dlg;
    Open(dlg, periodchart::IDD_IND_MODEL_MANAGE);
    dlg.OnOK();
    EXPECT_EQ(Key(0, "名称"), "外改");
}

TEST_F(TemplateTest, SaveAsNewOrOverAnExistingName) {
    struct Case {
        const char* what;
        int templates;
        bool unnamedSecond;
        const char* name;
        bool bind;
        // Replies for the message boxes the case is expected to raise, in order; the texts shown
        // are gathered in boxes.
        std::deque<int> answers;
        int section;  // where the chart went, -1 nowhere
        int count;
        bool asked;
    };
    const Case cases[] = {
        {"new name after four", 4, false, "新", true, {}, 4, 5, false},
        {"new name after an unnamed one", 3, true, "新", false, {}, 3, 4, false},
        {"existing name, not confirmed", 3, false, "乙", false, {IDNO}, -1, 3, true},
        {"existing name, confirmed", 3, false, "乙", false, {IDYES}, 1, 3, true},
        {"empty name", 3, false, "", false, {}, -1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int j = 0; j < c.templates; ++j) {
            const char* names[] = {"甲", "乙", "丙", "丁"};
            // All the stored templates begin with BIAS while the chart's main pane is MA, so the
            // first indicator of a section tells whether the chart was written there.
            SetTemplate(j, names[j], -1, {{"BIAS", 100}});
        }
        SetCount(c.templates);
        // The blank name would end the view's list after one template, yet the new one must go
        // after the stored count, into section 3, and not over the unnamed section 1.
        if (c.unnamedSecond) Ini().WriteString("指标模板1", "名称", "");
        CHisQuotesView& view = View();
        // Month is stored as 3, which is what the binding must read when the box is ticked;
        // unticked it is -1.
        view.GetChart()->m_nPeriod = periodchart::kPeriodMonth;
        CIndModelSaveDlg dlg;
        dlg.m_pView = &view;
        Open(dlg, periodchart::IDD_IND_MODEL_SAVE);
        Type(dlg, c.name);
        dlg.CheckDlgButton(periodchart::IDC_MODEL_BIND_PERIOD, c.bind ? BST_CHECKED : BST_UNCHECKED);
        // Cleared for each case, so that a question from an earlier one is not taken for this
        // one's.
        boxes.clear();
        answers = c.answers;
        dlg.OnSave();
        EXPECT_EQ(Ini().GetInt("指标模板个数", "个数", 0), c.count);
        for (int j = 0; j < c.count; ++j) {
            const bool written = j == c.section;
            EXPECT_EQ(Key(j, "子图0指标名称"), written ? "MA" : "BIAS") << j;
            if (written) {
                EXPECT_EQ(Key(j, "名称"), c.name);
                EXPECT_EQ(Key(j, "绑定周期"), c.bind ? "3" : "-1");
                EXPECT_EQ(Key(j, "当前窗口数"), "3");
            }
        }
        EXPECT_EQ(!boxes.empty() && boxes[0] == "确定要替换吗?", c.asked);
        if (std::string(c.name).empty()) {
            EXPECT_EQ(boxes, std::vector<std::string>{"请填写要存的指标模板名称!"});
        }
        dlg.DestroyWindow();
        // Sections beyond the count stay in the file. Removing it keeps the fifth template of the
        // first case from reaching the cases after it.
        std::filesystem::remove(testsupport::ProgramFolder() / "config_HisQuotes.ini");
    }
}

TEST_F(TemplateTest, ReplaceNeedsARowAndAName) {
    ThreeTemplates();
    CHisQuotesView& view = View();
    CIndModelSaveDlg dlg;
    dlg.m_pView = &view;
    Open(dlg, periodchart::IDD_IND_MODEL_SAVE);
    Type(dlg, "替身");
    dlg.OnOK();
    EXPECT_EQ(boxes, std::vector<std::string>{"请在列表中,选择需要替换的模板项!"});
    EXPECT_TRUE(dlg.IsWindowVisible());
    Pick(dlg.m_List, 2);
    dlg.OnOK();
    // Ending a dialog that was created modeless hides its window without destroying it, so
    // visibility tells whether it has closed.
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(Key(2, "名称"), "替身");
    // The week binding of 丙 is not carried over: the period box is unticked, so the replacement is
    // stored as unbound.
    EXPECT_EQ(Key(2, "绑定周期"), "-1");
    EXPECT_EQ(Key(2, "当前窗口数"), "3");
    EXPECT_EQ(Ini().GetInt("指标模板个数", "个数", 0), 3);
}

// The dialogs take the lists' notifications: a row picked in the manager names the name box; a
// double click on the save-as list's header replaces the selected row once the user agrees.
TEST_F(TemplateTest, ListNotificationsNameTheRowAndAskBeforeReplacing) {
    ThreeTemplates();
    CIndModelMangeDlg manage;
    Open(manage, periodchart::IDD_IND_MODEL_MANAGE);
    Pick(manage.m_List, 2);
    CString name;
    manage.GetDlgItemText(periodchart::IDC_MODEL_NAME, name);
    EXPECT_STREQ(name.GetString(), "丙");
    manage.DestroyWindow();

    CIndModelSaveDlg save;
    save.m_pView = &View();
    Open(save, periodchart::IDD_IND_MODEL_SAVE);
    Type(save, "替身");
    // Builds the header's double-click notification and sends it straight to the dialog, with 0 as
    // the control id in both wParam and idFrom. NMHEADER begins with the NMHDR that the dialog is
    // handed.
    auto headerDoubleClick = [&save] {
        NMHEADER n{};
        n.hdr.hwndFrom = save.m_List.GetHeaderCtrl()->GetSafeHwnd();
        n.hdr.idFrom = 0;
        n.hdr.code = HDN_ITEMDBLCLICK;
        save.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
    };
    headerDoubleClick();  // no row selected: nothing to replace, nothing asked
    EXPECT_TRUE(boxes.empty());
    Pick(save.m_List, 2);
    answers = {IDNO};
    headerDoubleClick();
    // boxes is not cleared in between, so one entry also confirms that the double click without a
    // row asked nothing.
    EXPECT_EQ(boxes, std::vector<std::string>{"确定要替换吗?"});
    EXPECT_TRUE(save.IsWindowVisible());
    EXPECT_EQ(Key(2, "名称"), "丙");
    answers = {IDYES};
    headerDoubleClick();
    EXPECT_FALSE(save.IsWindowVisible());
    EXPECT_EQ(Key(2, "名称"), "替身");
}

TEST_F(TemplateTest, TheStripAfterEachDialog) {
    ThreeTemplates();
    CHisQuotesView& view = View();
    view.ChangeIndex(1);
    ASSERT_EQ(Tabs(view).size(), 7u);
    // 管理 cancelled: the strip stays as it was although the file changed meanwhile.
    CHisQuotesView::s_fnRunDialog = [](CDialog&) -> INT_PTR {
        SetCount(1);
        return IDCANCEL;
    };
    view.ChangeIndex(2);
    EXPECT_EQ(Tabs(view).size(), 7u);
    // 另存为 rebuilds it whatever the result.
    view.ChangeIndex(3);
    // The same stub still answers IDCANCEL with a count of 1, so the strip now shows 4 + 1 tabs.
    EXPECT_EQ(Tabs(view).size(), 5u);
    // 管理 confirmed with a change rebuilds it.
    CHisQuotesView::s_fnRunDialog = [](CDialog& dialog) -> INT_PTR {
        SetCount(2);
        // The cast is valid only because index 2 runs the manager; the flag tells the view that
        // the list was changed.
        static_cast<CIndModelMangeDlg&>(dialog).m_bChanged = 1;
        return IDOK;
    };
    view.ChangeIndex(2);
    EXPECT_EQ(Tabs(view).size(), 6u);
    // Commands 100 and 101 in indicator mode work on the template strip.
    view.ChangeIndex(0);
    int runs = 0;
    CHisQuotesView::s_fnRunDialog = [&runs](CDialog& dialog) -> INT_PTR {
        ++runs;
        // The pointer form of dynamic_cast gives null for another dialog type, so opening the
        // wrong dialog fails here.
        EXPECT_NE(dynamic_cast<CIndModelSaveDlg*>(&dialog), nullptr);
        return IDCANCEL;
    };
    view.OnCmdMsg(101, 0, nullptr, nullptr);
    EXPECT_EQ(runs, 1);
    // The command has also moved the strip from indicator mode back to template mode.
    EXPECT_EQ(view.GetTabMode(), 1);
}

}  // namespace
}  // namespace viewtest
