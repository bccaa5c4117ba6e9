#pragma once
// Code-page conversions: the Win32 MultiByteToWideChar/WideCharToMultiByte pair for the
// system code page (CP_ACP = 936, GBK) and UTF-8, and the helpers used at the edges of
// the system (drawing, file names, web services, debug output).
//
// Invalid input never throws: undecodable bytes become U+FFFD, characters GBK cannot hold
// become '?' (or the caller's default character), unless a strict flag asks for failure.

#include "platform/core/WinDef.h"

#include <string>
#include <string_view>

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_MACCP = 2;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_GBK = 936;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x01;
constexpr DWORD MB_COMPOSITE = 0x02;
constexpr DWORD MB_USEGLYPHCHARS = 0x04;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;
constexpr DWORD WC_DISCARDNS = 0x10;
constexpr DWORD WC_SEPCHARS = 0x20;
constexpr DWORD WC_DEFAULTCHAR = 0x40;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
constexpr DWORD WC_COMPOSITECHECK = 0x200;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

// The system (ANSI) and OEM code pages: always 936.
UINT GetACP();
UINT GetOEMCP();

// Windows rules: cbMultiByte == -1 converts up to and including the NUL (counted in the
// result); cchWideChar == 0 returns the size needed without writing; a buffer that is too
// small gives 0 with ERROR_INSUFFICIENT_BUFFER; a null or empty input, a negative size
// other than -1 or an unknown code page gives 0 with ERROR_INVALID_PARAMETER;
// MB_ERR_INVALID_CHARS makes invalid input fail with ERROR_NO_UNICODE_TRANSLATION.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);
// Same size rules. For CP_UTF8, lpDefaultChar and lpUsedDefaultChar must be null and
// WC_ERR_INVALID_CHARS fails on unpaired surrogates; for GBK, unmappable characters become
// *lpDefaultChar (or '?') and *lpUsedDefaultChar tells whether that happened.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar);

namespace platform {

std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
std::u16string GbkToUtf16(std::string_view gbk);
std::string Utf16ToGbk(std::u16string_view utf16);
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace platform
