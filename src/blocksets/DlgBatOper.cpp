/*
 * Shows a set of stocks as checkable rows and runs one bulk operation on the checked ones.
 * OnInitDialog inserts row i for m_arrStockID[i], and the later handlers use that shared index to
 * get from a check box to its stock id, so neither the rows nor the array may be reordered while
 * the dialog is open. Adding goes through a second dialog and removal rewrites the group, and both
 * end this dialog with IDOK. Marking goes from the popup menu through SetUserDefMark to the mark
 * manager and leaves the dialog open.
 */
#include "src/blocksets/DlgBatOper.h"

#include "src/blocksets/AppendStockToGroupDlg.h"
#include "src/blocksets/BlocksetsModule.h"
#include "src/blocksets/Group.h"
#include "src/blocksets/MarketDefAddTextDlg.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/stockdb/UserDefMark.h"

#include "outside/bcmenu/BCMenu.h"
#include "platform/afx/MessageTable.h"
#include "platform/controls/MessageBox.h"

#include <vector>

IMPLEMENT_DYNAMIC(CDlgBatOper, CMyDialog)

namespace {

// The text at index i belongs to command i + 1, because TrackMarkMenu numbers its items from 1. A
// change of order here must be matched in MarkCommand and MarkTypeOf.
const char* const kMarkMenuTexts[CDlgBatOper::kMarkCommands] = {
    "取消标记", "标记文字", "标记1", "标记2", "标记3", "标记4", "标记5", "标记6",
};
constexpr const char* kChooseFirst = "请先选择股票！";

}  // namespace

// Command numbers and stored types differ: the text mark is command 2 but type 7, while commands 3
// to 8 become types 1 to 6. Command 5, for example, gives 5 - 3 + 1 = 3. Command 0 (menu
// dismissed) and 9 both give -1.
LONG CDlgBatOper::MarkTypeOf(long command) {
    if (command == kMarkRemove) return 0;
    if (command == kMarkText) return 7;
    if (command >= kMark1 && command < kMark1 + 6) return static_cast<LONG>(command - kMark1 + 1);
    return -1;
}

CDlgBatOper::CDlgBatOper(CWnd* pParent) : CMyDialog(blocksets::IDD_BATOPER, pParent) {
    blocksets::ModuleHandle();
}

CDlgBatOper::~CDlgBatOper() = default;

// The resources object is a local, so it lives through the whole modal loop and is destroyed only
// after the base call returns.
INT_PTR CDlgBatOper::DoModal() {
    blocksets::CModuleResources resources;
    return CMyDialog::DoModal();
}

BOOL CDlgBatOper::OnInitDialog() {
    CMyDialog::OnInitDialog();
    m_wndList.SubclassDlgItem(blocksets::IDC_BATOPER_LIST, this);
    m_btnClose.SubclassDlgItem(IDCANCEL, this);
    m_btnAddTo.SubclassDlgItem(IDOK, this);
    m_btnDelete.SubclassDlgItem(blocksets::IDC_BATOPER_DELETE, this);
    m_btnSelAll.SubclassDlgItem(blocksets::IDC_BATOPER_ALL, this);
    m_btnSelNone.SubclassDlgItem(blocksets::IDC_BATOPER_NONE, this);
    m_btnInvert.SubclassDlgItem(blocksets::IDC_BATOPER_INVERT, this);
    m_btnMark.SubclassDlgItem(blocksets::IDC_BATOPER_MARK, this);

    m_wndList.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    CRect client;
    m_wndList.GetClientRect(client);
    const int w = client.Width();
    m_wndList.InsertColumn(0, "股票代码", LVCFMT_CENTER, (w / 5) * 2);
    // The division comes first and drops the remainder: a client width of 403 gives 80 per fifth,
    // so the columns are 160 and 240 - 18 = 222 wide.
    m_wndList.InsertColumn(1, "股票名称", LVCFMT_CENTER, (w / 5) * 3 - 18);
    for (int i = 0; i < m_arrStockID.GetSize(); ++i) {
        const LONG id = m_arrStockID[i];
        CString code;
        // Only the last six decimal digits of the id are shown, padded with zeros: 1000001 appears
        // as "000001". Two ids that differ only above those digits therefore look alike, which is
        // why the handlers compare whole ids and not this text.
        code.Format("%.6d", static_cast<int>(id % 1000000));
        m_wndList.InsertItem(i, code);
        const CStock* stock = g_MyGetStock(id);
        m_wndList.SetItemText(i, 1, stock ? stock->GetName() : CString());
        // The cast through DWORD keeps a negative LONG from being sign-extended when DWORD_PTR is
        // 64 bits wide.
        m_wndList.SetItemData(i, static_cast<DWORD_PTR>(static_cast<DWORD>(id)));
    }
    // The same test guards OnDeleteMultiStockFromGroup, so the button state and the operation
    // follow one rule.
    m_btnDelete.EnableWindow(CanRemoveFromGroup());

    CString caption;
    caption.Format("批量操作本屏品种[共%d只]", static_cast<int>(m_arrStockID.GetSize()));
    SetWindowText(caption);
    CString group;
    // A group named like its class, or without a name, is shown by the class name alone.
    if (!m_strGroupName.IsEmpty() && m_strGroupName != m_strClassName)
        group.Format("当前版快名:%s->%s", m_strClassName.GetString(), m_strGroupName.GetString());
    else
        group.Format("当前板快名:%s", m_strClassName.GetString());
    SetDlgItemText(blocksets::IDC_BATOPER_GROUP, group);
    return TRUE;
}

bool CDlgBatOper::CanRemoveFromGroup() const {
    return m_strClassName == CGroup::kFavouritesClass || m_strClassName == CGroup::kUserClass;
}

int CDlgBatOper::CheckedCount() const {
    int n = 0;
    for (int i = 0; i < m_arrStockID.GetSize(); ++i)
        if (m_wndList.GetCheck(i)) ++n;
    return n;
}

// The checked ids are copied into the second dialog before it opens. With nothing checked, or when
// that dialog is cancelled, this one stays open with its checks intact.
void CDlgBatOper::OnOK() {
    CAppendStockToGroupDlg add(this);
    add.m_nMode = 2;
    for (int i = 0; i < m_arrStockID.GetSize(); ++i)
        if (m_wndList.GetCheck(i)) add.m_arrStockID.Add(static_cast<DWORD>(m_arrStockID[i]));
    if (add.m_arrStockID.IsEmpty()) {
        MessageBox(kChooseFirst, nullptr, MB_OK);
        return;
    }
    // The add-to-group dialog writes the chosen group itself; the current group is left as the
    // files now hold it (stocks added to it stay, groups renamed or deleted stay so).
    if (add.DoModal() != IDOK) return;
    // Favourites are read again before the dialog closes, so the caller finds the reloaded data
    // when DoModal returns.
    if (m_strClassName == CGroup::kFavouritesClass) g_MyReadAllZXG();
    EndDialog(IDOK);
}

void CDlgBatOper::OnBatDel() {
    if (CheckedCount() == 0) {
        MessageBox(kChooseFirst, nullptr, MB_OK);
        return;
    }
    if (MessageBox("您真的要批量删除吗？", "删除确认", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    OnDeleteMultiStockFromGroup();
    EndDialog(IDOK);
}

// Reads the group's current members afresh, takes out the checked ids and writes the remainder
// back under the same class and group name. Stocks of the group that are not in this dialog's list
// stay in it.
void CDlgBatOper::OnDeleteMultiStockFromGroup() {
    if (!CanRemoveFromGroup()) {
        MessageBox("只能删除自定义板块股票和自选股！", nullptr, MB_OK);
        return;
    }
    m_arrGroupStock.RemoveAll();
    CGroup::GetStock(m_strClassName, m_strGroupName, m_arrGroupStock);
    bool removed = false;
    for (int i = 0; i < m_arrStockID.GetSize(); ++i) {
        if (!m_wndList.GetCheck(i)) continue;
        for (int k = 0; k < m_arrGroupStock.GetSize(); ++k) {
            if (static_cast<CStock*>(m_arrGroupStock[k])->GetID() == m_arrStockID[i]) {
                // RemoveAt shifts the later elements down, so k is not used again after it. The
                // scan stops at the first match and starts over from 0 for the next checked row.
                m_arrGroupStock.RemoveAt(k);
                removed = true;
                break;
            }
        }
    }
    // When none of the checked stocks was found in the group, nothing is written.
    if (removed) CGroup::CreateGroup(m_strClassName, m_strGroupName, m_arrGroupStock);
}

void CDlgBatOper::OnBatSelAll() {
    for (int i = 0; i < m_arrStockID.GetSize(); ++i) m_wndList.SetCheck(i, TRUE);
}

void CDlgBatOper::OnBatNotSelAll() {
    for (int i = 0; i < m_arrStockID.GetSize(); ++i) m_wndList.SetCheck(i, FALSE);
}

void CDlgBatOper::OnBatSelNo() {
    // The old states are collected in a first pass, so that the second pass writes from a complete
    // snapshot.
    std::vector<BOOL> checked;
    for (int i = 0; i < m_arrStockID.GetSize(); ++i) checked.push_back(m_wndList.GetCheck(i));
    for (int i = 0; i < m_arrStockID.GetSize(); ++i) m_wndList.SetCheck(i, !checked[static_cast<size_t>(i)]);
}

// TPM_RETURNCMD makes the call return the chosen item's id instead of posting a command message; a
// dismissed menu returns 0.
long CDlgBatOper::TrackMarkMenu() {
    BCMenu menu;
    menu.CreatePopupMenu();
    for (int i = 0; i < kMarkCommands; ++i)
        menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(i + 1), kMarkMenuTexts[i]);
    CRect button;
    m_btnMark.GetWindowRect(button);
    // The menu's bottom edge at the button's top-left corner: it opens upwards.
    return static_cast<long>(menu.TrackPopupMenu(
        TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_LEFTBUTTON | TPM_RIGHTBUTTON | TPM_RETURNCMD, button.left,
        button.top, this));
}

void CDlgBatOper::OnMarketDef() {
    int first = -1;
    // The loop ends at the first checked row. That row shows that something is selected, and its
    // stock supplies the text offered for editing below.
    for (int i = 0; i < m_arrStockID.GetSize() && first < 0; ++i)
        if (m_wndList.GetCheck(i)) first = i;
    if (first < 0) {
        MessageBox("请先选择右边列表的股票后，再进行本操作，谢谢！", nullptr, MB_OK);
        return;
    }
    const long command = TrackMarkMenu();
    if (command == kMarkText) {
        char current[CMarketDefAddTextDlg::kBufferSize] = {};
        if (m_pMarkManager) m_pMarkManager->GetDataText(m_arrStockID[first], current);
        CMarketDefAddTextDlg dialog(this);
        // The edit dialog is prefilled only from the first checked stock, yet the confirmed text
        // goes to all checked ones.
        if (current[0]) dialog.SetText(current);
        if (dialog.DoModal() == IDOK) SetUserDefMark(kMarkText, dialog.m_szText);
    } else if (command >= kMarkRemove && command <= kMarkCommands) {
        // The numbered marks and the removal carry no text. A dismissed menu gives 0, which
        // matches neither branch.
        SetUserDefMark(command, "");
    }
}

void CDlgBatOper::SetUserDefMark(long command, const char* text) {
    if (!m_pMarkManager) return;
    const LONG type = MarkTypeOf(command);
    if (type < 0) return;
    char cut[CMarketDefAddTextDlg::kBufferSize] = {};
    UserDefMarkManger::SafeStrCopy(cut, sizeof cut, text ? text : "");
    for (int i = 0; i < m_arrStockID.GetSize(); ++i) {
        if (!m_wndList.GetCheck(i)) continue;
        const LONG id = m_arrStockID[i];
        _tagUsersDefMarksMng record{};
        // A result of 1 is taken as "this stock already has a mark". An existing mark is deleted
        // for type 0 and changed otherwise; a stock without one gets a new record, except for type
        // 0, where there is nothing to remove.
        if (m_pMarkManager->GetItemFromStock(id, 0, &record) == 1) {
            if (type == 0)
                m_pMarkManager->Delete(id);
            else
                m_pMarkManager->ModifyType(id, type, cut);
        } else if (type != 0) {
            m_pMarkManager->AddItem(id, type, cut);
        }
    }
    // Sent once after the loop, not per stock, and also when no record changed. SendMessage
    // returns only after the window has handled it, so the marks must be complete by this point.
    if (m_pNotifyWnd) m_pNotifyWnd->SendMessage(WM_USERMARKS_CHANGED, 0, 0);
}

const platform::ui::MessageTable* CDlgBatOper::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CDlgBatOper>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CDlgBatOper::OnBatDel>(blocksets::IDC_BATOPER_DELETE, BN_CLICKED),
        Map::Control<&CDlgBatOper::OnBatSelAll>(blocksets::IDC_BATOPER_ALL, BN_CLICKED),
        Map::Control<&CDlgBatOper::OnBatNotSelAll>(blocksets::IDC_BATOPER_NONE, BN_CLICKED),
        Map::Control<&CDlgBatOper::OnBatSelNo>(blocksets::IDC_BATOPER_INVERT, BN_CLICKED),
        Map::Control<&CDlgBatOper::OnMarketDef>(blocksets::IDC_BATOPER_MARK, BN_CLICKED),
    };
    // The base class's table is passed as the parent, which links this dialog's handlers to the
    // inherited ones.
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}
