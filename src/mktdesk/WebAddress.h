#pragma once
// The one check of the addresses the terminal opens or downloads from outside input (messages,
// list files).

#include <cstddef>

namespace mktdesk {

// Only web addresses are opened from messages: "http://" or "https://" (any case) followed by a
// host, without control characters.
bool IsWebAddress(const char* text, size_t maxLength);

}  // namespace mktdesk
