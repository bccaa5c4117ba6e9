/*
 * Lets the user pick indicators from a tree, set their parameters, join them with and/or and run a
 * stock selection over the chosen scope. Selecting a tree node sets m_pCurIndicator, from which
 * painting lays out the parameter panel; adding it puts a row in m_lstConditions and a pointer in
 * m_arrConditions, and the two must keep the same order. Both run buttons lead to StartRun, which
 * checks the inputs, settles dates and period and starts m_CondStocks; kMsgSelOver then brings the
 * end of the run back. Rule files keep the indicator names and the join.
 */
#include "src/condselect/AutoSelectDialog.h"

#include "src/condselect/SelCommon.h"
#include "src/condselect/SelDialogHooks.h"
#include "src/condselect/SelRuleFile.h"
#include "src/condselect/SelRun.h"
#include "src/condselect/SelScope.h"
#include "src/condselect/SelTrees.h"

#include "src/formulakit/IndicatorRegistry.h"

#include "platform/afx/DataExchange.h"
#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/ListCtrl.h"
#include "platform/controls/MessageBox.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"

#include <string>
#include <vector>

using namespace condselect;

IMPLEMENT_DYNAMIC(CAutoSelectDialog, CMyDialog)

namespace {

constexpr int kPanelX = 240;
constexpr int kPanelY = 18;

// DoDataExchange binds entry i to m_buttons[i], so this order fixes which button object stands for
// which command.
constexpr UINT kButtonIds[8] = {kIdAddCondition, kIdDelCondition, kIdAndButton, kIdOrButton,
                                kIdRun,          kIdRunIntoGroup, kIdSaveRule,  kIdLoadRule};

void Tell(CWnd* owner, const char* text, const char* caption = "提示") {
    ::MessageBox(owner->GetSafeHwnd(), text, caption, MB_OK);
}

// The parameter values of an indicator, in order.
std::vector<short> DefaultValues(const CIndicator* indicator) {
    std::vector<short> values;
    // A null parameter still adds a 0, so the later values keep their positions.
    for (INT_PTR j = 0; j < indicator->m_arParam.GetSize(); ++j)
        values.push_back(indicator->m_arParam[j] ? indicator->m_arParam[j]->m_nDefault : 0);
    return values;
}

// Seconds since 1970 of a picker's date and time, as local calendar arithmetic.
int64_t PickerSeconds(const SYSTEMTIME& t) {
    const LONG date = DateOf(t);
    const int days = DaysBetween(date, 19700101);
    // The cast makes the sum 64-bit: in 32 bits days * 86400 would overflow after 24855 days, in
    // 2038. One day and 01:00:00 give 86400 + 3600 = 90000.
    return static_cast<int64_t>(days) * 86400 + t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
}

}  // namespace

CAutoSelectDialog::CAutoSelectDialog(CWnd* pParent) : CSelectionDialog(IDD, pParent) {}

CAutoSelectDialog::~CAutoSelectDialog() {
    // The destructor body runs before the members are destroyed, so the run is told to stop while
    // the condition and stock arrays handed to Play still exist.
    m_CondStocks.Stop();
}

const platform::ui::MessageTable* CAutoSelectDialog::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CAutoSelectDialog>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CAutoSelectDialog::OnAddcondition>(kIdAddCondition),
        Map::Command<&CAutoSelectDialog::OnDelcondition>(kIdDelCondition),
        Map::Notify<&CAutoSelectDialog::OnSelchangedSelconditionTree>(kIdConditionTree, TVN_SELCHANGED),
        Map::Command<&CAutoSelectDialog::OnAndButton>(kIdAndButton),
        Map::Command<&CAutoSelectDialog::OnOrButton>(kIdOrButton),
        Map::Notify<&CAutoSelectDialog::OnClickSelscopeTree>(kIdScopeTree, NM_CLICK),
        Map::Command<&CAutoSelectDialog::OnExcuselStock>(kIdRun),
        Map::Command<&CAutoSelectDialog::OnAddModule>(kIdRunIntoGroup),
        Map::Command<&CAutoSelectDialog::OnSaverule>(kIdSaveRule),
        Map::Command<&CAutoSelectDialog::OnLoadrule>(kIdLoadRule),
        Map::Command<&CAutoSelectDialog::OnVarperio>(kIdVarPeriod),
        Map::Command<&CAutoSelectDialog::OnFuquan>(kIdAdjust),
        Map::Command<&CAutoSelectDialog::OnHisdate>(kIdHistory),
        Map::Message<&CAutoSelectDialog::NotfifySelOver>(kMsgSelOver),
    };
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

void CAutoSelectDialog::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdConditionTree, m_treeCondition);
    DDX_Control(pDX, kIdScopeTree, m_treeScope);
    DDX_Control(pDX, kIdConditionList, m_lstConditions);
    DDX_Control(pDX, kIdJoinExpression, m_editJoin);
    DDX_Control(pDX, kIdResultText, m_editResult);
    DDX_Control(pDX, kIdPeriod, m_cmbPeriod);
    DDX_Control(pDX, kIdBeginDate, m_dateBegin);
    DDX_Control(pDX, kIdEndDate, m_dateEnd);
    DDX_Control(pDX, kIdProgress, m_progress);
    DDX_Control(pDX, kIdVarPeriod, m_chkVarPeriod);
    DDX_Control(pDX, kIdAdjust, m_chkFuquan);
    DDX_Control(pDX, kIdHistory, m_chkHisDate);
    for (int i = 0; i < 8; ++i) DDX_Control(pDX, static_cast<int>(kButtonIds[i]), m_buttons[i]);
    DDX_Check(pDX, kIdVarPeriod, m_bVarPeriod);
    DDX_Check(pDX, kIdAdjust, m_bFuquan);
    DDX_Check(pDX, kIdHistory, m_bHisDate);
}

BOOL CAutoSelectDialog::OnInitDialog() {
    // Comes first because the controls must be attached through DoDataExchange before the lines
    // below fill them.
    CMyDialog::OnInitDialog();
    m_bResultShown = 0;
    m_strGroupName = kResultGroup;
    m_slots.Create(this);
    for (CCheckBoxBase* box : {&m_chkVarPeriod, &m_chkFuquan, &m_chkHisDate}) box->SetFontSize(100);

    // The image list has to be made before the two trees that are given it.
    MakeSelImageList(m_ImageList, 0);
    InitConditionTree(m_treeCondition, m_ImageList);
    InitScopeTree(m_treeScope, m_ImageList);
    AddConditionColumns(m_lstConditions, 80);

    const LONG today = LocalToday();
    const SYSTEMTIME end = Midnight(today);
    m_dateEnd.SetTime(&end);
    const CString stored = ReadMainIni("DayItem", "BeginTime", "20120101");
    // An empty setting and one that StoredDate turns into 0 both fall back to 20070101; the
    // 20120101 above applies only when the entry is missing.
    LONG first = stored.IsEmpty() ? 20070101 : StoredDate(stored);
    if (first == 0) first = 20070101;
    const SYSTEMTIME begin = Midnight(first);
    m_dateBegin.SetTime(&begin);
    // Both pickers start disabled and are switched by OnHisdate, since the dates count only for a
    // history run.
    m_dateBegin.EnableWindow(FALSE);
    m_dateEnd.EnableWindow(FALSE);

    FillPeriodBox(m_cmbPeriod);
    m_Status.running = 0;
    return TRUE;
}

// ---- the parameter panel ----------------------------------------------------------------------

void CAutoSelectDialog::OnSelchangedSelconditionTree(NMHDR*, LRESULT* pResult) {
    if (pResult) *pResult = 0;
    const HTREEITEM item = m_treeCondition.GetSelectedItem();
    // With no selected item the previous indicator stays current.
    if (item) m_pCurIndicator = NodeIndicator(m_treeCondition, item);
    if (m_pCurIndicator) {
        // The edits of the previous indicator are hidden before the repaint, because the new
        // layout may use fewer of them.
        m_slots.HideAll();
        Invalidate(TRUE);
    }
}

void CAutoSelectDialog::OnPaint() {
    CMyDialog::OnPaint();
    CPaintDC dc(this);
    if (m_pCurIndicator) DrawParam(&dc);
}

// Draws the current indicator's layout text one line at a time, each kParamLineStep below the
// last, or a fixed text when there is no layout. The caller must have checked m_pCurIndicator.
void CAutoSelectDialog::DrawParam(CDC* dc) {
    const PanelDrawing drawing(dc);
    const CString& layout = m_pCurIndicator->m_strParamTip;
    if (layout.IsEmpty()) {
        dc->TextOut(kPanelX, kPanelY, kNoParamsText);
    } else {
        // Declared outside the loop so that slot numbering can run on across the lines instead of
        // starting again on each.
        int slot = 0;
        int y = kPanelY;
        for (const CString& line : SplitLayoutText(layout)) {
            m_slots.DrawLine(dc, kPanelX, y, line, slot, m_pCurIndicator);
            y += kParamLineStep;
        }
    }
}

// ---- the condition list -----------------------------------------------------------------------

void CAutoSelectDialog::AppendRow(CIndicator* indicator) {
    // The row text shows the parameters' defaults at the moment of the call, so any change to them
    // must be made before the row is appended.
    AppendConditionRow(m_lstConditions, ConditionListText(indicator->m_strName, DefaultValues(indicator)));
}

void CAutoSelectDialog::OnAddcondition() {
    if (!m_pCurIndicator) return;
    // After a run has put its result on show, the first add starts a new condition list: the rows
    // and the stored pointers are cleared together.
    if (m_bResultShown) {
        m_lstConditions.DeleteAllItems();
        m_arrConditions.RemoveAll();
        m_bResultShown = 0;
    }
    for (INT_PTR i = 0; i < m_arrConditions.GetSize(); ++i)
        if (m_arrConditions[i] == m_pCurIndicator) {
            Tell(this, "该指标已在列表中");
            return;
        }
    // The typed values become the parameters' defaults, within their limits. Parameters
    // beyond the ten edits keep theirs.
    for (INT_PTR j = 0; j < m_pCurIndicator->m_arParam.GetSize() && j < kParamSlots; ++j)
        if (CParam* param = m_pCurIndicator->m_arParam[j])
            m_slots.TakeTypedDefault(static_cast<int>(j), *param);
    // Follows the loop above because AppendRow reads the defaults just stored. They live in the
    // indicator itself, so a later rebuild in OnDelcondition shows them as well.
    AppendRow(m_pCurIndicator);
    m_arrConditions.Add(m_pCurIndicator);
    // Comes last, since the expression is made from the number of rows now in the list.
    RefreshJoin();
}

// Removes the first selected row only, then rebuilds the list from m_arrConditions. With A, B, C
// and row 1 selected, B leaves the array and the list is refilled with A, C.
void CAutoSelectDialog::OnDelcondition() {
    int row = -1;
    for (int i = 0; i < m_lstConditions.GetItemCount(); ++i)
        if (m_lstConditions.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) {
            row = i;
            break;
        }
    // The array is checked as well as the list, because a row may have no condition behind it.
    if (row < 0 || row >= m_arrConditions.GetSize()) return;
    m_arrConditions.RemoveAt(row);
    m_lstConditions.DeleteAllItems();
    for (INT_PTR i = 0; i < m_arrConditions.GetSize(); ++i)
        AppendRow(static_cast<CIndicator*>(m_arrConditions[i]));
    RefreshJoin();
}

// Rewrites the join expression for the current rows by calling the handler of the chosen join: 1
// is and, 2 is or. While neither has been chosen the expression is left alone.
void CAutoSelectDialog::RefreshJoin() {
    if (m_cJoin == 1)
        OnAndButton();
    else if (m_cJoin == 2)
        OnOrButton();
}

void CAutoSelectDialog::OnAndButton() {
    m_cJoin = 1;
    m_editJoin.SetWindowText(JoinExpression(m_lstConditions.GetItemCount(), 1));
}

void CAutoSelectDialog::OnOrButton() {
    m_cJoin = 2;
    m_editJoin.SetWindowText(JoinExpression(m_lstConditions.GetItemCount(), 2));
}

// ---- options and scope -------------------------------------------------------------------------

void CAutoSelectDialog::OnVarperio() {
    m_bVarPeriod = !m_bVarPeriod;
}

void CAutoSelectDialog::OnFuquan() {
    m_bFuquan = !m_bFuquan;
}

// Flips the flag and lets the pickers follow it, so they can be edited only while a history range
// is in use.
void CAutoSelectDialog::OnHisdate() {
    m_bHisDate = !m_bHisDate;
    m_dateBegin.EnableWindow(m_bHisDate ? TRUE : FALSE);
    m_dateEnd.EnableWindow(m_bHisDate ? TRUE : FALSE);
}

void CAutoSelectDialog::OnClickSelscopeTree(NMHDR*, LRESULT* pResult) {
    if (pResult) *pResult = 0;
    POINT point{};
    ::GetCursorPos(&point);
    m_treeScope.ScreenToClient(&point);
    SpreadClickedTick(m_treeScope, point);
}

// ---- a run --------------------------------------------------------------------------------------

void CAutoSelectDialog::OnExcuselStock() {
    // A second click is ignored while a run is going on.
    if (m_Status.running == 1) return;
    StartRun(false);
}

void CAutoSelectDialog::OnAddModule() {
    if (m_Status.running == 1) return;
    const auto& choose = SelHooks().chooseGroup;
    // A hook that is not set counts like a cancelled choice: no run starts and m_strGroupName
    // stays as it was.
    const std::optional<CString> group = choose ? choose() : std::nullopt;
    if (!group) return;
    m_strGroupName = *group;
    StartRun(true);
}

// Does the work of both run buttons. The checks come first, so a refused input leaves the stored
// dates, the result text and the period untouched. Data and control then pass to PlayAndPoll,
// which receives the call that starts the selection.
void CAutoSelectDialog::StartRun(bool intoGroup) {
    // Writes the flags back into the boxes, so what the user sees matches the values the run uses.
    m_chkVarPeriod.SetCheck(m_bVarPeriod);
    m_chkFuquan.SetCheck(m_bFuquan);
    m_chkHisDate.SetCheck(m_bHisDate);
    const SelRun run = RunOf(*this);
    if (!CheckRunInputs(run, m_lstConditions.GetItemCount() != 0)) return;
    const LONG today = LocalToday();
    // Both dates stay 0 when no history range is wanted.
    LONG begin = 0, end = 0;
    if (m_bHisDate) {
        SYSTEMTIME b{}, e{};
        m_dateBegin.GetTime(&b);
        m_dateEnd.GetTime(&e);
        if ((PickerSeconds(e) - PickerSeconds(b)) / 3600 < 0) {
            Tell(this, "起始日期应在终止日期之前", "");
            return;
        }
        // Either end of the range is cut back to today's midnight when it lies later, and the
        // picker shows the change. An end date of tomorrow becomes today; cutting both to the same
        // limit cannot reverse their order.
        const SYSTEMTIME t = Midnight(today);
        if (PickerSeconds(b) > PickerSeconds(t)) {
            b = t;
            m_dateBegin.SetTime(&b);
        }
        if (PickerSeconds(e) > PickerSeconds(t)) {
            e = t;
            m_dateEnd.SetTime(&e);
        }
        // Only the calendar dates go on from here; the pickers' times of day are dropped.
        begin = DateOf(b);
        end = DateOf(e);
    }
    m_lStartDate = begin;
    m_lEndDate = end;
    m_editResult.SetWindowText("");
    // A plain run resets the name, so a group chosen for an earlier run is not used again.
    if (!intoGroup) m_strGroupName = kResultGroup;

    const int index = m_cmbPeriod.GetCurSel();
    // Without a history range the local data must reach the market's day; a range is checked
    // against the calendar dates of its pickers.
    const std::optional<DataQuestion> question =
        LocalDataQuestion(intoGroup ? RunButton::IntoGroup : RunButton::Select, index, m_bHisDate != 0, begin,
                          end, m_bHisDate ? today : LocalDataDay(today), ReadLocalDataDates);
    // The answer decides only whether the download hook is called; the run goes on either way.
    if (question && ::MessageBox(GetSafeHwnd(), question->text, question->caption, MB_YESNO) == IDYES) {
        if (const auto& download = SelHooks().downloadHistory) download();
    }
    m_nPeriod = PeriodCodeFromIndex(index);
    // The lambda reads the period, dates and options from the members when it is called, so they
    // must all be set by now.
    PlayAndPoll(run, [this] {
        return m_CondStocks.Play(m_arrConditions, m_cJoin, m_arrStockIds, m_nPeriod, m_bFuquan, m_bVarPeriod,
                                 m_lStartDate, m_lEndDate, 0);
    });
}

LRESULT CAutoSelectDialog::NotfifySelOver(WPARAM, LPARAM) {
    // StartRun's description of the run was a local, so a new one is built from the dialog here.
    ShowRunEnd(RunOf(*this));
    return 1;
}

// ---- rule files ----------------------------------------------------------------------------------

void CAutoSelectDialog::OnSaverule() {
    if (m_lstConditions.GetItemCount() == 0) {
        Tell(this, "选股条件列表中无条件,请先加入条件");
        return;
    }
    CString proposed;
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < m_arrConditions.GetSize(); ++i) {
        const auto* indicator = static_cast<const CIndicator*>(m_arrConditions[i]);
        names.emplace_back(indicator->m_strName.GetString());
        if (i > 0) proposed += "_";
        // The suggested name is the indicator names joined by underscores: MA and KDJ give MA_KDJ.
        proposed += indicator->m_strName;
    }
    const auto& ask = SelHooks().saveRuleName;
    const std::optional<CString> name = ask ? ask(this, proposed) : std::nullopt;
    if (!name) return;
    // The folder is ensured first, and the write is skipped if that fails. Parameter values are
    // not passed on, so a loaded rule shows the indicators' defaults at that time.
    if (!EnsureRuleFolder() || !WriteRuleFile(*name, names, static_cast<unsigned char>(m_cJoin)))
        Tell(this, "选股方案无法保存");
}

void CAutoSelectDialog::OnLoadrule() {
    const auto& pick = SelHooks().pickRuleName;
    const std::optional<CString> name = pick ? pick(this) : std::nullopt;
    if (!name || name->IsEmpty()) return;
    const std::optional<SelRule> rule = ReadRuleFile(*name);
    if (!rule) return;
    for (const std::string& formula : rule->names) {
        CIndicator* indicator = g_MyGetIndicator(formula.c_str(), 1);
        // Names that no longer resolve to an indicator are skipped, and the rest of the rule still
        // loads.
        if (!indicator) continue;
        AppendRow(indicator);
        m_arrConditions.Add(indicator);
    }
    // A rule without a join leaves the current choice in place. The refresh follows the loop
    // because the expression depends on the final row count.
    if (rule->join) {
        m_cJoin = static_cast<char>(*rule->join);
        RefreshJoin();
    }
}
