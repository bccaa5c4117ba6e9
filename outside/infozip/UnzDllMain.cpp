// The unzip module's entry points.

#include "outside/infozip/ZipEngine.h"

#define MK_EXPORT extern "C" __attribute__((visibility("default")))

MK_EXPORT LONG WINAPI GetUnzDllVersion() {
    return kUnzDllVersion;
}

MK_EXPORT LONG WINAPI UnzDllExec(CUnzipParams* params) {
    // Nothing may escape into the caller: the module is called through a C entry point.
    try {
        if (!params) return 0;
        infozip::Reporter report(params->pCallback);
        if (params->lCheck != kZipCheckValue || params->lCount < 0 || params->lCount > kZipMaxNames) {
            report.Error(infozip::kZipErrParams, "parameter block not filled in");
            return 0;
        }
        std::vector<std::string> specs;
        for (LONG i = 0; i < params->lCount; ++i)
            if (params->pszSpecs[i] && *params->pszSpecs[i]) specs.emplace_back(params->pszSpecs[i]);
        if (specs.empty()) specs.emplace_back("*.*");

        std::string archive = infozip::ResolveBlockPath(params->pszFolder, params->pszArchive);
        std::string target = params->pszFolder ? infozip::ResolveBlockPath(nullptr, params->pszFolder)
                                               : infozip::ResolveBlockPath(nullptr, ".");
        return infozip::ExtractArchive(archive, target, specs, report);
    } catch (...) {
        return 0;
    }
}
