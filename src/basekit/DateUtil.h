#pragma once
// Date and time formatting by a letter pattern.

#include <cstdint>
#include <string>

namespace util {

// Formats a time (seconds since 1970, on the exchange's clock whatever the machine's zone; the
// current time when `time` is null) by
// a pattern: Y year (4 digits), y year mod 100, m month, d day, H hour, i minute, s second
// (all two digits, zero-padded); any other character stands for itself.
// "ymdHi" gives the ten-digit minute stamp the system uses. A null pattern gives "".
std::string GetDate(const char* pattern, const int32_t* time = nullptr);

}  // namespace util
