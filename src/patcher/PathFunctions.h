#pragma once
// The updater's path and folder functions (Windows-style GBK paths).

#include "platform/core/CString.h"

// The path up to and including its last backslash; empty when there is none.
CString GetFolderOfPath(const char* path);
// The program folder with a trailing backslash.
CString GetProgramFolder();
// The full path of the running executable.
CString GetProgramPath();
// Appends a backslash when missing, then creates every missing folder level from left to
// right (a drive "X:" is skipped). Returns 1.
int CreateFolderPath(const char* path);
// The text after the last full stop; empty when there is none.
CString GetFileExtension(const char* path);
// 1 when a search for the path (wildcards allowed) finds an entry.
int IsFileExist(const char* path);
// Copies the folder tree source over target, overwriting. With into set the copy goes into a
// sub-folder of target named like source's last component. Sub-folders whose name begins with
// a full stop and files whose name begins with the digit 0 are skipped; links are never
// followed. Returns 1.
int CopyFolderTree(const char* source, const char* target, bool into);
