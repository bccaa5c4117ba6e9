// Server lists: the one line parser with each reader's rules, and whole sections of any length.
#include "src/datalink/ServerList.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using datalink::ServerLineRules;
using datalink::TestParameterRule;

// The character is what separates the port from the rest of the line; the second value tells
// whether and where a test parameter is read.
const ServerLineRules kSearchRules{';', TestParameterRule::None};                 // fastest-server search
const ServerLineRules kLoginRules{':', TestParameterRule::AfterSemicolonOrTail};  // login dialogs

// A line gives up as little as possible. Without '=' nothing is kept, without a port separator the
// name survives, and a port outside 1 to 65535 becomes 0 while name and address stay. So -5 gives
// 0 and not the wrapped 65531, and a test parameter too large for an int stops at 0x7FFFFFFF.
TEST(ServerListTest, LinesByTheRulesOfEachReader) {
    struct Case {
        const char* line;
        ServerLineRules rules;
        const char* name;
        const char* ip;
        unsigned short port;
        int testParameter;
    };
    const Case cases[] = {
        {"电信主站=10.0.0.1:7709;备注", kSearchRules, "电信主站", "10.0.0.1", 7709, 0},
        {"电信主站=10.0.0.1:7709", kSearchRules, "电信主站", "10.0.0.1", 7709, 0},
        {"a=10.0.0.1:7709:x;12", kLoginRules, "a", "10.0.0.1", 7709, 12},
        {"added=10.0.0.2:8001:-1", kLoginRules, "added", "10.0.0.2", 8001, 8001},
        {"noequals", kSearchRules, "", "", 0, 0},
        {"name=noport", kSearchRules, "name", "", 0, 0},
        {"big=1.2.3.4:65536;", kSearchRules, "big", "1.2.3.4", 0, 0},
        {"zero=1.2.3.4:0;", kSearchRules, "zero", "1.2.3.4", 0, 0},
        {"neg=1.2.3.4:-5;", kSearchRules, "neg", "1.2.3.4", 0, 0},
        {"huge=1.2.3.4:99999999999999999999;", kSearchRules, "huge", "1.2.3.4", 0, 0},
        {"max=1.2.3.4: 65535;", kSearchRules, "max", "1.2.3.4", 65535, 0},
        {"huge=1.2.3.4:80:x;99999999999999", kLoginRules, "huge", "1.2.3.4", 80, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        const ServerNode node = datalink::ParseServerLine(c.line, c.rules);
        EXPECT_STREQ(node.szName, c.name) << c.line;
        EXPECT_STREQ(node.szIp, c.ip) << c.line;
        EXPECT_EQ(node.nPort, c.port) << c.line;
        EXPECT_EQ(node.nSvrNo, c.testParameter) << c.line;
        EXPECT_EQ(node.nDelay, 0);
        EXPECT_EQ(node.fLoad, 0.0f);
    }
}

TEST(ServerListTest, LongFieldsAreCutOnCharacterBoundaries) {
    // 15 double-byte characters (30 bytes) and one more: the 16th would end at byte 32.
    const std::string name = std::string("一二三四五六七八九十一二三四五") + "六";
    // The field has room for 31 bytes and a terminator. Cutting at byte 31 would keep half of the
    // 16th character, so the whole character is dropped and 30 bytes remain.
    const ServerNode cut = datalink::ParseServerLine(name + "=1.2.3.4:1;", kSearchRules);
    EXPECT_EQ(std::string(cut.szName), "一二三四五六七八九十一二三四五");
    // One ASCII letter first: the characters end at byte 31 exactly.
    const ServerNode fits = datalink::ParseServerLine("a" + name + "=1.2.3.4:1;", kSearchRules);
    EXPECT_EQ(std::string(fits.szName), "a一二三四五六七八九十一二三四五");
    const ServerNode ip = datalink::ParseServerLine("n=1234567890.1234567890:1;", kSearchRules);
    EXPECT_EQ(std::string(ip.szIp), "1234567890.1234");
}

TEST(ServerListTest, TheWholeSectionIsRead) {
    const auto file = testsupport::MakeTempDir("servers") / "config_svr.ini";
    // A foreign section comes first; its entry would make the count 201 if the reader did not keep
    // to the section asked for.
    std::string text = "[其他]\nx=1.1.1.1:1;\n[行情服务器列表]\n";
    // Each line is over 30 bytes long, so the section exceeds 6000 bytes. The ports count upwards
    // from 7000, which lets the last entry, 7199, prove that order and content held to the end.
    for (int i = 0; i < 200; ++i)
        text += "主站" + std::to_string(i) + "=192.168.100." + std::to_string(i % 250) + ":" +
                std::to_string(7000 + i) + ";说明文字\n";
    testsupport::WriteBytes(file, text);
    const auto list = datalink::ReadServerSection("行情服务器列表", file.c_str(), kSearchRules);
    ASSERT_EQ(list.size(), 200u) << "a list longer than 1024 bytes is read whole";
    EXPECT_STREQ(list[199].szName, "主站199");
    EXPECT_EQ(list[199].nPort, 7199);
    // A missing section and, below, a missing file both give an empty list.
    EXPECT_TRUE(datalink::ReadServerSection("没有", file.c_str(), kSearchRules).empty());
    EXPECT_TRUE(
        datalink::ReadServerSection("行情服务器列表", (file.string() + "x").c_str(), kSearchRules).empty());
}

}  // namespace
