#include "platform/core/Profile.h"

#include "platform/core/Path.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A literal with its embedded NULs.
template <size_t N>
std::string Lit(const char (&s)[N]) {
    return std::string(s, N - 1);
}

using testsupport::ReadBytes;
using testsupport::WriteBytes;

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = testsupport::MakeTempDir("profile");
        m_native = m_dir / "test.ini";
        m_path = platform::FromNativePath(m_native.string());
    }

    void Write(std::string_view bytes) { WriteBytes(m_native, bytes); }
    std::string Bytes() const { return ReadBytes(m_native); }
    const char* File() const { return m_path.c_str(); }

    // The string read and the value returned.
    std::pair<std::string, DWORD> Get(const char* section, const char* key, const char* def = "",
                                      DWORD size = 256) {
        std::vector<char> buffer(size + 8, '#');
        DWORD n = GetPrivateProfileString(section, key, def, buffer.data(), size, File());
        return {std::string(buffer.data()), n};
    }

    // The whole buffer after reading a NUL-separated list, and the value returned.
    std::pair<std::string, DWORD> GetList(const char* section, DWORD size = 256) {
        std::vector<char> buffer(size, '#');
        DWORD n = GetPrivateProfileString(section, nullptr, "ignored", buffer.data(), size, File());
        return {std::string(buffer.data(), size), n};
    }

    std::filesystem::path m_dir;
    std::filesystem::path m_native;
    std::string m_path;
};

constexpr const char* kSample =
    "; settings written by hand\r\n"
    "top=ignored\r\n"
    "[Main]\r\n"
    "  Name = Value One  \r\n"
    "Empty=\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Half=\"abc\r\n"
    "Equals=a=b\r\n"
    "NoEquals\r\n"
    "; comment inside\r\n"
    "[行情]\r\n"
    "服务器=上海一\r\n"
    "\r\n"
    "[ Other ]\r\n"
    "name=other";

TEST_F(ProfileTest, ReadsValuesWithWindowsRules) {
    Write(kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        const char* expected;
    } cases[] = {
        {"Main", "Name", "d", "Value One"},      // blanks around key and value dropped
        {"MAIN", "name", "d", "Value One"},      // names ignore ASCII case
        {" Main ", " Name ", "d", "Value One"},  // and blanks of the arguments
        {"Main", "Empty", "d", ""},              // present but empty: not the default
        {"Main", "Quoted", "d", "  spaced  "},   // matching quotes removed, inside kept
        {"Main", "Single", "d", "x"},
        {"Main", "Half", "d", "\"abc"},         // unmatched quote kept
        {"Main", "Equals", "d", "a=b"},         // the first '=' splits
        {"Main", "NoEquals", "d", "d"},         // a line without '=' has no value
        {"Main", "top", "d", "d"},              // lines before the first section belong nowhere
        {"Main", "missing", "dflt  ", "dflt"},  // default without trailing blanks
        {"Missing", "Name", nullptr, ""},
        {"行情", "服务器", "d", "上海一"},
        {"Other", "name", "d", "other"},  // last line without line end
        {"Main", "; comment inside", "d", "d"},
    };
    for (const auto& c : cases) {
        auto [text, n] = Get(c.section, c.key, c.def);
        EXPECT_EQ(text, c.expected) << c.section << "/" << c.key;
        EXPECT_EQ(n, std::string(c.expected).size()) << c.section << "/" << c.key;
    }
}

TEST_F(ProfileTest, MissingFileGivesDefaultsAndEmptyLists) {
    auto [text, n] = Get("Main", "Name", "fallback ");
    EXPECT_EQ(text, "fallback");
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetList(nullptr, 4), std::make_pair(Lit("\0\0##"), DWORD{0}));
    EXPECT_EQ(GetList("Main", 4), std::make_pair(Lit("\0\0##"), DWORD{0}));
    EXPECT_EQ(GetPrivateProfileInt("Main", "n", 42, File()), 42u);
    EXPECT_FALSE(std::filesystem::exists(m_native));
}

TEST_F(ProfileTest, ListsSectionsAndKeysNulSeparated) {
    Write(kSample);
    auto [names, n] = GetList(nullptr);
    EXPECT_EQ(names.substr(0, n + 1), Lit("Main\0行情\0Other\0\0"));
    std::tie(names, n) = GetList("main");
    EXPECT_EQ(names.substr(0, n + 1), Lit("Name\0Empty\0Quoted\0Single\0Half\0Equals\0NoEquals\0\0"));

    char buffer[256];
    n = GetPrivateProfileSectionNames(buffer, sizeof(buffer), File());
    EXPECT_EQ(std::string(buffer, n + 1), Lit("Main\0行情\0Other\0\0"));

    n = GetPrivateProfileSection("Main", buffer, sizeof(buffer), File());
    EXPECT_EQ(std::string(buffer, n + 1), Lit("Name=Value One\0Empty=\0Quoted=\"  spaced  \"\0Single='x'\0"
                                              "Half=\"abc\0Equals=a=b\0NoEquals\0\0"));
}

TEST_F(ProfileTest, TruncationReturnValues) {
    Write(kSample);
    // A value that does not fit is cut to size - 1 bytes and size - 1 is returned.
    EXPECT_EQ(Get("Main", "Name", "", 5), std::make_pair(std::string("Valu"), DWORD{4}));
    EXPECT_EQ(Get("Main", "Name", "", 9), std::make_pair(std::string("Value On"), DWORD{8}));
    EXPECT_EQ(Get("Main", "Name", "", 10), std::make_pair(std::string("Value One"), DWORD{9}));
    // Never half of a double-byte character; still size - 1 so callers know to grow.
    EXPECT_EQ(Get("行情", "服务器", "", 4), std::make_pair(std::string("上"), DWORD{3}));
    EXPECT_EQ(Get("Missing", "k", "long default", 5), std::make_pair(std::string("long"), DWORD{4}));
    EXPECT_EQ(Get("Main", "Name", "", 1), std::make_pair(std::string(), DWORD{0}));

    // A list that does not fit ends with two NULs and size - 2 is returned.
    EXPECT_EQ(GetList(nullptr, 8), std::make_pair(Lit("Main\0\0\0\0"), DWORD{6}));  // "行" would be split
    EXPECT_EQ(GetList(nullptr, 9), std::make_pair(Lit("Main\0行\0\0"), DWORD{7}));
    EXPECT_EQ(GetList(nullptr, 10), std::make_pair(Lit("Main\0行\0\0\0"), DWORD{8}));
    EXPECT_EQ(GetList(nullptr, 17).second, 16u);  // exactly fitting is not a cut
    EXPECT_EQ(GetList(nullptr, 16).second, 14u);

    char buffer[16];
    DWORD n = GetPrivateProfileSection("Main", buffer, sizeof(buffer), File());
    EXPECT_EQ(n, 14u);
    EXPECT_EQ(std::string(buffer, 16), Lit("Name=Value One\0\0"));
}

TEST_F(ProfileTest, ReadsIntegers) {
    Write("[n]\na=7\nb=  7\nc=-12\nd=0x1F\ne=12abc\nf=x\ng=\nh=\"5\"\ni=+3\n");
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"a", 7}, {"b", 7},  {"c", -12}, {"d", 31}, {"e", 12},
                 {"f", 0}, {"g", 99}, {"h", 5},   {"i", 3},  {"zz", 99}};
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("n", c.key, 99, File())), c.expected) << c.key;
}

TEST_F(ProfileTest, WritesKeepOtherLinesByteForByte) {
    Write(
        "; header comment\r\n"
        "[A]\r\n"
        "x = 1\r\n"
        "; note on y\r\n"
        "y=2\r\n"
        "\r\n"
        "; about B\r\n"
        "[B]\r\n"
        "z=3");
    ASSERT_TRUE(WritePrivateProfileString("a", "X", "10", File()));   // in place, file's spelling of the key
    ASSERT_TRUE(WritePrivateProfileString("A", "new", "n", File()));  // after the last entry of A
    ASSERT_TRUE(WritePrivateProfileString("B", "w", "4", File()));    // after a last line without line end
    ASSERT_TRUE(WritePrivateProfileString("C", "k", "v", File()));    // new section at the end
    EXPECT_EQ(Bytes(),
              "; header comment\r\n"
              "[A]\r\n"
              "x=10\r\n"
              "; note on y\r\n"
              "y=2\r\n"
              "new=n\r\n"
              "\r\n"
              "; about B\r\n"
              "[B]\r\n"
              "z=3\r\n"
              "w=4\r\n"
              "[C]\r\n"
              "k=v\r\n");
    EXPECT_EQ(Get("A", "x").first, "10");
}

TEST_F(ProfileTest, DeletesKeysAndSections) {
    Write("[A]\nx=1\ny=2\n[B]\n; b's note\nz=3\n[C]\nw=4\n");
    ASSERT_TRUE(WritePrivateProfileString("a", "Y", nullptr, File()));
    EXPECT_EQ(Bytes(), "[A]\nx=1\n[B]\n; b's note\nz=3\n[C]\nw=4\n");
    ASSERT_TRUE(WritePrivateProfileString("b", nullptr, nullptr, File()));
    EXPECT_EQ(Bytes(), "[A]\nx=1\n[C]\nw=4\n");
    // Deleting what is not there succeeds and changes nothing.
    ASSERT_TRUE(WritePrivateProfileString("A", "none", nullptr, File()));
    ASSERT_TRUE(WritePrivateProfileString("none", nullptr, nullptr, File()));
    EXPECT_EQ(Bytes(), "[A]\nx=1\n[C]\nw=4\n");
    // New lines follow the file's "\n" style.
    ASSERT_TRUE(WritePrivateProfileString("A", "k", "v", File()));
    EXPECT_EQ(Bytes(), "[A]\nx=1\nk=v\n[C]\nw=4\n");
    // Deleting a key of a missing file does not create it.
    std::string other = m_path + "-none.ini";
    ASSERT_TRUE(WritePrivateProfileString("A", "x", nullptr, other.c_str()));
    EXPECT_FALSE(std::filesystem::exists(m_native.string() + "-none.ini"));
}

TEST_F(ProfileTest, NewFileUsesWindowsLineEndsAndGbkBytes) {
    ASSERT_TRUE(WritePrivateProfileString("行情", "服务器", "上海", File()));
    ASSERT_TRUE(WritePrivateProfileString("行情", "端口", "7709", File()));
    EXPECT_EQ(Bytes(), "[行情]\r\n服务器=上海\r\n端口=7709\r\n");
    EXPECT_EQ(Bytes().substr(1, 4), "\xD0\xD0\xC7\xE9");  // GBK, not UTF-8
    EXPECT_EQ(Get("行情", "服务器").first, "上海");
    EXPECT_EQ(GetPrivateProfileInt("行情", "端口", 0, File()), 7709u);
}

TEST_F(ProfileTest, GbkTrailBytesAreNotSyntax) {
    // 0x95 0x5D is one GBK character whose trail byte is ']'; "股" follows it.
    const std::string section = "\x95\x5D\xB9\xC9";
    const std::string key = "K\x81\x5B";  // a trail byte equal to '['
    Write("[" + section + "]\r\n" + key + "=v\r\n");
    EXPECT_EQ(Get(section.c_str(), key.c_str()).first, "v");
    // Case folding never touches a trail byte: 0x81 0x61 is not 0x81 0x41.
    Write("[s]\r\n\x81\x61=lower\r\n");
    EXPECT_EQ(Get("s", "\x81\x41", "none").first, "none");
    EXPECT_EQ(Get("s", "\x81\x61", "none").first, "lower");
}

TEST_F(ProfileTest, AWriteEitherReadsBackOrIsRefused) {
    // 0xA2 is a GBK lead byte; whatever follows it in the file is read as its trail byte.
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        bool sectionFits;  // a whole section under this name can be written
        bool written;      // the key can be written
    } cases[] = {
        {"s\xA2", "key", "v", false, false},  // the closing ']' would be read as the trail byte
        {"\xA2", "key", "v", false, false},   // a name that is one lone lead byte
        {"a]b", "key", "v", false, false},    // the header would end at the first ']'
        {"s\xA2x", "key", "v", true, true},   // lead and trail: one character
        {"s\xA2]t", "key", "v", true, true},  // a ']' trail byte is not the end of the header
        {"s", "k\xA2", "v", true, true},      // '=' is never a trail byte: the key keeps its lead byte
        {"s", "\xA2", "v", true, true},
        {"s", "k", "v\xA2", true, true},  // a value ending in a lead byte keeps it
        {"s", "a=b", "v", true, false},   // would read as key "a" with value "b=v"
        {"s", ";k", "v", true, false},    // would read as a comment
        {"s", "[k", "v", true, false},    // would read as a section header
        {"s", "k;", "v", true, true},
        {"s", "k[", "v", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key + " / " + c.value);
        Write("[other]\r\nx=1\r\n");
        SetLastError(ERROR_SUCCESS);
        BOOL ok = WritePrivateProfileString(c.section, c.key, c.value, File());
        if (c.written) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(Get(c.section, c.key, "default").first, c.value);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
            EXPECT_EQ(Bytes(), "[other]\r\nx=1\r\n");
        }
        // A whole section under the same name follows the same rule.
        Write("");
        std::string entry = std::string("e=") + c.value + '\0';
        BOOL sectionOk = WritePrivateProfileSection(c.section, entry.c_str(), File());
        EXPECT_EQ(sectionOk != FALSE, c.sectionFits);
        if (c.sectionFits) {
            EXPECT_EQ(Get(c.section, "e", "default").first, c.value);
        }
    }
}

TEST_F(ProfileTest, SectionWriteAndReadAsKeyValueList) {
    ASSERT_TRUE(WritePrivateProfileSection("S", "a=1\0b\0c=2=3\0", File()));
    EXPECT_EQ(Bytes(), "[S]\r\na=1\r\nb\r\nc=2=3\r\n");
    char buffer[64];
    DWORD n = GetPrivateProfileSection("s", buffer, sizeof(buffer), File());
    EXPECT_EQ(std::string(buffer, n + 1), Lit("a=1\0b\0c=2=3\0\0"));

    Write("[S]\r\nold=1\r\n[T]\r\nt=1\r\n[s]\r\nmore=2\r\n");
    ASSERT_TRUE(WritePrivateProfileSection("S", "new=2\0", File()));
    EXPECT_EQ(Bytes(), "[S]\r\nnew=2\r\n[T]\r\nt=1\r\n");
    ASSERT_TRUE(WritePrivateProfileSection("T", nullptr, File()));
    EXPECT_EQ(Bytes(), "[S]\r\nnew=2\r\n");
}

TEST_F(ProfileTest, KeysWrittenTogetherEndAsWrittenOneByOne) {
    using Entries = std::vector<platform::ProfileEntry>;
    struct Case {
        const char* name;
        const char* file;  // nullptr: no file
        const char* section;
        Entries entries;
    } cases[] = {
        {"a new file", nullptr, "行情", {{"服务器", "上海"}, {"端口", "7709"}}},
        {"in place, appended, then set again",
         "[A]\r\nx = 1\r\n; note\r\n\r\n[B]\r\nz=3",
         "a",
         {{"X", "10"}, {"new", "n"}, {"x", "11"}}},
        {"a new section after a last line without line end", "[A]\nx=1", "C", {{"k", "v"}, {"w", ""}}},
        {"values the file already holds", "[A]\r\nx=1\r\ny=2\r\n", "A", {{"y", "2"}, {"x", "1"}}},
        {"nothing to write", nullptr, "A", {}},
    };
    const std::filesystem::path oneByOne = m_dir / "one-by-one.ini";
    const std::string oneByOnePath = platform::FromNativePath(oneByOne.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_native);
        std::filesystem::remove(oneByOne);
        if (c.file) {
            Write(c.file);
            WriteBytes(oneByOne, c.file);
        }
        for (const auto& [key, value] : c.entries) {
            ASSERT_TRUE(
                WritePrivateProfileString(c.section, key.c_str(), value.c_str(), oneByOnePath.c_str()));
        }
        ASSERT_TRUE(platform::WritePrivateProfileKeys(c.section, c.entries, File()));
        ASSERT_EQ(std::filesystem::exists(m_native), std::filesystem::exists(oneByOne));
        if (std::filesystem::exists(oneByOne)) {
            EXPECT_EQ(Bytes(), ReadBytes(oneByOne));
        }
    }
}

TEST_F(ProfileTest, KeysWrittenTogetherAreAllRefusedForOneUnfitEntry) {
    const std::vector<platform::ProfileEntry> unfit[] = {
        {{"ok", "1"}, {"a=b", "2"}},       // would read as key "a"
        {{"ok", "1"}, {"k", "v\r\nx=1"}},  // would write a second entry
        {{"ok", "1"}, {std::string("k\0x", 3), "v"}},
    };
    for (const auto& entries : unfit) {
        Write("[A]\r\nx=1\r\n");
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(platform::WritePrivateProfileKeys("A", entries, File()));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(Bytes(), "[A]\r\nx=1\r\n");
    }
    EXPECT_FALSE(platform::WritePrivateProfileKeys("a]b", {{"k", "v"}}, File()));
    EXPECT_EQ(Bytes(), "[A]\r\nx=1\r\n");
}

TEST_F(ProfileTest, RefusesLineBreaksAndMissingFolders) {
    Write("[A]\r\nx=1\r\n");
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1\r\n[Evil]\r\ny=2", File()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(WritePrivateProfileString("A\n", "x", "1", File()));
    EXPECT_EQ(Bytes(), "[A]\r\nx=1\r\n");

    std::string inMissing = m_path + "\\..\\no-such-folder\\x.ini";
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", inMissing.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(ProfileTest, RelativeNamesAreInTheProgramFolder) {
    ASSERT_TRUE(WritePrivateProfileString("A", "x", "1", "profile-relative.ini"));
    auto native = testsupport::ProgramFolder() / "profile-relative.ini";
    EXPECT_EQ(ReadBytes(native), "[A]\r\nx=1\r\n");
    char buffer[8];
    EXPECT_EQ(GetPrivateProfileString("a", "X", "", buffer, sizeof(buffer), "PROFILE-RELATIVE.INI"), 1u);
    std::filesystem::remove(native);
}

TEST_F(ProfileTest, ConcurrentWritersLoseNoKey) {
    constexpr int kThreads = 8;
    constexpr int kKeys = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int k = 0; k < kKeys; ++k) {
                std::string section = "S" + std::to_string(k % 3);
                std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
                WritePrivateProfileString(section.c_str(), key.c_str(), std::to_string(t * 1000 + k).c_str(),
                                          File());
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kKeys; ++k) {
            std::string section = "S" + std::to_string(k % 3);
            std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
            EXPECT_EQ(static_cast<int>(GetPrivateProfileInt(section.c_str(), key.c_str(), -1, File())),
                      t * 1000 + k)
                << key;
        }
    }
    // No temporary file is left beside the profile.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(m_dir), std::filesystem::directory_iterator()), 1);
}

// Damaged profiles: lines no writer of text makes (control bytes, broken double-byte characters)
// are dropped and the rest kept as they were; a sound text is left alone.
TEST(ProfileDamage, TheSoundLinesOfADamagedTextAreKept) {
    EXPECT_EQ(platform::SoundProfileLines(kSample), std::nullopt);
    EXPECT_EQ(platform::SoundProfileLines(""), std::nullopt);
    struct Case {
        std::string text;
        std::string kept;
    };
    const Case cases[] = {
        {Lit("\x01\x02\xff\x00garbage\n[基本配置]\r\nIP=1.2.3.4\r\n"), "[基本配置]\r\nIP=1.2.3.4\r\n"},
        {Lit("[A]\nk=v\n\x81\n[B]\nx=\xb0\xa1\n"), "[A]\nk=v\n[B]\nx=\xb0\xa1\n"},
        {Lit("[A]\r\nk=v\r\nbroken\x1b[0m"), "[A]\r\nk=v\r\n"},
        {Lit("[A]\nk=v\x00v\nend=1"), "[A]\nend=1\r\n"},
        {Lit("\x80\x80\x80"), ""},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> kept = platform::SoundProfileLines(c.text);
        ASSERT_TRUE(kept.has_value()) << c.text;
        EXPECT_EQ(*kept, c.kept) << c.text;
    }
}

}  // namespace
