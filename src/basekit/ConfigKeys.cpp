/*
 * Looks up one setting in the key file of the program folder and reports a missing one on standard
 * error. The lookup clears the caller's string first, so a failed call never leaves an old value
 * behind.
 */
#include "src/basekit/ConfigKeys.h"

#include "platform/core/Profile.h"
#include "src/basekit/PathUtil.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

namespace util {

namespace {

constexpr DWORD kMaxValueBytes = 1024;

// Each missing entry is reported once per run, so a feature asked for again and again does not
// flood the output.
void ReportMissing(const std::string& section, const std::string& key) {
    static std::mutex lock;
    static std::set<std::string> reported;
    const std::string name = section + "/" + key;
    {
        // The lock covers only the set; insert tells whether the name is new, so one thread alone
        // goes on to print.
        std::lock_guard<std::mutex> guard(lock);
        if (!reported.insert(name).second) return;
    }
    std::fprintf(
        stderr,
        "mktdesk: the entry \"%s\" of section [%s] is missing from %s; the feature that needs it is off\n",
        key.c_str(), section.c_str(), kConfigKeysFile);
}

}  // namespace

bool GetConfigKey(const char* section, const char* key, std::string& value) {
    value.clear();
    if (!section || !key) return false;
    const std::string path = GetModulePathEx(kConfigKeysFile);
    std::vector<char> buffer(kMaxValueBytes, '\0');
    // The buffer size includes the terminating zero, so at most 1023 bytes of a value are
    // returned.
    const DWORD length =
        GetPrivateProfileString(section, key, "", buffer.data(), kMaxValueBytes, path.c_str());
    if (length == 0) {
        ReportMissing(section, key);
        return false;
    }
    value.assign(buffer.data(), length);
    return true;
}

}  // namespace util
