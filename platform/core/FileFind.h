#pragma once
// Folder listing: FindFirstFile / FindNextFile / FindClose and MFC's CFileFind.
//
// The pattern is a Windows path whose last component may hold '*' (any run of characters)
// and '?' (one character, a double-byte GBK character counting as one); names compare
// ignoring ASCII case. "*.*" matches every name, and a mask ending in ".*" also matches the
// name without any extension, as on Windows. Folders other than the root list "." and ".."
// first, as Windows does. The rest comes in a fixed order, by name ignoring case, so that
// listings are the same on every run. A native name that has no GBK form is left out (it
// could not be opened by its GBK name). The listing is read when the search starts.

#include "platform/core/CString.h"
#include "platform/core/Object.h"
#include "platform/core/WinDef.h"

class CTime;

struct WIN32_FIND_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];  // GBK
    CHAR cAlternateFileName[14];
};
using WIN32_FIND_DATAA = WIN32_FIND_DATA;
using LPWIN32_FIND_DATA = WIN32_FIND_DATA*;
using PWIN32_FIND_DATA = WIN32_FIND_DATA*;

// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches, ERROR_PATH_NOT_FOUND
// when the folder does not exist.
HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA findData);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA findData);
BOOL FindClose(HANDLE find);

namespace platform {
// Whether name matches a FindFirstFile mask (both GBK).
bool MatchesFindMask(std::string_view name, std::string_view mask);
}  // namespace platform

// MFC's search object. FindFile starts the search; each FindNextFile makes the next entry the
// current one and returns FALSE when that entry is the last. The accessors describe the
// current entry.
class CFileFind : public CObject {
public:
    CFileFind();
    ~CFileFind() override;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // pattern NULL means "*.*" in the program folder.
    virtual BOOL FindFile(LPCTSTR pattern = nullptr, DWORD flags = 0);
    virtual BOOL FindNextFile();
    void Close();

    ULONGLONG GetLength() const;
    virtual CString GetFileName() const;
    virtual CString GetFilePath() const;
    virtual CString GetFileTitle() const;
    // The searched folder, absolute, with a trailing backslash.
    virtual CString GetRoot() const;

    BOOL GetLastWriteTime(FILETIME* time) const;
    BOOL GetLastAccessTime(FILETIME* time) const;
    BOOL GetCreationTime(FILETIME* time) const;
    BOOL GetLastWriteTime(CTime& time) const;
    BOOL GetLastAccessTime(CTime& time) const;
    BOOL GetCreationTime(CTime& time) const;

    BOOL IsDots() const;
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY_); }
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY_); }
    BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN_); }
    BOOL IsSystem() const { return FALSE; }
    BOOL IsArchived() const { return FALSE; }
    BOOL IsCompressed() const { return FALSE; }
    BOOL IsTemporary() const { return FALSE; }
    BOOL IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL_); }
    virtual BOOL MatchesMask(DWORD mask) const;

private:
    // The attribute values of FileSystem.h, repeated so that this header stays light.
    static constexpr DWORD FILE_ATTRIBUTE_READONLY_ = 0x01;
    static constexpr DWORD FILE_ATTRIBUTE_HIDDEN_ = 0x02;
    static constexpr DWORD FILE_ATTRIBUTE_DIRECTORY_ = 0x10;
    static constexpr DWORD FILE_ATTRIBUTE_NORMAL_ = 0x80;

    HANDLE m_hContext = nullptr;
    bool m_hasNext = false;     // m_next holds an entry not yet made current
    bool m_hasCurrent = false;  // m_current is valid
    WIN32_FIND_DATA m_next{};
    WIN32_FIND_DATA m_current{};
    CString m_strRoot;
};
