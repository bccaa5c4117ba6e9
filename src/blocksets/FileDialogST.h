#pragma once
// CFileDialogST: the file open and save dialogs and the folder browser over the platform's
// common dialogs, with buffers of its own: a 260-byte file buffer (the chosen path, or the list
// of a multiple selection), a 260-byte title buffer and a 260-byte folder buffer. Every read of
// the buffers stays inside their 260 bytes, whatever the dialog left in them.
//
// A multiple selection is walked with FirstChosen and NextChosenPath: the folder, then the
// names, separated by zero bytes in explorer style (OFN_EXPLORER) and by blanks otherwise.

#include "platform/afx/FileDialog.h"
#include "platform/core/CString.h"

class CWnd;

class CFileDialogST {
public:
    static constexpr int kBufferSize = 260;

    // Zeroed structure and buffers, the open dialog; nothing else set.
    CFileDialogST();
    // The dialog to show: open or save, default extension, initial file name (copied, at most
    // 259 bytes, never half a character), flags (OFN_EXPLORER is added), filter (the common
    // dialog's zero-separated form), owner.
    CFileDialogST(BOOL bOpenFileDialog, const char* lpszDefExt = nullptr, const char* lpszFileName = nullptr,
                  DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* lpszFilter = nullptr,
                  CWnd* pParentWnd = nullptr);
    virtual ~CFileDialogST();

    // IDOK when a file was chosen, else IDCANCEL.
    virtual int ShowDialog();

    CString GetChosenPath() const;
    CString GetChosenTitle() const;
    // Parts of the chosen path: name without extension, extension (with its dot), drive and
    // folder together, drive.
    CString GetChosenName() const;
    CString GetChosenExt() const;
    CString GetChosenFolder() const;
    CString GetChosenDrive() const;

    // The position of the first chosen path; null when nothing was chosen.
    POSITION FirstChosen() const;
    // The path at the position (folder joined with the next name), advancing it; it becomes
    // null after the last one.
    CString NextChosenPath(POSITION& pos) const;
    int IsReadOnlyChosen() const;

    // The folder browser: 1 when a folder was chosen (GetBrowsedFolder), 2 otherwise.
    int BrowseFolder(const char* lpszTitle, const char* lpszStartPath, UINT ulFlags, CWnd* pParentWnd);
    CString GetBrowsedFolder() const;

    // ---- data, in this order ----
    OPENFILENAME m_ofn{};
    char m_szFile[kBufferSize] = {};
    char m_szFileTitle[kBufferSize] = {};
    char m_szSelectedFolder[kBufferSize] = {};
    int m_bOpenFileDialog = 1;

private:
    struct PathParts {
        CString drive, folder, name, ext;
    };
    PathParts SplitChosenPath() const;
};
