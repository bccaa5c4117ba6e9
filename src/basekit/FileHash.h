#pragma once
// Hash lines and safe relative paths, shared by the updater and the terminal's downloader.
//
// A hash line is "<size in bytes>,<SHA-256 as 64 hexadecimal digits>" (blanks around either
// part allowed): what a signed list delivered with the program says a file must be. A file
// counts only when both its size and its digest match.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace util {

struct FileHash {
    uint64_t size = 0;
    std::string sha256;  // 64 lower-case hexadecimal digits

    bool operator==(const FileHash&) const = default;
};

// "<size>,<64 hex digits>"; std::nullopt when malformed.
std::optional<FileHash> ParseFileHash(std::string_view value);

// The SHA-256 of bytes, as lower-case hexadecimal.
std::string Sha256Hex(std::string_view bytes);
// The size and SHA-256 of a file (Windows-style path); std::nullopt when it cannot be read.
std::optional<FileHash> HashFile(const char* windowsPath);

// Bytes -> lower-case hexadecimal, and back (std::nullopt for odd length or non-hex).
std::string ToHex(std::string_view bytes);
std::optional<std::string> FromHex(std::string_view hex);

// Size and SHA-256 of bytes that arrive in pieces (a download), so the file need not be
// read again afterwards.
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;

    void Update(const void* data, size_t size);
    // The hash of everything given so far; the stream starts again afterwards.
    FileHash Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The components of a relative path that cannot leave the folder it is taken below ('/' and
// '\\' both separate, scanned by GBK character): no leading separator, no empty, "." or ".."
// component, every component a safe name (platform::IsSafeName). std::nullopt when unsafe.
std::optional<std::vector<std::string>> SplitRelativePath(std::string_view path);

}  // namespace util
