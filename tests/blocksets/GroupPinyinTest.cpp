// Pinyin initials of group names, over tiny polyphone and single-word lists.
#include "src/blocksets/Group.h"

#include "src/appstate/GlobalData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Strings(const CStringArray& list) {
    std::vector<std::string> out;
    for (const CString& s : list) out.emplace_back(s.GetString());
    return out;
}

TEST(GroupPinyinSteps, AppendAndDouble) {
    CStringArray list;
    CGroup::AppendPy(list, 'Q');
    EXPECT_EQ(Strings(list), std::vector<std::string>{"Q"});

    list.RemoveAll();
    list.Add("AB");
    list.Add("CD");
    CGroup::DoublePy(list, 'X');
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"AB", "CD", "AX", "CX"}));
    CGroup::AppendPy(list, 'Z');
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"ABZ", "CDZ", "AXZ", "CXZ"}));

    list.RemoveAll();
    CGroup::DoublePy(list, 'Y');
    EXPECT_EQ(Strings(list), std::vector<std::string>{"Y"});
    CGroup::DoublePy(list, 'H');  // a one-letter string becomes just the letter
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"Y", "H"}));
}

class GroupPinyinTest : public testing::Test {
protected:
    void SetUp() override {
        g_MyArrayppword.RemoveAll();
        g_MyArrayNotPpword.RemoveAll();
        g_MyArrayppword.Add("x");     // too short to count
        g_MyArrayppword.Add("行HX");  // the character at position 0 does not count
        g_MyArrayppword.Add("HX行");  // two readings: X (nearest), then H
        g_MyArrayppword.Add("ZC重");
        g_MyArrayNotPpword.Add("Q犇");  // not a GB2312 level-1 character
        g_MyArrayNotPpword.Add("M犇");  // only the first line that holds it counts
    }
    void TearDown() override {
        g_MyArrayppword.RemoveAll();
        g_MyArrayNotPpword.RemoveAll();
    }

    static std::vector<std::string> Py(const char* name) {
        CElfGroupInfo info;
        info.m_strClassName = "自定义";
        info.m_strGroupName = name;
        info.m_arrPY.Add("stale");
        CGroup::MakeElfGroupPY(&info);
        return Strings(info.m_arrPY);
    }
};

TEST_F(GroupPinyinTest, EachSourceInTurn) {
    struct Case {
        const char* name;
        std::vector<std::string> py;
    };
    const Case cases[] = {
        {"A行", {"AX", "AH"}},   // one spelling per reading, each beginning with A
        {"银行", {"YX", "YH"}},  // 银 from the level-1 blocks
        {"银行重组", {"YXCZ", "YHCZ", "YXZZ", "YHZZ"}},
        {"b2-犇", {"B2Q"}},  // lower case raised, '-' skipped, 犇 from cword
        {"Ａ股", {"AG"}},    // a full-width letter stands for itself
        {"", {}},
        {"\xA1\xA1", {}},  // a character nobody knows adds nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Py(c.name), c.py);
    }
    CGroup::MakeElfGroupPY(nullptr);
}

TEST_F(GroupPinyinTest, ManyReadingsAreBounded) {
    g_MyArrayppword.Add("ABCDEFGH乙");
    std::string name;
    for (int i = 0; i < 8; ++i) name += "乙";
    const std::vector<std::string> py = Py(name.c_str());
    EXPECT_LE(py.size(), 256u);
    EXPECT_FALSE(py.empty());
}

}  // namespace
