// Block files of every size a reader meets: written by CreateGroup, read by init, GetStock,
// IsEmptyGroup and ExistStocks, appended to by AppendBlockId.
#include "GroupTestUtil.h"

#include "src/blocksets/BlockFile.h"

#include <gtest/gtest.h>

#include "platform/core/Path.h"
#include "platform/core/UserFile.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

#include <sys/stat.h>

namespace {

using namespace grouptest;

constexpr LONG kPufa = 600000;     // Shanghai
constexpr LONG kPingAn = 1000001;  // Shenzhen
constexpr DWORD kUnknown = 1999999;

class BlockFileTest : public GroupTest {
protected:
    void SetUp() override {
        GroupTest::SetUp();
        AddStock(kPufa, "浦发银行");
        AddStock(kPingAn, "平安银行");
    }
};

TEST_F(BlockFileTest, HeaderLayoutAndSizesOfNewGroups) {
    ASSERT_EQ(CGroup::CreateGroup("自定义", "银行"), 1);  // the class folder is made on the way
    const std::string empty = ReadBlock("自定义", "银行");
    ASSERT_EQ(empty.size(), 84u);
    EXPECT_EQ(empty.substr(0, 4), "myok");
    EXPECT_STREQ(empty.c_str() + 4, "自定义");
    EXPECT_STREQ(empty.c_str() + 40, "银行");
    EXPECT_EQ(empty.substr(76, 4), std::string(4, '\0'));  // append count 0

    CPtrArray three;
    three.Add(g_MyGetStock(kPingAn));
    three.Add(g_MyGetStock(kPufa));
    three.Add(g_MyGetStock(kPingAn));
    ASSERT_EQ(CGroup::CreateGroup("自定义", "银行", three), 1);
    const std::string full = ReadBlock("自定义", "银行");
    EXPECT_EQ(full.size(), 96u);
    EXPECT_EQ(IdsOf(full), (std::vector<DWORD>{kPingAn, kPufa, kPingAn}));

    CDWordArray ids;
    ids.Add(kUnknown);
    ids.Add(kPufa);
    ASSERT_EQ(CGroup::CreateGroup("自定义", "银行", ids), 1);  // ids are written as given
    EXPECT_EQ(IdsOf(ReadBlock("自定义", "银行")), (std::vector<DWORD>{kUnknown, kPufa}));
    EXPECT_EQ(CGroup::CreateGroup("自定义", "", ids), 0);
}

TEST_F(BlockFileTest, LongNamesAreCutOnACharacterBoundaryInTheHeader) {
    // 17 two-byte characters and one letter: 35 bytes fit, the cut must not split a character.
    CDWordArray none;
    const CString name = "A一二三四五六七八九十一二三四五六七";
    ASSERT_EQ(CGroup::CreateGroup("自定义", name, none), 1);
    const std::string bytes = ReadBlock("自定义", name);
    EXPECT_EQ(std::string(bytes.c_str() + 40), std::string("A一二三四五六七八九十一二三四五六七"));
    EXPECT_EQ(bytes[75], '\0');

    const CString longer = "一二三四五六七八九十一二三四五六七八";  // 36 bytes: the last character goes
    ASSERT_EQ(CGroup::CreateGroup("自定义", longer, none), 1);
    EXPECT_EQ(std::string(ReadBlock("自定义", longer).c_str() + 40),
              std::string("一二三四五六七八九十一二三四五六七"));
}

// A class of the base data (its groups come with the data packages): every reader keeps to the
// block-file rules as they stand.
TEST_F(BlockFileTest, ReadersOverFilesOfEverySize) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<LONG> initIds;   // what init keeps (ids and stocks alike)
        std::vector<LONG> getStock;  // what GetStock returns
        int isEmpty;
        int holdsPingAn;  // ExistStocks(kPingAn)
        size_t sizeAfterGetStock;
    };
    const std::string header = BlockBytes("行业", "G", {});
    const Case cases[] = {
        {"0 bytes", "", {}, {}, 1, 0, 84},
        {"shorter than the header", header.substr(0, 83), {}, {}, 0, 0, 84},
        {"header only", header, {}, {}, 0, 0, 84},
        {"three ids, one unknown",
         BlockBytes("行业", "G", {kPingAn, kUnknown, kPufa}),
         {kPingAn, kPufa},
         {kPingAn, kPufa},
         0,
         1,
         96},
        {"90 bytes: one id and a partial one",
         BlockBytes("行业", "G", {kPingAn}, "\x01\x02"),
         {},
         {kPingAn},
         0,
         0,
         90},
        {"87 bytes", header + "abc", {}, {}, 0, 0, 87},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBlock("行业", "G", c.bytes);
        CGroup group;
        group.m_strClassName = "行业";
        group.m_strGroupName = "G";
        group.init();
        EXPECT_EQ(IdList(group), c.initIds);
        EXPECT_EQ(StockIds(group.m_arrStock), c.initIds);
        EXPECT_EQ(CGroup::IsEmptyGroup("行业", "G"), c.isEmpty);
        EXPECT_EQ(CGroup::ExistStocks("行业", "G", kPingAn), c.holdsPingAn);

        CPtrArray stocks;
        stocks.Add(nullptr);  // emptied first
        CGroup::GetStock("行业", "G", stocks);
        EXPECT_EQ(StockIds(stocks), c.getStock);
        const std::string after = ReadBlock("行业", "G");
        EXPECT_EQ(after.size(), c.sizeAfterGetStock);
        if (c.bytes.size() < 84) {
            EXPECT_EQ(after, header);  // a fresh header with the names
        }
    }
    EXPECT_EQ(CGroup::IsEmptyGroup("行业", "missing"), 1);
    EXPECT_EQ(CGroup::ExistStocks("行业", "missing", kPingAn), 0);
    CPtrArray none;
    CGroup::GetStock("行业", "missing", none);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(BlockExists("行业", "missing"));  // GetStock creates no file
}

// The person's own groups are user files: a file no writer of groups makes (cut short of its
// header or inside an id, a header without its marker) is set aside whole and said, and the
// whole ids are kept in its place; an empty group stays as it is.
TEST_F(BlockFileTest, UsersGroupsKeepTheirWholeIdsAndSetDamageAside) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<LONG> ids;            // what init keeps
        std::optional<std::string> file;  // the file afterwards; nullopt: none
    };
    const std::string header = BlockBytes("自定义", "G", {});
    const std::string two = BlockBytes("自定义", "G", {kPingAn, kPufa});
    const Case damaged[] = {
        {"cut inside an id", two.substr(0, 90), {kPingAn}, two.substr(0, 88)},
        {"cut inside the header", header.substr(0, 83), {}, std::nullopt},
        {"three bytes", "abc", {}, std::nullopt},
        {"no marker", std::string(4, 'x') + two.substr(4), {}, std::nullopt},
        {"a header and three bytes", header + "abc", {}, header},
    };
    for (const char* cls : {"自定义", "自选"}) {
        for (const Case& c : damaged) {
            SCOPED_TRACE(std::string(cls) + ": " + c.what);
            std::filesystem::remove_all(Native(ClassFolder(cls)));
            WriteBlock(cls, "G", c.bytes);
            platform::TakeUserFileNotices();
            CGroup group;
            group.m_strClassName = cls;
            group.m_strGroupName = "G";
            group.init();
            EXPECT_EQ(IdList(group), c.ids);
            EXPECT_EQ(StockIds(group.m_arrStock), c.ids);
            const std::string path = BlockPath(cls, "G").GetString();
            EXPECT_EQ(testsupport::ReadBytes(Native((path + ".bak").c_str())), c.bytes);
            if (c.file)
                EXPECT_EQ(ReadBlock(cls, "G"), *c.file);
            else
                EXPECT_FALSE(BlockExists(cls, "G"));
            const std::vector<platform::UserFileNotice> notices = platform::TakeUserFileNotices();
            ASSERT_EQ(notices.size(), 1u) << platform::UserFileNoticesText(notices);
            EXPECT_EQ(notices[0].path, path);
            EXPECT_EQ(notices[0].keptAs, path + ".bak");
            EXPECT_NE(std::string(group.m_strProblem.GetString()).find(platform::ShownPath(path + ".bak")),
                      std::string::npos);
        }
    }
    // Sound files, an empty group among them, are read as they are and said nothing of.
    for (const std::string& sound : {std::string(), header, two}) {
        WriteBlock("自定义", "G", sound);
        CGroup group;
        group.m_strClassName = "自定义";
        group.m_strGroupName = "G";
        group.init();
        EXPECT_EQ(ReadBlock("自定义", "G"), sound);
        EXPECT_TRUE(platform::TakeUserFileNotices().empty());
        EXPECT_TRUE(group.m_strProblem.IsEmpty());
    }
}

TEST_F(BlockFileTest, AppendCutsAPartialIdAndCountsAppends) {
    const std::string path = BlockPath("自定义", "G").GetString();

    // A 90-byte file: the new id goes to offset 88, and the file is whole again.
    WriteBlock("自定义", "G", BlockBytes("自定义", "G", {kPingAn}, "\x01\x02"));
    EXPECT_EQ(blocksets::AppendBlockId(path.c_str(), "自定义", "G", kPufa),
              blocksets::AppendResult::Appended);
    std::string bytes = ReadBlock("自定义", "G");
    EXPECT_EQ(bytes.size(), 92u);
    EXPECT_EQ(IdsOf(bytes), (std::vector<DWORD>{kPingAn, kPufa}));
    EXPECT_EQ(static_cast<unsigned char>(bytes[76]), 1);

    EXPECT_EQ(blocksets::AppendBlockId(path.c_str(), "自定义", "G", kPingAn),
              blocksets::AppendResult::AlreadyPresent);
    EXPECT_EQ(ReadBlock("自定义", "G"), bytes);
    EXPECT_EQ(blocksets::AppendBlockId(path.c_str(), "自定义", "G", kUnknown),
              blocksets::AppendResult::Appended);
    bytes = ReadBlock("自定义", "G");
    EXPECT_EQ(static_cast<unsigned char>(bytes[76]), 2);
    CGroup group;
    group.m_strClassName = "自定义";
    group.m_strGroupName = "G";
    group.init();
    EXPECT_EQ(IdList(group), (std::vector<LONG>{kPingAn, kPufa}));

    // A 0-byte file gets a fresh header with the given names; a missing file is not created.
    WriteBlock("自定义", "H", "");
    const std::string other = BlockPath("自定义", "H").GetString();
    EXPECT_EQ(blocksets::AppendBlockId(other.c_str(), "自定义", "H", kPufa),
              blocksets::AppendResult::Appended);
    bytes = ReadBlock("自定义", "H");
    EXPECT_EQ(bytes.size(), 88u);
    EXPECT_STREQ(bytes.c_str() + 40, "H");
    EXPECT_EQ(static_cast<unsigned char>(bytes[76]), 1);
    const std::string missing = BlockPath("自定义", "none").GetString();
    EXPECT_EQ(blocksets::AppendBlockId(missing.c_str(), "自定义", "none", kPufa),
              blocksets::AppendResult::NotOpened);
    EXPECT_FALSE(BlockExists("自定义", "none"));
}

TEST_F(BlockFileTest, RewritesAreAtomicAndLeaveNoTemporaryFiles) {
    CDWordArray ids;
    ids.Add(kPufa);
    ASSERT_EQ(CGroup::CreateGroup("自定义", "G", ids), 1);

    // A read-only group is refused whole: the old file stays as it was.
    const std::filesystem::path file = Native(BlockPath("自定义", "G"));
    const std::string before = ReadBlock("自定义", "G");
    chmod(file.c_str(), 0444);
    EXPECT_EQ(CGroup::CreateGroup("自定义", "G"), 0);
    EXPECT_EQ(ReadBlock("自定义", "G"), before);
    chmod(file.c_str(), 0644);

    ASSERT_EQ(CGroup::CreateGroup("自定义", "G"), 1);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Native(ClassFolder("自定义")))) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(BlockFileTest, AReaderNeverSeesAHalfWrittenGroup) {
    CDWordArray big;
    CDWordArray small;
    for (int i = 0; i < 4000; ++i) big.Add(kPufa);
    small.Add(kPingAn);
    ASSERT_EQ(CGroup::CreateGroup("自定义", "G", small), 1);
    const std::string smallBytes = ReadBlock("自定义", "G");
    ASSERT_EQ(CGroup::CreateGroup("自定义", "G", big), 1);
    const std::string bigBytes = ReadBlock("自定义", "G");

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const std::string seen = ReadBlock("自定义", "G");
            if (seen != smallBytes && seen != bigBytes) ++torn;
            ++reads;
        }
    });
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(CGroup::CreateGroup("自定义", "G", i % 2 ? big : small), 1);
    }
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
}

}  // namespace
