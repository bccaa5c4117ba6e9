#include "platform/core/Module.h"

#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The C library's file: a module that is surely loaded already, so loading it again through a
// link in the program folder only takes a reference.
std::string LoadedSystemLibrary() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&getpid), &info) || !info.dli_fname) return {};
    return fs::canonical(info.dli_fname).string();
}

std::string WindowsPath(const fs::path& native) {
    return platform::FromNativePath(native.string());
}

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        library = LoadedSystemLibrary();
        ASSERT_FALSE(library.empty());
        folder = fs::path(platform::NativeProgramFolder());
        fs::remove(folder / "sysmod.so");
        fs::create_symlink(library, folder / "sysmod.so");
    }
    void TearDown() override { fs::remove(folder / "sysmod.so"); }

    std::string library;
    fs::path folder;
};

// A bare Windows name loads the module of the same base name from the program folder.
TEST_F(ModuleTest, BareNameLoadsFromTheProgramFolder) {
    for (const char* name : {"SYSMOD.DLL", "sysmod.dll", "SysMod", "sysmod.so"}) {
        SetLastError(0);
        HMODULE module = LoadLibrary(name);
        ASSERT_NE(module, nullptr) << name;
        auto getpidHere = reinterpret_cast<pid_t (*)()>(GetProcAddress(module, "getpid"));
        ASSERT_NE(getpidHere, nullptr);
        EXPECT_EQ(getpidHere(), getpid());
        EXPECT_EQ(GetProcAddress(module, "no_such_function"), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
        EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(1)), nullptr);  // ordinals: no

        char path[MAX_PATH] = {};
        ASSERT_GT(GetModuleFileName(module, path, MAX_PATH), 0u);
        EXPECT_EQ(std::string(path), WindowsPath(folder / "sysmod.so"));
        EXPECT_TRUE(FreeLibrary(module));
    }
}

TEST_F(ModuleTest, AbsolutePathInsideTheProgramFolder) {
    fs::create_directories(folder / "plugins");
    fs::remove(folder / "plugins" / "Helper.so");
    fs::create_symlink(library, folder / "plugins" / "Helper.so");
    HMODULE module = LoadLibrary(WindowsPath(folder / "plugins" / "HELPER.DLL").c_str());
    ASSERT_NE(module, nullptr);
    // Loads are counted: two loads need two frees.
    HMODULE again = LoadLibrary(WindowsPath(folder / "sysmod.so").c_str());
    ASSERT_EQ(again, module);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    fs::remove(folder / "plugins" / "Helper.so");
}

// Nothing outside the program folder, no relative paths, no search path.
TEST_F(ModuleTest, RefusesNamesOutsideTheProgramFolder) {
    struct Case {
        std::string name;
        DWORD error;
    } cases[] = {
        {"libc.so.6", ERROR_MOD_NOT_FOUND},  // on the system search path, not in the folder
        {"KERNEL32.DLL", ERROR_MOD_NOT_FOUND},
        {"missing.dll", ERROR_MOD_NOT_FOUND},
        {"..", ERROR_MOD_NOT_FOUND},
        {"", ERROR_MOD_NOT_FOUND},
        {"plugins\\sysmod.dll", ERROR_ACCESS_DENIED},  // relative paths
        {".\\sysmod.dll", ERROR_ACCESS_DENIED},
        {"sub/sysmod.dll", ERROR_ACCESS_DENIED},
        {WindowsPath(library), ERROR_ACCESS_DENIED},  // absolute, but elsewhere
        {WindowsPath(folder / ".." / fs::path(library).filename()), ERROR_ACCESS_DENIED},
        {WindowsPath(folder / "missing.dll"), ERROR_MOD_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(LoadLibrary(c.name.c_str()), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    EXPECT_EQ(LoadLibrary(nullptr), nullptr);

    // A folder link that leads out of the program folder does not count as inside.
    fs::path escape = fs::temp_directory_path() / ("mk-module-escape-" + std::to_string(getpid()));
    fs::remove_all(escape);
    fs::create_directories(escape);
    fs::create_symlink(library, escape / "evil.so");
    fs::remove(folder / "escape");
    fs::create_directory_symlink(escape, folder / "escape");
    EXPECT_EQ(LoadLibrary(WindowsPath(folder / "escape" / "evil.dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    fs::remove(folder / "escape");
    fs::remove_all(escape);
}

TEST_F(ModuleTest, FileThatIsNotAModule) {
    testsupport::WriteBytes(folder / "broken.so", "this is not a shared object");
    EXPECT_EQ(LoadLibrary("BROKEN.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
    EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(0x1234), "x"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(LoadLibraryEx("sysmod.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
    HMODULE module = LoadLibraryEx("sysmod.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    EXPECT_NE(module, nullptr);
    FreeLibrary(module);
    fs::remove(folder / "broken.so");
}

}  // namespace
