// The exported zip facade: binding and its error codes, packing one file under its bare name,
// the path and name limits, and calls on blocks while a library is not bound.
#include "src/fetchpack/Fetchpack.h"

#include "tests/fetchpack/FetchTestUtil.h"
#include "tests/support/TestSupport.h"

#include "platform/core/Process.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fetchtest::WinPath;

// The entries of a zip file as (name, contents).
std::vector<std::pair<std::string, std::string>> Entries(const fs::path& zip) {
    std::vector<std::pair<std::string, std::string>> out;
    unzFile file = unzOpen64(zip.c_str());
    if (!file) return out;
    for (int rc = unzGoToFirstFile(file); rc == UNZ_OK; rc = unzGoToNextFile(file)) {
        char name[512];
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(file, &info, name, sizeof(name), nullptr, 0, nullptr, 0);
        std::string body(static_cast<size_t>(info.uncompressed_size), '\0');
        unzOpenCurrentFile(file);
        unzReadCurrentFile(file, body.data(), static_cast<unsigned>(body.size()));
        unzCloseCurrentFile(file);
        out.emplace_back(name, body);
    }
    unzClose(file);
    return out;
}

std::string CurrentDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof(buffer)) ? buffer : "";
}

const std::vector<std::pair<std::string, std::string>> kBoth = {{"zipdll.so", "zipdll.so"},
                                                                {"unzdll.so", "unzdll.so"}};

// Each test chooses which zip modules the program folder holds.
class FetchpackTest : public ::testing::Test {
protected:
    void SetUp() override { Install(kBoth); }
    void TearDown() override { Install(kBoth); }  // as the other suites of this program expect

    // Links each (name in the program folder, module of the build) and removes the other names.
    static void Install(const std::vector<std::pair<std::string, std::string>>& links) {
        const fs::path folder = platform::NativeProgramFolder();
        for (const char* module : {"zipdll.so", "unzdll.so"}) fs::remove(folder / module);
        for (const auto& [name, module] : links)
            fs::create_symlink(testsupport::BuildProgramFolder() / module, folder / name);
    }
};

TEST_F(FetchpackTest, BindingReportsWhyALibraryIsNotBound) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> modules;
        int init;
        int error;
        bool unzipBound;  // after Init
    };
    const Case cases[] = {
        {"both present", kBoth, 1, 0, true},
        // The unzip library is not tried once the zip library failed.
        {"zip library missing", {{"unzdll.so", "unzdll.so"}}, 0, 1, false},
        // A library without the zip entry points (the unzip module under the zip name).
        {"entry points missing", {{"zipdll.so", "unzdll.so"}, {"unzdll.so", "unzdll.so"}}, 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Install(c.modules);
        CProxy_Cfetchpack zip;
        EXPECT_EQ(zip.GetErrorCode(), 0);
        EXPECT_EQ(zip.Init(), c.init);
        EXPECT_EQ(zip.GetErrorCode(), c.error);
        CUnzipParams params{};
        EXPECT_EQ(zip.Execute(&params), c.unzipBound ? 1 : 0);
        // Binding again when bound loads nothing new; the error code stays until overwritten.
        EXPECT_EQ(zip.InitUnzip(), 1);
        EXPECT_EQ(zip.GetErrorCode(), c.error);
    }

    // Asking the version of a library that is not bound (the defaults of a block do) gives 0 and
    // error code 3.
    Install(kBoth);
    CProxy_Cfetchpack unbound;
    CZipParams params{};
    unbound.SetDefaultValues(&params);
    EXPECT_EQ(params.lVersion, 0);
    EXPECT_EQ(params.lCheck, 7);
    EXPECT_EQ(params.lLevel, 9);
    EXPECT_EQ(unbound.GetErrorCode(), 3);
    ASSERT_EQ(unbound.InitZip(), 1);
    unbound.SetDefaultValues(&params);
    EXPECT_GT(params.lVersion, 0);
    EXPECT_EQ(unbound.GetErrorCode(), 3);  // not cleared by the success
}

TEST_F(FetchpackTest, AddFilesStoresTheFileUnderItsBareName) {
    CProxy_Cfetchpack zip;
    ASSERT_EQ(zip.Init(), 1);
    const fs::path source = testsupport::MakeTempDir("pack");
    const fs::path target = testsupport::MakeTempDir("packed");
    testsupport::WriteBytes(source / "quotes.dat", "0123456789");
    testsupport::WriteBytes(source / "other.dat", "other");
    const std::string cwd = CurrentDirectory();

    EXPECT_EQ(zip.AddFiles(WinPath(target / "a.zip").c_str(), WinPath(source / "quotes.dat").c_str()), 1);
    EXPECT_EQ(Entries(target / "a.zip"),
              (std::vector<std::pair<std::string, std::string>>{{"quotes.dat", "0123456789"}}));
    // A second file joins the archive.
    EXPECT_EQ(zip.AddFiles(WinPath(target / "a.zip").c_str(), WinPath(source / "other.dat").c_str()), 1);
    EXPECT_EQ(Entries(target / "a.zip").size(), 2u);
    // A relative archive name is taken from the file's folder.
    EXPECT_EQ(zip.AddFiles("rel.zip", WinPath(source / "other.dat").c_str()), 1);
    EXPECT_EQ(Entries(source / "rel.zip"),
              (std::vector<std::pair<std::string, std::string>>{{"other.dat", "other"}}));
    EXPECT_EQ(CurrentDirectory(), cwd);

    // Failures: a missing file, a name longer than 49 characters, no archive.
    const std::string longName(50, 'n');
    testsupport::WriteBytes(source / longName, "x");
    EXPECT_EQ(zip.AddFiles(WinPath(target / "b.zip").c_str(), WinPath(source / "missing.dat").c_str()), 0);
    EXPECT_EQ(zip.AddFiles(WinPath(target / "c.zip").c_str(), WinPath(source / longName).c_str()), 0);
    EXPECT_FALSE(fs::exists(target / "c.zip"));
    EXPECT_EQ(zip.AddFiles(nullptr, WinPath(source / "quotes.dat").c_str()), 0);
    EXPECT_EQ(CurrentDirectory(), cwd);

    // Without the zip library nothing is packed.
    CProxy_Cfetchpack unbound;
    EXPECT_EQ(unbound.AddFiles(WinPath(target / "d.zip").c_str(), WinPath(source / "quotes.dat").c_str()), 0);
    EXPECT_FALSE(fs::exists(target / "d.zip"));
}

TEST_F(FetchpackTest, AFilePathOfMoreThan258CharactersIsRefused) {
    CProxy_Cfetchpack zip;
    ASSERT_EQ(zip.Init(), 1);
    const fs::path base = testsupport::MakeTempDir("limit");
    const fs::path target = testsupport::MakeTempDir("limitzip");
    // A folder whose name pads the Windows path of "<folder>\f.txt" to the length wanted.
    auto fileOfLength = [&](size_t length) {
        const size_t fixed = WinPath(base).size() + 1 + 1 + std::strlen("f.txt");
        const fs::path folder = base / std::string(length - fixed, 'd');
        fs::create_directories(folder);
        testsupport::WriteBytes(folder / "f.txt", "limit");
        const std::string path = WinPath(folder / "f.txt");
        EXPECT_EQ(path.size(), length);
        return path;
    };
    const std::string at = fileOfLength(258);
    const std::string over = fileOfLength(259);
    EXPECT_EQ(zip.AddFiles(WinPath(target / "over.zip").c_str(), over.c_str()), 0);
    EXPECT_FALSE(fs::exists(target / "over.zip"));  // the library was not called
    EXPECT_EQ(zip.AddFiles(WinPath(target / "at.zip").c_str(), at.c_str()), 1);
    EXPECT_EQ(Entries(target / "at.zip"),
              (std::vector<std::pair<std::string, std::string>>{{"f.txt", "limit"}}));
}

TEST_F(FetchpackTest, ExecuteCallsOnlyABoundLibraryWithABlock) {
    CProxy_Cfetchpack zip;
    const fs::path source = testsupport::MakeTempDir("exec");
    testsupport::WriteBytes(source / "e.txt", "exec");
    const std::string archive = WinPath(source / "e.zip");
    const std::string folder = WinPath(source);
    // The caller's own block, filled as the facade's callers do.
    auto fill = [&](CZipParams& params) {
        zip.SetDefaultValues(&params);
        params.lCount = 1;
        params.pszArchive = static_cast<char*>(std::calloc(261, 1));
        std::strcpy(params.pszArchive, archive.c_str());
        params.pszNames[0] = static_cast<char*>(std::calloc(261, 1));
        std::strcpy(params.pszNames[0], "e.txt");
        params.pszFolder = folder.c_str();  // the name is taken from there
    };
    auto params = std::make_unique<CZipParams>();
    fill(*params);
    EXPECT_EQ(zip.Execute(params.get()), 0);  // not bound: nothing called
    EXPECT_FALSE(fs::exists(source / "e.zip"));
    auto unzipParams = std::make_unique<CUnzipParams>();
    EXPECT_EQ(zip.Execute(unzipParams.get()), 0);
    zip.ReleaseParams(params.get());
    EXPECT_EQ(params->pszArchive, nullptr);
    EXPECT_EQ(params->pszNames[0], nullptr);

    ASSERT_EQ(zip.Init(), 1);
    EXPECT_EQ(zip.Execute(static_cast<CZipParams*>(nullptr)), 0);
    EXPECT_EQ(zip.Execute(static_cast<CUnzipParams*>(nullptr)), 0);
    fill(*params);
    EXPECT_EQ(zip.Execute(params.get()), 1);
    zip.ReleaseParams(params.get());
    EXPECT_EQ(Entries(source / "e.zip").size(), 1u);
    // A call whose block names nothing is still made: the library's own result is not passed on.
    zip.SetDefaultValues(unzipParams.get());
    EXPECT_EQ(zip.Execute(unzipParams.get()), 1);

    // Released libraries are called no more.
    EXPECT_EQ(zip.Finalize(), 1);
    fill(*params);
    EXPECT_EQ(zip.Execute(params.get()), 0);
    zip.ReleaseParams(params.get());
}

}  // namespace
