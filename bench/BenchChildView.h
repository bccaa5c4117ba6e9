#pragma once
// What the view benchmarks share: a child view that publishes itself to the modules and does
// nothing on keys, the big-endian writer their quote-server reply bodies are built with, and a
// private program folder holding the built skin images.

#include "src/appstate/GlobalState.h"
#include "src/shellhost/ChildView.h"

#include "bench/RatioReporter.h"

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

// A fresh folder `name` of this process under the temporary folder with a copy of the build's definesys
// folder (binDir is the build's program folder) and, when named, one more file of it, made the program folder
// (MKTDESK_HOME); returns it.
inline std::filesystem::path UseProgramFolderWithSkins(const char* name, const std::filesystem::path& binDir,
                                                       const char* alsoFile = nullptr) {
    const std::filesystem::path home = ProcessTempFolder(name);
    std::filesystem::copy(binDir / "definesys", home / "definesys", std::filesystem::copy_options::recursive);
    if (alsoFile) std::filesystem::copy(binDir / alsoFile, home / alsoFile);
    setenv("MKTDESK_HOME", home.c_str(), 1);
    appstate::InitExePath();
    return home;
}

// Appends the low `width` bytes of v, most significant first.
inline void AppendBigEndian(std::string& s, uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace benchsupport
