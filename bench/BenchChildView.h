#pragma once
// What the view benchmarks share: a child view that publishes itself to the modules and does
// nothing on keys, and the big-endian writer their quote-server reply bodies are built with.

#include "src/shellhost/ChildView.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace benchsupport {

class BenchChildView : public CChildView {
public:
    void OnKeyboardChar(int) override {}
    void ClosePanelViewByType(int) override {}
};

// A fresh program folder in the temporary folder with the skins and the view-type file of the
// build's program folder `binDir`, made the program folder of this process; its path.
inline std::filesystem::path UseBenchProgramFolder(const char* name, const std::filesystem::path& binDir,
                                                   const char* viewTypeFile) {
    const std::filesystem::path home = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    std::filesystem::copy(binDir / "definesys", home / "definesys", std::filesystem::copy_options::recursive);
    std::filesystem::copy(binDir / viewTypeFile, home / viewTypeFile);
    setenv("MKTDESK_HOME", home.c_str(), 1);
    return home;
}

// Appends the low `width` bytes of v, most significant first.
inline void AppendBigEndian(std::string& s, uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace benchsupport
