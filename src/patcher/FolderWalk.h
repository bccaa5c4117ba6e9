#pragma once
// patcher::ForEachEntry: the one walk over a folder's listing that the updater's tree
// operations (copy, move, delete, back up, zip, list) go through.

#include "platform/core/FileFind.h"

#include <functional>
#include <string>

namespace patcher {

// What a walk does after an entry.
enum class Walk { Next, Stop };

// Lists folder (Windows-style, no trailing separator) and calls visit with each entry but "."
// and ".." and the entry's path (folder + "\" + name), in listing order, until visit returns
// Walk::Stop. False when the folder cannot be listed, true otherwise.
bool ForEachEntry(const std::string& folder,
                  const std::function<Walk(const WIN32_FIND_DATA& entry, const std::string& path)>& visit);

}  // namespace patcher
