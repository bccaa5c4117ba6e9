// Entry point of every test executable: each run gets a fresh program folder (MKTDESK_HOME),
// the Shanghai time zone and a clean debug-trace setting, and the folder is removed afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

bool g_ownFolder = false;
std::string g_home;

// Runs before the static initialisers of the libraries under test, some of which read the
// program folder while they start.
__attribute__((constructor(101))) void PrepareEnvironment() {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    if (const char* given = std::getenv("MKTDESK_HOME"); given && *given) {
        g_home = given;
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "mktdesk-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    g_home = pattern;
    setenv("MKTDESK_HOME", g_home.c_str(), 1);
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
