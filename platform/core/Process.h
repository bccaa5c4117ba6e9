#pragma once
// The running process: module file names and the program folder, process ids and handles,
// child-process handles, machine and user names, environment variables, and the debug output
// (OutputDebugString / TRACE).
//
// The program folder is the folder of the running executable, unless the environment variable
// MKTDESK_HOME names another folder. Windows-style paths are the native absolute path with '/'
// turned into '\' and the name in GBK, without a drive letter ("/opt/mk/mktdesk" →
// "\opt\mk\mktdesk").
//
// Debug output goes to standard error, converted to UTF-8, one line per call, only while the
// environment variable MKTDESK_DEBUG is set to a non-empty value.

#include "platform/core/WinDef.h"

#include <string>

constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;
constexpr DWORD UNLEN = 256;

// NULL: the executable (under MKTDESK_HOME: that folder and the executable's file name).
// Another module: the path it was registered with (platform::RegisterModulePath). Returns the
// length written without the NUL; when the buffer is too small, the name is cut to size - 1
// characters and a NUL, the result is `size` and the last error ERROR_INSUFFICIENT_BUFFER.
// An unknown module gives 0 with ERROR_MOD_NOT_FOUND.
DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size);
inline DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    return GetModuleFileName(module, fileName, size);
}

// NULL: a fixed handle for the executable. A name: the registered module whose file name matches
// (case-insensitive; ".dll" may be left out, and a registered "libx.so" answers "x.dll"), or NULL
// with ERROR_MOD_NOT_FOUND.
HMODULE GetModuleHandle(LPCSTR moduleName);
inline HMODULE GetModuleHandleA(LPCSTR moduleName) {
    return GetModuleHandle(moduleName);
}

DWORD GetCurrentProcessId();
// The pseudo handle (HANDLE)-1 meaning "this process".
HANDLE GetCurrentProcess();
// Flushes the C streams and ends the process at once with that exit code; static destructors
// and other threads do not run any further.
[[noreturn]] void ExitProcess(UINT exitCode);
// STILL_ACTIVE while a child process runs; its exit status afterwards (128 + signal number when
// a signal ended it).
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);

// *size: in, the buffer size; out, the length without the NUL (success) or the size needed
// with the NUL (FALSE with ERROR_BUFFER_OVERFLOW).
BOOL GetComputerName(LPSTR buffer, LPDWORD size);
// *size: in, the buffer size; out, the length with the NUL (success) or the size needed
// (FALSE with ERROR_INSUFFICIENT_BUFFER).
BOOL GetUserName(LPSTR buffer, LPDWORD size);
// The length without the NUL; when the buffer is too small, the size needed with the NUL and
// nothing written; 0 with ERROR_ENVVAR_NOT_FOUND when the variable is not set. Values are
// returned in GBK.
DWORD GetEnvironmentVariable(LPCSTR name, LPSTR buffer, DWORD size);
inline BOOL GetComputerNameA(LPSTR b, LPDWORD s) {
    return GetComputerName(b, s);
}
inline BOOL GetUserNameA(LPSTR b, LPDWORD s) {
    return GetUserName(b, s);
}
inline DWORD GetEnvironmentVariableA(LPCSTR n, LPSTR b, DWORD s) {
    return GetEnvironmentVariable(n, b, s);
}

// GBK text to the debug output (see the top of this file). Safe from any thread.
void OutputDebugString(LPCSTR text);
inline void OutputDebugStringA(LPCSTR text) {
    OutputDebugString(text);
}

// printf-style debug output.
void AfxTrace(LPCSTR format, ...) __attribute__((format(printf, 1, 2)));

namespace platform {

// Whether debug output is on (MKTDESK_DEBUG is set); the TRACE macros skip formatting when off.
bool DebugOutputEnabled();

// The program folder: Windows-style without a trailing backslash, and native (UTF-8).
std::string ProgramFolder();
std::string NativeProgramFolder();
// The running executable's native path (UTF-8).
std::string NativeExecutablePath();
// A native absolute path (UTF-8) in the Windows style of this system: '\' separators, GBK.
std::string ToWindowsPath(const std::string& nativePath);

// Module handles other than the executable's: the library loader registers each module it loads
// with its native path (UTF-8), and unregisters it when the module is freed.
void RegisterModulePath(HMODULE module, std::string nativePath);
void UnregisterModule(HMODULE module);

// A handle for a child process started by this process (fork/posix_spawn): waitable, signaled
// when the child ends, with its exit code for GetExitCodeProcess. The child is reaped by this
// layer; nobody else may wait for it. NULL when pid is not a child of this process.
HANDLE RegisterChildProcess(int pid);

}  // namespace platform

#define TRACE(...) (::platform::DebugOutputEnabled() ? ::AfxTrace(__VA_ARGS__) : (void)0)
#define TRACE0(text) TRACE("%s", text)
#define TRACE1(format, a) TRACE(format, a)
#define TRACE2(format, a, b) TRACE(format, a, b)
#define TRACE3(format, a, b, c) TRACE(format, a, b, c)
