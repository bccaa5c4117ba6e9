// Starting the temporary copy of the updater, and opening links of the notes.
#include "src/patcher/Launch.h"
#include "tests/patcher/PatcherFixture.h"

#include "platform/core/Spawn.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using patchertest::ProgramFolder;
namespace fs = std::filesystem;

// Waits until the file exists and holds a complete last line.
std::string WaitForFile(const fs::path& path) {
    // Gives up after five seconds and returns empty text, which callers must treat as failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(path)) {
            const std::string text = testsupport::ReadBytes(path);
            // The shell creates the file before printf writes to it, so existence alone could
            // yield an empty or partial text; the final line break marks the end.
            if (!text.empty() && text.back() == '\n') return text;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

// The script writes three lines: its own path, the MKTDESK_HOME it was given and its arguments.
// Together they show which file ran, that it still knows the real program folder, and that "/main
// /s" arrived unchanged.
TEST(PatcherLaunch, TemporaryCopyRunsFromAPrivateFolder) {
    ProgramFolder folder;
    // The "updater" is a script that reports where it runs and what it was given.
    folder.Write(
        "patcher",
        "#!/bin/sh\nprintf '%s\\n%s\\n%s\\n' \"$0\" \"$MKTDESK_HOME\" \"$*\" > \"$MKTDESK_HOME/ran.txt\"\n");
    fs::permissions(folder / "patcher", fs::perms(0755));
    // A file planted where the Windows updater put its copy must never run.
    folder.Write("patcher_temp", "#!/bin/sh\ntouch \"$MKTDESK_HOME/planted-ran\"\n");
    fs::permissions(folder / "patcher_temp", fs::perms(0755));

    patcher::TemporaryCopy copy;
    ASSERT_TRUE(patcher::StartTemporaryCopy((folder / "patcher").string(), "/main /s",
                                            folder.Native().string(), &copy));
    const std::string report = WaitForFile(folder / "ran.txt");
    ASSERT_FALSE(report.empty());
    // The first line must be the path of the copy; the original would have reported its path in
    // the program folder.
    EXPECT_EQ(report, copy.path + "\n" + folder.Native().string() + "\n/main /s\n");

    const fs::path privateFolder = fs::path(copy.path).parent_path();
    EXPECT_TRUE(patcher::IsTemporaryCopy(copy.path));
    EXPECT_FALSE(patcher::IsTemporaryCopy((folder / "patcher").string()));
    EXPECT_NE(privateFolder, folder.Native());
    EXPECT_EQ(fs::path(copy.path).filename(), "patcher_temp");
    struct stat st {};
    ASSERT_EQ(stat(privateFolder.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions; 0700 means that only the owner
    // can list, enter or change the folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(testsupport::ReadBytes(copy.path), folder.Read("patcher"));
    EXPECT_FALSE(folder.Exists("planted-ran"));

    patcher::RemoveTemporaryCopy(copy.path);
    // The folder made for the copy has to go too, not just the file in it.
    EXPECT_FALSE(fs::exists(privateFolder));
    // Anything else is left alone.
    patcher::RemoveTemporaryCopy((folder / "patcher_temp").string());
    // This file has the same name as a real copy, so the name alone must not be enough for
    // removal.
    EXPECT_TRUE(folder.Exists("patcher_temp"));

    EXPECT_FALSE(
        patcher::StartTemporaryCopy((folder / "missing").string(), "/main", folder.Native().string()));
}

TEST(PatcherLaunch, NoteLinksOpenOnlyWebAddresses) {
    ProgramFolder folder;
    folder.Write("opener",
                 "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + (folder / "opened.txt").string() + "\"\n");
    fs::permissions(folder / "opener", fs::perms(0755));
    platform::SetUrlOpenerForTesting((folder / "opener").string());
    struct Case {
        const char* link;
        bool opens;
    };
    // The second case has spaces around it and an upper-case scheme. It is accepted, and the check
    // further down expects the spaces gone but the letters unchanged. An address with no host or
    // with a space inside is refused even though it starts with http.
    const Case cases[] = {
        {"http://example.invalid/help", true},
        {" HTTPS://example.invalid/a?b=c ", true},
        {"file:///etc/passwd", false},
        {"C:\\Windows\\System32\\cmd.exe", false},
        {"/bin/sh", false},
        {"javascript:alert(1)", false},
        {"http://", false},
        {"http://a b", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(patcher::OpenNoteLink(c.link), c.opens);
    }
    EXPECT_FALSE(patcher::OpenNoteLink(nullptr));
    const std::string opened = WaitForFile(folder / "opened.txt");
    // Both web addresses reached the opener, nothing else did.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string text = opened;
    // Each accepted link starts its own opener process, so WaitForFile may return after the first
    // line. Reading goes on until both lines are there or five seconds pass, and the checks below
    // do not depend on their order.
    while (std::count(text.begin(), text.end(), '\n') < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        text = testsupport::ReadBytes(folder / "opened.txt");
    }
    EXPECT_NE(text.find("http://example.invalid/help\n"), std::string::npos);
    EXPECT_NE(text.find("HTTPS://example.invalid/a?b=c\n"), std::string::npos);
    // An exact count, so a refused link that had reached the opener by now would show as a third
    // line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    // Clears the path set above, which points to a script in this test's own folder.
    platform::SetUrlOpenerForTesting("");
}

}  // namespace
