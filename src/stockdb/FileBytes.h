#pragma once
// Whole-file reads and atomic whole-file writes for the local market-data files.

#include <optional>
#include <string>
#include <string_view>

namespace stockdb::detail {

// The whole file; nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const char* path);

// Replaces the file with bytes atomically (temporary file in the same folder, then rename),
// creating its folder first when missing. False, with the old file untouched, on failure.
bool ReplaceFileBytes(const char* path, std::string_view bytes);

}  // namespace stockdb::detail
