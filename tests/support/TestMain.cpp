// Entry point of every test executable: each run gets a fresh program folder (MKTDESK_HOME),
// the Shanghai time zone and a clean debug-trace setting, and the folder is removed afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Plain data only: these are set before the ordinary static initialisers run, which would
// otherwise construct (and so clear) a std::string afterwards.
bool g_ownFolder = false;
char g_home[4096] = {};

// Runs before the static initialisers of the libraries under test, some of which read the
// program folder while they start.
__attribute__((constructor(101))) void PrepareEnvironment() {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    if (const char* given = std::getenv("MKTDESK_HOME"); given && *given) return;
    const char* tmp = std::getenv("TMPDIR");
    snprintf(g_home, sizeof g_home, "%s/mktdesk-test-XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(g_home)) std::abort();
    setenv("MKTDESK_HOME", g_home, 1);
    g_ownFolder = true;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    if (g_ownFolder) {
        std::error_code ec;
        std::filesystem::remove_all(g_home, ec);
    }
    return rc;
}
