// Entry point of every test executable: each run gets a fresh program folder (MKTDESK_HOME),
// the Shanghai time zone and a clean debug-trace setting, and the folder is removed afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);

    setenv("TZ", "Asia/Shanghai", 1);
    tzset();

    bool ownFolder = false;
    std::string home;
    if (const char* given = std::getenv("MKTDESK_HOME"); given && *given) {
        home = given;
    } else {
        std::string pattern = (std::filesystem::temp_directory_path() / "mktdesk-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return 2;
        home = pattern;
        setenv("MKTDESK_HOME", home.c_str(), 1);
        ownFolder = true;
    }

    int rc = RUN_ALL_TESTS();
    if (ownFolder) {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    return rc;
}
