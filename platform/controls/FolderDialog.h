#pragma once
// The folder dialog: SHBrowseForFolder over BROWSEINFO, the item lists it returns
// (SHGetPathFromIDList, CoTaskMemFree or the shell allocator from SHGetMalloc).
//
// Drawn by us: the title, the current folder, the list of its sub-folders ("[..]" goes up),
// optionally an edit for the folder name (BIF_EDITBOX) and a status line (BIF_STATUSTEXT), OK
// and Cancel. A double click enters a folder; OK chooses the selected sub-folder, else the
// current folder. The callback hears BFFM_INITIALIZED (it may answer with BFFM_SETSELECTION,
// BFFM_SETSTATUSTEXT or BFFM_ENABLEOK) and BFFM_SELCHANGED. The item list is a block of our
// own holding the path; SHGetPathFromIDList refuses any other pointer. The common-dialog
// responder (CommonDialog.h) can answer instead of the user.

#include "platform/controls/CommonDialog.h"

struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

using BFFCALLBACK = int (*)(HWND hwnd, UINT msg, LPARAM lParam, LPARAM data);

struct BROWSEINFO {
    HWND hwndOwner;
    PCIDLIST_ABSOLUTE pidlRoot;
    LPSTR pszDisplayName;  // MAX_PATH bytes: the chosen folder's name
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
using BROWSEINFOA = BROWSEINFO;
using LPBROWSEINFO = BROWSEINFO*;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x00000001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x00000002;
constexpr UINT BIF_STATUSTEXT = 0x00000004;
constexpr UINT BIF_RETURNFSANCESTORS = 0x00000008;
constexpr UINT BIF_EDITBOX = 0x00000010;
constexpr UINT BIF_VALIDATE = 0x00000020;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x00000040;
constexpr UINT BIF_USENEWUI = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
constexpr UINT BIF_BROWSEINCLUDEURLS = 0x00000080;
constexpr UINT BIF_NONEWFOLDERBUTTON = 0x00000200;
constexpr UINT BIF_BROWSEINCLUDEFILES = 0x00004000;

constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_VALIDATEFAILED = 3;
constexpr UINT BFFM_SETSTATUSTEXT = WM_USER + 100;
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;
constexpr UINT BFFM_SETSELECTION = WM_USER + 102;
constexpr UINT BFFM_SETSTATUSTEXTA = BFFM_SETSTATUSTEXT;
constexpr UINT BFFM_SETSELECTIONA = BFFM_SETSELECTION;

// The chosen folder's item list (free it with CoTaskMemFree), or null for Cancel.
PIDLIST_ABSOLUTE SHBrowseForFolder(LPBROWSEINFO bi);
inline PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFO bi) {
    return SHBrowseForFolder(bi);
}
// Copies the item list's path (MAX_PATH bytes at most); FALSE for anything else.
BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE pidl, LPSTR path);
inline BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, LPSTR path) {
    return SHGetPathFromIDList(pidl, path);
}

LPVOID CoTaskMemAlloc(SIZE_T bytes);
void CoTaskMemFree(LPVOID block);

// The shell's allocator (a process-wide object; Release does not free it).
struct IMalloc {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual LPVOID Alloc(SIZE_T bytes) = 0;
    virtual LPVOID Realloc(LPVOID block, SIZE_T bytes) = 0;
    virtual void Free(LPVOID block) = 0;
    virtual SIZE_T GetSize(LPVOID block) = 0;

protected:
    ~IMalloc() = default;
};
using LPMALLOC = IMalloc*;
HRESULT SHGetMalloc(IMalloc** malloc);
