#pragma once
// CInfoZip: the login library's binding of the zip and unzip modules, over the shared binding
// fetchpack::ZipBinding (entry points, parameter blocks, message callback). The modules are
// loaded by absolute path from the program folder, never through a search path.
//
// ExtractFiles returns 1 only when the unzip module extracted every entry of the archive into
// the folder (the module refuses an archive with absolute, ".." or otherwise unsafe entries
// whole and changes nothing then); AddFiles returns 1 when exactly count files were added.
// Names given to AddFiles are relative to the process's current directory; a name longer than
// 260 bytes is refused.

#include "outside/infozip/InfoZipParams.h"
#include "platform/core/WinDef.h"

#include <memory>

namespace fetchpack {
class ZipBinding;
}

class CInfoZip {
public:
    CInfoZip();
    virtual ~CInfoZip();
    CInfoZip(const CInfoZip&) = delete;
    CInfoZip& operator=(const CInfoZip&) = delete;

    BOOL LoadZipDll();
    BOOL LoadUnzDll();
    BOOL LoadDlls();
    BOOL IsZipDllLoaded();
    BOOL IsUnzDllLoaded();
    BOOL AreDllsLoaded();
    BOOL FreeZipDll();
    BOOL FreeUnzDll();
    BOOL FreeDlls();
    LONG GetZipDllVersion();
    LONG GetUnzDllVersion();
    int GetErrorCode();
    void SetErrorCode(int code);
    void SetDefaultValues(CZipParams* params);
    void SetDefaultValues(CUnzipParams* params);
    BOOL Execute(CZipParams* params);
    BOOL Execute(CUnzipParams* params);
    void ReleaseParams(CZipParams* params);
    void ReleaseParams(CUnzipParams* params);
    BOOL AddFiles(const char* archive, char** names, int count);
    BOOL ExtractFiles(const char* archive, const char* folder);

private:
    std::unique_ptr<fetchpack::ZipBinding> m_pBinding;
};
