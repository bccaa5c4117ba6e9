#pragma once
// CFormulaManagerDialog: the formula manager "公式管理器" (template 392). Every editable formula
// of the registry in a tree under four tabs (by group, all, system, user), with new, update,
// delete, export and import. It acts on the registry: the editor dialog changes or adds the
// registry's own indicators, delete takes one out, import adds new ones; each of these writes the
// user file at once (formulakit::SaveUserIndicatorsOrSay), so that no confirmed change waits for
// the program's exit.
//
// Tree: four type roots ("技术指标", "条件选股", "交易系统", "五彩K线", image 0); under the first
// two their groups (image 1); formula items labelled "name description(系统)" or "(用户)" with
// image 4 under a password, else 2 for a system and 3 for a user formula, carrying the
// registry's indicator as item data. A group's code is always the lookup of its label
// (g_MyGetIndicatorType).
//
// Passwords are compared with CIndicator::CheckPassword and the typed text is overwritten
// after use. A deleted formula leaves the registry and the tree; the object itself is kept until
// the program ends, because a chart or a running selection may still hold it.
//
// User-interface thread only.

#include "outside/deskcore/MyTreeCtrl.h"
#include "outside/deskcore/XPButton.h"
#include "outside/viewkit/MyDialog.h"
#include "platform/afx/TabCtrl.h"
#include "platform/controls/ImageList.h"
#include "platform/core/CString.h"

class CIndicator;

class CFormulaManagerDialog : public CMyDialog {
    DECLARE_DYNAMIC(CFormulaManagerDialog)

public:
    static constexpr UINT IDD = 392;
    enum : UINT {
        IDC_TAB = 1327,
        IDC_TREE = 1197,
        IDC_UPDATE = 4280,
        IDC_DELETE = 1007,
        IDC_NEW = 1326,
        IDC_IMPORT = 4284,
        IDC_EXPORT = 4282,
    };

    explicit CFormulaManagerDialog(CWnd* pParent = nullptr);
    ~CFormulaManagerDialog() override;

    BOOL OnInitDialog() override;
    const platform::ui::MessageTable* GetMessageTable() const override;

    // Refills the tree of the current tab and opens the given type and group.
    void FullFormulaCurTab(short type, short group);
    void FullFormulaGroupTree();
    void FullFormulaAllTree();
    void FullFormulaSystemTree();
    void FullFormulaUserTree();

    // The indicator an item carries (null for type and group nodes).
    CIndicator* ItemIndicator(HTREEITEM item) const;

    // Handlers.
    void OnNew();
    void OnUpdate();
    void OnDelete();
    void OnExportFormula();
    void OnImportFormula();
    void OnSelchangeTab(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDblclkIndicatorTree(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSelchangedIndicatorTree(NMHDR* pNMHDR, LRESULT* pResult);

    CTabCtrl m_tab;
    CMyTreeCtrl m_tree;
    CmyXPButton m_btnUpdate;
    CmyXPButton m_btnDelete;
    CmyXPButton m_btnNew;
    CmyXPButton m_btnImport;
    CmyXPButton m_btnExport;
    CmyXPButton m_btnClose;
    CImageList m_imageList;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // The four fills, in tab order.
    enum class Fill { Group, All, System, User };
    void FillTree(Fill fill);
    // Asks for a protected formula's password: true when it has none or the right one was typed.
    bool ConfirmPassword(const CIndicator& indicator);
};

namespace formulakit {
// Keeps a formula taken out of the registry until the program ends.
void RetireIndicator(CIndicator* indicator);
}  // namespace formulakit
