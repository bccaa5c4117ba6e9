#pragma once
// util:: reading of private-profile results whose length is not known in advance: values and
// name lists read into a buffer that grows while the result fills it, the walk over a
// NUL-separated name list, the key/value lines of a whole section, and the C runtime's atoi.
// Both ini helper classes (the terminal's and the updater's) read through these.

#include "platform/core/WinDef.h"

#include <functional>
#include <string>
#include <string_view>

namespace util {

// What a profile read tells of a result cut by its buffer: a value reports size - 1 characters,
// a list (double-NUL ended) size - 2.
enum class ProfileCut { Value = 1, List = 2 };

// Calls read(buffer, size) with a buffer of 256 bytes, doubled while the result reported fills
// it, until size reaches maxBuffer; returns the text read (its length as reported, at most the
// buffer's).
std::string ReadGrowingProfile(const std::function<DWORD(char* buffer, DWORD size)>& read, ProfileCut cut,
                               DWORD maxBuffer);

// Visits each name of a NUL-separated list, up to its empty name or its end.
void ForEachProfileName(std::string_view list, const std::function<void(std::string_view name)>& visit);

// Reads the whole section (at most 65,535 bytes) and visits the text before and after the first
// '=' of every line that holds one, in file order; lines without '=' are skipped.
void ForEachProfileEntry(const char* path, const char* section,
                         const std::function<void(std::string_view key, std::string_view value)>& visit);

// Atoi as the C runtime of the system has it: blanks, optional sign, leading digits; values out
// of range saturate.
int ProfileAtoi(const char* text);

}  // namespace util
