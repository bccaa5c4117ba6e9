/*
 * Takes Windows-style GBK paths apart, finds the program's own folder, creates chains of folders
 * and copies whole trees. Where backslashes are searched from the left, the scan steps over
 * two-byte characters, because a trail byte can have the value of a backslash. CopyFolderTree
 * works out the final target name and leaves the work to CopyTree, which calls CreateFolderPath
 * for each folder it enters.
 */
#include "src/patcher/PathFunctions.h"

#include "platform/core/FileFind.h"
#include "platform/core/FileSystem.h"
#include "platform/core/KernelObject.h"
#include "platform/core/Process.h"
#include "src/patcher/FolderWalk.h"
#include "src/patcher/SafePath.h"

#include <cstring>
#include <string>

namespace {

// The position after the last backslash, scanning by character so a GBK trail byte is never
// taken for a separator; 0 when there is none.
size_t AfterLastBackslash(std::string_view path) {
    // For "C:\a\b.exe" the last backslash is at index 4, so the result is 5 and the text before it
    // is "C:\a\".
    size_t after = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < path.size()) {
            ++i;
        } else if (c == '\\') {
            after = i + 1;
        }
    }
    return after;
}

// The target folder is made before the walk, so empty source folders are copied too.
void CopyTree(const std::string& source, const std::string& target) {
    CreateFolderPath(target.c_str());
    patcher::ForEachEntry(source, [&](const WIN32_FIND_DATA& data, const std::string& from) {
        const char* name = data.cFileName;
        const std::string to = target + "\\" + name;
        // Both ends are tested: a link in the source is not followed, and one already in the
        // target is not written through.
        if (patcher::IsLink(from.c_str()) || patcher::IsLink(to.c_str())) return patcher::Walk::Next;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The test also stops "." and "..", which would otherwise recurse without end if the
            // walk reported them.
            if (name[0] != '.') CopyTree(from, to);
        } else if (name[0] != '0') {
            CopyFile(from.c_str(), to.c_str(), FALSE);
        }
        return patcher::Walk::Next;
    });
}

}  // namespace

CString GetFolderOfPath(const char* path) {
    if (!path) return {};
    const std::string_view text(path);
    return CString(text.substr(0, AfterLastBackslash(text)));
}

CString GetProgramFolder() {
    CString folder(platform::ProgramFolder());
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '\\') folder += '\\';
    return folder;
}

CString GetProgramPath() {
    char buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileName(nullptr, buffer, sizeof buffer);
    // A full buffer means the path was cut off, so it gives an empty string, as a failed call
    // does, rather than a partial path.
    return CString(buffer, static_cast<int>(n < sizeof buffer ? n : 0));
}

int CreateFolderPath(const char* path) {
    if (!path || !*path) return 1;
    std::string text = path;
    // The loop creates a level only on reaching a separator, so the last folder needs one after
    // it. "D:\a\b" becomes "D:\a\b\", which skips "D:" and then handles "D:\a" and "D:\a\b".
    if (text.back() != '\\' && text.back() != '/') text += '\\';
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
            ++i;
            continue;
        }
        if ((c != '\\' && c != '/') || i == 0) continue;
        const std::string level = text.substr(0, i);
        if (level.size() == 2 && level[1] == ':') continue;  // a drive
        if (GetFileAttributes(level.c_str()) == INVALID_FILE_ATTRIBUTES)
            CreateDirectory(level.c_str(), nullptr);
    }
    return 1;
}

CString GetFileExtension(const char* path) {
    if (!path) return {};
    const std::string_view text(path);
    // A plain byte search is enough here, since a GBK trail byte never has the value of a full
    // stop.
    const size_t dot = text.rfind('.');
    if (dot == std::string_view::npos) return {};
    return CString(text.substr(dot + 1));
}

int IsFileExist(const char* path) {
    if (!path || !*path) return 0;
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(path, &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    FindClose(find);
    return 1;
}

int CopyFolderTree(const char* source, const char* target, bool into) {
    if (!source || !target) return 1;
    // Trailing backslashes go first, or the last component would come out empty. With into set,
    // "D:\new\data\" and "E:\game\" give "E:\game\data".
    std::string from = source;
    while (from.size() > 1 && from.back() == '\\') from.pop_back();
    std::string to = target;
    if (into) {
        // The source's last component is appended without a separator, as the tool always did:
        // callers pass a target that ends with one.
        to += from.substr(AfterLastBackslash(from));
    }
    while (to.size() > 1 && to.back() == '\\') to.pop_back();
    CopyTree(from, to);
    return 1;
}
