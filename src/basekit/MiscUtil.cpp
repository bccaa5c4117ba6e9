#include "src/basekit/MiscUtil.h"

#include <cmath>
#include <memory>
#include <string>
#include <thread>

namespace util {

int FloatCompare(float a, float b) {
    // Extended precision, as the comparison was made on the x87 stack.
    const long double x = a;
    const long double y = b;
    const long double epsilon = 0.00001L;
    return (y - epsilon < x && x < y + epsilon) ? 1 : 0;
}

namespace {

// FIXME: plays nothing until the platform provides PlaySound.
bool PlaySoundFileOnce(const std::string& /*fileName*/) { return false; }

}  // namespace

void AsyncPlaySound(const char* fileName, unsigned int count) {
    if (!fileName) return;
    const int times = static_cast<int>(count);  // compared as a signed number: 0 or less plays nothing
    std::thread([name = std::string(fileName), times] {
        for (int i = 0; i < times; ++i) PlaySoundFileOnce(name);
    }).detach();
}

}  // namespace util
