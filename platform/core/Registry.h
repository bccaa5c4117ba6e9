#pragma once
// The registry, as a file-backed store in the program folder ("registry.dat").
//
// Keys live under the predefined roots (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, ...). Key paths
// are GBK text with '\\' between components and are matched ignoring ASCII case, as Windows
// does; a key keeps the case it was created with. Value names are matched the same way; a null
// or empty value name is the key's default value. Values keep their type and bytes (REG_SZ
// data is stored with its terminating NUL, added when the caller left it out).
//
// Every change is written through at once: the whole store is rewritten to a temporary file
// and renamed over the old one, under a lock file shared by the processes of the program
// folder, so a reader never sees a half-written store and two processes never lose each
// other's changes. A store file that cannot be parsed reads as empty (and is replaced by the
// next change). Access rights (REGSAM) are accepted and not enforced.
//
// Results are the Windows codes: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND for a missing key or
// value, ERROR_MORE_DATA when a buffer is too small (the size needed is reported),
// ERROR_NO_MORE_ITEMS at the end of an enumeration, ERROR_INVALID_HANDLE, ERROR_KEY_DELETED for
// a handle whose key was deleted, ERROR_ACCESS_DENIED for deleting a key that has sub-keys.

#include "platform/core/WinDef.h"

using REGSAM = DWORD;
using LSTATUS = LONG;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u));
inline HKEY const HKEY_USERS = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000003u));
inline HKEY const HKEY_CURRENT_CONFIG = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000005u));

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_EXECUTE = 0x20019;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr DWORD ERROR_BADDB = 1009;
constexpr DWORD ERROR_KEY_DELETED = 1018;

// Longest key component and value name, in bytes; longer names give ERROR_INVALID_PARAMETER.
constexpr size_t kRegMaxKeyNameBytes = 255;
constexpr size_t kRegMaxValueNameBytes = 16383;
// Largest value accepted (ERROR_INVALID_PARAMETER beyond).
constexpr DWORD kRegMaxValueBytes = 1u << 20;

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);
LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result);
// Creates the key and every missing key above it; *disposition tells whether it was new.
LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM desired,
                    LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegCloseKey(HKEY key);

// data null with size given: reports the size. Buffer too small: ERROR_MORE_DATA, *size set
// to the size needed, nothing copied.
LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValue(HKEY key, LPCSTR valueName);
// Deletes a key that has no sub-keys (with its values).
LONG RegDeleteKey(HKEY key, LPCSTR subKey);

// Sub-keys in alphabetical order (ASCII case ignored). *nameSize: in, the buffer size in bytes;
// out, the name's length without the NUL. keyClass is always empty.
LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
                  LPDWORD classSize, LPFILETIME lastWriteTime);
LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize);
// Values in the order they were first set. Name sizes as RegEnumKeyEx, data as RegQueryValueEx.
LONG RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD reserved,
                  LPDWORD type, LPBYTE data, LPDWORD dataSize);

inline LONG RegOpenKeyExA(HKEY k, LPCSTR s, DWORD o, REGSAM d, PHKEY r) {
    return RegOpenKeyEx(k, s, o, d, r);
}
inline LONG RegCreateKeyExA(HKEY k, LPCSTR s, DWORD r, LPSTR c, DWORD o, REGSAM d, LPSECURITY_ATTRIBUTES a,
                            PHKEY h, LPDWORD p) {
    return RegCreateKeyEx(k, s, r, c, o, d, a, h, p);
}
inline LONG RegQueryValueExA(HKEY k, LPCSTR n, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD s) {
    return RegQueryValueEx(k, n, r, t, d, s);
}
inline LONG RegSetValueExA(HKEY k, LPCSTR n, DWORD r, DWORD t, const BYTE* d, DWORD s) {
    return RegSetValueEx(k, n, r, t, d, s);
}
inline LONG RegDeleteValueA(HKEY k, LPCSTR n) {
    return RegDeleteValue(k, n);
}
inline LONG RegDeleteKeyA(HKEY k, LPCSTR s) {
    return RegDeleteKey(k, s);
}
inline LONG RegEnumKeyExA(HKEY k, DWORD i, LPSTR n, LPDWORD ns, LPDWORD r, LPSTR c, LPDWORD cs,
                          LPFILETIME t) {
    return RegEnumKeyEx(k, i, n, ns, r, c, cs, t);
}
inline LONG RegEnumValueA(HKEY k, DWORD i, LPSTR n, LPDWORD ns, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD ds) {
    return RegEnumValue(k, i, n, ns, r, t, d, ds);
}
