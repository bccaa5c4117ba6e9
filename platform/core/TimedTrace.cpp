/*
 * Stamps a caller's text with the steady clock's reading in milliseconds and sends it to the debug
 * output, or returns early while that is off.
 */
#include "platform/core/TimedTrace.h"

#include "platform/core/Process.h"

#include <chrono>
#include <cstdio>

namespace platform {

void OutputTimedDebugString(const std::string& text) {
    if (!DebugOutputEnabled()) return;
    char at[48];
    std::snprintf(
        at, sizeof at, " at %.3f ms\n",
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    ::OutputDebugString((text + at).c_str());
}

}  // namespace platform
