/*
 * Lets the user pick a stock group, or create, rename and delete groups, and then files one stock
 * or a batch of them in the chosen group. FillGroupList loads the names into m_arrGroupName and
 * the list control in the same order, and the handlers use the selected row as an index into that
 * array, so the two must change together. OnOK turns the row into a class and a block file, and
 * Save appends the stock id and remembers the group for the next opening. The favourites group is
 * always the first entry and can be neither renamed nor deleted.
 */
#include "src/blocksets/AppendStockToGroupDlg.h"

#include "src/blocksets/BlockFile.h"
#include "src/blocksets/GroupPrompt.h"
#include "src/blocksets/BlocksetsModule.h"
#include "src/blocksets/DlgNewGroup.h"
#include "src/blocksets/Group.h"
#include "src/blocksets/GroupConfig.h"

#include "src/appstate/INIOperater.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageTable.h"
#include "platform/controls/MessageBox.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/SysMetrics.h"
#include "platform/gdi/Icon.h"

IMPLEMENT_DYNAMIC(CAppendStockToGroupDlg, CMyDialog)

namespace {

// This one string serves as both the class and the group name of the favourites.
constexpr const char* kFavourites = CGroup::kFavouritesClass;
constexpr const char* kUserClass = CGroup::kUserClass;

// A file counts as openable only if it can be read as a block file, not merely because it exists.
bool CanOpen(const CString& path) {
    return !path.IsEmpty() && blocksets::ReadBlockFile(path).has_value();
}

}  // namespace

CAppendStockToGroupDlg::CAppendStockToGroupDlg(CWnd* pParent)
    : CMyDialog(blocksets::IDD_APPENDTOGROUP, pParent) {
    blocksets::ModuleHandle();
}

CAppendStockToGroupDlg::~CAppendStockToGroupDlg() {
    DeleteGroup();
}

void CAppendStockToGroupDlg::DeleteGroup() {
    m_arrGroupName.RemoveAll();
}

INT_PTR CAppendStockToGroupDlg::DoModal() {
    // The resources object has to live until the modal loop has ended, so it is a named local and
    // not a temporary.
    blocksets::CModuleResources resources;
    return CMyDialog::DoModal();
}

BOOL CAppendStockToGroupDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    // Cleared on each opening, so a cancelled run does not leave the group chosen in an earlier
    // one.
    m_strChosenGroup.Empty();
    SetWindowText("选择板块");
    m_btnNewGroup.SubclassDlgItem(blocksets::IDC_GROUP_NEW, this);
    m_btnRename.SubclassDlgItem(blocksets::IDC_GROUP_RENAME, this);
    m_btnDelete.SubclassDlgItem(blocksets::IDC_GROUP_DELETE, this);
    m_btnOK.SubclassDlgItem(IDOK, this);
    m_btnCancel.SubclassDlgItem(IDCANCEL, this);
    // The list must be attached before the image list is set and FillGroupList inserts rows.
    m_wndList.SubclassDlgItem(blocksets::IDC_APPEND_LIST, this);

    m_ImageList.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
    m_ImageList.SetBkColor(::GetSysColor(COLOR_WINDOW));
    if (auto* icon = static_cast<HICON>(::LoadImage(
            blocksets::ModuleHandle(), MAKEINTRESOURCE(blocksets::IDI_GROUP), IMAGE_ICON, 16, 16, 0)))
        m_ImageList.Add(icon);
    m_wndList.SetImageList(&m_ImageList, LVSIL_SMALL);

    FillGroupList();
    // The favourites are the default when no group has been remembered; a remembered group that no
    // longer exists also leads to them, through the row 0 fallback in SelectRowOf.
    const CString last =
        CINIOperater(blocksets::CustomConfigPath())
            .GetString(blocksets::kGroupConfigSection, blocksets::kLastGroupKey, kFavourites);
    SelectRowOf(last);
    return TRUE;
}

void CAppendStockToGroupDlg::EnableButton(int bOn) {
    m_btnDelete.EnableWindow(bOn);
    // In mode 5 the New button keeps whatever state it has, for bOn of either value.
    if (m_nMode != 5) m_btnNewGroup.EnableWindow(bOn);
}

// Rebuilding drops the selection. A caller that wants a row selected afterwards must call
// SelectRowOf, and must do so after this call, since the search runs over the new names.
void CAppendStockToGroupDlg::FillGroupList() {
    m_wndList.DeleteAllItems();
    DeleteGroup();
    m_arrGroupName.Add(kFavourites);
    CStringArray custom;
    CGroup::GetGroup(kUserClass, custom);
    for (const CString& name : custom) m_arrGroupName.Add(name);
    for (int i = 0; i < m_arrGroupName.GetSize(); ++i) m_wndList.InsertItem(i, m_arrGroupName[i], 0);
}

int CAppendStockToGroupDlg::SelectedRow() const {
    POSITION pos = m_wndList.GetFirstSelectedItemPosition();
    return pos ? m_wndList.GetNextSelectedItem(pos) : -1;
}

void CAppendStockToGroupDlg::SelectRowOf(const CString& name) {
    // Row 0, the favourites, is selected when the name is not found.
    int row = 0;
    for (int i = 0; i < m_arrGroupName.GetSize(); ++i) {
        if (m_arrGroupName[i] == name) {
            row = i;
            break;
        }
    }
    m_wndList.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_wndList.EnsureVisible(row, FALSE);
    m_wndList.SetFocus();
}

void CAppendStockToGroupDlg::OnOK() {
    const int row = SelectedRow();
    // Without a selected row the dialog stays open and nothing is saved.
    if (row < 0 || row >= m_arrGroupName.GetSize()) return;
    m_strChosenGroup = m_arrGroupName[row];
    const CString cls = m_strChosenGroup == kFavourites ? CString(kFavourites) : CString(kUserClass);
    const CString path = blocksets::BlockFilePath(cls, m_strChosenGroup);
    // The file is created before the append, so a group without a file yet can still take the
    // stock.
    if (!path.IsEmpty()) blocksets::CreateBlockFileIfMissing(path);
    // Mode 2 files every id in m_arrStockID; the other modes file only m_lStockID. The dialog then
    // closes with IDOK even if a save failed.
    if (m_nMode == 2)
        SaveMultiStockID(cls, m_strChosenGroup);
    else
        Save(cls, m_strChosenGroup);
    EndDialog(IDOK);
}

void CAppendStockToGroupDlg::OnCancel() {
    EndDialog(IDCANCEL);
}

void CAppendStockToGroupDlg::Save(CString strClass, CString strGroup) {
    const CString path = blocksets::BlockFilePath(strClass, strGroup);
    // An id that was never set only lets the caller choose a group.
    if (m_lStockID >= 0 && !path.IsEmpty()) {
        const blocksets::AppendResult result =
            blocksets::AppendBlockId(path, strClass, strGroup, static_cast<DWORD>(m_lStockID));
        // The flag is set only for a real append. Results other than the ones tested here pass
        // without a message.
        if (result == blocksets::AppendResult::Appended) {
            if (CStock* stock = g_MyGetStock(m_lStockID)) stock->m_lColorFlag = 1;
        } else if (result == blocksets::AppendResult::NotOpened ||
                   result == blocksets::AppendResult::WriteFailed) {
            blocksets::TellNotSaved(path);
        }
    }
    // The group is remembered even when no id was set or the append failed.
    CINIOperater(blocksets::CustomConfigPath())
        .WriteString(blocksets::kGroupConfigSection, blocksets::kLastGroupKey, strGroup);
}

void CAppendStockToGroupDlg::SaveMultiStockID(CString strClass, CString strGroup) {
    for (DWORD id : m_arrStockID) {
        // Save reads its id from the member, so the loop passes each one through it; afterwards
        // m_lStockID holds the last id of the batch.
        m_lStockID = static_cast<LONG>(id);
        Save(strClass, strGroup);
    }
}

// Returns true only for a confirmed, non-empty name that passes the group name rules. The name may
// already be changed when the result is false, so callers must not use it then.
bool CAppendStockToGroupDlg::AskName(const char* title, CString& name) {
    CDlgNewGroup dialog(this);
    dialog.m_strTitle = title;
    if (dialog.DoModal() != IDOK) return false;
    name = dialog.m_strName;
    name.Trim();
    if (name.IsEmpty()) return false;
    // The check gets a copy, so the caller receives the trimmed text whatever the check does to
    // its argument.
    CString checked = name;
    const int rule = blocksets::CheckGroupName(checked);
    if (rule != blocksets::kNameOk) {
        // The rule number is also the index of its message, so the codes and the table must stay
        // in step.
        MessageBox(blocksets::kGroupNameMessages[rule], "提示", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

void CAppendStockToGroupDlg::OnButtonAddGroup() {
    CString name;
    if (!AskName("新建板块", name)) return;
    const CString path = blocksets::BlockFilePath(kUserClass, name);
    if (path.IsEmpty()) return;
    if (CanOpen(path)) {
        // An existing group is not overwritten. The code still goes on to refresh the list and
        // select that name.
        MessageBox("该板块名已经存在!", nullptr, MB_OK);
    } else {
        blocksets::ReplaceBlockFile(path, {});
    }
    CGroup::MakeElfGroup();
    FillGroupList();
    SelectRowOf(name);
}

// Gives the selected group's name if it may be changed. An empty result means stop: either no row
// is selected, which passes silently, or the favourites are, which shows the given refusal.
CString CAppendStockToGroupDlg::SelectedOwnGroup(const char* favouritesRefusal) {
    const int row = SelectedRow();
    const CString name = row >= 0 && row < m_arrGroupName.GetSize() ? m_arrGroupName[row] : CString();
    if (name != kFavourites) return name;
    MessageBox(favouritesRefusal, "提示", MB_OK | MB_ICONINFORMATION);
    return CString();
}

void CAppendStockToGroupDlg::OnButtonDelete() {
    const CString name = SelectedOwnGroup("不能删除自选板块!");
    if (name.IsEmpty()) return;
    if (MessageBox("你确定删除板块选择板块吗?", "操作确认", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return;
    CGroup::DeleteGroup(kUserClass, name);
    FillGroupList();
}

void CAppendStockToGroupDlg::OnButtonRename() {
    const CString oldName = SelectedOwnGroup("自选板块不能被重命名!");
    if (oldName.IsEmpty()) return;
    CString newName;
    if (!AskName("重命名板块", newName)) return;
    // The old name is still in the list, so confirming a rename without changing the name also
    // ends in this message.
    for (const CString& listed : m_arrGroupName) {
        if (listed == newName) {
            MessageBox("该板块名已经存在!", nullptr, MB_OK);
            return;
        }
    }
    CGroup::RenameGroup(kUserClass, oldName, newName);
    FillGroupList();
}

const platform::ui::MessageTable* CAppendStockToGroupDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CAppendStockToGroupDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CAppendStockToGroupDlg::OnButtonAddGroup>(blocksets::IDC_GROUP_NEW, BN_CLICKED),
        Map::Control<&CAppendStockToGroupDlg::OnButtonRename>(blocksets::IDC_GROUP_RENAME, BN_CLICKED),
        Map::Control<&CAppendStockToGroupDlg::OnButtonDelete>(blocksets::IDC_GROUP_DELETE, BN_CLICKED),
    };
    // The base dialog's table is chained on, so its own entries still apply beside the three group
    // buttons.
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}
