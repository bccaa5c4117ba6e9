#pragma once
// Shared by the fuzz targets: each run gets a fresh program folder (MKTDESK_HOME, chosen
// before the libraries' static initialisers read it and removed at exit), and inputs are
// written to files there for the readers that take a path.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The entry points every target defines (libFuzzer's names).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// The native program folder of this run, with a trailing '/'.
const std::string& ProgramFolder();

// Writes bytes to a native path, creating its folder; aborts when it cannot, since a target
// that silently reads nothing would fuzz nothing.
void WriteNativeFile(const std::string& nativePath, std::string_view bytes);

// The native form of a Windows-style path of the system.
std::string Native(const char* windowsPath);

inline std::string_view Bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The target's seed inputs, from which its committed corpus (corpus/<name>) is written:
// `fuzz_<name> --write-seeds <folder>` in an ordinary build (scripts/fuzz --seeds).
std::vector<std::string> SeedInputs();

// Appends an unsigned number in big-endian or little-endian byte order.
inline void PutBe(std::string& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
inline void PutLe(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Fails the run when a property of a parser's result does not hold.
void Require(bool condition, const char* what);

// An input that carries several replies or files in a row: each piece is preceded by its
// length (2 bytes, big-endian; a length past the end takes what is left). At most maxPieces
// pieces are cut. Each piece is held in a buffer of exactly its size, so that a reader that
// looks past its piece is caught.
std::vector<std::vector<char>> SplitPieces(std::string_view bytes, size_t maxPieces);
// The input SplitPieces cuts into these pieces (seed builders).
std::string JoinPieces(const std::vector<std::string>& pieces);
// A seed of a target whose first byte chooses what reads the rest. Built here rather than with
// operator+ at each seed: GCC 12 warns falsely (-Warray-bounds) on a one-character string joined
// with a literal inside a braced list.
std::string WithSelector(char selector, std::string_view input);

}  // namespace fuzz
