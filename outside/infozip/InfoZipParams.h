#pragma once
// The call contract of the zip and unzip modules ("ZIPDLL.DLL" -> zipdll.so and
// "UNZDLL.DLL" -> unzdll.so in the program folder): their entry points, parameter blocks
// and message callback, shared by the modules and the bindings that load them.
//
// The blocks keep the field order of the original 32-bit layout; pointers are native width,
// so the offsets and sizes are those of this platform (checked below). Each block ends with
// one field the 32-bit layout did not have: the folder that relative names are taken from.
// The original took them from the process's current directory, which nothing in this system
// changes; a binding sets the folder instead. When it is null the modules fall back to the
// process's current directory.
//
// Every path and name in a block is Windows-style GBK text ('\\' separators), as the system
// builds it; the modules map it to the native file system.
//
// Unpacking (UnzDllExec) checks every entry before it writes anything: an entry whose name is
// absolute, holds a ".." component, a drive, a control character or an over-long component,
// or is a link, makes the whole archive refused. The entries are extracted into a staging
// folder inside the target folder and moved into place only when all of them came out
// complete (sizes and checksums verified); files of the same name are replaced. The result is
// the number of files extracted, 0 on any failure (then nothing in the target has changed).

#include "platform/core/WinDef.h"

#include <cstddef>

// The record handed to the callback: the error code at offset 20, the text from offset 28.
struct ZipCallbackRecord {
    BYTE reserved[20];
    LONG lErrorCode;
    BYTE reserved2[4];
    char szMessage[512];
};
static_assert(offsetof(ZipCallbackRecord, lErrorCode) == 20);
static_assert(offsetof(ZipCallbackRecord, szMessage) == 28);

// Called by the modules with each message; returns 0. A record with error code 0 is
// information only.
using ZipCallbackFn = int(WINAPI*)(ZipCallbackRecord* record);

constexpr int kZipMaxNames = 4096;
constexpr LONG kZipCheckValue = 7;  // a block without it is refused

// Parameter block of ZipDllExec: adds files to an archive (created when missing). Each name
// is stored as given (relative, separators as '/'); a file already in the archive under that
// name is replaced. The archive is rewritten whole and replaced atomically.
struct CZipParams {
    HWND hWnd;                     // 0
    void* pCaller;                 // 0
    LONG lVersion;                 // GetZipDllVersion()
    ZipCallbackFn pCallback;       // the binding's message callback
    LONG lOptions1[11];            // 0
    LONG lLevel;                   // 9: compression level 0 (store) to 9
    LONG lOptions2[4];             // 0
    LONG lDefaultOn;               // 1
    LONG lOptions3[9];             // 0
    LONG lCount;                   // names used
    char* pszArchive;              // archive file; relative: taken from pszFolder
    LONG lCheck;                   // kZipCheckValue
    char* pszNames[kZipMaxNames];  // files to add, relative to pszFolder
    const char* pszFolder;         // folder names are taken from; null: current directory
};

// Parameter block of UnzDllExec: extracts the entries that match the first lCount file specs
// ("*.*" or "*": every entry; otherwise a name pattern with * and ?, ignoring ASCII case)
// into pszFolder.
struct CUnzipParams {
    HWND hWnd;                     // 0
    void* pCaller;                 // 0
    LONG lVersion;                 // GetUnzDllVersion()
    ZipCallbackFn pCallback;       // the binding's message callback
    LONG lOptions1[10];            // 0
    LONG lDefaultOn1;              // 1
    LONG lDefaultOn2;              // 1
    LONG lCount;                   // file specs used
    char* pszArchive;              // archive file; relative: taken from pszFolder
    LONG lCheck;                   // kZipCheckValue
    char* pszSpecs[kZipMaxNames];  // file specs
    const char* pszFolder;         // target folder; null: current directory
};

#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(offsetof(CZipParams, pszNames) == 160 && sizeof(CZipParams) == 32936);
static_assert(offsetof(CUnzipParams, pszSpecs) == 104 && sizeof(CUnzipParams) == 32880);
#endif

// Entry points, looked up by these names.
using GetZipDllVersionFn = LONG(WINAPI*)();
using ZipDllExecFn = LONG(WINAPI*)(CZipParams* params);
using GetUnzDllVersionFn = LONG(WINAPI*)();
using UnzDllExecFn = LONG(WINAPI*)(CUnzipParams* params);

// Version numbers the modules report.
constexpr LONG kZipDllVersion = 100;
constexpr LONG kUnzDllVersion = 100;
