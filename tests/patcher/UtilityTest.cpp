// The updater's small helpers: its ini variant, path functions, server-path checks and the
// folder deleter.
#include "src/patcher/DelDir.h"
#include "src/patcher/INIOperater.h"
#include "src/patcher/NetWork.h"
#include "src/patcher/PathFunctions.h"
#include "src/patcher/SafePath.h"
#include "tests/patcher/PatcherFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

using patchertest::ProgramFolder;

// The ini text holds the odd lines that matter here: a key with nothing after '=', a value with a
// second '=', a line with no '=' and one with blanks around key and value.
TEST(PatcherIni, EmptyValueIsNotTheDefault) {
    ProgramFolder folder;
    folder.Write(
        "update.ini",
        "[Common]\r\nVersion=\r\ndebug=1\r\n[SERVERS]\r\n电信=http://a/b=c\r\nno equals\r\n x = y \r\n");
    const CINIOperater ini((folder.Windows() + "update.ini").c_str());
    EXPECT_EQ(ini.GetString("Common", "Version", "1.0"), "");     // present but empty
    EXPECT_EQ(ini.GetString("Common", "Missing", "1.0"), "1.0");  // absent
    EXPECT_EQ(ini.GetInt("Common", "debug", 0), 1);
    // GetInt and GetString differ on an empty value: with nothing to read as a number, the integer
    // form falls back to its default of 7, while the text form above returns the empty text.
    EXPECT_EQ(ini.GetInt("Common", "Version", 7), 7);
    std::vector<CString> keys, values;
    // The section has three lines but yields two pairs, because "no equals" is skipped. The count
    // is asserted so that the indexing below stays in range.
    ASSERT_EQ(ini.GetSectionKeyValues("SERVERS", keys, values), 2);
    EXPECT_EQ(keys[0], "电信");
    EXPECT_EQ(values[0], "http://a/b=c");  // split at the first '='
    std::vector<CString> sections;
    ini.GetSectionNames(sections);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[1], "SERVERS");

    // A value of 1000 characters has to come back whole, so neither writing nor reading may cut it
    // to a short buffer.
    const std::string longValue(1000, 'v');
    ini.WriteString("Common", "Long", longValue.c_str());
    EXPECT_EQ(ini.GetString("Common", "Long", ""), longValue.c_str());
}

TEST(PatcherPaths, PathFunctions) {
    // Without a separator the folder is empty, not the name itself. Otherwise the result keeps its
    // last backslash, so a file name can be appended directly.
    EXPECT_EQ(GetFolderOfPath("name.txt"), "");
    EXPECT_EQ(GetFolderOfPath("\\a\\b\\c.txt"), "\\a\\b\\");
    EXPECT_EQ(GetFolderOfPath("\\a\\淺\\c"), "\\a\\淺\\");  // 淺 ends with the byte 0x5C
    // Only the text after the last dot counts, and the dot is left out. SplitPath further down
    // keeps it, as in ".gz".
    EXPECT_EQ(GetFileExtension("a\\b.tar.zip"), "zip");
    EXPECT_EQ(GetFileExtension("a\\b"), "");

    ProgramFolder folder;
    const std::string deep = folder.Windows() + "x\\y\\z";
    // Neither x nor x\y exists yet, so one call has to create all three levels.
    EXPECT_EQ(CreateFolderPath(deep.c_str()), 1);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "x/y/z"));
    // The argument may be a pattern: "x\*" is found because x contains the folder y.
    EXPECT_EQ(IsFileExist((folder.Windows() + "x\\*").c_str()), 1);
    EXPECT_EQ(IsFileExist((folder.Windows() + "nothing*").c_str()), 0);

    CString parent;
    EXPECT_EQ(CNetWork::GetParentFolder("\\a\\b\\c\\", parent), 1);
    EXPECT_EQ(parent, "\\a\\b\\");
    // Unlike GetParentFolder, the URL form returns its folder without the closing separator, so a
    // caller has to add one before a name.
    EXPECT_EQ(CNetWork::GetUrlFolder("http://h/x/y.zip", parent), 1);
    EXPECT_EQ(parent, "http://h/x");
    EXPECT_EQ(CNetWork::GetUrlFolder(std::string(300, 'a').c_str(), parent), 0);
    EXPECT_EQ(CNetWork::ToBackslashPath("a/淺/b"), "a\\淺\\b");
    CString drive, dir, name, ext;
    // The four pieces joined again give the input: "C:" + "\x\y\" + "file.tar" + ".gz". Only the
    // last dot splits name and extension.
    CNetWork::SplitPath("C:\\x\\y\\file.tar.gz", &drive, &dir, &name, &ext);
    EXPECT_EQ(drive, "C:");
    EXPECT_EQ(dir, "\\x\\y\\");
    EXPECT_EQ(name, "file.tar");
    EXPECT_EQ(ext, ".gz");
}

TEST(PatcherPaths, ServerPathsMustStayInsideTheProgramFolder) {
    struct Case {
        const char* path;
        const char* joined;  // null: refused
    };
    // Either slash is accepted and comes out as a backslash. A path is refused whole, not
    // repaired, when it has a "." or ".." part, an empty part (a leading, doubled or closing
    // slash), a drive prefix or a control character. "C:a.zip" counts too: it has no slash after
    // the colon but still names a drive.
    const Case cases[] = {
        {"data/base/a.zip", "data\\base\\a.zip"},
        {"data\\base\\a.zip", "data\\base\\a.zip"},
        {"a.zip", "a.zip"},
        {"资料\\淺.dat", "资料\\淺.dat"},
        {"../a.zip", nullptr},
        {"data/../../a.zip", nullptr},
        {"..", nullptr},
        {"./a", nullptr},
        {"/etc/passwd", nullptr},
        {"\\a.zip", nullptr},
        {"C:\\a.zip", nullptr},
        {"C:a.zip", nullptr},
        {"data//a.zip", nullptr},
        {"data/", nullptr},
        {"", nullptr},
        {"a\tb", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto parts = patcher::SplitServerPath(c.path);
        if (!c.joined) {
            EXPECT_FALSE(parts.has_value());
        } else {
            // This has to be an ASSERT, since the next line dereferences the optional.
            ASSERT_TRUE(parts.has_value());
            EXPECT_EQ(patcher::JoinWindows(*parts), c.joined);
        }
    }
}

// The second folder plays the place a link leads to; its keep.txt shows whether a deletion went
// through the link.
TEST(PatcherPaths, LinksAreSeenAndNeverFollowed) {
    ProgramFolder folder;
    ProgramFolder outside;
    outside.Write("keep.txt", "keep");
    folder.Write("work/sub/file.txt", "x");
    std::filesystem::create_directory_symlink(outside.Native(), folder / "work/link");
    std::filesystem::create_directory_symlink(outside.Native(), folder / "data");

    // No a.dat exists here; the answer is true because the "data" part before it is a link.
    EXPECT_TRUE(patcher::HasLinkBelow(folder.Windows(), std::string_view("data\\a.dat")));
    EXPECT_TRUE(patcher::HasLinkBelow(folder.Windows(), std::string_view("data")));
    // Only the parts of the path itself count: the link lying beside "sub" in the same folder does
    // not matter.
    EXPECT_FALSE(patcher::HasLinkBelow(folder.Windows(), std::string_view("work\\sub\\file.txt")));
    // Parts that do not exist yet are no links, so a path for a new file passes.
    EXPECT_FALSE(patcher::HasLinkBelow(folder.Windows(), std::string_view("new\\x")));

    // Deleting a folder removes a link inside it, not what the link points to.
    CDelDir::DeleteDirectory((folder.Windows() + "work").c_str());
    EXPECT_FALSE(folder.Exists("work"));
    EXPECT_EQ(outside.Read("keep.txt"), "keep");
    // A folder path that is itself a link loses only the link.
    CDelDir::DeleteDirectory((folder.Windows() + "data").c_str());
    EXPECT_FALSE(folder.Exists("data"));
    EXPECT_EQ(outside.Read("keep.txt"), "keep");
}

TEST(PatcherPaths, ReplaceKeepsModeAndRefusesReadOnlyTargets) {
    ProgramFolder folder;
    folder.Write("new.bin", "new");
    folder.Write("prog", "old");
    // The execute bit is set on the old file only, so finding it after the replacement shows that
    // the mode was carried over from the target and not from new.bin.
    std::filesystem::permissions(folder / "prog", std::filesystem::perms(0755));
    const std::string w = folder.Windows();
    ASSERT_TRUE(patcher::ReplaceFileWithCopy((w + "new.bin").c_str(), (w + "prog").c_str()));
    EXPECT_EQ(folder.Read("prog"), "new");
    EXPECT_EQ(std::filesystem::status(folder / "prog").permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::owner_exec);

    folder.Write("locked", "old");
    // On POSIX a rename over a file needs write permission for the folder, not for the file, so a
    // read-only target is only kept if the replacing code tests for it.
    std::filesystem::permissions(folder / "locked", std::filesystem::perms(0444));
    EXPECT_FALSE(patcher::ReplaceFileWithCopy((w + "new.bin").c_str(), (w + "locked").c_str()));
    EXPECT_EQ(folder.Read("locked"), "old");
    // A refused replacement must not leave its temporary neighbour behind.
    EXPECT_FALSE(folder.Exists("locked.~patcher"));
}

}  // namespace
