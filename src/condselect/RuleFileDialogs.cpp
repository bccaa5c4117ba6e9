/*
 * Registers the templates of the two rule-file dialogs and runs them. Constructing either dialog
 * registers both templates under the condselect.dll library, and DoModal then makes that library
 * current while the dialog runs. The save dialog carries m_strName in and out of its edit box by
 * data exchange. The pick dialog fills its list from data\autostock, turns a selected row back
 * into a path through condselect::RuleFilePath to delete the file, and copies the selected text
 * into m_strName on OK.
 */
#include "src/condselect/RuleFileDialogs.h"

#include "src/condselect/SelRuleFile.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/DataExchange.h"
#include "platform/controls/Button.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Static.h"
#include "platform/core/FileFind.h"
#include "platform/core/FileSystem.h"
#include "platform/user/Resources.h"

namespace {

HINSTANCE RegisterTemplates() {
    using platform::ui::AddDialogItem;
    using platform::ui::DialogFrame;
    using platform::ui::DlgRect;
    HINSTANCE library = platform::ui::ResourceLibrary(CSaveSelConditonDialog::kLibraryName);
    platform::ui::DialogTemplate save = DialogFrame("保存条件", 157, 74);
    // The id -1 marks a label that no code looks up.
    AddDialogItem(save, "Static", static_cast<UINT>(-1), "请输入存盘文件名(不带后缀)",
                  DlgRect(12, 12, 133, 8), WS_VISIBLE | SS_LEFT);
    AddDialogItem(save, "Edit", CSaveSelConditonDialog::IDC_NAME, "", DlgRect(12, 26, 133, 14),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    AddDialogItem(save, "Button", IDOK, "确定", DlgRect(24, 50, 50, 14),
                  WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    AddDialogItem(save, "Button", IDCANCEL, "取消", DlgRect(84, 50, 50, 14),
                  WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(CSaveSelConditonDialog::IDD), save);

    platform::ui::DialogTemplate pick = DialogFrame("选择选股方案文件", 175, 162);
    // LBS_SORT orders the rows by text, so a row index says nothing about the order in which the
    // files were found; the row's text is what identifies a rule.
    AddDialogItem(pick, "ListBox", CSelStockFileDialog::IDC_FILES, "", DlgRect(1, 2, 106, 158),
                  WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT | LBS_NOTIFY);
    AddDialogItem(pick, "Button", IDOK, "确定", DlgRect(116, 8, 50, 14),
                  WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    AddDialogItem(pick, "Button", IDCANCEL, "取消", DlgRect(116, 28, 50, 14),
                  WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
    AddDialogItem(pick, "Button", CSelStockFileDialog::IDC_DELFILE, "删除文件", DlgRect(116, 140, 50, 14),
                  WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(CSelStockFileDialog::IDD), pick);
    return library;
}

void RuleFileDialogsRegisterOnce() {
    // The static's initializer runs on the first call only, so later dialogs reuse the registered
    // templates.
    [[maybe_unused]] static const HINSTANCE library = RegisterTemplates();
}

}  // namespace

CSaveSelConditonDialog::CSaveSelConditonDialog(CWnd* pParent) : CMyDialog(IDD, pParent) {
    RuleFileDialogsRegisterOnce();
}

INT_PTR CSaveSelConditonDialog::DoModal() {
    // Must outlive the base call: template numbers such as 405 are looked up in the library in
    // force while the dialog is created.
    platform::ui::ScopedResourceLibrary resources(kLibraryName);
    return CMyDialog::DoModal();
}

void CSaveSelConditonDialog::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    // Works in both directions: a name set before DoModal appears in the edit, and OK brings the
    // typed text back.
    DDX_Text(pDX, IDC_NAME, m_strName);
}

CSelStockFileDialog::CSelStockFileDialog(CWnd* pParent) : CMyDialog(IDD, pParent) {
    RuleFileDialogsRegisterOnce();
}

INT_PTR CSelStockFileDialog::DoModal() {
    platform::ui::ScopedResourceLibrary resources(kLibraryName);
    return CMyDialog::DoModal();
}

BOOL CSelStockFileDialog::OnInitDialog() {
    CMyDialog::OnInitDialog();
    // The members are attached to controls the template has already created, so m_lstFiles must be
    // subclassed before the AddString calls below.
    m_lstFiles.SubclassDlgItem(IDC_FILES, this);
    m_btnOK.SubclassDlgItem(IDOK, this);
    m_btnCancel.SubclassDlgItem(IDCANCEL, this);
    m_btnDelete.SubclassDlgItem(IDC_DELFILE, this);
    CString pattern;
    pattern.Format("%s\\data\\autostock\\*.*", g_MyExePath);
    CFileFind find;
    BOOL more = find.FindFile(pattern);
    while (more) {
        // FindNextFile loads the current entry and returns whether another follows. The last file
        // therefore comes with FALSE and is still handled before the loop ends.
        more = find.FindNextFile();
        if (find.IsDirectory() || find.IsDots()) continue;
        // The title drops the extension, so "abc.ast" is listed as "abc", the form RuleFilePath
        // takes.
        m_lstFiles.AddString(find.GetFileTitle());
    }
    return TRUE;
}

const platform::ui::MessageTable* CSelStockFileDialog::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CSelStockFileDialog>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CSelStockFileDialog::OnDelfile>(IDC_DELFILE, BN_CLICKED),
        Map::Control<&CSelStockFileDialog::OnBnClickedOk>(IDOK, BN_CLICKED),
    };
    // Chained to the base table, so messages without an entry here still reach CMyDialog's
    // handlers.
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

void CSelStockFileDialog::OnDelfile() {
    const int index = m_lstFiles.GetCurSel();
    if (index < 0) return;
    CString text;
    // The text is read before the row goes; afterwards the same index would mean the next row.
    m_lstFiles.GetText(index, text);
    m_lstFiles.DeleteString(static_cast<UINT>(index));
    const CString path = condselect::RuleFilePath(text);
    // An empty path means RuleFilePath refused the name, and then no file is touched.
    if (!path.IsEmpty()) ::DeleteFile(path.GetString());
}

void CSelStockFileDialog::OnBnClickedOk() {
    OnOK();
}

void CSelStockFileDialog::OnOK() {
    const int index = m_lstFiles.GetCurSel();
    // Without a selection the name stays empty, which the pickRuleName hook treats as no choice.
    m_strName.Empty();
    if (index >= 0) m_lstFiles.GetText(index, m_strName);
    CMyDialog::OnOK();
}
