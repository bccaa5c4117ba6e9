#pragma once
// Byte-string helpers of the Windows C runtime and kernel, for GBK (code page 936) text.
//
// A lead byte is 0x81-0xFE; the byte after it is the trail byte of the same character,
// whatever its value, unless it is the terminating NUL. The _mbs*/_tcs* functions here
// behave as in a multi-byte (MBCS) build: searches match only at character boundaries,
// and case folding touches ASCII letters that are not trail bytes.
//
// The *_s functions keep the Windows outcome of a failed call with the invalid-parameter
// handler returning: the destination becomes an empty string and the error code (or -1)
// is returned. They never write past the size they are given.

#include "platform/core/WinDef.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

using errno_t = int;
#ifndef STRUNCATE
#define STRUNCATE 80
#endif
#ifndef _TRUNCATE
#define _TRUNCATE (static_cast<size_t>(-1))
#endif

namespace platform {

constexpr bool IsGbkLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}
constexpr bool IsGbkTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// Byte length (1 or 2) of the character at s[i]; a lead byte at the end stands alone.
inline size_t GbkCharLen(std::string_view s, size_t i) {
    return (IsGbkLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// Compares with ASCII letters folded to lower case, never folding a trail byte.
// Returns <0, 0 or >0 like strcmp; at most maxBytes bytes are compared.
int CompareNoCaseGbk(std::string_view a, std::string_view b);
int CompareNoCaseGbkN(const char* a, const char* b, size_t maxBytes);

// The text without the blanks (space, tab, CR, LF, VT, FF) at either end. No trail byte is a
// blank, so a GBK text is never cut inside a character.
constexpr std::string_view TrimBlanks(std::string_view s) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// ASCII case change in place, skipping trail bytes.
void MakeUpperGbk(char* s, size_t len);
void MakeLowerGbk(char* s, size_t len);

}  // namespace platform

// ---- lead bytes and character stepping ----
BOOL IsDBCSLeadByte(BYTE b);
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b);
int _ismbblead(unsigned int c);
int _ismbbtrail(unsigned int c);
// The next character (stays on the terminating NUL).
LPSTR CharNext(LPCSTR p);
// The character before current, found by walking from start; start when current <= start.
LPSTR CharPrev(LPCSTR start, LPCSTR current);
unsigned char* _mbsinc(const unsigned char* p);
char* _mbsinc(const char* p);
unsigned char* _mbsdec(const unsigned char* start, const unsigned char* current);
char* _mbsdec(const char* start, const char* current);
size_t _mbclen(const unsigned char* p);
size_t _mbslen(const unsigned char* s);  // characters, not bytes

// Character searches. c may be a double-byte character as (lead << 8) | trail.
char* _mbschr(const char* s, unsigned int c);
char* _mbsrchr(const char* s, unsigned int c);
char* _mbsstr(const char* s, const char* sub);
char* _mbspbrk(const char* s, const char* set);
size_t _mbsspn(const char* s, const char* set);
size_t _mbscspn(const char* s, const char* set);
int _mbsicmp(const char* a, const char* b);
int _mbsnbicmp(const char* a, const char* b, size_t n);
char* _mbsupr(char* s);
char* _mbslwr(char* s);

// ---- kernel string functions (null pointers tolerated as Windows does) ----
int lstrlen(LPCSTR s);
int lstrlenA(LPCSTR s);
LPSTR lstrcpy(LPSTR dst, LPCSTR src);
// Copies at most maxLen - 1 bytes and always terminates (when maxLen > 0).
LPSTR lstrcpyn(LPSTR dst, LPCSTR src, int maxLen);
LPSTR lstrcat(LPSTR dst, LPCSTR src);
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);

// ---- C runtime ----
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t n);
int stricmp(const char* a, const char* b);
int strnicmp(const char* a, const char* b, size_t n);
int _strcmpi(const char* a, const char* b);
char* _strupr(char* s);
char* _strlwr(char* s);
char* strupr(char* s);
char* strlwr(char* s);
char* _strdup(const char* s);

errno_t strcpy_s(char* dst, size_t size, const char* src);
errno_t strcat_s(char* dst, size_t size, const char* src);
// count may be _TRUNCATE: copy what fits and return STRUNCATE when cut.
errno_t strncpy_s(char* dst, size_t size, const char* src, size_t count);
errno_t strncat_s(char* dst, size_t size, const char* src, size_t count);
template <size_t N>
errno_t strcpy_s(char (&dst)[N], const char* src) {
    return strcpy_s(dst, N, src);
}
template <size_t N>
errno_t strcat_s(char (&dst)[N], const char* src) {
    return strcat_s(dst, N, src);
}
template <size_t N>
errno_t strncpy_s(char (&dst)[N], const char* src, size_t count) {
    return strncpy_s(dst, N, src, count);
}
template <size_t N>
errno_t strncat_s(char (&dst)[N], const char* src, size_t count) {
    return strncat_s(dst, N, src, count);
}

// Whole output or nothing: when it does not fit, buf becomes "" and -1 is returned.
int sprintf_s(char* buf, size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
int vsprintf_s(char* buf, size_t size, const char* fmt, va_list args);
template <size_t N>
__attribute__((format(printf, 2, 3))) int sprintf_s(char (&buf)[N], const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const int r = vsprintf_s(buf, N, fmt, args);
    va_end(args);
    return r;
}
// At most count bytes; NUL-terminated only when the output is shorter than count.
// Returns the length, or -1 when the output was cut.
int _snprintf(char* buf, size_t count, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
int _vsnprintf(char* buf, size_t count, const char* fmt, va_list args);
// Bounded by size (always terminated) and by count (or _TRUNCATE); -1 when cut.
int _snprintf_s(char* buf, size_t size, size_t count, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));
int _vsnprintf_s(char* buf, size_t size, size_t count, const char* fmt, va_list args);
template <size_t N>
__attribute__((format(printf, 3, 4))) int _snprintf_s(char (&buf)[N], size_t count, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const int r = _vsnprintf_s(buf, N, count, fmt, args);
    va_end(args);
    return r;
}

// Number to text: radix 2-36; a negative value is written with '-' in radix 10 and as its
// two's-complement bit pattern otherwise, as Windows does. LONG is 32 bits.
char* _itoa(int value, char* buf, int radix);
char* _ltoa(LONG value, char* buf, int radix);
char* _ultoa(ULONG value, char* buf, int radix);
char* _i64toa(LONGLONG value, char* buf, int radix);
char* _ui64toa(ULONGLONG value, char* buf, int radix);
char* itoa(int value, char* buf, int radix);
char* ltoa(LONG value, char* buf, int radix);
errno_t _itoa_s(int value, char* buf, size_t size, int radix);
errno_t _ltoa_s(LONG value, char* buf, size_t size, int radix);
errno_t _i64toa_s(LONGLONG value, char* buf, size_t size, int radix);
template <size_t N>
errno_t _itoa_s(int value, char (&buf)[N], int radix) {
    return _itoa_s(value, buf, N, radix);
}
LONGLONG _atoi64(const char* s);
LONGLONG _strtoi64(const char* s, char** end, int radix);
ULONGLONG _strtoui64(const char* s, char** end, int radix);

// ---- TCHAR mappings of an MBCS build ----
inline size_t _tcslen(const char* s) {
    return std::strlen(s);
}
inline char* _tcscpy(char* d, const char* s) {
    return std::strcpy(d, s);
}
inline char* _tcsncpy(char* d, const char* s, size_t n) {
    return std::strncpy(d, s, n);
}
inline char* _tcscat(char* d, const char* s) {
    return std::strcat(d, s);
}
inline char* _tcsncat(char* d, const char* s, size_t n) {
    return std::strncat(d, s, n);
}
inline int _tcscmp(const char* a, const char* b) {
    return std::strcmp(a, b);
}
inline int _tcsncmp(const char* a, const char* b, size_t n) {
    return std::strncmp(a, b, n);
}
inline int _tcsicmp(const char* a, const char* b) {
    return _mbsicmp(a, b);
}
inline int _tcsnicmp(const char* a, const char* b, size_t n) {
    return _mbsnbicmp(a, b, n);
}
inline int _tcscoll(const char* a, const char* b) {
    return std::strcmp(a, b);
}
inline char* _tcschr(const char* s, unsigned int c) {
    return _mbschr(s, c);
}
inline char* _tcsrchr(const char* s, unsigned int c) {
    return _mbsrchr(s, c);
}
inline char* _tcsstr(const char* s, const char* sub) {
    return _mbsstr(s, sub);
}
inline char* _tcspbrk(const char* s, const char* set) {
    return _mbspbrk(s, set);
}
inline size_t _tcsspn(const char* s, const char* set) {
    return _mbsspn(s, set);
}
inline size_t _tcscspn(const char* s, const char* set) {
    return _mbscspn(s, set);
}
inline char* _tcsinc(const char* p) {
    return _mbsinc(p);
}
inline char* _tcsdec(const char* start, const char* p) {
    return _mbsdec(start, p);
}
inline char* _tcsupr(char* s) {
    return _mbsupr(s);
}
inline char* _tcslwr(char* s) {
    return _mbslwr(s);
}
inline char* _tcsdup(const char* s) {
    return _strdup(s);
}
inline int _tstoi(const char* s) {
    return std::atoi(s);
}
inline int _ttoi(const char* s) {
    return std::atoi(s);
}
inline long _ttol(const char* s) {
    return static_cast<LONG>(std::atol(s));
}
inline LONGLONG _ttoi64(const char* s) {
    return _atoi64(s);
}
inline double _tstof(const char* s) {
    return std::atof(s);
}
inline double _ttof(const char* s) {
    return std::atof(s);
}
inline long _tcstol(const char* s, char** end, int radix) {
    return std::strtol(s, end, radix);
}
inline unsigned long _tcstoul(const char* s, char** end, int radix) {
    return std::strtoul(s, end, radix);
}
inline double _tcstod(const char* s, char** end) {
    return std::strtod(s, end);
}
inline char* _itot(int value, char* buf, int radix) {
    return _itoa(value, buf, radix);
}
inline char* _ltot(LONG value, char* buf, int radix) {
    return _ltoa(value, buf, radix);
}
#define _stprintf std::sprintf
#define _sntprintf _snprintf
#define _stprintf_s sprintf_s
#define _stscanf std::sscanf
#define _tprintf std::printf
#define _vstprintf std::vsprintf
#define _tcscpy_s strcpy_s
#define _tcsncpy_s strncpy_s
#define _tcscat_s strcat_s
