#pragma once
// Program-folder and path helpers of the base library. Paths are Windows-style GBK text with
// backslashes; separators are found character by character (a GBK trail byte may equal '\\').

#include <string>

namespace util {

// The program folder with a trailing backslash (computed once, then cached).
const char* GetModulePath();

// The program folder followed by name (a null name adds nothing).
std::string GetModulePathEx(const char* name);

// The path up to and including its last backslash; "" when it has none (or is null).
std::string GetFileDirFromPath(const char* path);

// The file name of the running program (computed once, then cached).
const char* GetModuleName();

// Deletes the file, then each folder above it that is empty, from the innermost out; stops at
// the first folder that cannot be removed.
void DeleteFileAndDirectory(const char* path);

// Creates every missing folder of the path ('/' counts as '\\'); the last component is a
// folder only when the path ends with a backslash. Nothing is reported.
void MakeSureDirectoryExists(const char* path);

}  // namespace util
