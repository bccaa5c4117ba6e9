/*
 * Turns formulas picked in a tree into a list of conditions and runs the stock selection engine
 * over them. A picked node sets m_pSelIndicator, which fills the line boxes and, through a
 * repaint, the parameter panel. Adding a condition copies that formula into a record in
 * m_vConditions and appends a row to the list, so that a row and its record share one index. A run
 * passes the records, the scope's stocks and the period to the engine; the base class's timer then
 * calls NotfifySelOver, which frees the run button once the run has ended.
 */
#include "src/condselect/SynthesisDialog.h"

#include "src/condselect/SelCommon.h"
#include "src/condselect/SelDialogHooks.h"
#include "src/condselect/SelRules.h"
#include "src/condselect/SelRun.h"
#include "src/condselect/SelScope.h"
#include "src/condselect/SelTrees.h"

#include "src/formulakit/FormulaDialogs.h"
#include "src/formulakit/FormulaResources.h"
#include "src/formulakit/FormulaTree.h"

#include "platform/core/WipeString.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/ListCtrl.h"
#include "platform/controls/MessageBox.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Resources.h"

using namespace condselect;

// The runtime class chain goes straight to CDialog, because the template base between them
// declares no runtime class of its own.
IMPLEMENT_DYNAMIC(CSynthesisDialog, CDialog)

namespace {

// Top left corner of the parameter panel in client coordinates; DrawParam steps down from here by
// kParamLineStep for each line.
constexpr int kOriginX = 30;
constexpr int kOriginY = 280;
constexpr const char* kRunText = "执行选股";
constexpr const char* kRunningText = "正在选股";
constexpr const char* kBadCondition = "条件设置有误，请在下面的条件设置中设置正确的值！";
constexpr const char* kDuplicate = "添加的条件已有重复，请重新设置！";

// For a combo box this is the text in its edit part, so a number typed into the second box is read
// the same way as a picked line name.
CString WindowTextOf(const CWnd& wnd) {
    CString text;
    wnd.GetWindowText(text);
    return text;
}

}  // namespace

// Composite mode is set once here, before a run can start.
CSynthesisDialog::CSynthesisDialog(CWnd* pParent) : CSelectionDialog(IDD, pParent) {
    m_CondStocks.SetZongHe(1);
}

// The engine is stopped while m_vConditions and the controls still exist, since members are
// destroyed only after this body. The window's controls are not touched here, unlike in
// StopForClosing.
CSynthesisDialog::~CSynthesisDialog() {
    m_CondStocks.Stop();
}

const platform::ui::MessageTable* CSynthesisDialog::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CSynthesisDialog>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CSynthesisDialog::OnSelchangeTab>(kIdFormulaTabs, TCN_SELCHANGE),
        Map::Notify<&CSynthesisDialog::OnSelchangedSelconditionTree>(kIdConditionTree, TVN_SELCHANGED),
        Map::Command<&CSynthesisDialog::OnBnClickedButtonUse>(kIdUsage),
        Map::Command<&CSynthesisDialog::OnBnClickedButtonFormula>(kIdViewFormula),
        Map::Command<&CSynthesisDialog::OnBnClickedAddcondition>(kIdAddCondition),
        Map::Command<&CSynthesisDialog::OnBnClickedExcuselstock>(kIdRun),
        Map::Message<&CSynthesisDialog::NotfifySelOver>(kMsgSelOver),
        Map::Command<&CSynthesisDialog::OnBnClickedFuquan>(kIdAdjust),
        Map::Command<&CSynthesisDialog::OnBnClickedDelcondition>(kIdDelCondition),
        Map::Control<&CSynthesisDialog::OnSelchangeComboVar1>(kIdFirstLine, CBN_SELCHANGE),
        Map::Command<&CSynthesisDialog::OnBnClickedCancel>(IDCANCEL),
    };
    // Messages without an entry go on to CDialog's table. The base template adds no table, as its
    // timer and close handling are virtual overrides. The table is static because callers keep
    // using the returned pointer.
    static const platform::ui::MessageTable kTable(kEntries, CDialog::GetMessageTable());
    return &kTable;
}

// Attaches the member objects to the template's controls, including m_treeScope and m_progress of
// the base class. OnInitDialog can use them only after this has run.
void CSynthesisDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdFormulaTabs, m_tab);
    DDX_Control(pDX, kIdConditionTree, m_treeFormula);
    DDX_Control(pDX, kIdScopeTree, m_treeScope);
    DDX_Control(pDX, kIdFirstLine, m_cmbVar1);
    DDX_Control(pDX, kIdSecondLine, m_cmbVar2);
    DDX_Control(pDX, kIdCompare, m_cmbCompare);
    DDX_Control(pDX, kIdBeginDate, m_date);
    DDX_Control(pDX, kIdConditionList, m_lstConditions);
    DDX_Control(pDX, kIdProgress, m_progress);
    DDX_Control(pDX, kIdRun, m_btnRun);
    DDX_Control(pDX, kIdPeriod, m_cmbPeriod);
    DDX_Control(pDX, kIdResultText, m_editResult);
    DDX_Control(pDX, kIdNote, m_stNote);
    // The radio group starts at kIdAllAnd, so index 0 means that all conditions must hold.
    // OnBnClickedExcuselstock passes the engine the opposite coding.
    DDX_Radio(pDX, kIdAllAnd, m_nCombination);
    DDX_Check(pDX, kIdAdjust, m_bFuquan);
}

BOOL CSynthesisDialog::OnInitDialog() {
    // Must come first: the control members used below are attached during this call.
    CDialog::OnInitDialog();
    SetWindowText("综合选股");
    m_bResultShown = 0;
    InitCond1();
    CreateParamEdit();
    m_stNote.SetFontColor(RGB(255, 0, 0));
    m_stNote.SetBkColor(RGB(240, 240, 240));
    m_stNote.SetBorderColor(RGB(240, 240, 240));
    m_strGroupName = kResultGroup;
    // The run button's handler tests this field before a poll has filled m_Status, so it needs a
    // defined start value.
    m_Status.running = 0;
    int tab = 0;
    // The order of the tabs is part of the logic: FullFormulaCurTab passes the tab's index as the
    // kind of tree to fill, 0 by group, 1 all, 2 system and 3 user.
    for (const char* text : {"条件组", "全部条件", "系统条件", "用户条件"}) m_tab.InsertItem(tab++, text);
    FillPeriodBox(m_cmbPeriod);

    AddConditionColumns(m_lstConditions, 120);

    // The list has to exist before either tree uses it; the formula tree and the scope tree share
    // it.
    MakeSelImageList(m_ImageList, 1);
    m_treeFormula.SetImageList(&m_ImageList, TVSIL_NORMAL);
    m_treeFormula.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    // Kind 0 matches the first tab.
    FullFormulaGroupTree();
    m_treeFormula.Expand(m_treeFormula.GetRootItem(), TVE_EXPAND);
    InitScopeTree(m_treeScope, m_ImageList);
    return TRUE;
}

// ---- trees ------------------------------------------------------------------------------------

void CSynthesisDialog::FullFormulaGroupTree() {
    formulakit::FillFormulaTree(m_treeFormula, 0);
}

void CSynthesisDialog::FullFormulaAllTree() {
    formulakit::FillFormulaTree(m_treeFormula, 1);
}

void CSynthesisDialog::FullFormulaSystemTree() {
    formulakit::FillFormulaTree(m_treeFormula, 2);
}

void CSynthesisDialog::FullFormulaUserTree() {
    formulakit::FillFormulaTree(m_treeFormula, 3);
}

// The tab index doubles as the fill code. With the third tab current, GetCurSel gives 2, the same
// code that FullFormulaSystemTree uses.
void CSynthesisDialog::FullFormulaCurTab(short, short) {
    formulakit::FillFormulaTree(m_treeFormula, m_tab.GetCurSel());
}

void CSynthesisDialog::OnSelchangeTab(NMHDR*, LRESULT* pResult) {
    if (pResult) *pResult = 0;
    FullFormulaCurTab(0, -1);
}

// Makes the picked node's formula the current one. With no selected item the previous formula
// stays; a node without a formula sets the pointer to null, and Add, Usage and the panel then do
// nothing.
void CSynthesisDialog::OnSelchangedSelconditionTree(NMHDR*, LRESULT* pResult) {
    if (pResult) *pResult = 0;
    const HTREEITEM item = m_treeFormula.GetSelectedItem();
    if (item) m_pSelIndicator = NodeIndicator(m_treeFormula, item);
    if (!m_pSelIndicator) return;
    InitCond2();
    // The edits of the previous formula are hidden before the repaint, in which DrawParam lays out
    // the new formula's lines.
    HideAllControl();
    Invalidate(TRUE);
}

// ---- condition boxes and the panel ---------------------------------------------------------------

void CSynthesisDialog::InitCond1() {
    m_cmbCompare.ResetContent();
    for (const char* text : kCompareTexts) m_cmbCompare.AddString(text);
}

void CSynthesisDialog::InitCond2() {
    m_cmbCompare.SetCurSel(0);
    m_cmbVar1.ResetContent();
    if (m_pSelIndicator)
        for (INT_PTR i = 0; i < m_pSelIndicator->m_arExp.GetSize(); ++i) {
            const CExpression* line = m_pSelIndicator->m_arExp[i];
            // Only output lines of style 1 can be compared; the line that a condition appends gets
            // the same style.
            if (line && line->m_nStyle == 1) m_cmbVar1.AddString(line->m_strName);
        }
    if (m_cmbVar1.GetCount() > 0) m_cmbVar1.SetCurSel(0);
    // Called directly because SetCurSel sends no CBN_SELCHANGE, so the second box would otherwise
    // keep the old formula's lines.
    InitCond3();
}

// Offers as second line each line but the selected first one: with A, B and C in the first box and
// B selected, the second gets A and C. A number typed earlier is cleared too.
void CSynthesisDialog::InitCond3() {
    m_cmbVar2.ResetContent();
    m_cmbVar2.SetWindowText("");
    const int selected = m_cmbVar1.GetCurSel();
    for (int i = 0; i < m_cmbVar1.GetCount(); ++i) {
        if (i == selected) continue;
        CString text;
        m_cmbVar1.GetLBText(i, text);
        m_cmbVar2.AddString(text);
    }
}

void CSynthesisDialog::OnSelchangeComboVar1() {
    InitCond3();
}

void CSynthesisDialog::CreateParamEdit() {
    m_slots.Create(this);
}

void CSynthesisDialog::HideAllControl() {
    m_slots.HideAll();
}

void CSynthesisDialog::OnPaint() {
    // Constructed even when no formula is selected, because it validates the update region;
    // without it Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (m_pSelIndicator) DrawParam(&dc);
}

// Draws the parameters in one of three ways: by the formula's own tip text, by a generated line
// for each parameter, or as a note that there are none.
void CSynthesisDialog::DrawParam(CDC* dc) {
    const PanelDrawing drawing(dc);
    const CIndicator* formula = m_pSelIndicator;
    const INT_PTR params = formula->m_arParam.GetSize();
    int slot = 0;
    if (!formula->m_strParamTip.IsEmpty()) {
        int y = kOriginY;
        for (const CString& line : SplitLayoutText(formula->m_strParamTip)) {
            // Tip lines are no longer drawn once slot has reached the number of parameters.
            if (slot >= params) break;
            m_slots.DrawLine(dc, kOriginX, y, line, slot, formula);
            y += kParamLineStep;
        }
    } else if (params > 0) {
        for (INT_PTR i = 0; i < params; ++i) {
            const CParam* param = formula->m_arParam[i];
            if (!param) continue;
            CString line;
            // Numbering shown to the user starts at 1: the parameter at i = 2 reads "Param#3" and
            // stands two line steps below kOriginY. A null entry leaves its line blank, since the
            // position follows i.
            line.Format("Param#%d:%s (%d--%d)", static_cast<int>(i + 1), param->m_strName.GetString(),
                        param->m_nMin, param->m_nMax);
            m_slots.DrawLine(dc, kOriginX, kOriginY + kParamLineStep * static_cast<int>(i), line, slot,
                             formula);
        }
    } else {
        dc->TextOut(kOriginX, kOriginY, kNoParamsText);
    }
}

// ---- conditions ---------------------------------------------------------------------------------

void CSynthesisDialog::OnBnClickedAddcondition() {
    if (!m_pSelIndicator) return;
    // The first add after a shown result starts a new set. Rows and records are cleared together
    // to keep their indexes equal.
    if (m_bResultShown) {
        m_lstConditions.DeleteAllItems();
        m_vConditions.clear();
        m_bResultShown = 0;
    }
    auto record = std::make_unique<IndicatorCondInfo>();
    // The typed values and the extra line go into this copy, not into the formula that
    // m_pSelIndicator points to.
    record->Copy(m_pSelIndicator);
    auto line = std::make_unique<CExpression>();
    line->m_nStyle = 1;
    line->m_nColor = -1;
    line->m_nWidth = 1;

    const CString first = WindowTextOf(m_cmbVar1);
    const CString second = WindowTextOf(m_cmbVar2);
    const CString compare = WindowTextOf(m_cmbCompare);
    const CString text = ConditionText(first, second, m_cmbCompare.GetCurSel());
    // An empty text from ConditionText also counts as a bad condition, even when all three boxes
    // are filled.
    if (first.IsEmpty() || second.IsEmpty() || compare.IsEmpty() || text.IsEmpty()) {
        ::MessageBox(GetSafeHwnd(), kBadCondition, "提示", MB_OK);
        return;
    }
    line->m_strExp = text;
    // After release the line is held by the record's array and no longer freed by this function.
    record->m_arExp.Add(line.release());

    SYSTEMTIME picked{};
    m_date.GetTime(&picked);
    record->m_lStartDate = DateOf(picked);

    std::vector<short> values;
    for (INT_PTR i = 0; i < record->m_arParam.GetSize(); ++i) {
        CParam* param = record->m_arParam[i];
        if (!param) continue;
        // Parameters beyond the ten edits keep their values.
        if (i < kParamSlots) m_slots.TakeTypedDefault(static_cast<int>(i), *param);
        values.push_back(param->m_nDefault);
    }
    // Compared only now, when the record has its date, comparison line and parameter values.
    for (const auto& stored : m_vConditions)
        if (stored->IsSameCondition(*record)) {
            ::MessageBox(GetSafeHwnd(), kDuplicate, "提示", MB_OK);
            return;
        }
    // The row goes in before the move, because its label still reads the record, which is null
    // afterwards.
    AppendConditionRow(m_lstConditions, ConditionRowLabel(record->m_lStartDate, record->m_strName, values,
                                                          first, compare, second));
    m_vConditions.push_back(std::move(record));
}

// Deletes the first selected row and its record, then returns; further selected rows need another
// click. Erasing both at the same index keeps the later rows matched with their records.
void CSynthesisDialog::OnBnClickedDelcondition() {
    for (int row = 0; row < m_lstConditions.GetItemCount(); ++row) {
        if (!(m_lstConditions.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)) continue;
        if (row < static_cast<int>(m_vConditions.size())) m_vConditions.erase(m_vConditions.begin() + row);
        m_lstConditions.DeleteItem(row);
        return;
    }
}

// ---- formula buttons ------------------------------------------------------------------------------

void CSynthesisDialog::OnBnClickedButtonUse() {
    if (!m_pSelIndicator) return;
    if (const auto& show = SelHooks().showUsage) show(*m_pSelIndicator);
}

void CSynthesisDialog::OnBnClickedButtonFormula() {
    // Taken from the tree's selection at the moment of the click, not from m_pSelIndicator.
    CIndicator* formula = NodeIndicator(m_treeFormula, m_treeFormula.GetSelectedItem());
    if (!formula) return;
    if (!formula->m_strPassword.IsEmpty()) {
        CString typed;
        const auto& ask = SelHooks().askPassword;
        // A formula with a password stays closed when no password prompt is installed or the
        // prompt is cancelled.
        if (!ask || ask(typed) != IDOK) return;
        const bool accepted = formula->CheckPassword(typed.GetString());
        // Wiped before the result is looked at, so the typed password is cleared whether it was
        // right or wrong.
        platform::WipeString(typed);
        if (!accepted) {
            ::MessageBox(GetSafeHwnd(), "密码错误!", "提示", MB_OK | MB_ICONERROR);
            return;
        }
    }
    // The formula editor comes from the formula library; without it the button does nothing.
    const auto& make = formulakit::FormulaDialogs().formula;
    std::unique_ptr<IFormulaDialog> editor = make ? make() : nullptr;
    if (!editor) return;
    editor->SetTarget(formula);
    INT_PTR answer = IDCANCEL;
    {
        formulakit::ResourceModule();
        platform::ui::ScopedResourceLibrary resources("formulakit.dll");
        // The block limits the resource scope to the modal editor; it has ended before the tree is
        // refilled below.
        answer = editor->DoModal();
    }
    // An accepted edit may have changed what the tree shows, so the current tab is filled again.
    if (answer == IDOK) FullFormulaCurTab(formula->m_MainType, formula->m_SubType);
}

// ---- a run ---------------------------------------------------------------------------------------

void CSynthesisDialog::OnBnClickedFuquan() {
    // Flips the flag instead of reading the box, which relies on the box starting in the state
    // that DDX_Check gave it.
    m_bFuquan = m_bFuquan ? 0 : 1;
}

void CSynthesisDialog::OnBnClickedExcuselstock() {
    // A second click during a run is ignored.
    if (m_Status.running == 1) return;
    const SelRun run = RunOf(*this);
    if (!CheckRunInputs(run, !m_vConditions.empty())) return;
    m_editResult.SetWindowText("");
    m_strGroupName = kResultGroup;
    const int index = m_cmbPeriod.GetCurSel();
    // Read once, so that the date check and the engine's call use the same day.
    const LONG today = LocalToday();
    SYSTEMTIME picked{};
    m_date.GetTime(&picked);
    // The download is offered only when a period is selected and the picked date is not today.
    // Answering no does not cancel the run.
    if (index >= 0 && DateOf(picked) != today &&
        ::MessageBox(GetSafeHwnd(), kAskDayData, "", MB_YESNO) == IDYES) {
        if (const auto& download = SelHooks().downloadHistory) download();
    }
    m_nPeriod = PeriodCodeFromIndex(index);
    // Read from the button because m_nCombination changes only in a data exchange. The engine's
    // code is the reverse of that member: 1 joins with "and", 0 with "or".
    const char join = IsDlgButtonChecked(kIdAllOr) == BST_CHECKED ? 0 : 1;
    std::vector<IndicatorCondInfo*> conditions;
    // Plain pointers for the call only; m_vConditions stays the owner.
    for (const auto& record : m_vConditions) conditions.push_back(record.get());
    // The lambda captures locals by reference, so it has to be called before this handler returns.
    // If the start fails, the button keeps its normal text and stays enabled.
    if (!PlayAndPoll(run, [&] {
            return m_CondStocks.PlayZongHe(conditions, join, m_arrStockIds, m_nPeriod, m_bFuquan, 0, today,
                                           0);
        }))
        return;
    m_btnRun.EnableWindow(FALSE);
    m_btnRun.SetWindowText(kRunningText);
}

LRESULT CSynthesisDialog::NotfifySelOver(WPARAM, LPARAM) {
    // Reached on each poll; the button is given back only when ShowRunEnd reports the end of the
    // run.
    if (!ShowRunEnd(RunOf(*this))) return 1;
    m_btnRun.EnableWindow(TRUE);
    m_btnRun.SetWindowText(kRunText);
    return 1;
}

void CSynthesisDialog::StopForClosing() {
    CSelectionDialog::StopForClosing();
    // The stopped run reports nothing: its poll ends and the run button is free again.
    KillTimer(kPollTimer);
    // No poll will refresh the status after the timer is gone. Left at 1, it would make the run
    // button ignore clicks when the dialog is shown again.
    m_Status.running = 0;
    m_btnRun.EnableWindow(TRUE);
    m_btnRun.SetWindowText(kRunText);
}

void CSynthesisDialog::OnBnClickedCancel() {
    // The cancel button arrives as a command, not through OnClose, so the engine has to be stopped
    // here as well.
    StopForClosing();
    OnCancel();
}
