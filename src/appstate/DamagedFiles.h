#pragma once
// User files found damaged when the program reads them: set aside whole under a name the user is
// told, and replaced by what could still be read, so that the program starts with the readable
// entries and its defaults for the rest instead of failing on the damage.

#include "platform/core/CString.h"

#include <optional>
#include <vector>

namespace appstate {

// A damaged file and where it was kept.
struct DamagedFile {
    CString path;    // Windows-style
    CString keptAs;  // the copy set aside; empty when it could not be moved (nothing was changed)
};

// Checks an ini file of the user (platform::SoundProfileLines). A damaged one is moved aside
// (platform::KeepFileAside) and written again from its sound lines; the keys on damaged lines
// then read as missing, so their readers take their defaults. std::nullopt for a sound or missing
// file.
std::optional<DamagedFile> MendDamagedProfile(const CString& path);

// The message that tells the user which files were damaged, where each was kept and what the
// program does about it (what `consequence` says), one paragraph per file.
CString DamagedFilesMessage(const std::vector<DamagedFile>& files, const char* consequence);

}  // namespace appstate
