#pragma once
// What the view benchmarks share: a child view that publishes itself to the modules and does
// nothing on keys, the big-endian writer their quote-server reply bodies are built with, and a
// private program folder holding the built skin images.

#include "src/appstate/GlobalState.h"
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

// A fresh folder `name` under the temporary folder with a copy of the build's definesys folder
// (binDir is the build's program folder), made the program folder (MKTDESK_HOME); returns it.
inline std::filesystem::path UseProgramFolderWithSkins(const char* name, const char* binDir) {
    const std::filesystem::path home = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    std::filesystem::copy(std::filesystem::path(binDir) / "definesys", home / "definesys",
                          std::filesystem::copy_options::recursive);
    setenv("MKTDESK_HOME", home.c_str(), 1);
    appstate::InitExePath();
    return home;
}

// Appends the low `width` bytes of v, most significant first.
inline void AppendBigEndian(std::string& s, uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace benchsupport
