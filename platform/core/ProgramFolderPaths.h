#pragma once
// Internal to platform/core: how LoadLibrary and the program starters find a file that a GBK
// name places in the program folder. Both take a name apart the same way (a bare name stands in
// the program folder, a name with a separator is a path), resolve the folder's links before
// asking whether it lies inside the program folder, and find the file ignoring ASCII case.

#include <string>
#include <string_view>

namespace platform {

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix);

// True when the GBK text holds a '\\' or '/' as a whole character (not as a trail byte).
bool HasSeparator(std::string_view gbk);

// The path with every link and "."/".." resolved; "" when it does not exist.
std::string RealPath(const std::string& path);

// True when the real folder path is root or lies below it; false when either is empty.
bool IsInside(const std::string& path, const std::string& root);

// The real program folder, "" when it cannot be resolved.
std::string ProgramFolderReal();

// The entry of folder that equals name, exactly or else ignoring ASCII case; "" when none.
std::string FindInFolder(const std::string& folder, const std::string& name);

// A name taken apart into the real folder it names and the entry (native UTF-8) to look for
// there. A name with a separator is a path mapped by ToNativePath; a bare name must pass
// IsSafeName and stands in the program folder. Either part is "" when the name is empty or
// unsafe, or its folder does not exist; the caller decides which folders it accepts.
struct FolderEntry {
    std::string folder;
    std::string leaf;
};
FolderEntry SplitProgramFolderName(const char* gbkName);

}  // namespace platform
