#include "src/basekit/MiscUtil.h"

#include "platform/core/Spawn.h"

#include <string>
#include <system_error>
#include <thread>

namespace util {

int FloatCompare(float a, float b) {
    // Extended precision, as the comparison was made on the x87 stack.
    const long double x = a;
    const long double y = b;
    const long double epsilon = 0.00001L;
    return (y - epsilon < x && x < y + epsilon) ? 1 : 0;
}

void AsyncPlaySound(const char* fileName, unsigned int count) {
    if (!fileName) return;
    const int times = static_cast<int>(count);  // compared as a signed number: 0 or less plays nothing
    if (times <= 0) return;
    try {
        std::thread([name = std::string(fileName), times] {
            // Synchronous plays one after the other; a file that cannot be played is skipped,
            // with no default sound instead.
            for (int i = 0; i < times; ++i)
                PlaySound(name.c_str(), nullptr, SND_FILENAME | SND_SYNC | SND_NODEFAULT);
        }).detach();
    } catch (const std::system_error&) {
        // No thread could be started: the sound is skipped, as one that cannot be played.
    }
}

}  // namespace util
