/*
 * Implements the byte-indexed GBK string operations declared in CString.h over a single
 * std::string member. Scanning methods step through the text one character at a time with UnitLen,
 * so a trail byte is not mistaken for an ASCII character; slicing, insertion and deletion work on
 * raw byte positions instead. The small helpers at the top measure runs or find trim positions,
 * and the methods then cut m_str at the offset returned. Null text arguments become empty views
 * through SafeView, and formatting funnels into AppendFormatV. Resource strings arrive through a
 * hook that must be installed before LoadString can succeed.
 */
#include "platform/core/CString.h"

#include "platform/core/Mbcs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {
// Constant-initialized to null, so a LoadString call made during static initialization, before a
// hook is installed, returns FALSE.
LoadStringHookFn g_loadStringHook = nullptr;
}  // namespace platform

namespace {

// Length in bytes of the character starting at s[i] (a lead byte at the very end stands alone).
inline size_t UnitLen(std::string_view s, size_t i) {
    // The scan loops advance by this value, so it has to be at least 1 or they would not end. It
    // also has to stay within the text, because MakeReverse copies this many bytes.
    return platform::GbkCharLen(s, i);
}

// Compares fixed characters instead of calling isspace, whose answer depends on the locale and
// whose argument must not be a negative char.
inline bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The view borrows the caller's memory and ends at the first NUL, so it is valid only while that
// text stays alive and unchanged.
inline std::string_view SafeView(LPCTSTR psz) {
    return psz ? std::string_view(psz) : std::string_view();
}

// Whether the character unit (1 or 2 bytes) is one of the characters of set.
bool InSet(std::string_view unit, std::string_view set) {
    for (size_t i = 0; i < set.size();) {
        const size_t n = UnitLen(set, i);
        // Whole units are compared, so with the set bytes B0 5C a lone 5C does not match: the
        // sizes differ.
        if (set.substr(i, n) == unit) return true;
        i += n;
    }
    return false;
}

// Byte count of the leading run of characters that are (include) or are not (exclude) in set.
size_t SpanLength(std::string_view s, std::string_view set, bool include) {
    // For "aab" and the set "a" the result is 2 with include and 0 without. With an empty set,
    // include gives 0 and exclude gives the full length.
    size_t i = 0;
    while (i < s.size()) {
        const size_t n = UnitLen(s, i);
        if (InSet(s.substr(i, n), set) != include) break;
        i += n;
    }
    return i;
}

// Returns the length to keep, which is 0 when every character is trimmed. Trimming '\\' from the
// bytes B0 5C keeps both, since 5C is a trail byte there; a scan from the back could not tell.
template <typename Pred>
size_t TrimRightPos(std::string_view s, Pred inSet) {
    // End of the last character that is not trimmed; walking forward keeps trail bytes whole.
    size_t keep = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t n = UnitLen(s, i);
        if (!inSet(s.substr(i, n))) keep = i + n;
        i += n;
    }
    return keep;
}

template <typename Pred>
size_t TrimLeftPos(std::string_view s, Pred inSet) {
    size_t i = 0;
    while (i < s.size()) {
        const size_t n = UnitLen(s, i);
        if (!inSet(s.substr(i, n))) break;
        i += n;
    }
    return i;
}

bool IsSpaceUnit(std::string_view u) {
    return u.size() == 1 && IsAsciiSpace(u[0]);
}

}  // namespace

// ---- formatting ----

void CString::AppendPrintf(LPCTSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

// Clearing comes first, so a null format leaves the string empty rather than unchanged.
void CString::FormatV(LPCTSTR pszFormat, va_list args) {
    m_str.clear();
    AppendFormatV(pszFormat, args);
}

void CString::AppendFormatV(LPCTSTR pszFormat, va_list args) {
    if (!pszFormat) return;
    char stackBuf[512];
    // vsnprintf consumes the list it is given, and long output needs a second pass, so each pass
    // works on its own copy of args.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(stackBuf, sizeof(stackBuf), pszFormat, copy);
    va_end(copy);
    if (n <= 0) return;
    // n excludes the terminator: 511 bytes still fit in the stack buffer, while 512 take the
    // second pass.
    if (static_cast<size_t>(n) < sizeof(stackBuf)) {
        m_str.append(stackBuf, static_cast<size_t>(n));
        return;
    }
    const size_t old = m_str.size();
    m_str.resize(old + static_cast<size_t>(n));
    va_copy(copy, args);
    // The size n + 1 lets vsnprintf write its NUL onto the terminator that std::string already
    // keeps after its last byte.
    std::vsnprintf(m_str.data() + old, static_cast<size_t>(n) + 1, pszFormat, copy);
    va_end(copy);
}

// ---- substrings ----

CString CString::Left(int nCount) const {
    if (nCount <= 0) return CString();
    return CString(std::string_view(m_str).substr(0, static_cast<size_t>(nCount)));
}

CString CString::Mid(int iFirst) const {
    return Mid(iFirst, GetLength());
}

CString CString::Mid(int iFirst, int nCount) const {
    // A negative start moves to 0 without shortening nCount, so Mid(-2, 3) returns the first three
    // bytes.
    if (iFirst < 0) iFirst = 0;
    if (nCount <= 0 || static_cast<size_t>(iFirst) >= m_str.size()) return CString();
    return CString(std::string_view(m_str).substr(static_cast<size_t>(iFirst), static_cast<size_t>(nCount)));
}

CString CString::Right(int nCount) const {
    if (nCount <= 0) return CString();
    const size_t n = std::min(m_str.size(), static_cast<size_t>(nCount));
    return CString(std::string_view(m_str).substr(m_str.size() - n));
}

// A null or empty set gives an empty result here, but the whole string in SpanExcluding.
CString CString::SpanIncluding(LPCTSTR pszCharSet) const {
    return Left(static_cast<int>(SpanLength(m_str, SafeView(pszCharSet), true)));
}

CString CString::SpanExcluding(LPCTSTR pszCharSet) const {
    return Left(static_cast<int>(SpanLength(m_str, SafeView(pszCharSet), false)));
}

// ---- searching ----

// Searches from iStart take it to be a character boundary, as MFC does; scanning from there
// rather than from the start keeps a loop of Find calls over a long text linear.
int CString::Find(char ch, int iStart) const {
    if (iStart < 0) iStart = 0;
    const std::string_view s = m_str;
    for (size_t i = static_cast<size_t>(iStart); i < s.size();) {
        const size_t n = UnitLen(s, i);
        if (n == 1 && s[i] == ch) return static_cast<int>(i);
        i += n;
    }
    return -1;
}

int CString::Find(LPCTSTR pszSub, int iStart) const {
    if (iStart < 0) iStart = 0;
    if (static_cast<size_t>(iStart) > m_str.size()) return -1;
    const std::string_view sub = SafeView(pszSub);
    const std::string_view s = m_str;
    // An empty search text matches at iStart itself, including the position just past the last
    // byte.
    if (sub.empty()) return iStart;
    size_t i = static_cast<size_t>(iStart);
    while (true) {
        // Jump to the next byte-wise match, then confirm it lies on a character boundary.
        const size_t hit = s.find(sub, i);
        if (hit == std::string_view::npos) return -1;
        while (i < hit) i += UnitLen(s, i);
        if (i == hit) return static_cast<int>(i);
    }
}

// Scans forward and remembers the latest match, because whether a byte is a trail byte depends on
// the bytes before it.
int CString::ReverseFind(char ch) const {
    const std::string_view s = m_str;
    int found = -1;
    for (size_t i = 0; i < s.size();) {
        const size_t n = UnitLen(s, i);
        if (n == 1 && s[i] == ch) found = static_cast<int>(i);
        i += n;
    }
    return found;
}

int CString::FindOneOf(LPCTSTR pszCharSet) const {
    const std::string_view set = SafeView(pszCharSet);
    const std::string_view s = m_str;
    for (size_t i = 0; i < s.size();) {
        const size_t n = UnitLen(s, i);
        if (InSet(s.substr(i, n), set)) return static_cast<int>(i);
        i += n;
    }
    return -1;
}

// ---- editing ----

int CString::Replace(char chOld, char chNew) {
    int count = 0;
    for (size_t i = 0; i < m_str.size();) {
        // The unit length is taken before the byte is overwritten, so the step does not depend on
        // chNew.
        const size_t n = UnitLen(m_str, i);
        if (n == 1 && m_str[i] == chOld) {
            m_str[i] = chNew;
            ++count;
        }
        i += n;
    }
    return count;
}

int CString::Replace(LPCTSTR pszOld, LPCTSTR pszNew) {
    const std::string_view from = SafeView(pszOld);
    const std::string_view to = SafeView(pszNew);
    // A cheap byte search rules out most work; a hit that lies only on a trail byte still ends
    // with a count of 0 and m_str untouched.
    if (from.empty() || m_str.find(from) == std::string::npos) return 0;
    const std::string_view s = m_str;
    std::string out;
    out.reserve(s.size());
    int count = 0;
    size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, from.size(), from) == 0) {
            // The replacement goes to out and is not scanned again: replacing "aa" with "a" in
            // "aaaa" gives "aa" and a count of 2. As m_str stays unchanged until the swap, either
            // argument may point into this string.
            out.append(to);
            i += from.size();
            ++count;
        } else {
            const size_t n = UnitLen(s, i);
            out.append(s.substr(i, n));
            i += n;
        }
    }
    if (count) m_str.swap(out);
    return count;
}

int CString::Remove(char ch) {
    std::string out;
    out.reserve(m_str.size());
    int count = 0;
    for (size_t i = 0; i < m_str.size();) {
        const size_t n = UnitLen(m_str, i);
        if (n == 1 && m_str[i] == ch)
            ++count;
        else
            out.append(m_str, i, n);
        i += n;
    }
    if (count) m_str.swap(out);
    return count;
}

int CString::Insert(int iIndex, char ch) {
    // An index below 0 inserts at the front and one beyond the length appends.
    const size_t at = static_cast<size_t>(std::clamp(iIndex, 0, GetLength()));
    m_str.insert(at, 1, ch);
    return GetLength();
}

int CString::Insert(int iIndex, LPCTSTR psz) {
    const size_t at = static_cast<size_t>(std::clamp(iIndex, 0, GetLength()));
    m_str.insert(at, SafeView(psz));
    return GetLength();
}

int CString::Delete(int iIndex, int nCount) {
    // As in Mid, a negative index becomes 0 with nCount unchanged; erase limits a count that runs
    // past the end.
    if (iIndex < 0) iIndex = 0;
    if (nCount > 0 && static_cast<size_t>(iIndex) < m_str.size())
        m_str.erase(static_cast<size_t>(iIndex), static_cast<size_t>(nCount));
    return GetLength();
}

// ---- trimming ----

CString& CString::TrimRight() {
    m_str.resize(TrimRightPos(m_str, IsSpaceUnit));
    return *this;
}

CString& CString::TrimRight(char chTarget) {
    m_str.resize(
        TrimRightPos(m_str, [chTarget](std::string_view u) { return u.size() == 1 && u[0] == chTarget; }));
    return *this;
}

CString& CString::TrimRight(LPCTSTR pszTargets) {
    const std::string_view set = SafeView(pszTargets);
    // A null or empty set trims nothing; it does not fall back to whitespace.
    if (set.empty()) return *this;
    m_str.resize(TrimRightPos(m_str, [set](std::string_view u) { return InSet(u, set); }));
    return *this;
}

CString& CString::TrimLeft() {
    m_str.erase(0, TrimLeftPos(m_str, IsSpaceUnit));
    return *this;
}

CString& CString::TrimLeft(char chTarget) {
    m_str.erase(
        0, TrimLeftPos(m_str, [chTarget](std::string_view u) { return u.size() == 1 && u[0] == chTarget; }));
    return *this;
}

CString& CString::TrimLeft(LPCTSTR pszTargets) {
    const std::string_view set = SafeView(pszTargets);
    if (set.empty()) return *this;
    m_str.erase(0, TrimLeftPos(m_str, [set](std::string_view u) { return InSet(u, set); }));
    return *this;
}

CString& CString::Trim() {
    // Trimming the right end first leaves fewer bytes for TrimLeft to shift down.
    return TrimRight().TrimLeft();
}
CString& CString::Trim(char chTarget) {
    return TrimRight(chTarget).TrimLeft(chTarget);
}
CString& CString::Trim(LPCTSTR pszTargets) {
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}

// ---- case and order ----

CString& CString::MakeUpper() {
    platform::MakeUpperGbk(m_str.data(), m_str.size());
    return *this;
}

CString& CString::MakeLower() {
    platform::MakeLowerGbk(m_str.data(), m_str.size());
    return *this;
}

CString& CString::MakeReverse() {
    // Reverse all bytes, then turn each double-byte character back the right way round.
    std::string out(m_str.size(), '\0');
    size_t end = m_str.size();
    // Characters are read from the front and placed from the back with their bytes in order. For
    // 'a', B0 A1, 'b', end goes 3, 1, 0 and the result is 'b', B0 A1, 'a'.
    for (size_t i = 0; i < m_str.size();) {
        const size_t n = UnitLen(m_str, i);
        end -= n;
        std::memcpy(out.data() + end, m_str.data() + i, n);
        i += n;
    }
    m_str.swap(out);
    return *this;
}

int CString::Compare(LPCTSTR psz) const {
    // When one text is a prefix of the other, the shorter sorts first. The result is reduced to
    // -1, 0 or 1.
    const int r = std::string_view(m_str).compare(SafeView(psz));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(LPCTSTR psz) const {
    const int r = platform::CompareNoCaseGbk(m_str, SafeView(psz));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// ---- tokenizing ----

CString CString::Tokenize(LPCTSTR pszTokens, int& iStart) const {
    const std::string_view s = m_str;
    const std::string_view set = SafeView(pszTokens);
    // A negative position counts as finished, so calling again after the end keeps returning an
    // empty result and -1.
    if (iStart >= 0 && static_cast<size_t>(iStart) < s.size()) {
        if (set.empty()) {
            // No delimiters: the rest is one token. The position moves to the end so that a
            // loop calling again terminates.
            CString rest(s.substr(static_cast<size_t>(iStart)));
            iStart = GetLength();
            return rest;
        }
        const std::string_view from = s.substr(static_cast<size_t>(iStart));
        // Leading delimiters are skipped as a run. For "a,,b" with ",", the first call returns "a"
        // and sets iStart to 2; the second skips one comma, returns "b" and sets it to 5; the
        // third returns empty and sets -1. The last token therefore still leaves iStart
        // non-negative, and a loop should test iStart after each call, before using the token.
        const size_t skip = SpanLength(from, set, true);
        if (skip < from.size()) {
            const size_t len = SpanLength(from.substr(skip), set, false);
            const size_t tokenEnd = static_cast<size_t>(iStart) + skip + len;
            // Step over the delimiter character that ended the token (one or two bytes).
            const size_t next = tokenEnd < s.size() ? tokenEnd + UnitLen(s, tokenEnd) : tokenEnd + 1;
            CString token(from.substr(skip, len));
            iStart = static_cast<int>(next);
            return token;
        }
    }
    iStart = -1;
    return CString();
}

// ---- buffer access ----

LPTSTR CString::GetBuffer() {
    return m_str.data();
}

// Growing changes the length too, so GetLength reports the padded size until ReleaseBuffer is
// called. The added bytes are NUL, which lets ReleaseBuffer(-1) find the end of shorter text.
LPTSTR CString::GetBuffer(int nMinBufferLength) {
    if (nMinBufferLength > 0 && static_cast<size_t>(nMinBufferLength) > m_str.size())
        m_str.resize(static_cast<size_t>(nMinBufferLength));
    return m_str.data();
}

// Sets the length exactly: longer content is cut, shorter content is padded with NULs, and a
// negative length counts as 0.
LPTSTR CString::GetBufferSetLength(int nLength) {
    m_str.resize(static_cast<size_t>(std::max(nLength, 0)));
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
    if (nNewLength < 0) {
        // The search is bounded by the current size, so a completely filled buffer keeps its full
        // length.
        nNewLength = static_cast<int>(strnlen(m_str.data(), m_str.size()));
    }
    // A length beyond the current size is ignored, leaving the string as it is.
    if (static_cast<size_t>(nNewLength) <= m_str.size()) m_str.resize(static_cast<size_t>(nNewLength));
}

// ---- resources ----

BOOL CString::LoadString(UINT nID) {
    return LoadString(nullptr, nID);
}

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID) {
    if (!platform::g_loadStringHook) return FALSE;
    // The hook fills a temporary, so a failed lookup leaves this string's old content intact.
    CString text;
    if (!platform::g_loadStringHook(hInstance, nID, text)) return FALSE;
    *this = std::move(text);
    return TRUE;
}

// ---- concatenation ----

CString operator+(const CString& a, const CString& b) {
    // Reserving the combined length first means the two appends need no further allocation.
    std::string r;
    r.reserve(a.m_str.size() + b.m_str.size());
    r.append(a.m_str).append(b.m_str);
    return CString(std::move(r));
}

CString operator+(const CString& a, LPCTSTR b) {
    // A null operand concatenates as empty text.
    const std::string_view bv = SafeView(b);
    std::string r;
    r.reserve(a.m_str.size() + bv.size());
    r.append(a.m_str).append(bv);
    return CString(std::move(r));
}

CString operator+(LPCTSTR a, const CString& b) {
    const std::string_view av = SafeView(a);
    std::string r;
    r.reserve(av.size() + b.m_str.size());
    r.append(av).append(b.m_str);
    return CString(std::move(r));
}

CString operator+(const CString& a, char b) {
    std::string r;
    r.reserve(a.m_str.size() + 1);
    r.append(a.m_str).push_back(b);
    return CString(std::move(r));
}

CString operator+(char a, const CString& b) {
    std::string r;
    r.reserve(b.m_str.size() + 1);
    r.push_back(a);
    r.append(b.m_str);
    return CString(std::move(r));
}
