#pragma once
// CDelDir: removes a folder with everything in it.
//
// Symbolic links inside the folder are removed as links, never followed: a link to a folder
// elsewhere loses nothing but the link. The privilege and access-list helpers of the
// Windows updater have no counterpart here (file ownership is the file system's business).

class CDelDir {
public:
    CDelDir() = default;
    virtual ~CDelDir() = default;

    // Deletes every entry of the folder (read-only attributes are cleared first), sub-folders
    // by recursion, then the folder itself. A file that cannot be deleted stops the operation
    // there and leaves the rest. A missing folder is no error. A folder path that is itself a
    // link removes only the link.
    static void DeleteDirectory(const char* folder);
};
