#pragma once
// The binding of the zip and unzip modules ("ZIPDLL.DLL", "UNZDLL.DLL"), shared by Cfetchpack
// and the login library's CInfoZip: loading by absolute path from the program folder, the entry
// points, the parameter blocks with their defaults, the message callback and the two calls
// (add files, extract an archive).
//
// Nothing changes the process's current directory: the blocks name the folder that relative
// names are taken from (pszFolder). Extraction goes through the unzip module's checks: an
// archive with an absolute, "..", drive, link or otherwise unsafe entry is refused whole, the
// entries are staged inside the target and moved into place only when all came out complete.
//
// Library messages with a non-zero error code are traced ("Zip error %d:\n%s"); no box is shown,
// since packing and unpacking run on worker threads.

#include "outside/infozip/InfoZipParams.h"
#include "platform/core/WinDef.h"

namespace fetchpack {

class ZipBinding {
public:
    enum Error { kErrNone = 0, kErrLoad = 1, kErrEntryPoint = 2, kErrNotBound = 3 };

    ZipBinding() = default;
    ~ZipBinding() { FreeAll(); }
    ZipBinding(const ZipBinding&) = delete;
    ZipBinding& operator=(const ZipBinding&) = delete;

    bool LoadZip();
    bool LoadUnzip();
    void FreeZip();
    void FreeUnzip();
    void FreeAll() {
        FreeZip();
        FreeUnzip();
    }
    bool IsZipBound() const { return m_hZip && m_zipExec && m_zipVersion; }
    bool IsUnzipBound() const { return m_hUnzip && m_unzipExec && m_unzipVersion; }
    LONG ZipVersion();
    LONG UnzipVersion();

    int GetErrorCode() const { return m_nError; }
    void SetErrorCode(int code) { m_nError = code; }

    void SetDefaultValues(CZipParams* params);
    void SetDefaultValues(CUnzipParams* params);
    // True when the library is bound and was called; *result (optional) gets its own result.
    bool Execute(CZipParams* params, LONG* result = nullptr);
    bool Execute(CUnzipParams* params, LONG* result = nullptr);
    static void ReleaseParams(CZipParams* params);
    static void ReleaseParams(CUnzipParams* params);

    // Adds count names (relative to folder, or to the process's current directory when folder is
    // null) to archive; the number of files the library added, -1 when nothing was called
    // (library not bound, a name longer than 260 bytes, bad count).
    LONG AddFiles(const char* archive, const char* folder, const char* const* names, int count);
    // Extracts every entry of archive into folder (which must exist); the library's result
    // (files extracted, 0 on any failure), or -1 when nothing was called.
    LONG ExtractFiles(const char* archive, const char* folder);

    static int WINAPI MessageCallback(ZipCallbackRecord* record);

private:
    int m_nError = kErrNone;
    HMODULE m_hZip = nullptr;
    HMODULE m_hUnzip = nullptr;
    ZipDllExecFn m_zipExec = nullptr;
    UnzDllExecFn m_unzipExec = nullptr;
    GetZipDllVersionFn m_zipVersion = nullptr;
    GetUnzDllVersionFn m_unzipVersion = nullptr;
};

}  // namespace fetchpack
