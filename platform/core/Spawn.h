#pragma once
// Other processes: starting programs (CreateProcess, ShellExecute), listing and ending this
// product's own running programs, playing a sound file, and the crash report.
//
// Programs are started directly from an argument vector: never through a shell, so nothing in
// a name or a parameter is interpreted. Command lines are split into arguments the way Windows
// programs split them (quotes group, backslashes escape quotes only); the arguments are GBK
// and reach the program as UTF-8.
//
// Which programs may be started:
//   CreateProcess: the program named by an absolute path, or a bare name found in the program
//     folder (a ".exe" suffix names the program without it: "patcher.exe" starts "patcher").
//     The system's search path is never used.
//   ShellExecute(Ex) with the "open" verb (or none): an http:// or https:// address is handed to
//     the desktop's opener (xdg-open) as one argument; so is an address given as the parameter of
//     the browser program "iexplore.exe"; a program in the program folder (or a sub-folder) is
//     started with the parameters. Anything else (other verbs, documents, programs elsewhere,
//     other address schemes) is refused with SE_ERR_ACCESSDENIED; a missing program gives
//     SE_ERR_FNF.
//
// Process listing (CreateToolhelp32Snapshot, EnumProcesses) shows only the running programs
// whose executable file lies in the program folder; OpenProcess opens only those, this process
// and its children, and TerminateProcess ends only what OpenProcess or CreateProcess handed out.

#include "platform/core/WinDef.h"
#include "platform/core/Thread.h"

#include <string>
#include <vector>

// ---- CreateProcess ----

constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
constexpr DWORD STARTF_USESTDHANDLES = 0x00000100;

constexpr DWORD DETACHED_PROCESS = 0x00000008;
constexpr DWORD CREATE_NEW_CONSOLE = 0x00000010;
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
constexpr DWORD CREATE_NEW_PROCESS_GROUP = 0x00000200;
constexpr DWORD CREATE_NO_WINDOW = 0x08000000;

struct STARTUPINFO {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using LPSTARTUPINFO = STARTUPINFO*;
using STARTUPINFOA = STARTUPINFO;

struct PROCESS_INFORMATION {
    HANDLE hProcess;  // waitable; signaled when the program ends (GetExitCodeProcess)
    HANDLE hThread;   // a second handle to the same process, standing for its main thread
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// applicationName (or, when it is null, the first argument of commandLine) names the program;
// commandLine gives the arguments, its first one becoming the program's argv[0]. environment,
// when given, is a block of "name=value\0" strings ended by an empty one. currentDirectory is a
// Windows-style folder. With STARTF_USESTDHANDLES the standard handles become the child's
// standard input, output and error. CREATE_SUSPENDED is not supported (ERROR_NOT_SUPPORTED).
BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                   LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                   LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFO startupInfo,
                   LPPROCESS_INFORMATION processInformation);
inline BOOL CreateProcessA(LPCSTR a, LPSTR c, LPSECURITY_ATTRIBUTES pa, LPSECURITY_ATTRIBUTES ta, BOOL i,
                           DWORD f, LPVOID e, LPCSTR d, LPSTARTUPINFO s, LPPROCESS_INFORMATION p) {
    return CreateProcess(a, c, pa, ta, i, f, e, d, s, p);
}

// ---- ShellExecute ----

constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_NOASSOC = 31;

constexpr ULONG SEE_MASK_DEFAULT = 0x00000000;
constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;

struct SHELLEXECUTEINFO {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCSTR lpVerb;
    LPCSTR lpFile;
    LPCSTR lpParameters;
    LPCSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;  // > 32 on success, else an SE_ERR_ code
    LPVOID lpIDList;
    LPCSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;  // with SEE_MASK_NOCLOSEPROCESS: the started program (NULL for an address)
};
using LPSHELLEXECUTEINFO = SHELLEXECUTEINFO*;
using SHELLEXECUTEINFOA = SHELLEXECUTEINFO;

// Returns a value greater than 32 on success, an SE_ERR_ code otherwise (see the top).
HINSTANCE ShellExecute(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                       INT showCmd);
BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info);
inline HINSTANCE ShellExecuteA(HWND h, LPCSTR o, LPCSTR f, LPCSTR p, LPCSTR d, INT s) {
    return ShellExecute(h, o, f, p, d, s);
}
inline BOOL ShellExecuteExA(LPSHELLEXECUTEINFO info) {
    return ShellExecuteEx(info);
}

// ---- this product's running programs ----

constexpr DWORD TH32CS_SNAPPROCESS = 0x00000002;

constexpr DWORD PROCESS_TERMINATE = 0x0001;
constexpr DWORD PROCESS_VM_READ = 0x0010;
constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
constexpr DWORD PROCESS_QUERY_LIMITED_INFORMATION = 0x1000;
constexpr DWORD PROCESS_ALL_ACCESS = 0x001FFFFF;

struct PROCESSENTRY32 {
    DWORD dwSize;
    DWORD cntUsage;
    DWORD th32ProcessID;
    ULONG_PTR th32DefaultHeapID;
    DWORD th32ModuleID;
    DWORD cntThreads;
    DWORD th32ParentProcessID;
    LONG pcPriClassBase;
    DWORD dwFlags;
    CHAR szExeFile[MAX_PATH];  // the executable's file name (GBK)
};
using LPPROCESSENTRY32 = PROCESSENTRY32*;

// A snapshot of this product's running programs (TH32CS_SNAPPROCESS only); close it with
// CloseHandle. INVALID_HANDLE_VALUE on failure.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
BOOL Process32First(HANDLE snapshot, LPPROCESSENTRY32 entry);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL Process32Next(HANDLE snapshot, LPPROCESSENTRY32 entry);

// The ids of this product's running programs; *bytesReturned is the bytes written.
BOOL EnumProcesses(DWORD* processIds, DWORD bytes, DWORD* bytesReturned);
// A handle to one of this product's programs, this process (any id of it) or a child of it;
// NULL with ERROR_ACCESS_DENIED for any other process, ERROR_INVALID_PARAMETER for one that does
// not exist. The handle is waitable: it is signaled when the process ends.
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);
// Ends the process behind a handle from OpenProcess or CreateProcess at once (the exit code
// cannot be chosen for another process; this process ends with it).
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// One module per process, its executable.
BOOL EnumProcessModules(HANDLE process, HMODULE* modules, DWORD bytes, DWORD* bytesNeeded);
// The Windows-style path of the process's executable (module is ignored); the length copied.
DWORD GetModuleFileNameEx(HANDLE process, HMODULE module, LPSTR fileName, DWORD size);
inline DWORD GetModuleFileNameExA(HANDLE p, HMODULE m, LPSTR f, DWORD s) {
    return GetModuleFileNameEx(p, m, f, s);
}
// The id of the process behind a handle (0 for an unknown handle).
DWORD GetProcessId(HANDLE process);

// ---- sound ----

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_MEMORY = 0x0004;
constexpr DWORD SND_LOOP = 0x0008;
constexpr DWORD SND_NOSTOP = 0x0010;
constexpr DWORD SND_PURGE = 0x0040;
constexpr DWORD SND_ALIAS = 0x00010000;
constexpr DWORD SND_FILENAME = 0x00020000;
constexpr DWORD SND_RESOURCE = 0x00040004;

// Plays a WAV file (a Windows-style path) with the desktop's player (paplay or aplay) when the
// machine has an audio device; FALSE, quietly, when it has none, the file is not a WAV file or
// the player fails. SND_SYNC waits for the end; SND_ASYNC returns at once and a later sound
// stops the one still playing. A null sound stops it. There is never a default sound.
// Resource, alias and memory sounds are not supported (FALSE).
BOOL PlaySound(LPCSTR sound, HMODULE module, DWORD flags);
inline BOOL PlaySoundA(LPCSTR s, HMODULE m, DWORD f) {
    return PlaySound(s, m, f);
}

namespace platform {

// The program that plays sound files (native path; it gets the file's native path as its one
// argument); tests point it at a stand-in. Empty restores the desktop's player.
void SetSoundPlayerForTesting(const std::string& nativePath);

// Where a program named Windows-style ("<program folder>\\patcher.exe") is, for what a person is
// told: its native path (GBK) as CreateProcess and ShellExecute look for it (the name, else the
// name without its ".exe" suffix), and whether a program file is there. A name whose folder does
// not exist gives that folder's native path with the name.
struct ProgramLocation {
    std::string nativePath;  // GBK
    bool found = false;
};
ProgramLocation LocateProgram(const char* windowsName);

// Splits a Windows command line into its arguments (GBK), as Windows programs do.
std::vector<std::string> SplitCommandLine(const char* commandLine);

// The program that opens web addresses (native path); tests point it at a stand-in. Empty
// restores the desktop's opener.
void SetUrlOpenerForTesting(const std::string& nativePath);

// Installs the crash report: on a fatal signal (segmentation fault, bus error, illegal
// instruction, arithmetic error, abort) a text report with the signal, the faulting address,
// the time and the call stack is written to "<folder><prefix>_<unix time>_<milliseconds since
// boot>.dmp" (mode 0600), and the process then ends by the same signal. folder is
// Windows-style (created when missing when the handler is installed); an empty or unsafe prefix
// gives the program's file name. Calling it again replaces folder and prefix. Returns false
// when the folder cannot be used.
bool InstallCrashHandler(const char* folderWindowsPath, const char* prefix);

}  // namespace platform
