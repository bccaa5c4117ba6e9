/*
 * Wraps the common file dialogs and the shell's folder browser and takes their results apart.
 * ShowDialog fills m_szFile and m_szFileTitle, and the getters and the FirstChosen/NextChosenPath
 * walk then parse these buffers on demand without changing them. BrowseFolder works separately on
 * m_szSelectedFolder. Paths are scanned character by character from the start, because the second
 * byte of a GBK character can have the value of a backslash.
 */
#include "src/blocksets/FileDialogST.h"

#include "platform/afx/Wnd.h"
#include "platform/controls/FolderDialog.h"
#include "platform/core/Mbcs.h"
#include "platform/user/MessageLoop.h"

#include <cstring>
#include <string_view>

namespace {

using Buffer = char[CFileDialogST::kBufferSize];

// The zero-terminated text at `at` inside the buffer, never past its end.
std::string_view TextAt(const char* buffer, size_t at) {
    // An offset past the end gives an empty text, which lets NextChosenPath probe beyond the last
    // name without a check of its own.
    if (at >= CFileDialogST::kBufferSize) return {};
    return std::string_view(buffer + at, ::strnlen(buffer + at, CFileDialogST::kBufferSize - at));
}

// Whether the last character of a GBK text is a backslash or a slash (not the trail byte of a
// two-byte character).
bool EndsWithSeparator(std::string_view text) {
    // Looking at the final byte alone would mistake a trail byte 0x5C for a separator, so the scan
    // finds where the last character starts. An empty text leaves last at npos and gives false.
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < text.size(); i += platform::GbkCharLen(text, i)) last = i;
    return last != std::string_view::npos && (text[last] == '\\' || text[last] == '/') &&
           platform::GbkCharLen(text, last) == 1;
}

// Offsets are stored plus one, so that offset 0 does not turn into a null POSITION, which means
// the end of the walk.
POSITION ToPosition(size_t offset) {
    return reinterpret_cast<POSITION>(offset + 1);
}
size_t FromPosition(POSITION pos) {
    return reinterpret_cast<size_t>(pos) - 1;
}

}  // namespace

CFileDialogST::CFileDialogST() = default;

CFileDialogST::CFileDialogST(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName,
                             DWORD dwFlags, const char* lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog) {
    // This pointer and the filter are stored, not copied, so the caller's strings must outlive the
    // last ShowDialog.
    m_ofn.lpstrDefExt = lpszDefExt;
    if (lpszFileName) {
        // At most 259 bytes and the terminator, cut at a character boundary.
        const std::string_view name(lpszFileName, ::strnlen(lpszFileName, kBufferSize));
        // Counts whole characters up to 259 bytes. With 258 single bytes followed by a two-byte
        // character, 258 + 2 exceeds 259, so 258 bytes are kept. The zeroed buffer supplies the
        // terminator.
        size_t keep = 0;
        for (size_t i = 0; i < name.size();) {
            const size_t len = platform::GbkCharLen(name, i);
            if (i + len > static_cast<size_t>(kBufferSize - 1)) break;
            i += len;
            keep = i;
        }
        std::memcpy(m_szFile, name.data(), keep);
    }
    m_ofn.lpstrFile = m_szFile;
    m_ofn.nMaxFile = kBufferSize;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = kBufferSize;
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    m_ofn.lpstrFilter = lpszFilter;
    if (pParentWnd) m_ofn.hwndOwner = pParentWnd->GetSafeHwnd();
}

CFileDialogST::~CFileDialogST() = default;

int CFileDialogST::ShowDialog() {
    // The structure's own size (88 bytes where pointers are 32-bit).
    m_ofn.lStructSize = sizeof(OPENFILENAME);
    // The pointers are set again before each run: the default constructor leaves them null, and in
    // a copied object they would still point into the source's buffers.
    m_ofn.lpstrFile = m_szFile;
    m_ofn.nMaxFile = kBufferSize;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = kBufferSize;
    const BOOL chosen = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
    // The API returns zero for a cancel and for an error alike, so both end as IDCANCEL.
    return chosen ? IDOK : IDCANCEL;
}

CString CFileDialogST::GetChosenPath() const {
    const std::string_view path = TextAt(m_szFile, 0);
    return CString(path.data(), static_cast<int>(path.size()));
}

CString CFileDialogST::GetChosenTitle() const {
    const std::string_view title = TextAt(m_szFileTitle, 0);
    return CString(title.data(), static_cast<int>(title.size()));
}

// Splits "C:\data\a.b.txt" into drive "C:", folder "\data\", name "a.b" and extension ".txt". Only
// the first text in the buffer is used, which after an explorer-style selection of several files
// is their folder.
CFileDialogST::PathParts CFileDialogST::SplitChosenPath() const {
    const std::string_view path = TextAt(m_szFile, 0);
    PathParts parts;
    size_t start = 0;
    if (path.size() >= 2 && path[1] == ':') {
        parts.drive = CString(path.data(), 2);
        start = 2;
    }
    // The folder ends after the last separator that is a character of its own.
    size_t nameAt = start;
    for (size_t i = start; i < path.size(); i += platform::GbkCharLen(path, i))
        if ((path[i] == '\\' || path[i] == '/') && platform::GbkCharLen(path, i) == 1) nameAt = i + 1;
    parts.folder = CString(path.data() + start, static_cast<int>(nameAt - start));
    const std::string_view file = path.substr(nameAt);
    size_t dot = std::string_view::npos;
    // Only the last dot of the file part counts, and dots in folder names are already cut off.
    // Without a dot the extension stays empty.
    for (size_t i = 0; i < file.size(); i += platform::GbkCharLen(file, i))
        if (file[i] == '.') dot = i;
    const std::string_view name = dot == std::string_view::npos ? file : file.substr(0, dot);
    parts.name = CString(name.data(), static_cast<int>(name.size()));
    if (dot != std::string_view::npos)
        parts.ext = CString(file.data() + dot, static_cast<int>(file.size() - dot));
    return parts;
}

CString CFileDialogST::GetChosenName() const {
    return SplitChosenPath().name;
}
CString CFileDialogST::GetChosenExt() const {
    return SplitChosenPath().ext;
}
CString CFileDialogST::GetChosenFolder() const {
    const PathParts parts = SplitChosenPath();
    return parts.drive + parts.folder;
}
CString CFileDialogST::GetChosenDrive() const {
    return SplitChosenPath().drive;
}

int CFileDialogST::IsReadOnlyChosen() const {
    return (m_ofn.Flags & OFN_READONLY) ? 1 : 0;
}

// Tests only the first byte of the buffer, which an initial name also fills, so start a walk after
// ShowDialog has returned IDOK.
POSITION CFileDialogST::FirstChosen() const {
    return m_szFile[0] ? ToPosition(0) : nullptr;
}

// For "C:\d", "a.txt", "b.txt" separated by zero bytes, the folder is 4 long and the first name
// starts at 5. The first call turns offset 0 into 5, returns "C:\d\a.txt" and moves pos to offset
// 11. The second returns "C:\d\b.txt", finds an empty text at 17 and leaves pos null.
CString CFileDialogST::NextChosenPath(POSITION& pos) const {
    if (!pos) return CString();
    size_t at = FromPosition(pos);
    // Cleared up front, so that any return before a further name is found ends the caller's loop.
    pos = nullptr;
    if (at >= static_cast<size_t>(kBufferSize)) return CString();
    const bool explorer = (m_ofn.Flags & OFN_EXPLORER) != 0;
    const bool multi = (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0;
    const std::string_view whole = TextAt(m_szFile, 0);
    // The folder: the first zero-terminated text, or the text up to the first blank.
    std::string_view folder = whole;
    // The constructor with arguments always adds OFN_EXPLORER, but m_ofn is public and a
    // default-constructed object starts without flags, so the blank-separated form is handled too.
    if (!explorer) {
        const size_t blank = whole.find(' ');
        if (blank != std::string_view::npos) folder = whole.substr(0, blank);
    }
    // The first name follows the folder; none (or a single selection): the path is the whole.
    size_t firstName = folder.size() + 1;
    if (!explorer)
        while (firstName < whole.size() && whole[firstName] == ' ') ++firstName;
    const bool hasNames = explorer ? !TextAt(m_szFile, firstName).empty() : firstName < whole.size();
    if (!multi || !hasNames) return CString(whole.data(), static_cast<int>(whole.size()));
    if (at == 0) at = firstName;

    std::string_view name = TextAt(m_szFile, at);
    size_t next = at + name.size() + 1;
    if (!explorer) {
        const size_t blank = name.find(' ');
        if (blank != std::string_view::npos) {
            name = name.substr(0, blank);
            next = at + blank;
            while (next < whole.size() && whole[next] == ' ') ++next;
        }
        if (next < whole.size()) pos = ToPosition(next);
    } else if (!TextAt(m_szFile, next).empty()) {
        pos = ToPosition(next);
    }
    CString path(folder.data(), static_cast<int>(folder.size()));
    // A root folder such as "C:\" already ends in a separator and must not get a second one.
    if (!EndsWithSeparator(folder)) path += '\\';
    path += CString(name.data(), static_cast<int>(name.size()));
    return path;
}

namespace {
// Once the browser window is ready, preselects the start folder; wParam TRUE tells it that data is
// a path string and not an item id list.
int CALLBACK BrowseCallback(HWND hwnd, UINT msg, LPARAM, LPARAM data) {
    if (msg == BFFM_INITIALIZED && data) ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE, data);
    return 0;
}
}  // namespace

int CFileDialogST::BrowseFolder(const char* lpszTitle, const char* lpszStartPath, UINT ulFlags,
                                CWnd* pParentWnd) {
    IMalloc* malloc = nullptr;
    if (::SHGetMalloc(&malloc) != S_OK || !malloc) return 2;
    BROWSEINFO bi{};
    bi.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    // The browser first writes the display name here, and the full path replaces it only on
    // success. Read GetBrowsedFolder only after a result of 1.
    bi.pszDisplayName = m_szSelectedFolder;
    bi.lpszTitle = lpszTitle;
    bi.ulFlags = ulFlags;
    if (lpszStartPath && *lpszStartPath) {
        bi.lpfn = &BrowseCallback;
        bi.lParam = reinterpret_cast<LPARAM>(lpszStartPath);
    }
    int result = 2;
    if (LPITEMIDLIST list = ::SHBrowseForFolder(&bi)) {
        char path[MAX_PATH] = {};
        // Fails for items without a file system path, such as virtual folders; the result then
        // stays 2.
        if (::SHGetPathFromIDList(list, path)) {
            const size_t len = ::strnlen(path, sizeof path);
            const size_t keep = len < static_cast<size_t>(kBufferSize) ? len : kBufferSize - 1;
            std::memcpy(m_szSelectedFolder, path, keep);
            m_szSelectedFolder[keep] = 0;
            result = 1;
        }
        // The item list belongs to the caller and goes back to the shell's allocator, which must
        // happen before that allocator is released.
        malloc->Free(list);
    }
    malloc->Release();
    return result;
}

CString CFileDialogST::GetBrowsedFolder() const {
    const std::string_view folder = TextAt(m_szSelectedFolder, 0);
    return CString(folder.data(), static_cast<int>(folder.size()));
}
