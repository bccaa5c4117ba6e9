#pragma once
// The property dialogs of one formula:
//
//   CFormulaDlg   edits the parameter, axis-line and output-line lists of the indicator it
//                 embeds, in place: every add, edit and delete changes m_indicator at once,
//                 whether the dialog ends with OK or Cancel (the caller decides what to take)
//   CParamDlg     one parameter: name, default and current value (16-bit); with the
//                 value-only flag just the current value is editable, else just name and default
//   CParamPage1/2 the formula editor's parameter pages: four rows (name, minimum, maximum,
//                 default) each, read and written through the controls by their owner; the
//                 numeric fields take digits, '-', '.' and Backspace only, and Enter and Escape
//                 stop at the page
//   CParamPage3   an empty page with OK and Cancel

#include "src/formulakit/Indicator.h"
#include "src/formulakit/SmallFormulaDlgs.h"

#include "outside/deskcore/BeautifulListCtrl.h"
#include "outside/deskcore/XPButton.h"
#include "outside/deskcore/XPEditBox.h"
#include "outside/viewkit/MyDialog.h"
#include "platform/core/CString.h"

class CFormulaDlg : public CMyDialog {
    DECLARE_DYNAMIC(CFormulaDlg)

public:
    static constexpr UINT IDD = 135;
    enum : UINT {
        IDC_EDIT_NAME = 1007,
        IDC_EDIT_DESC = 1008,
        IDC_LIST_PARAM = 1011,
        IDC_PARAM_ADD = 1012,
        IDC_PARAM_EDIT = 1013,
        IDC_LIST_AXE = 1014,
        IDC_AXE_ADD = 1015,
        IDC_AXE_DEL = 1016,
        IDC_LIST_EXP = 1017,
        IDC_EXP_ADD = 1018,
        IDC_EXP_DEL = 1019,
        IDC_PARAM_DEL = 1020,
        IDC_AXE_EDIT = 1021,
        IDC_EXP_EDIT = 1022,
        IDC_CHECK_1 = 1023,
        IDC_CHECK_2 = 1024,
    };

    explicit CFormulaDlg(CWnd* pParent = nullptr);
    ~CFormulaDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    const platform::ui::MessageTable* GetMessageTable() const override;

    void FillParamList();
    void FillAxeList();
    void FillExpList();

    void OnButtonParamAdd();
    void OnButtonParamDel();
    void OnButtonParamEdit();
    void OnButtonAxeAdd();
    void OnButtonAxeDel();
    void OnButtonAxeEdit();
    void OnButtonExpAdd();
    void OnButtonExpDel();
    void OnButtonExpEdit();

    CIndicator m_indicator;
    CBeautifulListCtrl m_listParam;
    CBeautifulListCtrl m_listAxe;
    CBeautifulListCtrl m_listExp;
    CmyXPButton m_buttons[11];
    CString m_strText1;  // edit 1007
    CString m_strText2;  // edit 1008
    int m_bCheck1 = 0;   // check box 1023
    int m_bCheck2 = 1;   // check box 1024

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDblclkListParam(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDblclkListAxe(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDblclkListExp(NMHDR* pNMHDR, LRESULT* pResult);
};

class CParamDlg : public CFormulaItemDlg {
    DECLARE_DYNAMIC(CParamDlg)

public:
    static constexpr UINT IDD = 137;
    static constexpr UINT IDC_EDIT_NAME = 1007;
    static constexpr UINT IDC_EDIT_DEFAULT = 1010;
    static constexpr UINT IDC_EDIT_VALUE = 1011;

    explicit CParamDlg(CWnd* pParent = nullptr);
    ~CParamDlg() override;

    BOOL OnInitDialog() override;

    CString m_strName;
    short m_nDefault = 0;
    short m_nValue = 0;
    int m_bValueOnly = 0;
    CXPEditBox m_editValue;
    CXPEditBox m_editDefault;
    CXPEditBox m_editName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The parameter page: sixteen fields bound for row r (0 to 3) to name 4286 + r, minimum
// 1297 + 3r, maximum 1298 + 3r and default 1299 + 3r.
class CParamPageBase : public CDialog {
    DECLARE_DYNAMIC(CParamPageBase)

public:
    static constexpr UINT IDC_NAME_FIRST = 4286;
    static constexpr UINT IDC_NUMBER_FIRST = 1297;
    static constexpr UINT IDC_NUMBER_LAST = 1308;

    ~CParamPageBase() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Whether the page's key filter lets a character through to a numeric field.
    static bool NumericCharAllowed(WPARAM ch);

    CXPEditBox m_edits[16];  // names 0-3, then minimum, maximum, default of rows 0-3

protected:
    CParamPageBase(UINT nIDTemplate, int firstRow, CWnd* pParent);
    void DoDataExchange(CDataExchange* pDX) override;
};

class CParamPage1 : public CParamPageBase {
    DECLARE_DYNAMIC(CParamPage1)

public:
    static constexpr UINT IDD = 382;
    explicit CParamPage1(CWnd* pParent = nullptr) : CParamPageBase(IDD, 1, pParent) {}
};

class CParamPage2 : public CParamPageBase {
    DECLARE_DYNAMIC(CParamPage2)

public:
    static constexpr UINT IDD = 384;
    explicit CParamPage2(CWnd* pParent = nullptr) : CParamPageBase(IDD, 5, pParent) {}
};

class CParamPage3 : public CMyDialog {
    DECLARE_DYNAMIC(CParamPage3)

public:
    static constexpr UINT IDD = 385;
    explicit CParamPage3(CWnd* pParent = nullptr);
    ~CParamPage3() override;
};
