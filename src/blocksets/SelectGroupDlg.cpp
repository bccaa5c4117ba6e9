/*
 * Runs a modal picker over a tree of classes and groups and turns the tree's selection into class
 * and group names for the caller. The mode decides the caption, the buttons on show and which kind
 * of item OnOK accepts. The caller's inputs must be in place before DoModal, because OnInitDialog
 * lays out the window and prepares the tree from them. While a name is typed in the tree the
 * create and delete buttons are off; the tree's commit message or a cancelled edit turns them on
 * again.
 */
#include "src/blocksets/SelectGroupDlg.h"

#include "src/blocksets/BlockFile.h"
#include "src/blocksets/BlocksetsModule.h"
#include "src/blocksets/Group.h"
#include "src/blocksets/GroupConfig.h"

#include "src/appstate/INIOperater.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageTable.h"
#include "platform/controls/MessageBox.h"

IMPLEMENT_DYNAMIC(CSelectGroupDlg, CDialog)

namespace {

// Whether the group's block file holds at least one stock id: only then does choosing it as a
// result group overwrite something.
bool HasMembers(const CString& cls, const CString& group) {
    if (CGroup::IsEmptyGroup(cls, group)) return false;
    const CString path = blocksets::BlockFilePath(cls, group);
    // An empty path or a file that cannot be read gives no value, which counts as no members, so
    // OnOK then asks no overwrite question.
    const std::optional<blocksets::BlockFileBytes> file =
        path.IsEmpty() ? std::nullopt : blocksets::ReadBlockFile(path);
    return file && blocksets::WholeIdCount(file->bytes.size()) > 0;
}

}  // namespace

CSelectGroupDlg::CSelectGroupDlg(CWnd* pParent) : CDialog(blocksets::IDD_SELECTGROUP, pParent) {
    blocksets::ModuleHandle();
    // The tree member is already constructed when this body runs, so its default class can be read
    // here; OnPresetGroup later works from this copy.
    m_strDefaultClass = m_wndTree.m_strDefaultClass;
}

CSelectGroupDlg::~CSelectGroupDlg() {
    DeleteGroup();
}

// The id is kept twice: OnInitDialog copies m_lAssociate into the tree again, so a caller that
// sets just the field gets the same filter.
void CSelectGroupDlg::SetAssociate(LONG lStockID) {
    m_lAssociate = lStockID;
    m_wndTree.m_lStockFilter = lStockID;
}

void CSelectGroupDlg::DeleteGroup() {
    m_arrResult.clear();
}

// The handle tests allow a call before OnInitDialog has attached the buttons. In mode 5 the
// new-group button is hidden and is left as it is.
void CSelectGroupDlg::EnableButton(int bOn) {
    if (m_nMode != 5 && m_btnNewGroup.GetSafeHwnd()) m_btnNewGroup.EnableWindow(bOn);
    if (m_btnNewClass.GetSafeHwnd()) m_btnNewClass.EnableWindow(bOn);
    if (m_btnDelete.GetSafeHwnd()) m_btnDelete.EnableWindow(bOn);
}

INT_PTR CSelectGroupDlg::DoModal() {
    // Held as a local so that it lives until the modal loop has ended.
    blocksets::CModuleResources resources;
    return CDialog::DoModal();
}

BOOL CSelectGroupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_btnFrame.SubclassDlgItem(blocksets::IDC_SELGROUP_FRAME, this);
    m_btnNewGroup.SubclassDlgItem(blocksets::IDC_GROUP_NEW, this);
    m_btnNewClass.SubclassDlgItem(blocksets::IDC_GROUP_NEWCLASS, this);
    m_btnRename.SubclassDlgItem(blocksets::IDC_GROUP_RENAME, this);
    m_btnDelete.SubclassDlgItem(blocksets::IDC_GROUP_DELETE, this);
    m_wndTree.SubclassDlgItem(blocksets::IDC_GROUP_TREE, this);
    // The stock filter, m_bLoadGroups and the multi-select switch are all set ahead of init() at
    // the end of this method; keep that order when adding tree options.
    m_wndTree.m_lStockFilter = m_lAssociate;

    CString caption = "选择板块";
    if (m_nMode == 0) {
        caption = "请选择结果板块";
    } else if (m_nMode == 5) {
        caption = "请选择目标板块类";
    } else if (m_nMode == 4) {
        // An id without a stock leaves the general caption in place.
        if (CStock* stock = g_MyGetStock(m_lAssociate))
            caption.Format("板块联想[%s %s]", stock->GetCode().GetString(), stock->GetName().GetString());
    }
    SetWindowText(caption);

    if (m_nMode == 5) {
        m_wndTree.m_bLoadGroups = 0;
        m_btnNewGroup.ShowWindow(SW_HIDE);
    } else if (m_nMode != 0) {
        m_btnNewGroup.ShowWindow(SW_HIDE);
        m_btnNewClass.ShowWindow(SW_HIDE);
        m_btnDelete.ShowWindow(SW_HIDE);
        // GetWindowRect answers in screen coordinates, while MoveWindow on a child expects the
        // parent's client coordinates, hence the conversion. Only the bottom edge moves: a control
        // reaching from y = 10 to 200 then ends at 224.
        for (CWnd* grown : {static_cast<CWnd*>(&m_btnFrame), static_cast<CWnd*>(&m_wndTree)}) {
            CRect r;
            grown->GetWindowRect(r);
            ScreenToClient(r);
            r.bottom += kTallerBy;
            grown->MoveWindow(r);
        }
    }
    m_wndTree.EnableMultiSelect(m_nMode == 2);
    // Posted rather than sent, so that OnPresetGroup runs from the message loop, after init()
    // below.
    if (m_nMode == 0 && !m_strPresetGroup.IsEmpty()) PostMessage(WM_SELECTGROUP_PRESET, 0, 0);
    m_wndTree.init();
    return TRUE;
}

// Groups are told from classes by the item data, not by their depth in the tree. Null gives false,
// so the result of GetSelectedItem can be passed unchecked.
bool CSelectGroupDlg::IsGroupItem(HTREEITEM h) const {
    return h && m_wndTree.GetItemData(h) == kGroupItemData;
}

void CSelectGroupDlg::Inform(const char* text) {
    MessageBox(text, "提示", MB_OK | MB_ICONINFORMATION);
}

void CSelectGroupDlg::OnOK() {
    // If Enter() returns false the dialog stays open with the earlier results untouched. Past this
    // point the results are cleared, so a choice refused below leaves them empty and cannot return
    // a stale group.
    if (!m_wndTree.Enter()) return;
    DeleteGroup();
    const HTREEITEM item = m_wndTree.GetSelectedItem();
    const auto classOf = [this](HTREEITEM h) {
        const HTREEITEM parent = m_wndTree.GetParentItem(h);
        return parent ? m_wndTree.GetItemText(parent) : CString();
    };

    if (m_nMode == 0) {
        if (!IsGroupItem(item)) {
            Inform("请选择结果板块！");
            return;
        }
        const CString cls = classOf(item);
        const CString group = m_wndTree.GetItemText(item);
        // The order of the tests keeps the block file unread when no check is wanted. Any answer
        // but Yes goes back to the open dialog. Nothing is overwritten here: the names are just
        // handed to the caller.
        if (m_nCheckOverwrite && HasMembers(cls, group) &&
            MessageBox("是否覆盖原有板块内容？", "提示", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        m_arrResult.push_back({cls, group});
    } else if (m_nMode == 2) {
        HTREEITEM h = m_wndTree.FirstSelected();
        if (!IsGroupItem(h)) {
            Inform("请选择板块！");
            return;
        }
        // A class item among the selection names no group: it is passed over.
        for (; h; h = m_wndTree.NextSelected(h))
            if (IsGroupItem(h)) m_arrResult.push_back({classOf(h), m_wndTree.GetItemText(h)});
    } else if (m_nMode == 5) {
        // The tree was filled without groups in this mode, so having an item at all is enough of a
        // test.
        if (!item) {
            Inform("请选择目标板块类！");
            return;
        }
        m_arrResult.push_back({m_wndTree.GetItemText(item), CString()});
    } else {
        if (!IsGroupItem(item)) {
            Inform("请选择板块！");
            return;
        }
        const CString cls = classOf(item);
        // Reached in modes 1, 3 and 4, and only after a group has passed the test, so a refused
        // choice does not change the stored class.
        CINIOperater(blocksets::CustomConfigPath())
            .WriteString(blocksets::kGroupConfigSection, blocksets::kDefaultClassKey, cls);
        m_arrResult.push_back({cls, m_wndTree.GetItemText(item)});
    }
    EndDialog(IDOK);
}

// Works in two stages: if the tree had a name edit to cancel, the buttons come back and the dialog
// stays open; otherwise the dialog closes.
void CSelectGroupDlg::OnCancel() {
    if (m_wndTree.Cancel()) {
        EnableButton(1);
        return;
    }
    EndDialog(IDCANCEL);
}

void CSelectGroupDlg::OnNewGroup() {
    // The buttons go off only if the tree has started the new item, since otherwise no commit
    // would follow to turn them on again.
    if (m_wndTree.AddGroup(CString(), CString())) EnableButton(0);
}

void CSelectGroupDlg::OnNewClass() {
    m_wndTree.AddClass();
    EnableButton(0);
}

void CSelectGroupDlg::OnRename() {
    if (m_wndTree.Rename()) {
        EnableButton(0);
        m_bChanged = 1;
    }
}

void CSelectGroupDlg::OnDelete() {
    if (m_wndTree.Delete()) m_bChanged = 1;
}

// Looks for the preset name, compared exactly, among the groups of the default class. If it is
// missing, a new group is started under that name, and the buttons stay off until the name is
// committed or cancelled, as after OnNewGroup.
LRESULT CSelectGroupDlg::OnPresetGroup() {
    CStringArray groups;
    CGroup::GetGroup(m_strDefaultClass, groups);
    for (const CString& name : groups) {
        if (name == m_strPresetGroup) {
            m_wndTree.SelectGroup(m_strDefaultClass, m_strPresetGroup);
            return 0;
        }
    }
    if (m_wndTree.AddGroup(m_strDefaultClass, m_strPresetGroup)) EnableButton(0);
    return 0;
}

// Only the value 1 is checked against the block files; any other commit counts as a change
// straight away. Both ways end by enabling the buttons, the counterpart of EnableButton(0) in the
// handler that began the edit.
LRESULT CSelectGroupDlg::OnLabelCommitted(WPARAM wParam) {
    if (wParam == 1) {
        // The tree has written the new group's block file when it accepted the name; an item
        // whose file is not there is taken out again. An existing file is never rewritten here.
        const HTREEITEM item = m_wndTree.m_hEditItem;
        if (IsGroupItem(item)) {
            const HTREEITEM parent = m_wndTree.GetParentItem(item);
            const CString cls = parent ? m_wndTree.GetItemText(parent) : CString();
            if (CGroup::ExistGroup(cls, m_wndTree.GetItemText(item)))
                m_bChanged = 1;
            else
                m_wndTree.DeleteItem(item);
        }
    } else {
        m_bChanged = 1;
    }
    EnableButton(1);
    return 0;
}

void CSelectGroupDlg::OnTreeDoubleClick(NMHDR*, LRESULT* pResult) {
    const HTREEITEM item = m_wndTree.GetSelectedItem();
    // Goes through OnOK, so the same checks and the overwrite question apply as for the button. A
    // class item counts only in mode 5.
    if (item && (m_nMode == 5 || IsGroupItem(item))) OnOK();
    *pResult = 1;  // handled: the tree does not toggle the item
}

const platform::ui::MessageTable* CSelectGroupDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CSelectGroupDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CSelectGroupDlg::OnNewGroup>(blocksets::IDC_GROUP_NEW, BN_CLICKED),
        Map::Control<&CSelectGroupDlg::OnNewClass>(blocksets::IDC_GROUP_NEWCLASS, BN_CLICKED),
        Map::Control<&CSelectGroupDlg::OnRename>(blocksets::IDC_GROUP_RENAME, BN_CLICKED),
        Map::Control<&CSelectGroupDlg::OnDelete>(blocksets::IDC_GROUP_DELETE, BN_CLICKED),
        Map::Notify<&CSelectGroupDlg::OnTreeDoubleClick>(blocksets::IDC_GROUP_TREE, NM_DBLCLK),
        Map::Message<&CSelectGroupDlg::OnPresetMessage>(WM_SELECTGROUP_PRESET),
        Map::Message<&CSelectGroupDlg::OnCommittedMessage>(WM_GROUPTREE_COMMITTED),
        Map::Message<&CSelectGroupDlg::OnSelectedMessage>(WM_GROUPTREE_SELECTED),
    };
    // Both tables are static because a pointer to them is returned; the dialog's base table is
    // chained in for messages not listed above.
    static const platform::ui::MessageTable kTable(kEntries, CDialog::GetMessageTable());
    return &kTable;
}

LRESULT CSelectGroupDlg::OnPresetMessage(WPARAM, LPARAM) {
    return OnPresetGroup();
}

LRESULT CSelectGroupDlg::OnCommittedMessage(WPARAM wParam, LPARAM) {
    return OnLabelCommitted(wParam);
}

LRESULT CSelectGroupDlg::OnSelectedMessage(WPARAM, LPARAM) {
    return 0;  // the dialog reads the selection when it closes
}
