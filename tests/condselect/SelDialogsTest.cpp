// The smart and composite selection dialogs on the headless display with the real engine:
// their trees and boxes, the parameter panel, adding and deleting conditions, a run from the
// button to the stored group, closing during a run, and a run the engine refuses. Each
// dialog's picture is written for a person to look at.

#include "src/condselect/AutoSelectDialog.h"
#include "src/condselect/AutoSelectDialog2.h"
#include "src/condselect/SelCommon.h"
#include "src/condselect/SelDialogHooks.h"
#include "src/condselect/SelDialogIds.h"
#include "src/condselect/SelRuleFile.h"
#include "src/condselect/SelTrees.h"
#include "src/condselect/SynthesisDialog.h"

#include "tests/condselect/CondTestUtil.h"

#include "src/blocksets/Group.h"
#include "src/formulakit/FormulaDialogs.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "platform/controls/MessageBox.h"
#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using namespace condselect;

CParam* SelParam(const char* name, short min, short max, short value) {
    auto* param = new CParam;
    param->m_strName = name;
    param->m_nMin = min;
    param->m_nMax = max;
    param->m_nDefault = value;
    return param;
}

CExpression* SelLine(const char* name, const char* expression, short style) {
    auto* line = new CExpression(name, expression);
    line->m_nStyle = style;
    return line;
}

// Registers a formula; the registry owns it.
CIndicator* Register(const char* name, short type, short group, bool system, const char* password = "") {
    auto* ind = new CIndicator;
    ind->m_strName = name;
    ind->m_strDesc = "说明";
    ind->m_MainType = type;
    ind->m_SubType = group;
    ind->m_SysIndex = system ? 1 : 0;
    ind->m_strPassword = password;
    g_MyAddIndicator(ind);
    return g_MyGetIndicator(name, type);
}

std::vector<CString> ChildTexts(const CTreeCtrl& tree, HTREEITEM parent) {
    std::vector<CString> out;
    for (HTREEITEM c = tree.GetChildItem(parent); c; c = tree.GetNextSiblingItem(c))
        out.push_back(tree.GetItemText(c));
    return out;
}

// The item under `parent` whose text starts with `prefix` (depth first), or null.
HTREEITEM FindNode(const CTreeCtrl& tree, HTREEITEM parent, const char* prefix) {
    for (HTREEITEM c = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); c;
         c = tree.GetNextSiblingItem(c)) {
        if (tree.GetItemText(c).Find(prefix) == 0) return c;
        if (HTREEITEM found = FindNode(tree, c, prefix)) return found;
    }
    return nullptr;
}

std::vector<DWORD> StoredGroup(const char* name) {
    CPtrArray stocks;
    CGroup::GetStock(kResultClass, name, stocks);
    std::vector<DWORD> ids;
    for (INT_PTR i = 0; i < stocks.GetSize(); ++i)
        ids.push_back(static_cast<DWORD>(static_cast<CStock*>(stocks[i])->GetID()));
    return ids;
}

CString TextOf(const CWnd& wnd) {
    CString text;
    wnd.GetWindowText(text);
    return text;
}

class SelDialogsTest : public condtest::CondFixture {
protected:
    void SetUp() override {
        condtest::CondFixture::SetUp();
        condtest::MakeGroupFolder();
        platform::display::InstallHeadless();
        testsupport::InstallSkinImages();
        g_MyRemoveIndicators();
        for (const char* cls : {"行业", "地区", "概念", "自选", "自定义"}) CGroup::DeleteClass(cls);
        platform::ui::SetMessageBoxResponder([this](const platform::ui::MessageBoxInfo& info) {
            m_boxes.push_back(info.text);
            return (info.type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
        });
        SelHooks() = SelDialogHooks{};
        SelHooks().downloadHistory = [this] { ++m_downloads; };

        // Two stocks: 600001 closes above 10 today, 600002 below.
        for (const auto& [id, close] : {std::pair<LONG, float>{600001, 12}, {600002, 9}}) {
            CStock* stock = condtest::PutStock(id, 0x2);
            condtest::WriteBars(stock->GetDayFilePath(),
                                {condtest::DayBar(20240118, close, close, close, close)});
            condtest::SetQuote(stock, close, close, close, close, 1000, 1000 * close);
        }
        // Condition formulas: a user one with a two-line layout and a locked system one.
        CIndicator* user = Register("JXDT", 1, 20, false);
        user->m_arParam.Add(SelParam("N", 1, 100, 5));
        user->m_arParam.Add(SelParam("M", 1, 50, 3));
        user->m_strParamTip = "收盘价高于 Param01 元\r\n\r\n至少 Param02 天";
        user->m_arExp.Add(SelLine("X", "C>10", 0));
        CIndicator* locked = Register("SYSP", 1, 24, true, "pw");
        locked->m_arExp.Add(SelLine("X", "C>100", 0));
        Register("HIDE", 1, 20, false)->m_IsEditable = 0;
        // A technical formula of three lines, two of them plain lines.
        CIndicator* macd = Register("MACD", 0, 1, true);
        macd->m_arParam.Add(SelParam("SHORT", 2, 200, 12));
        macd->m_arParam.Add(SelParam("LONG", 2, 200, 26));
        macd->m_arParam.Add(SelParam("MID", 2, 200, 9));
        macd->m_arExp.Add(SelLine("DIF", "C", 1));
        macd->m_arExp.Add(SelLine("DEA", "C", 1));
        macd->m_arExp.Add(SelLine("MACD", "C", 3));
        CIndicator* price = Register("PX", 1, 20, false);
        price->m_arExp.Add(SelLine("A", "C", 1));
    }
    void TearDown() override {
        hl::DestroyThreadWindows();
        platform::ui::SetMessageBoxResponder(nullptr);
        SelHooks() = RealSelHooks();
        formulakit::FormulaDialogs().formula = nullptr;
        g_MyRemoveIndicators();
        for (const char* cls : {"自定义"}) CGroup::DeleteClass(cls);
        condtest::CondFixture::TearDown();
    }
    template <class Dialog>
    void Show(Dialog& dialog) {
        ASSERT_TRUE(dialog.Create(static_cast<CWnd*>(nullptr)));
        dialog.ShowWindow(SW_SHOW);
        hl::PumpPending();
    }
    static std::string Png(const char* name) {
        return (testsupport::PictureFolder() / (std::string("condselect_") + name + ".png")).string();
    }
    // Polls as the timer does until the dialog has reported its run.
    template <class Dialog>
    static void PollUntilReported(Dialog& dialog) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!dialog.m_bResultShown && std::chrono::steady_clock::now() < limit) {
            dialog.Poll();
            hl::PumpPending();
            if (!dialog.m_bResultShown) Sleep(5);
        }
        ASSERT_TRUE(dialog.m_bResultShown);
    }
    bool Asked(const char* text) const {
        for (const std::string& box : m_boxes)
            if (box == text) return true;
        return false;
    }
    std::vector<std::string> m_boxes;
    int m_downloads = 0;
};

TEST_F(SelDialogsTest, SmartDialogStartsWithTreesPeriodsAndPickers) {
    CAutoSelectDialog dialog;
    Show(dialog);
    const CTreeCtrl& tree = dialog.m_treeCondition;
    const HTREEITEM mine = tree.GetRootItem();
    const HTREEITEM system = tree.GetNextSiblingItem(mine);
    EXPECT_EQ(tree.GetItemText(mine), "我的指标");
    EXPECT_EQ(tree.GetItemText(system), "系统指标");
    const std::vector<CString> groups{"指标选股", "财务选股", "行情选股", "K 线选股", "综合选股", "自定选股"};
    EXPECT_EQ(groups, ChildTexts(tree, mine));
    EXPECT_EQ(groups, ChildTexts(tree, system));
    // Editable condition formulas of the group, by system flag; a password shows image 4.
    EXPECT_EQ((std::vector<CString>{"JXDT 说明", "PX 说明"}), ChildTexts(tree, tree.GetChildItem(mine)));
    EXPECT_TRUE(ChildTexts(tree, tree.GetChildItem(system)).empty());
    const HTREEITEM locked = FindNode(tree, system, "SYSP");
    ASSERT_NE(nullptr, locked);
    int image = 0, selected = 0;
    tree.GetItemImage(locked, image, selected);
    EXPECT_EQ(kImageLocked, image);
    EXPECT_EQ(g_MyGetIndicator("SYSP", 1), NodeIndicator(tree, locked));
    EXPECT_EQ(nullptr, FindNode(tree, nullptr, "HIDE"));
    EXPECT_EQ(nullptr, FindNode(tree, nullptr, "MACD"));

    EXPECT_EQ(10, dialog.m_cmbPeriod.GetCount());
    EXPECT_EQ(5, dialog.m_cmbPeriod.GetCurSel());
    EXPECT_FALSE(dialog.m_dateBegin.IsWindowEnabled());
    dialog.OnHisdate();
    EXPECT_TRUE(dialog.m_dateBegin.IsWindowEnabled() && dialog.m_dateEnd.IsWindowEnabled());
    SYSTEMTIME begin{}, end{};
    dialog.m_dateBegin.GetTime(&begin);
    dialog.m_dateEnd.GetTime(&end);
    EXPECT_EQ(20120101, DateOf(begin));  // the default when config_main.ini has no value
    EXPECT_EQ(LocalToday(), DateOf(end));
    EXPECT_EQ(TextOf(dialog.m_editJoin), "");
}

TEST_F(SelDialogsTest, SmartDialogPanelAndConditionList) {
    CAutoSelectDialog dialog;
    Show(dialog);
    CTreeCtrl& tree = dialog.m_treeCondition;
    tree.Expand(tree.GetRootItem(), TVE_EXPAND);
    tree.Expand(tree.GetChildItem(tree.GetRootItem()), TVE_EXPAND);
    tree.SelectItem(FindNode(tree, nullptr, "JXDT"));
    dialog.UpdateWindow();
    ASSERT_EQ(g_MyGetIndicator("JXDT", 1), dialog.m_pCurIndicator);
    // One slot per placeholder, numbered across lines; the blank line takes no room.
    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        CEdit* edit = dialog.m_slots.Edit(slot);
        ASSERT_TRUE(edit->IsWindowVisible());
        CRect rect;
        edit->GetWindowRect(&rect);
        dialog.ScreenToClient(&rect);
        EXPECT_EQ(16 + 20 * slot, rect.top);
        EXPECT_EQ(35, rect.Width());
        EXPECT_GT(rect.left, 240);
        EXPECT_TRUE(dialog.m_slots.Spin(slot)->IsWindowVisible());
    }
    EXPECT_EQ(dialog.m_slots.Text(0), "5");
    EXPECT_FALSE(dialog.m_slots.Edit(2)->IsWindowVisible());
    EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(), Png("smart_panel")));

    // 70000 keeps its low 16 bits (4464) and is lowered to the maximum.
    dialog.m_slots.SetText(0, "70000");
    dialog.OnAddcondition();
    EXPECT_EQ(100, g_MyGetIndicator("JXDT", 1)->m_arParam[0]->m_nDefault);
    EXPECT_EQ(dialog.m_slots.Text(0), "100");
    EXPECT_EQ(dialog.m_lstConditions.GetItemText(0, 1), "JXDT(100,3)");
    dialog.OnAddcondition();
    EXPECT_TRUE(Asked("该指标已在列表中"));
    EXPECT_EQ(1, dialog.m_lstConditions.GetItemCount());
    EXPECT_EQ(TextOf(dialog.m_editJoin), "{1}");

    for (const char* name : {"PX", "SYSP"}) {
        tree.SelectItem(FindNode(tree, nullptr, name));
        dialog.UpdateWindow();
        dialog.OnAddcondition();
    }
    EXPECT_EQ(TextOf(dialog.m_editJoin), "{1}AND{2}AND{3}");
    dialog.OnOrButton();
    EXPECT_EQ(TextOf(dialog.m_editJoin), "{1}OR{2}OR{3}");
    // Deleting the middle row renumbers the others and keeps their values.
    dialog.m_lstConditions.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    dialog.OnDelcondition();
    ASSERT_EQ(2, dialog.m_lstConditions.GetItemCount());
    EXPECT_EQ(dialog.m_lstConditions.GetItemText(1, 0), "2");
    EXPECT_EQ(dialog.m_lstConditions.GetItemText(0, 1), "JXDT(100,3)");
    EXPECT_EQ(dialog.m_lstConditions.GetItemText(1, 1), "SYSP");
    EXPECT_EQ(TextOf(dialog.m_editJoin), "{1}OR{2}");
    dialog.UpdateWindow();
    EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(), Png("smart_dialog")));
}

TEST_F(SelDialogsTest, PlaceholdersWithoutAParameterStayText) {
    // One parameter, three placeholders: only the first gets an edit; the eleventh parameter of
    // another formula has no edit and keeps its value when the condition is added.
    CIndicator* over = Register("OVER", 1, 21, false);
    over->m_arParam.Add(SelParam("N", 1, 9, 4));
    over->m_strParamTip = "Param01 Param02\nParam03";
    CIndicator* many = Register("MANY", 1, 21, false);
    for (int i = 0; i < 11; ++i) many->m_arParam.Add(SelParam("P", 0, 99, static_cast<short>(50 + i)));
    CAutoSelectDialog dialog;
    Show(dialog);
    CTreeCtrl& tree = dialog.m_treeCondition;
    tree.SelectItem(FindNode(tree, nullptr, "MANY"));
    dialog.UpdateWindow();  // no layout: the edits stay hidden and, never filled, read as 0
    dialog.OnAddcondition();
    EXPECT_EQ(0, many->m_arParam[0]->m_nDefault);
    EXPECT_EQ(60, many->m_arParam[10]->m_nDefault);  // beyond the ten edits: kept
    tree.SelectItem(FindNode(tree, nullptr, "OVER"));
    dialog.UpdateWindow();
    EXPECT_TRUE(dialog.m_slots.Edit(0)->IsWindowVisible());
    EXPECT_FALSE(dialog.m_slots.Edit(1)->IsWindowVisible());
    EXPECT_FALSE(dialog.m_slots.Edit(2)->IsWindowVisible());
    EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(), Png("smart_extra_placeholders")));
}

TEST_F(SelDialogsTest, SmartRunStoresTheHitsAndReportsThem) {
    CAutoSelectDialog dialog;
    Show(dialog);
    dialog.OnExcuselStock();
    EXPECT_TRUE(Asked("请加入选股条件"));
    CTreeCtrl& tree = dialog.m_treeCondition;
    tree.SelectItem(FindNode(tree, nullptr, "JXDT"));
    dialog.UpdateWindow();
    dialog.OnAddcondition();

    // Nothing ticked in the scope: refused.
    const HTREEITEM system = dialog.m_treeScope.GetRootItem();
    dialog.m_treeScope.SetCheck(system, FALSE);
    for (HTREEITEM c = dialog.m_treeScope.GetChildItem(system); c;
         c = dialog.m_treeScope.GetNextSiblingItem(c))
        dialog.m_treeScope.SetCheck(c, FALSE);
    dialog.OnExcuselStock();
    EXPECT_TRUE(Asked("请选择选股票范围"));
    dialog.m_treeScope.SetCheck(system, TRUE);

    m_boxes.clear();
    dialog.OnExcuselStock();
    // config_main.ini has no dates: the day data count as old, the question is asked (No).
    EXPECT_TRUE(Asked(kAskDayData));
    EXPECT_EQ(0, m_downloads);
    PollUntilReported(dialog);
    EXPECT_EQ(TextOf(dialog.m_editResult), "选中数量: 1,总数: 2\r\n选中比例: 50.00%");
    EXPECT_EQ(std::vector<DWORD>{600001}, StoredGroup(kResultGroup));
    EXPECT_EQ(2, dialog.m_progress.GetPos());
    EXPECT_EQ(1, dialog.m_nPeriod);
    dialog.UpdateWindow();
    EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(), Png("smart_result")));

    // After a reported run the next condition starts a new list.
    tree.SelectItem(FindNode(tree, nullptr, "PX"));
    dialog.OnAddcondition();
    ASSERT_EQ(1, dialog.m_lstConditions.GetItemCount());
    EXPECT_EQ(dialog.m_lstConditions.GetItemText(0, 1), "PX");
}

TEST_F(SelDialogsTest, TheMinutesWhileOpenWarningIsOwnedByTheDialog) {
    CAutoSelectDialog dialog;
    Show(dialog);
    CTreeCtrl& tree = dialog.m_treeCondition;
    tree.SelectItem(FindNode(tree, nullptr, "JXDT"));
    dialog.UpdateWindow();
    dialog.OnAddcondition();
    // One-minute bars on a Monday morning, the market open: the run is refused with a warning
    // that keeps the modeless dialog from being used behind it.
    dialog.m_cmbPeriod.SetCurSel(0);
    SetClock(20240122, 100000);
    std::vector<HWND> owners;
    platform::ui::SetMessageBoxResponder([&](const platform::ui::MessageBoxInfo& info) {
        if (info.text == condselect::kTextMinuteWhileOpen) owners.push_back(info.owner);
        return (info.type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    });
    dialog.OnExcuselStock();
    ASSERT_EQ(1u, owners.size());
    EXPECT_EQ(dialog.GetSafeHwnd(), owners[0]);
    EXPECT_EQ(0, dialog.m_Status.running);
}

TEST_F(SelDialogsTest, SmartRunIntoAChosenGroupAndClosingDuringARun) {
    CAutoSelectDialog dialog;
    Show(dialog);
    CTreeCtrl& tree = dialog.m_treeCondition;
    tree.SelectItem(FindNode(tree, nullptr, "JXDT"));
    dialog.UpdateWindow();
    dialog.OnAddcondition();

    SelHooks().chooseGroup = []() -> std::optional<CString> { return std::nullopt; };
    dialog.OnAddModule();
    EXPECT_EQ(0, dialog.m_Status.running);
    EXPECT_TRUE(StoredGroup("强势").empty());
    SelHooks().chooseGroup = []() -> std::optional<CString> { return CString("强势"); };
    dialog.OnAddModule();
    PollUntilReported(dialog);
    EXPECT_EQ(std::vector<DWORD>{600001}, StoredGroup("强势"));
    EXPECT_TRUE(StoredGroup(kResultGroup).empty());

    // Closing stops the run; a later poll reports nothing.
    dialog.m_bResultShown = 0;
    dialog.OnExcuselStock();
    dialog.SendMessage(WM_CLOSE);
    dialog.Poll();
    EXPECT_EQ(0, dialog.m_bResultShown);
    EXPECT_TRUE(StoredGroup(kResultGroup).empty());
    EXPECT_EQ(TextOf(dialog.m_editResult), "");
}

TEST_F(SelDialogsTest, HistoryRangeIsCheckedAndKeptUpToToday) {
    CAutoSelectDialog dialog;
    Show(dialog);
    CTreeCtrl& tree = dialog.m_treeCondition;
    tree.SelectItem(FindNode(tree, nullptr, "PX"));
    dialog.OnAddcondition();
    dialog.OnHisdate();
    const LONG today = LocalToday();
    // An end before the begin is refused before anything starts.
    SYSTEMTIME begin = Midnight(20240110), end = Midnight(20240105);
    dialog.m_dateBegin.SetTime(&begin);
    dialog.m_dateEnd.SetTime(&end);
    dialog.OnExcuselStock();
    EXPECT_TRUE(Asked("起始日期应在终止日期之前"));
    EXPECT_FALSE(::KillTimer(dialog.GetSafeHwnd(), kPollTimer));
    // Dates after today are moved to today, and the pickers show it; a range of today alone
    // asks no download question.
    begin = end = Midnight(20991231);
    dialog.m_dateBegin.SetTime(&begin);
    dialog.m_dateEnd.SetTime(&end);
    m_boxes.clear();
    dialog.OnExcuselStock();
    EXPECT_TRUE(m_boxes.empty());
    SYSTEMTIME shown{};
    dialog.m_dateBegin.GetTime(&shown);
    EXPECT_EQ(today, DateOf(shown));
    dialog.m_dateEnd.GetTime(&shown);
    EXPECT_EQ(today, DateOf(shown));
    EXPECT_EQ(today, dialog.m_lStartDate);
    EXPECT_EQ(today, dialog.m_lEndDate);
    PollUntilReported(dialog);
}

TEST_F(SelDialogsTest, RulesAreSavedAndLoadedBehindTheList) {
    namespace fs = std::filesystem;
    fs::remove_all(testsupport::ProgramFolder() / "data" / "autostock");
    CAutoSelectDialog dialog;
    Show(dialog);
    dialog.OnSaverule();
    EXPECT_TRUE(Asked("选股条件列表中无条件,请先加入条件"));
    CTreeCtrl& tree = dialog.m_treeCondition;
    for (const char* name : {"JXDT", "PX"}) {
        tree.SelectItem(FindNode(tree, nullptr, name));
        dialog.UpdateWindow();
        dialog.OnAddcondition();
    }
    dialog.OnOrButton();
    CString proposed;
    SelHooks().saveRuleName = [&](CWnd*, const CString& name) -> std::optional<CString> {
        proposed = name;
        return CString("均线");
    };
    dialog.OnSaverule();  // the folder is made on demand
    EXPECT_EQ(proposed, "JXDT_PX");
    const std::string bytes = testsupport::ReadBytes(testsupport::ProgramFolder() / "data" / "autostock" /
                                                     testsupport::U8(u8"均线.ast"));
    ASSERT_EQ(5u + 2 * 256, bytes.size());
    EXPECT_EQ(2, bytes.back());

    // Loading appends: the old rows stay, a name that is no condition formula is skipped, and a
    // join byte other than 1 or 2 is taken without changing the expression text.
    std::string rule = RuleFileBytes({"PX", "MACD", "SYSP"}, 3);
    testsupport::WriteBytes(
        testsupport::ProgramFolder() / "data" / "autostock" / testsupport::U8(u8"混合.ast"), rule);
    SelHooks().pickRuleName = [](CWnd*) -> std::optional<CString> { return CString("混合"); };
    dialog.OnLoadrule();
    ASSERT_EQ(4, dialog.m_lstConditions.GetItemCount());
    EXPECT_EQ(dialog.m_lstConditions.GetItemText(2, 0), "3");
    EXPECT_EQ(dialog.m_lstConditions.GetItemText(2, 1), "PX");
    EXPECT_EQ(dialog.m_lstConditions.GetItemText(3, 1), "SYSP");
    EXPECT_EQ(3, dialog.m_cJoin);
    EXPECT_EQ(TextOf(dialog.m_editJoin), "{1}OR{2}");
}

TEST_F(SelDialogsTest, NarrowFormPreparesTreesAndPeriodsOnly) {
    CAutoSelectDialog2 dialog;
    Show(dialog);
    EXPECT_EQ(10, dialog.m_cmbPeriod.GetCount());
    CString text;
    dialog.m_cmbPeriod.GetLBText(dialog.m_cmbPeriod.GetCurSel(), text);
    EXPECT_EQ(text, "日线");
    EXPECT_NE(nullptr, FindNode(dialog.m_treeCondition, nullptr, "JXDT"));
    EXPECT_EQ(dialog.m_treeScope.GetItemText(dialog.m_treeScope.GetRootItem()), "系统版块");
    EXPECT_TRUE(dialog.m_treeScope.GetCheck(dialog.m_treeScope.GetRootItem()));
    EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(), Png("smart_narrow")));
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(kIdRun, BN_CLICKED), 0);
    EXPECT_TRUE(dialog.IsWindowVisible());
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(dialog.IsWindowVisible());
}

class SynthesisDialogTest : public SelDialogsTest {
protected:
    void Select(CSynthesisDialog& dialog, const char* name) {
        CTreeCtrl& tree = dialog.m_treeFormula;
        const HTREEITEM item = FindNode(tree, nullptr, name);
        ASSERT_NE(nullptr, item) << name;
        tree.SelectItem(item);
        dialog.UpdateWindow();
    }
};

TEST_F(SynthesisDialogTest, FormulaTabsAndConditionBoxes) {
    CSynthesisDialog dialog;
    Show(dialog);
    EXPECT_EQ(TextOf(dialog), "综合选股");
    EXPECT_EQ(4, dialog.m_tab.GetItemCount());
    CTreeCtrl& tree = dialog.m_treeFormula;
    std::vector<CString> roots;
    for (HTREEITEM r = tree.GetRootItem(); r; r = tree.GetNextSiblingItem(r))
        roots.push_back(tree.GetItemText(r));
    EXPECT_EQ((std::vector<CString>{"技术指标", "条件选股", "交易系统", "五彩K线"}), roots);
    EXPECT_EQ(9u, ChildTexts(tree, tree.GetRootItem()).size());
    EXPECT_NE(nullptr, FindNode(tree, nullptr, "MACD 说明(系统)"));
    EXPECT_NE(nullptr, FindNode(tree, nullptr, "PX 说明(用户)"));
    // The user tab leaves the system formulas out.
    dialog.m_tab.SetCurSel(3);
    dialog.FullFormulaCurTab(0, -1);
    EXPECT_EQ(nullptr, FindNode(tree, nullptr, "MACD"));
    dialog.m_tab.SetCurSel(0);
    dialog.FullFormulaCurTab(0, -1);

    Select(dialog, "MACD");
    ASSERT_EQ(2, dialog.m_cmbVar1.GetCount());  // the plain lines only
    EXPECT_EQ(TextOf(dialog.m_cmbVar1), "DIF");
    ASSERT_EQ(1, dialog.m_cmbVar2.GetCount());
    CString other;
    dialog.m_cmbVar2.GetLBText(0, other);
    EXPECT_EQ(other, "DEA");
    EXPECT_EQ(TextOf(dialog.m_cmbVar2), "");
    EXPECT_EQ(0, dialog.m_cmbCompare.GetCurSel());
    // The plain panel: one row per parameter, its edit at the panel's origin.
    CRect rect;
    dialog.m_slots.Edit(2)->GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
    EXPECT_EQ(CRect(30, 318, 71, 336), rect);
    EXPECT_EQ(dialog.m_slots.Text(1), "26");
    EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(), Png("composite_panel")));

    // An empty second operand is refused.
    dialog.OnBnClickedAddcondition();
    EXPECT_TRUE(Asked("条件设置有误，请在下面的条件设置中设置正确的值！"));
    EXPECT_EQ(0, dialog.m_lstConditions.GetItemCount());

    dialog.m_cmbCompare.SetCurSel(3);
    dialog.m_cmbVar2.SetCurSel(0);
    const SYSTEMTIME day = Midnight(20140307);
    dialog.m_date.SetTime(&day);
    dialog.OnBnClickedAddcondition();
    ASSERT_EQ(1, dialog.m_lstConditions.GetItemCount());
    EXPECT_EQ(dialog.m_lstConditions.GetItemText(0, 1), "14-03-7 MACD(12,26,9):DIF上穿DEA");
    const IndicatorCondInfo& record = *dialog.m_vConditions[0];
    EXPECT_EQ(20140307, record.m_lStartDate);
    ASSERT_EQ(4, record.m_arExp.GetSize());
    EXPECT_EQ(record.m_arExp[3]->m_strExp, "CROSS(DIF,DEA)");
    EXPECT_EQ(1, record.m_arExp[3]->m_nStyle);
    EXPECT_EQ(3, g_MyGetIndicator("MACD", 0)->m_arExp.GetSize());  // the registry's formula is untouched

    m_boxes.clear();
    dialog.OnBnClickedAddcondition();
    EXPECT_TRUE(Asked("添加的条件已有重复，请重新设置！"));
    // A value below the minimum is raised to it in the record and in the edit: a new condition.
    dialog.m_slots.SetText(0, "-5");
    dialog.OnBnClickedAddcondition();
    ASSERT_EQ(2, dialog.m_lstConditions.GetItemCount());
    EXPECT_EQ(dialog.m_slots.Text(0), "2");
    EXPECT_EQ(dialog.m_lstConditions.GetItemText(1, 1), "14-03-7 MACD(2,26,9):DIF上穿DEA");
    EXPECT_EQ(12, g_MyGetIndicator("MACD", 0)->m_arParam[0]->m_nDefault);
    dialog.UpdateWindow();
    EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(), Png("composite_dialog")));

    dialog.m_lstConditions.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    dialog.OnBnClickedDelcondition();
    ASSERT_EQ(1u, dialog.m_vConditions.size());
    EXPECT_EQ(2, dialog.m_vConditions[0]->m_arParam[0]->m_nDefault);
}

TEST_F(SynthesisDialogTest, RunStoresTheHitsAndFreesTheRunButton) {
    CSynthesisDialog dialog;
    Show(dialog);
    dialog.OnBnClickedExcuselstock();
    EXPECT_TRUE(Asked("请加入选股条件"));
    Select(dialog, "PX");
    dialog.m_cmbCompare.SetCurSel(1);  // 大于
    dialog.m_cmbVar2.SetWindowText("10");
    // The engine's today is the fixture's trading day: the condition counts from it.
    const SYSTEMTIME day = Midnight(20240119);
    dialog.m_date.SetTime(&day);
    dialog.OnBnClickedAddcondition();
    ASSERT_EQ(1u, dialog.m_vConditions.size());
    EXPECT_EQ(dialog.m_vConditions[0]->m_arExp[1]->m_strExp, "A>10");
    m_boxes.clear();
    dialog.OnBnClickedExcuselstock();
    EXPECT_TRUE(Asked(kAskDayData));  // the picker is not on today: asked, answered No
    EXPECT_EQ(0, m_downloads);
    EXPECT_FALSE(dialog.m_btnRun.IsWindowEnabled());
    EXPECT_EQ(TextOf(dialog.m_btnRun), "正在选股");
    PollUntilReported(dialog);
    EXPECT_EQ(TextOf(dialog.m_editResult), "选中数量: 1,总数: 2\r\n选中比例: 50.00%");
    EXPECT_EQ(std::vector<DWORD>{600001}, StoredGroup(kResultGroup));
    EXPECT_TRUE(dialog.m_btnRun.IsWindowEnabled());
    EXPECT_EQ(TextOf(dialog.m_btnRun), "执行选股");
    dialog.UpdateWindow();
    EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(), Png("composite_result")));

    // 全部条件相或 at the time of the run: one condition of two is enough.
    Select(dialog, "PX");
    dialog.m_cmbCompare.SetCurSel(2);  // 小于: a second, failing condition for 600001
    dialog.m_cmbVar2.SetWindowText("5");
    dialog.OnBnClickedAddcondition();  // starts a new list after the reported run
    dialog.m_cmbCompare.SetCurSel(1);
    dialog.m_cmbVar2.SetWindowText("10");
    dialog.OnBnClickedAddcondition();
    ASSERT_EQ(2u, dialog.m_vConditions.size());
    dialog.CheckRadioButton(kIdAllAnd, kIdAllOr, kIdAllOr);
    dialog.m_bResultShown = 0;
    dialog.OnBnClickedExcuselstock();
    PollUntilReported(dialog);
    EXPECT_EQ(std::vector<DWORD>{600001}, StoredGroup(kResultGroup));
    dialog.CheckRadioButton(kIdAllAnd, kIdAllOr, kIdAllAnd);
    dialog.m_bResultShown = 0;
    dialog.OnBnClickedExcuselstock();
    PollUntilReported(dialog);
    EXPECT_TRUE(StoredGroup(kResultGroup).empty());
}

TEST_F(SynthesisDialogTest, ClosingDuringARunStopsItAndHidesTheDialog) {
    CSynthesisDialog dialog;
    Show(dialog);
    Select(dialog, "PX");
    dialog.m_cmbCompare.SetCurSel(1);
    dialog.m_cmbVar2.SetWindowText("10");
    dialog.OnBnClickedAddcondition();
    dialog.OnBnClickedExcuselstock();
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);  // 关闭
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_NE(nullptr, dialog.GetSafeHwnd());  // hidden, not destroyed
    dialog.Poll();
    EXPECT_EQ(0, dialog.m_bResultShown);
    EXPECT_TRUE(StoredGroup(kResultGroup).empty());
    EXPECT_EQ(TextOf(dialog.m_editResult), "");
    EXPECT_FALSE(::KillTimer(dialog.GetSafeHwnd(), kPollTimer));
}

TEST_F(SynthesisDialogTest, ARefusedRunStartsNoPollAndKeepsTheStoredGroup) {
    CDWordArray earlier;
    earlier.Add(600002);
    CGroup::CreateClass(kResultClass);
    ASSERT_TRUE(CGroup::CreateGroup(kResultClass, kResultGroup, earlier));
    CSynthesisDialog dialog;
    Show(dialog);
    Select(dialog, "PX");
    dialog.m_cmbCompare.SetCurSel(1);
    dialog.m_cmbVar2.SetWindowText("10");
    dialog.OnBnClickedAddcondition();
    // Minute data while the market is open (a Friday at 10:00): the engine refuses.
    SetClock(20240119, 100000);
    dialog.m_cmbPeriod.SetCurSel(0);
    dialog.OnBnClickedExcuselstock();
    EXPECT_TRUE(Asked(kTextMinuteWhileOpen));
    EXPECT_FALSE(::KillTimer(dialog.GetSafeHwnd(), kPollTimer));  // no poll was started
    EXPECT_TRUE(dialog.m_btnRun.IsWindowEnabled());
    EXPECT_EQ(TextOf(dialog.m_btnRun), "执行选股");
    EXPECT_EQ(0, dialog.m_bResultShown);
    EXPECT_EQ(TextOf(dialog.m_editResult), "");
    EXPECT_EQ(std::vector<DWORD>{600002}, StoredGroup(kResultGroup));
}

TEST_F(SynthesisDialogTest, ViewFormulaAsksThePasswordAndOpensTheEditor) {
    struct FakeEditor : IFormulaDialog {
        int* opened;
        CIndicator** target;
        void SetTarget(CIndicator* t) override { *target = t; }
        INT_PTR DoModal() override {
            ++*opened;
            return IDOK;
        }
    };
    int opened = 0;
    CIndicator* target = nullptr;
    formulakit::FormulaDialogs().formula = [&]() -> std::unique_ptr<IFormulaDialog> {
        auto editor = std::make_unique<FakeEditor>();
        editor->opened = &opened;
        editor->target = &target;
        return editor;
    };
    CString answer = "wrong";
    SelHooks().askPassword = [&](CString& typed) -> INT_PTR {
        typed = answer;
        return IDOK;
    };
    CSynthesisDialog dialog;
    Show(dialog);
    dialog.m_tab.SetCurSel(2);
    dialog.FullFormulaCurTab(0, -1);
    Select(dialog, "SYSP");
    dialog.OnBnClickedButtonFormula();
    EXPECT_TRUE(Asked("密码错误!"));
    EXPECT_EQ(0, opened);
    answer = "pw";
    dialog.OnBnClickedButtonFormula();
    EXPECT_EQ(1, opened);
    EXPECT_EQ(g_MyGetIndicator("SYSP", 1), target);
    EXPECT_NE(nullptr,
              FindNode(dialog.m_treeFormula, nullptr, "SYSP 说明(系统)"));  // the tab was filled again
    formulakit::FormulaDialogs().formula = nullptr;
    Select(dialog, "MACD");
    dialog.OnBnClickedButtonFormula();  // no editor installed: nothing happens
    EXPECT_EQ(1, opened);
}

}  // namespace
