/*
 * Checks three loaders of program data: the two word lists, the trade dates and the list of
 * workspace layouts. The word lists and layouts are read from files the tests write under the
 * program folder, while the trade dates come from a comma-separated string. The first two loaders
 * fill globals and the layout loader fills the caller's array; in each case earlier contents have
 * to be gone afterwards.
 */
#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalData.h"
#include "src/appstate/WordLists.h"

#include "platform/core/Path.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// g_MyGetFilePath gives a Windows-style path, which std::filesystem can use only after conversion
// to the native form.
fs::path WordListsTestNative(const CString& windowsPath) {
    return fs::path(platform::ToNativePath(windowsPath.GetString()));
}

void WriteProgramFile(const CString& windowsPath, const std::string& bytes) {
    const fs::path path = WordListsTestNative(windowsPath);
    fs::create_directories(path.parent_path());
    testsupport::WriteBytes(path, bytes);
}

// Copies the list into a vector of std::string, so that one EXPECT_EQ compares length, order and
// content.
std::vector<std::string> Lines(const CStringArray& a) {
    std::vector<std::string> out;
    for (const CString& s : a) out.push_back(s.ToStdString());
    return out;
}

class WordListTest : public testing::Test {
protected:
    // The word lists are global and would outlive the test. The error_code overloads keep a failed
    // removal from throwing out of TearDown.
    void TearDown() override {
        g_MyRemoveWords();
        std::error_code ec;
        fs::remove(WordListsTestNative(g_MyGetFilePath(FILE_CWORD)), ec);
        fs::remove(WordListsTestNative(g_MyGetFilePath(FILE_PPWORD)), ec);
    }
};

TEST_F(WordListTest, LinesAreKeptAsReadWithoutLineEnds) {
    // FILE_CWORD fills g_MyArrayNotPpword and FILE_PPWORD fills g_MyArrayppword. The first text
    // has a trailing space, a blank line and a last line with no line end, which gives four
    // entries; the final line end of the second text adds no empty entry.
    WriteProgramFile(g_MyGetFilePath(FILE_CWORD), "X鑫\r\nY  垚 \r\n\r\nZ");
    WriteProgramFile(g_MyGetFilePath(FILE_PPWORD), "CZ重\nHX行\n");
    const unsigned before = appstate::WordListsGeneration();
    g_MyLoadppword();
    EXPECT_NE(appstate::WordListsGeneration(), before);
    EXPECT_EQ(Lines(g_MyArrayNotPpword), (std::vector<std::string>{"X鑫", "Y  垚 ", "", "Z"}));
    EXPECT_EQ(Lines(g_MyArrayppword), (std::vector<std::string>{"CZ重", "HX行"}));

    // A reload replaces the lists; a missing file leaves its list empty.
    fs::remove(WordListsTestNative(g_MyGetFilePath(FILE_CWORD)));
    g_MyLoadppword();
    EXPECT_TRUE(g_MyArrayNotPpword.IsEmpty());
    // Still 2 and not 4, because the reload replaces the entries instead of adding to them.
    EXPECT_EQ(g_MyArrayppword.GetSize(), 2);

    g_MyRemoveWords();
    EXPECT_TRUE(g_MyArrayppword.IsEmpty());
}

TEST(TradeDatesTest, PositiveNumbersInTheirOrder) {
    // A leftover entry, to show that setting the dates clears the array first.
    g_TradeDatesArray.Add(1);
    // Of the seven pieces only two are kept: the empty ones, 0, -1 and abc are dropped. The dates
    // stay in the order given, not sorted, and the result is 1 even for an empty or null string.
    EXPECT_EQ(g_mySetTradeDatesArray("20240105,,20240102,0,-1,abc,", 0), 1);
    ASSERT_EQ(g_TradeDatesArray.GetSize(), 2);
    EXPECT_EQ(g_TradeDatesArray[0], 20240105);
    EXPECT_EQ(g_TradeDatesArray[1], 20240102);
    EXPECT_EQ(g_mySetTradeDatesArray("", 0), 1);
    EXPECT_TRUE(g_TradeDatesArray.IsEmpty());
    EXPECT_EQ(g_mySetTradeDatesArray(nullptr, 0), 1);
}

// Starts each test with an empty workspace folder, since any other .ws file there would change the
// count and positions checked.
class LayoutItemTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = WordListsTestNative(g_MyGetFilePath(FILE_WORKSPACE_DIR));
        std::error_code ec;
        fs::remove_all(m_folder, ec);
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    void WriteLayout(const std::string& utf8Name, const std::string& content) {
        testsupport::WriteBytes(m_folder / utf8Name, content);
    }

    fs::path m_folder;
};

TEST_F(LayoutItemTest, SortedByShortcutEmptyFirst) {
    WriteLayout("three.ws", "[WORKSPACE]\r\nSHORTCUT=3\r\n");
    WriteLayout("one.ws", "[WORKSPACE]\r\nSHORTCUT=1\r\n");
    WriteLayout("two.ws", "[workspace]\r\nshortcut = 2\r\n");
    // SHORTCUT stands in another section, so this layout has an empty shortcut and sorts before
    // "1". The lower-case section and key with spaces round the equals sign in two.ws are still
    // read, and notes.txt is not counted because of its extension.
    WriteLayout(testsupport::U8(u8"自选.ws"), "[OTHER]\r\nSHORTCUT=0\r\n");
    WriteLayout("notes.txt", "[WORKSPACE]\r\nSHORTCUT=0\r\n");

    CArray<LAYOUTITEM> items;
    items.Add(LAYOUTITEM{"stale", "9"});
    EXPECT_EQ(g_MyLoadLayoutItem(items), 4);
    ASSERT_EQ(items.GetSize(), 4);
    EXPECT_EQ(items[0].m_strName, CString("自选"));
    EXPECT_TRUE(items[0].m_strShortCut.IsEmpty());
    EXPECT_EQ(items[1].m_strName, CString("one"));
    EXPECT_EQ(items[2].m_strName, CString("two"));
    EXPECT_EQ(items[2].m_strShortCut, CString("2"));
    EXPECT_EQ(items[3].m_strName, CString("three"));
}

TEST_F(LayoutItemTest, NoWorkspaceFiles) {
    CArray<LAYOUTITEM> items;
    items.Add(LAYOUTITEM{"stale", "9"});
    EXPECT_EQ(g_MyLoadLayoutItem(items), 0);
    EXPECT_TRUE(items.IsEmpty());
}

}  // namespace
