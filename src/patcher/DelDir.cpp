/*
 * Deletes a folder tree from the bottom up. DeleteDirectory handles the top path, and
 * DeleteContents empties each sub-folder through patcher::ForEachEntry before removing it. The
 * first file that cannot be deleted ends the walk at each level above it, so its parent folders
 * stay.
 */
#include "src/patcher/DelDir.h"

#include "platform/core/FileFind.h"
#include "platform/core/FileSystem.h"
#include "platform/core/KernelObject.h"
#include "src/patcher/FolderWalk.h"
#include "src/patcher/SafePath.h"

#include <string>

namespace {

// False when a file could not be deleted (the caller stops there).
bool DeleteContents(const std::string& folder) {
    // Stays true when the folder cannot be listed, because the walk's own result is not read.
    bool ok = true;
    patcher::ForEachEntry(folder, [&](const WIN32_FIND_DATA& data, const std::string& path) {
        if (patcher::IsLink(path.c_str())) {
            // The listing reports a link by its target; remove the link itself.
            ok = DeleteFile(path.c_str()) != FALSE;
            return ok ? patcher::Walk::Next : patcher::Walk::Stop;
        }
        if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributes(path.c_str(), data.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ok = DeleteContents(path);
            if (ok) RemoveDirectory(path.c_str());
        } else {
            ok = DeleteFile(path.c_str()) != FALSE;
        }
        return ok ? patcher::Walk::Next : patcher::Walk::Stop;
    });
    return ok;
}

}  // namespace

void CDelDir::DeleteDirectory(const char* folder) {
    if (!folder || !*folder) return;
    // ForEachEntry adds its own separator, so trailing ones go: "C:\a\\" becomes "C:\a".
    std::string path = folder;
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    if (patcher::IsLink(path.c_str())) {
        DeleteFile(path.c_str());
        return;
    }
    if (!DeleteContents(path)) return;
    RemoveDirectory(path.c_str());
}
