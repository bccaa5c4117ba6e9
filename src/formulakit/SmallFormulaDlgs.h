#pragma once
// The small modal dialogs of the formula library. Callers construct them, set the public
// members, run DoModal and read the members back after IDOK.
//
//   CFormulaModalDlg     the base of the formula library's modal dialogs with skinned OK and
//                        Cancel buttons: the template comes from code, the buttons are bound
//   CDlgSelectIndicator  "选择指标": one formula of the registry from a tree (technical
//                        indicators by group, main-chart overlays, trading systems or
//                        coloured-candle formulas)
//   CDlgInputPassword    "请输入密码": the typed text of a formula's password
//   CFormulaItemDlg      the base of the dialogs of one item of a formula's lists: the caller
//                        names the item in m_strTitle, the caption; the dialog opens centred
//   CAxeValueDlg         "坐标线位置": one axis-line value (0 to 10000) and its critical mark
//   CExpressionDlg       one output line: name, expression and drawing style

#include "src/formulakit/FormulaDialogs.h"

#include "outside/deskcore/MyTreeCtrl.h"
#include "outside/deskcore/XPButton.h"
#include "outside/deskcore/XPEditBox.h"
#include "outside/viewkit/MyDialog.h"
#include "platform/controls/ImageList.h"
#include "platform/core/CString.h"

class CIndicator;
class CListCtrl;

namespace platform::ui {
struct DialogTemplate;
}

namespace formulakit {

// The first selected row of a list when it lies within count elements; -1 otherwise.
int SelectedListRow(const CListCtrl& list, INT_PTR count);

}  // namespace formulakit

class CFormulaModalDlg : public CMyDialog {
    DECLARE_DYNAMIC(CFormulaModalDlg)

public:
    ~CFormulaModalDlg() override;

    CmyXPButton m_btnOK;
    CmyXPButton m_btnCancel;

protected:
    CFormulaModalDlg(UINT nIDTemplate, const platform::ui::DialogTemplate& dialogTemplate, CWnd* pParent);
    // Binds OK and Cancel; a derived dialog binds its own controls after this.
    void DoDataExchange(CDataExchange* pDX) override;
};

class CDlgSelectIndicator : public CFormulaModalDlg, public IDlgSelectIndicator {
    DECLARE_DYNAMIC(CDlgSelectIndicator)

public:
    static constexpr UINT IDD = 343;
    static constexpr UINT IDC_TREE_INDICATOR = 1282;
    static constexpr UINT IDC_BUTTON_USAGE = 1281;

    explicit CDlgSelectIndicator(CWnd* pParent = nullptr);
    ~CDlgSelectIndicator() override;

    using CMyDialog::DoModal;
    // The charts' entry: mode from mainChart and type; IDOK leaves the chosen name and type.
    INT_PTR DoModal(bool mainChart, CString& name, short& type) override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    const platform::ui::MessageTable* GetMessageTable() const override;

    // Refills the tree for the current type and main-chart flag.
    void InitIndicatorTree();
    // The formula an item carries (null for the root and the groups).
    CIndicator* ItemIndicator(HTREEITEM item) const;

    CString m_strSelName;    // out: the chosen formula's name, empty when none
    int m_bMainChart = 0;    // in: offer the formulas drawn over the price chart
    short m_nType = 0;       // in: 3 coloured candles, 2 trading systems; out: the chosen type
    CImageList m_imageList;  // root, group, system formula, user formula
    CMyTreeCtrl m_tree;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDblclkTreeIndicator(NMHDR* pNMHDR, LRESULT* pResult);
};

class CDlgInputPassword : public CFormulaModalDlg, public IDlgInputPassword {
    DECLARE_DYNAMIC(CDlgInputPassword)

public:
    static constexpr UINT IDD = 401;
    static constexpr UINT IDC_EDIT_PASSWORD = 1340;

    explicit CDlgInputPassword(CWnd* pParent = nullptr);
    // Overwrites the typed text before it is freed.
    ~CDlgInputPassword() override;

    using CMyDialog::DoModal;
    // IDOK leaves the typed text in typed; the dialog keeps no copy afterwards.
    INT_PTR DoModal(CString& typed) override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strPassword;  // the typed text (at most 128 bytes)
    CXPEditBox m_edit;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CFormulaItemDlg : public CFormulaModalDlg {
    DECLARE_DYNAMIC(CFormulaItemDlg)

public:
    ~CFormulaItemDlg() override;

    // Centres the dialog and puts m_strTitle in its caption.
    BOOL OnInitDialog() override;

    CString m_strTitle;

protected:
    using CFormulaModalDlg::CFormulaModalDlg;
};

class CAxeValueDlg : public CFormulaItemDlg {
    DECLARE_DYNAMIC(CAxeValueDlg)

public:
    static constexpr UINT IDD = 152;
    static constexpr UINT IDC_EDIT_VALUE = 1017;
    static constexpr UINT IDC_CHECK_CRITICAL = 1025;
    static constexpr int kMaxValue = 10000;

    explicit CAxeValueDlg(CWnd* pParent = nullptr);
    ~CAxeValueDlg() override;

    // Values above 10000 are refused with a message and end the dialog with IDCANCEL.
    void OnOK() override;

    int m_nValue = 0;
    int m_bCritical = 0;
    CXPEditBox m_edit;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CExpressionDlg : public CFormulaItemDlg {
    DECLARE_DYNAMIC(CExpressionDlg)

public:
    static constexpr UINT IDD = 139;
    static constexpr UINT IDC_EDIT_NAME = 1007;
    static constexpr UINT IDC_EDIT_EXPRESSION = 1008;
    static constexpr UINT IDC_RADIO_STYLE = 1032;  // first of the style group (codes 0 to 4)
    static constexpr int kStyleCount = 5;

    explicit CExpressionDlg(CWnd* pParent = nullptr);
    ~CExpressionDlg() override;

    CString m_strName;
    CString m_strExpression;
    int m_nStyle = 0;
    CXPEditBox m_editName;
    CXPEditBox m_editExpression;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
