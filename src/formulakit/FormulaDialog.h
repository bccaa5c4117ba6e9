#pragma once
// CFormulaDialog: the formula editor dialog (template 381), in which one formula of the registry
// is written or changed: the source in the colouring editor, name, description, password,
// group, drawing method, axis lines, up to eight parameters on two pages, and a notes area that
// shows the test report, the translation or the usage notes.
//
//   SetTarget(indicator)   edit mode: OK changes that indicator in place
//   SetTarget(type, group) new mode: OK adds a new indicator to the registry
//
// OK checks everything before anything changes: a failed check leaves the dialog open with a
// message box or the test report in the notes area. Cancel ends with IDCANCEL and changes
// nothing. The dialog writes no file.
//
// The stored password is never put into the password box: in edit mode a protected formula
// shows the tick and an empty box; OK keeps the stored password while the box stays empty,
// replaces it with typed text, and removes it when the tick is cleared. The box's text is
// overwritten when the dialog ends.
//
// User-interface thread only.

#include "src/formulakit/FormulaDialogs.h"
#include "src/formulakit/FormulaPropertyDlgs.h"
#include "src/formulakit/FormulaSyntax.h"
#include "src/formulakit/Indicator.h"

#include "outside/deskcore/XPButton.h"
#include "outside/deskcore/XPCombox.h"
#include "outside/deskcore/XPEditBox.h"
#include "outside/viewkit/MyDialog.h"
#include "platform/afx/Button.h"
#include "platform/afx/RichEdit.h"
#include "platform/afx/TabCtrl.h"
#include "platform/core/CString.h"

#include <memory>
#include <string>
#include <vector>

class ColorEditWnd;

namespace formulakit {

// The longest formula source OK accepts, in bytes, line separators included.
constexpr int kMaxFormulaSource = 10000;
// Parameters the two pages show.
constexpr int kEditorParams = 8;

// A typed number as the dialog reads it: the C library's decimal long conversion (leading blanks
// and a sign, stops at the first non-digit, 0 without digits) of a 32-bit long, kept in 16 bits.
short ParseDialogNumber(const char* text);
// The axis-line values of an axis text: the pieces between ";" (runs count as one, empty pieces
// skipped), each read as ParseDialogNumber does.
std::vector<short> SplitAxisText(const char* text);
// 0 when every parameter has minimum < maximum and its default within them; else -21 for the
// first one whose minimum is not below its maximum, -22 for a default outside the range.
int TestParams(const std::vector<CParam>& params);
// The report of a test result for the notes area; name is the formula name box's text.
CString TestReport(int code, const CString& name, const std::string& token);

}  // namespace formulakit

class CFormulaDialog : public CMyDialog, public IFormulaDialog {
    DECLARE_DYNAMIC(CFormulaDialog)

public:
    static constexpr UINT IDD = 381;
    enum : UINT {
        IDC_OK = 6002,
        IDC_EDIT_NAME = 1007,
        IDC_EDIT_DESC = 1297,
        IDC_CHECK_PASSWORD = 1261,
        IDC_EDIT_PASSWORD = 1337,
        IDC_LABEL_GROUP = 1335,
        IDC_COMBO_GROUP = 1054,
        IDC_LABEL_DRAW = 1333,
        IDC_COMBO_DRAW = 1332,
        IDC_LABEL_AXE = 1334,
        IDC_EDIT_AXE = 1336,
        IDC_TAB_PARAM = 1316,
        IDC_INSERT_FUNCTION = 1319,
        IDC_TEST_FORMULA = 1328,
        IDC_EDITOR_FRAME = 1338,
        IDC_NOTES = 6001,
        IDC_TRANSLATE = 4280,
        IDC_TEST_RESULT = 4281,
        IDC_PARAM_TIP = 4282,
        IDC_USAGE_TIP = 4284,
        IDC_EDITOR = 222,
    };

    explicit CFormulaDialog(CWnd* pParent = nullptr);
    ~CFormulaDialog() override;

    // Edit mode over indicator (not owned). Call before DoModal.
    void SetTarget(CIndicator* indicator) override;
    // New mode: OK adds a formula of that type and group (-1: none chosen).
    void SetTarget(int type, int group);
    INT_PTR DoModal() override { return CMyDialog::DoModal(); }
    // Presses one of the bottom buttons: 1 translation, 2 test result, 3 parameter wizard,
    // 4 usage notes (the notes area is editable for 3 and 4).
    void SetButtonStyle(int which) override;
    void SetExplanationText(const char* text) override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    const platform::ui::MessageTable* GetMessageTable() const override;

    // Handlers.
    void OnSelchangeTabParma(NMHDR* pNMHDR, LRESULT* pResult);
    void OnInsertFunction();
    void OnTestFormual();
    void OnTransltate();
    void OnTestresult();
    void OnParamtip();
    void OnUsetip();
    void OnBnClickedAccelerator1();
    void OnBnClickedCancel();

    // The parameters of the pages' named rows, page 1 first (rows without a name skipped).
    void GetAllParam();
    // Shows the first eight parameters on the pages.
    void SetAllParam(const CPtrArray& params);
    int TestParam() const { return formulakit::TestParams(m_arParam); }
    CString GetTestString(const SYNTestResult& result) const;
    // The syntax test of the controls' contents (code 0 when it passed); never changes the
    // target or the registry.
    SYNTestResult RunTest(int forOk);

    ColorEditWnd* Editor() const { return m_pEditor.get(); }
    CParamPageBase& Page(int index) { return index == 0 ? static_cast<CParamPageBase&>(m_page1) : m_page2; }

    // ---- state ----
    int m_nTargetMode = 0;  // 1 edit mode, 0 new mode
    CIndicator* m_pTarget = nullptr;
    int m_nNewType = 0;
    int m_nNewGroup = 0;
    CString m_strName;
    CString m_strDesc;
    CString m_strPassword;
    CString m_strAxeText;
    int m_bPassword = 0;
    std::vector<CParam> m_arParam;
    CString m_strUsage;
    int m_nPressButton = 0;  // 0 none, 1 translation, 2 test result, 3 parameter wizard, 4 usage
    int m_nCurPage = 0;

    // ---- controls ----
    CXPEditBox m_editName;
    CXPEditBox m_editDesc;
    CXPEditBox m_editPassword;
    CXPEditBox m_editAxe;
    CButton m_checkPassword;
    CXPCombox m_comboGroup;
    CXPCombox m_comboDraw;
    CTabCtrl m_tab;
    CRichEditCtrl m_notes;
    CmyXPButton m_buttons[8];  // OK, Cancel, insert, test, and the four bottom buttons
    CParamPage1 m_page1;
    CParamPage2 m_page2;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void SetFormulaType(int type, int group);
    void HideDraw(int hideType);
    // The main type the dialog edits (the target's or the new one).
    int EditedType() const;
    // The group code the group list's selection stands for; fallback when nothing is selected.
    short SelectedGroup(int type, short fallback) const;
    void FillLines(CIndicator& indicator, const SYNTestResult& result) const;
    void FillAxes(CIndicator& indicator) const;
    void FillParams(CIndicator& indicator) const;
    void ApplyPassword(CIndicator& indicator) const;
    // The report in the notes area; a failure's place is selected in the editor (focused).
    void ShowReport(const SYNTestResult& result);
    void ShowErrorInEditor(const SYNTestResult& result);
    void CloseEditor();
    void WipeSecrets();

    std::unique_ptr<ColorEditWnd> m_pEditor;
};
