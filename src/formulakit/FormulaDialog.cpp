/*
 * Runs the dialog in which a formula is written, tested and saved: indicator, stock selection,
 * trading system or coloured K-line. A SetTarget overload must run before the dialog opens, since
 * OnInitDialog fills the controls from an existing CIndicator or sets them up for a new one.
 * RunTest pulls the controls into members and hands back a SYNTestResult, whose code TestReport
 * turns into text for the notes box. OnOK repeats that test with stricter name checks and writes
 * to the indicator only on code 0. Translation, report and usage text share the notes box, and
 * m_nPressButton records which button is down.
 */
#include "src/formulakit/FormulaDialog.h"

#include "src/formulakit/ColorEditWnd.h"
#include "src/formulakit/FormulaDlgTemplates.h"
#include "src/formulakit/FormulaResources.h"
#include "src/formulakit/FormulaTree.h"
#include "src/formulakit/FunctionCatalogue.h"
#include "src/formulakit/FunctionDialog.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"

#include "platform/core/WipeString.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/MessageTable.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/Mbcs.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CFormulaDialog, CMyDialog)

namespace formulakit {

namespace {

// Indexed by the formula's main type in OnInitDialog, so the order is fixed and the range test 0
// to 3 there must follow the number of entries.
const char* const kCaptions[] = {"指标公式编辑器", "条件选股编辑器", "交易系统编辑器", "五彩K线编辑器"};

}  // namespace

// Text without leading digits gives 0 and trailing text is ignored, so "12abc" gives 12. The
// result keeps only the low 16 bits of the 32-bit value: "70000" becomes 70000 - 65536 = 4464, and
// "3000000000" first saturates to 0x7FFFFFFF, whose low half 0xFFFF reads as -1.
short ParseDialogNumber(const char* text) {
    if (!text) return 0;
    long long value = std::strtoll(text, nullptr, 10);
    // The conversion is of a 32-bit long: values beyond it saturate as that conversion does.
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return static_cast<short>(static_cast<uint16_t>(static_cast<uint32_t>(static_cast<int32_t>(value))));
}

// Empty pieces are dropped rather than read as 0, so "10;;20;" gives 10 and 20. A piece that is
// not a number still counts: "10;abc;20" gives 10, 0 and 20.
std::vector<short> SplitAxisText(const char* text) {
    std::vector<short> values;
    if (!text) return values;
    std::string piece;
    for (const char* p = text;; ++p) {
        // The terminator is handled like a separator, so the last piece is stored even without a
        // closing semicolon, and the loop ends only after that.
        if (*p == ';' || *p == '\0') {
            if (!piece.empty()) values.push_back(ParseDialogNumber(piece.c_str()));
            piece.clear();
            if (*p == '\0') break;
        } else {
            piece += *p;
        }
    }
    return values;
}

// Returns the code of the first parameter that breaks a rule, or 0. The minimum must lie strictly
// below the maximum, while the default may equal either. A named parameter whose numbers are left
// blank reads as 0, 0, 0 and so gives -21.
int TestParams(const std::vector<CParam>& params) {
    for (const CParam& param : params) {
        if (param.m_nMin >= param.m_nMax) return -21;
        if (param.m_nDefault < param.m_nMin || param.m_nDefault > param.m_nMax) return -22;
    }
    return 0;
}

// Codes -1 to -17 concern the name or the source, -21 and -22 come from TestParams. The token is
// quoted only by the codes that format it into the detail; the others return their text at once.
CString TestReport(int code, const CString& name, const std::string& wholeToken) {
    // A statement quoted whole would push the verdict out of sight: long ones are cut.
    constexpr size_t kShownToken = 40;
    std::string token = wholeToken;
    // The three extra bytes are the room the dots take, so cutting cannot lengthen a token: 43
    // bytes are shown whole, 44 are cut to at most 40 plus "...".
    if (token.size() > kShownToken + 3) {
        size_t cut = 0;
        // Advances by whole GBK characters, because a cut inside a two-byte character would leave
        // a stray lead byte. One ASCII letter followed by two-byte characters stops at 39, as the
        // next step would reach 41.
        while (cut < token.size()) {
            const size_t step = platform::GbkCharLen(token, cut);
            if (cut + step > kShownToken) break;
            cut += step;
        }
        token = token.substr(0, cut) + "...";
    }
    CString head;
    head.Format("当前公式: %s\r\n", name.GetString());
    CString detail;
    switch (code) {
        case 0:
            return "通过测试";
        case -1:
            return "当前公式: 请写公式名字.\r\n错误句: \r\n详细信息: 公式没有名字\r\n错误起始位置: 0 长度: "
                   "0\r\n";
        case -2:
            return head +
                   "错误句: \r\n详细信息: 新建的公式，名称与已有的公式名称重名,请修改.\r\n错误起始位置: 0 "
                   "长度: 0\r\n";
        case -3:
            return head + "无编译内容\r\n";
        case -4:
            detail.Format("%s函数名错误\r\n", token.c_str());
            break;
        case -5:
            detail.Format("%s函数参数错误\r\n", token.c_str());
            break;
        case -6:
            return head + "函数式子不完整\r\n";
        case -7:
        case -8:
            detail.Format("%s表达式语法不正确\r\n", token.c_str());
            break;
        case -9:
            detail.Format("%s未知字符串\r\n", token.c_str());
            break;
        case -11:
            detail.Format("%s表达式错误\r\n", token.c_str());
            break;
        case -12:
            detail.Format("%s不应该包含如!@#$等字符串\r\n", token.c_str());
            break;
        case -13:
            detail.Format("在%s前又错误的定义一次变量，或者该变量未定义，请检查!!, \r\n", token.c_str());
            break;
        case -14:
            detail.Format("在%s前定义了错误的变量类型或未定义或者特殊符号，请检查!!, \r\n", token.c_str());
            break;
        case -15:
            detail.Format("%s超出数值范围(绝对值最大约3.4E38)\r\n", token.c_str());
            break;
        case -16:
            // Here the token stands for the nesting depth reached, given as text, and not for a
            // word of the formula.
            detail.Format("函数或括号嵌套过深(%s层，最多%d层)，请把公式拆成几个语句\r\n", token.c_str(),
                          kSynMaxNesting);
            break;
        case -17:
            detail.Format("%s超出范围(周期、偏移等K线根数的绝对值最多%d)\r\n", token.c_str(),
                          kSynMaxBarCount);
            break;
        case -21:
            return head + "参数最小值应小于最大值!\r\n";
        case -22:
            return head + "缺省值超出范围!\r\n";
        default:
            return head + "未知错误\r\n";
    }
    return head + detail;
}

}  // namespace formulakit

using formulakit::kCaptions;
using formulakit::kSelectionGroupBase;

CFormulaDialog::CFormulaDialog(CWnd* pParent) : CMyDialog(IDD, pParent) {
    // The dialog is built from a template in memory, and only its address is kept, so the template
    // has to outlive the dialog.
    m_lpDialogTemplate = &formulakit::FormulaEditorTemplate();
}

// Covers the ways out that pass through neither OnOK nor OnCancel. The window may be gone by now,
// which is why WipeSecrets tests the handle.
CFormulaDialog::~CFormulaDialog() {
    WipeSecrets();
}

// The pointer is borrowed, so the indicator must stay alive until the dialog closes. With a null
// pointer, OnInitDialog, RunTest and OnOK take the path for a new formula.
void CFormulaDialog::SetTarget(CIndicator* indicator) {
    m_nTargetMode = 1;
    m_pTarget = indicator;
}

// The group is the value stored in m_SubType, not a combo box index; SetFormulaType converts it.
// It also serves as the fallback when no group is selected on OK.
void CFormulaDialog::SetTarget(int type, int group) {
    m_nTargetMode = 0;
    m_pTarget = nullptr;
    m_nNewType = static_cast<short>(type);
    m_nNewGroup = group;
}

const platform::ui::MessageTable* CFormulaDialog::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CFormulaDialog>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CFormulaDialog::OnSelchangeTabParma>(IDC_TAB_PARAM, TCN_SELCHANGE),
        Map::Control<&CFormulaDialog::OnInsertFunction>(IDC_INSERT_FUNCTION, BN_CLICKED),
        Map::Control<&CFormulaDialog::OnTestFormual>(IDC_TEST_FORMULA, BN_CLICKED),
        Map::Control<&CFormulaDialog::OnTransltate>(IDC_TRANSLATE, BN_CLICKED),
        Map::Control<&CFormulaDialog::OnTestresult>(IDC_TEST_RESULT, BN_CLICKED),
        Map::Control<&CFormulaDialog::OnParamtip>(IDC_PARAM_TIP, BN_CLICKED),
        Map::Control<&CFormulaDialog::OnUsetip>(IDC_USAGE_TIP, BN_CLICKED),
        Map::Control<&CFormulaDialog::OnBnClickedAccelerator1>(IDC_OK, BN_CLICKED),
        Map::Control<&CFormulaDialog::OnBnClickedCancel>(IDCANCEL, BN_CLICKED),
    };
    // The base table is chained in, so messages without an entry above are looked up in CMyDialog.
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

void CFormulaDialog::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDIT_NAME, m_editName);
    DDX_Control(pDX, IDC_EDIT_DESC, m_editDesc);
    DDX_Control(pDX, IDC_EDIT_PASSWORD, m_editPassword);
    DDX_Control(pDX, IDC_EDIT_AXE, m_editAxe);
    DDX_Control(pDX, IDC_CHECK_PASSWORD, m_checkPassword);
    DDX_Control(pDX, IDC_COMBO_GROUP, m_comboGroup);
    DDX_Control(pDX, IDC_COMBO_DRAW, m_comboDraw);
    DDX_Control(pDX, IDC_TAB_PARAM, m_tab);
    DDX_Control(pDX, IDC_NOTES, m_notes);
    const UINT buttons[] = {IDC_OK,        IDCANCEL,        IDC_INSERT_FUNCTION, IDC_TEST_FORMULA,
                            IDC_TRANSLATE, IDC_TEST_RESULT, IDC_PARAM_TIP,       IDC_USAGE_TIP};
    // The bound of 8 has to match both the list of ids and the size of m_buttons.
    for (int i = 0; i < 8; ++i) DDX_Control(pDX, static_cast<int>(buttons[i]), m_buttons[i]);
    DDX_Text(pDX, IDC_EDIT_NAME, m_strName);
    DDX_Text(pDX, IDC_EDIT_DESC, m_strDesc);
    DDX_Text(pDX, IDC_EDIT_PASSWORD, m_strPassword);
    DDX_Text(pDX, IDC_EDIT_AXE, m_strAxeText);
    DDX_Check(pDX, IDC_CHECK_PASSWORD, m_bPassword);
}

// Gives the type for the caption: that of the edited indicator, or the one passed to SetTarget for
// a new formula.
int CFormulaDialog::EditedType() const {
    return m_nTargetMode == 1 && m_pTarget ? m_pTarget->m_MainType : m_nNewType;
}

BOOL CFormulaDialog::OnInitDialog() {
    formulakit::ResourceModule();
    CMyDialog::OnInitDialog();
    m_editName.LimitText(formulakit::kNameField - 1);
    m_editDesc.LimitText(formulakit::kDescField - 1);
    m_editPassword.LimitText(formulakit::kPasswordField - 1);
    m_editAxe.LimitText(formulakit::kAxeTextField - 1);

    // The parameter pages inside the tab's client area, below the tabs.
    m_tab.InsertItem(0, "参数1-4");
    m_tab.InsertItem(1, "参数5-8");
    m_page1.Create(CParamPage1::IDD, &m_tab);
    m_page2.Create(CParamPage2::IDD, &m_tab);
    CRect pageRect;
    m_tab.GetClientRect(&pageRect);
    pageRect.left += 1;
    pageRect.right -= 1;
    pageRect.bottom -= 1;
    pageRect.top += 20;
    // Both pages cover the same rectangle and only one is shown at a time; OnSelchangeTabParma
    // swaps them.
    m_page1.MoveWindow(&pageRect);
    m_page2.MoveWindow(&pageRect);
    m_page1.ShowWindow(SW_SHOW);
    m_page2.ShowWindow(SW_HIDE);
    m_nCurPage = 0;

    // The source editor inside the frame.
    CRect frame;
    if (CWnd* frameWnd = GetDlgItem(IDC_EDITOR_FRAME)) {
        frameWnd->GetWindowRect(&frame);
        ScreenToClient(&frame);
    }
    frame.left += 2;
    frame.top += 8;
    frame.right -= 2;
    frame.bottom -= 2;
    m_pEditor = std::make_unique<ColorEditWnd>(this, frame, IDC_EDITOR, 4, 100, "Fixedsys", true);

    const int type = EditedType();
    // A type outside the table leaves the title of the template in place.
    if (type >= 0 && type <= 3) SetWindowText(kCaptions[type]);
    if (m_nTargetMode == 1 && m_pTarget) {
        CIndicator& target = *m_pTarget;
        // Type 0 uses all the controls, type 1 has a group but no drawing place or axis, and the
        // remaining types have none of these.
        switch (target.m_MainType) {
            case 0:
                m_comboDraw.AddString("副图");
                m_comboDraw.AddString("主图叠加");
                SetFormulaType(0, target.m_SubType);
                // OnOK stores the combo index in a BYTE, so "nothing selected" (-1) is kept as
                // 255. Going through signed char turns 255 back into -1; a plain widening would
                // ask for item 255.
                m_comboDraw.SetCurSel(static_cast<int>(static_cast<signed char>(target.m_nPlace)));
                if (target.m_SysIndex) m_editName.SetReadOnly(TRUE);
                break;
            case 1:
                SetFormulaType(1, target.m_SubType);
                HideDraw(0);
                if (target.m_SysIndex) m_editName.SetReadOnly(TRUE);
                break;
            default:
                HideDraw(1);
                break;
        }
        m_strName = target.m_strName;
        m_strDesc = target.m_strDesc;
        // The stored password stays out of the box: the tick says the formula has one.
        m_bPassword = target.m_strPassword.IsEmpty() ? 0 : 1;
        // The editor has just been created and is empty, so replacing its selection loads the
        // whole source.
        if (!target.m_strSource.IsEmpty()) m_pEditor->ReplaceSelText(target.m_strSource);
        if (target.m_arParam.GetSize() > 0) {
            CPtrArray params;
            // Only the pointers are gathered here. The parameters still belong to the target, and
            // SetAllParam just reads them.
            for (INT_PTR i = 0; i < target.m_arParam.GetSize(); ++i) params.Add(target.m_arParam[i]);
            SetAllParam(params);
        }
        if (target.m_arAxe.GetSize() > 0) m_strAxeText = target.m_strAxeText;
        m_strUsage = target.m_strUsage;
        // Moves the members set above into the controls, so it must come after them. The parameter
        // rows do not depend on it, because SetAllParam writes straight to the pages.
        UpdateData(FALSE);
        OnTransltate();
    } else {
        switch (m_nNewType) {
            case 0:
                SetFormulaType(0, m_nNewGroup);
                m_comboDraw.AddString("副图");
                m_comboDraw.AddString("主图叠加");
                m_comboDraw.SetCurSel(0);
                break;
            case 1:
                SetFormulaType(1, m_nNewGroup);
                HideDraw(0);
                break;
            default:
                HideDraw(1);
                break;
        }
        UpdateData(FALSE);
    }
    m_editName.SetFocus();
    // FALSE tells the framework that the focus was set here; TRUE would move it to the first
    // control in tab order.
    return FALSE;
}

// Fills the group list for the type and selects the stored group, or nothing when it is out of
// range. For type 0 the group is the index itself. For type 1 the index is the distance from
// kSelectionGroupBase, so base + 2 selects item 2, and -1 selects item 5. SelectedGroup is the way
// back, and it returns base + 5 for item 5, not -1.
void CFormulaDialog::SetFormulaType(int type, int group) {
    m_comboGroup.ResetContent();
    if (type == 0) {
        for (int i = 0; i < formulakit::kTechnicalGroupCount; ++i)
            m_comboGroup.AddString(formulakit::TechnicalGroupLabel(i));
        m_comboGroup.SetCurSel(group >= 0 && group <= 8 ? group : -1);
    } else if (type == 1) {
        for (int i = 0; i < formulakit::kSelectionGroupCount; ++i)
            m_comboGroup.AddString(formulakit::SelectionGroupLabel(i));
        const int index = group == -1 ? 5 : group - kSelectionGroupBase;
        m_comboGroup.SetCurSel(index >= 0 && index <= 5 ? index : -1);
    }
}

// The drawing place and axis controls go in either case; a nonzero hideType removes the group
// controls as well.
void CFormulaDialog::HideDraw(int hideType) {
    for (UINT id : {IDC_LABEL_DRAW, IDC_COMBO_DRAW, IDC_LABEL_AXE, IDC_EDIT_AXE})
        if (CWnd* wnd = GetDlgItem(static_cast<int>(id))) wnd->ShowWindow(SW_HIDE);
    if (hideType)
        for (UINT id : {IDC_LABEL_GROUP, IDC_COMBO_GROUP})
            if (CWnd* wnd = GetDlgItem(static_cast<int>(id))) wnd->ShowWindow(SW_HIDE);
}

void CFormulaDialog::OnSelchangeTabParma(NMHDR*, LRESULT* pResult) {
    const int selected = m_tab.GetCurSel();
    if (selected == 0 || selected == 1) {
        // The old page is hidden before m_nCurPage changes. A hidden page keeps its text, so
        // GetAllParam can read both pages whichever is in front.
        Page(m_nCurPage).ShowWindow(SW_HIDE);
        m_nCurPage = selected;
        Page(m_nCurPage).ShowWindow(SW_SHOW);
    }
    if (pResult) *pResult = 0;
}

// Shows button 1 to 4 (translation, test result, parameter tip, usage tip) as pressed by giving it
// a sunken edge, after clearing the edge from all four. Any other number only clears them and
// leaves m_nPressButton as it was.
void CFormulaDialog::SetButtonStyle(int which) {
    if (!m_hWnd) return;
    const UINT ids[] = {IDC_TRANSLATE, IDC_TEST_RESULT, IDC_PARAM_TIP, IDC_USAGE_TIP};
    for (UINT id : ids)
        if (CWnd* button = GetDlgItem(static_cast<int>(id)))
            button->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    if (which < 1 || which > 4) return;
    // While button 4 is down the usage text being typed exists only in the notes box. It is copied
    // out here, before the caller puts other text there, so a handler has to call this method
    // before it writes to the box.
    if (which != 4 && m_nPressButton == 4 && m_notes.m_hWnd) m_notes.GetWindowText(m_strUsage);
    if (CWnd* pressed = GetDlgItem(static_cast<int>(ids[which - 1])))
        pressed->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    // Buttons 1 and 2 show generated text, which is locked; under 3 and 4 the user may type.
    if (m_notes.m_hWnd) m_notes.SetReadOnly(which <= 2);
    m_nPressButton = which;
}

void CFormulaDialog::SetExplanationText(const char* text) {
    if (m_notes.m_hWnd) m_notes.SetWindowText(text ? text : "");
}

void CFormulaDialog::OnParamtip() {
    SetButtonStyle(3);
}

void CFormulaDialog::OnUsetip() {
    SetButtonStyle(4);
    if (m_nTargetMode == 1) m_notes.SetWindowText(m_strUsage);
}

// SetButtonStyle goes first, because it may still have to rescue the usage text that the
// translation is about to overwrite.
void CFormulaDialog::OnTransltate() {
    SetButtonStyle(1);
    if (m_pEditor) m_notes.SetWindowText(m_pEditor->GetTranslate());
    m_notes.SetReadOnly(TRUE);
}

// Spreads the parameters over two pages of four rows, ignoring those beyond kEditorParams. Index 5
// lands on the second page in row 1, with its minimum, maximum and default in the controls
// IDC_NUMBER_FIRST + 3 to + 5. GetAllParam relies on the same layout.
void CFormulaDialog::SetAllParam(const CPtrArray& params) {
    for (INT_PTR i = 0; i < params.GetSize() && i < formulakit::kEditorParams; ++i) {
        const CParam* param = static_cast<const CParam*>(params[i]);
        CParamPageBase& page = Page(i <= 3 ? 0 : 1);
        const int row = static_cast<int>(i % 4);
        page.SetDlgItemText(static_cast<int>(CParamPageBase::IDC_NAME_FIRST + row), param->m_strName);
        const short numbers[] = {param->m_nMin, param->m_nMax, param->m_nDefault};
        for (int c = 0; c < 3; ++c) {
            CString text;
            text.Format("%d", numbers[c]);
            page.SetDlgItemText(static_cast<int>(CParamPageBase::IDC_NUMBER_FIRST + 3 * row + c), text);
        }
    }
}

// Rebuilds m_arParam from both pages. A row without a name is skipped whatever its numbers, and
// the list closes up: if only the first and third rows are named, they become parameters 0 and 1
// and appear in the first two rows when the formula is next opened.
void CFormulaDialog::GetAllParam() {
    m_arParam.clear();
    for (int p = 0; p < 2; ++p) {
        CParamPageBase& page = Page(p);
        if (!page.m_hWnd) continue;
        for (int row = 0; row < 4; ++row) {
            CString name;
            page.GetDlgItemText(static_cast<int>(CParamPageBase::IDC_NAME_FIRST + row), name);
            if (name.IsEmpty()) continue;
            short numbers[3] = {};
            for (int c = 0; c < 3; ++c) {
                CString text;
                page.GetDlgItemText(static_cast<int>(CParamPageBase::IDC_NUMBER_FIRST + 3 * row + c), text);
                numbers[c] = formulakit::ParseDialogNumber(text);
            }
            CParam param;
            param.m_strName = name;
            param.m_nMin = numbers[0];
            param.m_nMax = numbers[1];
            param.m_nDefault = numbers[2];
            m_arParam.push_back(param);
        }
    }
}

CString CFormulaDialog::GetTestString(const SYNTestResult& result) const {
    return formulakit::TestReport(result.code, m_strName, result.errorWord);
}

// Checks in order the name, a clash with a registered formula, the parameters and then the source,
// and returns the first failure. It also refreshes the DDX members and, once the name checks pass,
// m_arParam, which FillParams later copies. A nonzero forOk marks the run that precedes saving.
SYNTestResult CFormulaDialog::RunTest(int forOk) {
    SYNTestResult result;
    UpdateData(TRUE);
    if (m_strName.IsEmpty()) {
        result.code = -1;
        return result;
    }
    if (m_nTargetMode == 1 && m_pTarget) {
        // A formula does not clash with itself, so an unchanged name is not looked up. A plain
        // test of a system formula skips the lookup too.
        if ((forOk || !m_pTarget->m_SysIndex) && m_strName != m_pTarget->m_strName &&
            g_MyGetIndicator(m_strName, m_pTarget->m_MainType)) {
            result.code = -2;
            return result;
        }
    } else if (forOk && g_MyGetIndicator(m_strName, static_cast<short>(m_nNewType))) {
        result.code = -2;
        return result;
    }
    // Must precede TestParam and the source test, which both work on the parameters as they are
    // now on the pages.
    GetAllParam();
    if (const int code = TestParam(); code < 0) {
        result.code = code;
        return result;
    }
    if (!m_pEditor) {
        result.code = SYN_EMPTY;
        return result;
    }
    return m_pEditor->GetTestResult(m_arParam);
}

void CFormulaDialog::ShowReport(const SYNTestResult& result) {
    m_notes.SetWindowText(GetTestString(result));
    ShowErrorInEditor(result);
}

void CFormulaDialog::ShowErrorInEditor(const SYNTestResult& result) {
    if (result.code == 0 || result.errorPos < 0 || !m_pEditor || !m_pEditor->GetSafeHwnd()) return;
    // The word the report names is selected where the checker found it, so the user can
    // type over it at once; the checker reads an upper-cased copy of the text, so the word is
    // matched without regard to ASCII case. Elsewhere only the caret goes there.
    const std::string text = m_pEditor->GetText().GetString();
    const std::string& word = result.errorWord;
    const size_t at = static_cast<size_t>(result.errorPos);
    int length = 0;
    // The position is compared with the size before the subtraction, which is unsigned and would
    // wrap if the position lay past the end. The second test ensures that std::equal stays inside
    // the text.
    if (!word.empty() && at <= text.size() && text.size() - at >= word.size() &&
        std::equal(word.begin(), word.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                   [](char a, char b) {
                       // The cast is needed because bytes of GBK characters can be negative as
                       // char, and toupper is undefined for such values.
                       return std::toupper(static_cast<unsigned char>(a)) ==
                              std::toupper(static_cast<unsigned char>(b));
                   }))
        length = static_cast<int>(word.size());
    m_pEditor->SetFocus();
    m_pEditor->SelectTextRange(result.errorPos, length);
}

void CFormulaDialog::OnTestFormual() {
    ShowReport(RunTest(0));
}

// Marking button 2 first saves any usage text and locks the box before the report is written into
// it.
void CFormulaDialog::OnTestresult() {
    SetButtonStyle(2);
    OnTestFormual();
}

// Inserts the bare function name in place of the editor's selection. Nothing changes unless the
// picker was closed with OK and an entry was chosen.
void CFormulaDialog::OnInsertFunction() {
    CFunctionDialog picker(this);
    if (picker.DoModal() != IDOK || !picker.m_pResult || !m_pEditor) return;
    m_pEditor->ReplaceSelText(picker.m_pResult->name);
}

// Converts the combo selection back into the stored group, for example item 2 of type 1 into
// kSelectionGroupBase + 2. The fallback is returned when nothing is selected or the type has no
// groups.
short CFormulaDialog::SelectedGroup(int type, short fallback) const {
    const int index = m_comboGroup.m_hWnd ? m_comboGroup.GetCurSel() : -1;
    if (index < 0) return fallback;
    if (type == 0 && index <= 8) return static_cast<short>(index);
    if (type == 1 && index <= 5) return static_cast<short>(index + kSelectionGroupBase);
    return fallback;
}

// Appends one CExpression for each item of the test result. It does not clear the list, so an
// indicator that already has lines needs DeleteExpression first, as OnOK does. The array receives
// raw pointers that are not freed here.
void CFormulaDialog::FillLines(CIndicator& indicator, const SYNTestResult& result) const {
    for (const SYNLineItem& item : result.items) {
        CExpression* line = new CExpression(item.name.c_str(), item.expression.c_str());
        line->m_nStyle = static_cast<short>(item.lineStyle);
        line->m_nColor = item.color;
        line->m_nWidth = static_cast<short>(item.thickness);
        line->m_nErrorCode = 0;
        line->m_nErrorPos = -1;
        line->m_bValid = 0;
        indicator.m_arExp.Add(line);
    }
}

// Replaces the old values and stores the typed text beside the parsed numbers, so that the next
// edit shows what the user wrote.
void CFormulaDialog::FillAxes(CIndicator& indicator) const {
    indicator.DeleteAxeValue();
    indicator.m_strAxeText = m_strAxeText;
    for (short value : formulakit::SplitAxisText(m_strAxeText)) {
        CAxeValue* axe = new CAxeValue;
        axe->m_nValue = value;
        indicator.m_arAxe.Add(axe);
    }
}

// Makes fresh copies, since m_arParam belongs to the dialog and goes away with it, while the
// indicator lives on.
void CFormulaDialog::FillParams(CIndicator& indicator) const {
    indicator.DeleteParam();
    for (const CParam& source : m_arParam) {
        CParam* param = new CParam;
        param->m_strName = source.m_strName;
        param->m_nMin = source.m_nMin;
        param->m_nMax = source.m_nMax;
        param->m_nDefault = source.m_nDefault;
        indicator.m_arParam.Add(param);
    }
}

// Clearing the tick removes the password from the formula, flag and text alike. It reads
// m_strPassword, so it has to run before WipeSecrets.
void CFormulaDialog::ApplyPassword(CIndicator& indicator) const {
    if (!m_bPassword) {
        indicator.m_bPassword = 0;
        platform::WipeString(indicator.m_strPassword);
        return;
    }
    indicator.m_bPassword = 1;
    // An empty box keeps the password the formula has (none for a new one).
    if (!m_strPassword.IsEmpty()) indicator.m_strPassword = m_strPassword;
}

// Saves the formula and closes the dialog. Each refusal returns before the indicator is touched,
// so the user can correct the input and try again. Once CloseEditor has run, m_pEditor is null and
// a further call ends at the first test.
void CFormulaDialog::OnOK() {
    if (!m_pEditor) return;
    const CString source = m_pEditor->GetText();
    if (source.GetLength() > formulakit::kMaxFormulaSource) {
        MessageBox("公式源码过长,请精简，本源码支持最多大约150行指标源码!", nullptr, MB_OK);
        return;
    }
    if (m_nTargetMode == 1 && m_pTarget && m_pTarget->m_SysIndex) {
        MessageBox("系统公式不能更改，只能修改自定义公式!", nullptr, MB_OK);
        return;
    }
    const SYNTestResult result = RunTest(1);
    if (result.code != 0) {
        ShowReport(result);
        return;
    }
    // With the usage button still down, the latest text is only in the notes box and
    // SetButtonStyle has not copied it yet.
    if (m_nPressButton == 4) m_notes.GetWindowText(m_strUsage);
    const int place = m_comboDraw.m_hWnd ? m_comboDraw.GetCurSel() : -1;

    if (m_nTargetMode == 1 && m_pTarget) {
        CIndicator& target = *m_pTarget;
        // Has to be worked out before the name is assigned below, after which the two would be
        // equal.
        const bool renamed = target.m_strName != m_strName;
        target.m_strSource = result.text.c_str();
        target.m_strName = m_strName;
        // A registered formula keeps the registry in key order under its new name.
        if (renamed) formulakit::ResortIndicator(&target);
        target.m_strDesc = m_strDesc;
        target.m_nPlace = static_cast<BYTE>(place);
        ApplyPassword(target);
        target.DeleteExpression();
        FillLines(target, result);
        if (target.m_MainType == 0) {
            target.m_SubType = SelectedGroup(0, target.m_SubType);
            // Called even with empty axis text, because that is how values from the earlier
            // version of the formula are removed.
            FillAxes(target);
        } else if (target.m_MainType == 1) {
            target.m_SubType = SelectedGroup(1, target.m_SubType);
        }
        FillParams(target);
        target.m_strUsage = m_strUsage;
        g_MyMakeIndicatorPY(&target);
        CloseEditor();
        if (g_MyChildView && g_MyChildView->m_pCurView) g_MyChildView->m_pCurView->RequestData();
    } else {
        // The unique_ptr frees the indicator if something fails before the registry holds it.
        auto indicator = std::make_unique<CIndicator>();
        indicator->m_strSource = result.text.c_str();
        indicator->m_strName = m_strName;
        indicator->m_strDesc = m_strDesc;
        indicator->m_MainType = static_cast<short>(m_nNewType);
        indicator->m_SubType = SelectedGroup(m_nNewType, static_cast<short>(m_nNewGroup));
        indicator->m_SysIndex = 0;
        indicator->m_nPlace = static_cast<BYTE>(place);
        ApplyPassword(*indicator);
        FillLines(*indicator, result);
        if (m_nNewType == 0 && !m_strAxeText.IsEmpty()) FillAxes(*indicator);
        FillParams(*indicator);
        indicator->m_strUsage = m_strUsage;
        CIndicator* added = indicator.get();
        g_MyAddIndicator(added);
        // The registry owns it now (the name was checked above, so the key was free).
        if (g_MyGetIndicator(added->m_strName, added->m_MainType) == added) indicator.release();
        CloseEditor();
    }
    // Comes after both branches because ApplyPassword still needed the typed password.
    WipeSecrets();
    // The confirmed formula is on disk at once: the user file is not left to the program's exit,
    // which a crash, a kill or a logout would skip.
    formulakit::SaveUserIndicatorsOrSay(GetSafeHwnd());
    EndDialog(IDOK);
}

void CFormulaDialog::OnBnClickedAccelerator1() {
    OnOK();
}

// Edits stay in the controls and the dialog's members until OnOK, so there is nothing to undo in
// the target.
void CFormulaDialog::OnCancel() {
    CloseEditor();
    WipeSecrets();
    EndDialog(IDCANCEL);
}

void CFormulaDialog::OnBnClickedCancel() {
    OnCancel();
}

// The window is destroyed while its object still exists, and only then is the object freed. A
// second call finds a null pointer and does nothing.
void CFormulaDialog::CloseEditor() {
    if (m_pEditor && m_pEditor->m_hWnd) m_pEditor->DestroyWindow();
    m_pEditor.reset();
}

// Clears both copies the dialog holds, the member and the text in the edit control. The control is
// skipped once its window is gone, as can be the case when the destructor calls this.
void CFormulaDialog::WipeSecrets() {
    platform::WipeString(m_strPassword);
    if (m_editPassword.m_hWnd) m_editPassword.SetWindowText("");
}
