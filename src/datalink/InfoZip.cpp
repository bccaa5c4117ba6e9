/*
 * Gives callers zip and unzip operations by forwarding them to one ZipBinding, which this object
 * owns and which holds the modules and the error code. The bool-like results of adding and
 * extracting are worked out here from the binding's file counts.
 */
#include "src/datalink/InfoZip.h"

#include "src/fetchpack/ZipBinding.h"

// Constructor and destructor are defined here because unique_ptr needs the complete ZipBinding
// type, which the header only declares.
CInfoZip::CInfoZip() : m_pBinding(std::make_unique<fetchpack::ZipBinding>()) {}
CInfoZip::~CInfoZip() {
    FreeDlls();
}

BOOL CInfoZip::LoadZipDll() {
    return m_pBinding->LoadZip();
}
BOOL CInfoZip::LoadUnzDll() {
    return m_pBinding->LoadUnzip();
}
BOOL CInfoZip::LoadDlls() {
    // Unzip is not tried when zip fails to load; when only unzip fails, zip stays loaded.
    return LoadZipDll() && LoadUnzDll();
}
BOOL CInfoZip::IsZipDllLoaded() {
    return m_pBinding->IsZipBound();
}
BOOL CInfoZip::IsUnzDllLoaded() {
    return m_pBinding->IsUnzipBound();
}
BOOL CInfoZip::AreDllsLoaded() {
    return IsZipDllLoaded() && IsUnzDllLoaded();
}
BOOL CInfoZip::FreeZipDll() {
    m_pBinding->FreeZip();
    return TRUE;
}
BOOL CInfoZip::FreeUnzDll() {
    m_pBinding->FreeUnzip();
    return TRUE;
}
BOOL CInfoZip::FreeDlls() {
    // The binding object itself survives, so the modules can be loaded again afterwards.
    m_pBinding->FreeAll();
    return TRUE;
}
LONG CInfoZip::GetZipDllVersion() {
    return m_pBinding->ZipVersion();
}
LONG CInfoZip::GetUnzDllVersion() {
    return m_pBinding->UnzipVersion();
}
int CInfoZip::GetErrorCode() {
    return m_pBinding->GetErrorCode();
}
void CInfoZip::SetErrorCode(int code) {
    m_pBinding->SetErrorCode(code);
}
void CInfoZip::SetDefaultValues(CZipParams* params) {
    m_pBinding->SetDefaultValues(params);
}
void CInfoZip::SetDefaultValues(CUnzipParams* params) {
    m_pBinding->SetDefaultValues(params);
}
BOOL CInfoZip::Execute(CZipParams* params) {
    return m_pBinding->Execute(params);
}
BOOL CInfoZip::Execute(CUnzipParams* params) {
    return m_pBinding->Execute(params);
}
void CInfoZip::ReleaseParams(CZipParams* params) {
    fetchpack::ZipBinding::ReleaseParams(params);
}
void CInfoZip::ReleaseParams(CUnzipParams* params) {
    fetchpack::ZipBinding::ReleaseParams(params);
}

BOOL CInfoZip::AddFiles(const char* archive, char** names, int count) {
    // A partial addition counts as failure: 2 files added out of 3 gives FALSE.
    return m_pBinding->AddFiles(archive, nullptr, names, count) == count;
}

BOOL CInfoZip::ExtractFiles(const char* archive, const char* folder) {
    // A count of zero is reported as FALSE, just like a negative result.
    return m_pBinding->ExtractFiles(archive, folder) > 0;
}
