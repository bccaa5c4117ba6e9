#pragma once
// What the view benchmarks share: a child view that publishes itself to the modules and does
// nothing on keys, the big-endian writer their quote-server reply bodies are built with, a
// private program folder holding the built skin images, and the shipped colour scheme.

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/datalink/ClientSocket.h"
#include "src/shellhost/ChildView.h"

#include "bench/RatioReporter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace benchsupport {

class BenchChildView : public CChildView {
public:
    void OnKeyboardChar(int) override {}
    void ClosePanelViewByType(int) override {}
};

// The main frame's part for a quote session: it serves the socket's blocking messages.
class SessionNotifyWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        LRESULT result = 0;
        if (CClientSocket::HandleNotifyMessage(message, wParam, lParam, &result)) return result;
        return CWnd::WindowProc(message, wParam, lParam);
    }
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

// The colour scheme the terminal ships and loads at start-up (传统配色: red rises, green falls on
// black), put into this process's program folder from the build's (binDir) and read by the
// program's own loader into g_MyUiColor, so that a bench draws what a user sees. The program
// folder is the one UseProgramFolderWithSkins made, or a fresh one of this process.
inline void LoadShippedColours(const std::filesystem::path& binDir) {
    const char* current = std::getenv("MKTDESK_HOME");
    std::filesystem::path home;
    for (const std::filesystem::path& folder : detail::TempFolders())
        if (current && folder == current) home = folder;
    if (home.empty()) {
        home = ProcessTempFolder("mktdesk_bench_colours");
        setenv("MKTDESK_HOME", home.c_str(), 1);
        appstate::InitExePath();
    }
    const std::filesystem::path scheme = std::filesystem::path(u8"defineuser/uic/传统配色.uic");
    std::filesystem::create_directories((home / scheme).parent_path());
    std::filesystem::copy_file(binDir / scheme, home / scheme,
                               std::filesystem::copy_options::overwrite_existing);
    if (appstate::LoadUIColorCounted("传统配色", g_MyUiColor) != 0 || g_MyUiColor[3] == g_MyUiColor[0]) {
        std::fprintf(stderr, "the shipped colour scheme did not load from %s\n", binDir.c_str());
        std::abort();
    }
}

// The time (hhmmss) of a day's i-th trade at twenty trades a minute from 9:30, three seconds apart.
inline uint32_t TradeTime(int i) {
    const int minutes = 9 * 60 + 30 + i / 20;
    return static_cast<uint32_t>(minutes / 60 * 10000 + minutes % 60 * 100 + i % 20 * 3);
}

// Appends the low `width` bytes of v, most significant first.
inline void AppendBigEndian(std::string& s, uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace benchsupport
