/*
 * Splits, converts and lists Windows-style paths held as GBK bytes. A GBK trail byte can have the
 * value of a backslash, so backslashes are looked for by stepping over whole characters; '/', '.'
 * and ':' lie below the trail-byte range, so a plain byte search can find them. The listing calls
 * share one find loop, and the tree calls build on it: first the list of folders, then the files
 * of each.
 */
#include "src/patcher/NetWork.h"

#include "platform/core/FileFind.h"
#include "platform/core/FileSystem.h"
#include "platform/core/KernelObject.h"
#include "src/patcher/PathFunctions.h"
#include "src/patcher/SafePath.h"

#include <cstring>
#include <string>

namespace {

CString Replace(const char* path, char from, char to) {
    if (!path) return {};
    std::string text = path;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A lead byte followed by another byte is one character, and its second byte is skipped
        // unread. A lead byte at the very end has no partner and is compared like a single byte.
        if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
            ++i;
        } else if (text[i] == from) {
            text[i] = to;
        }
    }
    return CString(std::move(text));
}

// Positions of separators ('\\' or '/') found character by character.
std::vector<size_t> Separators(std::string_view text, bool slashToo) {
    std::vector<size_t> found;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
            ++i;
        } else if (c == '\\' || (slashToo && c == '/')) {
            found.push_back(i);
        }
    }
    return found;
}

int List(const char* pattern, std::vector<CString>& names, bool folders) {
    // The names are cleared before the search, so a null pattern or one without a match leaves an
    // empty list and not the results of an earlier call.
    names.clear();
    if (!pattern) return 0;
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(pattern, &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder == folders) names.emplace_back(data.cFileName);
    } while (FindNextFile(find, &data));
    FindClose(find);
    return 1;
}

// Adds the folder before its sub-folders, so a parent comes ahead of its children in the result.
// Each level keeps its own list of names while the recursion goes down.
void WalkFolders(const std::string& folder, std::vector<CString>& out) {
    out.emplace_back(folder);
    std::vector<CString> names;
    // Windows' "*." finds the names without a full stop; filter them here.
    List((folder + "\\*.*").c_str(), names, true);
    for (const CString& name : names) {
        // The test also drops "." and "..", which the search returns as folders; walking into them
        // would never end.
        if (name.View().find('.') != std::string_view::npos) continue;
        const std::string path = folder + "\\" + name.GetString();
        // A link that points back to a folder above it would make the walk go round in circles.
        if (patcher::IsLink(path.c_str())) continue;
        WalkFolders(path, out);
    }
}

}  // namespace

int CNetWork::CheckNetworkAlive() {
    return 1;
}

CString CNetWork::ToSlashPath(const char* path) {
    return Replace(path, '\\', '/');
}

CString CNetWork::ToBackslashPath(const char* path) {
    return Replace(path, '/', '\\');
}

void CNetWork::SplitPath(const char* path, CString* drive, CString* folder, CString* name,
                         CString* extension) {
    // "C:\game\data.tar.gz" gives the drive "C:", the folder "\game\", the name "data.tar" and the
    // extension ".gz". The pieces are views into path until they are assigned, so path must not be
    // the text of one of the output strings.
    std::string_view text = path ? path : "";
    std::string_view driveText;
    if (text.size() >= 2 && text[1] == ':') {
        driveText = text.substr(0, 2);
        text.remove_prefix(2);
    }
    const auto seps = Separators(text, true);
    const size_t nameStart = seps.empty() ? 0 : seps.back() + 1;
    const std::string_view file = text.substr(nameStart);
    const size_t dot = file.rfind('.');
    if (drive) *drive = CString(driveText);
    if (folder) *folder = CString(text.substr(0, nameStart));
    if (name) *name = CString(file.substr(0, dot == std::string_view::npos ? file.size() : dot));
    if (extension)
        *extension = CString(dot == std::string_view::npos ? std::string_view() : file.substr(dot));
}

CString CNetWork::GetModuleFolder() {
    return GetFolderOfPath(GetProgramPath());
}

CString CNetWork::GetModuleParentFolder() {
    CString parent;
    // Works because the module folder ends with a backslash: the last separator closes the folder
    // itself and the one before it closes the parent.
    GetParentFolder(GetModuleFolder(), parent);
    return parent;
}

int CNetWork::GetUrlFolder(const char* path, CString& folder) {
    // The output is emptied before path is read, so path must not be the text held by folder.
    folder.Empty();
    if (!path || std::strlen(path) >= kMaxPath) return 0;
    const std::string_view text(path);
    const size_t slash = text.rfind('/');
    if (slash != std::string_view::npos) folder = CString(text.substr(0, slash));
    return 1;
}

int CNetWork::GetParentFolder(const char* path, CString& folder) {
    folder.Empty();
    if (!path || std::strlen(path) >= kMaxPath) return 0;
    const std::string_view text(path);
    const auto seps = Separators(text, false);
    // For "C:\a\b\" the separators are at 2, 4 and 6; the second from the end is at 4, so the
    // first 5 bytes, "C:\a\", are kept.
    if (seps.size() >= 2) folder = CString(text.substr(0, seps[seps.size() - 2] + 1));
    return 1;
}

int CNetWork::CreateFolderOfFile(const char* filePath) {
    if (!filePath) return 0;
    // Converting first lets the path use either kind of slash. A path without a folder part has
    // nothing to create and still gives 1.
    const CString folder = GetFolderOfPath(ToBackslashPath(filePath));
    if (!folder.IsEmpty()) CreateFolderPath(folder);
    return 1;
}

int CNetWork::IsFileExist(const char* pattern) {
    // The leading :: picks the global function; without it the method would call itself.
    return ::IsFileExist(pattern);
}

int CNetWork::ListFiles(const char* pattern, std::vector<CString>& names) {
    return List(pattern, names, false);
}

int CNetWork::ListFolders(const char* pattern, std::vector<CString>& names) {
    return List(pattern, names, true);
}

int CNetWork::ListFilesInTree(const char* folder, const char* pattern, std::vector<CString>& paths) {
    paths.clear();
    if (!folder || !pattern) return 0;
    std::vector<CString> folders;
    ListFolderTree(folder, folders);
    for (const CString& each : folders) {
        std::vector<CString> names;
        // The result is not needed: a folder without a match leaves names empty and adds nothing.
        List((each.ToStdString() + "\\" + pattern).c_str(), names, false);
        for (const CString& name : names) paths.emplace_back(each.ToStdString() + "\\" + name.GetString());
    }
    return 1;
}

DWORD CNetWork::GetFileLength(const char* filePath) {
    FILE* file = filePath ? platform::OpenCFile(filePath, "rb") : nullptr;
    if (!file) return 0;
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fclose(file);
    // A failed ftell gives 0, the same answer as for an empty file. Where long has 64 bits, a size
    // of 4294967297 wraps to 1.
    return length < 0 ? 0 : static_cast<DWORD>(static_cast<unsigned long long>(length) & 0xFFFFFFFFu);
}

int CNetWork::ListFolderTree(const char* folder, std::vector<CString>& folders) {
    folders.clear();
    if (!folder || !*folder) return 0;
    // Trailing backslashes are taken off the copy, because the walk puts its own between folder
    // and name; "C:\data\" becomes "C:\data".
    std::string root = folder;
    while (root.size() > 1 && root.back() == '\\') root.pop_back();
    WalkFolders(root, folders);
    return 1;
}
