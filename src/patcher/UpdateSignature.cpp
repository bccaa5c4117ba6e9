#include "src/patcher/UpdateSignature.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Profile.h"
#include "src/patcher/SafePath.h"

#include <cryptopp/sha.h>
#include <cryptopp/xed25519.h>

#include <cstdio>
#include <vector>

namespace patcher {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0x0F];
    }
    return out;
}

std::optional<std::string> FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out(hex.size() / 2, '\0');
    for (size_t i = 0; i < out.size(); ++i) {
        const int hi = HexDigit(hex[2 * i]);
        const int lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out[i] = static_cast<char>((hi << 4) | lo);
    }
    return out;
}

SignatureCheck VerifyListSignature(std::string_view listBytes, std::string_view signatureText,
                                   std::string_view publicKeyText) {
    const std::string keyText = Trim(publicKeyText);
    if (keyText.empty()) return SignatureCheck::NoKey;
    const auto key = FromHex(keyText);
    if (!key || key->size() != CryptoPP::ed25519Verifier::PUBLIC_KEYLENGTH) return SignatureCheck::BadKey;
    const std::string sigText = Trim(signatureText);
    if (sigText.empty()) return SignatureCheck::NoSignature;
    const auto signature = FromHex(sigText);
    if (!signature || signature->size() != CryptoPP::ed25519Verifier::SIGNATURE_LENGTH)
        return SignatureCheck::BadSignature;
    try {
        CryptoPP::ed25519Verifier verifier(reinterpret_cast<const CryptoPP::byte*>(key->data()));
        const bool valid = verifier.VerifyMessage(
            reinterpret_cast<const CryptoPP::byte*>(listBytes.data()), listBytes.size(),
            reinterpret_cast<const CryptoPP::byte*>(signature->data()), signature->size());
        return valid ? SignatureCheck::Valid : SignatureCheck::BadSignature;
    } catch (const CryptoPP::Exception&) {
        return SignatureCheck::BadSignature;
    }
}

std::string ReadUpdatePublicKey(const char* programFolderWithBackslash) {
    const std::string path =
        std::string(programFolderWithBackslash ? programFolderWithBackslash : "") + kKeysFile;
    char buffer[512] = {};
    GetPrivateProfileString(kKeysSection, kPublicKeyName, "", buffer, sizeof buffer, path.c_str());
    return Trim(buffer);
}

std::optional<FileHash> ParseFileHash(std::string_view value) {
    const std::string text = Trim(value);
    const size_t comma = text.find(',');
    if (comma == std::string::npos || comma == 0 || comma > 20) return std::nullopt;
    FileHash hash;
    for (size_t i = 0; i < comma; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        if (hash.size > (UINT64_MAX - digit) / 10) return std::nullopt;
        hash.size = hash.size * 10 + digit;
    }
    const std::string digest = Trim(std::string_view(text).substr(comma + 1));
    const auto bytes = FromHex(digest);
    if (!bytes || bytes->size() != CryptoPP::SHA256::DIGESTSIZE) return std::nullopt;
    hash.sha256 = ToHex(*bytes);
    return hash;
}

std::string Sha256Hex(std::string_view bytes) {
    CryptoPP::SHA256 sha;
    sha.Update(reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size());
    std::string digest(CryptoPP::SHA256::DIGESTSIZE, '\0');
    sha.Final(reinterpret_cast<CryptoPP::byte*>(digest.data()));
    return ToHex(digest);
}

std::optional<FileHash> HashFile(const char* windowsPath) {
    FILE* file = windowsPath ? platform::OpenCFile(windowsPath, "rb") : nullptr;
    if (!file) return std::nullopt;
    CryptoPP::SHA256 sha;
    std::vector<char> buffer(64 * 1024);
    FileHash hash;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        sha.Update(reinterpret_cast<const CryptoPP::byte*>(buffer.data()), n);
        hash.size += n;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    std::string digest(CryptoPP::SHA256::DIGESTSIZE, '\0');
    sha.Final(reinterpret_cast<CryptoPP::byte*>(digest.data()));
    hash.sha256 = ToHex(digest);
    return hash;
}

}  // namespace patcher
