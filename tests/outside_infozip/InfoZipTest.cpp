#include "outside/infozip/InfoZipParams.h"
#include "outside/infozip/ZipShared.h"

#include "platform/core/Module.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

std::string WindowsPath(const fs::path& native) {
    return platform::FromNativePath(native.string());
}

// Closes of descriptors that were not open, in the whole program: the modules' closes come here
// too (the program exports its close, and a module's calls bind to it). Closing a number twice is
// closing whatever another thread was given that number meanwhile.
std::atomic<int> g_closesOfNothing{0};

}  // namespace

extern "C" int close(int fd) {
    const long result = syscall(SYS_close, fd);
    if (result != 0 && errno == EBADF) g_closesOfNothing.fetch_add(1);
    return static_cast<int>(result);
}

namespace {

// Messages the modules reported through the callback.
std::vector<LONG> g_errors;

int WINAPI RecordMessage(ZipCallbackRecord* record) {
    if (record->lErrorCode != 0) g_errors.push_back(record->lErrorCode);
    return 0;
}

// Loads both modules by their Windows names from the program folder, as the bindings do.
class InfoZipTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fs::path folder = platform::NativeProgramFolder();
        for (const char* module : {"unzdll.so", "zipdll.so"}) {
            fs::remove(folder / module);
            fs::create_symlink(testsupport::BuildProgramFolder() / module, folder / module);
        }
        s_unz = LoadLibrary("UNZDLL.DLL");
        s_zip = LoadLibrary("ZIPDLL.DLL");
    }
    static void TearDownTestSuite() {
        FreeLibrary(s_unz);
        FreeLibrary(s_zip);
    }

    void SetUp() override {
        ASSERT_NE(s_unz, nullptr);
        ASSERT_NE(s_zip, nullptr);
        unzExec = reinterpret_cast<UnzDllExecFn>(GetProcAddress(s_unz, "UnzDllExec"));
        zipExec = reinterpret_cast<ZipDllExecFn>(GetProcAddress(s_zip, "ZipDllExec"));
        ASSERT_NE(unzExec, nullptr);
        ASSERT_NE(zipExec, nullptr);
        work = testsupport::MakeTempDir("zip");
        g_errors.clear();
    }

    // Packs names (relative to folder) into archive, with the defaults of the binding.
    LONG Zip(const fs::path& archive, const fs::path& folder, const std::vector<std::string>& names) {
        auto params = std::make_unique<CZipParams>();
        std::memset(params.get(), 0, sizeof(CZipParams));
        params->pCallback = RecordMessage;
        params->lLevel = 9;
        params->lDefaultOn = 1;
        params->lCheck = kZipCheckValue;
        std::string archiveName = WindowsPath(archive), folderName = WindowsPath(folder);
        params->pszArchive = archiveName.data();
        params->pszFolder = folderName.c_str();
        std::vector<std::string> copies(names);
        params->lCount = static_cast<LONG>(copies.size());
        for (size_t i = 0; i < copies.size(); ++i) params->pszNames[i] = copies[i].data();
        return zipExec(params.get());
    }

    LONG Unzip(const fs::path& archive, const fs::path& folder, const char* spec = "*.*") {
        auto params = std::make_unique<CUnzipParams>();
        std::memset(params.get(), 0, sizeof(CUnzipParams));
        params->pCallback = RecordMessage;
        params->lDefaultOn1 = params->lDefaultOn2 = 1;
        params->lCheck = kZipCheckValue;
        std::string archiveName = WindowsPath(archive), folderName = WindowsPath(folder), specText = spec;
        params->pszArchive = archiveName.data();
        params->pszFolder = folderName.c_str();
        params->lCount = 1;
        params->pszSpecs[0] = specText.data();
        return unzExec(params.get());
    }

    // Every file below a folder, relative, with its content.
    static std::map<std::string, std::string> Tree(const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            files[fs::relative(e.path(), folder).string() + (e.is_directory() ? "/" : "")] =
                e.is_regular_file() ? ReadBytes(e.path()) : "";
        return files;
    }

    static HMODULE s_unz;
    static HMODULE s_zip;
    UnzDllExecFn unzExec = nullptr;
    ZipDllExecFn zipExec = nullptr;
    fs::path work;
};

HMODULE InfoZipTest::s_unz = nullptr;
HMODULE InfoZipTest::s_zip = nullptr;

// An archive written entry by entry, for archives the zip module would never make.
class RawArchive {
public:
    explicit RawArchive(const fs::path& path) : m_zip(zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {}
    ~RawArchive() { Close(); }
    void Add(const std::string& name, const std::string& data, unsigned long madeBy = 0,
             unsigned long externalAttributes = 0, unsigned long flags = 0) {
        zip_fileinfo info{};
        info.external_fa = externalAttributes;
        ASSERT_EQ(zipOpenNewFileInZip4_64(m_zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          Z_DEFLATED, 6, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                          nullptr, 0, madeBy, flags, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(m_zip, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(m_zip), ZIP_OK);
    }
    void Close() {
        if (m_zip) zipClose(m_zip, nullptr);
        m_zip = nullptr;
    }

private:
    zipFile m_zip;
};

std::vector<std::string> EntryNames(const fs::path& archive) {
    std::vector<std::string> names;
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip) return names;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        names.push_back(name);
    }
    unzClose(zip);
    return names;
}

std::string Bytes(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(seed >> 16);
    }
    return bytes;
}

TEST_F(InfoZipTest, VersionsAndEntryPointsByName) {
    auto unzVersion = reinterpret_cast<GetUnzDllVersionFn>(GetProcAddress(s_unz, "GetUnzDllVersion"));
    auto zipVersion = reinterpret_cast<GetZipDllVersionFn>(GetProcAddress(s_zip, "GetZipDllVersion"));
    ASSERT_NE(unzVersion, nullptr);
    ASSERT_NE(zipVersion, nullptr);
    EXPECT_EQ(unzVersion(), kUnzDllVersion);
    EXPECT_EQ(zipVersion(), kZipDllVersion);
    // Only the entry points are exported, not the code linked into the module.
    EXPECT_EQ(GetProcAddress(s_unz, "ZipDllExec"), nullptr);
    EXPECT_EQ(GetProcAddress(s_unz, "_ZN8platform12ToNativePathEPKc"), nullptr);
}

TEST_F(InfoZipTest, RoundTripReplacesFilesOfTheSameName) {
    fs::path src = work / "src", dst = work / "dst";
    WriteBytes(src / "a.txt", "new text");
    WriteBytes(src / "sub" / "b.bin", Bytes(200000, 7));
    WriteBytes(src / testsupport::U8(u8"中文名.txt"), "gbk name");
    WriteBytes(dst / "a.txt", "old text");
    WriteBytes(dst / "keep.txt", "untouched");

    ASSERT_EQ(Zip(src / "pack.zip", src, {"a.txt", "sub\\b.bin", "中文名.txt"}), 3);
    EXPECT_EQ(EntryNames(src / "pack.zip"), (std::vector<std::string>{"a.txt", "sub/b.bin", "中文名.txt"}));

    ASSERT_EQ(Unzip(src / "pack.zip", dst), 3);
    EXPECT_TRUE(g_errors.empty());
    std::map<std::string, std::string> expected = {
        {"a.txt", "new text"},
        {"keep.txt", "untouched"},
        {"sub/", ""},
        {"sub/b.bin", Bytes(200000, 7)},
        {testsupport::U8(u8"中文名.txt"), "gbk name"},
    };
    EXPECT_EQ(Tree(dst), expected);  // no staging folder left behind either

    // A relative archive name is taken from the block's folder; a file spec selects entries.
    fs::path only = work / "only";
    fs::create_directories(only);
    fs::copy_file(src / "pack.zip", only / "pack.zip");
    auto params = std::make_unique<CUnzipParams>();
    std::memset(params.get(), 0, sizeof(CUnzipParams));
    params->lCheck = kZipCheckValue;
    std::string archive = "pack.zip", folder = WindowsPath(only), spec = "SUB\\*.bin";
    params->pszArchive = archive.data();
    params->pszFolder = folder.c_str();
    params->lCount = 1;
    params->pszSpecs[0] = spec.data();
    EXPECT_EQ(unzExec(params.get()), 1);
    EXPECT_TRUE(fs::exists(only / "sub" / "b.bin"));
    EXPECT_FALSE(fs::exists(only / "a.txt"));
}

TEST_F(InfoZipTest, EveryFileIsClosedOnceOnEitherSide) {
    fs::path src = work / "src", dst = work / "dst";
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
        names.push_back("f" + std::to_string(i) + ".dat");
        WriteBytes(src / names.back(), Bytes(1000 + i, static_cast<unsigned>(i)));
    }
    fs::create_directories(dst);
    g_closesOfNothing = 0;
    ASSERT_EQ(Zip(src / "pack.zip", src, names), 8);
    ASSERT_EQ(Unzip(src / "pack.zip", dst), 8);
    EXPECT_TRUE(g_errors.empty());
    EXPECT_EQ(g_closesOfNothing.load(), 0) << "descriptors closed that were not open";
    EXPECT_EQ(ReadBytes(dst / "f7.dat"), Bytes(1007, 7));
}

TEST_F(InfoZipTest, BlockNamesDifferingInCaseReachTheFiles) {
    // Windows names ignore case: each module maps them through its own folder-listing cache
    // (which it frees when it is unloaded).
    fs::path src = work / "src", dst = work / "dst";
    WriteBytes(src / "a.txt", "text");
    ASSERT_EQ(Zip(src / "pack.zip", src, {"a.txt"}), 1);
    auto shouted =
        [](const fs::path& native) {  // the first component upper-cased: "/work/..." -> "/WORK/..."
            std::string text = native.string();
            for (size_t i = 1; i < text.size() && text[i] != '/'; ++i)
                if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
            return fs::path(text);
        };
    if (shouted(work) == work) GTEST_SKIP() << "the first folder of the work path has no lower-case letter";
    fs::create_directories(dst);
    ASSERT_EQ(Unzip(shouted(src / "pack.zip"), shouted(dst)), 1);
    EXPECT_EQ(Tree(dst), (std::map<std::string, std::string>{{"a.txt", "text"}}));
}

TEST_F(InfoZipTest, AddingAgainReplacesTheEntry) {
    fs::path src = work / "src";
    WriteBytes(src / "a.txt", "one");
    WriteBytes(src / "b.txt", "two");
    ASSERT_EQ(Zip(src / "pack.zip", src, {"a.txt", "b.txt"}), 2);
    WriteBytes(src / "a.txt", "one, changed");
    ASSERT_EQ(Zip(src / "pack.zip", src, {"A.TXT"}), 1);
    EXPECT_EQ(EntryNames(src / "pack.zip"), (std::vector<std::string>{"b.txt", "A.TXT"}));
    fs::path dst = work / "dst";
    fs::create_directories(dst);
    ASSERT_EQ(Unzip(src / "pack.zip", dst), 2);
    EXPECT_EQ(ReadBytes(dst / "A.TXT"), "one, changed");

    // A missing file is reported and not counted; names that climb out are never stored.
    EXPECT_EQ(Zip(src / "pack.zip", src, {"a.txt", "missing.txt"}), 1);
    WriteBytes(work / "secret.txt", "secret");
    EXPECT_EQ(Zip(src / "other.zip", src, {"..\\secret.txt", "\\etc\\passwd"}), 0);
    EXPECT_FALSE(fs::exists(src / "other.zip"));
}

// An archive with any entry that would land outside the target, or a link, is refused whole:
// not even its harmless entries are written.
TEST_F(InfoZipTest, HostileArchivesAreRefusedWhole) {
    struct Case {
        const char* what;
        std::string name;
        unsigned long madeBy = 0;
        unsigned long attributes = 0;
        unsigned long flags = 0;
    } cases[] = {
        {"parent folder", "../evil.txt"},
        {"parent folder, backslash", "..\\evil.txt"},
        {"parent deeper in", "sub/../../evil.txt"},
        {"absolute", "/tmp/evil.txt"},
        {"absolute, backslash", "\\evil.txt"},
        {"drive", "C:\\evil.txt"},
        {"drive relative", "C:evil.txt"},
        {"control character", "evil\x01.txt"},
        {"only dots", "./."},
        {"link", "link", 0x0300, static_cast<unsigned long>(S_IFLNK | 0777) << 16},
        {"encrypted", "secret.txt", 0, 0, 1},
        {"utf-8 name with a parent folder", testsupport::U8(u8"中/../../evil.txt"), 0, 0, 0x0800},
    };
    for (const Case& c : cases) {
        fs::path dir = testsupport::MakeTempDir("hostile");
        fs::path target = dir / "target";
        fs::create_directories(target);
        {
            RawArchive archive(dir / "bad.zip");
            archive.Add("good.txt", "fine");
            archive.Add(c.name, "evil", c.madeBy, c.attributes, c.flags);
        }
        g_errors.clear();
        EXPECT_EQ(Unzip(dir / "bad.zip", target), 0) << c.what;
        EXPECT_TRUE(fs::is_empty(target)) << c.what;
        EXPECT_EQ(Tree(dir).size(), 2u) << c.what;  // bad.zip and the empty target
        EXPECT_FALSE(fs::exists("/tmp/evil.txt")) << c.what;
        EXPECT_FALSE(g_errors.empty()) << c.what;
    }
}

TEST_F(InfoZipTest, DamagedArchiveWritesNothing) {
    fs::path src = work / "src", dst = work / "dst";
    WriteBytes(src / "a.txt", "first file");
    WriteBytes(src / "b.txt", Bytes(50000, 3));
    ASSERT_EQ(Zip(src / "pack.zip", src, {"a.txt", "b.txt"}), 2);
    std::string bytes = ReadBytes(src / "pack.zip");
    bytes[bytes.size() / 2] ^= 0x5A;  // inside the second entry's data
    WriteBytes(work / "damaged.zip", bytes);
    WriteBytes(work / "garbage.zip", "PK\x03\x04 but nothing more");
    fs::create_directories(dst);
    EXPECT_EQ(Unzip(work / "damaged.zip", dst), 0);
    EXPECT_EQ(Unzip(work / "garbage.zip", dst), 0);
    EXPECT_EQ(Unzip(work / "missing.zip", dst), 0);
    EXPECT_TRUE(fs::is_empty(dst));
    EXPECT_EQ(Unzip(src / "pack.zip", work / "no-such-folder"), 0);
    EXPECT_FALSE(fs::exists(work / "no-such-folder"));
}

TEST_F(InfoZipTest, DestinationConflictsAndLinksLeaveTheTargetUnchanged) {
    fs::path dir = work / "pack";
    {
        RawArchive archive(work / "pack.zip");
        archive.Add("first.txt", "1");
        archive.Add("data/x.txt", "x");
        archive.Add("link/inside.txt", "through the link");
    }
    // A link in the target that leads elsewhere is not followed.
    fs::path target = work / "target", elsewhere = work / "elsewhere";
    fs::create_directories(target / "Data");
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, target / "link");
    EXPECT_EQ(Unzip(work / "pack.zip", target), 0);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_FALSE(fs::exists(target / "first.txt"));

    // A folder where a file must go.
    fs::remove(target / "link");
    fs::create_directories(target / "first.txt");
    EXPECT_EQ(Unzip(work / "pack.zip", target), 0);
    EXPECT_FALSE(fs::exists(target / "Data" / "x.txt"));

    // Without conflicts, "data" lands in the existing "Data", as it would on Windows.
    fs::remove(target / "first.txt");
    EXPECT_EQ(Unzip(work / "pack.zip", target), 3);
    EXPECT_EQ(ReadBytes(target / "Data" / "x.txt"), "x");
    EXPECT_FALSE(fs::exists(target / "data"));
}

TEST_F(InfoZipTest, BadBlocksAreRefused) {
    EXPECT_EQ(unzExec(nullptr), 0);
    EXPECT_EQ(zipExec(nullptr), 0);
    auto params = std::make_unique<CUnzipParams>();
    std::memset(params.get(), 0, sizeof(CUnzipParams));
    params->pCallback = RecordMessage;
    params->lCheck = 6;
    EXPECT_EQ(unzExec(params.get()), 0);
    params->lCheck = kZipCheckValue;
    params->lCount = kZipMaxNames + 1;
    EXPECT_EQ(unzExec(params.get()), 0);
    EXPECT_EQ(g_errors, (std::vector<LONG>{infozip::kZipErrParams, infozip::kZipErrParams}));
}

}  // namespace
