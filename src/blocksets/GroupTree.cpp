#include "src/blocksets/GroupTree.h"

#include "src/blocksets/Group.h"
#include "src/blocksets/GroupConfig.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/Edit.h"
#include "platform/controls/MessageBox.h"
#include "platform/user/MessageLoop.h"

#include <vector>

namespace {

using blocksets::kDefaultClassKey;
constexpr const char* kConfigSection = blocksets::kGroupConfigSection;

CString ConfigPath() {
    return blocksets::CustomConfigPath();
}

}  // namespace

const GroupTreeRules CGroupTree::kRules = {
    /*defaultClassFromIni*/ false,
    /*listsEveryClass*/ false,
    /*sortedInsert*/ false,
    /*hidesFavouritesGroup*/ true,
    /*selectClassMovesFocus*/ true,
    /*caption*/ "提示",
    /*renameNeedsOneItem*/ "请确定要重命名的板块或板块类！",
    /*refusesFixedClassRename*/ true,
    /*refusesGroupInFavourites*/ true,
    /*deletesRefusedNewGroup*/ true,
    /*refusesFavouritesInUserClass*/ true,
    /*protectsFixedClassesOnDelete*/ true,
};

const GroupTreeRules CAppendGroupTree::kRules = {
    /*defaultClassFromIni*/ true,
    /*listsEveryClass*/ true,
    /*sortedInsert*/ true,
    /*hidesFavouritesGroup*/ false,
    /*selectClassMovesFocus*/ false,
    /*caption*/ "信息",
    /*renameNeedsOneItem*/ "请确定要重命名的板块！",
    /*refusesFixedClassRename*/ false,
    /*refusesGroupInFavourites*/ false,
    /*deletesRefusedNewGroup*/ false,
    /*refusesFavouritesInUserClass*/ false,
    /*protectsFixedClassesOnDelete*/ false,
};

IMPLEMENT_DYNAMIC(CGroupTreeBase, CMultiTree)
IMPLEMENT_DYNAMIC(CGroupTree, CGroupTreeBase)
IMPLEMENT_DYNAMIC(CAppendGroupTree, CGroupTreeBase)

CGroupTreeBase::CGroupTreeBase(const GroupTreeRules& rules) : m_rules(rules) {
    m_strDefaultClass = CGroup::kUserClass;
    if (rules.defaultClassFromIni)
        m_strDefaultClass =
            CINIOperater(ConfigPath()).GetString(kConfigSection, kDefaultClassKey, CGroup::kUserClass);
}

CGroupTreeBase::~CGroupTreeBase() = default;

CGroupTree::CGroupTree() : CGroupTreeBase(kRules) {}

CAppendGroupTree::CAppendGroupTree() : CGroupTreeBase(kRules) {}

// ---- helpers ------------------------------------------------------------------------------

int CGroupTreeBase::Ask(const char* text, UINT style) {
    return ::MessageBox(GetSafeHwnd(), text, m_rules.caption, style);
}

void CGroupTreeBase::PostToParent(UINT message, WPARAM wParam) {
    if (CWnd* parent = GetParent()) parent->PostMessage(message, wParam, 0);
}

void CGroupTreeBase::WriteDefaultClass(const CString& strClass) {
    m_strDefaultClass = strClass;
    CINIOperater(ConfigPath()).WriteString(kConfigSection, kDefaultClassKey, strClass);
}

int CGroupTreeBase::IsLegalName(CString strName) {
    return blocksets::CheckGroupName(strName) == blocksets::kNameOk ? 1 : 0;
}

// ---- filling ------------------------------------------------------------------------------

void CGroupTreeBase::init() {
    m_bNotify = 0;
    DeleteAllItems();
    CStringArray classes;
    CGroup::GetClass(classes);
    if (m_rules.listsEveryClass) {
        for (const CString& name : classes)
            if (name != CGroup::kSystemClass) InsertClassToTree(name);
        if (m_bShowSystemClass) InsertClassToTree(CGroup::kSystemClass);
    } else {
        bool favourites = false;
        bool user = false;
        for (const CString& name : classes) {
            favourites = favourites || name == CGroup::kFavouritesClass;
            user = user || name == CGroup::kUserClass;
            if (favourites && user) break;
        }
        if (favourites) InsertClassToTree(CGroup::kFavouritesClass);
        if (user) InsertClassToTree(CGroup::kUserClass);
    }
    m_bNotify = 1;
    // The class that must exist: the favourites, or the default class.
    const CString needed = m_rules.listsEveryClass ? m_strDefaultClass : CString(CGroup::kFavouritesClass);
    if (!CGroup::ExistClass(needed)) {
        CGroup::CreateClass(needed);
        InsertClassToTree(needed);
        UpdateTree(needed);
    }
    SelectClass(needed);
}

HTREEITEM CGroupTreeBase::InsertClassToTree(CString strClass) {
    HTREEITEM after = TVI_LAST;
    if (m_rules.sortedInsert) after = strClass == CGroup::kSystemClass ? TVI_FIRST : TVI_SORT;
    HTREEITEM item =
        InsertItem(TVIF_TEXT | TVIF_PARAM, strClass, 0, 0, 0, 0, kClassItemData, TVI_ROOT, after);
    if (!item) return nullptr;
    if (m_bLoadGroups && !InsertGroupToTree(item) && m_lStockFilter > 0) {
        DeleteItem(item);
        return nullptr;
    }
    return item;
}

int CGroupTreeBase::InsertOneGroup(HTREEITEM hClass, const CString& strGroup, bool hideFavourites) {
    const CString cls = GetItemText(hClass);
    if (m_lStockFilter > 0 && !CGroup::ExistStocks(cls, strGroup, m_lStockFilter)) return 0;
    if (hideFavourites && strGroup == CGroup::kFavouritesClass) return 0;
    return InsertItem(TVIF_TEXT | TVIF_PARAM, strGroup, 0, 0, 0, 0, kGroupItemData, hClass,
                      m_rules.sortedInsert ? TVI_SORT : TVI_LAST) != nullptr;
}

int CGroupTreeBase::InsertGroupToTree(HTREEITEM hClass) {
    if (!hClass) return 1;
    CStringArray groups;
    CGroup::GetGroup(GetItemText(hClass), groups);
    int inserted = 0;
    for (const CString& name : groups)
        if (InsertOneGroup(hClass, name, m_rules.hidesFavouritesGroup)) inserted = 1;
    return inserted;
}

int CGroupTree::InsertGroupToZDYTree(HTREEITEM hClass, CString strGroup) {
    if (!hClass) return 1;
    return InsertOneGroup(hClass, strGroup, false);
}

HTREEITEM CGroupTreeBase::UpdateTree(CString strClass) {
    HTREEITEM item = GetClassItem(strClass);
    if (!item) return nullptr;
    m_bNotify = 0;
    for (HTREEITEM child = GetChildItem(item); child; child = GetChildItem(item)) DeleteItem(child);
    m_bNotify = 1;
    InsertGroupToTree(item);
    FocusSingle(item);
    return item;
}

HTREEITEM CGroupTreeBase::GetClassItem(CString strClass) {
    for (HTREEITEM h = GetRootItem(); h; h = GetNextSiblingItem(h))
        if (GetItemText(h) == strClass) return h;
    return nullptr;
}

HTREEITEM CGroupTreeBase::SelectClass(CString strClass) {
    HTREEITEM item = GetClassItem(strClass);
    if (!item) return nullptr;
    Expand(item, TVE_EXPAND);
    FocusSingle(item);
    if (m_rules.selectClassMovesFocus) SetFocusItem(item);
    return item;
}

void CGroupTreeBase::SelectGroup(CString strClass, CString strGroup) {
    HTREEITEM item = GetClassItem(strClass);
    if (!item) return;
    Expand(item, TVE_EXPAND);
    HTREEITEM found = nullptr;
    for (HTREEITEM child = GetChildItem(item); child && !found; child = GetNextSiblingItem(child))
        if (GetItemText(child) == strGroup) found = child;
    FocusSingle(found);
}

// ---- starting edits ---------------------------------------------------------------------

void CGroupTreeBase::AddClass() {
    CString name = "新建板块类";
    for (int n = 2; CGroup::ExistClass(name); ++n) name.Format("新建板块类(%d)", n);
    m_hEditItem = InsertItem(TVIF_TEXT | TVIF_PARAM, name, 0, 0, 0, 0, kClassItemData, TVI_ROOT, TVI_LAST);
    if (!m_hEditItem) return;
    m_strOldLabel = name;
    m_nEditState = kNaming;
    // The folder is made when the name is committed (NewClass).
    EditLabel(m_hEditItem);
}

HTREEITEM CGroupTreeBase::ClassForNewGroup(CString& strClass, bool makeFolder) {
    HTREEITEM hClass = nullptr;
    if (strClass.IsEmpty()) {
        if (CountSelected() != 1) {
            Ask("请确定要增加的板块所在的板块类！", MB_ICONINFORMATION);
            return nullptr;
        }
        hClass = GetSelectedItem();
        if (IsGroupItem(hClass)) hClass = GetParentItem(hClass);
        if (!hClass) return nullptr;
        strClass = GetItemText(hClass);
    } else {
        if (makeFolder && !CGroup::ExistClass(strClass)) CGroup::CreateClass(strClass);
        hClass = GetClassItem(strClass);
        if (!hClass) hClass = InsertClassToTree(strClass);
        if (!hClass) return nullptr;
    }
    if (strClass == CGroup::kSystemClass) {
        Ask("不能修改系统板块类!", MB_ICONINFORMATION);
        return nullptr;
    }
    Expand(hClass, TVE_EXPAND);
    return hClass;
}

int CGroupTreeBase::StartNamingGroup(HTREEITEM hClass, const CString& strName) {
    m_hEditItem = InsertItem(TVIF_TEXT | TVIF_PARAM, strName, 0, 0, 0, 0, kGroupItemData, hClass, TVI_LAST);
    if (!m_hEditItem) return 0;
    m_strOldLabel = strName;
    FocusSingle(m_hEditItem);
    m_nEditState = kNaming;
    // The block file is written when the name is committed (NewGroup).
    EditLabel(m_hEditItem);
    return 1;
}

int CGroupTreeBase::AddGroup(CString strClass, CString strGroup) {
    const HTREEITEM hClass = ClassForNewGroup(strClass, true);
    if (!hClass) return 0;
    if (m_rules.refusesGroupInFavourites && strClass == CGroup::kFavouritesClass) return 0;
    CString name = strGroup.IsEmpty() ? CString("新建板块") : strGroup;
    for (int n = 2; CGroup::ExistGroup(strClass, name); ++n) name.Format("新建板块(%d)", n);
    return StartNamingGroup(hClass, name);
}

int CGroupTreeBase::AddSetGroup(CString strClass, CString strGroup) {
    const HTREEITEM hClass = ClassForNewGroup(strClass, false);
    if (!hClass) return 0;
    return StartNamingGroup(hClass, strGroup.IsEmpty() ? CString("新建板块") : strGroup);
}

int CGroupTreeBase::Rename() {
    if (CountSelected() != 1) {
        Ask(m_rules.renameNeedsOneItem, MB_ICONINFORMATION);
        return 0;
    }
    m_hEditItem = GetSelectedItem();
    if (!m_hEditItem) return 0;
    m_strOldLabel = GetItemText(m_hEditItem);
    if (m_rules.refusesFixedClassRename &&
        (m_strOldLabel == CGroup::kUserClass || m_strOldLabel == CGroup::kFavouritesClass))
        return 0;
    const HTREEITEM parent = GetParentItem(m_hEditItem);
    if ((IsClassItem(m_hEditItem) && m_strOldLabel == CGroup::kSystemClass) ||
        (parent && GetItemText(parent) == CGroup::kSystemClass)) {
        Ask("不能修改系统板块类！", MB_ICONINFORMATION);
        return 0;
    }
    m_nEditState = kRenaming;
    EditLabel(m_hEditItem);
    return 1;
}

// ---- committing ---------------------------------------------------------------------------

void CGroupTreeBase::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* info = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    if (m_nEditState == kNoEdit) {
        // The control began an edit of its own (a click on the selected item's label).
        m_nEditState = kRenaming;
        m_hEditItem = info->item.hItem;
        m_strOldLabel = GetItemText(m_hEditItem);
    }
    *pResult = 0;
}

void CGroupTreeBase::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (m_nEditState == kNoEdit || !m_hEditItem) return;
    auto* info = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    // The typed text (Escape keeps the label as it was), trimmed: the label and the name.
    CString name = info->item.pszText ? CString(info->item.pszText) : GetItemText(m_hEditItem);
    const int check = blocksets::CheckGroupName(name);
    SetItemText(m_hEditItem, name);
    if (check != blocksets::kNameOk) {
        PostMessage(WM_GROUPTREE_ERROR, static_cast<WPARAM>(check), 0);
        return;
    }

    WPARAM newGroup = 0;
    if (m_nEditState == kNaming) {
        if (IsGroupItem(m_hEditItem)) {
            const NewGroupResult made = MakeNewGroup();
            if (made != NewGroupResult::Created) {
                if (made == NewGroupResult::Refused && !m_rules.deletesRefusedNewGroup) return;
                DeleteItem(m_hEditItem);
                m_hEditItem = nullptr;
            }
            newGroup = 1;
        } else if (!NewClass()) {
            return;
        }
    } else if (name != m_strOldLabel) {
        const int renamed = IsGroupItem(m_hEditItem) ? RenameGroup() : RenameClass();
        if (!renamed) return;
    }
    m_nEditState = kNoEdit;
    PostToParent(WM_GROUPTREE_COMMITTED, newGroup);
}

int CGroupTreeBase::NewClass() {
    FocusSingle(m_hEditItem);
    const CString name = GetItemText(m_hEditItem);
    if (CGroup::ExistClass(name)) {
        PostMessage(WM_GROUPTREE_ERROR, 2, 0);
        return 0;
    }
    if (!CGroup::CreateClass(name)) {
        DeleteItem(m_hEditItem);
        m_hEditItem = nullptr;
        PostMessage(WM_GROUPTREE_ERROR, 4, 0);
    }
    return 1;
}

CGroupTreeBase::NewGroupResult CGroupTreeBase::MakeNewGroup() {
    const HTREEITEM parent = GetParentItem(m_hEditItem);
    const CString cls = parent ? GetItemText(parent) : CString();
    const CString name = GetItemText(m_hEditItem);
    if (CGroup::ExistGroup(cls, name)) {
        PostMessage(WM_GROUPTREE_ERROR, 3, 0);
        return NewGroupResult::Refused;
    }
    if (m_rules.refusesFavouritesInUserClass && cls == CGroup::kUserClass &&
        name == CGroup::kFavouritesClass) {
        PostMessage(WM_GROUPTREE_ERROR, 2, 0);
        return NewGroupResult::Refused;
    }
    // CreateGroup shows its own message for a name it refuses ("组名太长！").
    return CGroup::CreateGroup(cls, name) ? NewGroupResult::Created : NewGroupResult::Failed;
}

int CGroupTreeBase::NewGroup() {
    return MakeNewGroup() == NewGroupResult::Created ? 1 : 0;
}

int CGroupTreeBase::RenameClass() {
    const CString name = GetItemText(m_hEditItem);
    if (CGroup::ExistClass(name)) {
        PostMessage(WM_GROUPTREE_ERROR, 2, 0);
        return 0;
    }
    if (CGroup::RenameClass(m_strOldLabel, name)) {
        if (m_strOldLabel == m_strDefaultClass) WriteDefaultClass(name);
    } else {
        SetItemText(m_hEditItem, m_strOldLabel);
    }
    return 1;
}

int CGroupTreeBase::RenameGroup() {
    const HTREEITEM parent = GetParentItem(m_hEditItem);
    const CString cls = parent ? GetItemText(parent) : CString();
    const CString name = GetItemText(m_hEditItem);
    if (CGroup::ExistGroup(cls, name)) {
        PostMessage(WM_GROUPTREE_ERROR, 3, 0);
        return 0;
    }
    if (!CGroup::RenameGroup(cls, m_strOldLabel, name)) SetItemText(m_hEditItem, m_strOldLabel);
    return 1;
}

LRESULT CGroupTreeBase::ReportError(WPARAM wParam, LPARAM) {
    const size_t code = static_cast<size_t>(wParam);
    if (code > 4) return 0;
    Ask(blocksets::kGroupNameMessages[code], MB_ICONERROR);
    // Edit again, when the item is still there.
    CRect row;
    if (code <= 3 && m_hEditItem && GetItemRect(m_hEditItem, row, FALSE)) EditLabel(m_hEditItem);
    return 0;
}

int CGroupTreeBase::Enter() {
    if (m_nEditState == kNoEdit) return 1;
    // Ending the control's label edit delivers its end notification, which commits the text.
    EndEditLabelNow(FALSE);
    return 0;
}

int CGroupTreeBase::Cancel() {
    if (m_nEditState == kNoEdit) return 0;
    const int state = m_nEditState;
    m_nEditState = kNoEdit;
    EndEditLabelNow(TRUE);
    if (state == kNaming) {
        if (m_hEditItem) DeleteItem(m_hEditItem);
        m_hEditItem = nullptr;
    } else if (m_hEditItem) {
        SetItemText(m_hEditItem, m_strOldLabel);
    }
    return 1;
}

int CGroupTreeBase::Delete() {
    HTREEITEM item = FirstSelected();
    if (!item) return 0;
    const CString first = GetItemText(item);
    if (m_rules.protectsFixedClassesOnDelete &&
        (first == CGroup::kFavouritesClass || first == CGroup::kUserClass))
        return 0;
    if (Ask("是否删除所选板块类或板块?", MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
    while (item) {
        const HTREEITEM next = NextSelected(item);
        const bool isClass = !IsGroupItem(item);
        const HTREEITEM parent = isClass ? nullptr : GetParentItem(item);
        const CString cls = isClass ? GetItemText(item) : (parent ? GetItemText(parent) : CString());
        if (isClass && m_rules.protectsFixedClassesOnDelete && cls == CGroup::kUserClass) {
            Ask("不能删除大板块类!", MB_ICONINFORMATION);
            return 0;
        }
        if (cls == CGroup::kSystemClass) {
            Ask("不能删除系统板块类!", MB_ICONINFORMATION);
            return 0;
        }
        if (isClass) {
            if (CGroup::DeleteClass(cls)) DeleteItem(item);
            if (cls == m_strDefaultClass) WriteDefaultClass(CGroup::kUserClass);
        } else if (CGroup::DeleteGroup(cls, GetItemText(item))) {
            DeleteItem(item);
        }
        item = next;
    }
    return 1;
}

// ---- notifications --------------------------------------------------------------------------

void CGroupTreeBase::OnSelchanged(NMHDR* pNMHDR, LRESULT* pResult) {
    if (!m_bNotify || m_nEditState != kNoEdit) return;
    *pResult = 0;
    auto* nm = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    const HTREEITEM newItem = nm->itemNew.hItem;
    if (!newItem && IsGroupItem(nm->itemOld.hItem)) return;
    if (IsClassItem(newItem)) {
        FocusSingle(nullptr);
    } else if (IsGroupItem(newItem)) {
        for (HTREEITEM h = FirstSelected(); h; h = NextSelected(h)) {
            if (IsClassItem(h)) {
                FocusSingle(nullptr);
                break;
            }
        }
    }
    PostToParent(WM_GROUPTREE_SELECTED, reinterpret_cast<WPARAM>(newItem));
}

BOOL CGroupTreeBase::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_NOTIFY && lParam) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        LRESULT local = 0;
        LRESULT* result = pResult ? pResult : &local;
        switch (hdr->code) {
            case TVN_BEGINLABELEDIT:
                OnBeginLabelEdit(hdr, result);
                return TRUE;
            case TVN_ENDLABELEDIT:
                OnEndLabelEdit(hdr, result);
                return TRUE;
            case TVN_SELCHANGED:
                OnSelchanged(hdr, result);
                return FALSE;  // the host sees the change too
            default:
                break;
        }
    }
    return CMultiTree::OnChildNotify(message, wParam, lParam, pResult);
}

const platform::ui::MessageTable* CGroupTreeBase::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CGroupTreeBase>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CGroupTreeBase::ReportError>(WM_GROUPTREE_ERROR),
    };
    static const platform::ui::MessageTable kTable(kEntries, CMultiTree::GetMessageTable());
    return &kTable;
}
