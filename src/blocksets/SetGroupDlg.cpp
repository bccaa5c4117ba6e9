/*
 * Drives a settings page on which a tree picks a group and a list shows and edits the stocks in
 * it. m_arrShowStock is the working copy between the two: a selection fills it, adding, removing
 * and clearing change it, and FillList rebuilds the rows from it in the same order. Changes to the
 * stocks are stored as they are made and do not wait for the page's OK. While a name is typed in
 * the tree, selection messages are ignored and the group buttons stay off until the name is
 * committed or cancelled.
 */
#include "src/blocksets/SetGroupDlg.h"

#include "src/blocksets/BlockFile.h"
#include "src/blocksets/BlocksetsModule.h"
#include "src/blocksets/FileDialogST.h"
#include "src/blocksets/Group.h"
#include "src/blocksets/GroupConfig.h"
#include "src/blocksets/GroupExchange.h"
#include "src/blocksets/InputBarDlg.h"

#include "src/appstate/INIOperater.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/Edit.h"
#include "platform/controls/MessageBox.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Input.h"

#include <cstdlib>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CSetGroupDlg, CPropertyPage)

namespace {

constexpr int kMaxLabelChars = 32;
// The import and export dialogs' filter: "ublk" files.
constexpr char kFilter[] = "ublk\0*.ublk\0\0";

// The virtual key codes of the main digits and the letters equal the ASCII codes of '0' to '9' and
// 'A' to 'Z', so a cast is enough. The numeric pad has its own range and is shifted: VK_NUMPAD7
// gives '0' + 7 = '7'. Letters come out as capitals whatever the Shift state; 0 means that the key
// does not start a search.
char SetGroupDlgTypedChar(UINT vk) {
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char>('0' + (vk - VK_NUMPAD0));
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return static_cast<char>(vk);
    return 0;
}

}  // namespace

CSetGroupDlg::CSetGroupDlg() : CPropertyPage(blocksets::IDD_SETGROUP) {
    blocksets::ModuleHandle();
}

CSetGroupDlg::~CSetGroupDlg() = default;

BOOL CSetGroupDlg::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_wndList.SubclassDlgItem(blocksets::IDC_SETGROUP_STOCKS, this);
    m_btnNewGroup.SubclassDlgItem(blocksets::IDC_GROUP_NEW, this);
    m_btnRename.SubclassDlgItem(blocksets::IDC_GROUP_RENAME, this);
    m_btnDeleteGroup.SubclassDlgItem(blocksets::IDC_GROUP_DELETE, this);
    m_btnImport.SubclassDlgItem(blocksets::IDC_SETGROUP_IMPORT, this);
    m_btnExport.SubclassDlgItem(blocksets::IDC_SETGROUP_EXPORT, this);
    m_btnAdd.SubclassDlgItem(blocksets::IDC_SETGROUP_ADD, this);
    m_btnRemove.SubclassDlgItem(blocksets::IDC_SETGROUP_REMOVE, this);
    m_btnClear.SubclassDlgItem(blocksets::IDC_SETGROUP_CLEAR, this);

    const CString industry =
        CINIOperater(blocksets::CustomConfigPath())
            .GetString(blocksets::kIndustrySection, blocksets::kIndustryMaintenanceKey, "0");
    // Maintenance is on only when the text reads as the number 1. A missing key gives the default
    // "0", and text without a leading number becomes 0 in atoi, so both leave it off.
    m_nIndustryMaintenance = std::atoi(industry.Left(18)) == 1 ? 1 : 0;

    // The font is a member because a control uses the handle it is given without owning it; a
    // local font would be destroyed while the list still draws with it.
    m_font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "宋体");
    m_wndList.SetFont(&m_font);
    // The tree's images stand on green, the list's on the strip's own magenta: each list leaves
    // its key colour out, so no coloured square is left around an image.
    m_TreeImages.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 4);
    if (HBITMAP tree = blocksets::LoadGroupImages(blocksets::kGroupTreeKey)) {
        CBitmap strip;
        // Attach makes strip the owner of the bitmap, which is deleted at the end of this block;
        // the image list has copied the pixels by then. If loading fails, the tree goes without
        // images.
        strip.Attach(tree);
        m_TreeImages.Add(&strip, blocksets::kGroupTreeKey);
    }
    m_ListImages.Create(blocksets::IDB_GROUP_IMAGES, 16, 1, blocksets::kGroupImagesKey);
    m_ListImages.SetBkColor(::GetSysColor(COLOR_WINDOW));
    m_wndList.SetImageList(&m_ListImages, LVSIL_SMALL);
    m_wndList.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    CRect client;
    m_wndList.GetClientRect(client);
    m_wndList.InsertColumn(0, "股票", LVCFMT_LEFT, client.Width());

    // The tree fills the group box "板块目录".
    CRect tree(6, 16, 120, 158);
    // The numbers above are dialog units, which MapDialogRect turns into pixels according to the
    // dialog's font. The inset of 6 on the left is applied afterwards and is therefore in pixels.
    MapDialogRect(tree);
    tree.DeflateRect(6, 0, 0, 0);
    // The tree is created here instead of being attached to a template control like the others.
    // TVS_EDITLABELS allows names to be typed in place, and TVS_SHOWSELALWAYS keeps the chosen
    // group marked while the focus is in the stock list.
    m_wndTree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                         TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP,
                     tree, this, blocksets::IDC_GROUP_TREE);
    m_wndTree.SetImageList(&m_TreeImages, TVSIL_NORMAL);
    m_wndTree.init();
    return TRUE;
}

void CSetGroupDlg::EnableButton(int bOn) {
    m_btnNewGroup.EnableWindow(bOn);
    m_btnDeleteGroup.EnableWindow(bOn);
    m_btnRename.EnableWindow(bOn);
    // The edit control exists only while a label is being typed, so the length limit takes hold on
    // the calls made just after an edit has begun; at other times the pointer is null and the step
    // is skipped.
    if (CEdit* edit = m_wndTree.GetEditControl()) edit->LimitText(kMaxLabelChars);
}

// Commits a name that is being typed and does not pass the call on to the base page. The stock
// lists need nothing here, as they were stored when they were changed.
void CSetGroupDlg::OnOK() {
    m_wndTree.Enter();
}

// A cancelled name edit ends here; the page's own cancel runs only when the tree had nothing to
// cancel. Stock changes already stored are not taken back.
void CSetGroupDlg::OnCancel() {
    if (m_wndTree.Cancel()) {
        EnableButton(1);
        return;
    }
    CPropertyPage::OnCancel();
}

// Names the target by item text: a group "A" under the class "B" gives cls "B" and group "A". The
// favourites item stands for class and group at once, so its name is used for both. The result is
// true for any selected item and does not say that the item is a group; a caller that needs this
// must look at the item data.
bool CSetGroupDlg::TargetGroup(CString& cls, CString& group) const {
    const HTREEITEM item = m_wndTree.GetSelectedItem();
    if (!item) return false;
    group = m_wndTree.GetItemText(item);
    const HTREEITEM parent = m_wndTree.GetParentItem(item);
    cls = parent ? m_wndTree.GetItemText(parent) : CString();
    if (group == CGroup::kFavouritesClass) cls = CGroup::kFavouritesClass;
    return true;
}

// Row i shows element i of m_arrShowStock, and OnRemoveStocks relies on this to get from a row to
// its stock. Call it after any change to the array, or rows and stocks drift apart.
void CSetGroupDlg::FillList() {
    m_wndList.DeleteAllItems();
    for (int i = 0; i < m_arrShowStock.GetSize(); ++i) {
        const CStock* stock = static_cast<const CStock*>(m_arrShowStock[i]);
        m_wndList.InsertItem(i, stock->GetCode() + stock->GetName(), blocksets::kStockImage);
    }
    // Removing and clearing make sense only with stocks in the list, so both buttons follow its
    // length.
    const BOOL any = m_arrShowStock.GetSize() > 0;
    m_btnRemove.EnableWindow(any);
    m_btnClear.EnableWindow(any);
}

// Compares ids rather than pointers, so the test does not depend on two lookups giving the same
// object.
bool CSetGroupDlg::IsShown(LONG id) const {
    for (void* p : m_arrShowStock)
        if (static_cast<CStock*>(p)->GetID() == id) return true;
    return false;
}

// Hands over the whole array and not just the change, so m_arrShowStock must already hold the
// final state. Without a selected item nothing is stored.
void CSetGroupDlg::WriteTarget() {
    CString cls, group;
    if (TargetGroup(cls, group)) CGroup::CreateGroup(cls, group, m_arrShowStock);
}

// Writes the shown stocks into the block file named by m_strCurItem, under the user class whatever
// the item's parent is. It gives up without writing when there is no current item, no path or no
// readable file.
void CSetGroupDlg::RewriteIndustryFile() {
    if (m_strCurItem.IsEmpty()) return;
    const CString path = blocksets::BlockFilePath(CGroup::kUserClass, m_strCurItem);
    if (path.IsEmpty()) return;
    const std::optional<blocksets::BlockFileBytes> file = blocksets::ReadBlockFile(path, true);
    if (!file) return;
    // The fresh header is a fallback: a file with at least a full header keeps its own, copied
    // over it byte for byte. A shorter file, such as an empty one, receives the fresh header.
    BlockFileHeader header = blocksets::MakeBlockHeader(CGroup::kUserClass, m_strCurItem);
    if (file->bytes.size() >= sizeof header) std::memcpy(&header, file->bytes.data(), sizeof header);
    std::vector<DWORD> ids;
    for (void* p : m_arrShowStock) ids.push_back(static_cast<DWORD>(static_cast<CStock*>(p)->GetID()));
    blocksets::WriteBlockFile(path, header, ids.data(), ids.size());
}

void CSetGroupDlg::OnTreeSelected(HTREEITEM hItem) {
    // The tree selects a new group just before its name is typed and posts that selection: taken
    // while the name is typed it would give the buttons back and empty the list of a group that
    // does not exist yet. The committed name brings the buttons back (message 1224).
    if (m_wndTree.m_nEditState != CGroupTreeBase::kNoEdit) return;
    if (m_wndTree.CountSelected() >= 2) {
        m_arrShowStock.RemoveAll();
        m_wndList.DeleteAllItems();
        return;
    }
    m_strCurItem = hItem ? m_wndTree.GetItemText(hItem) : CString();
    // Emptied before either GetStock call below, so no stock of the previous group can stay behind
    // and be stored into the new one.
    m_arrShowStock.RemoveAll();
    // The favourites are recognised by name, ahead of the item data test. Renaming, deleting and
    // starting a group are switched off here, while exporting stays possible.
    if (hItem && m_strCurItem == CGroup::kFavouritesClass) {
        m_btnRename.EnableWindow(FALSE);
        m_btnNewGroup.EnableWindow(FALSE);
        m_btnDeleteGroup.EnableWindow(FALSE);
        m_btnExport.EnableWindow(TRUE);
        CGroup::GetStock(CGroup::kFavouritesClass, CGroup::kFavouritesClass, m_arrShowStock);
        FillList();
        return;
    }
    m_btnRename.EnableWindow(TRUE);
    m_btnNewGroup.EnableWindow(TRUE);
    m_btnExport.EnableWindow(TRUE);
    m_btnDeleteGroup.EnableWindow(TRUE);
    if (hItem && m_wndTree.GetItemData(hItem) == kGroupItemData) {
        const HTREEITEM parent = m_wndTree.GetParentItem(hItem);
        CGroup::GetStock(parent ? m_wndTree.GetItemText(parent) : CString(), m_strCurItem, m_arrShowStock);
        FillList();
    } else {
        // A class item, or no item, has nothing to export. FillList then works on the emptied
        // array, which clears the rows and switches removing and clearing off as well.
        m_btnExport.EnableWindow(FALSE);
        FillList();
    }
}

void CSetGroupDlg::OnNewGroup() {
    if (m_wndTree.AddGroup(CString(), CString())) {
        // The list is emptied here because OnTreeSelected ignores the new item's selection while
        // its name is typed; otherwise the previous group's stocks would stay on show.
        m_arrShowStock.RemoveAll();
        FillList();
        EnableButton(0);
    }
}

void CSetGroupDlg::OnRename() {
    if (m_wndTree.Rename()) EnableButton(0);
}

void CSetGroupDlg::OnDeleteGroup() {
    // Only the tree's delete: nothing is taken out of the group before the user has confirmed.
    m_wndTree.Delete();
}

// Shared by the add button and the typed key. The button accepts indexes as well as stocks and
// reports a duplicate; the key takes stocks only and passes over a duplicate silently.
// tellWhenShown also chooses how the change is stored: RewriteIndustryFile needs both that flag
// and maintenance mode, and all other cases go through WriteTarget.
void CSetGroupDlg::AddFromSearchBar(UINT firstChar, bool stocksOnly, bool tellWhenShown) {
    CInputBarDlg bar(this);
    bar.m_nOnlyStock = 1;
    bar.m_nFirstChar = firstChar;
    if (bar.DoModal() != IDOK || !bar.m_pCurResult) return;
    const int kind = bar.m_pCurResult->m_nKind;
    if (kind != CInputResult::kStock && (stocksOnly || kind != CInputResult::kIndex)) return;
    // The result's key is the stock id as decimal text. An id without a stock ends the call with
    // the group unchanged.
    CStock* stock = g_MyGetStock(static_cast<LONG>(std::atol(bar.m_pCurResult->m_strKey)));
    if (!stock) return;
    if (IsShown(stock->GetID())) {
        if (tellWhenShown) MessageBox("存在该股票！", nullptr, MB_OK);
        return;
    }
    // The array is changed first, since FillList and both ways of storing read from it.
    m_arrShowStock.Add(stock);
    FillList();
    if (tellWhenShown && m_nIndustryMaintenance)
        RewriteIndustryFile();
    else
        WriteTarget();
}

void CSetGroupDlg::OnAddStock() {
    AddFromSearchBar(0, false, true);
}

void CSetGroupDlg::OnRemoveStocks() {
    // The ids are collected before anything is removed, because removal shifts the later elements.
    // With rows 1 and 3 selected, RemoveAt(1) moves the stock of row 3 to index 2, and a saved row
    // number would then hit the wrong stock.
    std::vector<LONG> ids;
    POSITION pos = m_wndList.GetFirstSelectedItemPosition();
    while (pos) {
        const int row = m_wndList.GetNextSelectedItem(pos);
        if (row >= 0 && row < m_arrShowStock.GetSize())
            ids.push_back(static_cast<CStock*>(m_arrShowStock[row])->GetID());
    }
    for (LONG id : ids) {
        for (int k = 0; k < m_arrShowStock.GetSize(); ++k) {
            if (static_cast<CStock*>(m_arrShowStock[k])->GetID() == id) {
                m_arrShowStock.RemoveAt(k);
                // One element is removed for each collected id. Leaving the loop at once also
                // avoids stepping on with an index that RemoveAt has made stale.
                break;
            }
        }
    }
    if (m_nIndustryMaintenance) {
        if (m_strCurItem.IsEmpty()) return;
        RewriteIndustryFile();
        FillList();
    } else if (!ids.empty()) {
        WriteTarget();
        FillList();
    }
}

void CSetGroupDlg::OnClear() {
    m_arrShowStock.RemoveAll();
    WriteTarget();
    FillList();
}

void CSetGroupDlg::OnExport() {
    const HTREEITEM item = m_wndTree.GetSelectedItem();
    const bool group = item && m_wndTree.GetItemData(item) == kGroupItemData;
    // The favourites are accepted by name, so they can be exported even if their item does not
    // carry the group data.
    const bool favourites = item && m_wndTree.GetItemText(item) == CGroup::kFavouritesClass;
    if (!group && !favourites) {
        m_btnExport.EnableWindow(FALSE);
        return;
    }
    const CString proposed = m_wndTree.GetItemText(item) + ".ebk";
    CFileDialogST dialog(FALSE, "ebk", proposed, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, kFilter, this);
    if (dialog.ShowDialog() != IDOK) return;
    // Exports the stocks the page holds in m_arrShowStock; the group's block file is not read
    // again.
    blocksets::WriteGroupExchangeFile(dialog.GetChosenPath(), m_arrShowStock);
}

void CSetGroupDlg::OnImport() {
    const HTREEITEM item = m_wndTree.GetSelectedItem();
    if (!item) return;
    CFileDialogST dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, kFilter, this);
    if (dialog.ShowDialog() != IDOK) return;
    const CString path = dialog.GetChosenPath();
    const CString itemText = m_wndTree.GetItemText(item);
    const HTREEITEM parent = m_wndTree.GetParentItem(item);
    // A top-level item is its own class, so its text is used; for a group the class is the
    // parent's text.
    const CString cls = parent ? m_wndTree.GetItemText(parent) : itemText;

    CString name;
    // The group's name is derived from the chosen file's name. It is checked before the content is
    // read, and a refused name returns with nothing changed.
    switch (blocksets::GroupNameOfImportFile(path, name)) {
        case blocksets::ImportNameCheck::Ok:
            break;
        case blocksets::ImportNameCheck::TooLong:
            MessageBox("文件名长度不能超过16个字符!", nullptr, MB_OK);
            return;
        case blocksets::ImportNameCheck::NotAName:
            MessageBox(blocksets::kGroupNameMessages[1], nullptr, MB_OK);
            return;
    }

    CPtrArray stocks;
    // Read before the overwrite question and before the tree gains an item, so a file that fails
    // to read leaves both tree and groups as they were.
    if (!blocksets::ReadGroupExchangeFile(path, stocks)) return;

    if (itemText == CGroup::kFavouritesClass) {
        // With the favourites selected the file's name is dropped and the stocks go to the
        // favourites. The branch below refuses the reverse, a file named like the favourites aimed
        // at another class.
        name = CGroup::kFavouritesClass;
    } else {
        if (name == CGroup::kFavouritesClass) {
            MessageBox("自选股只能导入到自选板块，请更改文件名或导入到自选!", nullptr, MB_OK);
            return;
        }
        if (CGroup::ExistGroup(CGroup::kUserClass, name)) {
            if (MessageBox("存在该板块，要覆盖吗？", nullptr, MB_OKCANCEL) != IDOK) return;
        } else {
            m_wndTree.InsertGroupToZDYTree(m_wndTree.GetClassItem(CGroup::kUserClass), name);
        }
    }
    CGroup::CreateGroup(cls, name, stocks);
    // Loaded back through GetStock instead of copied from the file's stocks, so the list shows
    // what the group now returns.
    m_arrShowStock.RemoveAll();
    CGroup::GetStock(cls, name, m_arrShowStock);
    FillList();
    MessageBox("导入板块成功!", nullptr, MB_OK);
}

// Sees a key before the focused control does, so a digit or letter opens the search bar even with
// the focus in the tree or the list. TRUE marks the key as used up, which keeps the control from
// acting on it too.
BOOL CSetGroupDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN) {
        const UINT vk = static_cast<UINT>(pMsg->wParam);
        // Enter is the page's: it never closes the settings dialog; while a group's or class's
        // name is typed it commits the name, as the tree's OK does.
        if (vk == VK_RETURN) {
            if (m_wndTree.m_nEditState != CGroupTreeBase::kNoEdit) m_wndTree.Enter();
            return TRUE;
        }
        const char ch = SetGroupDlgTypedChar(vk);
        CString cls, group;
        // While a name is typed the characters must reach the label's edit control, so the search
        // bar stays closed. Groups of the system class are left out as well, and their keys take
        // the normal way.
        if (ch && m_wndTree.m_nEditState == CGroupTreeBase::kNoEdit && TargetGroup(cls, group) &&
            cls != CGroup::kSystemClass) {
            AddFromSearchBar(static_cast<UINT>(static_cast<unsigned char>(ch)), true, false);
            return TRUE;
        }
    }
    return CPropertyPage::PreTranslateMessage(pMsg);
}

const platform::ui::MessageTable* CSetGroupDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CSetGroupDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CSetGroupDlg::OnNewGroup>(blocksets::IDC_GROUP_NEW, BN_CLICKED),
        Map::Control<&CSetGroupDlg::OnRename>(blocksets::IDC_GROUP_RENAME, BN_CLICKED),
        Map::Control<&CSetGroupDlg::OnDeleteGroup>(blocksets::IDC_GROUP_DELETE, BN_CLICKED),
        Map::Control<&CSetGroupDlg::OnImport>(blocksets::IDC_SETGROUP_IMPORT, BN_CLICKED),
        Map::Control<&CSetGroupDlg::OnExport>(blocksets::IDC_SETGROUP_EXPORT, BN_CLICKED),
        Map::Control<&CSetGroupDlg::OnAddStock>(blocksets::IDC_SETGROUP_ADD, BN_CLICKED),
        Map::Control<&CSetGroupDlg::OnRemoveStocks>(blocksets::IDC_SETGROUP_REMOVE, BN_CLICKED),
        Map::Control<&CSetGroupDlg::OnClear>(blocksets::IDC_SETGROUP_CLEAR, BN_CLICKED),
        Map::Message<&CSetGroupDlg::OnCommittedMessage>(WM_GROUPTREE_COMMITTED),
        Map::Message<&CSetGroupDlg::OnSelectedMessage>(WM_GROUPTREE_SELECTED),
    };
    // Static, like the entries, because the caller receives a pointer to it; the page's base table
    // is chained in for messages not listed above.
    static const platform::ui::MessageTable kTable(kEntries, CPropertyPage::GetMessageTable());
    return &kTable;
}

LRESULT CSetGroupDlg::OnCommittedMessage(WPARAM, LPARAM) {
    // Ends the state that OnNewGroup or OnRename began with EnableButton(0), whichever kind of
    // commit the tree reports.
    EnableButton(1);
    return 0;
}

LRESULT CSetGroupDlg::OnSelectedMessage(WPARAM wParam, LPARAM) {
    // wParam carries the tree item itself. It may be null, which OnTreeSelected treats as no
    // selection.
    OnTreeSelected(reinterpret_cast<HTREEITEM>(wParam));
    return 0;
}
