/*
 * Lists folders by reading a whole directory at the start of a search, keeping the names that fit
 * the mask, and sorting them into a snapshot held behind a handle. Later steps walk that snapshot
 * and do not touch the disk, so files added or removed meanwhile do not show. CFileFind drives the
 * same functions one entry ahead: the entry just fetched waits in m_next while m_current serves
 * the accessors, which is how it knows that the current entry is the last. Paths and names are GBK
 * on the caller's side and UTF-8 on the directory's side.
 */
#include "platform/core/FileFind.h"

#include "platform/core/CodePage.h"
#include "platform/core/FileSystem.h"
#include "platform/core/KernelObject.h"
#include "platform/core/Mbcs.h"
#include "platform/core/Path.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Splits GBK text into characters (one or two bytes each).
std::vector<std::string_view> Characters(std::string_view s) {
    // The views point into s, so s must outlive the result. The loop advances by GbkCharLen and
    // needs it to be at least 1.
    std::vector<std::string_view> chars;
    for (size_t i = 0; i < s.size();) {
        size_t len = platform::GbkCharLen(s, i);
        chars.push_back(s.substr(i, len));
        i += len;
    }
    return chars;
}

// Case is folded for one-byte characters only. The second byte of a GBK character can lie in the
// range of ASCII letters, and folding it would make two different characters equal.
bool SameCharacter(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.size() == 1) return FoldAscii(a[0]) == FoldAscii(b[0]);
    return a == b;
}

// '*' and '?' matching with the usual backtracking over the last star.
bool MatchWildcards(std::string_view name, std::string_view mask) {
    auto n = Characters(name);
    auto m = Characters(mask);
    // For name "abcb" and mask "*b", the star first takes nothing, then "a", and then the "b" at
    // index 1 matches. The mask is now used up with "cb" left, so the search returns to the star,
    // which grows to "abc", and the last "b" ends the match.
    size_t i = 0, j = 0;
    size_t starAt = std::string_view::npos, resumeAt = 0;
    while (i < n.size()) {
        // The star is tested before SameCharacter because a file name here may itself contain '*',
        // which would otherwise use up the mask's star as a plain character.
        if (j < m.size() && m[j] == "*") {
            starAt = j++;
            resumeAt = i;
        } else if (j < m.size() && (m[j] == "?" || SameCharacter(m[j], n[i]))) {
            ++i;
            ++j;
        } else if (starAt != std::string_view::npos) {
            // Let the last star take one more character and retry the mask just after it. Earlier
            // stars need no second look.
            j = starAt + 1;
            i = ++resumeAt;
        } else {
            return false;
        }
    }
    while (j < m.size() && m[j] == "*") ++j;
    // Mask left over after the trailing stars means the name was too short: "ab" fails against
    // "ab?".
    return j == m.size();
}

struct Entry {
    std::string name;  // GBK
    DWORD attributes = 0;
    uint64_t size = 0;
    FILETIME created{}, accessed{}, written{};
};

class FindObject : public platform::KernelObject {
public:
    std::vector<Entry> entries;
    // Index of the entry the next FindNextFile call hands out; FindFirstFile has already delivered
    // entry 0.
    size_t next = 0;
};

// The copy includes the terminating null and has no bound of its own: it relies on FindFirstFile
// keeping names shorter than MAX_PATH.
void Fill(const Entry& entry, LPWIN32_FIND_DATA data) {
    std::memset(data, 0, sizeof(*data));
    data->dwFileAttributes = entry.attributes;
    data->ftCreationTime = entry.created;
    data->ftLastAccessTime = entry.accessed;
    data->ftLastWriteTime = entry.written;
    data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(entry.size & 0xFFFFFFFF);
    std::memcpy(data->cFileName, entry.name.c_str(), entry.name.size() + 1);
}

// Index of the last separator that is a whole character, or npos.
size_t LastSeparator(std::string_view s) {
    // Stepping by whole characters matters because the second byte of a GBK character may be 0x5C,
    // the code of the backslash.
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < s.size(); i += platform::GbkCharLen(s, i))
        if (s[i] == '\\' || s[i] == '/') last = i;
    return last;
}

}  // namespace

namespace platform {

bool MatchesFindMask(std::string_view name, std::string_view mask) {
    // The general matcher would want a dot for "*.*" and so reject a name such as "README".
    if (mask == "*.*" || mask == "*") return true;
    if (MatchWildcards(name, mask)) return true;
    // "name.*" also matches "name", which has no extension at all.
    if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
        return MatchWildcards(name, mask.substr(0, mask.size() - 2));
    return false;
}

}  // namespace platform

HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA findData) {
    if (!pattern || !findData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string_view text = pattern;
    size_t separator = LastSeparator(text);
    // The folder keeps its separator, so "\*.txt" searches "\" and not an empty path. "data\*.txt"
    // splits into "data\" and "*.txt".
    std::string folder =
        separator == std::string_view::npos ? std::string(".") : std::string(text.substr(0, separator + 1));
    std::string_view mask = separator == std::string_view::npos ? text : text.substr(separator + 1);
    if (mask.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string native = platform::ToNativePath(folder);
    DIR* dir = native.empty() ? nullptr : opendir(native.c_str());
    if (!dir) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    bool isRoot = native == "/";
    auto object = std::make_shared<FindObject>();
    while (dirent* d = readdir(dir)) {
        std::string_view utf8 = d->d_name;
        bool dots = utf8 == "." || utf8 == "..";
        if (dots && isRoot) continue;
        // A name without a faithful GBK form, too long for cFileName or holding a backslash
        // (which the system would take for a separator) is left out.
        if (utf8.find('\\') != std::string_view::npos) continue;
        std::string name = platform::FromNativePath(utf8);
        // cFileName needs room for the null, so the longest name kept has MAX_PATH - 1 bytes.
        if (name.size() >= static_cast<size_t>(MAX_PATH)) continue;
        // Converting back must give the same UTF-8, or the caller would hold a name that does not
        // lead to this file. Names whose bytes did not change skip the conversion.
        if (name != utf8 && platform::GbkToUtf8(name) != utf8) continue;
        if (!platform::MatchesFindMask(name, mask)) continue;
        Entry entry;
        entry.name = std::move(name);
        struct stat st;
        // Links are followed first, so a link to a folder lists as a folder. A link whose target
        // is gone is described by itself.
        if (fstatat(dirfd(dir), d->d_name, &st, 0) != 0 &&
            fstatat(dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;  // removed meanwhile
        entry.attributes = platform::AttributesFromStat(st, d->d_name);
        entry.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
        entry.created = platform::UnixToFileTime(st.st_ctim);
        entry.accessed = platform::UnixToFileTime(st.st_atim);
        entry.written = platform::UnixToFileTime(st.st_mtim);
        object->entries.push_back(std::move(entry));
    }
    closedir(dir);
    if (object->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::sort(object->entries.begin(), object->entries.end(), [](const Entry& a, const Entry& b) {
        // Ranks put "." (0) and ".." (1) before the rest (2): "." against "a" gives 0 - 2, which
        // is negative, so "." comes first.
        int rank = (a.name == "."    ? 0
                    : a.name == ".." ? 1
                                     : 2) -
                   (b.name == "."    ? 0
                    : b.name == ".." ? 1
                                     : 2);
        if (rank != 0) return rank < 0;
        int folded = platform::CompareNoCaseGbk(a.name, b.name);
        // "A.txt" and "a.txt" can exist side by side and compare equal ignoring case; the byte
        // comparison gives them a fixed order.
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
    Fill(object->entries[0], findData);
    object->next = 1;
    SetLastError(ERROR_SUCCESS);
    return platform::RegisterHandle(std::move(object));
}

BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA findData) {
    auto object = platform::LookupHandleAs<FindObject>(find);
    if (!object || !findData) {
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (object->next >= object->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    Fill(object->entries[object->next++], findData);
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    // The type check keeps FindClose from closing a handle of another kind, such as an open file.
    if (!platform::LookupHandleAs<FindObject>(find)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(find);
}

// ---- CFileFind ----

CFileFind::CFileFind() = default;

CFileFind::~CFileFind() {
    Close();
}

void CFileFind::Close() {
    if (m_hContext) {
        ::FindClose(m_hContext);
        m_hContext = nullptr;
    }
    // The accessors report nothing from here on, but m_strRoot keeps the last searched folder.
    m_hasNext = m_hasCurrent = false;
}

BOOL CFileFind::FindFile(LPCTSTR pattern, DWORD) {
    Close();
    std::string text = pattern && *pattern ? pattern : "*.*";
    // The first entry lands in m_next, so the accessors stay empty until FindNextFile has been
    // called once.
    HANDLE handle = ::FindFirstFile(text.c_str(), &m_next);
    if (handle == INVALID_HANDLE_VALUE) return FALSE;
    m_hContext = handle;
    m_hasNext = true;

    size_t separator = LastSeparator(text);
    std::string folder = separator == std::string::npos ? std::string(".") : text.substr(0, separator + 1);
    char full[MAX_PATH * 2];
    DWORD n = GetFullPathName(folder.c_str(), sizeof(full), full, nullptr);
    // A result of 0 is a failure and one of sizeof(full) or more means the buffer was too small;
    // both fall back to the folder as given.
    m_strRoot = n > 0 && n < sizeof(full) ? CString(full) : CString(folder.c_str());
    // "C:\data" has its last separator at 2, and 2 + 1 is not its length 7, so a backslash is
    // added. Without a separator npos + 1 wraps to 0, which also adds one.
    if (LastSeparator(m_strRoot.View()) + 1 != static_cast<size_t>(m_strRoot.GetLength())) m_strRoot += '\\';
    return TRUE;
}

// With two entries the first call returns TRUE and the second FALSE, yet the second has made the
// last entry current. Callers must handle the entry before they test the result for ending the
// loop.
BOOL CFileFind::FindNextFile() {
    if (!m_hasNext) return FALSE;
    m_current = m_next;
    m_hasCurrent = true;
    m_hasNext = m_hContext && ::FindNextFile(m_hContext, &m_next);
    return m_hasNext ? TRUE : FALSE;
}

ULONGLONG CFileFind::GetLength() const {
    if (!m_hasCurrent) return 0;
    return (static_cast<ULONGLONG>(m_current.nFileSizeHigh) << 32) | m_current.nFileSizeLow;
}

CString CFileFind::GetFileName() const {
    return m_hasCurrent ? CString(m_current.cFileName) : CString();
}

CString CFileFind::GetFilePath() const {
    return m_hasCurrent ? m_strRoot + m_current.cFileName : CString();
}

CString CFileFind::GetFileTitle() const {
    if (!m_hasCurrent) return CString();
    CString name = m_current.cFileName;
    LPCSTR ext = PathFindExtension(m_current.cFileName);
    // PathFindExtension points into the string it was given, at the last dot or at the terminator,
    // so the difference is the title's length: "a.tar.gz" gives "a.tar". The pointer must come
    // from cFileName itself, not from the CString copy.
    return name.Left(static_cast<int>(ext - m_current.cFileName));
}

CString CFileFind::GetRoot() const {
    return m_strRoot;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* time) const {
    if (!m_hasCurrent || !time) return FALSE;
    *time = m_current.ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* time) const {
    if (!m_hasCurrent || !time) return FALSE;
    *time = m_current.ftLastAccessTime;
    return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* time) const {
    if (!m_hasCurrent || !time) return FALSE;
    *time = m_current.ftCreationTime;
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(CTime& time) const {
    if (!m_hasCurrent) return FALSE;
    time = CTime(m_current.ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& time) const {
    if (!m_hasCurrent) return FALSE;
    time = CTime(m_current.ftLastAccessTime);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& time) const {
    if (!m_hasCurrent) return FALSE;
    time = CTime(m_current.ftCreationTime);
    return TRUE;
}

BOOL CFileFind::IsDots() const {
    if (!m_hasCurrent || !IsDirectory()) return FALSE;
    return std::strcmp(m_current.cFileName, ".") == 0 || std::strcmp(m_current.cFileName, "..") == 0;
}

// One shared bit is enough: mask 0x11 matches a folder with attributes 0x10.
BOOL CFileFind::MatchesMask(DWORD mask) const {
    return m_hasCurrent && (m_current.dwFileAttributes & mask) ? TRUE : FALSE;
}
