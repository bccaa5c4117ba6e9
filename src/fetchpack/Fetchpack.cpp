/*
 * Exposes zip and unzip operations as calls that return 1 or 0. A facade owns a Cfetchpack, which
 * owns the ZipBinding that loads the modules and does the work. The facade checks for a missing
 * object and narrows the binding's results; adding a file also splits its path first.
 */
#include "src/fetchpack/Fetchpack.h"

#include "src/fetchpack/ZipBinding.h"

#include <cstring>
#include <string>

Cfetchpack::Cfetchpack() : m_pBinding(std::make_unique<fetchpack::ZipBinding>()) {}
// Defaulted here because ZipBinding is only forward-declared in the header, and unique_ptr needs
// the full type to delete it.
Cfetchpack::~Cfetchpack() = default;
int Cfetchpack::GetErrorCode() const {
    return m_pBinding->GetErrorCode();
}

CProxy_Cfetchpack::CProxy_Cfetchpack() : m_pImpl(std::make_unique<Cfetchpack>()) {}
CProxy_Cfetchpack::~CProxy_Cfetchpack() {
    // Runs before m_pImpl is destroyed, while the binding still exists.
    if (m_pImpl) m_pImpl->Binding().FreeAll();
}

int CProxy_Cfetchpack::GetErrorCode() const {
    return m_pImpl ? m_pImpl->GetErrorCode() : 0;
}

int CProxy_Cfetchpack::InitZip() {
    return m_pImpl && m_pImpl->Binding().LoadZip() ? 1 : 0;
}
int CProxy_Cfetchpack::InitUnzip() {
    return m_pImpl && m_pImpl->Binding().LoadUnzip() ? 1 : 0;
}
int CProxy_Cfetchpack::Init() {
    // When the unzip module fails to load, the zip module stays loaded until it is finalized.
    return InitZip() && InitUnzip() ? 1 : 0;
}

int CProxy_Cfetchpack::FinalizeZip() {
    if (m_pImpl) m_pImpl->Binding().FreeZip();
    return m_pImpl ? 1 : 0;
}
int CProxy_Cfetchpack::FinalizeUnzip() {
    if (m_pImpl) m_pImpl->Binding().FreeUnzip();
    return m_pImpl ? 1 : 0;
}
int CProxy_Cfetchpack::Finalize() {
    FinalizeZip();
    return FinalizeUnzip();
}

int CProxy_Cfetchpack::AddFiles(const char* archive, const char* file) {
    // The length is checked before the path is copied and split.
    if (!m_pImpl || !archive || !file || std::strlen(file) > kMaxFilePath) return 0;
    const std::string path(file);
    // Splits at the last backslash only: "C:\data\a.txt" gives folder "C:\data" and name "a.txt".
    const size_t slash = path.find_last_of('\\');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A path ending in a backslash has no name and is refused.
    if (name.empty() || name.size() > kMaxStoredName) return 0;
    const char* names[1] = {name.c_str()};
    const LONG added =
        m_pImpl->Binding().AddFiles(archive, folder.empty() ? nullptr : folder.c_str(), names, 1);
    // One name was passed, so any count but 1 is a failure.
    return added == 1 ? 1 : 0;
}

int CProxy_Cfetchpack::ExtractFiles(const char* archive, const char* folder) {
    if (!m_pImpl) return 0;
    return m_pImpl->Binding().ExtractFiles(archive, folder) > 0 ? 1 : 0;
}

void CProxy_Cfetchpack::SetDefaultValues(CZipParams* params) {
    if (m_pImpl) m_pImpl->Binding().SetDefaultValues(params);
}
void CProxy_Cfetchpack::SetDefaultValues(CUnzipParams* params) {
    if (m_pImpl) m_pImpl->Binding().SetDefaultValues(params);
}
int CProxy_Cfetchpack::Execute(CZipParams* params) {
    return m_pImpl && m_pImpl->Binding().Execute(params) ? 1 : 0;
}
int CProxy_Cfetchpack::Execute(CUnzipParams* params) {
    return m_pImpl && m_pImpl->Binding().Execute(params) ? 1 : 0;
}
void CProxy_Cfetchpack::ReleaseParams(CZipParams* params) {
    // The call is static and needs no binding, yet it still does nothing without m_pImpl.
    if (m_pImpl) fetchpack::ZipBinding::ReleaseParams(params);
}
void CProxy_Cfetchpack::ReleaseParams(CUnzipParams* params) {
    if (m_pImpl) fetchpack::ZipBinding::ReleaseParams(params);
}
