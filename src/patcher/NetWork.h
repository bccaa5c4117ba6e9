#pragma once
// CNetWork: small path, folder and network helpers of the updater (Windows-style GBK paths).
//
// Nothing here changes the process's current directory: the folder walks build full paths
// instead, so these functions may run on several threads at once. The Windows network-alive
// query has no counterpart; CheckNetworkAlive answers 1 as the Windows updater did when the
// query was unavailable.

#include "platform/core/CString.h"

#include <vector>

class CNetWork {
public:
    static constexpr int kMaxPath = 260;

    CNetWork() = default;
    virtual ~CNetWork() = default;

    static int CheckNetworkAlive();
    // Every '\\' to '/', or every '/' to '\\', stepping over the second byte of GBK characters.
    static CString ToSlashPath(const char* path);
    static CString ToBackslashPath(const char* path);
    // The drive ("X:"), the folder (up to and including the last separator), the name and the
    // extension (with its full stop); each output is optional.
    static void SplitPath(const char* path, CString* drive, CString* folder, CString* name,
                          CString* extension);
    // The executable's folder, or its parent, with a trailing backslash.
    static CString GetModuleFolder();
    static CString GetModuleParentFolder();
    // The text before the last '/', empty when there is none; 0 and empty for a path of 260
    // bytes or more.
    static int GetUrlFolder(const char* path, CString& folder);
    // The text up to and including the second backslash from the end (empty with fewer than
    // two); 0 and empty for a path of 260 bytes or more.
    static int GetParentFolder(const char* path, CString& folder);
    // Creates every missing folder of the file's path; 0 for a null path.
    static int CreateFolderOfFile(const char* filePath);
    static int IsFileExist(const char* pattern);
    // The names (without folder) of the matching files, or of the matching folders with "."
    // and ".."; 0 when the pattern finds nothing.
    static int ListFiles(const char* pattern, std::vector<CString>& names);
    static int ListFolders(const char* pattern, std::vector<CString>& names);
    // Full paths of the files matching pattern in folder and in its sub-folders, the folders
    // taken in ListFolderTree's order.
    static int ListFilesInTree(const char* folder, const char* pattern, std::vector<CString>& paths);
    // The low 32 bits of the file's size; 0 when it cannot be opened.
    static DWORD GetFileLength(const char* filePath);
    // The folder, then each sub-folder depth first followed by its own; sub-folders are those
    // the pattern "*." finds (names without a full stop). Links are not followed.
    static int ListFolderTree(const char* folder, std::vector<CString>& folders);
};
