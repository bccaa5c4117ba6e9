#pragma once
// Helpers of the login-dialog tests: the headless display with every window gone after each
// test, message boxes answered and logged, the installation's keys in the program folder, small
// image files, and PNGs for a reviewer.

#include "platform/controls/MessageBox.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/Window.h"

#include "src/appstate/GlobalState.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace logintest {

namespace hl = platform::display::headless;

using platform::display::headless::DestroyThreadWindows;

// A 24-bit bitmap file of one colour.
inline void WriteSolidBmp(const std::filesystem::path& path, int width, int height, COLORREF colour) {
    const int stride = (width * 3 + 3) & ~3;
    const uint32_t imageBytes = static_cast<uint32_t>(stride * height);
    std::string b;
    auto u16 = [&b](uint16_t v) { b.append({static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}); };
    auto u32 = [&](uint32_t v) {
        u16(static_cast<uint16_t>(v & 0xFFFF));
        u16(static_cast<uint16_t>(v >> 16));
    };
    b += "BM";
    u32(54 + imageBytes);
    u32(0);
    u32(54);
    u32(40);
    u32(static_cast<uint32_t>(width));
    u32(static_cast<uint32_t>(height));
    u16(1);
    u16(24);
    u32(0);
    u32(imageBytes);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            b.push_back(static_cast<char>(GetBValue(colour)));
            b.push_back(static_cast<char>(GetGValue(colour)));
            b.push_back(static_cast<char>(GetRValue(colour)));
        }
        b.append(static_cast<size_t>(stride - width * 3), '\0');
    }
    testsupport::WriteBytes(path, b);
}

// The shown top-level window of this thread with the caption, or null.
inline HWND FindShownWindow(const char* caption) {
    struct Search {
        const char* caption;
        HWND found;
    } search{caption, nullptr};
    ::EnumThreadWindows(
        platform::ui::CurrentThreadId(),
        [](HWND h, LPARAM p) {
            auto* s = reinterpret_cast<Search*>(p);
            char text[128] = {};
            ::GetWindowText(h, text, sizeof text);
            if (!::IsWindowVisible(h) || std::strcmp(text, s->caption) != 0) return TRUE;
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Runs an action from a thread timer 20 ms from now, so it runs inside the modal loop the test
// starts next; an action that returns false (what it waits for is not there yet) runs again
// 20 ms later.
inline std::function<bool()>& ModalAction() {
    static std::function<bool()> action;
    return action;
}
inline void CALLBACK RunModalAction(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    if (ModalAction() && !ModalAction()()) ::SetTimer(nullptr, 0, 20, &RunModalAction);
}
inline void WhileModal(std::function<bool()> action) {
    ModalAction() = std::move(action);
    ::SetTimer(nullptr, 0, 20, &RunModalAction);
}

// Where a dialog's picture goes.
inline std::string PngPath(const std::string& name) {
    return (testsupport::PictureFolder() / ("datalink_" + name + ".png")).string();
}

class LoginUiTest : public testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        platform::ui::InputMouseMove(POINT{1900, 1060});
        appstate::InitExePath();
        std::filesystem::copy_file(testsupport::SourceDir() / "resources" / "config_keys.ini",
                                   testsupport::ProgramFolder() / "config_keys.ini",
                                   std::filesystem::copy_options::overwrite_existing);
        platform::ui::TakeMessageBoxLog();
        platform::ui::SetMessageBoxResponder([](const platform::ui::MessageBoxInfo&) { return IDOK; });
    }
    void TearDown() override {
        platform::ui::SetMessageBoxResponder(nullptr);
        DestroyThreadWindows();
    }
    // The texts of the message boxes since the last call.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& box : platform::ui::TakeMessageBoxLog()) texts.push_back(box.text);
        return texts;
    }
};

}  // namespace logintest
