#pragma once
// CGroupTree and CAppendGroupTree: multi-select trees (CMultiTree) listing group classes as
// top-level items (item data 10) and the groups of each class as their children (item data
// 100), in which the user creates, renames and deletes classes and groups by editing labels.
// They reach folders and block files only through CGroup's static operations; besides those,
// the only thing they keep on disk is the default class, config_custom.ini [板块配置] 自定义板块.
//
// CGroupTree is the tree of the choose-group dialog and the group maintenance page;
// CAppendGroupTree a near twin for adding stocks to groups. One implementation serves both
// (CGroupTreeBase); GroupTreeRules holds every point where they differ.
//
// Names typed into a label pass the group library's name rule (blocksets::CheckGroupName):
// the label is trimmed, and the trimmed text is both the label kept and the name of the folder
// or file. An empty name or one the rule refuses is reported (message 1124 to the tree, codes
// 0 to 4, see blocksets::kGroupNameMessages) and, for codes 0 to 3, edited again.
//
// Messages posted to the parent (lParam 0):
//   1224  a label edit was committed and the edit state is 0 again; wParam 1 when it named a
//         new group item, else 0
//   1324  a selection change was handled; wParam the newly selected item (may be null)
// The tree handles the reflected TVN_BEGINLABELEDIT, TVN_ENDLABELEDIT and TVN_SELCHANGED
// itself (the parent must be a CWnd so that they are reflected); its host enables label
// editing (TVS_EDITLABELS).

#include "src/blocksets/MultiTree.h"

#include "platform/core/CString.h"

constexpr UINT WM_GROUPTREE_ERROR = 1124;      // to the tree itself: wParam the error code
constexpr UINT WM_GROUPTREE_COMMITTED = 1224;  // to the parent
constexpr UINT WM_GROUPTREE_SELECTED = 1324;   // to the parent
constexpr DWORD_PTR kClassItemData = 10;
constexpr DWORD_PTR kGroupItemData = 100;

// Where the two trees differ.
struct GroupTreeRules {
    bool defaultClassFromIni;           // else "自定义"
    bool listsEveryClass;               // init: every class (and the system class); else 自选, 自定义
    bool sortedInsert;                  // class and group items by text; else appended
    bool hidesFavouritesGroup;          // the group "自选" is not listed
    bool selectClassMovesFocus;         // SelectClass also makes the class the focus item
    const char* caption;                // of every message box
    const char* renameNeedsOneItem;     // Rename's message when not exactly one item is selected
    bool refusesFixedClassRename;       // Rename refuses 自定义 and 自选 silently
    bool refusesGroupInFavourites;      // AddGroup refuses the class 自选
    bool deletesRefusedNewGroup;        // a refused new group's item goes and the commit goes on
    bool refusesFavouritesInUserClass;  // NewGroup refuses 自选 in 自定义
    bool protectsFixedClassesOnDelete;  // Delete refuses 自选, 自定义 silently and the class 自定义
};

class CGroupTreeBase : public CMultiTree {
    DECLARE_DYNAMIC(CGroupTreeBase)

public:
    enum EditState : int { kNoEdit = 0, kNaming = 1, kRenaming = 2 };

    explicit CGroupTreeBase(const GroupTreeRules& rules);
    ~CGroupTreeBase() override;

    // Rebuilds the whole tree.
    void init();
    // Reloads the groups of the class; null when no class item has that text.
    HTREEITEM UpdateTree(CString strClass);
    // The top-level item whose text is the class name (exact), or null.
    HTREEITEM GetClassItem(CString strClass);
    // Expands and selects a class item; null when absent.
    HTREEITEM SelectClass(CString strClass);
    // Expands the class and selects its group item (the first of that name).
    void SelectGroup(CString strClass, CString strGroup);
    // Inserts a new class item and starts naming it.
    void AddClass();
    // Inserts a new group item under the class (the selected one when empty) and starts naming
    // it; 1 when started.
    int AddGroup(CString strClass, CString strGroup);
    // Starts renaming the selected item; 1 when started.
    int Rename();
    // Deletes the selected classes or groups after a confirmation; 1 when the deletion ran.
    int Delete();
    // 1 when no edit is pending; otherwise ends the edit, which commits it, and gives 0.
    int Enter();
    // 1 when a pending edit was undone; 0 when there was none.
    int Cancel();
    // The commit step of a new group item.
    int NewGroup();

    // ---- data, in this order ----
    CString m_strDefaultClass;
    LONG m_lStockFilter = 0;  // > 0: only groups holding this stock
    int m_nEditState = kNoEdit;
    int m_bShowSystemClass = 1;
    int m_bLoadGroups = 1;
    int m_bNotify = 1;
    CString m_strOldLabel;
    HTREEITEM m_hEditItem = nullptr;

protected:
    HTREEITEM InsertClassToTree(CString strClass);
    int InsertGroupToTree(HTREEITEM hClass);
    int InsertOneGroup(HTREEITEM hClass, const CString& strGroup, bool hideFavourites);
    int AddSetGroup(CString strClass, CString strGroup);
    int NewClass();
    int RenameClass();
    int RenameGroup();
    int IsLegalName(CString strName);

    void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSelchanged(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT ReportError(WPARAM wParam, LPARAM lParam);

    // CWnd overrides
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    const platform::ui::MessageTable* GetMessageTable() const override;

    const GroupTreeRules& m_rules;

private:
    enum class NewGroupResult { Created, Refused, Failed };
    // The class item a new group goes under (the given class, else the selected one), expanded;
    // null with the message shown when there is none or it is the system class.
    HTREEITEM ClassForNewGroup(CString& strClass, bool makeFolder);
    int StartNamingGroup(HTREEITEM hClass, const CString& strName);
    NewGroupResult MakeNewGroup();
    int Ask(const char* text, UINT style);
    void PostToParent(UINT message, WPARAM wParam);
    void WriteDefaultClass(const CString& strClass);
    bool IsGroupItem(HTREEITEM h) const { return h && GetItemData(h) == kGroupItemData; }
    bool IsClassItem(HTREEITEM h) const { return h && GetItemData(h) == kClassItemData; }
};

class CGroupTree : public CGroupTreeBase {
    DECLARE_DYNAMIC(CGroupTree)

public:
    static const GroupTreeRules kRules;
    CGroupTree();

    // One group item under the class item, subject to the stock filter; the group maintenance
    // page calls it after importing a group. 1 when inserted or when the item is null.
    int InsertGroupToZDYTree(HTREEITEM hClass, CString strGroup);
    // AddGroup's variant that neither creates the class folder, nor refuses 自选, nor tests the
    // name against existing groups.
    using CGroupTreeBase::AddSetGroup;
};

class CAppendGroupTree : public CGroupTreeBase {
    DECLARE_DYNAMIC(CAppendGroupTree)

public:
    static const GroupTreeRules kRules;
    CAppendGroupTree();

private:
    using CGroupTreeBase::GetClassItem;
    using CGroupTreeBase::NewGroup;
};
