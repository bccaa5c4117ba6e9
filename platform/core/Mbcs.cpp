#include "platform/core/Mbcs.h"

#include <cerrno>
#include <string>

namespace {

inline unsigned char U(char c) {
    return static_cast<unsigned char>(c);
}
inline char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Length of the NUL-terminated character at p: 0 at the end, 2 for a lead byte with a trail.
inline size_t CharLenZ(const char* p) {
    if (!*p) return 0;
    return (platform::IsGbkLeadByte(U(p[0])) && p[1] != '\0') ? 2 : 1;
}

// Whether the character at p (length n) equals the character code c.
inline bool CharIs(const char* p, size_t n, unsigned int c) {
    if (c > 0xFFFF) c &= 0xFF;  // a sign-extended char
    if (c > 0xFF) return n == 2 && U(p[0]) == (c >> 8) && U(p[1]) == (c & 0xFF);
    return n == 1 && U(p[0]) == c;
}

// Whether the character at p (length n) is one of the characters of set.
bool InSet(const char* p, size_t n, const char* set) {
    for (const char* q = set; *q;) {
        const size_t m = CharLenZ(q);
        if (m == n && std::memcmp(p, q, n) == 0) return true;
        q += m;
    }
    return false;
}

template <typename Fold>
void FoldGbk(char* s, size_t len, Fold fold) {
    for (size_t i = 0; i < len;) {
        if (platform::IsGbkLeadByte(U(s[i])) && i + 1 < len) {
            i += 2;
        } else {
            s[i] = fold(s[i]);
            ++i;
        }
    }
}

char* WriteRadix(ULONGLONG v, bool negative, char* buf, int radix) {
    if (!buf) return buf;
    if (radix < 2 || radix > 36) {
        buf[0] = '\0';
        return buf;
    }
    char tmp[72];
    int n = 0;
    do {
        const int d = static_cast<int>(v % static_cast<unsigned>(radix));
        tmp[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        v /= static_cast<unsigned>(radix);
    } while (v);
    char* out = buf;
    if (negative) *out++ = '-';
    while (n) *out++ = tmp[--n];
    *out = '\0';
    return buf;
}

errno_t ToTextS(ULONGLONG v, bool negative, char* buf, size_t size, int radix) {
    if (!buf || size == 0) return EINVAL;
    if (radix < 2 || radix > 36) {
        buf[0] = '\0';
        return EINVAL;
    }
    char tmp[72];
    WriteRadix(v, negative, tmp, radix);
    if (std::strlen(tmp) >= size) {
        buf[0] = '\0';
        return ERANGE;
    }
    std::memcpy(buf, tmp, std::strlen(tmp) + 1);
    return 0;
}

}  // namespace

namespace platform {

int CompareNoCaseGbk(std::string_view a, std::string_view b) {
    bool trail = false;  // the previous byte of a (and so of b, while equal) was a lead byte
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        char ca = a[i];
        char cb = b[i];
        if (!trail) {
            ca = AsciiLower(ca);
            cb = AsciiLower(cb);
        }
        if (ca != cb) return U(ca) < U(cb) ? -1 : 1;
        trail = !trail && IsGbkLeadByte(U(a[i]));
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int CompareNoCaseGbkN(const char* a, const char* b, size_t maxBytes) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    return CompareNoCaseGbk(std::string_view(a, strnlen(a, maxBytes)),
                            std::string_view(b, strnlen(b, maxBytes)));
}

void MakeUpperGbk(char* s, size_t len) {
    FoldGbk(s, len, AsciiUpper);
}
void MakeLowerGbk(char* s, size_t len) {
    FoldGbk(s, len, AsciiLower);
}

}  // namespace platform

// ---- lead bytes and stepping ----

BOOL IsDBCSLeadByte(BYTE b) {
    return platform::IsGbkLeadByte(b) ? TRUE : FALSE;
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b) {
    // CP_ACP, CP_OEMCP, CP_THREAD_ACP and 936 all mean GBK here; other code pages have no lead bytes.
    if (codePage == 0 || codePage == 1 || codePage == 3 || codePage == 936) return IsDBCSLeadByte(b);
    return FALSE;
}

int _ismbblead(unsigned int c) {
    return platform::IsGbkLeadByte(static_cast<unsigned char>(c)) ? 1 : 0;
}
int _ismbbtrail(unsigned int c) {
    return platform::IsGbkTrailByte(static_cast<unsigned char>(c)) ? 1 : 0;
}

LPSTR CharNext(LPCSTR p) {
    if (!p) return nullptr;
    return const_cast<LPSTR>(p + CharLenZ(p));
}

LPSTR CharPrev(LPCSTR start, LPCSTR current) {
    if (!start || !current || current <= start) return const_cast<LPSTR>(start);
    const char* prev = start;
    for (const char* p = start; p < current;) {
        prev = p;
        const size_t n = CharLenZ(p);
        if (n == 0) break;
        p += n;
    }
    return const_cast<LPSTR>(prev);
}

unsigned char* _mbsinc(const unsigned char* p) {
    return reinterpret_cast<unsigned char*>(_mbsinc(reinterpret_cast<const char*>(p)));
}

char* _mbsinc(const char* p) {
    if (!p) return nullptr;
    // Unlike CharNext, _mbsinc always moves forward at least one byte.
    return const_cast<char*>(p + ((platform::IsGbkLeadByte(U(p[0])) && p[1] != '\0') ? 2 : 1));
}

unsigned char* _mbsdec(const unsigned char* start, const unsigned char* current) {
    return reinterpret_cast<unsigned char*>(
        _mbsdec(reinterpret_cast<const char*>(start), reinterpret_cast<const char*>(current)));
}

char* _mbsdec(const char* start, const char* current) {
    if (!start || !current || current <= start) return nullptr;
    return CharPrev(start, current);
}

size_t _mbclen(const unsigned char* p) {
    return (p && platform::IsGbkLeadByte(p[0]) && p[1] != 0) ? 2 : 1;
}

size_t _mbslen(const unsigned char* s) {
    if (!s) return 0;
    size_t count = 0;
    for (const char* p = reinterpret_cast<const char*>(s); *p; p += CharLenZ(p)) ++count;
    return count;
}

char* _mbschr(const char* s, unsigned int c) {
    if (!s) return nullptr;
    for (const char* p = s;;) {
        const size_t n = CharLenZ(p);
        if (n == 0) return c == 0 ? const_cast<char*>(p) : nullptr;
        if (CharIs(p, n, c)) return const_cast<char*>(p);
        p += n;
    }
}

char* _mbsrchr(const char* s, unsigned int c) {
    if (!s) return nullptr;
    const char* found = nullptr;
    const char* p = s;
    for (size_t n; (n = CharLenZ(p)) != 0; p += n)
        if (CharIs(p, n, c)) found = p;
    if (c == 0) return const_cast<char*>(p);
    return const_cast<char*>(found);
}

char* _mbsstr(const char* s, const char* sub) {
    if (!s || !sub) return nullptr;
    const size_t m = std::strlen(sub);
    if (m == 0) return const_cast<char*>(s);
    for (const char* p = s; *p; p += CharLenZ(p))
        if (std::strncmp(p, sub, m) == 0) return const_cast<char*>(p);
    return nullptr;
}

char* _mbspbrk(const char* s, const char* set) {
    if (!s || !set) return nullptr;
    for (const char* p = s; *p;) {
        const size_t n = CharLenZ(p);
        if (InSet(p, n, set)) return const_cast<char*>(p);
        p += n;
    }
    return nullptr;
}

size_t _mbsspn(const char* s, const char* set) {
    if (!s || !set) return 0;
    const char* p = s;
    for (size_t n; (n = CharLenZ(p)) != 0 && InSet(p, n, set); p += n) {
    }
    return static_cast<size_t>(p - s);
}

size_t _mbscspn(const char* s, const char* set) {
    if (!s) return 0;
    const char* p = s;
    for (size_t n; (n = CharLenZ(p)) != 0 && !(set && InSet(p, n, set)); p += n) {
    }
    return static_cast<size_t>(p - s);
}

int _mbsicmp(const char* a, const char* b) {
    return platform::CompareNoCaseGbkN(a, b, static_cast<size_t>(-1));
}
int _mbsnbicmp(const char* a, const char* b, size_t n) {
    return platform::CompareNoCaseGbkN(a, b, n);
}

char* _mbsupr(char* s) {
    if (s) platform::MakeUpperGbk(s, std::strlen(s));
    return s;
}

char* _mbslwr(char* s) {
    if (s) platform::MakeLowerGbk(s, std::strlen(s));
    return s;
}

// ---- kernel string functions ----

int lstrlen(LPCSTR s) {
    return s ? static_cast<int>(std::strlen(s)) : 0;
}
int lstrlenA(LPCSTR s) {
    return lstrlen(s);
}

LPSTR lstrcpy(LPSTR dst, LPCSTR src) {
    if (!dst || !src) return nullptr;
    return std::strcpy(dst, src);
}

LPSTR lstrcpyn(LPSTR dst, LPCSTR src, int maxLen) {
    if (!dst || !src) return nullptr;
    if (maxLen <= 0) return dst;
    const size_t n = strnlen(src, static_cast<size_t>(maxLen - 1));
    std::memmove(dst, src, n);
    dst[n] = '\0';
    return dst;
}

LPSTR lstrcat(LPSTR dst, LPCSTR src) {
    if (!dst || !src) return nullptr;
    return std::strcat(dst, src);
}

int lstrcmp(LPCSTR a, LPCSTR b) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    const int r = std::strcmp(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
    const int r = _mbsicmp(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// ---- C runtime ----

int _stricmp(const char* a, const char* b) {
    return _mbsicmp(a, b);
}
int _strnicmp(const char* a, const char* b, size_t n) {
    return _mbsnbicmp(a, b, n);
}
int stricmp(const char* a, const char* b) {
    return _mbsicmp(a, b);
}
int strnicmp(const char* a, const char* b, size_t n) {
    return _mbsnbicmp(a, b, n);
}
int _strcmpi(const char* a, const char* b) {
    return _mbsicmp(a, b);
}
char* _strupr(char* s) {
    return _mbsupr(s);
}
char* _strlwr(char* s) {
    return _mbslwr(s);
}
char* strupr(char* s) {
    return _mbsupr(s);
}
char* strlwr(char* s) {
    return _mbslwr(s);
}
char* _strdup(const char* s) {
    return s ? strdup(s) : nullptr;
}

errno_t strcpy_s(char* dst, size_t size, const char* src) {
    if (!dst || size == 0) return EINVAL;
    if (!src) {
        dst[0] = '\0';
        return EINVAL;
    }
    const size_t n = strnlen(src, size);
    if (n >= size) {
        dst[0] = '\0';
        return ERANGE;
    }
    std::memmove(dst, src, n + 1);
    return 0;
}

errno_t strcat_s(char* dst, size_t size, const char* src) {
    if (!dst || size == 0) return EINVAL;
    const size_t have = strnlen(dst, size);
    if (have >= size || !src) {  // destination not terminated within its size
        dst[0] = '\0';
        return EINVAL;
    }
    const size_t n = std::strlen(src);
    if (have + n >= size) {
        dst[0] = '\0';
        return ERANGE;
    }
    std::memmove(dst + have, src, n + 1);
    return 0;
}

errno_t strncpy_s(char* dst, size_t size, const char* src, size_t count) {
    if (!dst || size == 0) return EINVAL;
    if (!src) {
        dst[0] = '\0';
        return count == 0 ? 0 : EINVAL;
    }
    if (count == _TRUNCATE) {
        const size_t n = strnlen(src, size);
        if (n >= size) {
            std::memmove(dst, src, size - 1);
            dst[size - 1] = '\0';
            return STRUNCATE;
        }
        std::memmove(dst, src, n + 1);
        return 0;
    }
    const size_t n = strnlen(src, count);
    if (n >= size) {
        dst[0] = '\0';
        return ERANGE;
    }
    std::memmove(dst, src, n);
    dst[n] = '\0';
    return 0;
}

errno_t strncat_s(char* dst, size_t size, const char* src, size_t count) {
    if (!dst || size == 0) return EINVAL;
    const size_t have = strnlen(dst, size);
    if (have >= size || (!src && count != 0)) {
        dst[0] = '\0';
        return EINVAL;
    }
    if (!src) return 0;
    const size_t room = size - have - 1;
    if (count == _TRUNCATE) {
        const size_t n = strnlen(src, room + 1);
        if (n > room) {
            std::memmove(dst + have, src, room);
            dst[size - 1] = '\0';
            return STRUNCATE;
        }
        std::memmove(dst + have, src, n);
        dst[have + n] = '\0';
        return 0;
    }
    const size_t n = strnlen(src, count);
    if (n > room) {
        dst[0] = '\0';
        return ERANGE;
    }
    std::memmove(dst + have, src, n);
    dst[have + n] = '\0';
    return 0;
}

int vsprintf_s(char* buf, size_t size, const char* fmt, va_list args) {
    if (!buf || size == 0) return -1;
    if (!fmt) {
        buf[0] = '\0';
        return -1;
    }
    const int n = std::vsnprintf(buf, size, fmt, args);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        buf[0] = '\0';
        return -1;
    }
    return n;
}

int sprintf_s(char* buf, size_t size, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const int r = vsprintf_s(buf, size, fmt, args);
    va_end(args);
    return r;
}

int _vsnprintf(char* buf, size_t count, const char* fmt, va_list args) {
    if (!fmt || (!buf && count)) return -1;
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n < 0) return -1;
    if (static_cast<size_t>(n) < count) return std::vsnprintf(buf, count, fmt, args);
    // The output fills or exceeds the buffer: its first count bytes, no terminator.
    std::string full(static_cast<size_t>(n), '\0');
    std::vsnprintf(full.data(), full.size() + 1, fmt, args);
    if (count) std::memcpy(buf, full.data(), count);
    return static_cast<size_t>(n) == count ? n : -1;
}

int _snprintf(char* buf, size_t count, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const int r = _vsnprintf(buf, count, fmt, args);
    va_end(args);
    return r;
}

int _vsnprintf_s(char* buf, size_t size, size_t count, const char* fmt, va_list args) {
    if (!buf || size == 0) return -1;
    if (!fmt) {
        buf[0] = '\0';
        return -1;
    }
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n < 0) {
        buf[0] = '\0';
        return -1;
    }
    const size_t len = static_cast<size_t>(n);
    size_t limit = size - 1;  // bytes we may write before the terminator
    if (count != _TRUNCATE) {
        if (count < limit)
            limit = count;
        else if (len > limit && count >= size) {
            // The caller asked for more than the buffer holds: the invalid-parameter outcome.
            buf[0] = '\0';
            return -1;
        }
    }
    std::string full(len, '\0');
    std::vsnprintf(full.data(), len + 1, fmt, args);
    const size_t take = len < limit ? len : limit;
    std::memcpy(buf, full.data(), take);
    buf[take] = '\0';
    return len > limit ? -1 : n;
}

int _snprintf_s(char* buf, size_t size, size_t count, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const int r = _vsnprintf_s(buf, size, count, fmt, args);
    va_end(args);
    return r;
}

// ---- numbers ----

char* _itoa(int value, char* buf, int radix) {
    if (radix == 10 && value < 0)
        return WriteRadix(static_cast<ULONGLONG>(-static_cast<LONGLONG>(value)), true, buf, radix);
    return WriteRadix(static_cast<unsigned int>(value), false, buf, radix);
}
char* _ltoa(LONG value, char* buf, int radix) {
    return _itoa(value, buf, radix);
}
char* _ultoa(ULONG value, char* buf, int radix) {
    return WriteRadix(value, false, buf, radix);
}
char* _i64toa(LONGLONG value, char* buf, int radix) {
    if (radix == 10 && value < 0) return WriteRadix(0 - static_cast<ULONGLONG>(value), true, buf, radix);
    return WriteRadix(static_cast<ULONGLONG>(value), false, buf, radix);
}
char* _ui64toa(ULONGLONG value, char* buf, int radix) {
    return WriteRadix(value, false, buf, radix);
}
char* itoa(int value, char* buf, int radix) {
    return _itoa(value, buf, radix);
}
char* ltoa(LONG value, char* buf, int radix) {
    return _itoa(value, buf, radix);
}

errno_t _itoa_s(int value, char* buf, size_t size, int radix) {
    if (radix == 10 && value < 0)
        return ToTextS(static_cast<ULONGLONG>(-static_cast<LONGLONG>(value)), true, buf, size, radix);
    return ToTextS(static_cast<unsigned int>(value), false, buf, size, radix);
}
errno_t _ltoa_s(LONG value, char* buf, size_t size, int radix) {
    return _itoa_s(value, buf, size, radix);
}
errno_t _i64toa_s(LONGLONG value, char* buf, size_t size, int radix) {
    if (radix == 10 && value < 0) return ToTextS(0 - static_cast<ULONGLONG>(value), true, buf, size, radix);
    return ToTextS(static_cast<ULONGLONG>(value), false, buf, size, radix);
}

LONGLONG _atoi64(const char* s) {
    return s ? std::strtoll(s, nullptr, 10) : 0;
}
LONGLONG _strtoi64(const char* s, char** end, int radix) {
    return std::strtoll(s, end, radix);
}
ULONGLONG _strtoui64(const char* s, char** end, int radix) {
    return std::strtoull(s, end, radix);
}
