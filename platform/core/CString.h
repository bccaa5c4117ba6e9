#pragma once
// CString: the MFC text class over GBK (code page 936) bytes.
//
// Lengths and indexes count bytes, as in an ANSI MFC build. Every search, trim, replace,
// tokenize and case operation walks the text character by character: a lead byte
// (0x81-0xFE) and the byte after it form one character, so a trail byte that happens to
// equal '\\', '|', '/' or an ASCII letter is never matched, split or case-folded.
// Case operations touch ASCII letters only.

#include "platform/core/WinDef.h"

#include <cstdarg>
#include <string>
#include <string_view>
#include <type_traits>

class CString;

namespace platform {

// Resource strings live in the UI layer's resource registry; it installs this hook.
// module is the library whose string table to search (nullptr: the current resource module).
// Returns TRUE and fills text when the id is known.
using LoadStringHookFn = BOOL (*)(HINSTANCE module, UINT id, CString& text);
extern LoadStringHookFn g_loadStringHook;

namespace detail {
// Format arguments pass through C varargs. CString and std::string travel as their
// character pointers; integers are widened to 64 bits (sign- or zero-extended) so that
// "%ld" with the system's 32-bit LONG prints the same value as "%d" does (every
// integer vararg occupies one 64-bit slot on the supported targets, and "%d" reads
// its low half).
template <typename T>
inline auto FormatArg(const T& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, CString>) {
        return static_cast<const char*>(v);
    } else if constexpr (std::is_same_v<D, std::string>) {
        return v.c_str();
    } else if constexpr (std::is_array_v<T>) {
        return static_cast<const std::remove_extent_t<T>*>(v);
    } else if constexpr (std::is_same_v<D, bool>) {
        return static_cast<int>(v);
    } else if constexpr (std::is_enum_v<D>) {
        return static_cast<long long>(v);
    } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
        return static_cast<long long>(v);
    } else if constexpr (std::is_integral_v<D>) {
        return static_cast<unsigned long long>(v);
    } else if constexpr (std::is_same_v<D, long double>) {
        return v;
    } else if constexpr (std::is_floating_point_v<D>) {
        return static_cast<double>(v);
    } else if constexpr (std::is_null_pointer_v<D>) {
        return static_cast<const char*>(nullptr);
    } else {
        static_assert(std::is_pointer_v<D>, "Format argument must be a number, a pointer or a string");
        return v;
    }
}
static_assert(sizeof(void*) == 8, "Format argument widening assumes 64-bit vararg slots");
}  // namespace detail

}  // namespace platform

class CString {
public:
    using XCHAR = char;
    using PXSTR = char*;
    using PCXSTR = const char*;

    // Construction. A null pointer makes an empty string.
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCTSTR psz) {
        if (psz) m_str.assign(psz);
    }
    CString(std::nullptr_t) {}
    CString(const unsigned char* psz) : CString(reinterpret_cast<LPCTSTR>(psz)) {}
    // Exactly nLength bytes (embedded NULs kept); nothing when pch is null or nLength <= 0.
    CString(LPCTSTR pch, int nLength) {
        if (pch && nLength > 0) m_str.assign(pch, static_cast<size_t>(nLength));
    }
    CString(char ch, int nRepeat = 1) {
        if (nRepeat > 0) m_str.assign(static_cast<size_t>(nRepeat), ch);
    }
    CString(std::string_view sv) : m_str(sv) {}
    CString(const std::string& s) : m_str(s) {}
    CString(std::string&& s) noexcept : m_str(std::move(s)) {}
    ~CString() = default;

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCTSTR psz) {
        if (psz)
            m_str.assign(psz);
        else
            m_str.clear();
        return *this;
    }
    CString& operator=(std::nullptr_t) {
        m_str.clear();
        return *this;
    }
    CString& operator=(const unsigned char* psz) { return *this = reinterpret_cast<LPCTSTR>(psz); }
    CString& operator=(char ch) {
        m_str.assign(1, ch);
        return *this;
    }
    CString& operator=(std::string_view sv) {
        m_str.assign(sv);
        return *this;
    }
    CString& operator=(const std::string& s) {
        m_str = s;
        return *this;
    }
    CString& operator=(std::string&& s) noexcept {
        m_str = std::move(s);
        return *this;
    }

    CString& operator+=(const CString& s) {
        m_str += s.m_str;
        return *this;
    }
    CString& operator+=(LPCTSTR psz) {
        if (psz) m_str += psz;
        return *this;
    }
    CString& operator+=(char ch) {
        m_str += ch;
        return *this;
    }
    CString& operator+=(std::string_view sv) {
        m_str += sv;
        return *this;
    }
    CString& operator+=(const std::string& s) {
        m_str += s;
        return *this;
    }

    // Size and access (byte indexes).
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // Out-of-range reads give NUL; out-of-range writes are ignored.
    char GetAt(int i) const { return (i >= 0 && static_cast<size_t>(i) < m_str.size()) ? m_str[i] : '\0'; }
    void SetAt(int i, char ch) {
        if (i >= 0 && static_cast<size_t>(i) < m_str.size()) m_str[i] = ch;
    }
    template <typename I>
    requires std::is_integral_v<I>
    char operator[](I i) const { return GetAt(static_cast<int>(i)); }
    LPCTSTR GetString() const { return m_str.c_str(); }
    operator LPCTSTR() const { return m_str.c_str(); }
    void Truncate(int nNewLength) {
        if (nNewLength >= 0 && static_cast<size_t>(nNewLength) < m_str.size()) m_str.resize(nNewLength);
    }

    // Conversions at the edges.
    const std::string& ToStdString() const& { return m_str; }
    std::string ToStdString() && { return std::move(m_str); }
    std::string_view View() const { return m_str; }

    // Formatting with printf semantics. CString and std::string arguments may be passed
    // directly to %s; a null %s argument prints "(null)".
    template <typename... Args>
    void Format(LPCTSTR pszFormat, const Args&... args) {
        m_str.clear();
        AppendPrintf(pszFormat, platform::detail::FormatArg(args)...);
    }
    // The format string comes from the resource string table.
    template <typename... Args>
    void Format(UINT nFormatID, const Args&... args) {
        CString fmt;
        m_str.clear();
        if (fmt.LoadString(nFormatID)) AppendPrintf(fmt.GetString(), platform::detail::FormatArg(args)...);
    }
    template <typename... Args>
    void AppendFormat(LPCTSTR pszFormat, const Args&... args) {
        AppendPrintf(pszFormat, platform::detail::FormatArg(args)...);
    }
    void FormatV(LPCTSTR pszFormat, va_list args);
    void AppendFormatV(LPCTSTR pszFormat, va_list args);

    // Substrings (byte counts, clamped to the string).
    CString Left(int nCount) const;
    CString Mid(int iFirst) const;
    CString Mid(int iFirst, int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCTSTR pszCharSet) const;
    CString SpanExcluding(LPCTSTR pszCharSet) const;

    // Searching: byte index of the first/last match at a character boundary, -1 if none.
    int Find(char ch, int iStart = 0) const;
    int Find(LPCTSTR pszSub, int iStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCTSTR pszCharSet) const;

    // Editing. Replace and Remove return the number of replacements/removals;
    // Insert and Delete return the new length.
    int Replace(char chOld, char chNew);
    int Replace(LPCTSTR pszOld, LPCTSTR pszNew);
    int Remove(char ch);
    int Insert(int iIndex, char ch);
    int Insert(int iIndex, LPCTSTR psz);
    int Delete(int iIndex, int nCount = 1);

    // Trimming: whitespace, one character, or any character of a set.
    CString& Trim();
    CString& Trim(char chTarget);
    CString& Trim(LPCTSTR pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(LPCTSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(LPCTSTR pszTargets);

    // ASCII case folding and character-wise reversal.
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // Comparison: <0, 0, >0 on unsigned bytes; the NoCase forms fold ASCII letters only.
    int Compare(LPCTSTR psz) const;
    int CompareNoCase(LPCTSTR psz) const;
    int Collate(LPCTSTR psz) const { return Compare(psz); }
    int CollateNoCase(LPCTSTR psz) const { return CompareNoCase(psz); }

    // Next token after position iStart; empty tokens are skipped. iStart is advanced past
    // the token and its delimiter, and set to -1 (with an empty result) when none is left.
    CString Tokenize(LPCTSTR pszTokens, int& iStart) const;

    // Direct buffer access. GetBuffer(n) returns room for at least n bytes plus a NUL,
    // keeping the current content; ReleaseBuffer(-1) takes the length up to the first NUL.
    LPTSTR GetBuffer();
    LPTSTR GetBuffer(int nMinBufferLength);
    LPTSTR GetBufferSetLength(int nLength);
    void ReleaseBuffer(int nNewLength = -1);
    void ReleaseBufferSetLength(int nNewLength) { ReleaseBuffer(nNewLength); }
    LPTSTR LockBuffer() { return m_str.data(); }
    void UnlockBuffer() {}
    void Preallocate(int nLength) {
        if (nLength > 0) m_str.reserve(static_cast<size_t>(nLength));
    }
    void FreeExtra() { m_str.shrink_to_fit(); }

    // String-table resources (through platform::g_loadStringHook; FALSE when none is set).
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID);

    // Concatenation.
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCTSTR b);
    friend CString operator+(LPCTSTR a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);
    friend CString operator+(CString&& a, const CString& b) {
        a.m_str += b.m_str;
        return std::move(a);
    }
    friend CString operator+(CString&& a, LPCTSTR b) {
        if (b) a.m_str += b;
        return std::move(a);
    }
    friend CString operator+(CString&& a, char b) {
        a.m_str += b;
        return std::move(a);
    }

    // Equality and ordering (byte-wise, as Compare).
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, LPCTSTR b) { return a.m_str == (b ? b : ""); }
    friend bool operator==(LPCTSTR a, const CString& b) { return b.m_str == (a ? a : ""); }
    friend bool operator==(const CString& a, char b) { return a.m_str.size() == 1 && a.m_str[0] == b; }
    friend bool operator==(char a, const CString& b) { return b == a; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, LPCTSTR b) { return !(a == b); }
    friend bool operator!=(LPCTSTR a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, char b) { return !(a == b); }
    friend bool operator!=(char a, const CString& b) { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }
    friend bool operator<(const CString& a, LPCTSTR b) { return a.Compare(b) < 0; }
    friend bool operator<(LPCTSTR a, const CString& b) { return b.Compare(a) > 0; }
    friend bool operator>(const CString& a, const CString& b) { return a.m_str > b.m_str; }
    friend bool operator>(const CString& a, LPCTSTR b) { return a.Compare(b) > 0; }
    friend bool operator>(LPCTSTR a, const CString& b) { return b.Compare(a) < 0; }
    friend bool operator<=(const CString& a, const CString& b) { return a.m_str <= b.m_str; }
    friend bool operator<=(const CString& a, LPCTSTR b) { return a.Compare(b) <= 0; }
    friend bool operator<=(LPCTSTR a, const CString& b) { return b.Compare(a) >= 0; }
    friend bool operator>=(const CString& a, const CString& b) { return a.m_str >= b.m_str; }
    friend bool operator>=(const CString& a, LPCTSTR b) { return a.Compare(b) >= 0; }
    friend bool operator>=(LPCTSTR a, const CString& b) { return b.Compare(a) <= 0; }

private:
    void AppendPrintf(LPCTSTR pszFormat, ...);

    std::string m_str;
};

using CStringA = CString;

// Conversions between CString and std::string.
inline std::string ToStdString(const CString& s) {
    return s.ToStdString();
}
inline CString ToCString(std::string_view s) {
    return CString(s);
}

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::string_view>{}(s.View()); }
};
