#include "src/fetchpack/Downloaders.h"

#include "tests/fetchpack/FetchTestUtil.h"
#include "tests/support/TestSupport.h"

#include "platform/core/Process.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <cstring>

namespace {

namespace fs = std::filesystem;
using namespace fetchtest;
using quotesim::DataServer;

// A zip file with the given entries (names stored as given, also hostile ones).
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    const fs::path path = testsupport::MakeTempDir("zipsrc") / "a.zip";
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& [name, body] : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
        zipWriteInFileInZip(zip, body.data(), static_cast<unsigned>(body.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return testsupport::ReadBytes(path);
}

class DownloadersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path folder = platform::NativeProgramFolder();
        for (const char* module : {"unzdll.so", "zipdll.so"}) {
            fs::remove(folder / module);
            fs::create_symlink(testsupport::BuildProgramFolder() / module, folder / module);
        }
    }
    void SetUp() override {
        data.Install(http);
        ASSERT_TRUE(http.Start());
        dir = testsupport::MakeTempDir("arc");
        tagDownLoadInit init{};
        std::snprintf(init.szBaseUrl, sizeof(init.szBaseUrl), "%s", http.BaseUrl().c_str());
        archive.Init(init);
    }
    DataServer data;
    quotesim::HttpServer http;
    fs::path dir;
    CProxy_CDownloadFile archive;
};

TEST_F(DownloadersTest, ArchiveIsUnpackedAndRemoved) {
    data.SetFile("pkg\\base.zip", MakeZip({{"a.txt", "alpha"}, {"sub/b.txt", "beta"}}), 1);
    EXPECT_EQ(archive.URLDownloadFile("pkg\\base.zip", WinPath(dir).c_str(), 1), 1);
    EXPECT_EQ(testsupport::ReadBytes(dir / "a.txt"), "alpha");
    EXPECT_EQ(testsupport::ReadBytes(dir / "sub" / "b.txt"), "beta");
    EXPECT_FALSE(fs::exists(dir / "base.zip"));
}

TEST_F(DownloadersTest, HostileArchiveIsRejectedWhole) {
    testsupport::WriteBytes(dir / "a.txt", "old");
    data.SetFile("pkg/evil.zip", MakeZip({{"a.txt", "new"}, {"../escaped.txt", "x"}}), 1);
    EXPECT_EQ(archive.URLDownloadFile("pkg/evil.zip", WinPath(dir).c_str(), 1), -3);
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escaped.txt"));
    EXPECT_EQ(testsupport::ReadBytes(dir / "a.txt"), "old");
}

TEST_F(DownloadersTest, ArchiveArgumentErrors) {
    CProxy_CDownloadFile empty;
    EXPECT_EQ(empty.URLDownloadFile("pkg\\a.zip", WinPath(dir).c_str(), 0), -3);  // no base address
    EXPECT_EQ(archive.URLDownloadFile("noseparator", WinPath(dir).c_str(), 0), -3);
    EXPECT_EQ(archive.URLDownloadFile("pkg\\..", WinPath(dir).c_str(), 0), -3);  // not a file name
}

TEST_F(DownloadersTest, BlockingResults) {
    CProxy_URLDownLoadFileEX fetch;
    data.SetFile("f.txt", "body", 5);
    const std::string local = WinPath(dir / "deep" / "f.txt");
    EXPECT_EQ(fetch.DownloadURLFile(http.BaseUrl().c_str(), "f.txt", local.c_str()), 1);
    EXPECT_EQ(fetch.DownloadURLFile(http.BaseUrl().c_str(), "f.txt", local.c_str()),
              0);  // sends size and time
    EXPECT_EQ(fetch.DownloadURLFile(http.BaseUrl().c_str(), "missing", local.c_str()), -3);
    EXPECT_EQ(fetch.DownloadURLFile("http://127.0.0.1:1", "f.txt", local.c_str()), -1);
    // A stop made while nothing runs ends the next download at its first chunk.
    data.SetFile("g.txt", "body", 5);
    fetch.StopDownLoad();
    EXPECT_EQ(fetch.DownloadURLFile(http.BaseUrl().c_str(), "g.txt", WinPath(dir / "g.txt").c_str()), -2);
    EXPECT_EQ(fetch.DownloadURLFile(http.BaseUrl().c_str(), "g.txt", WinPath(dir / "g.txt").c_str()), 1);
}

}  // namespace
