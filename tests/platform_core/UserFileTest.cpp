// The one reader and writer of the user's files: damaged and unreadable files set aside whole
// under a name the notice gives, whole records kept and written again, a file that could not
// be set aside never replaced, write failures said, and the temporary files of a save cut off
// by a kill removed.
#include "platform/core/UserFile.h"

#include "platform/core/Path.h"
#include "platform/core/Profile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const platform::UserFileKind kKind{"测试文件", "其中完整的记录已保留。", "已使用缺省值。",
                                   "这次的修改没有保存。"};

// A format of 4-byte records behind "REC1": damaged when the header is wrong or a record is
// cut; the whole records are kept.
platform::UserFileCheck CheckRecords(std::string_view bytes, std::vector<std::string>* records) {
    platform::UserFileCheck check;
    if (bytes.substr(0, 4) != "REC1") {
        check.damaged = true;
        return check;
    }
    const size_t whole = (bytes.size() - 4) / 4;
    for (size_t i = 0; i < whole && records; ++i) records->emplace_back(bytes.substr(4 + 4 * i, 4));
    check.damaged = (bytes.size() - 4) % 4 != 0;
    if (check.damaged) check.mended = std::string(bytes.substr(0, 4 + 4 * whole));
    return check;
}

class UserFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = testsupport::MakeTempDir("userfiles");
        m_file = m_dir / "user.dat";
        platform::TakeUserFileNotices();
    }
    void TearDown() override {
        fs::permissions(m_dir, fs::perms::owner_all);
        platform::TakeUserFileNotices();
    }

    std::string Win(const fs::path& native) const { return platform::FromNativePath(native.string()); }
    std::string Path() const { return Win(m_file); }
    platform::UserFileState Read(std::vector<std::string>* records = nullptr, std::string* kept = nullptr) {
        return platform::ReadUserFile(
            Path().c_str(), 64, kKind, [&](std::string_view b) { return CheckRecords(b, records); }, kept);
    }
    static std::string Texts(const std::vector<platform::UserFileNotice>& notices) {
        return platform::UserFileNoticesText(notices);
    }

    fs::path m_dir;
    fs::path m_file;
};

// What becomes of a file of each kind of damage: the records kept, the file in place, the copy.
TEST_F(UserFileTest, DamagedFilesAreSetAsideAndTheirWholeRecordsKept) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> kept;
        std::optional<std::string> inPlace;  // the file afterwards; nullopt: none
    } cases[] = {
        {"cut inside a record", "REC1aaaabbbbcc", {"aaaa", "bbbb"}, "REC1aaaabbbb"},
        {"random bytes", "\x91\x02zz\xff", {}, std::nullopt},
        {"empty", "", {}, std::nullopt},
        {"longer than the cap", "REC1" + std::string(64, 'x'), std::vector<std::string>(15, "xxxx"),
         "REC1" + std::string(60, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_dir);
        testsupport::WriteBytes(m_file, c.bytes);
        std::vector<std::string> records;
        std::string kept;
        EXPECT_EQ(Read(&records, &kept), platform::UserFileState::Mended);
        EXPECT_EQ(records, c.kept);
        EXPECT_EQ(kept, Path() + ".bak");
        EXPECT_EQ(testsupport::ReadBytes(m_dir / "user.dat.bak"), c.bytes);
        if (c.inPlace)
            EXPECT_EQ(testsupport::ReadBytes(m_file), *c.inPlace);
        else
            EXPECT_FALSE(fs::exists(m_file));
        // One notice names the file and its copy, as the file manager shows them.
        const std::vector<platform::UserFileNotice> notices = platform::TakeUserFileNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].kind, platform::UserFileNotice::Kind::Damaged);
        EXPECT_EQ(notices[0].text, "测试文件 " + platform::ShownPath(Path()) + " 已损坏，原文件已另存为 " +
                                       platform::ShownPath(Path() + ".bak") + "。其中完整的记录已保留。");
        EXPECT_EQ(platform::UserFileNoticesCaption(notices), "文件损坏");
    }
}

TEST_F(UserFileTest, SoundAndMissingFilesAreReadAsTheyAre) {
    EXPECT_EQ(Read(), platform::UserFileState::Missing);
    fs::create_directories(m_file);  // a folder in the file's place: its writers will say so
    EXPECT_EQ(Read(), platform::UserFileState::Missing);
    fs::remove(m_file);
    testsupport::WriteBytes(m_file, "REC1abcd");
    std::vector<std::string> records;
    EXPECT_EQ(Read(&records), platform::UserFileState::Sound);
    EXPECT_EQ(records, std::vector<std::string>{"abcd"});
    EXPECT_EQ(testsupport::ReadBytes(m_file), "REC1abcd");
    EXPECT_FALSE(fs::exists(m_dir / "user.dat.bak"));
    EXPECT_TRUE(platform::TakeUserFileNotices().empty());
}

// An earlier copy is never replaced: the next one takes the next free name.
TEST_F(UserFileTest, AnEarlierCopyIsKept) {
    testsupport::WriteBytes(m_file, "first");
    Read();
    testsupport::WriteBytes(m_file, "second");
    std::string kept;
    Read(nullptr, &kept);
    EXPECT_EQ(kept, Path() + ".bak2");
    EXPECT_EQ(testsupport::ReadBytes(m_dir / "user.dat.bak"), "first");
    EXPECT_EQ(testsupport::ReadBytes(m_dir / "user.dat.bak2"), "second");
}

// A file the user may not read is set aside with its bits, so whoever restores the permission
// finds it whole; the user's next change goes to a fresh file.
TEST_F(UserFileTest, AnUnreadableFileIsSetAsideAndTheNextChangeSaved) {
    testsupport::WriteBytes(m_file, "REC1abcd");
    fs::permissions(m_file, fs::perms::none);
    {
        const testsupport::WithoutFileOverride asUser;
        EXPECT_EQ(Read(), platform::UserFileState::Unreadable);
        EXPECT_TRUE(platform::WriteUserFile(Path().c_str(), "REC1new!", kKind));
    }
    const std::vector<platform::UserFileNotice> notices = platform::TakeUserFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, platform::UserFileNotice::Kind::Unreadable);
    EXPECT_EQ(notices[0].text, "测试文件 " + platform::ShownPath(Path()) +
                                   " 无法读取(拒绝访问)，原文件已另存为 " +
                                   platform::ShownPath(Path() + ".bak") + "。已使用缺省值。");
    EXPECT_EQ(testsupport::ReadBytes(m_file), "REC1new!");
    fs::permissions(m_dir / "user.dat.bak", fs::perms::owner_read);
    EXPECT_EQ(testsupport::ReadBytes(m_dir / "user.dat.bak"), "REC1abcd");
}

// In a folder that cannot be written nothing can be set aside: the file is left as it is, said,
// and never replaced for the rest of the run; reading it again says nothing new.
TEST_F(UserFileTest, AFileThatCannotBeSetAsideIsNeverReplaced) {
    const std::string damaged = "REC1aaaab";
    testsupport::WriteBytes(m_file, damaged);
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    std::vector<std::string> records;
    {
        const testsupport::WithoutFileOverride asUser;
        EXPECT_EQ(Read(&records), platform::UserFileState::Mended);
    }
    EXPECT_EQ(records, std::vector<std::string>{"aaaa"});
    std::vector<platform::UserFileNotice> notices = platform::TakeUserFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].keptAs.empty());
    EXPECT_NE(notices[0].text.find("也无法另存"), std::string::npos) << notices[0].text;
    EXPECT_TRUE(platform::IsUserFileHeld(Path().c_str()));
    // Even once the folder may be written again, the file is not replaced in this run.
    fs::permissions(m_dir, fs::perms::owner_all);
    EXPECT_FALSE(platform::WriteUserFile(Path().c_str(), "REC1bbbb", kKind));
    EXPECT_EQ(testsupport::ReadBytes(m_file), damaged);
    records.clear();
    EXPECT_EQ(Read(&records), platform::UserFileState::Mended);
    EXPECT_EQ(records, std::vector<std::string>{"aaaa"});
    notices = platform::TakeUserFileNotices();
    ASSERT_EQ(notices.size(), 1u) << Texts(notices);
    EXPECT_EQ(notices[0].kind, platform::UserFileNotice::Kind::NotWritten);
    EXPECT_FALSE(fs::exists(m_dir / "user.dat.bak"));
}

// A write that fails leaves the old file whole and says which file and why, once however many
// writes fail before the user has seen it.
TEST_F(UserFileTest, AFailedWriteIsSaidOnce) {
    testsupport::WriteBytes(m_file, "REC1old.");
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    {
        const testsupport::WithoutFileOverride asUser;
        EXPECT_FALSE(platform::WriteUserFile(Path().c_str(), "REC1new.", kKind));
        EXPECT_FALSE(platform::WriteUserFile(Path().c_str(), "REC1new.", kKind));
    }
    EXPECT_EQ(testsupport::ReadBytes(m_file), "REC1old.");
    const std::vector<platform::UserFileNotice> notices = platform::TakeUserFileNotices();
    ASSERT_EQ(notices.size(), 1u) << Texts(notices);
    EXPECT_EQ(notices[0].text,
              "测试文件 " + platform::ShownPath(Path()) + " 无法写入：拒绝访问。这次的修改没有保存。");
    EXPECT_EQ(platform::UserFileNoticesCaption(notices), "文件无法保存");
}

// The hook hears of every new notice; the notices wait until taken, one paragraph each.
TEST_F(UserFileTest, TheHookHearsOfEachNotice) {
    static int heard = 0;
    heard = 0;
    platform::SetUserFileNoticeHook([] { ++heard; });
    testsupport::WriteBytes(m_file, "bad");
    testsupport::WriteBytes(m_dir / "other.dat", "worse");
    Read();
    platform::ReadUserFile(Win(m_dir / "other.dat").c_str(), 64, kKind,
                           [](std::string_view b) { return CheckRecords(b, nullptr); });
    platform::SetUserFileNoticeHook(nullptr);
    EXPECT_EQ(heard, 2);
    const std::vector<platform::UserFileNotice> notices = platform::TakeUserFileNotices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(Texts(notices), notices[0].text + "\n\n" + notices[1].text);
    EXPECT_TRUE(platform::TakeUserFileNotices().empty());
}

// Settings files: a damaged one keeps its readable keys; a sound or missing one is left alone.
TEST_F(UserFileTest, ADamagedSettingsFileKeepsItsReadableKeys) {
    const fs::path ini = m_dir / "settings.ini";
    // Random bytes, then the section a writer appended behind them (as a login does).
    std::string damaged;
    for (int i = 0; i < 2048; ++i) damaged += static_cast<char>((i * 2654435761u) >> 9);
    damaged += "\n[基本配置]\r\n默认服务器IP=127.0.0.1\r\n默认服务器PORT=17709\r\n";
    testsupport::WriteBytes(ini, damaged);
    EXPECT_EQ(platform::ReadUserProfile(Win(ini).c_str(), kKind), platform::UserFileState::Mended);
    EXPECT_EQ(testsupport::ReadBytes(m_dir / "settings.ini.bak"), damaged);
    char value[64] = {};
    GetPrivateProfileString("基本配置", "默认服务器IP", "", value, sizeof value, Win(ini).c_str());
    EXPECT_STREQ(value, "127.0.0.1");
    EXPECT_EQ(GetPrivateProfileInt("基本配置", "默认服务器PORT", 0, Win(ini).c_str()), 17709u);
    // Mended once: the file is sound now and stays as it is.
    const std::string now = testsupport::ReadBytes(ini);
    platform::TakeUserFileNotices();
    EXPECT_EQ(platform::ReadUserProfile(Win(ini).c_str(), kKind), platform::UserFileState::Sound);
    EXPECT_EQ(testsupport::ReadBytes(ini), now);
    EXPECT_TRUE(platform::TakeUserFileNotices().empty());
}

TEST_F(UserFileTest, WhatASettingsFileKeeps) {
    struct Case {
        const char* what;
        std::string text;
        bool damaged;
        std::optional<std::string> kept;
    } cases[] = {
        {"sound", "; 注释\r\n[基本配置]\r\n交易日期=20240105\r\nNoEquals\r\n\r\n", false, std::nullopt},
        {"a value cut short", "[a]\r\nx=1\r\ny=12", true, "[a]\r\nx=1\r\n"},
        {"a key cut short", "[a]\r\nx=1\r\nIsShowOLCo", true, "[a]\r\nx=1\r\n"},
        {"a section cut short", "[a]\r\nx=1\r\n[UsedInd", true, "[a]\r\nx=1\r\n"},
        {"cut inside a character", "[a]\r\nx=1\r\n\xD6", true, "[a]\r\nx=1\r\n"},
        {"a line of control bytes", "[a]\r\n\x01\x02\r\ny=2\r\n", true, "[a]\r\ny=2\r\n"},
        {"empty", "", true, std::nullopt},
        {"nothing readable", "\x01\x02\x03", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::UserFileCheck check = platform::CheckProfileText(c.text);
        EXPECT_EQ(check.damaged, c.damaged);
        EXPECT_EQ(check.mended, c.kept);
    }
}

// Temporary files of saves whose process is gone are removed; those of a running process and
// every other file stay.
TEST_F(UserFileTest, TemporaryFilesOfAKilledSaveAreRemoved) {
    // A child that ends at once gives a process id that no process has now.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    const std::string gone = std::to_string(child);
    const std::string alive = std::to_string(getpid());
    const fs::path sub = m_dir / "sub";
    const std::vector<fs::path> removed = {m_dir / (".user.dat." + gone + ".3.tmp"),
                                           sub / (testsupport::U8(u8".传统配色.uic.") + gone + ".8.tmp")};
    const std::vector<fs::path> kept = {m_dir / (".user.dat." + alive + ".1.tmp"), m_dir / "user.dat",
                                        m_dir / (".user.dat." + gone + ".x.tmp"),
                                        m_dir / ("user." + gone + ".3.tmp"),
                                        m_dir / (".user.dat." + gone + ".3.tmp.bak")};
    for (const fs::path& p : removed) testsupport::WriteBytes(p, "half");
    for (const fs::path& p : kept) testsupport::WriteBytes(p, "keep");
    EXPECT_EQ(platform::RemoveStaleTempFiles(Win(m_dir).c_str(), false), 1u);
    EXPECT_TRUE(fs::exists(removed[1])) << "not recursive";
    EXPECT_EQ(platform::RemoveStaleTempFiles(Win(m_dir).c_str(), true), 1u);
    for (const fs::path& p : removed) EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
}

}  // namespace
