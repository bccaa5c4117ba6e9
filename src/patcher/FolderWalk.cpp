/*
 * Walks one level of a folder, without recursing, and hands its entries to a callback that can end
 * the walk.
 */
#include "src/patcher/FolderWalk.h"

#include <cstring>

namespace patcher {

bool ForEachEntry(const std::string& folder,
                  const std::function<Walk(const WIN32_FIND_DATA& entry, const std::string& path)>& visit) {
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile((folder + "\\*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    do {
        // In a do-while, continue jumps to the condition, so FindNextFile still moves past the dot
        // entries.
        if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) continue;
        if (visit(data, folder + "\\" + data.cFileName) == Walk::Stop) break;
    } while (FindNextFile(find, &data));
    FindClose(find);
    return true;
}

}  // namespace patcher
