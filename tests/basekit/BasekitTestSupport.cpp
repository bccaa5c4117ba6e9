/*
 * Wraps the platform's display and message loop for the event centre tests; the headless display
 * goes in before the centre is first created.
 */
#include "tests/basekit/BasekitTestSupport.h"

#include "src/basekit/EventCenter.h"

#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"

namespace basekittest {

void PrepareEventCenter() {
    platform::display::InstallHeadless();
    GetEventCenter();
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    return platform::ui::PumpUntil(done, timeoutMs);
}

void PumpFor(int ms) {
    // The condition never holds, so the pump runs for the whole time.
    platform::ui::PumpUntil([] { return false; }, ms);
}

}  // namespace basekittest
