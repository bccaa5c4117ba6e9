#pragma once
// Checks on paths that come from the update server, and file operations that never follow
// a symbolic link.
//
// Every folder, zip entry, obsolete-file entry and program path named by the server is a
// relative path below the program folder. SplitServerPath accepts it only when it cannot
// leave that folder: no leading separator, no drive, no "." or ".." component, no empty
// component, and every component a safe name (platform::IsSafeName). Before anything is
// written or deleted below a root, HasLinkBelow checks that none of the existing components
// on the way is a symbolic link, so a link planted in the program folder never redirects a
// write or a delete elsewhere.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace patcher {

// The components of a server path ('/' and '\\' both separate); std::nullopt when unsafe.
std::optional<std::vector<std::string>> SplitServerPath(std::string_view path);

// The components joined with '\\' (count: how many; all when larger than the list).
std::string JoinWindows(const std::vector<std::string>& components, size_t count = static_cast<size_t>(-1));

// True when the Windows-style path names a symbolic link itself (the link is not followed).
bool IsLink(const char* windowsPath);

// True when root\c0, root\c0\c1, ... up to the whole path holds a symbolic link among the
// components that exist (a missing component ends the walk: nothing below it exists).
bool HasLinkBelow(const std::string& rootWindows, const std::vector<std::string>& components);
// The same for a relative Windows path ("a\\b\\c.dat").
bool HasLinkBelow(const std::string& rootWindows, std::string_view relativeWindows);

// Replaces target with a copy of source: the copy is written beside the target under a
// temporary name and renamed over it, so the target is never half written and a running
// program keeps its old file. An existing target keeps its permission bits; a read-only
// target or a target that is a link is refused (ERROR_ACCESS_DENIED). FALSE with the last
// error set on failure; nothing is left behind.
bool ReplaceFileWithCopy(const char* source, const char* target);

// Text without the blanks (space, tab, CR, LF) at both ends.
std::string Trim(std::string_view text);

// ASCII case folding only; other GBK bytes compare exactly.
bool EqualsNoCase(std::string_view a, std::string_view b);

// True for an http:// or https:// address without blanks or control characters.
bool IsWebAddress(std::string_view text);

}  // namespace patcher
