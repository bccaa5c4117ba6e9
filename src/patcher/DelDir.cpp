#include "src/patcher/DelDir.h"

#include "platform/core/FileFind.h"
#include "platform/core/FileSystem.h"
#include "platform/core/KernelObject.h"
#include "src/patcher/SafePath.h"

#include <cstring>
#include <string>

namespace {

// False when a file could not be deleted (the caller stops there).
bool DeleteContents(const std::string& folder) {
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile((folder + "\\*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return true;
    bool ok = true;
    do {
        if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) continue;
        const std::string path = folder + "\\" + data.cFileName;
        if (patcher::IsLink(path.c_str())) {
            // The listing reports a link by its target; remove the link itself.
            if (!DeleteFile(path.c_str())) {
                ok = false;
                break;
            }
            continue;
        }
        if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributes(path.c_str(), data.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!DeleteContents(path)) {
                ok = false;
                break;
            }
            RemoveDirectory(path.c_str());
        } else if (!DeleteFile(path.c_str())) {
            ok = false;
            break;
        }
    } while (FindNextFile(find, &data));
    FindClose(find);
    return ok;
}

}  // namespace

void CDelDir::DeleteDirectory(const char* folder) {
    if (!folder || !*folder) return;
    std::string path = folder;
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    if (patcher::IsLink(path.c_str())) {
        DeleteFile(path.c_str());
        return;
    }
    if (!DeleteContents(path)) return;
    RemoveDirectory(path.c_str());
}
