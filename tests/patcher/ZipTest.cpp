// CFolderZip: safe extraction through a staging folder, and packing a folder.
#include "src/patcher/FolderZip.h"

#include "platform/core/CodePage.h"
#include "tests/patcher/PatcherFixture.h"
#include "tools/quotesim/UpdateServer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using patchertest::ProgramFolder;
using quotesim::ZipItem;

// Each test has its own program folder, with the archive beside the target "out", so an entry that
// climbs one level would land where the test can see it.
class ZipTest : public ::testing::Test {
protected:
    // Writes the archive and extracts it into "out" (which holds an old file beforehand).
    int Unzip(const std::vector<ZipItem>& items, CString* bad = nullptr) {
        // The archive is replaced on each call, but "out" is not emptied, so files from an earlier
        // call in the same test would still be there.
        m_folder.Write("a.zip", quotesim::MakeZipArchive(items));
        m_folder.Write("out/old.txt", "old");
        CFolderZip zip;
        return zip.UnzipFile((m_folder.Windows() + "a.zip").c_str(), (m_folder.Windows() + "out").c_str(),
                             bad);
    }

    // Only the old file is there: nothing of a refused archive was written.
    void ExpectTargetUntouched() {
        // The walk goes into subfolders and counts folders too, so an empty directory or a staging
        // folder left behind fails as well. The count of 1 also proves that the old file was not
        // lost.
        size_t count = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_folder / "out")) {
            ++count;
            EXPECT_EQ(e.path().filename(), "old.txt");
        }
        EXPECT_EQ(count, 1u);
    }

    ProgramFolder m_folder;
};

TEST_F(ZipTest, ExtractsNestedFoldersAndExecutableBits) {
    // The third value is the Unix mode: 040755 marks a directory, 0100755 an executable regular
    // file, and 0 gives no mode at all.
    ASSERT_EQ(Unzip({{"bin/", "", 040755},
                     {"bin/tool", "#!/bin/sh\n", 0100755},
                     {"data/base/a.dat", "aaa"},
                     {"资料/说明.txt", "GBK name", 0}}),
              1);
    EXPECT_EQ(m_folder.Read("out/bin/tool"), "#!/bin/sh\n");
    EXPECT_NE(
        std::filesystem::status(m_folder / "out/bin/tool").permissions() & std::filesystem::perms::owner_exec,
        std::filesystem::perms::none);
    EXPECT_EQ(m_folder.Read("out/data/base/a.dat"), "aaa");
    // The archive stores the name in GBK, while on disk it has to appear in UTF-8.
    EXPECT_EQ(m_folder.Read("out/" + platform::GbkToUtf8("资料/说明.txt")), "GBK name");
    // Extraction merges into the target and does not replace the folder.
    EXPECT_EQ(m_folder.Read("out/old.txt"), "old");
    // No staging folder is left behind.
    for (const auto& e : std::filesystem::directory_iterator(m_folder / "out"))
        EXPECT_EQ(e.path().filename().string().find(".unzip-staging"), std::string::npos);
}

TEST_F(ZipTest, RefusesEntriesThatLeaveTheTargetOrAreLinks) {
    struct Case {
        ZipItem bad;
        const char* reported;
    };
    // The second path first goes down and then climbs out, so looking at its beginning is not
    // enough. Mode 0120777 marks a symbolic link, whose content is the path it points to. The
    // refused name is reported exactly as it stands in the archive.
    const Case cases[] = {
        {{"../escape.txt", "x"}, "../escape.txt"}, {{"data/../../escape.txt", "x"}, "data/../../escape.txt"},
        {{"/tmp/abs.txt", "x"}, "/tmp/abs.txt"},   {{"\\abs.txt", "x"}, "\\abs.txt"},
        {{"C:\\win.txt", "x"}, "C:\\win.txt"},     {{"link", "/etc/passwd", 0120777}, "link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        CString bad;
        // The good entry comes first: a refused archive writes nothing at all.
        EXPECT_EQ(Unzip({{"good.txt", "good"}, c.bad}, &bad), 0);
        EXPECT_EQ(bad, c.reported);
        ExpectTargetUntouched();
        // Seen from "out", both climbing paths end at this place in the program folder.
        EXPECT_FALSE(m_folder.Exists("escape.txt"));
    }
}

TEST_F(ZipTest, BrokenArchivesChangeNothing) {
    std::string archive =
        quotesim::MakeZipArchive({{"good.txt", "good bytes"}, {"second.txt", "SECOND-DATA"}});
    // The search works because the entry is stored uncompressed. The damage is in the second
    // entry, so good.txt can be read without error before the fault shows, and must still not
    // reach the target.
    archive[archive.find("SECOND-DATA")] ^= 1;  // the stored bytes no longer match their CRC
    m_folder.Write("a.zip", archive);
    m_folder.Write("out/old.txt", "old");
    CFolderZip zip;
    EXPECT_EQ(zip.UnzipFile((m_folder.Windows() + "a.zip").c_str(), (m_folder.Windows() + "out").c_str()), 0);
    ExpectTargetUntouched();

    // Text that is no archive, a missing file and an empty path each give 0, and the same object
    // is used again after each failure.
    m_folder.Write("b.zip", "not a zip archive");
    EXPECT_EQ(zip.UnzipFile((m_folder.Windows() + "b.zip").c_str(), (m_folder.Windows() + "out").c_str()), 0);
    EXPECT_EQ(
        zip.UnzipFile((m_folder.Windows() + "missing.zip").c_str(), (m_folder.Windows() + "out").c_str()), 0);
    EXPECT_EQ(zip.UnzipFile("", (m_folder.Windows() + "out").c_str()), 0);
    ExpectTargetUntouched();
}

TEST_F(ZipTest, PacksAFolderThatExtractsAgain) {
    m_folder.Write("src/pack/a.txt", "a");
    m_folder.Write("src/pack/sub/b.txt", "b");
    CFolderZip zip;
    // The archive takes its name from the last part of the source path, and the "zips" folder does
    // not exist beforehand.
    ASSERT_EQ(
        zip.ZipFolder((m_folder.Windows() + "src\\pack").c_str(), (m_folder.Windows() + "zips").c_str()), 1);
    ASSERT_TRUE(m_folder.Exists("zips/pack.zip"));
    // Here the target "x" is missing as well and has to be created.
    ASSERT_EQ(
        zip.UnzipFile((m_folder.Windows() + "zips\\pack.zip").c_str(), (m_folder.Windows() + "x").c_str()),
        1);
    EXPECT_EQ(m_folder.Read("x/pack/a.txt"), "a");  // names begin with the folder's own name
    EXPECT_EQ(m_folder.Read("x/pack/sub/b.txt"), "b");
    // The folder itself goes too, not only what it contains.
    EXPECT_EQ(CFolderZip::DeleteFolderTree((m_folder.Windows() + "x").c_str()), 1);
    EXPECT_FALSE(m_folder.Exists("x"));
}

}  // namespace
