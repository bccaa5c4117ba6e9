// The zip module's entry points.

#include "outside/infozip/ZipEngine.h"

#define MK_EXPORT extern "C" __attribute__((visibility("default")))

MK_EXPORT LONG WINAPI GetZipDllVersion() {
    return kZipDllVersion;
}

MK_EXPORT LONG WINAPI ZipDllExec(CZipParams* params) {
    // Nothing may escape into the caller: the module is called through a C entry point.
    try {
        if (!params) return 0;
        infozip::Reporter report(params->pCallback);
        if (params->lCheck != kZipCheckValue || params->lCount < 0 || params->lCount > kZipMaxNames) {
            report.Error(infozip::kZipErrParams, "parameter block not filled in");
            return 0;
        }
        std::string archive = infozip::ResolveBlockPath(params->pszFolder, params->pszArchive);
        std::vector<infozip::FileToAdd> files;
        for (LONG i = 0; i < params->lCount; ++i) {
            const char* name = params->pszNames[i];
            if (!name || !*name) continue;
            // Only names inside the folder can be stored; the check happens when they are added.
            files.push_back({name, infozip::ResolveBlockPath(params->pszFolder, name)});
        }
        return infozip::AddToArchive(archive, files, params->lLevel, report);
    } catch (...) {
        return 0;
    }
}
