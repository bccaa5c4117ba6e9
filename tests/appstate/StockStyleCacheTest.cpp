#include "src/appstate/StockStyleCache.h"

#include "src/appstate/GlobalState.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::U8;

// Classes are built once per process, so every test uses classes of its own.
class StockStyleCacheTest : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(testsupport::ProgramFolder() / "tmpfile"); }

    // A block file: 84 header bytes, then the ids. utf8Kind and utf8Block are file-system names.
    static void WriteBlock(const std::string& utf8Kind, const std::string& utf8Block,
                           std::initializer_list<int32_t> ids, std::string_view tail = {}) {
        std::string bytes(84, 'h');
        for (int32_t id : ids) bytes.append(reinterpret_cast<const char*>(&id), 4);
        bytes.append(tail);
        testsupport::WriteBytes(GroupFolder() / utf8Kind / (utf8Block + ".blk"), bytes);
    }
    static fs::path GroupFolder() { return testsupport::ProgramFolder() / "data" / "group"; }
    static fs::path CacheFile(const std::string& utf8Kind) {
        return testsupport::ProgramFolder() / "tmpfile" / (utf8Kind + "_attr.ids");
    }
};

TEST_F(StockStyleCacheTest, BuildWritesTheCacheFileAndKeepsMarketsApart) {
    WriteBlock("KindA", "Alpha", {600000, 1000001});
    WriteBlock("KindA", "Beta", {1, 600000, 1});
    WriteBlock("KindA", "Gamma", {1000001});

    CBufGroupOfStock buffer;
    buffer.load_style_str("KindA");
    EXPECT_EQ(testsupport::ReadBytes(CacheFile("KindA")),
              "      1 Beta  \n"
              " 600000 Alpha Beta  \n"
              "1000001 Alpha Gamma  \n");

    // Shanghai 000001 (the composite index) and Shenzhen 000001 have blocks of their own.
    EXPECT_EQ(buffer.find_stock_style(1, "KindA"), " Beta  ");
    EXPECT_EQ(buffer.find_stock_style(1000001, "KindA"), " Alpha Gamma  ");
    EXPECT_EQ(buffer.find_stock_style(600000, "KindA"), " Alpha Beta  ");
    EXPECT_EQ(buffer.find_stock_style(2000001, "KindA"), "");
    EXPECT_EQ(buffer.find_stock_style(600001, "KindA"), "");
    EXPECT_EQ(buffer.find_stock_style(1, "NeverLoaded"), "");
}

TEST_F(StockStyleCacheTest, ReadsAnExistingCacheFileWithoutRebuildingIt) {
    WriteBlock("KindB", "Only", {600036});
    CBufGroupOfStock first;
    first.load_style_str("KindB");
    EXPECT_EQ(first.find_stock_style(600036, "KindB"), " Only  ");

    // A cache file as the terminal has always written it (here with CR LF line ends): the
    // Shenzhen line comes first, a short line and a line without a number are skipped, and a
    // second line for a stock does not replace its first.
    testsupport::WriteBytes(CacheFile("KindB"),
                            "1000001 深发展 银行  \r\n"
                            "      1 上证 指数  \r\n"
                            "  12\r\n"
                            "        text without id\r\n"
                            "      1 later line  \r\n"
                            " 600036 招行\r\n");
    first.load_style_str("KindB");  // this instance holds the class already: nothing changes
    EXPECT_EQ(first.find_stock_style(600036, "KindB"), " Only  ");
    EXPECT_EQ(first.find_stock_style(1, "KindB"), "");

    CBufGroupOfStock second;
    second.load_style_str("KindB");  // built already in this process: the file is only read
    EXPECT_EQ(second.find_stock_style(1000001, "KindB"), " 深发展 银行  ");
    EXPECT_EQ(second.find_stock_style(1, "KindB"), " 上证 指数  ");
    EXPECT_EQ(second.find_stock_style(600036, "KindB"), " 招行");
    EXPECT_EQ(second.find_stock_style(12, "KindB"), "");
}

TEST_F(StockStyleCacheTest, RegionNamesLoseTheirSuffix) {
    const std::string kind = U8(u8"地区");
    WriteBlock(kind, U8(u8"上海板块"), {600000});
    WriteBlock(kind, U8(u8"金融板块"), {600000});
    CBufGroupOfStock buffer;
    buffer.load_style_str("地区");
    // Blocks come in listing order (by GBK name: 金 before 上).
    EXPECT_EQ(buffer.find_stock_style(600000, "地区"), " 金融 上海  ");
}

TEST_F(StockStyleCacheTest, BlockLimitsAndDamagedBlockFiles) {
    // A stock in eleven blocks lists the first nine; the same tree always gives the same line.
    for (int i = 1; i <= 11; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "B%02d", i);
        WriteBlock("KindC", name, {600001});
    }
    WriteBlock("KindC", "Empty", {});  // exactly the header: nothing
    testsupport::WriteBytes(GroupFolder() / "KindC" / "Short.blk", std::string(10, 'x'));
    WriteBlock("KindC", "Tail", {600002}, "\x01\x02");  // a cut id at the end is dropped
    testsupport::WriteBytes(GroupFolder() / "KindC" / "notablock.txt", "ignored");
    WriteBlock("KindC", std::string(50, 'L'), {600003});  // longer than a block name may be
    fs::create_directories(GroupFolder() / "KindC" / "Folder.blk");

    CBufGroupOfStock buffer;
    buffer.load_style_str("KindC");
    EXPECT_EQ(buffer.find_stock_style(600001, "KindC"), " B01 B02 B03 B04 B05 B06 B07 B08 B09  ");
    EXPECT_EQ(buffer.find_stock_style(600002, "KindC"), " Tail  ");
    EXPECT_EQ(buffer.find_stock_style(600003, "KindC"), "");
    EXPECT_EQ(testsupport::ReadBytes(CacheFile("KindC")),
              " 600001 B01 B02 B03 B04 B05 B06 B07 B08 B09  \n"
              " 600002 Tail  \n");
}

TEST_F(StockStyleCacheTest, MissingClassFolderAndUnsafeClassNames) {
    CBufGroupOfStock buffer;
    buffer.load_style_str("NoSuchKind");
    EXPECT_EQ(testsupport::ReadBytes(CacheFile("NoSuchKind")), "");
    EXPECT_EQ(buffer.find_stock_style(1, "NoSuchKind"), "");

    for (const char* kind : {"..\\tmpfile", "../x", "a\\b", "", ".."}) {
        buffer.load_style_str(kind);
        EXPECT_EQ(buffer.find_stock_style(1, kind), "") << kind;
    }
    EXPECT_FALSE(fs::exists(testsupport::ProgramFolder() / "tmpfile_attr.ids"));
    EXPECT_FALSE(fs::exists(testsupport::ProgramFolder() / "x_attr.ids"));
}

TEST_F(StockStyleCacheTest, ConcurrentCallersOfOneInstance) {
    for (int i = 0; i < 30; ++i) WriteBlock("KindD", "Blk" + std::to_string(i), {600100 + i, 1000002});
    CBufGroupOfStock buffer;
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([&buffer] {
            buffer.load_style_str("KindD");
            (void)buffer.find_stock_style(1000002, "KindD");
        });
    }
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(buffer.find_stock_style(600107, "KindD"), " Blk7  ");
    const CString many = buffer.find_stock_style(1000002, "KindD");
    EXPECT_EQ(many, " Blk0 Blk1 Blk10 Blk11 Blk12 Blk13 Blk14 Blk15 Blk16  ");
}

}  // namespace
