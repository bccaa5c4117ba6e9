#pragma once
// CGroup: a stock group ("板块"), both an in-memory list of stocks and the static operations on
// group classes (folders under the group folder) and groups (block files in them, see
// BlockFile.h).
//
// Fixed class names: "系统板块类" is the system pseudo-class (no folder; its groups are type
// masks over the stock table, see MakeGroup), "自选" holds the one favourites group "自选",
// "自定义" the user's own groups, and a "决策" group whose block file yields no stock takes its
// stocks from the strategy table.
//
// Names that reach a path (class and group names from users, imports, files and formulas) must
// be a single safe name component (platform::IsSafeName) without leading or trailing blanks;
// every static operation refuses other names as it refuses a missing file (result 0, empty
// list). Every block file is replaced atomically when it is written.
//
// A group holds at most kMaxGroupStocks stocks: positions are 16-bit.
//
// User-interface thread only, except Sort, which runs on the worker thread of its progress
// dialog while the caller keeps other readers of the group away.

#include "src/blocksets/BlockFile.h"

#include "src/stockdb/StrategyData.h"

#include "platform/core/Collections.h"
#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <vector>

class CStock;
class CSortProgress;

// One row of a shortcut table: a typed shortcut and the system group it opens.
#pragma pack(push, 1)
struct tag_GroupIndex {
    short nIndex;         // the system group index (the argument of CGroup::MakeGroup)
    char szShortcut[10];  // zero-terminated, zero-filled
    DWORD dwType;         // the group's type mask
    char szTitle[32];     // zero-terminated GBK, zero-filled
};
#pragma pack(pop)
static_assert(sizeof(tag_GroupIndex) == 48, "shortcut table row is 48 bytes");

// One entry of the keyboard group list: a group and the pinyin-initial spellings of its name.
struct CElfGroupInfo {
    CString m_strClassName;
    CString m_strGroupName;
    CStringArray m_arrPY;
};

class CGroup : public CStrategyOwner {
public:
    // Fixed class names.
    static constexpr const char* kSystemClass = "系统板块类";
    static constexpr const char* kFavouritesClass = "自选";
    static constexpr const char* kUserClass = "自定义";
    static constexpr const char* kStrategyClass = "决策";
    static constexpr int kMaxGroupStocks = 32767;
    // Longest group name (bytes) the two-argument CreateGroup accepts.
    static constexpr int kMaxNewGroupNameBytes = 32;

    // Type mask 0, no names, sort field -1, direction 0; the strategy table gets this group as
    // its owner.
    CGroup();
    // Empties both lists; the strategy table goes with the group.
    ~CGroup() override;
    CGroup(const CGroup&) = delete;
    CGroup& operator=(const CGroup&) = delete;

    // ---- classes ----
    // Class names for the group trees: the class folders plus "概念指数", in a fixed order.
    static void GetClass(CStringArray& out);
    // Class names for the quote table's class tabs.
    static void GetClassQuoteTable(CStringArray& out);
    // Appends "自选", then the titles of the files in the class folder "自定义".
    static void GetUserClass(CStringArray& out);
    static int ExistClass(CString className);
    static int CreateClass(CString className);
    // Deletes the files of the class folder, then the folder; 1 when the folder is gone.
    static int DeleteClass(CString className);
    static int RenameClass(CString oldName, CString newName);

    // ---- groups ----
    // Titles of the class folder's "*.blk" files. For "自选" without any, makes an empty
    // (0-byte) 自选\自选.blk and returns the empty list.
    static void GetGroup(CString className, CStringArray& out);
    // System class: whether group is one of the stock table's system group names.
    static int ExistGroup(CString className, CString groupName);
    // A header-only group. Refuses names longer than kMaxNewGroupNameBytes ("组名太长！").
    static int CreateGroup(CString className, CString groupName);
    // Header plus the ids of the stocks (null entries are skipped), in list order.
    static int CreateGroup(CString className, CString groupName, CPtrArray& stocks);
    // Header plus the ids, in array order; 0 for an empty group name.
    static int CreateGroup(CString className, CString groupName, CDWordArray& ids);
    static int DeleteGroup(CString className, CString groupName);
    static int RenameGroup(CString className, CString oldName, CString newName);
    // System class: whether the stock exists and meets the mask of the named system group.
    static int ExistStocks(CString className, CString groupName, LONG id);
    // 1 when the block file is missing or 0 bytes long (a header-only group is not empty).
    static int IsEmptyGroup(CString className, CString groupName);
    // Copies from\group.blk into class `to` ("复件 " names within one class); asks before
    // replacing a group of that name. 0 when declined or failed.
    static int Copy(CString from, CString to, CString groupName);
    // Copies from\group.blk to to\group.blk (the caller deletes the source); 0 when from == to.
    static int Move(CString from, CString to, CString groupName);
    // The known stocks of a group, in member order. A block file shorter than the header is
    // given a fresh header.
    static void GetStock(CString className, CString groupName, CPtrArray& out);
    // Mask of the stock table's system group of that name; 0 when none.
    static DWORD String2DWord(CString name);
    // Runs after every group file is created, deleted or renamed; nothing to do.
    static void MakeElfGroup();

    // ---- system groups and shortcuts ----
    // Class "系统板块类" with the mask and title of system group `index` (0 and "" for an index
    // without one). Members come from init.
    void MakeGroup(short index);
    // The keyboard shortcut table ("81" ...): MakeGroup of the first row whose shortcut equals
    // text and its index; 0 with the group unchanged when no row matches.
    short MakeGroupByInputStr(CString text);
    // The same over the quote table's shortcuts ("61" ...).
    short QuoteTableMakeGroupByInputStr(CString text);
    // First keyboard-table row with that mask (the all-zero last row for 0); null when none.
    static const tag_GroupIndex* get_shortcut_by_sGroup(DWORD mask);
    // Rows of each shortcut table, the last one all zero.
    static constexpr int kShortcutRows = 12;

    // ---- members ----
    // Fills the id and stock lists from the block file, the strategy table or the type mask.
    void init();
    CString GroupName() const { return m_strGroupName; }
    // Position of the stock in the stock list; -1 when absent.
    short ID2Pos(LONG id) const;
    // Neighbour in the stock list, wrapping at the ends; id itself for an empty list, -1 when
    // id is not in it.
    LONG GetNext(LONG id) const;
    LONG GetPrev(LONG id) const;
    // Puts the stock at its place for the sort field and direction (appended without a
    // direction); its position, or -1 when null, equal to a member by the code key, or full.
    short InsetStock(CStock* stock);
    // Removes the first stock-list entry that is this pointer; the id list keeps its entries.
    void RemoveStock(CStock* stock);
    // Writes this group's class, name and stock list with CreateGroup.
    int CreateGroup();
    // Reverses the stock list and rebuilds the id list from it.
    void Reverse();
    // Rebuilds the stock list from the id list with InsetStock (after a sort change).
    void SetGroup();

    // ---- indicator sort ----
    // Worker procedure of the progress dialog: `dialog` is its CSortProgress pointer.
    static UINT SortProc(LPVOID dialog);
    // Orders the dialog's group by the value of the indicator m_strIndName, ascending for a
    // direction of 1 or more, descending otherwise; equal values keep their order ascending.
    // A cancelled sort leaves the group as it was. Always ends the dialog when there is one.
    UINT Sort(LPVOID dialog);

    // ---- pinyin initials of group names (shared with the formula engine) ----
    static void MakeElfGroupPY(CElfGroupInfo* info);
    // Appends letter to every string; an empty list gets the one-letter string.
    static void AppendPy(CStringArray& list, char letter);
    // Adds, for every string present, a copy with its last character replaced by letter; an
    // empty list gets the one-letter string.
    static void DoublePy(CStringArray& list, char letter);

    // CStrategyOwner overrides
    void GetStrategyMembers(std::vector<LONG>& ids, std::vector<CStock*>& stocks) override;
    void SetStrategyMembers(const std::vector<LONG>& ids, const std::vector<CStock*>& stocks) override;

    // ---- data, in this order ----
    DWORD m_dwType = 0;  // system groups: the stock type bits selecting members
    CString m_strClassName;
    CString m_strGroupName;
    CDWordArray m_arrID;                            // member ids, in file order
    short m_nSortID = -1;                           // field id, -1 name, -2 code
    char m_cSortDir = 0;                            // 0 insertion order; >0 ascending, <0 descending
    CTypedPtrArray<CPtrArray, CStock*> m_arrStock;  // member stocks, in display order
    CString m_strIndName;                           // "indicator-output" that Sort orders by
    BlockFileHeader m_header{};                     // the header init read (zero for system groups)
    CStrategyData m_StrategyData;                   // loaded by the caller; init reads and sorts it
    // Why the group shows no stocks though its file is there, in words (a damaged file of the
    // person's own group, set aside by init); empty when nothing is wrong.
    CString m_strProblem;

private:
    // Builds the ids and stocks of a file group; false when the file gave nothing to continue
    // with (a 0-byte file ends init).
    bool InitFromFile();
    void InitFromStrategy();
    void InitFromMask();
    // Orders the members (none yet) by the sort field with one key per stock, as InsetStock one
    // by one would; false (nothing done) without a direction, over the size limit, or when a
    // value gives no strict order.
    bool InsertOrdered(const std::vector<CStock*>& members);
    void SortStrategyTable();
    short MakeGroupByTable(const tag_GroupIndex* table, const CString& text);
};

// The favourites group, loaded by g_MyReadAllZXG.
extern CGroup g_MyZXGGroup;
// Reloads g_MyZXGGroup from 自选\自选.blk; returns 1.
int g_MyReadAllZXG();

namespace blocksets {

// The system group table behind MakeGroup: index 0 to 18.
struct SystemGroupEntry {
    DWORD dwType;
    const char* szName;
};
// Mask and name of a system group index; {0, ""} for an index without an entry.
SystemGroupEntry SystemGroupOf(short index);

// The name rule of the group trees and dialogs, applied to a class or group name (trimmed of
// leading and trailing blanks first). Returns kNameOk, or the message number the trees report:
// 0 empty, 1 a forbidden character or a name that cannot be a file name ("." or "..", control
// characters, invalid GBK, longer than platform::MaxSafeNameBytes).
constexpr int kNameOk = -1;
int CheckGroupName(CString& name);
// Messages 0-4 of the name rule: empty, forbidden characters, class exists, group exists,
// class creation failed.
extern const char* const kGroupNameMessages[5];

// The block file of a group, or "" when a name is not safe (see the top of this file).
CString BlockFilePath(const CString& className, const CString& groupName);
// The class folder (with a trailing backslash), or "" when the name is not safe.
CString ClassFolderPath(const CString& className);

// Reads every group of the person's own class (自定义) once, as init reads them, so that a
// damaged or unreadable one is set aside and said when the program starts, not only when the
// group is first shown. The favourites are read by g_MyReadAllZXG.
void ReadUserGroups();

}  // namespace blocksets
