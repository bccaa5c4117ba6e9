/*
 * Seals and opens small buffers with AES-GCM under one random key per user, kept in a file. Both
 * entry points check their arguments first and then go through LoadKey, which finds the store
 * folder and reads the key file; sealing may create that file, opening may not. The blob layout is
 * fixed by the constants at the top, so the two functions must change together. No state is held
 * between calls: the key is read again each time. Errors travel as a DWORD up to FailWith, which
 * turns them into FALSE plus the last error.
 */
#include "platform/core/SecretStore.h"

#include <cryptopp/aes.h>
#include <cryptopp/gcm.h>
#include <cryptopp/osrng.h>
#include <cryptopp/secblock.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr BYTE kSecretMagic[4] = {'M', 'K', 'S', 'P'};
constexpr BYTE kFormatVersion = 1;
constexpr size_t kKeyBytes = 32;
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;
// 4 + 1 + 12 = 17 bytes before the ciphertext. With the 16-byte tag behind it, an empty plaintext
// gives a blob of 33 bytes and 10 bytes of text give 43.
constexpr size_t kHeaderBytes = sizeof(kSecretMagic) + 1 + kNonceBytes;
constexpr const char* kKeyFileName = "secret.key";
constexpr size_t kMaxEntropyBytes = 4096;

// HOME counts only as an absolute path; otherwise the password database entry of the effective
// user is used. Empty means that neither gave an absolute path.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    return {};
}

// $XDG_CONFIG_HOME/mktdesk, or ~/.config/mktdesk; empty when neither can be found.
std::string StoreFolder() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/mktdesk";
    std::string home = HomeFolder();
    if (home.empty()) return {};
    return home + "/.config/mktdesk";
}

// read may deliver fewer bytes than asked for, so it is repeated from where it stopped. An
// interrupted call is retried; end of file before size bytes is a failure.
bool ReadWhole(int fd, BYTE* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The counterpart of ReadWhole: short writes are continued and interrupted ones retried, so true
// means that all size bytes were accepted.
bool WriteWhole(int fd, const BYTE* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads the key file. It must be a regular file of this user, readable by nobody else,
// holding exactly the key; anything else is refused rather than trusted.
bool ReadKey(const std::string& path, CryptoPP::SecByteBlock& key, DWORD& error) {
    // O_NOFOLLOW makes a symbolic link at this path fail to open, which is then reported as
    // ERROR_ACCESS_DENIED.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // LoadKey creates a key only on ERROR_FILE_NOT_FOUND, so no other failure may be reported
        // with that code, or an existing key could be passed over.
        error = errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
        return false;
    }
    struct stat st {};
    // The checks use the open descriptor, not the path, so they describe the very file that is
    // read below. The mask 077 covers all group and other permission bits: 0600 passes, 0640 does
    // not.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
    if (!ok) {
        close(fd);
        error = ERROR_ACCESS_DENIED;
        return false;
    }
    key.CleanNew(kKeyBytes);
    // The size must match exactly; a longer file is refused too, not cut to its first 32 bytes.
    ok = st.st_size == static_cast<off_t>(kKeyBytes) && ReadWhole(fd, key.data(), kKeyBytes);
    close(fd);
    if (!ok) {
        error = ERROR_INVALID_DATA;
        return false;
    }
    return true;
}

// Makes one level only. A folder that is already there is accepted with the mode it has; errno is
// tested before stat can change it.
bool MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) return true;
    struct stat st {};
    return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates a new random key. It is written to a private temporary file first and then
// linked to its final name, so a concurrent first use in another process either wins
// the race or reads the key the other one made; nobody ever sees a partial key.
bool CreateKey(const std::string& folder, const std::string& path, CryptoPP::SecByteBlock& key,
               DWORD& error) {
    // For ~/.config/mktdesk the parent is ~/.config, which may be missing in a new home folder.
    // Levels above that must exist.
    std::string parent = folder.substr(0, folder.rfind('/'));
    if (!MakeFolder(parent) || !MakeFolder(folder)) {
        error = ERROR_PATH_NOT_FOUND;
        return false;
    }
    key.CleanNew(kKeyBytes);
    CryptoPP::AutoSeededRandomPool rng;
    rng.GenerateBlock(key.data(), key.size());

    std::string temp = path + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) {
        error = ERROR_ACCESS_DENIED;
        return false;
    }
    // The data is synced before the file gets its final name, so the name cannot appear ahead of
    // the key's bytes.
    bool written = fchmod(fd, 0600) == 0 && WriteWhole(fd, key.data(), key.size()) && fsync(fd) == 0;
    close(fd);
    if (!written) {
        unlink(temp.c_str());
        error = ERROR_WRITE_FAULT;
        return false;
    }
    // link fails when the target exists, where rename would replace it and make every blob sealed
    // under the other key unreadable.
    int linked = link(temp.c_str(), path.c_str());
    // Saved at once because the unlink below may overwrite errno.
    int linkErrno = errno;
    unlink(temp.c_str());
    if (linked != 0) {
        // Another process was first. ReadKey replaces the key generated here with the one on disk,
        // so both processes seal with the same key.
        if (linkErrno == EEXIST) return ReadKey(path, key, error);
        error = ERROR_ACCESS_DENIED;
        return false;
    }
    return true;
}

// Reads the key, or creates it when the file is missing and the caller allows it. A file that
// exists but is refused by ReadKey is left as it is and its error is passed on.
bool LoadKey(bool createWhenMissing, CryptoPP::SecByteBlock& key, DWORD& error) {
    std::string folder = StoreFolder();
    if (folder.empty()) {
        error = ERROR_PATH_NOT_FOUND;
        return false;
    }
    std::string path = folder + "/" + kKeyFileName;
    if (ReadKey(path, key, error)) return true;
    if (error != ERROR_FILE_NOT_FOUND || !createWhenMissing) return false;
    return CreateKey(folder, path, key, error);
}

// What is authenticated besides the data: the blob's magic and version, and the entropy.
std::string AdditionalData(const DATA_BLOB* entropy) {
    std::string aad(reinterpret_cast<const char*>(kSecretMagic), sizeof(kSecretMagic));
    aad.push_back(static_cast<char>(kFormatVersion));
    // Null entropy and entropy of zero length give the same five bytes, so a blob sealed with one
    // opens with the other.
    if (entropy && entropy->cbData)
        aad.append(reinterpret_cast<const char*>(entropy->pbData), entropy->cbData);
    return aad;
}

// A null pointer is accepted only together with a length of zero.
bool ValidBlob(const DATA_BLOB* blob) {
    return blob && (blob->cbData == 0 || blob->pbData);
}

bool PromptRequested(const CRYPTPROTECT_PROMPTSTRUCT* prompt) {
    return prompt && prompt->dwPromptFlags != 0;
}

BOOL FailWith(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace

namespace platform {

std::string SecretKeyFilePath() {
    std::string folder = StoreFolder();
    return folder.empty() ? std::string() : folder + "/" + kKeyFileName;
}

}  // namespace platform

BOOL CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR, DATA_BLOB* pOptionalEntropy, PVOID,
                      CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD dwFlags, DATA_BLOB* pDataOut) {
    if (!ValidBlob(pDataIn) || !pDataOut || (pOptionalEntropy && !ValidBlob(pOptionalEntropy)))
        return FailWith(ERROR_INVALID_PARAMETER);
    // The limit also keeps the total size, at most 33 bytes more, well within the DWORD reported
    // in cbData.
    if (pDataIn->cbData > kMaxProtectedBytes ||
        (pOptionalEntropy && pOptionalEntropy->cbData > kMaxEntropyBytes))
        return FailWith(ERROR_INVALID_PARAMETER);
    if ((dwFlags & CRYPTPROTECT_LOCAL_MACHINE) || PromptRequested(pPromptStruct))
        return FailWith(ERROR_NOT_SUPPORTED);

    CryptoPP::SecByteBlock key;
    DWORD error = ERROR_SUCCESS;
    if (!LoadKey(true, key, error)) return FailWith(error);

    size_t total = kHeaderBytes + pDataIn->cbData + kTagBytes;
    // malloc, because LocalFree releases the buffer with free.
    auto* out = static_cast<BYTE*>(std::malloc(total));
    if (!out) return FailWith(ERROR_NOT_ENOUGH_MEMORY);
    std::memcpy(out, kSecretMagic, sizeof(kSecretMagic));
    out[sizeof(kSecretMagic)] = kFormatVersion;
    BYTE* nonce = out + sizeof(kSecretMagic) + 1;
    try {
        CryptoPP::AutoSeededRandomPool rng;
        // A fresh nonce for each blob: GCM loses its protection when a nonce is repeated under the
        // same key. It is stored in the clear because opening needs it.
        rng.GenerateBlock(nonce, kNonceBytes);
        std::string aad = AdditionalData(pOptionalEntropy);
        CryptoPP::GCM<CryptoPP::AES>::Encryption enc;
        enc.SetKeyWithIV(key.data(), key.size(), nonce, kNonceBytes);
        enc.EncryptAndAuthenticate(out + kHeaderBytes, out + kHeaderBytes + pDataIn->cbData, kTagBytes, nonce,
                                   kNonceBytes, reinterpret_cast<const BYTE*>(aad.data()), aad.size(),
                                   pDataIn->pbData, pDataIn->cbData);
    } catch (const CryptoPP::Exception&) {
        std::free(out);
        return FailWith(ERROR_INVALID_DATA);
    }
    // The output structure is filled in only here, after every step that can fail.
    pDataOut->cbData = static_cast<DWORD>(total);
    pDataOut->pbData = out;
    return TRUE;
}

BOOL CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr, DATA_BLOB* pOptionalEntropy, PVOID,
                        CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD, DATA_BLOB* pDataOut) {
    if (ppszDataDescr) *ppszDataDescr = nullptr;
    if (!ValidBlob(pDataIn) || !pDataOut || (pOptionalEntropy && !ValidBlob(pOptionalEntropy)))
        return FailWith(ERROR_INVALID_PARAMETER);
    if (PromptRequested(pPromptStruct)) return FailWith(ERROR_NOT_SUPPORTED);
    if (pOptionalEntropy && pOptionalEntropy->cbData > kMaxEntropyBytes) return FailWith(ERROR_INVALID_DATA);

    // The blob's shape is checked before the key is touched.
    const BYTE* in = pDataIn->pbData;
    size_t size = pDataIn->cbData;
    // The length test comes first: it keeps the subtraction from wrapping below zero and the
    // comparisons from reading past a short or null input.
    if (size < kHeaderBytes + kTagBytes || size - kHeaderBytes - kTagBytes > kMaxProtectedBytes ||
        std::memcmp(in, kSecretMagic, sizeof(kSecretMagic)) != 0 ||
        in[sizeof(kSecretMagic)] != kFormatVersion)
        return FailWith(ERROR_INVALID_DATA);

    CryptoPP::SecByteBlock key;
    DWORD error = ERROR_SUCCESS;
    // Opening does not create a key, since a new one could not match an existing blob. A missing
    // key file is therefore reported as bad data.
    if (!LoadKey(false, key, error))
        return FailWith(error == ERROR_FILE_NOT_FOUND ? ERROR_INVALID_DATA : error);

    size_t plainBytes = size - kHeaderBytes - kTagBytes;
    const BYTE* nonce = in + sizeof(kSecretMagic) + 1;
    // One spare byte so that an empty result still has a buffer to free.
    CryptoPP::SecByteBlock plain(plainBytes + 1);
    bool authentic = false;
    try {
        std::string aad = AdditionalData(pOptionalEntropy);
        CryptoPP::GCM<CryptoPP::AES>::Decryption dec;
        dec.SetKeyWithIV(key.data(), key.size(), nonce, kNonceBytes);
        // The plaintext goes to a temporary block that is wiped when released. The caller gets a
        // copy only after the tag has been verified.
        authentic = dec.DecryptAndVerify(plain.data(), in + kHeaderBytes + plainBytes, kTagBytes, nonce,
                                         kNonceBytes, reinterpret_cast<const BYTE*>(aad.data()), aad.size(),
                                         in + kHeaderBytes, plainBytes);
    } catch (const CryptoPP::Exception&) {
        authentic = false;
    }
    if (!authentic) return FailWith(ERROR_INVALID_DATA);

    auto* out = static_cast<BYTE*>(std::malloc(plainBytes + 1));
    if (!out) return FailWith(ERROR_NOT_ENOUGH_MEMORY);
    std::memcpy(out, plain.data(), plainBytes);
    // The extra zero byte is not counted in cbData; an empty plaintext returns length 0 with a
    // non-null pointer.
    out[plainBytes] = 0;
    pDataOut->cbData = static_cast<DWORD>(plainBytes);
    pDataOut->pbData = out;
    return TRUE;
}

HLOCAL LocalFree(HLOCAL hMem) {
    std::free(hMem);
    return nullptr;
}
