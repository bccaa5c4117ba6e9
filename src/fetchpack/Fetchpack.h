#pragma once
// Cfetchpack: packing and unpacking through the zip and unzip modules, and its exported facade
// CProxy_Cfetchpack. The binding itself is fetchpack::ZipBinding (shared with CInfoZip).
//
// Operations return 1 on success and 0 otherwise; a facade without its Cfetchpack returns 0.
// AddFiles stores the file under its bare name (at most 49 bytes; a longer name is refused) in
// the archive, a relative archive name being taken from the file's folder. ExtractFiles returns
// 1 only when every entry of the archive was extracted into the folder.

#include "outside/infozip/InfoZipParams.h"
#include "platform/core/WinDef.h"

#include <memory>

namespace fetchpack {
class ZipBinding;
}

class Cfetchpack {
public:
    Cfetchpack();
    virtual ~Cfetchpack();
    Cfetchpack(const Cfetchpack&) = delete;
    Cfetchpack& operator=(const Cfetchpack&) = delete;

    // 1 a library could not be loaded, 2 an entry point is missing, 3 version of an unbound
    // library; kept until overwritten by a later error.
    int GetErrorCode() const;
    fetchpack::ZipBinding& Binding() { return *m_pBinding; }

private:
    std::unique_ptr<fetchpack::ZipBinding> m_pBinding;
};

class CProxy_Cfetchpack {
public:
    CProxy_Cfetchpack();
    virtual ~CProxy_Cfetchpack();
    CProxy_Cfetchpack(const CProxy_Cfetchpack&) = delete;
    CProxy_Cfetchpack& operator=(const CProxy_Cfetchpack&) = delete;

    int InitZip();
    int InitUnzip();
    int Init();  // InitZip, then InitUnzip only when that succeeded
    int FinalizeZip();
    int FinalizeUnzip();
    int Finalize();
    static constexpr size_t kMaxFilePath = 258;
    static constexpr size_t kMaxStoredName = 49;
    int AddFiles(const char* archive, const char* file);
    int ExtractFiles(const char* archive, const char* folder);
    void SetDefaultValues(CZipParams* params);
    void SetDefaultValues(CUnzipParams* params);
    int Execute(CZipParams* params);
    int Execute(CUnzipParams* params);
    void ReleaseParams(CZipParams* params);
    void ReleaseParams(CUnzipParams* params);

    int GetErrorCode() const;

private:
    std::unique_ptr<Cfetchpack> m_pImpl;
};
