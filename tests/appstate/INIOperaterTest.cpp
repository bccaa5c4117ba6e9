/*
 * Runs CINIOperater against real GBK files in a temporary folder. The fixture writes a sample file
 * before each test, and a test that needs other content writes it before building its object. Read
 * tests compare values and whole lists, including the defaults for what is absent. Write tests
 * compare the exact bytes of the file, so key order, line ends and untouched neighbouring sections
 * are checked too.
 */
#include "src/appstate/INIOperater.h"

#include "tests/support/TestSupport.h"

#include "platform/core/Collections.h"
#include "platform/core/Path.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the array into a vector so that one EXPECT_EQ covers length, order and content, and
// prints both lists when they differ.
std::vector<std::string> ToVector(const CStringArray& a) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) out.push_back(a[i].ToStdString());
    return out;
}

// A GBK ini file as the terminal keeps them: Chinese sections and keys, CR LF line ends.
const std::string kFixture =
    "[行情服务器列表]\r\n"
    "S1=10.0.0.1:8001:x;3\r\n"
    "S2 = 10.0.0.2:8001\r\n"
    "[空节]\r\n"
    "; only a comment\r\n"
    "[用户自定义]\r\n"
    "配色方案=经典黑\r\n"
    "空值=\r\n"
    "数字=  7\r\n"
    "负数=-15\r\n"
    "字母=x\r\n"
    "混合=12abc\r\n"
    "[entries]\r\n"
    "a=1\r\n"
    "b\r\n"
    "c=2=3\r\n"
    "[baseinfo]\r\n"
    "LOGINPSW_SAVE_FLAG=1\r\n";

class INIOperaterTest : public testing::Test {
protected:
    void SetUp() override {
        const auto dir = testsupport::MakeTempDir("iniop");
        m_native = dir / "config_custom.ini";
        testsupport::WriteBytes(m_native, kFixture);
        m_path = CString(platform::FromNativePath(m_native.string()).c_str());
    }

    // One file in two forms: m_native for raw reads and writes by the test, m_path in the
    // program's own path form for the class.
    std::filesystem::path m_native;
    CString m_path;
};

TEST_F(INIOperaterTest, GetStringWithChineseSectionsAndDefaults) {
    CINIOperater ini(m_path);
    EXPECT_EQ(ini.GetString("用户自定义", "配色方案", "默认"), CString("经典黑"));
    EXPECT_EQ(ini.GetString("用户自定义", "空值", "默认"), CString("默认"));    // empty value
    EXPECT_EQ(ini.GetString("用户自定义", "没有", "默认"), CString("默认"));    // missing key
    EXPECT_EQ(ini.GetString("没有的节", "配色方案", "默认"), CString("默认"));  // missing section
    // The file has spaces around this equals sign, and neither the key nor the value keeps them.
    EXPECT_EQ(ini.GetString("行情服务器列表", "S2", ""), CString("10.0.0.2:8001"));
    EXPECT_EQ(ini.GetString("BASEINFO", "loginpsw_save_flag", ""), CString("1"));  // ASCII case ignored
}

TEST_F(INIOperaterTest, GetStringReturnsLongValuesWhole) {
    CINIOperater ini(m_path);
    std::string longValue;
    // Each piece is two bytes, so piece 127 covers bytes 254 and 255 and, being odd, is the
    // Chinese character. A value cut after 255 bytes would end in half a character.
    for (int i = 0; i < 150; ++i) longValue += (i % 2) ? "股" : "ab";  // 300 bytes, mixed widths
    ini.WriteString("用户自定义", "长值", longValue.c_str());
    EXPECT_EQ(ini.GetString("用户自定义", "长值", "").ToStdString(), longValue);
    // A value of this length and a longer one that was cut both leave 255 bytes in the buffer, so
    // the reader has to tell a full buffer from a cut value.
    const std::string exactly255(255, 'z');  // fills the first buffer exactly
    ini.WriteString("用户自定义", "满值", exactly255.c_str());
    EXPECT_EQ(ini.GetString("用户自定义", "满值", "").ToStdString(), exactly255);
    const std::string big(5000, 'q');
    ini.WriteString("用户自定义", "大值", big.c_str());
    EXPECT_EQ(ini.GetString("用户自定义", "大值", "").ToStdString(), big);
}

// The default 99 stands in only for a missing key or an empty value. Text without a leading number
// gives 0 instead, as x does. Leading spaces are skipped and reading stops at the first character
// that is not a digit, so 12abc gives 12.
TEST_F(INIOperaterTest, GetIntTable) {
    CINIOperater ini(m_path);
    struct Case {
        const char* key;
        int expected;
    };
    const Case cases[] = {
        {"数字", 7}, {"负数", -15}, {"字母", 0}, {"混合", 12}, {"空值", 99}, {"没有", 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.GetInt("用户自定义", c.key, 99), c.expected);
    }
}

TEST_F(INIOperaterTest, KeysSectionsAndEntries) {
    CINIOperater ini(m_path);
    CStringArray names;
    // This entry must be gone afterwards: the call replaces the content of the array and does not
    // add to it.
    names.Add("stale");
    ini.GetSectionNames(names);
    EXPECT_EQ(ToVector(names),
              (std::vector<std::string>{"行情服务器列表", "空节", "用户自定义", "entries", "baseinfo"}));

    CStringArray keys;
    ini.GetKeys("行情服务器列表", keys);
    EXPECT_EQ(ToVector(keys), (std::vector<std::string>{"S1", "S2"}));

    CStringArray values;
    // The line b has no equals sign and is passed over, so two pairs come back. The line c=2=3 is
    // split at its first equals sign, which leaves 2=3 as the value.
    EXPECT_EQ(ini.GetKeysAndValues("entries", keys, values), 2);
    EXPECT_EQ(ToVector(keys), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(ToVector(values), (std::vector<std::string>{"1", "2=3"}));

    EXPECT_EQ(ini.GetKeysAndValues("行情服务器列表", keys, values), 2);
    // The semicolon inside the first value is part of it and does not start a comment.
    EXPECT_EQ(ToVector(values), (std::vector<std::string>{"10.0.0.1:8001:x;3", "10.0.0.2:8001"}));

    // Both arrays still hold two entries from the call above, so the zero sizes below show that a
    // missing section clears them.
    EXPECT_EQ(ini.GetKeysAndValues("没有的节", keys, values), 0);
    EXPECT_EQ(keys.GetSize(), 0);
    EXPECT_EQ(values.GetSize(), 0);
}

// The only line in 空节 is a comment, which must not count as a key.
TEST_F(INIOperaterTest, HasKeys) {
    CINIOperater ini(m_path);
    EXPECT_TRUE(ini.HasKeys("用户自定义"));
    EXPECT_FALSE(ini.HasKeys("空节"));  // exists, holds no keys
    EXPECT_FALSE(ini.HasKeys("没有的节"));
}

TEST_F(INIOperaterTest, ListsLongerThanTheFirstBufferAreReadWhole) {
    // 120 keys and 60 more sections: both lists are far longer than 256 bytes.
    std::string text = kFixture + "[UsedIndicator]\r\n";
    std::vector<std::string> expected;
    for (int i = 0; i < 120; ++i) {
        const std::string key = "指标" + std::to_string(i);
        text += key + "=MA" + std::to_string(i) + "\r\n";
        expected.push_back(key);
    }
    for (int i = 0; i < 60; ++i) text += "[节" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
    testsupport::WriteBytes(m_native, text);

    CINIOperater ini(m_path);
    CStringArray keys;
    ini.GetKeys("UsedIndicator", keys);
    EXPECT_EQ(ToVector(keys), expected);

    CStringArray names;
    ini.GetSectionNames(names);
    // Five sections come from the fixture, then UsedIndicator at index 5, then 节0 to 节59 at
    // indexes 6 to 65.
    ASSERT_EQ(names.GetSize(), 5 + 1 + 60);
    EXPECT_EQ(names[5], CString("UsedIndicator"));
    EXPECT_EQ(names[65], CString("节59"));
}

// The first write creates the file, and later ones add keys and sections in the order of the
// calls. Deleting a section takes its header and keys and leaves the next section byte for byte as
// it was.
TEST_F(INIOperaterTest, WritesCreateTheFileAndDeleteSectionRemovesIt) {
    const auto native = m_native.parent_path() / "new_custom.ini";
    const CString path(platform::FromNativePath(native.string()).c_str());
    CINIOperater ini(path);
    ini.WriteString("启用代理", "地址", "proxy.local");
    ini.WriteInt("启用代理", "端口", 1080);
    ini.WriteInt("启用代理", "类型", -1);
    ini.WriteString("其他", "k", "v");
    EXPECT_EQ(testsupport::ReadBytes(native),
              "[启用代理]\r\n地址=proxy.local\r\n端口=1080\r\n类型=-1\r\n[其他]\r\nk=v\r\n");

    CINIOperater again(path);  // nothing is cached: a second object sees every write
    EXPECT_EQ(again.GetInt("启用代理", "端口", 0), 1080);
    EXPECT_EQ(again.GetInt("启用代理", "类型", 0), -1);

    ini.DeleteSection("启用代理");
    EXPECT_FALSE(again.HasKeys("启用代理"));
    EXPECT_EQ(testsupport::ReadBytes(native), "[其他]\r\nk=v\r\n");
}

TEST_F(INIOperaterTest, IntsWrittenTogetherReadBackAsWrittenOneByOne) {
    const auto native = m_native.parent_path() / "columns.ini";
    const CString path(platform::FromNativePath(native.string()).c_str());
    testsupport::WriteBytes(native, "[QuoteTable0]\r\nFieldCOUNT=3\r\nFieldID0=9\r\n[Other]\r\nk=v\r\n");
    CINIOperater ini(path);
    // The two existing keys are changed in place, 3 to 2 and 9 to -2. FieldID1 is new and must
    // land at the end of its own section, before [Other], not at the end of the file.
    ini.WriteInts("QuoteTable0", {{"FieldCOUNT", 2}, {"FieldID0", -2}, {"FieldID1", 63}});
    EXPECT_EQ(testsupport::ReadBytes(native),
              "[QuoteTable0]\r\nFieldCOUNT=2\r\nFieldID0=-2\r\nFieldID1=63\r\n[Other]\r\nk=v\r\n");
}

// Here the folder is absent, not just the file, so unlike in the test of new files a write has
// nowhere to go. Reads fall back to empty lists and the caller's default.
TEST_F(INIOperaterTest, MissingFileReadsAsEmpty) {
    CINIOperater ini("\\no\\such\\folder\\x.ini");
    CStringArray names;
    ini.GetSectionNames(names);
    EXPECT_EQ(names.GetSize(), 0);
    EXPECT_EQ(ini.GetInt("a", "b", 5), 5);
    EXPECT_FALSE(ini.HasKeys("a"));
    ini.WriteString("a", "b", "c");  // lost without notice
}

}  // namespace
