/*
 * Computes SHA-256 digests with byte counts, reads the same pair from a text line, and splits
 * relative paths into checked components. Sha256Hex and HashFile both feed a Sha256Stream through
 * Update and take the result from Finish, while ParseFileHash decodes its digits with FromHex.
 * Either way the digest text comes from ToHex, so the results can be compared directly.
 */
#include "src/basekit/FileHash.h"
#include "platform/core/Mbcs.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"

#include <cryptopp/sha.h>

#include <cstdio>

namespace util {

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
    // Unsigned bytes keep c >> 4 in 0..15; a negative char would index before the table.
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

std::optional<FileHash> ParseFileHash(std::string_view value) {
    const std::string_view text = platform::TrimBlanks(value);
    const size_t comma = text.find(',');
    const std::string_view sizeText = platform::TrimBlanks(text.substr(0, comma));
    // Without a comma, sizeText is the whole text, and returning here keeps comma + 1 from
    // wrapping to 0 below. Twenty digits is the length of UINT64_MAX.
    if (comma == std::string_view::npos || sizeText.empty() || sizeText.size() > 20) return std::nullopt;
    FileHash hash;
    for (char c : sizeText) {
        if (c < '0' || c > '9') return std::nullopt;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tested before multiplying so the size cannot wrap: after 1844674407370955161 a digit 5
        // gives exactly UINT64_MAX and passes, while a 6 is refused.
        if (hash.size > (UINT64_MAX - digit) / 10) return std::nullopt;
        hash.size = hash.size * 10 + digit;
    }
    const auto bytes = FromHex(platform::TrimBlanks(text.substr(comma + 1)));
    if (!bytes || bytes->size() != CryptoPP::SHA256::DIGESTSIZE) return std::nullopt;
    // Re-encoding turns upper-case input into lower case, which the string comparison in FileHash
    // needs.
    hash.sha256 = ToHex(*bytes);
    return hash;
}

struct Sha256Stream::Impl {
    CryptoPP::SHA256 sha;
    uint64_t size = 0;
};

Sha256Stream::Sha256Stream() : m_impl(std::make_unique<Impl>()) {}
Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::Update(const void* data, size_t size) {
    m_impl->sha.Update(static_cast<const CryptoPP::byte*>(data), size);
    m_impl->size += size;
}

FileHash Sha256Stream::Finish() {
    std::string digest(CryptoPP::SHA256::DIGESTSIZE, '\0');
    // Final also restarts the Crypto++ hash, so only the byte count is reset by hand.
    m_impl->sha.Final(reinterpret_cast<CryptoPP::byte*>(digest.data()));
    FileHash hash{m_impl->size, ToHex(digest)};
    m_impl->size = 0;
    return hash;
}

std::string Sha256Hex(std::string_view bytes) {
    Sha256Stream stream;
    stream.Update(bytes.data(), bytes.size());
    return stream.Finish().sha256;
}

std::optional<FileHash> HashFile(const char* windowsPath) {
    FILE* file = windowsPath ? platform::OpenCFile(windowsPath, "rb") : nullptr;
    if (!file) return std::nullopt;
    Sha256Stream stream;
    std::vector<char> buffer(64 * 1024);
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) stream.Update(buffer.data(), n);
    // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
    // before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return stream.Finish();
}

std::optional<std::vector<std::string>> SplitRelativePath(std::string_view path) {
    if (path.empty()) return std::nullopt;
    std::vector<std::string> parts;
    std::string current;
    // Scan by character: a GBK trail byte equal to '\\' is not a separator.
    for (size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        // A lead byte takes the next byte with it; one at the very end of the path has no partner
        // and is kept as a single byte.
        if (c >= 0x81 && c <= 0xFE && i + 1 < path.size()) {
            current += path[i];
            current += path[++i];
            continue;
        }
        if (c == '/' || c == '\\') {
            // A leading separator (absolute path) or a doubled one both give an empty part.
            if (current.empty() || !platform::IsSafeName(current)) return std::nullopt;
            parts.push_back(std::move(current));
            current.clear();
            continue;
        }
        current += static_cast<char>(c);
    }
    // The last component has no separator after it, so it is checked here; "a/" leaves current
    // empty and is refused.
    if (current.empty() || !platform::IsSafeName(current)) return std::nullopt;
    parts.push_back(std::move(current));
    return parts;
}

}  // namespace util
