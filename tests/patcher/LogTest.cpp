// The updater's log: line format, the enabled switch and the roll-over past the size limit.
#include "src/patcher/Log.h"

#include "platform/core/Process.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

// Gives each test an empty folder and the log path in two forms: the Windows one for CLog and the
// native one for reading the file back.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = testsupport::MakeTempDir("log");
        m_path = m_folder / "patcher_exe.log";
        m_windowsPath = platform::ToWindowsPath(m_path.string());
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_path;
    std::string m_windowsPath;
};

TEST_F(LogTest, WritesStampedLinesOnlyWhenEnabled) {
    CLog log;
    ASSERT_EQ(log.Init(m_windowsPath.c_str(), 2097152, 0), 1);
    EXPECT_EQ(log.WriteLine("hidden"), 1);
    EXPECT_EQ(log.WriteText(nullptr), 1);  // disabled: success, nothing written
    EXPECT_FALSE(std::filesystem::exists(m_path));

    log.m_nEnabled = 1;
    // The same null text succeeded above while the log was off; the argument matters only once it
    // is on.
    EXPECT_EQ(log.WriteText(nullptr), 0);
    EXPECT_EQ(log.WriteLineFormat("(code:%d)%s", 5, "正在对比组件版本信息..."), 1);
    EXPECT_EQ(log.WriteTextFormat("copy file fail.err=%d", 13), 1);
    const std::string text = testsupport::ReadBytes(m_path);
    // The stamp is date, time with milliseconds and a number in parentheses that may be negative,
    // then a colon and a space before the message.
    const std::regex line(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}:\d{3}\(-?\d+\): \(code:5\))");
    EXPECT_TRUE(std::regex_search(text, line)) << text;
    EXPECT_NE(text.find(std::string("正在对比组件版本信息...") + "\r\ncopy file fail.err=13"),
              std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 11), "fail.err=13");  // raw text: no stamp, no line break
}

// The size is compared before writing and only a larger one rolls over: at exactly 2097152 bytes
// the line is still appended, which takes the file past the limit, while at 2097153 the file
// becomes the backup first.
TEST_F(LogTest, RollsOverOnlyPastTheLimit) {
    struct Case {
        size_t existing;
        bool rolls;
    };
    for (const Case c : {Case{2097152, false}, Case{2097153, true}}) {
        SCOPED_TRACE(c.existing);
        std::filesystem::remove(m_path);
        // Known contents in the backup show whether it was replaced or left alone.
        testsupport::WriteBytes(m_path.string() + ".bak", "older backup");
        testsupport::WriteBytes(m_path, std::string(c.existing, 'x'));
        CLog log;
        log.Init(m_windowsPath.c_str(), 2097152, 0);
        log.m_nEnabled = 1;
        ASSERT_EQ(log.WriteLine("next"), 1);
        const std::string current = testsupport::ReadBytes(m_path);
        const std::string backup = testsupport::ReadBytes(m_path.string() + ".bak");
        if (c.rolls) {
            EXPECT_EQ(backup.size(), c.existing);  // the old log replaced the older backup
            EXPECT_LT(current.size(), 100u);       // the line went into a new file
            EXPECT_NE(current.find(": next\r\n"), std::string::npos);
        } else {
            EXPECT_EQ(backup, "older backup");
            EXPECT_GT(current.size(), c.existing);
        }
    }
}

TEST_F(LogTest, CutsLongMessagesWithoutSplittingACharacter) {
    CLog log;
    log.Init(m_windowsPath.c_str(), 1, 1);  // a limit below 1024 becomes 1024
    log.m_nEnabled = 1;
    std::string chinese;
    // Each character takes two bytes. With the leading "a", 1023 of them fill 1 + 2 * 1023 = 2047
    // bytes exactly, so a cut there must end on a whole character.
    for (int i = 0; i < 2000; ++i) chinese += "中";
    EXPECT_EQ(log.WriteLineFormat("%s", ("a" + chinese).c_str()), 1);
    const std::string text = testsupport::ReadBytes(m_path);
    // "a" plus whole characters: the message is cut at 2047 bytes, on a character boundary.
    const size_t colon = text.find(": ");
    ASSERT_NE(colon, std::string::npos);
    // Skips the ": " after the stamp and leaves out the closing line break, two bytes each, hence
    // the 4. With the colon at 30 and 2081 bytes in all, this takes 2047 bytes from position 32.
    const std::string message = text.substr(colon + 2, text.size() - colon - 4);
    EXPECT_EQ(message.size(), 2047u);
    EXPECT_EQ(message.substr(message.size() - 2), "中");
}

}  // namespace
