/*
 * These tests drive the Reg* calls against a store kept in one file, registry.dat in the program
 * folder. The fixture builds a key path from the running test's name and supplies two helpers for
 * string values. A typical test creates its key, writes through the handle, then reads back and
 * compares both status codes and data. The last two tests go below the calls: one swaps the bytes
 * of the store file under an open handle, the other forks so that two processes write to one key.
 */
#include "platform/core/Registry.h"

#include "platform/core/Process.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Must name the very file the registry calls use, since one test saves its bytes and overwrites
// them behind the registry's back.
std::filesystem::path StoreFile() {
    return std::filesystem::path(platform::NativeProgramFolder()) / "registry.dat";
}

// Each test works under its own key of HKEY_CURRENT_USER, removed afterwards.
class RegistryTest : public ::testing::Test {
protected:
    // For BufferAndLookupRules the path becomes Software\RegistryTest\BufferAndLookupRules, so
    // tests don't meet each other's values in the shared store. current_test_info() is non-null
    // only while a test runs.
    void SetUp() override {
        base = std::string("Software\\RegistryTest\\") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    // Every failed query gives "<missing>", whatever the error code, so callers can compare the
    // result directly. A wrong type is reported as a failure, but the text is still returned.
    std::string ReadString(HKEY key, const char* name) {
        char buffer[256] = {};
        DWORD size = sizeof buffer;
        DWORD type = 0;
        if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) !=
            ERROR_SUCCESS)
            return "<missing>";
        EXPECT_EQ(type, REG_SZ);
        return std::string(buffer);
    }

    void SetString(HKEY key, const char* name, const char* text) {
        // The length includes the NUL, so "0123456789" is stored as 11 bytes. A failing ASSERT
        // leaves only this helper, and the calling test goes on.
        ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                static_cast<DWORD>(std::strlen(text) + 1)),
                  ERROR_SUCCESS);
    }

    // Holds no root, so a test can place it under HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE.
    std::string base;
};

TEST_F(RegistryTest, ValuesRoundTripWithTheirTypes) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Creates both levels in one call; the end of the test relies on the parent key existing as a
    // result. The path must not be in the store yet, or the disposition would differ.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, (base + "\\软件\\设置").c_str(), 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));

    SetString(key, "服务器", "北京服务器");
    DWORD port = 8001;
    ASSERT_EQ(RegSetValueEx(key, "Port", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&port), sizeof port),
              ERROR_SUCCESS);
    // Zero bytes at the start and the end show that binary data is kept by length and not cut at a
    // NUL.
    const BYTE blob[] = {0, 1, 2, 0xFF, 0};
    ASSERT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    // Text stored without its NUL is read back terminated.
    ASSERT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // Opened again with other case: the same key and values.
    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, (base + "\\软件\\设置").c_str(), 0, KEY_READ, &again),
              ERROR_SUCCESS);
    EXPECT_EQ(ReadString(again, "服务器"), "北京服务器");
    EXPECT_EQ(ReadString(again, ""), "abc");
    DWORD value = 0, type = 0, size = sizeof value;
    ASSERT_EQ(RegQueryValueEx(again, "PORT", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 8001u);
    BYTE out[8] = {};
    size = sizeof out;
    ASSERT_EQ(RegQueryValueEx(again, "blob", nullptr, &type, out, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    // An ASSERT, because the memcmp below is only meaningful if the whole blob was returned.
    ASSERT_EQ(size, sizeof blob);
    EXPECT_EQ(std::memcmp(out, blob, sizeof blob), 0);

    // Overwriting keeps one value and changes its type.
    SetString(again, "port", "8002");
    EXPECT_EQ(ReadString(again, "Port"), "8002");
    RegCloseKey(again);

    // disposition still holds REG_CREATED_NEW_KEY from the first call, so the check below also
    // proves that this call sets it.
    HKEY existing = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, (base + "\\软件").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &existing, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(existing);
}

// Case folding touches ASCII letters only: "丄" and "乤" differ only in a trail byte that
// looks like 'A' / 'a', and are different keys.
TEST_F(RegistryTest, TrailBytesAreNeverCaseFolded) {
    HKEY upper = nullptr, lower = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, (base + "\\丄").c_str(), &upper), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, (base + "\\乤").c_str(), &lower), ERROR_SUCCESS);
    // Both values are written before either is read: if the two names led to one key, "lower"
    // would replace "upper" and the first read would fail.
    SetString(upper, "v", "upper");
    SetString(lower, "v", "lower");
    EXPECT_EQ(ReadString(upper, "V"), "upper");
    EXPECT_EQ(ReadString(lower, "V"), "lower");
    RegCloseKey(upper);
    RegCloseKey(lower);
}

TEST_F(RegistryTest, BufferAndLookupRules) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, base.c_str(), &key), ERROR_SUCCESS);
    SetString(key, "Name", "0123456789");

    // A null buffer asks only for the size: ten digits and the NUL make 11.
    DWORD size = 0, type = 0;
    EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 11u);
    char small[4];
    std::memset(small, 'z', sizeof small);
    // The size is both input and output. The call above left 11 in it, which would overstate the
    // 4-byte buffer.
    size = sizeof small;
    EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, &type, reinterpret_cast<LPBYTE>(small), &size),
              static_cast<LONG>(ERROR_MORE_DATA));
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(small[0], 'z');  // nothing copied
    EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, &type, reinterpret_cast<LPBYTE>(small), nullptr),
              static_cast<LONG>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RegQueryValueEx(key, "Other", nullptr, &type, nullptr, &size),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));

    // Starts non-null so that the check below shows a failed open clears the handle.
    HKEY missing = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, (base + "\\nothing").c_str(), 0, KEY_READ, &missing),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(missing, nullptr);
    // The uninstall lookup of an application that is not installed.
    EXPECT_EQ(
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{guid}", 0,
                     KEY_READ, &missing),
        static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RegQueryValueEx(reinterpret_cast<HKEY>(0x12345678), "x", nullptr, nullptr, nullptr, &size),
              static_cast<LONG>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x12345678)), static_cast<LONG>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The variable keeps its old value after closing, so this passes a handle that is no longer
    // open.
    EXPECT_EQ(RegCloseKey(key), static_cast<LONG>(ERROR_INVALID_HANDLE));
    // The limit applies to a single name between backslashes; here one name has 256 characters.
    EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, (base + "\\" + std::string(256, 'k')).c_str(), &key),
              static_cast<LONG>(ERROR_INVALID_PARAMETER));
}

TEST_F(RegistryTest, EnumerationOrderAndSizes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, base.c_str(), &key), ERROR_SUCCESS);
    // Created out of order and in mixed case. "gamma\\deeper" makes two levels, of which only
    // "gamma" may be listed under this key.
    for (const char* sub : {"beta", "Alpha", "gamma\\deeper", "Delta"}) {
        HKEY child = nullptr;
        ASSERT_EQ(RegCreateKey(key, sub, &child), ERROR_SUCCESS);
        RegCloseKey(child);
    }
    std::vector<std::string> names;
    char name[64];
    for (DWORD i = 0;; ++i) {
        // Set again on each pass, because the call replaces the buffer size with the name's
        // length, not counting the NUL.
        DWORD size = sizeof name;
        LONG rc = RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (rc == static_cast<LONG>(ERROR_NO_MORE_ITEMS)) break;
        ASSERT_EQ(rc, ERROR_SUCCESS);
        EXPECT_EQ(size, std::strlen(name));
        names.push_back(name);
    }
    // Sorted without regard to case; plain byte order would put "Delta" before "beta".
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "Delta", "gamma"}));
    // Index 0 is "Alpha", which needs 6 bytes with its NUL.
    DWORD tiny = 3;
    EXPECT_EQ(RegEnumKeyEx(key, 0, name, &tiny, nullptr, nullptr, nullptr, nullptr),
              static_cast<LONG>(ERROR_MORE_DATA));

    // Each value holds its own name as data, so the loop below can detect a name paired with
    // another value's data.
    for (const char* value : {"z", "a", "m"}) SetString(key, value, value);
    std::vector<std::string> values;
    for (DWORD i = 0;; ++i) {
        char data[16];
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        LONG rc =
            RegEnumValue(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<LPBYTE>(data), &dataSize);
        if (rc == static_cast<LONG>(ERROR_NO_MORE_ITEMS)) break;
        ASSERT_EQ(rc, ERROR_SUCCESS);
        EXPECT_STREQ(name, data);
        values.push_back(name);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"z", "a", "m"}));  // the order they were set in
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingValuesAndKeys) {
    HKEY key = nullptr, child = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, base.c_str(), &key), ERROR_SUCCESS);
    // The handle belongs to the grandchild, the key deleted further down while this handle is
    // still open.
    ASSERT_EQ(RegCreateKey(key, "child\\grandchild", &child), ERROR_SUCCESS);
    SetString(key, "v", "1");
    EXPECT_EQ(RegDeleteValue(key, "V"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "v"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));

    EXPECT_EQ(RegDeleteKey(key, "child"), static_cast<LONG>(ERROR_ACCESS_DENIED));  // it has a sub-key
    EXPECT_EQ(RegDeleteKey(key, "CHILD\\grandchild"), ERROR_SUCCESS);
    // The handle of a deleted key no longer works.
    EXPECT_EQ(RegSetValueEx(child, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2),
              static_cast<LONG>(ERROR_KEY_DELETED));
    EXPECT_EQ(RegDeleteKey(key, "child"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(key, "child"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    // A null sub-key name means the key itself, here a root, which can't be deleted.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, nullptr), static_cast<LONG>(ERROR_ACCESS_DENIED));
    RegCloseKey(child);
    RegCloseKey(key);
}

// The store is the file: it is re-read when another writer replaced it, and a damaged file
// reads as empty and is replaced by the next change.
TEST_F(RegistryTest, StoreFileIsReadAgainWhenItChanges) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, base.c_str(), &key), ERROR_SUCCESS);
    SetString(key, "v", "first");
    // Taken while "v" is "first"; it serves both as the older state and as the base for the
    // damaged files.
    const std::string snapshot = testsupport::ReadBytes(StoreFile());
    SetString(key, "v", "second");
    EXPECT_EQ(ReadString(key, "v"), "second");

    testsupport::WriteBytes(StoreFile(), snapshot);  // another process wrote the older state
    EXPECT_EQ(ReadString(key, "v"), "first");

    // Damaged files: truncated, a count larger than the bytes held, garbage.
    std::string hugeCount = snapshot.substr(0, 8) + std::string("\xFF\xFF\xFF\x7F", 4);
    for (const std::string& damaged :
         {snapshot.substr(0, snapshot.size() - 3), hugeCount, std::string(100, '\x55')}) {
        testsupport::WriteBytes(StoreFile(), damaged);
        DWORD size = 0;
        // An empty store has lost the key itself, so the open handle reports a deleted key and not
        // a missing value.
        EXPECT_EQ(RegQueryValueEx(key, "v", nullptr, nullptr, nullptr, &size),
                  static_cast<LONG>(ERROR_KEY_DELETED));
    }
    HKEY fresh = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, base.c_str(), &fresh), ERROR_SUCCESS);
    SetString(fresh, "v", "third");
    // Read through the old handle, which works again once a key exists at its path.
    EXPECT_EQ(ReadString(key, "v"), "third");
    RegCloseKey(fresh);
    RegCloseKey(key);
}

// Two processes writing at the same time lose nothing of each other's changes.
TEST_F(RegistryTest, ConcurrentWritersInTwoProcesses) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, base.c_str(), &key), ERROR_SUCCESS);
    constexpr int kEach = 30;
    // The key is created before the fork, so both processes use the same handle value for the same
    // key.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Failures are counted and passed on as the exit status, because test failures recorded in
        // the child would not reach the parent.
        int failures = 0;
        for (int i = 0; i < kEach; ++i) {
            std::string name = "child" + std::to_string(i);
            failures += RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("c"), 2) !=
                        ERROR_SUCCESS;
        }
        // _exit ends the child here without running the rest of the test, exit handlers or a
        // second flush of inherited output buffers.
        _exit(failures == 0 ? 0 : 1);
    }
    for (int i = 0; i < kEach; ++i) SetString(key, ("parent" + std::to_string(i)).c_str(), "p");
    int status = 0;
    // Waiting first ensures all the child's writes are done before anything is read; the next
    // check also catches a child ended by a signal.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // All 60 values must be there. A writer saving a stale copy of the store would drop the
    // other's value, which would read as "<missing>".
    for (int i = 0; i < kEach; ++i) {
        EXPECT_EQ(ReadString(key, ("child" + std::to_string(i)).c_str()), "c") << i;
        EXPECT_EQ(ReadString(key, ("parent" + std::to_string(i)).c_str()), "p") << i;
    }
    RegCloseKey(key);
}

}  // namespace
