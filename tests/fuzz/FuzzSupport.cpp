#include "tests/fuzz/FuzzSupport.h"

#include "platform/core/Path.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Plain data only: set before the ordinary static initialisers run.
char g_home[4096] = {};

void RemoveProgramFolder() {
    std::error_code ec;
    std::filesystem::remove_all(g_home, ec);
}

// Runs before the static initialisers of the libraries under test, some of which read the
// program folder while they start.
__attribute__((constructor(101))) void PrepareEnvironment() {
    setenv("TZ", "Asia/Shanghai", 1);
    unsetenv("MKTDESK_DEBUG");  // millions of inputs: no debug traces
    const char* tmp = std::getenv("TMPDIR");
    std::snprintf(g_home, sizeof g_home, "%s/mktdesk-fuzz-XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(g_home)) std::abort();
    setenv("MKTDESK_HOME", g_home, 1);
    std::atexit(RemoveProgramFolder);
}

}  // namespace

namespace fuzz {

const std::string& ProgramFolder() {
    static const std::string folder = std::string(g_home) + "/";
    return folder;
}

void WriteNativeFile(const std::string& nativePath, std::string_view bytes) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(nativePath).parent_path(), ec);
    std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    Require(static_cast<bool>(out), "the input file could not be written");
}

std::string Native(const char* windowsPath) {
    return platform::ToNativePath(windowsPath);
}

std::vector<std::vector<char>> SplitPieces(std::string_view bytes, size_t maxPieces) {
    std::vector<std::vector<char>> pieces;
    size_t at = 0;
    while (at + 2 <= bytes.size() && pieces.size() < maxPieces) {
        const size_t declared = (static_cast<uint8_t>(bytes[at]) << 8) | static_cast<uint8_t>(bytes[at + 1]);
        at += 2;
        const size_t length = std::min(declared, bytes.size() - at);
        pieces.emplace_back(bytes.begin() + at, bytes.begin() + at + length);
        at += length;
    }
    return pieces;
}

std::string JoinPieces(const std::vector<std::string>& pieces) {
    std::string out;
    for (const std::string& piece : pieces) {
        PutBe(out, piece.size(), 2);
        out += piece;
    }
    return out;
}

std::string WithSelector(char selector, std::string_view input) {
    std::string seed(1, selector);
    seed.append(input);
    return seed;
}

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz: property violated: %s\n", what);
    std::abort();
}

}  // namespace fuzz
