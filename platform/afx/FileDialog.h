#pragma once
// File open and save dialogs: GetOpenFileName/GetSaveFileName over OPENFILENAME, and CFileDialog.
//
// Drawn by us and kept simple: the current folder, a list of its sub-folders ("[名称]") and of
// the files that match the chosen filter, the file name, the file type, OK and Cancel, and an
// "up" button. Double-clicking a folder enters it, a file chooses it. A typed name is taken in
// the current folder unless it is a full path; a name with * or ? filters the list instead.
// lpstrDefExt is added to a name without an extension.
//
// Flags used: OFN_FILEMUSTEXIST (a missing file is refused with a message), OFN_PATHMUSTEXIST,
// OFN_OVERWRITEPROMPT (save: an existing file is replaced only after Yes), OFN_CREATEPROMPT,
// OFN_ALLOWMULTISELECT (extended selection; the result is the folder then each name, NUL
// separated, ending with two NULs), OFN_HIDEREADONLY, OFN_READONLY, OFN_NOCHANGEDIR (always:
// nothing changes the process's current folder), OFN_EXPLORER. On OK the path goes into
// lpstrFile (too small a buffer: FALSE with FNERR_BUFFERTOOSMALL and the size needed in its
// first two bytes), the name into lpstrFileTitle, with nFileOffset, nFileExtension and
// nFilterIndex set. Paths are Windows-style GBK, as the system builds them.
//
// The common-dialog responder (CommonDialog.h) can answer instead of the user.

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/afx/CommonDialog.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;  // "description\0patterns\0...\0\0"
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // 1-based
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
using OPENFILENAMEA = OPENFILENAME;
using LPOPENFILENAME = OPENFILENAME*;
using LPOPENFILENAMEA = OPENFILENAME*;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x00000080;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_SHAREAWARE = 0x00004000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;
constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;
constexpr DWORD OFN_NOLONGNAMES = 0x00040000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;
constexpr DWORD OFN_ENABLEINCLUDENOTIFY = 0x00400000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;
constexpr DWORD OFN_DONTADDTORECENT = 0x02000000;
constexpr DWORD OFN_FORCESHOWHIDDEN = 0x10000000;

constexpr DWORD CDERR_GENERALCODES = 0x0000;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;

// TRUE when the user chose; FALSE for Cancel or an error (CommDlgExtendedError says which,
// 0 for Cancel).
BOOL GetOpenFileName(LPOPENFILENAME ofn);
BOOL GetSaveFileName(LPOPENFILENAME ofn);
inline BOOL GetOpenFileNameA(LPOPENFILENAME ofn) {
    return GetOpenFileName(ofn);
}
inline BOOL GetSaveFileNameA(LPOPENFILENAME ofn) {
    return GetSaveFileName(ofn);
}
DWORD CommDlgExtendedError();

class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)

public:
    // The filter as MFC takes it: "description|patterns|...||".
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);

    OPENFILENAME m_ofn{};

    // CDialog overrides
    INT_PTR DoModal() override;

    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const;
    // Walking a multiple selection: null position after the last path.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

protected:
    BOOL m_bOpenFileDialog;
    CString m_strFilter;
    char m_szFileTitle[64] = {};
    char m_szFileName[MAX_PATH] = {};
};
