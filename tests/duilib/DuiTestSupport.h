#pragma once
// Fixture of the kit tests: the headless display, a fresh skin folder, skins written as text,
// and a kit window that records the notifications it gets.

#include "duilib/UIlib.h"
#include "platform/display/Headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace duitest {

class DuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes a skin file (UTF-8 text) under the skin folder.
    void WriteSkin(const std::string& relative, const std::string& utf8);
    void WriteSkin(const std::string& relative, std::u8string_view utf8);
    static void Pump() { platform::display::headless::PumpPending(500); }
    std::string m_skinFolder;  // native path
};

// One recorded notification: its type and the sender's name.
struct Seen {
    std::string type;
    std::string sender;
    WPARAM wParam;
    bool operator==(const Seen&) const = default;
};

// A kit window on a named skin. Custom classes come from `factory`; every notification is
// recorded and then passed to `onNotify`.
class TestWindow : public DuiLib::WindowBase {
public:
    explicit TestWindow(std::string skin, std::string className = "DuiTestWnd")
        : m_skin(std::move(skin)), m_class(std::move(className)) {}

    LPCTSTR GetWindowClassName() const override { return m_class.c_str(); }
    DuiLib::CDuiString GetSkinFile() override { return m_skin.c_str(); }
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    void InitDefControl() override { order.push_back("InitDefControl"); }
    void InitWindow() override { order.push_back("InitWindow"); }

    // A top-level window at (x, y) of the given client size.
    bool Open(int x, int y, int cx, int cy);
    DuiLib::CControlUI* Find(const char* name) { return m_PaintManager.FindControl(name); }
    POINT Centre(const char* name);
    void Click(const char* name);

    std::vector<Seen> seen;
    std::vector<std::string> order;
    std::map<std::string, std::function<DuiLib::CControlUI*()>> factory;
    std::function<void(DuiLib::TNotifyUI&)> onNotify;

private:
    std::string m_skin;
    std::string m_class;
};

}  // namespace duitest
