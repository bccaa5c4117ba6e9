#pragma once
// Keys and passwords of the libraries, read from "config_keys.ini" in the program folder.
//
// No library carries a secret in its code: each one keeps its keys in its own section of that
// file (e.g. "[datalink]"), shipped with the program. A key that is missing or empty disables
// only the feature that needs it: GetConfigKey returns false and says once, on standard error,
// which section and entry are missing (never a value).

#include <string>

namespace util {

// The file's name in the program folder.
constexpr const char* kConfigKeysFile = "config_keys.ini";

// The value of `key` in `section` (GBK bytes, as written). False when the file, the section or
// the key is missing, or the value is empty; `value` is then cleared.
bool GetConfigKey(const char* section, const char* key, std::string& value);

}  // namespace util
