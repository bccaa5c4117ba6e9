/*
 * Checks how UserDefMarkManger keeps marks on stocks: in memory, in its binary file and in the
 * stock table. The fixture gives a test an empty mark folder and known global colours. A test then
 * either lets a manager write the file and reads the raw bytes back, or builds the bytes with
 * MarkFileBytes and lets a manager load them. Managers alive at the same time share one set of
 * marks, so tests that need a fresh load end the earlier manager's scope first.
 */
#include "src/stockdb/UserDefMark.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "src/appstate/GlobalState.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Offset of the first record: the 8 byte version plus the header. A file without marks has exactly
// this size.
constexpr size_t kHead = 596;
constexpr size_t kRecord = 524;

fs::path MarkFolder() {
    return testsupport::ProgramFolder() / "defineuser" / "mark";
}
fs::path MarkFile() {
    return MarkFolder() / "userdefmark.dat";
}
fs::path BackupFile() {
    return MarkFolder() / "userdefmark.dat.bak";
}

// A mark file: version, header with `count`, then the records.
std::string MarkFileBytes(double version, int32_t count, const std::vector<_tagUsersDefMarksMng>& records) {
    // The version is stored as the raw 8 bytes of a double, with no padding before the header that
    // follows.
    std::string bytes(reinterpret_cast<const char*>(&version), 8);
    UserDefMarkHeader header{};
    // The count is the caller's and need not match records.size(), which lets tests build files
    // whose header disagrees with their contents.
    header.nCount = count;
    header.nNamedTypes = 6;
    bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
    for (const auto& r : records) bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    return bytes;
}

// The record starts zeroed and the copy stops one byte short of the field, so the text stays
// terminated and the unused bytes are the same in two records built alike.
_tagUsersDefMarksMng Mark(int32_t id, int32_t type, const char* text) {
    _tagUsersDefMarksMng r{};
    r.lStockID = id;
    r.lType = type;
    std::strncpy(r.szText, text, sizeof r.szText - 1);
    return r;
}

// The records of the file on disk.
std::vector<_tagUsersDefMarksMng> RecordsOnDisk() {
    // Parses the file without the manager and ignores the header's count, so it shows what was
    // really written. A missing file gives no records.
    const std::string bytes = testsupport::ReadBytes(MarkFile());
    std::vector<_tagUsersDefMarksMng> out;
    // Only whole records are taken: a file of 1120 bytes yields one, since 596 + 524 = 1120, and a
    // cut tail is skipped.
    for (size_t at = kHead; at + kRecord <= bytes.size(); at += kRecord) {
        _tagUsersDefMarksMng r;
        std::memcpy(&r, bytes.data() + at, kRecord);
        out.push_back(r);
    }
    return out;
}

// Marks, settings, colours and stocks live in files and globals that outlast a test, so they are
// reset both before and after it.
class UserDefMarkTest : public testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(testsupport::ProgramFolder() / "defineuser");
        // The mark folder has to exist, because a manager does not create it and would keep its
        // marks in memory only.
        fs::create_directories(MarkFolder());
        fs::remove(testsupport::ProgramFolder() / "config_hq.ini");
        // Gives the 64 entries distinct values, for instance 0x121212 at index 18, so a colour
        // taken from the wrong index is noticed.
        for (int i = 0; i < 64; ++i) g_MyUiColor[i] = 0x010101u * static_cast<DWORD>(i);
        g_MyRemoveStocks();
    }
    void TearDown() override {
        fs::remove_all(testsupport::ProgramFolder() / "defineuser");
        fs::remove(testsupport::ProgramFolder() / "config_hq.ini");
        std::memset(g_MyUiColor, 0, sizeof g_MyUiColor);
        g_MyRemoveStocks();
    }
};

// Two sources of colour are kept apart here: the new file gets the scheme colours, while the
// manager in memory uses the settings file.
TEST_F(UserDefMarkTest, FirstStartWritesAFreshFileAndTakesColoursFromTheSettings) {
    testsupport::WriteBytes(
        testsupport::ProgramFolder() / "config_hq.ini",
        "[QUOTE_TABLE]\r\nMARK_COL_RED1=255\r\nMARK_COL_GREEN1=511\r\nMARK_COL_BLUE3=16\r\n"
        "MARK_COL_RED7=-1\r\n");
    UserDefMarkManger marks;
    EXPECT_EQ(marks.GetSize(), 0);

    const std::string bytes = testsupport::ReadBytes(MarkFile());
    ASSERT_EQ(bytes.size(), kHead);
    double version;
    std::memcpy(&version, bytes.data(), 8);
    EXPECT_EQ(version, 1.0);
    UserDefMarkHeader header;
    std::memcpy(&header, bytes.data() + 8, sizeof header);
    EXPECT_EQ(header.nCount, 0);
    EXPECT_EQ(header.nNamedTypes, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(std::string(header.szNames[i]), "标记" + std::to_string(i + 1));
        EXPECT_EQ(header.dwColors[i], g_MyUiColor[i + 1]) << i;  // the file has the scheme colours
    }
    // The seventh colour breaks the pattern of the six before it: it comes from scheme entry 18,
    // not 7.
    EXPECT_EQ(header.dwColors[6], g_MyUiColor[18]);

    // In memory the seven colours come from config_hq.ini, low 8 bits of each part; missing 0.
    uint32_t colours[16];
    marks.GetColArray(colours);
    // Red is the lowest byte and green the next: 255 gives 0xFF, and 511 is 0x1FF, whose low 8
    // bits are 0xFF too, hence 0x00FFFF. Blue 16 is 0x10 in the third byte, hence 0x100000 below.
    EXPECT_EQ(colours[0], 0x00FFFFu);
    EXPECT_EQ(colours[1], 0u);
    EXPECT_EQ(colours[2], 0x100000u);
    EXPECT_EQ(colours[6], 0x0000FFu);
    // The array was not initialised, so these zeros show that GetColArray fills 16 entries; a
    // caller must provide that many.
    for (int i = 7; i < 16; ++i) EXPECT_EQ(colours[i], 0u) << i;
}

// The inner scope ends the first manager, so the second one has to get its marks from the file
// rather than from shared memory.
TEST_F(UserDefMarkTest, MarksRoundTripThroughTheFile) {
    {
        UserDefMarkManger marks;
        marks.AddItem(600000, 1, "first");
        marks.AddItem(1000001, 7, "文字标记");
        marks.AddItem(600000, 2, "second");  // a second record for one stock
    }
    EXPECT_EQ(fs::file_size(MarkFile()), kHead + 3 * kRecord);

    UserDefMarkManger marks;
    ASSERT_EQ(marks.GetSize(), 3);
    _tagUsersDefMarksMng r;
    // Indexes start at 0 and follow the order of adding, so 2 is the last of three records; 3 and
    // -1 are refused with 0.
    ASSERT_EQ(marks.GetData(2, r), 1);
    EXPECT_EQ(r.lStockID, 600000);
    EXPECT_EQ(r.lType, 2);
    EXPECT_STREQ(r.szText, "second");
    EXPECT_EQ(marks.GetData(3, r), 0);
    EXPECT_EQ(marks.GetData(-1, r), 0);

    // Queries see the first record of a stock.
    EXPECT_EQ(marks.GetFromStockId(600000), 1);
    EXPECT_EQ(marks.GetDataType(1000001), 7);
    EXPECT_EQ(marks.GetDataType(1), 0);
    // The preset text shows that a failed lookup returns 0 and leaves the caller's buffer as it
    // was.
    char text[512] = "untouched";
    EXPECT_EQ(marks.GetDataText(1, text), 0);
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(marks.GetDataText(1000001, text), 1);
    EXPECT_STREQ(text, "文字标记");
    ASSERT_EQ(marks.GetItemFromStock(600000, 0, &r), 1);
    EXPECT_STREQ(r.szText, "first");

    marks.ModifyType(600000, 5, "changed");  // replaces the first record
    marks.ModifyType(2, 3, "none");          // no record: nothing stored
    marks.Delete(1000001);
    // The manager is still alive here, so the changes must have reached the file without waiting
    // for its destructor.
    std::vector<_tagUsersDefMarksMng> disk = RecordsOnDisk();
    ASSERT_EQ(disk.size(), 2u);
    EXPECT_EQ(disk[0].lType, 5);
    EXPECT_STREQ(disk[0].szText, "changed");
    EXPECT_EQ(disk[1].lType, 2);
    // Delete removes just the first record of the stock, so the later one, of type 2, now answers
    // the queries.
    marks.Delete(600000);
    EXPECT_EQ(marks.GetDataType(600000), 2);
    EXPECT_EQ(marks.GetSize(), 1);
    EXPECT_EQ(fs::file_size(MarkFile()), kHead + kRecord);
}

// The text field holds 512 bytes with its terminator, which leaves 511 for text.
TEST_F(UserDefMarkTest, TextsAreCutTo511BytesWithoutHalfCharacters) {
    UserDefMarkManger marks;
    marks.AddItem(1, 7, std::string(600, 'a').c_str());
    std::string chinese;
    for (int i = 0; i < 300; ++i) chinese += "中";
    marks.AddItem(2, 7, chinese.c_str());
    char text[512];
    ASSERT_EQ(marks.GetDataText(1, text), 1);
    EXPECT_EQ(std::string(text), std::string(511, 'a'));
    ASSERT_EQ(marks.GetDataText(2, text), 1);
    // 510 bytes hold a whole number of these characters and 511 do not, so the last byte is left
    // unused instead of being filled with part of a character.
    EXPECT_EQ(std::string(text), chinese.substr(0, 510));

    struct Case {
        const char* src;
        int len;
        const char* expected;
    };
    // The length includes the terminator: 8 leaves room for seven letters. In the third case the
    // character does not fit after "ab" and is dropped whole.
    const Case cases[] = {
        {"abc", 8, "abc"}, {"abcdefgh", 8, "abcdefg"}, {"ab中", 4, "ab"}, {"a中", 4, "a中"}};
    for (const Case& c : cases) {
        char dst[16];
        // The filler makes a missing terminator visible, as the x bytes would then run on into the
        // compared text.
        std::memset(dst, 'x', sizeof dst);
        UserDefMarkManger::SafeStrCopy(dst, c.len, c.src);
        EXPECT_STREQ(dst, c.expected) << c.src << " " << c.len;
    }
    char dst[4] = "old";
    UserDefMarkManger::SafeStrCopy(dst, 4, nullptr);
    // A null source leaves the destination as it was; it is not emptied.
    EXPECT_STREQ(dst, "old");
}

TEST_F(UserDefMarkTest, ManagersAliveTogetherShareTheirMarks) {
    auto panel = std::make_unique<UserDefMarkManger>();
    auto childView = std::make_unique<UserDefMarkManger>();
    panel->AddItem(600000, 1, "from the panel");
    childView->AddItem(1000001, 3, "from the child view");  // must not drop the panel's mark
    EXPECT_EQ(childView->GetDataType(600000), 1);
    EXPECT_EQ(panel->GetDataType(1000001), 3);
    ASSERT_EQ(RecordsOnDisk().size(), 2u);

    panel->Delete(600000);
    EXPECT_EQ(childView->GetDataType(600000), 0);
    // Saving through the other manager must not bring the deleted mark back, which a private copy
    // of the marks would do.
    childView->SaveData();
    ASSERT_EQ(RecordsOnDisk().size(), 1u);
    panel.reset();
    childView.reset();

    // Once all are gone, the next manager reads the file afresh.
    std::vector<_tagUsersDefMarksMng> edited = RecordsOnDisk();
    // One record was left on disk, so with this one the file holds the two that the count below
    // announces.
    edited.push_back(Mark(600036, 4, "edited"));
    testsupport::WriteBytes(MarkFile(), MarkFileBytes(1.0, 2, edited));
    UserDefMarkManger later;
    EXPECT_EQ(later.GetSize(), 2);
    EXPECT_EQ(later.GetDataType(600036), 4);
}

TEST_F(UserDefMarkTest, UnreadableFilesAreKeptAsideBeforeAFreshOneReplacesThem) {
    const std::string good = MarkFileBytes(1.0, 1, {Mark(600000, 2, "x")});
    const std::string cases[] = {
        MarkFileBytes(2.0, 1, {Mark(600000, 2, "x")}),  // another version
        std::string(100, '\x01'),                       // far too short
        good.substr(0, 523),
        good.substr(0, 560),  // version 1.0 but the header is cut
        std::string(),
    };
    for (const std::string& bad : cases) {
        SCOPED_TRACE(bad.size());
        // Without this, a backup from the previous round could be mistaken for the one this round
        // has to make.
        fs::remove(BackupFile());
        testsupport::WriteBytes(MarkFile(), bad);
        UserDefMarkManger marks;
        EXPECT_EQ(marks.GetSize(), 0);
        // The replacement is a bare header without records, 596 bytes long.
        EXPECT_EQ(fs::file_size(MarkFile()), kHead);
        EXPECT_EQ(testsupport::ReadBytes(BackupFile()), bad);
    }
}

// Here the version and header are readable, so the usable records are kept, unlike in files that
// are given up as a whole.
TEST_F(UserDefMarkTest, CountsThatDisagreeWithTheFile) {
    // A count promising more records than the file holds keeps those that are there; a cut
    // last record is not read. Each such file is none the program writes: it is kept aside
    // whole before the records read take its place.
    std::string bytes = MarkFileBytes(1.0, 5, {Mark(1, 1, "a"), Mark(2, 2, "b")});
    // 100 bytes are less than one record of 524, so they stand for a record cut off in the middle.
    bytes.append(100, 'z');
    testsupport::WriteBytes(MarkFile(), bytes);
    {
        UserDefMarkManger marks;
        EXPECT_EQ(marks.GetSize(), 2);
        EXPECT_EQ(marks.GetDataType(2), 2);
    }
    // A negative count reads no record; extra records after the count are ignored.
    testsupport::WriteBytes(MarkFile(), MarkFileBytes(1.0, -3, {Mark(1, 1, "a")}));
    {
        UserDefMarkManger marks;
        EXPECT_EQ(marks.GetSize(), 0);
    }
    const std::string extra = MarkFileBytes(1.0, 1, {Mark(1, 1, "a"), Mark(2, 2, "b")});
    fs::remove(BackupFile());
    testsupport::WriteBytes(MarkFile(), extra);
    {
        UserDefMarkManger marks;
        EXPECT_EQ(marks.GetSize(), 1);
        EXPECT_EQ(marks.GetDataType(2), 0);
    }
    EXPECT_EQ(testsupport::ReadBytes(BackupFile()), extra);
    // MarkFileBytes leaves the names and colours zero, so equal bytes also show that the rewrite
    // kept the header it had read and did not put in the defaults of a new file.
    EXPECT_EQ(testsupport::ReadBytes(MarkFile()), MarkFileBytes(1.0, 1, {Mark(1, 1, "a")}));
}

// A manager made while the program does not know its folder yet (the favourites group is made
// before the program runs) reads and writes nothing then: its first use, after the start-up made
// the folders, joins the marks of the file.
TEST_F(UserDefMarkTest, AManagerMadeBeforeTheProgramFolderIsKnownWaitsForItsFirstUse) {
    char saved[sizeof g_MyExePath];
    std::memcpy(saved, g_MyExePath, sizeof saved);
    // An empty path stands for the unknown folder. It is put back right after the constructor, so
    // only the construction sees it.
    g_MyExePath[0] = '\0';
    UserDefMarkManger early;
    std::memcpy(g_MyExePath, saved, sizeof saved);
    EXPECT_FALSE(fs::exists(MarkFile())) << "nothing was written before the folder was known";
    testsupport::WriteBytes(MarkFile(), MarkFileBytes(1.0, 1, {Mark(600000, 4, "x")}));
    // This first query triggers the load. The file was written after the manager was made, so the
    // answer 4 cannot come from the constructor.
    EXPECT_EQ(early.GetDataType(600000), 4);
    EXPECT_EQ(early.GetSize(), 1);
}

// Adding a mark still works when the file cannot be written, and the manager does not create the
// folder by itself.
TEST_F(UserDefMarkTest, WithoutItsFolderMarksStayInMemory) {
    fs::remove_all(MarkFolder());
    UserDefMarkManger marks;
    marks.AddItem(600000, 6, "kept");
    EXPECT_EQ(marks.GetSize(), 1);
    EXPECT_EQ(marks.GetDataType(600000), 6);
    EXPECT_FALSE(fs::exists(MarkFolder()));
}

TEST_F(UserDefMarkTest, InitStockMarkDefWritesTypesIntoTheStocks) {
    for (LONG id : {600000, 1000001}) {
        CStock* stock = new CStock;
        // A stock ID is market * 1000000 + code: 1000001 gives market 1 and code 1, while 600000
        // gives market 0 and code 600000.
        stock->m_cMarket = static_cast<signed char>(id / 1000000);
        stock->m_lCode = id % 1000000;
        g_MyInsetStock(stock);
    }
    UserDefMarkManger marks;
    marks.AddItem(600000, 3, "");
    marks.AddItem(1000001, 7, "t");
    marks.AddItem(2000005, 1, "no such stock");
    EXPECT_EQ(g_MyGetStock(600000)->m_lUserMark, -1);  // a manager without a table leaves stocks alone
    // The result counts the stocks that were marked, not the marks: the third mark has no stock in
    // the table and is passed over.
    EXPECT_EQ(marks.InitStockMarkDef(), 2);
    EXPECT_EQ(g_MyGetStock(600000)->m_lUserMark, 3);
    EXPECT_EQ(g_MyGetStock(1000001)->m_lUserMark, 7);
}

}  // namespace
