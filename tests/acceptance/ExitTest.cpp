// Exit: the exit prompt (cancel keeps the program, "退出" ends it), the settings written on the
// way out, each file replaced whole, and a second start on the same program folder that finds
// them and comes up the same way.

#include "tests/acceptance/Harness.h"

#include "platform/core/CodePage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <regex>

namespace acceptance {

namespace {

namespace fs = std::filesystem;

struct FileState {
    ino_t inode = 0;
    off_t size = 0;
    bool operator==(const FileState&) const = default;
};

// Every file of the program folder by its path inside it.
std::map<std::string, FileState> Snapshot(const fs::path& folder) {
    std::map<std::string, FileState> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        struct stat st {};
        if (stat(e.path().c_str(), &st) != 0) continue;
        files[fs::relative(e.path(), folder).string()] = FileState{st.st_ino, st.st_size};
    }
    return files;
}

}  // namespace

TEST_P(Acceptance, ExitPromptSavesAndASecondStartFindsTheSettings) {
    ASSERT_TRUE(servers->Start());
    keepFolder = true;
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();

    // Cancel keeps the program running.
    ASSERT_TRUE(AskToExit());
    Window prompt;
    ASSERT_TRUE(WaitFor([&] { return bool(prompt = ExitPrompt()); }));
    Png(prompt, "exit_prompt");
    const Window exitButton = Child(prompt, "Button", 1);
    const Window cancelButton = Child(prompt, "Button", 2);
    ASSERT_TRUE(exitButton);
    ASSERT_TRUE(cancelButton);
    EXPECT_EQ(exitButton.caption, U8(u8"退出"));
    EXPECT_EQ(cancelButton.caption, U8(u8"取消"));
    ClickCentre(cancelButton);
    ASSERT_TRUE(WaitFor([&] { return !ExitPrompt(); }));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Running());
    EXPECT_TRUE(MainFrame());

    // The settings files as they are before the exit, held open: their old contents stay
    // readable, and their numbers cannot pass to the files that replace them.
    struct Held {
        const char* name;
        int fd;
        std::string bytes;
    };
    std::vector<Held> held;
    for (const char* file : {"config_custom.ini", "config_sys.ini"}) {
        const fs::path path = Folder() / file;
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << file;
        held.push_back(Held{file, fd, testsupport::ReadBytes(path)});
    }

    // "退出" ends it with status 0 (ExitProgram asks and answers the prompt the same way).
    ASSERT_TRUE(ExitProgram());
    // The settings were written on the way out, each file replaced whole (a new file renamed
    // over the old one, which was never written into), and no temporary file is left behind.
    for (Held& h : held) {
        struct stat old {};
        struct stat now {};
        ASSERT_EQ(fstat(h.fd, &old), 0);
        ASSERT_EQ(stat((Folder() / h.name).c_str(), &now), 0);
        EXPECT_NE(old.st_ino, now.st_ino) << h.name << " was not replaced on exit";
        std::string kept(static_cast<size_t>(old.st_size), '\0');
        EXPECT_EQ(pread(h.fd, kept.data(), kept.size(), 0), static_cast<ssize_t>(kept.size()));
        EXPECT_EQ(kept, h.bytes) << h.name << " was written in place";
        close(h.fd);
    }
    for (const auto& [path, state] : Snapshot(Folder())) EXPECT_FALSE(path.ends_with(".tmp")) << path;
    const std::string custom = platform::GbkToUtf8(testsupport::ReadBytes(Folder() / "config_custom.ini"));
    // The server's trading date (the shipped file has none) and the value bar's place.
    EXPECT_NE(custom.find(U8(u8"交易日期=20240105")), std::string::npos) << custom;
    EXPECT_NE(custom.find(U8(u8"[主窗体]")), std::string::npos) << custom;

    // The second start finds the folder as the first left it: the same main window, the value
    // bar where it was saved.
    ASSERT_TRUE(LogIn());
    const Window again = MainFrame();
    EXPECT_EQ(again.rect.left, frame.rect.left);
    EXPECT_EQ(again.rect.Width(), frame.rect.Width());
    EXPECT_EQ(again.rect.Height(), frame.rect.Height());
    Window valueBar;
    for (const Window& w : Windows())
        if (w.caption == U8(u8"查价")) valueBar = w;
    ASSERT_TRUE(valueBar);
    const std::string place =
        "Left=" + std::to_string(valueBar.rect.left) + "\r?\nTop=" + std::to_string(valueBar.rect.top);
    EXPECT_TRUE(std::regex_search(custom, std::regex(place))) << place << "\n" << custom;
    Png(again, "second_start");
}

}  // namespace acceptance
