#include "src/datalink/PasswordFile.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

std::string Unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// user "trader01" (8 bytes: two blocks) and password "pw" (one block) under the shipped key,
// computed by a separate model of the cipher and the file layout.
const std::string kKnownFile = Unhex("02376a9e1d49865f9ae24f8055a835d4be01f6d40b13076a47ff");

class PasswordFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The settings file of keys as it ships.
        fs::copy_file(testsupport::SourceDir() / "resources" / "config_keys.ini", KeysFile(),
                      fs::copy_options::overwrite_existing);
        fs::remove(PassportFile());
    }

    static fs::path KeysFile() { return testsupport::ProgramFolder() / "config_keys.ini"; }
    static fs::path PassportFile() { return testsupport::ProgramFolder() / "passport.dat"; }
    static unsigned Mode() {
        struct stat st {};
        return stat(PassportFile().c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
    }

    static void Store(const CString& user, const CString& password) {
        CMyPasswordFile file;
        file.SetUserPassword(user, password);
    }
    static std::pair<std::string, std::string> Read(bool* ok = nullptr) {
        CMyPasswordFile file;
        CString user = "stale";
        CString password = "stale";
        const bool read = file.GetUserPassword(user, password);
        if (ok) *ok = read;
        return {std::string(user), std::string(password)};
    }
};

TEST_F(PasswordFileTest, WritesTheKnownLayoutOwnerOnly) {
    Store("trader01", "pw");
    EXPECT_EQ(ReadBytes(PassportFile()), kKnownFile);
    EXPECT_EQ(Mode(), 0600u);
}

TEST_F(PasswordFileTest, ReadsAFileWrittenByTheFormat) {
    WriteBytes(PassportFile(), kKnownFile);
    bool ok = false;
    EXPECT_EQ(Read(&ok), std::make_pair(std::string("trader01"), std::string("pw")));
    EXPECT_TRUE(ok);
}

TEST_F(PasswordFileTest, RoundTripsUpToTheLongestReadableText) {
    const std::string chinese95 = [] {
        std::string s;
        for (int i = 0; i < 95; ++i) s += "中";
        return s;
    }();
    struct Case {
        std::string text;
        std::string stored;
        size_t itemBytes;  // 1 + 8 * blocks
    };
    const Case cases[] = {
        {"", "", 9},
        {"1234567", "1234567", 9},
        {"12345678", "12345678", 17},
        {std::string(190, 'u'), std::string(190, 'u'), 193},
        {std::string(191, 'u'), std::string(191, 'u'), 193},
        {std::string(192, 'u'), std::string(191, 'u'), 193},  // would need 25 blocks: cut
        {std::string(199, 'u'), std::string(191, 'u'), 193},
        {std::string(250, 'u'), std::string(191, 'u'), 193},
        {chinese95 + "ab", chinese95 + "a", 193},
        {chinese95 + "中", chinese95, 193},  // never cut inside a character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        Store(c.text.c_str(), "p");
        EXPECT_EQ(ReadBytes(PassportFile()).size(), c.itemBytes + 9);
        EXPECT_EQ(Read(), std::make_pair(c.stored, std::string("p")));
        Store("u", c.text.c_str());
        EXPECT_EQ(Read(), std::make_pair(std::string("u"), c.stored));
    }
}

TEST_F(PasswordFileTest, MissingFileGivesFalseAndEmptyTexts) {
    bool ok = true;
    EXPECT_EQ(Read(&ok), std::make_pair(std::string(), std::string()));
    EXPECT_FALSE(ok);
}

TEST_F(PasswordFileTest, DamagedFilesGiveAnEmptyPair) {
    const std::string user = kKnownFile.substr(0, 17);
    const std::string cases[] = {
        "",                                                                      // empty file
        std::string(1, '\0') + kKnownFile,                                       // a block count of 0
        std::string(1, '\x19') + std::string(200, 'x') + kKnownFile.substr(17),  // 25 blocks
        kKnownFile.substr(0, 12),                                                // fewer bytes than announced
        user,                                   // the password item is missing
        user + "\x02" + kKnownFile.substr(18),  // the password item is short
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        WriteBytes(PassportFile(), bytes);
        bool ok = false;
        EXPECT_EQ(Read(&ok), std::make_pair(std::string(), std::string()));
        EXPECT_TRUE(ok);
    }
}

TEST_F(PasswordFileTest, UnchangedPairWritesNothing) {
    {
        CMyPasswordFile file;
        file.SetUserPassword("", "");  // what a fresh object holds
    }
    EXPECT_FALSE(fs::exists(PassportFile()));

    WriteBytes(PassportFile(), kKnownFile);
    fs::permissions(PassportFile(), fs::perms(0644));
    {
        CMyPasswordFile file;
        CString user;
        CString password;
        ASSERT_TRUE(file.GetUserPassword(user, password));
        file.SetUserPassword(user, password);
    }
    EXPECT_EQ(Mode(), 0644u);  // not rewritten
    EXPECT_EQ(ReadBytes(PassportFile()), kKnownFile);
}

TEST_F(PasswordFileTest, ClearKeepsTheFileWithTwoEmptyItems) {
    WriteBytes(PassportFile(), kKnownFile);
    fs::permissions(PassportFile(), fs::perms(0644));
    {
        CMyPasswordFile file;
        file.Clear();
    }
    EXPECT_EQ(ReadBytes(PassportFile()).size(), 18u);
    EXPECT_EQ(Mode(), 0600u);  // an older, readable file is made owner-only
    bool ok = false;
    EXPECT_EQ(Read(&ok), std::make_pair(std::string(), std::string()));
    EXPECT_TRUE(ok);
}

TEST_F(PasswordFileTest, SaveWritesOnceAndTheObjectKeepsWhatItLoaded) {
    CMyPasswordFile file;
    file.SetUserPassword("first", "one");
    file.Save();
    const std::string written = ReadBytes(PassportFile());
    fs::remove(PassportFile());
    file.Save();  // nothing changed since: nothing written
    EXPECT_FALSE(fs::exists(PassportFile()));
    WriteBytes(PassportFile(), written);

    CString user;
    CString password;
    ASSERT_TRUE(file.GetUserPassword(user, password));
    EXPECT_EQ(std::string(user), "first");
    WriteBytes(PassportFile(), kKnownFile);  // later changes of the file are not read again
    ASSERT_TRUE(file.GetUserPassword(user, password));
    EXPECT_EQ(std::string(user), "first");
}

TEST_F(PasswordFileTest, WithoutItsKeyTheFeatureIsOff) {
    WriteBytes(KeysFile(), "[other]\r\nSomething=1\r\n");
    WriteBytes(PassportFile(), kKnownFile);
    bool ok = true;
    EXPECT_EQ(Read(&ok), std::make_pair(std::string(), std::string()));
    EXPECT_FALSE(ok);

    fs::remove(PassportFile());
    Store("someone", "secret");
    EXPECT_FALSE(fs::exists(PassportFile()));
}

}  // namespace
