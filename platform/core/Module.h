#pragma once
// Loading modules (shared objects) at run time: LoadLibrary, GetProcAddress, FreeLibrary.
//
// Modules are loaded only from the program folder, never through the system's search path:
//   - a bare name ("UNZDLL.DLL", "tokenizer.dll") is looked up in the program folder only;
//   - a path must be absolute (Windows-style, mapped by platform::ToNativePath) and lie in the
//     program folder or one of its sub-folders (after links in the folders are resolved);
//   - a relative path is refused.
// The Windows file name maps to the module built for this platform: a ".dll" suffix (or no
// suffix) becomes ".so", and the file is found ignoring ASCII case ("UNZDLL.DLL" loads
// "unzdll.so"). A bare name that is not in the program folder fails with ERROR_MOD_NOT_FOUND;
// a refused path with ERROR_ACCESS_DENIED; a file that is not a loadable module with
// ERROR_BAD_EXE_FORMAT.
//
// Loaded modules are registered with the process layer, so GetModuleFileName and
// GetModuleHandle know them. Loads are counted: each LoadLibrary needs its FreeLibrary.

#include "platform/core/WinDef.h"

#include <string>

// A generic function pointer, cast by the caller to the entry point's real type. It is
// void (*)() rather than Windows' INT_PTR (*)() because that is the type the compiler accepts
// casting to any other function type without a warning.
using FARPROC = void(WINAPI*)();

constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;

constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;
constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x00000020;

HMODULE LoadLibrary(LPCSTR fileName);
// The search-path flags change nothing (there is only the program folder); loading as a data
// file or image resource is not supported (ERROR_NOT_SUPPORTED).
HMODULE LoadLibraryEx(LPCSTR fileName, HANDLE file, DWORD flags);
// NULL with ERROR_PROC_NOT_FOUND for an unknown name or an ordinal; ERROR_INVALID_HANDLE for a
// handle LoadLibrary did not return.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);

inline HMODULE LoadLibraryA(LPCSTR fileName) {
    return LoadLibrary(fileName);
}
inline HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags) {
    return LoadLibraryEx(fileName, file, flags);
}

namespace platform {

// The native path LoadLibrary would load for a name, or "" (with the last error LoadLibrary
// would set) when it would refuse it.
std::string ResolveModulePath(const char* fileName);

}  // namespace platform
