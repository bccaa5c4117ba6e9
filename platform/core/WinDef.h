/*
 * Defines Windows type names, constants, structures and helpers on top of the standard integer
 * types, so that Windows-style code compiles without the Windows headers. Handles are pointers to
 * distinct dummy structures, calling-convention words expand to nothing, and the packing helpers
 * are constexpr functions that obey scopes and types. Only the last-error pair and MulDiv are
 * declared without a body and need a definition elsewhere.
 */
#pragma once
// Basic Windows types and constants as the system's code expects them.
// The system's `int` and `long` are 32 bits: LONG and DWORD are fixed-width here,
// while the message parameters (WPARAM, LPARAM, LRESULT) are pointer-sized.

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using UCHAR = unsigned char;
using CHAR = char;
using TCHAR = char;
using WCHAR = char16_t;
using FLOAT = float;
using DOUBLE = double;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using DWORD64 = uint64_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using SIZE_T = size_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = WORD;
using COLORREF = DWORD;
using HRESULT = int32_t;

using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPWSTR = char16_t*;
using LPCWSTR = const char16_t*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using PBYTE = BYTE*;
using LPDWORD = DWORD*;
using PDWORD = DWORD*;
using LPWORD = WORD*;
using LPLONG = LONG*;
using LPBOOL = BOOL*;
using LPINT = int*;
using PUINT = UINT*;
using LPCOLORREF = COLORREF*;

using HANDLE = void*;
using LPHANDLE = HANDLE*;

// MK_DECLARE_HANDLE(HWND) makes a struct HWND__ and the alias HWND = HWND__*. Each handle is thus
// a type of its own, and passing an HPEN where an HBRUSH is expected does not compile.
#define MK_DECLARE_HANDLE(name) \
    struct name##__ {           \
        int unused;             \
    };                          \
    using name = name##__*
MK_DECLARE_HANDLE(HWND);
MK_DECLARE_HANDLE(HINSTANCE);
MK_DECLARE_HANDLE(HDC);
// The trailing underscore keeps this name apart from HGDIOBJ below, a plain void* to which pens,
// brushes, fonts and bitmaps convert implicitly. The way back needs a cast.
MK_DECLARE_HANDLE(HGDIOBJ_);
MK_DECLARE_HANDLE(HBITMAP);
MK_DECLARE_HANDLE(HBRUSH);
MK_DECLARE_HANDLE(HPEN);
MK_DECLARE_HANDLE(HFONT);
MK_DECLARE_HANDLE(HRGN);
MK_DECLARE_HANDLE(HPALETTE);
MK_DECLARE_HANDLE(HICON);
MK_DECLARE_HANDLE(HMENU);
MK_DECLARE_HANDLE(HKEY);
MK_DECLARE_HANDLE(HACCEL);
MK_DECLARE_HANDLE(HMONITOR);
MK_DECLARE_HANDLE(HIMAGELIST_);
MK_DECLARE_HANDLE(HDROP);
MK_DECLARE_HANDLE(HHOOK);
MK_DECLARE_HANDLE(HGLRC);
#undef MK_DECLARE_HANDLE
using HGDIOBJ = void*;
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HIMAGELIST = HIMAGELIST_;
using PHKEY = HKEY*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif

// TCHAR is char here, so literals stay narrow and get no L prefix.
#define _T(x) x
#define TEXT(x) x
#define CALLBACK
#define WINAPI
#define APIENTRY
#define PASCAL
#define AFXAPI
#define AFX_EXT_CLASS
#define AFX_EXT_API
#define AFX_EXT_DATA
#define afx_msg
#define __stdcall
#define __cdecl

constexpr int MAX_PATH = 260;
constexpr DWORD INFINITE = 0xFFFFFFFF;
// All bits set, so a test against null does not catch it. It is an inline const because
// reinterpret_cast is not allowed in a constant expression.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// Wait results.
constexpr DWORD WAIT_OBJECT_0 = 0;
// Results for several objects are a base plus the object's index. With at most 64 objects,
// signalled ones give 0 to 63 and abandoned ones 128 to 191, clear of WAIT_IO_COMPLETION (192) and
// WAIT_TIMEOUT (258).
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_ABANDONED_0 = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
// The same number as ERROR_NO_MORE_ITEMS: 259 has a meaning only together with the call that
// returned it.
constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD WAIT_IO_COMPLETION = 0xC0;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// Last-error codes the system tests.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD NO_ERROR = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_OUTOFMEMORY = 14;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_READ_FAULT = 30;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_BROKEN_PIPE = 109;
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_BAD_PATHNAME = 161;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD ERROR_NOT_OWNER = 288;
constexpr DWORD ERROR_TOO_MANY_POSTS = 298;
constexpr DWORD ERROR_INVALID_DATA = 13;
constexpr DWORD ERROR_TIMEOUT = 1460;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CANCELLED = 1223;

// COM result codes.
constexpr HRESULT S_OK = 0;
// Not negative, so SUCCEEDED accepts it; code that must tell it from S_OK has to compare the value
// itself.
constexpr HRESULT S_FALSE = 1;
// The literal does not fit a signed 32-bit integer. The cast turns it into -2147467263, and that
// sign is what FAILED tests.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}

// Read the code before making other calls, which may replace it; SetUserFileAside saves it first
// for this reason.
DWORD GetLastError();
void SetLastError(DWORD code);

// Colours.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    // Red goes in the lowest byte: RGB(0x11, 0x22, 0x33) is 0x00332211, the reverse of the usual
    // RRGGBB notation.
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>((c >> 16) & 0xFF);
}
// RGB leaves the top byte zero, so no colour it makes can equal these markers. CLR_NONE and
// CLR_INVALID are the same value and cannot be told apart.
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// Word and byte packing.
constexpr WORD MAKEWORD(uintptr_t lo, uintptr_t hi) {
    // MAKEWORD(0x34, 0x12) is 0x1234. The masks keep excess bits of lo out of the high byte.
    return static_cast<WORD>((lo & 0xFF) | ((hi & 0xFF) << 8));
}
constexpr LONG MAKELONG(uintptr_t lo, uintptr_t hi) {
    // A high half of 0x8000 or more sets the sign bit, so the LONG comes out negative.
    return static_cast<LONG>(static_cast<DWORD>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
constexpr WORD LOWORD(uintptr_t v) {
    // Bits above the low 32 are ignored by this and HIWORD, so a 64-bit message parameter can be
    // passed as it is.
    return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
constexpr BYTE LOBYTE(uintptr_t v) {
    return static_cast<BYTE>(v & 0xFF);
}
constexpr BYTE HIBYTE(uintptr_t v) {
    return static_cast<BYTE>((v >> 8) & 0xFF);
}
constexpr WPARAM MAKEWPARAM(uintptr_t lo, uintptr_t hi) {
    // The step through DWORD stops sign extension on 64-bit systems: MAKELONG(0, 0x8000) is
    // negative and would widen to 0xFFFFFFFF80000000, while this gives 0x80000000. MAKELPARAM and
    // MAKELRESULT do the same.
    return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(lo, hi)));
}
constexpr LPARAM MAKELPARAM(uintptr_t lo, uintptr_t hi) {
    return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(lo, hi)));
}
constexpr LRESULT MAKELRESULT(uintptr_t lo, uintptr_t hi) {
    return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(lo, hi)));
}
// Signed coordinates packed in an LPARAM, as mouse messages carry them.
constexpr int GET_X_LPARAM(LPARAM lp) {
    // The cast to SHORT brings the sign back: x = -5 is packed as 0xFFFB, which LOWORD alone would
    // read as 65531. Negative values are normal on monitors left of or above the primary one.
    return static_cast<int>(static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lp))));
}
constexpr int GET_Y_LPARAM(LPARAM lp) {
    return static_cast<int>(static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(lp))));
}

// Taking the array by reference lets the compiler deduce N and reject a pointer, for which a
// sizeof division would give a wrong count.
template <typename T, size_t N>
constexpr size_t _countof(const T (&)[N]) {
    return N;
}

// Plain structures.
struct POINT {
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;
struct SIZE {
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE*;
// By Windows convention right and bottom lie just outside the area, so the width is right - left
// with no 1 added.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
struct POINTS {
    SHORT x;
    SHORT y;
};

// Two 32-bit halves need only 4-byte alignment, so join them through ULARGE_INTEGER or shifts
// instead of reading the structure through a 64-bit pointer.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    // The weekday stands before the day: the initialiser {2024, 5, 17} would set wDayOfWeek, not
    // wDay, to 17.
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

// The halves overlay QuadPart with the low one first, which matches little-endian machines only.
// HighPart is signed and carries the sign: QuadPart = -1 shows as LowPart 0xFFFFFFFF and HighPart
// -1.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    LONGLONG QuadPart;
};
union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    };
    ULONGLONG QuadPart;
};

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Arithmetic helper that Windows code uses for DPI scaling: (a * b) / c rounded, -1 on c == 0.
int MulDiv(int number, int numerator, int denominator);
