/*
 * Checks an INI parser object through a real file in a temporary folder. The fixture prepares the
 * same file in two spellings: the native path for raw byte checks and the converted path that is
 * handed to the parser. Binding with a path has to come first, since an unbound parser answers
 * reads with the caller's default and refuses writes. A second parser on the same path then shows
 * that written values reached the disk.
 */
#include "src/basekit/IniFileParser.h"

#include "tests/support/TestSupport.h"

#include "platform/core/Path.h"

#include <gtest/gtest.h>

namespace {

class IniFileParserTest : public testing::Test {
protected:
    void SetUp() override {
        const auto dir = testsupport::MakeTempDir("ini");
        m_native = dir / "vexo.ini";
        m_path = platform::FromNativePath(m_native.string());
    }

    std::filesystem::path m_native;
    std::string m_path;
};

TEST_F(IniFileParserTest, UnboundParserGivesDefaultsAndWritesNothing) {
    util::cIniFileParser ini;
    EXPECT_EQ(ini.Read(nullptr), 0);
    EXPECT_EQ(ini.GetInt("USER", "LOGIN_WIDTH", 42), 42);
    EXPECT_EQ(ini.GetStr("USER", "HQ_USERNAME", "def"), "def");
    EXPECT_EQ(ini.SetStr("USER", "HQ_USERNAME", "x"), 0);
    EXPECT_EQ(ini.SetInt("USER", "LOGIN_WIDTH", 1), 0);

    // Binding and then clearing the binding again.
    EXPECT_EQ(ini.Read(m_path.c_str()), 1);
    EXPECT_EQ(ini.Read(nullptr), 0);
    EXPECT_EQ(ini.SetStr("USER", "HQ_USERNAME", "x"), 0);
    // Binding with a path returned 1 above, yet no file may appear: binding alone creates nothing.
    EXPECT_FALSE(std::filesystem::exists(m_native));
}

TEST_F(IniFileParserTest, ReadsAndWritesGbkSectionsAndKeys) {
    util::cIniFileParser ini;
    ASSERT_EQ(ini.Read(m_path.c_str()), 1);  // the file need not exist
    EXPECT_EQ(ini.GetStr("用户", "名称", "无"), "无");
    EXPECT_EQ(ini.SetStr("用户", "名称", "张三"), 1);
    EXPECT_EQ(ini.SetInt("用户", "宽度", -640), 1);
    EXPECT_EQ(ini.GetStr("用户", "名称", ""), "张三");
    EXPECT_EQ(ini.GetInt("用户", "宽度", 0), -640);
    EXPECT_EQ(ini.GetInt("用户", "高度", 480), 480);
    // Exact bytes are compared, so this fixes the CRLF line ends, the absence of spaces around the
    // equals sign and the order in which the keys were first written.
    EXPECT_EQ(testsupport::ReadBytes(m_native), "[用户]\r\n名称=张三\r\n宽度=-640\r\n");

    util::cIniFileParser other;
    other.Read(m_path.c_str());
    EXPECT_EQ(other.GetStr("用户", "名称", ""), "张三");
}

TEST_F(IniFileParserTest, ValuesThatFillTheBufferGiveTheDefault) {
    testsupport::WriteBytes(m_native, "[S]\r\nk257=" + std::string(257, 'a') +
                                          "\r\nk258=" + std::string(258, 'b') +
                                          "\r\nk300=" + std::string(300, 'c') + "\r\n");
    util::cIniFileParser ini;
    ini.Read(m_path.c_str());
    // A value of 257 characters is the longest that comes back whole. From 258 on the caller's
    // default is returned instead of a shortened value, and a null default then reads as empty
    // text.
    EXPECT_EQ(ini.GetStr("S", "k257", "def"), std::string(257, 'a'));
    EXPECT_EQ(ini.GetStr("S", "k258", "def"), "def");
    EXPECT_EQ(ini.GetStr("S", "k300", "def"), "def");
    EXPECT_EQ(ini.GetStr("S", "k300", nullptr), "");
}

}  // namespace
