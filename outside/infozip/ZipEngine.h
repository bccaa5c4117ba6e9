#pragma once
// The work behind the two entry points, on native paths.

#include "outside/infozip/ZipShared.h"

#include <string>
#include <vector>

namespace infozip {

// Extracts the entries of the archive that match one of the specs into the target folder, as
// InfoZipParams.h describes (staging folder, every entry checked first, moved into place at the
// end). Returns the number of files extracted; 0 on any failure, reported through report.
LONG ExtractArchive(const std::string& archive, const std::string& target,
                    const std::vector<std::string>& specs, const Reporter& report);

// One file to add: the name it is stored under (GBK, as the caller gave it) and the native
// path of the file.
struct FileToAdd {
    std::string storedName;
    std::string nativePath;
};

// Adds the files to the archive (created when missing), replacing entries of the same name.
// The archive is written to a temporary file beside it and renamed over it at the end.
// Returns the number of files added; files that cannot be read are reported and skipped.
LONG AddToArchive(const std::string& archive, const std::vector<FileToAdd>& files, int level,
                  const Reporter& report);

}  // namespace infozip
