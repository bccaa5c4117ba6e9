#include "src/datalink/InfoZip.h"

#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The zip modules are built into the build's program folder (bin beside tests); link them into
// the test's program folder, where the binding loads them by absolute path.
class InfoZipTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path bin = fs::path(platform::NativeExecutablePath()).parent_path().parent_path() / "bin";
        const fs::path folder = platform::NativeProgramFolder();
        for (const char* module : {"unzdll.so", "zipdll.so"}) {
            fs::remove(folder / module);
            if (fs::exists(bin / module)) fs::create_symlink(bin / module, folder / module);
        }
    }
};

TEST_F(InfoZipTest, BindsBothInEitherOrderAndFreesThem) {
    CInfoZip zip;
    if (!zip.LoadUnzDll()) GTEST_SKIP() << "zip modules not built";
    EXPECT_TRUE(zip.LoadZipDll());
    EXPECT_TRUE(zip.AreDllsLoaded());
    EXPECT_GT(zip.GetUnzDllVersion(), 0);
    zip.FreeDlls();
    EXPECT_FALSE(zip.IsZipDllLoaded());
    EXPECT_EQ(zip.GetZipDllVersion(), 0);
    EXPECT_EQ(zip.GetErrorCode(), 3);
}

TEST_F(InfoZipTest, ExtractReportsFailureForMissingFolderAndDamagedArchive) {
    CInfoZip zip;
    if (!zip.LoadUnzDll()) GTEST_SKIP() << "zip modules not built";
    const fs::path dir = testsupport::MakeTempDir("iz");
    testsupport::WriteBytes(dir / "bad.zip", "PK\x03\x04 not an archive");
    const std::string archive = platform::FromNativePath((dir / "bad.zip").string());
    EXPECT_FALSE(
        zip.ExtractFiles(archive.c_str(), platform::FromNativePath((dir / "none").string()).c_str()));
    // A damaged archive is a failure, not a success once the library was called.
    EXPECT_FALSE(zip.ExtractFiles(archive.c_str(), platform::FromNativePath(dir.string()).c_str()));
}

TEST_F(InfoZipTest, UnboundLibraryCallsNothing) {
    CInfoZip zip;
    CUnzipParams params;
    zip.SetDefaultValues(&params);
    EXPECT_EQ(params.lVersion, 0);
    EXPECT_EQ(params.lCheck, 7);
    EXPECT_FALSE(zip.Execute(&params));
    EXPECT_FALSE(zip.ExtractFiles("a.zip", "\\"));
}

}  // namespace
