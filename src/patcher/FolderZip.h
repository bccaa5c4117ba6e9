#pragma once
// CFolderZip: zip archives of whole folders, on minizip.
//
// Extraction is the safe kind: every entry of the archive is checked first (its name must be
// a relative path that stays inside the target folder, see SafePath.h; symbolic-link and
// encrypted entries are refused), the archive is then extracted into a staging folder inside
// the target, every file's length and CRC are checked, and only a complete extraction is
// moved into place. A refused or broken archive leaves the target as it was.
//
// Names are GBK, as Windows zip tools store them; entries flagged as UTF-8 are converted.
// Files keep the Unix permission bits an archive made on Unix records.

#include "platform/core/CString.h"

class CFolderZip {
public:
    // Limits on what one archive may hold.
    static constexpr unsigned long kMaxEntries = 100000;
    static constexpr unsigned long long kMaxTotalBytes = 4ull * 1024 * 1024 * 1024;

    CFolderZip() = default;
    virtual ~CFolderZip() = default;

    // Extracts every item under the name stored in the archive (folders included) into
    // targetFolder, which is created when missing. 0 when either argument is empty, the
    // archive is missing or unreadable, an entry is refused or an item fails; 1 otherwise.
    // badEntry (optional) receives the name of a refused entry.
    int UnzipFile(const char* archive, const char* targetFolder, CString* badEntry = nullptr);

    // Packs sourceFolder into targetFolder\<source name>.zip (target created when missing),
    // every entry named by its path from the source folder's parent. 0 on failure.
    int ZipFolder(const char* sourceFolder, const char* targetFolder);

    // 1 when listing path\*.* succeeds and its first entry is a folder or an archive-bit file.
    static int IsFolderExist(const char* path);
    // 1 when a search for the path finds an entry.
    static int IsFileExist(const char* path);
    static int CreateFolder(const char* path);
    // Deletes the files, the sub-folders (recursively) and then the folder; 1 when the folder
    // itself was removed. Links are removed, never followed.
    static int DeleteFolderTree(const char* path);

private:
    CString m_strBasePath;    // the folder being packed, without trailing backslash
    CString m_strFolderName;  // its last component
};
