#pragma once
// Debug output of a step with the moment it happened, for finding where a span of the program's
// time goes (start-up above all): "<text> at <ms> ms" on the monotonic clock
// (std::chrono::steady_clock), which a tool timing the program from outside reads too.

#include <string>

namespace platform {

// GBK text; nothing is formatted while debug output is off.
void OutputTimedDebugString(const std::string& text);

}  // namespace platform
