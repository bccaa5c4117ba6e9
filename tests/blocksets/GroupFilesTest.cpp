// Classes and groups on disk: lists, create/rename/delete/copy/move round trips with GBK names,
// the system pseudo-class, names from outside, and the export/import text file.
#include "GroupTestUtil.h"

#include "src/blocksets/GroupExchange.h"

#include <gtest/gtest.h>

namespace {

using namespace grouptest;

// Records the message boxes and answers them with a chosen answer.
struct PromptLog {
    static inline std::vector<std::string> texts;
    static inline std::vector<std::string> captions;
    static inline int answer = blocksets::kAnswerNo;
    static int Show(const char* text, const char* caption, UINT) {
        texts.emplace_back(text ? text : "");
        captions.emplace_back(caption ? caption : "");
        return answer;
    }
    static void Install(int reply) {
        texts.clear();
        captions.clear();
        answer = reply;
        blocksets::SetPromptHandler(&Show);
    }
};

class GroupFilesTest : public GroupTest {};

TEST_F(GroupFilesTest, ClassListsFollowTheirFixedOrders) {
    for (const char* name : {"自定义", "概念", "地区", "Talmere指数", "x", "我的类", "行业", "自选", "风格",
                             "指数板块", "talmere"}) {
        MakeClassFolder(name);
    }
    WriteBlock("自定义", "银行", "");  // files in the group folder itself are not classes
    testsupport::WriteBytes(Native(GroupFolder() + "loose.blk"), "");

    CStringArray classes;
    CGroup::GetClass(classes);
    // "概念" is a prefix of "概念指数" and goes with it; "talmere" (any case) with "Talmere指数".
    EXPECT_EQ(Names(classes), (std::vector<CString>{"talmere", "Talmere指数", "概念", "概念指数", "地区",
                                                    "行业", "风格", "指数板块", "自定义", "我的类", "自选"}));

    CGroup::GetClassQuoteTable(classes);
    EXPECT_EQ(Names(classes), (std::vector<CString>{"talmere", "Talmere指数", "概念指数", "板块", "自选",
                                                    "自定义", "我的类"}));

    // The concept indices' folder, as the base data bring it, is the class the lists always name.
    MakeClassFolder("概念指数");
    CGroup::GetClass(classes);
    EXPECT_EQ(Names(classes), (std::vector<CString>{"talmere", "Talmere指数", "概念", "概念指数", "地区",
                                                    "行业", "风格", "指数板块", "自定义", "我的类", "自选"}));
    CGroup::GetClassQuoteTable(classes);
    EXPECT_EQ(Names(classes), (std::vector<CString>{"talmere", "Talmere指数", "概念指数", "板块", "自选",
                                                    "自定义", "我的类"}));

    CStringArray user;
    WriteBlock("自定义", "成长", "");
    CGroup::GetUserClass(user);
    EXPECT_EQ(Names(user), (std::vector<CString>{"自选", "成长", "银行"}));
}

TEST_F(GroupFilesTest, CreateRenameDeleteRoundTripWithGbkNames) {
    // "乗" ends in the byte of a backslash and "億" in that of a vertical bar: plain characters.
    const CString cls = "我的类乗";
    const CString group = "银行股億";
    EXPECT_EQ(CGroup::ExistClass(cls), 0);
    ASSERT_EQ(CGroup::CreateClass(cls), 1);
    EXPECT_EQ(CGroup::CreateClass(cls), 0);  // exists already
    EXPECT_EQ(CGroup::ExistClass(cls), 1);

    ASSERT_EQ(CGroup::CreateGroup(cls, group), 1);
    ASSERT_EQ(CGroup::CreateGroup(cls, "券商"), 1);
    // On disk the names are single UTF-8 components.
    EXPECT_TRUE(std::filesystem::is_regular_file(Native(GroupFolder()) / testsupport::U8(u8"我的类乗") /
                                                 testsupport::U8(u8"银行股億.blk")));
    EXPECT_EQ(CGroup::ExistGroup(cls, group), 1);
    CStringArray groups;
    CGroup::GetGroup(cls, groups);
    EXPECT_EQ(groups.GetSize(), 2);

    EXPECT_EQ(CGroup::RenameGroup(cls, group, "券商"), 0);  // never over another group
    ASSERT_EQ(CGroup::RenameGroup(cls, group, "金融"), 1);
    EXPECT_EQ(CGroup::ExistGroup(cls, group), 0);
    EXPECT_EQ(CGroup::ExistGroup(cls, "金融"), 1);

    ASSERT_EQ(CGroup::RenameClass(cls, "新类"), 1);
    EXPECT_EQ(CGroup::ExistClass(cls), 0);
    EXPECT_EQ(CGroup::ExistGroup("新类", "金融"), 1);
    ASSERT_EQ(CGroup::CreateClass("旧类"), 1);
    EXPECT_EQ(CGroup::RenameClass("新类", "旧类"), 0);  // never over another class

    ASSERT_EQ(CGroup::DeleteGroup("新类", "金融"), 1);
    EXPECT_EQ(CGroup::DeleteGroup("新类", "金融"), 0);
    ASSERT_EQ(CGroup::DeleteClass("新类"), 1);  // its remaining group goes with it
    EXPECT_EQ(CGroup::ExistClass("新类"), 0);
    EXPECT_EQ(CGroup::DeleteClass("新类"), 0);
}

TEST_F(GroupFilesTest, SystemClassIsNeverWritten) {
    const CString sys = CGroup::kSystemClass;
    CDWordArray ids;
    ids.Add(600000);
    CPtrArray stocks;
    MakeClassFolder("自定义");
    WriteBlock("自定义", "A", BlockBytes("自定义", "A", {600000}));

    EXPECT_EQ(CGroup::ExistClass(sys), 1);
    EXPECT_EQ(CGroup::CreateClass(sys), 0);
    EXPECT_EQ(CGroup::DeleteClass(sys), 0);
    EXPECT_EQ(CGroup::RenameClass(sys, "X"), 0);
    EXPECT_EQ(CGroup::RenameClass("自定义", sys), 0);
    EXPECT_EQ(CGroup::CreateGroup(sys, "A"), 0);
    EXPECT_EQ(CGroup::CreateGroup(sys, "A", ids), 0);
    EXPECT_EQ(CGroup::CreateGroup(sys, "A", stocks), 0);
    EXPECT_EQ(CGroup::DeleteGroup(sys, "沪A股"), 0);
    EXPECT_EQ(CGroup::RenameGroup(sys, "沪A股", "B"), 0);
    EXPECT_EQ(CGroup::IsEmptyGroup(sys, "沪A股"), 0);
    EXPECT_EQ(CGroup::Copy("自定义", sys, "A"), 0);
    EXPECT_EQ(CGroup::Move("自定义", sys, "A"), 0);
    EXPECT_FALSE(std::filesystem::exists(Native(ClassFolder(CGroup::kSystemClass))));

    // The system class's groups are the stock table's 32 names; "所有股票" is not one of them.
    EXPECT_EQ(CGroup::ExistGroup(sys, "沪A股"), 1);
    EXPECT_EQ(CGroup::ExistGroup(sys, "创业板"), 1);
    EXPECT_EQ(CGroup::ExistGroup(sys, "所有股票"), 0);
}

TEST_F(GroupFilesTest, NamesThatCannotBeOneFileNameAreRefused) {
    MakeClassFolder("自定义");
    WriteBlock("自定义", "A", BlockBytes("自定义", "A", {600000}));
    const char* bad[] = {"",
                         ".",
                         "..",
                         "..\\..\\escape",
                         "a/b",
                         "a\\b",
                         "a:b",
                         "a*b",
                         "a?b",
                         "a\"b",
                         "<a>",
                         "a|b",
                         " a",
                         "a ",
                         "a\tb",
                         "a\x01"
                         "b"};
    CDWordArray ids;
    ids.Add(600000);
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CGroup::CreateClass(name), 0);
        EXPECT_EQ(CGroup::ExistClass(name), 0);
        EXPECT_EQ(CGroup::DeleteClass(name), 0);
        EXPECT_EQ(CGroup::RenameClass("自定义", name), 0);
        EXPECT_EQ(CGroup::CreateGroup("自定义", name), 0);
        EXPECT_EQ(CGroup::CreateGroup("自定义", name, ids), 0);
        EXPECT_EQ(CGroup::CreateGroup(name, "A", ids), 0);
        EXPECT_EQ(CGroup::ExistGroup("自定义", name), 0);
        EXPECT_EQ(CGroup::RenameGroup("自定义", "A", name), 0);
        EXPECT_EQ(CGroup::DeleteGroup("自定义", name), 0);
        EXPECT_EQ(CGroup::Copy("自定义", name, "A"), 0);
        EXPECT_EQ(CGroup::Move("自定义", name, "A"), 0);
        CStringArray groups;
        CGroup::GetGroup(name, groups);
        EXPECT_TRUE(groups.IsEmpty());
        EXPECT_EQ(CGroup::ExistStocks("自定义", name, 600000), 0);
    }
    EXPECT_EQ(CGroup::ExistGroup("自定义", "A"), 1);
    // Nothing appeared beside the one group, nor above the group folder.
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Native(GroupFolder()))) {
        entries.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(entries.size(), 2u) << testing::PrintToString(entries);  // 自定义 and A.blk
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::ProgramFolder() / "data")) {
        EXPECT_TRUE(entry.is_directory()) << entry.path();
    }
    EXPECT_FALSE(std::filesystem::exists(testsupport::ProgramFolder() / "escape"));
    EXPECT_FALSE(std::filesystem::exists(testsupport::ProgramFolder() / "escape.blk"));
}

TEST_F(GroupFilesTest, NameRuleTrimsAndNumbersItsMessages) {
    struct Case {
        const char* given;
        int result;
        const char* kept;
    };
    const Case cases[] = {
        {"  银行 ", blocksets::kNameOk, "银行"},
        {"", 0, ""},
        {"   ", 0, ""},
        {"a|b", 1, "a|b"},
        {"a\\b", 1, "a\\b"},
        {"..", 1, ".."},
        {"乗億", blocksets::kNameOk, "乗億"},
        {"a\x02", 1, "a\x02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        CString name = c.given;
        EXPECT_EQ(blocksets::CheckGroupName(name), c.result);
        EXPECT_STREQ(name, c.kept);
    }
    EXPECT_STREQ(blocksets::kGroupNameMessages[1], "名称不能包括以下字符\n\t\\ / : * ? \" < > |");
    EXPECT_STREQ(blocksets::kGroupNameMessages[4], "创建板块类失败！");
}

TEST_F(GroupFilesTest, FavouritesFileIsMadeOnFirstListing) {
    MakeClassFolder("自选");
    CStringArray groups;
    groups.Add("stale");
    CGroup::GetGroup("自选", groups);
    EXPECT_TRUE(groups.IsEmpty());
    EXPECT_EQ(ReadBlock("自选", "自选"), "");  // a 0-byte group
    CGroup::GetGroup("自选", groups);
    EXPECT_EQ(Names(groups), std::vector<CString>{"自选"});

    // Only files named *.blk are groups.
    MakeClassFolder("自定义");
    std::filesystem::create_directories(Native(ClassFolder("自定义") + "folder.blk"));
    testsupport::WriteBytes(Native(ClassFolder("自定义") + "notes.txt"), "x");
    WriteBlock("自定义", "B", "");
    CGroup::GetGroup("自定义", groups);
    EXPECT_EQ(Names(groups), std::vector<CString>{"B"});
}

TEST_F(GroupFilesTest, TooLongNewGroupNameIsRefusedAfterTheClassFolderIsMade) {
    PromptLog::Install(blocksets::kAnswerOk);
    const CString name33 = "一二三四五六七八九十一二三四五六A";  // 33 bytes
    EXPECT_EQ(CGroup::CreateGroup("新类", name33), 0);
    EXPECT_EQ(PromptLog::texts, std::vector<std::string>{"组名太长！"});
    EXPECT_EQ(CGroup::ExistClass("新类"), 1);
    EXPECT_EQ(CGroup::ExistGroup("新类", name33), 0);
    EXPECT_EQ(CGroup::CreateGroup("新类", "一二三四五六七八九十一二三四五六"), 1);  // 32 bytes
    CDWordArray ids;
    EXPECT_EQ(CGroup::CreateGroup("新类", name33, ids), 1);  // the other forms have no such limit
}

TEST_F(GroupFilesTest, CopyNamesCopiesWithinAClassAndAsksBeforeReplacing) {
    WriteBlock("自定义", "A", BlockBytes("自定义", "A", {600000}));
    PromptLog::Install(blocksets::kAnswerYes);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CGroup::Copy("自定义", "自定义", "A"), 1);
    CStringArray groups;
    CGroup::GetGroup("自定义", groups);
    EXPECT_EQ(groups.GetSize(), 4);
    EXPECT_EQ(CGroup::ExistGroup("自定义", "复件 A"), 1);
    EXPECT_EQ(CGroup::ExistGroup("自定义", "复件 A(2)"), 1);
    EXPECT_EQ(CGroup::ExistGroup("自定义", "复件 A(3)"), 1);
    EXPECT_EQ(ReadBlock("自定义", "复件 A(3)"), ReadBlock("自定义", "A"));  // the source's header too
    EXPECT_TRUE(PromptLog::texts.empty());

    // Into another class: a group of that name is replaced only on Yes.
    WriteBlock("行业", "A", BlockBytes("行业", "A", {1000001}));
    const std::string theirs = ReadBlock("行业", "A");
    PromptLog::Install(blocksets::kAnswerNo);
    EXPECT_EQ(CGroup::Copy("自定义", "行业", "A"), 0);
    EXPECT_EQ(ReadBlock("行业", "A"), theirs);
    EXPECT_EQ(PromptLog::texts, std::vector<std::string>{"“行业”中已有“A”板块，是否覆盖？"});
    EXPECT_EQ(PromptLog::captions, std::vector<std::string>{"信息"});
    PromptLog::Install(blocksets::kAnswerYes);
    EXPECT_EQ(CGroup::Copy("自定义", "行业", "A"), 1);
    EXPECT_EQ(ReadBlock("行业", "A"), ReadBlock("自定义", "A"));

    // Without a message box the question is answered No.
    blocksets::SetPromptHandler(nullptr);
    WriteBlock("行业", "A", theirs);
    EXPECT_EQ(CGroup::Copy("自定义", "行业", "A"), 0);
    EXPECT_EQ(ReadBlock("行业", "A"), theirs);

    // A source that cannot be read costs the target nothing, and no question is asked.
    PromptLog::Install(blocksets::kAnswerYes);
    EXPECT_EQ(CGroup::Copy("自定义", "行业", "missing"), 0);
    WriteBlock("行业", "missing", theirs);
    EXPECT_EQ(CGroup::Move("自定义", "行业", "missing"), 0);
    EXPECT_EQ(ReadBlock("行业", "missing"), theirs);
    EXPECT_TRUE(PromptLog::texts.empty());
}

TEST_F(GroupFilesTest, MoveCopiesAcrossClassesAndLeavesTheSource) {
    WriteBlock("自定义", "成长", BlockBytes("自定义", "成长", {600000, 1000001}));
    MakeClassFolder("概念");
    EXPECT_EQ(CGroup::Move("自定义", "自定义", "成长"), 0);
    ASSERT_EQ(CGroup::Move("自定义", "概念", "成长"), 1);
    EXPECT_EQ(ReadBlock("概念", "成长"), ReadBlock("自定义", "成长"));
    EXPECT_EQ(CGroup::ExistGroup("自定义", "成长"), 1);  // the caller deletes it
}

TEST_F(GroupFilesTest, ExportImportRoundTrip) {
    AddStock(600000, "浦发银行");
    AddStock(1000001, "平安银行");
    AddStock(1300750, "宁德时代");
    CPtrArray stocks;
    stocks.Add(g_MyGetStock(600000));
    stocks.Add(g_MyGetStock(1000001));
    ASSERT_EQ(CGroup::CreateGroup("自定义", "银行", stocks), 1);

    const std::string folder = platform::FromNativePath(testsupport::MakeTempDir("ebk").string());
    const std::string file = folder + "\\银行股.ebk";
    CPtrArray shown;
    CGroup::GetStock("自定义", "银行", shown);
    ASSERT_TRUE(blocksets::WriteGroupExchangeFile(file.c_str(), shown));
    EXPECT_EQ(testsupport::ReadBytes(platform::ToNativePath(file)), "\r\n1600000\r\n0000001\r\n");

    CString name;
    ASSERT_EQ(blocksets::GroupNameOfImportFile(file.c_str(), name), blocksets::ImportNameCheck::Ok);
    EXPECT_STREQ(name, "银行股");
    CPtrArray imported;
    ASSERT_TRUE(blocksets::ReadGroupExchangeFile(file.c_str(), imported));
    ASSERT_EQ(CGroup::CreateGroup("自定义", name, imported), 1);
    CPtrArray back;
    CGroup::GetStock("自定义", name, back);
    EXPECT_EQ(StockIds(back), (std::vector<LONG>{600000, 1000001}));

    // Whatever the first line holds is skipped; short lines, zero and unknown ids are dropped,
    // and a last line without its line end still counts.
    const std::string other = folder + "\\杂项.ebk";
    testsupport::WriteBytes(
        platform::ToNativePath(other),
        "1600000 not an id\r\n0000001\r\n12345\r\n\r\n1000000\r\n0999999\r\n0300750\r\n1600000");
    imported.RemoveAll();
    ASSERT_TRUE(blocksets::ReadGroupExchangeFile(other.c_str(), imported));
    EXPECT_EQ(StockIds(imported), (std::vector<LONG>{1000001, 1300750, 600000}));
    EXPECT_FALSE(blocksets::ReadGroupExchangeFile((folder + "\\none.ebk").c_str(), imported));
}

TEST_F(GroupFilesTest, ImportNamesPassTheLengthAndNameRules) {
    struct Case {
        const char* path;
        blocksets::ImportNameCheck check;
        const char* name;
    };
    using C = blocksets::ImportNameCheck;
    const Case cases[] = {
        {"\\tmp\\一二三四五六七八.ebk", C::Ok, "一二三四五六七八"},  // 16 bytes
        {"\\tmp\\一二三四五六七八A.ebk", C::TooLong, ""},            // 17 bytes
        {"\\tmp\\a.b.ebk", C::Ok, "a.b"},
        {"\\tmp\\ 银行 .ebk", C::Ok, "银行"},
        {"\\tmp\\..ebk", C::NotAName, ""},
        {"\\tmp\\a|b.ebk", C::NotAName, ""},
        {"\\tmp\\.ebk", C::NotAName, ""},
        {"/tmp/x/乗.ebk", C::Ok, "乗"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CString name = "old";
        EXPECT_EQ(blocksets::GroupNameOfImportFile(c.path, name), c.check);
        EXPECT_STREQ(name, c.name);
    }
}

}  // namespace
