#include "tools/quotesim/InstallationKeys.h"

#include "platform/core/Profile.h"

namespace quotesim {

// QUOTESIM_KEYS_FILE is given to this file alone: it is the one object of the simulator that
// carries a path of the checkout.
std::string InstallationKey(const char* section, const char* entry) {
    char value[256] = {};
    GetPrivateProfileString(section, entry, "", value, sizeof value, QUOTESIM_KEYS_FILE);
    return value;
}

}  // namespace quotesim
