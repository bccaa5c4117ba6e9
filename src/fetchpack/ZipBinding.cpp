#include "src/fetchpack/ZipBinding.h"

#include "platform/core/Module.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace fetchpack {

namespace {

constexpr size_t kNameBuffer = 261;

// Loads a module by its absolute path in the program folder; the module handle and the two
// entry points, or the error code.
template <typename VersionFn, typename ExecFn>
int Bind(const char* name, const char* versionName, const char* execName, HMODULE& module, VersionFn& version,
         ExecFn& exec) {
    const std::string path = platform::ProgramFolder() + "\\" + name;
    module = LoadLibrary(path.c_str());
    if (!module) return ZipBinding::kErrLoad;
    version = reinterpret_cast<VersionFn>(GetProcAddress(module, versionName));
    if (!version) return ZipBinding::kErrEntryPoint;
    exec = reinterpret_cast<ExecFn>(GetProcAddress(module, execName));
    if (!exec) return ZipBinding::kErrEntryPoint;
    return ZipBinding::kErrNone;
}

char* CopyName(const char* text) {
    char* copy = static_cast<char*>(std::calloc(kNameBuffer, 1));
    if (copy && text) std::strncpy(copy, text, kNameBuffer - 1);
    return copy;
}

}  // namespace

bool ZipBinding::LoadZip() {
    if (IsZipBound()) return true;
    if (!m_hZip) {
        const int err = Bind("ZIPDLL.DLL", "GetZipDllVersion", "ZipDllExec", m_hZip, m_zipVersion, m_zipExec);
        if (err != kErrNone) m_nError = err;
    } else {
        m_nError = kErrEntryPoint;  // loaded earlier without its entry points
    }
    return IsZipBound();
}

bool ZipBinding::LoadUnzip() {
    if (IsUnzipBound()) return true;
    if (!m_hUnzip) {
        const int err =
            Bind("UNZDLL.DLL", "GetUnzDllVersion", "UnzDllExec", m_hUnzip, m_unzipVersion, m_unzipExec);
        if (err != kErrNone) m_nError = err;
    } else {
        m_nError = kErrEntryPoint;
    }
    return IsUnzipBound();
}

void ZipBinding::FreeZip() {
    if (m_hZip) FreeLibrary(m_hZip);
    m_hZip = nullptr;
    m_zipExec = nullptr;
    m_zipVersion = nullptr;
}

void ZipBinding::FreeUnzip() {
    if (m_hUnzip) FreeLibrary(m_hUnzip);
    m_hUnzip = nullptr;
    m_unzipExec = nullptr;
    m_unzipVersion = nullptr;
}

LONG ZipBinding::ZipVersion() {
    if (!IsZipBound()) {
        m_nError = kErrNotBound;
        return 0;
    }
    return m_zipVersion();
}

LONG ZipBinding::UnzipVersion() {
    if (!IsUnzipBound()) {
        m_nError = kErrNotBound;
        return 0;
    }
    return m_unzipVersion();
}

void ZipBinding::SetDefaultValues(CZipParams* params) {
    if (!params) return;
    std::memset(params, 0, sizeof(*params));
    params->lVersion = ZipVersion();  // 0, with error code 3, when the library is not bound
    params->pCallback = &ZipBinding::MessageCallback;
    params->lLevel = 9;
    params->lDefaultOn = 1;
    params->lCheck = kZipCheckValue;
}

void ZipBinding::SetDefaultValues(CUnzipParams* params) {
    if (!params) return;
    std::memset(params, 0, sizeof(*params));
    params->lVersion = UnzipVersion();
    params->pCallback = &ZipBinding::MessageCallback;
    params->lDefaultOn1 = 1;
    params->lDefaultOn2 = 1;
    params->lCheck = kZipCheckValue;
}

bool ZipBinding::Execute(CZipParams* params, LONG* result) {
    if (!params || !IsZipBound()) return false;
    const LONG r = m_zipExec(params);
    if (result) *result = r;
    return true;
}

bool ZipBinding::Execute(CUnzipParams* params, LONG* result) {
    if (!params || !IsUnzipBound()) return false;
    const LONG r = m_unzipExec(params);
    if (result) *result = r;
    return true;
}

void ZipBinding::ReleaseParams(CZipParams* params) {
    if (!params) return;
    std::free(params->pszArchive);
    params->pszArchive = nullptr;
    for (LONG i = 0; i < params->lCount && i < kZipMaxNames; ++i) {
        std::free(params->pszNames[i]);
        params->pszNames[i] = nullptr;
    }
}

void ZipBinding::ReleaseParams(CUnzipParams* params) {
    if (!params) return;
    std::free(params->pszArchive);
    params->pszArchive = nullptr;
    for (LONG i = 0; i < params->lCount && i < kZipMaxNames; ++i) {
        std::free(params->pszSpecs[i]);
        params->pszSpecs[i] = nullptr;
    }
}

LONG ZipBinding::AddFiles(const char* archive, const char* folder, const char* const* names, int count) {
    if (!IsZipBound() || !archive || !names || count <= 0 || count > kZipMaxNames) return -1;
    for (int i = 0; i < count; ++i)
        if (!names[i] || std::strlen(names[i]) >= kNameBuffer) return -1;  // never cut a name silently
    auto params = std::make_unique<CZipParams>();
    SetDefaultValues(params.get());
    params->pszArchive = CopyName(archive);
    params->lCount = count;
    for (int i = 0; i < count; ++i) params->pszNames[i] = CopyName(names[i]);
    params->pszFolder = folder;
    LONG added = 0;
    Execute(params.get(), &added);
    ReleaseParams(params.get());
    return added;
}

LONG ZipBinding::ExtractFiles(const char* archive, const char* folder) {
    if (!IsUnzipBound() || !archive || !folder || !PathIsDirectory(folder)) return -1;
    auto params = std::make_unique<CUnzipParams>();
    SetDefaultValues(params.get());
    params->pszArchive = CopyName(archive);
    params->lCount = 1;
    params->pszSpecs[0] = CopyName("*.*");
    params->pszFolder = folder;
    LONG extracted = 0;
    Execute(params.get(), &extracted);
    ReleaseParams(params.get());
    return extracted;
}

int WINAPI ZipBinding::MessageCallback(ZipCallbackRecord* record) {
    if (record && record->lErrorCode != 0) {
        char text[600];
        std::snprintf(text, sizeof(text), "Zip error %d:\n%.*s", static_cast<int>(record->lErrorCode),
                      static_cast<int>(sizeof(record->szMessage)), record->szMessage);
        TRACE("%s\n", text);
    }
    return 0;
}

}  // namespace fetchpack
