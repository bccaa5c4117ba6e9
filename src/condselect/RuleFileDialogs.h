#pragma once
// The selection rule-file dialogs: CSaveSelConditonDialog ("保存条件", template 405) asks for
// the name of a rule to save; CSelStockFileDialog ("选择选股方案文件", template 406) lists the
// rules of data\autostock, deletes the selected one on "删除文件" and returns the chosen name.

#include "outside/deskcore/XPButton.h"
#include "outside/viewkit/MyDialog.h"
#include "platform/afx/ListBox.h"
#include "platform/core/CString.h"

class CSaveSelConditonDialog : public CMyDialog {
public:
    static constexpr UINT IDD = 405;
    static constexpr UINT IDC_NAME = 1351;
    static constexpr const char* kLibraryName = "condselect.dll";

    explicit CSaveSelConditonDialog(CWnd* pParent = nullptr);
    INT_PTR DoModal() override;

    CString m_strName;

protected:
    // CDialog overrides
    void DoDataExchange(CDataExchange* pDX) override;
};

class CSelStockFileDialog : public CMyDialog {
public:
    static constexpr UINT IDD = 406;
    static constexpr UINT IDC_DELFILE = 1352;
    static constexpr UINT IDC_FILES = 1353;
    static constexpr const char* kLibraryName = "condselect.dll";

    explicit CSelStockFileDialog(CWnd* pParent = nullptr);
    INT_PTR DoModal() override;

    void OnDelfile();
    void OnBnClickedOk();

    CListBox m_lstFiles;
    CString m_strName;
    CmyXPButton m_btnOK;
    CmyXPButton m_btnCancel;
    CmyXPButton m_btnDelete;

protected:
    // CDialog overrides
    BOOL OnInitDialog() override;
    void OnOK() override;
    // CWnd overrides
    const platform::ui::MessageTable* GetMessageTable() const override;
};
