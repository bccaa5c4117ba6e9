// The static operations of CGroup on group classes (folders) and groups (block files).
#include "src/blocksets/Group.h"

#include "src/blocksets/GroupPrompt.h"

#include "src/appstate/FilePaths.h"
#include "src/stockdb/Index.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/FileFind.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Mbcs.h"
#include "platform/core/Path.h"

#include <algorithm>
#include <string_view>

namespace {

// The system class is not kept in block files: its group names come from g_MySysGroupName and its
// members from bits in CStock::m_dwType. Operations that would change files therefore test for it
// first and refuse.
bool IsSystemClass(const CString& className) {
    return className.Compare(CGroup::kSystemClass) == 0;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A class or group name that may become one path component: safe, and without the leading or
// trailing blanks that Windows would drop from a file name (so "a " and "a" stay one group).
bool IsUsableName(const CString& name) {
    const std::string_view text = name.View();
    if (text.empty() || IsBlank(text.front()) || IsBlank(text.back())) return false;
    return platform::IsSafeName(text);
}

// Callers append the class name directly to this path, so it has to end with a separator.
CString GroupFolder() {
    return g_MyGetFilePath(FILE_GROUP_DIR);
}

bool IsFolder(const CString& path) {
    return PathIsDirectory(path) != FALSE;
}

bool IsFile(const CString& path) {
    const DWORD attributes = GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Names of the entries of a folder pattern: folders or files, leaving out "." and "..".
enum class EntryKind { Folders, Files };
// Appends to names without clearing it, which GetUserClass relies on to keep its first entry. With
// titles set, the extension is dropped from each name.
void ListEntries(const CString& pattern, EntryKind kind, CStringArray& names, bool titles) {
    CFileFind find;
    BOOL more = find.FindFile(pattern);
    while (more) {
        // FindNextFile loads the entry that the lines below look at, and its result only tells
        // whether another follows. The last entry is thus handled while more is already FALSE.
        more = find.FindNextFile();
        if (find.IsDots()) continue;
        const bool folder = find.IsDirectory() != FALSE;
        if (folder != (kind == EntryKind::Folders)) continue;
        // An entry whose name could not be passed back to the operations is left out.
        const CString name = titles ? find.GetFileTitle() : find.GetFileName();
        if (IsUsableName(name)) names.Add(name);
    }
}

// The class lists of the trees and the quote table: the class folders (without excluded names
// and one-byte names), the extra names, then ordered by the fixed list: each fixed entry takes,
// in collection order, every collected name equal to it or a prefix of it (ignoring ASCII case);
// the names no entry took follow in collection order.
void BuildClassList(CStringArray& out, std::initializer_list<const char*> excluded,
                    std::initializer_list<const char*> extra, std::initializer_list<const char*> order) {
    CStringArray folders;
    ListEntries(GroupFolder() + "*.*", EntryKind::Folders, folders, false);
    std::vector<CString> collected;
    for (const CString& name : folders) {
        if (name.GetLength() <= 1) continue;
        bool skip = false;
        for (const char* x : excluded) skip = skip || name.Compare(x) == 0;
        if (!skip) collected.push_back(name);
    }
    // A name the lists always carry stands once, also when the base data ship a folder of it.
    for (const char* x : extra) {
        // Extra names are added behind the folders, so at equal rank in the ordering below a real
        // folder comes first.
        if (std::none_of(collected.begin(), collected.end(),
                         [x](const CString& n) { return n.Compare(x) == 0; }))
            collected.emplace_back(x);
    }

    out.RemoveAll();
    std::vector<bool> taken(collected.size(), false);
    for (const char* entry : order) {
        for (size_t i = 0; i < collected.size(); ++i) {
            if (taken[i]) continue;
            const CString& name = collected[i];
            // Comparing only over the length of the collected name is what lets a prefix match.
            // The entry "概念指数" also takes a folder "概念", whereas the entry "概念" does not take
            // "概念指数". The taken flags keep a name from being listed again when a later entry
            // matches it too.
            if (platform::CompareNoCaseGbkN(name, entry, static_cast<size_t>(name.GetLength())) == 0) {
                out.Add(name);
                taken[i] = true;
            }
        }
    }
    for (size_t i = 0; i < collected.size(); ++i) {
        if (!taken[i]) out.Add(collected[i]);
    }
}

// Writes a group file: header and ids, after making the class folder when it is missing.
int WriteGroup(const CString& className, const CString& groupName, const std::vector<DWORD>& ids,
               bool limitName) {
    if (IsSystemClass(className)) return 0;
    if (!IsUsableName(className) || !IsUsableName(groupName)) return 0;
    if (!CGroup::ExistClass(className)) CGroup::CreateClass(className);
    // Only the CreateGroup overload without stocks sets limitName; the two that bring stocks or
    // ids accept longer names.
    if (limitName && groupName.GetLength() > CGroup::kMaxNewGroupNameBytes) {
        blocksets::Prompt("组名太长！", nullptr, blocksets::kPromptOk);
        return 0;
    }
    const BlockFileHeader header = blocksets::MakeBlockHeader(className, groupName);
    const CString path = blocksets::BlockFilePath(className, groupName);
    if (!blocksets::WriteBlockFile(path, header, ids.data(), ids.size())) {
        // TellNotSaved reads GetLastError, so no other system call may come between the failed
        // write and this line.
        blocksets::TellNotSaved(path);
        return 0;
    }
    CGroup::MakeElfGroup();
    return 1;
}

// Copies a block file over a target, asking first when the target exists. The source is read
// before the question, and the target is replaced atomically, so a failed copy never loses the
// group it would have replaced. `shownName` is the group name the question names.
int CopyBlockFile(const CString& source, const CString& target, const CString& targetClass,
                  const CString& shownName) {
    const std::optional<blocksets::BlockFileBytes> file = blocksets::ReadBlockFile(source);
    // If the bytes held do not match the recorded length, the copy is refused, because the target
    // would not be a full copy of the source.
    if (!file || file->length != file->bytes.size()) return 0;
    if (IsFile(target)) {
        CString question;
        question.Format("“%s”中已有“%s”板块，是否覆盖？", targetClass.GetString(), shownName.GetString());
        // Without an installed handler Prompt answers No to a yes/no style (0x24 & 0xF is 0x4), so
        // an existing group is then left as it was.
        if (blocksets::Prompt(question, "信息", blocksets::kPromptYesNo | blocksets::kPromptIconQuestion) !=
            blocksets::kAnswerYes) {
            return 0;
        }
    }
    return blocksets::ReplaceBlockFile(target, file->bytes) ? 1 : 0;
}

}  // namespace

namespace blocksets {

// Entries 0 and 1 match the results CheckGroupName gives for an empty name and for a forbidden
// one, so their positions must not change.
const char* const kGroupNameMessages[5] = {
    "请输入名称！",     "名称不能包括以下字符\n\t\\ / : * ? \" < > |", "该板块类已存在！", "该板块已存在！",
    "创建板块类失败！",
};

// Trims the caller's string in place, so the caller goes on with the trimmed name. Returns 0 when
// nothing is left, 1 when the name is not allowed, and kNameOk otherwise.
int CheckGroupName(CString& name) {
    name.Trim();
    if (name.IsEmpty()) return 0;
    const std::string_view text = name.View();
    // Steps by whole characters because the second byte of a GBK character can have the value of
    // '\\' or '|'. A plain byte scan would reject valid Chinese names.
    for (size_t i = 0; i < text.size(); i += platform::GbkCharLen(text, i)) {
        if (platform::GbkCharLen(text, i) == 2) continue;
        if (std::string_view("\\/:*?\"<>|").find(text[i]) != std::string_view::npos) return 1;
    }
    // A name without any of the listed characters can still fail here, and it is reported with the
    // same code 1.
    return platform::IsSafeName(text) ? kNameOk : 1;
}

// The result ends with a backslash so that file names and patterns can be appended directly. An
// unusable name gives an empty string, which callers must test before appending, or the pattern
// would no longer point into the group folder.
CString ClassFolderPath(const CString& className) {
    if (!IsUsableName(className)) return CString();
    return GroupFolder() + className + "\\";
}

// Class "自选" and group "A" give the group folder followed by "自选\A.blk". If either name is
// unusable the result is empty, which the operations below treat as a refusal or as a group that
// does not exist.
CString BlockFilePath(const CString& className, const CString& groupName) {
    if (!IsUsableName(className) || !IsUsableName(groupName)) return CString();
    CString path;
    path.Format("%s%s\\%s.blk", GroupFolder().GetString(), className.GetString(), groupName.GetString());
    return path;
}

}  // namespace blocksets

void CGroup::GetClass(CStringArray& out) {
    BuildClassList(out, {}, {"概念指数"},
                   {"Talmere指数", "概念指数", "地区", "行业", "概念", "风格", "指数板块", "自定义"});
}

// Exclusion compares whole names, so "概念" is left out while "概念指数" stays. "板块" is listed even when
// no such folder exists.
void CGroup::GetClassQuoteTable(CStringArray& out) {
    BuildClassList(out, {"地区", "行业", "概念", "指数板块", "风格"}, {"板块", "概念指数"},
                   {"Talmere指数", "概念指数", "板块", "自选", "自定义"});
}

// Adds to out without emptying it, unlike GetGroup; a caller that reuses an array has to clear it
// first.
void CGroup::GetUserClass(CStringArray& out) {
    out.Add(kFavouritesClass);
    ListEntries(blocksets::ClassFolderPath(kUserClass) + "*.*", EntryKind::Files, out, true);
}

// The system class exists without any look at the disk.
int CGroup::ExistClass(CString className) {
    if (IsSystemClass(className)) return 1;
    const CString folder = blocksets::ClassFolderPath(className);
    return !folder.IsEmpty() && IsFolder(folder) ? 1 : 0;
}

int CGroup::CreateClass(CString className) {
    if (IsSystemClass(className)) return 0;
    const CString folder = blocksets::ClassFolderPath(className);
    if (folder.IsEmpty()) return 0;
    // CreateDirectory fails when the folder is already there, so 0 does not tell a refused name
    // from an existing class; ExistClass does. It creates only the last level, so the group folder
    // itself must exist.
    return CreateDirectory(folder, nullptr) ? 1 : 0;
}

int CGroup::DeleteClass(CString className) {
    if (IsSystemClass(className)) return 0;
    const CString folder = blocksets::ClassFolderPath(className);
    if (folder.IsEmpty()) return 0;
    CStringArray files;
    ListEntries(folder + "*.*", EntryKind::Files, files, false);
    // RemoveDirectory accepts only an empty folder, so the files go first. The names were listed
    // with their extensions, since a title would not name the file to delete. Anything left
    // behind, such as a subfolder, makes the removal fail and the result 0.
    for (const CString& name : files) DeleteFile(folder + name);
    return RemoveDirectory(folder) ? 1 : 0;
}

int CGroup::RenameClass(CString oldName, CString newName) {
    if (IsSystemClass(oldName) || IsSystemClass(newName)) return 0;
    if (!IsUsableName(oldName) || !IsUsableName(newName)) return 0;
    const CString folder = GroupFolder();
    // MoveFile does not replace an existing folder, so renaming to a class that already exists
    // returns 0 and leaves both as they were.
    return MoveFile(folder + oldName, folder + newName) ? 1 : 0;
}

void CGroup::GetGroup(CString className, CStringArray& out) {
    out.RemoveAll();
    const CString folder = blocksets::ClassFolderPath(className);
    if (folder.IsEmpty()) return;
    ListEntries(folder + "*.blk", EntryKind::Files, out, true);
    if (out.IsEmpty() && className.Compare(kFavouritesClass) == 0) {
        const CString path = blocksets::BlockFilePath(kFavouritesClass, kFavouritesClass);
        // Reading comes first so that a readable favourites file is not replaced by an empty one.
        if (!blocksets::ReadBlockFile(path)) blocksets::ReplaceBlockFile(path, {});
    }
}

int CGroup::ExistGroup(CString className, CString groupName) {
    if (IsSystemClass(className)) {
        // System groups are looked up in the name table, with an exact, case-sensitive comparison.
        for (short i = 0; i < g_MySysGroupCount; ++i) {
            if (groupName.Compare(g_MySysGroupName[i]) == 0) return 1;
        }
        return 0;
    }
    const CString path = blocksets::BlockFilePath(className, groupName);
    return !path.IsEmpty() && IsFile(path) ? 1 : 0;
}

// Creates an empty group under the name length limit. WriteGroup does not ask whether the group
// already exists, so call ExistGroup first when an existing one must be kept.
int CGroup::CreateGroup(CString className, CString groupName) {
    return WriteGroup(className, groupName, {}, true);
}

int CGroup::CreateGroup(CString className, CString groupName, CPtrArray& stocks) {
    std::vector<DWORD> ids;
    ids.reserve(static_cast<size_t>(stocks.GetSize()));
    for (void* p : stocks) {
        // Null entries are skipped, and the remaining ids keep the order of the list.
        if (p) ids.push_back(static_cast<DWORD>(static_cast<CStock*>(p)->GetID()));
    }
    return WriteGroup(className, groupName, ids, false);
}

int CGroup::CreateGroup(CString className, CString groupName, CDWordArray& ids) {
    if (groupName.IsEmpty()) return 0;
    return WriteGroup(className, groupName, std::vector<DWORD>(ids.begin(), ids.end()), false);
}

int CGroup::DeleteGroup(CString className, CString groupName) {
    if (IsSystemClass(className)) return 0;
    const CString path = blocksets::BlockFilePath(className, groupName);
    if (path.IsEmpty() || !DeleteFile(path)) return 0;
    MakeElfGroup();
    return 1;
}

int CGroup::RenameGroup(CString className, CString oldName, CString newName) {
    if (IsSystemClass(className)) return 0;
    const CString from = blocksets::BlockFilePath(className, oldName);
    const CString to = blocksets::BlockFilePath(className, newName);
    // MoveFile fails if newName already has a file, so a rename cannot overwrite another group.
    if (from.IsEmpty() || to.IsEmpty() || !MoveFile(from, to)) return 0;
    MakeElfGroup();
    return 1;
}

int CGroup::ExistStocks(CString className, CString groupName, LONG id) {
    if (IsSystemClass(className)) {
        const DWORD mask = String2DWord(groupName);
        // A zero mask means String2DWord did not find the name.
        if (!mask) return 0;
        const CStock* stock = g_MyGetStock(id);
        return stock && (stock->m_dwType & mask) ? 1 : 0;
    }
    const CString path = blocksets::BlockFilePath(className, groupName);
    if (path.IsEmpty()) return 0;
    const std::optional<blocksets::BlockFileBytes> file = blocksets::ReadBlockFile(path);
    // An empty file, or one whose length is not a multiple of 4, counts as holding no stock.
    if (!file || file->length == 0 || file->length % 4 != 0) return 0;
    const size_t n = blocksets::WholeIdCount(file->bytes.size());
    for (size_t i = 0; i < n; ++i) {
        if (blocksets::BlockIdAt(file->bytes, i) == static_cast<DWORD>(id)) return 1;
    }
    return 0;
}

int CGroup::IsEmptyGroup(CString className, CString groupName) {
    if (IsSystemClass(className)) return 0;
    const CString path = blocksets::BlockFilePath(className, groupName);
    if (path.IsEmpty()) return 1;
    const std::optional<blocksets::BlockFileBytes> file = blocksets::ReadBlockFile(path);
    // A file that cannot be read also counts as empty, as does an unusable name above, so 1 does
    // not prove that the group exists.
    return !file || file->length == 0 ? 1 : 0;
}

int CGroup::Copy(CString from, CString to, CString groupName) {
    if (IsSystemClass(to)) return 0;
    const CString source = blocksets::BlockFilePath(from, groupName);
    if (source.IsEmpty() || !IsUsableName(to)) return 0;

    CString name = groupName;
    if (from.Compare(to) == 0) {
        // A copy within its own class: "复件 A", then "复件 A(2)", "复件 A(3)", ...
        name = "复件 " + groupName;
        // If "复件 A" exists, the body sets "复件 A(2)" and k becomes 3; if that exists too, "复件 A(3)"
        // follows. The loop stops at the first name without a file, so a copy within its own class
        // normally reaches CopyBlockFile without an overwrite question.
        for (int k = 2; ExistGroup(from, name); ++k) name.Format("复件 %s(%d)", groupName.GetString(), k);
    }
    const CString target = blocksets::BlockFilePath(to, name);
    if (target.IsEmpty()) return 0;
    return CopyBlockFile(source, target, to, groupName);
}

int CGroup::Move(CString from, CString to, CString groupName) {
    if (from.Compare(to) == 0 || IsSystemClass(to)) return 0;
    const CString source = blocksets::BlockFilePath(from, groupName);
    const CString target = blocksets::BlockFilePath(to, groupName);
    if (source.IsEmpty() || target.IsEmpty()) return 0;
    return CopyBlockFile(source, target, to, groupName);
}

// Fills out with pointers held by the stock table, not copies, so the caller must not delete them.
// An unknown system group, an unusable name or an unreadable file leaves out empty.
void CGroup::GetStock(CString className, CString groupName, CPtrArray& out) {
    out.RemoveAll();
    if (IsSystemClass(className)) {
        const DWORD mask = String2DWord(groupName);
        if (!mask) return;
        const INT_PTR count = g_MyStocksArray.GetSize();
        for (INT_PTR i = 0; i < count; ++i) {
            CStock* stock = g_MyStocksArray.GetAt(i);
            // One stock can belong to several system groups, as each group tests its own mask
            // against m_dwType. The result follows the order of g_MyStocksArray.
            if (stock->m_dwType & mask) out.Add(stock);
        }
        return;
    }
    const CString path = blocksets::BlockFilePath(className, groupName);
    if (path.IsEmpty()) return;
    const std::optional<blocksets::BlockFileBytes> file = blocksets::ReadBlockFile(path, true);
    if (!file) return;
    if (file->length < blocksets::kBlockHeaderBytes) {
        // A file too short for its header gets a fresh one and stays an empty group.
        const BlockFileHeader header = blocksets::MakeBlockHeader(className, groupName);
        blocksets::WriteBlockFile(path, header, nullptr, 0);
        return;
    }
    const size_t n = blocksets::WholeIdCount(file->bytes.size());
    for (size_t i = 0; i < n; ++i) {
        // Ids the stock table does not know are left out of the result but stay in the file.
        // Saving this list back through CreateGroup would therefore drop them from the group.
        if (CStock* stock = g_MyGetStock(static_cast<LONG>(blocksets::BlockIdAt(file->bytes, i))))
            out.Add(stock);
    }
}

// g_MySysGroupName and g_MySysGroupID are read with the same index, so both tables must keep the
// same order and cover g_MySysGroupCount entries. Callers take 0 as "no such group", so no system
// group may have the id 0.
DWORD CGroup::String2DWord(CString name) {
    for (short i = 0; i < g_MySysGroupCount; ++i) {
        if (name.Compare(g_MySysGroupName[i]) == 0) return g_MySysGroupID[i];
    }
    return 0;
}

void CGroup::MakeElfGroup() {}
