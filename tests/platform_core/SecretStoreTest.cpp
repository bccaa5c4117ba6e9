/*
 * Seals and opens byte strings with CryptProtectData and CryptUnprotectData, whose key lives in a
 * file below the configuration folder. The fixture points XDG_CONFIG_HOME at a new temporary
 * folder and wraps both calls so that a test handles plain strings. A test seals something first,
 * which also creates the key file, then alters the blob, the entropy, the key file or the folder
 * and checks that opening is refused.
 */
#include "platform/core/SecretStore.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The blob borrows the string's buffer, so the string must outlive the call that uses it. The
// const_cast only satisfies the non-const field type.
DATA_BLOB Blob(const std::string& bytes) {
    return DATA_BLOB{static_cast<DWORD>(bytes.size()),
                     reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// Copies by length, so NUL bytes survive, then frees the buffer, which belongs to the caller after
// a successful call. The blob is cleared so that the freed pointer cannot be used again.
std::string Take(DATA_BLOB& blob) {
    std::string bytes(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
    LocalFree(blob.pbData);
    blob = {};
    return bytes;
}

// Each test gets its own configuration folder, so its key is its own.
class SecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        configHome = testsupport::MakeTempDir("config");
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    std::string Protect(const std::string& plain, const std::string* entropy = nullptr) {
        DATA_BLOB in = Blob(plain), out{};
        // Without entropy the call receives a null pointer, not an empty blob, and extra goes
        // unused.
        DATA_BLOB extra = entropy ? Blob(*entropy) : DATA_BLOB{};
        EXPECT_TRUE(CryptProtectData(&in, u"proxy", entropy ? &extra : nullptr, nullptr, nullptr,
                                     CRYPTPROTECT_UI_FORBIDDEN, &out));
        return Take(out);
    }

    // The plain text, or nullopt with the last error when the blob is refused.
    std::optional<std::string> Unprotect(const std::string& sealed, const std::string* entropy = nullptr) {
        DATA_BLOB in = Blob(sealed);
        DATA_BLOB out{0, reinterpret_cast<BYTE*>(0x1)};  // must stay untouched on failure
        DATA_BLOB extra = entropy ? Blob(*entropy) : DATA_BLOB{};
        // Starts non-null so that the check after success proves the call wrote null here: the
        // description given to Protect is not handed back.
        LPWSTR description = reinterpret_cast<LPWSTR>(0x1);
        if (!CryptUnprotectData(&in, &description, entropy ? &extra : nullptr, nullptr, nullptr,
                                CRYPTPROTECT_UI_FORBIDDEN, &out)) {
            // Tests read GetLastError after this returns, so nothing on this path may change the
            // last error.
            EXPECT_EQ(out.pbData, reinterpret_cast<BYTE*>(0x1));
            return std::nullopt;
        }
        EXPECT_EQ(description, nullptr);
        return Take(out);
    }

    fs::path KeyFile() const { return configHome / "mktdesk" / "secret.key"; }

    fs::path configHome;
};

TEST_F(SecretStoreTest, RoundTripsAndKeepsTheKeyPrivate) {
    const std::string password = "代理密码 p@ss";
    std::string sealed = Protect(password);
    EXPECT_EQ(sealed.find("p@ss"), std::string::npos);
    EXPECT_NE(Protect(password), sealed);  // a fresh nonce every time
    EXPECT_EQ(Unprotect(sealed), password);

    // Binary data with NULs, and empty data.
    const std::string binary("\0\x01\xFF\0tail", 8);
    // The binary string is 8 bytes, four single bytes and then "tail". Code that stopped at a NUL
    // would return nothing of it.
    EXPECT_EQ(Unprotect(Protect(binary)), binary);
    EXPECT_EQ(Unprotect(Protect("")), "");

    struct stat st {};
    ASSERT_EQ(stat(KeyFile().c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner
    // only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    ASSERT_EQ(stat(KeyFile().parent_path().c_str(), &st), 0);
    // For the folder only the group and other bits must be clear; the owner's bits are left open.
    EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST_F(SecretStoreTest, EntropyMustMatch) {
    const std::string entropy = "user-42";
    std::string sealed = Protect("secret", &entropy);
    EXPECT_EQ(Unprotect(sealed, &entropy), "secret");
    EXPECT_FALSE(Unprotect(sealed));
    const std::string other = "user-43";
    EXPECT_FALSE(Unprotect(sealed, &other));
    // Belongs to the last attempt, the one with the wrong entropy.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
}

// Data that is not ours is refused cleanly: nothing is returned and the error says so.
TEST_F(SecretStoreTest, ForeignAndTamperedDataIsRefused) {
    std::string sealed = Protect("secret value");
    // Flips one bit in a copy, so the sealed blob stays whole for the other cases and for the
    // final check.
    auto flipped = [&](size_t at) {
        std::string copy = sealed;
        copy[at] ^= 0x01;
        return copy;
    };
    // The offsets follow the blob layout: magic at 0, version at 4, nonce around 6, ciphertext
    // from 17, tag at the end. A change of layout needs new offsets here.
    struct Case {
        const char* what;
        std::string blob;
    } cases[] = {
        {"empty", ""},
        {"clear text written by an older installation", "907315"},
        {"header only", sealed.substr(0, 17)},
        {"truncated tag", sealed.substr(0, sealed.size() - 1)},
        {"wrong magic", flipped(0)},
        {"wrong version", flipped(4)},
        {"changed nonce", flipped(6)},
        {"changed ciphertext", flipped(17)},
        {"changed tag", flipped(sealed.size() - 1)},
        {"extra byte", sealed + "x"},
    };
    for (const Case& c : cases) {
        // Cleared so that an error left by the previous case cannot satisfy the check.
        SetLastError(0);
        EXPECT_FALSE(Unprotect(c.blob)) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA) << c.what;
    }
    EXPECT_EQ(Unprotect(sealed), "secret value");  // the original still opens
}

// A blob made under another user's key (another configuration folder) does not open here.
TEST_F(SecretStoreTest, AnotherKeyCannotOpenIt) {
    std::string sealed = Protect("mine");
    fs::path otherHome = testsupport::MakeTempDir("other-config");
    // Takes effect only because the store looks the folder up again after its first use.
    setenv("XDG_CONFIG_HOME", otherHome.c_str(), 1);
    EXPECT_FALSE(Unprotect(sealed));  // no key there at all: refused, and no key is made
    EXPECT_FALSE(fs::exists(otherHome / "mktdesk" / "secret.key"));
    Protect("theirs");  // now that folder has a key of its own
    EXPECT_FALSE(Unprotect(sealed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    EXPECT_EQ(Unprotect(sealed), "mine");
}

TEST_F(SecretStoreTest, KeyFileOthersCanReadIsNotTrusted) {
    std::string sealed = Protect("secret");
    // Adds group read, which makes the mode 0640. Sealing must then fail as well as opening.
    fs::permissions(KeyFile(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_FALSE(Unprotect(sealed));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    DATA_BLOB in = Blob("x"), out{};
    EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));

    fs::permissions(KeyFile(), fs::perms::owner_read | fs::perms::owner_write);
    testsupport::WriteBytes(KeyFile(), "short");
    // Set again after the write, so the refusal below comes from the key's length of 5 bytes
    // instead of 32 and not from its mode.
    fs::permissions(KeyFile(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(Unprotect(sealed));
}

TEST_F(SecretStoreTest, BadArguments) {
    DATA_BLOB in = Blob("x"), out{};
    EXPECT_FALSE(CryptProtectData(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &out));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, nullptr));
    // Claims four bytes at a null address.
    DATA_BLOB broken{4, nullptr};
    EXPECT_FALSE(CryptProtectData(&broken, nullptr, nullptr, nullptr, nullptr, 0, &out));
    EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_LOCAL_MACHINE, &out));
    CRYPTPROTECT_PROMPTSTRUCT prompt{sizeof prompt, 1, nullptr, u"?"};
    EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, &prompt, 0, &out));
    // A null result from LocalFree means success, so freeing null is allowed.
    EXPECT_EQ(LocalFree(nullptr), nullptr);
}

}  // namespace
