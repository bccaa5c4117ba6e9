// Every window class of the controls library, created by name from a program that links that
// library and nothing above it. No code here touches a control's own file, so a class that only
// registered itself when its file happened to be linked in would be missing.

#include "platform/controls/ControlBase.h"
#include "platform/controls/Dialog.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The classes the library registers at start-up, by the names templates and code use.
const char* const kClassNames[] = {
    "Static",
    "Button",
    "Edit",
    "ListBox",
    "ComboLBox",
    "ComboBox",
    "ScrollBar",
    "msctls_progress32",
    "msctls_updown32",
    "msctls_trackbar32",
    "SysDateTimePick32",
    "SysMonthCal32",
    "SysIPAddress32",
    "SysHeader32",
    "SysListView32",
    "SysTreeView32",
    "SysTabControl32",
    "tooltips_class32",
    "RichEdit20A",
    "RichEdit20W",
    "RICHEDIT",
    "RichEdit50W",
    "#32770",
    "#32768",
};

std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    ::GetClassName(hwnd, name, sizeof name);
    return name;
}

bool SameName(const std::string& a, const char* b) {
    return ::strcasecmp(a.c_str(), b) == 0;
}

class ControlRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = &::DefWindowProc;
        wc.lpszClassName = "BareHost";
        WNDCLASS existing{};
        if (!::GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
            ASSERT_NE(::RegisterClass(&wc), 0);
        }
        m_host = ::CreateWindowEx(0, "BareHost", "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(m_host, nullptr);
    }
    void TearDown() override {
        if (::IsWindow(m_host)) ::DestroyWindow(m_host);
    }

    HWND m_host = nullptr;
};

TEST_F(ControlRegistrationTest, EveryClassIsCreatedByNameAfterStartUp) {
    ::InitCommonControls();
    for (const char* name : kClassNames) {
        SCOPED_TRACE(name);
        WNDCLASS wc{};
        EXPECT_TRUE(::GetClassInfo(nullptr, name, &wc));
        // Popup menus and dialogs are top-level windows; the controls are children of the host.
        bool topLevel = std::strcmp(name, "#32768") == 0 || std::strcmp(name, "#32770") == 0 ||
                        std::strcmp(name, "tooltips_class32") == 0;
        HWND hwnd = ::CreateWindowEx(
            0, name, "", topLevel ? WS_POPUP : WS_CHILD | WS_VISIBLE, 10, 10, 120, 60, m_host,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(topLevel ? 0 : 100)), nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        EXPECT_TRUE(SameName(ClassOf(hwnd), name)) << ClassOf(hwnd);
        EXPECT_TRUE(::DestroyWindow(hwnd));
        EXPECT_FALSE(::IsWindow(hwnd));
    }
}

TEST_F(ControlRegistrationTest, DialogTemplateGetsAWindowForEveryControlClass) {
    // The dialog manager's own start-up: no InitCommonControls needed for a template.
    platform::ui::DialogTemplate t;
    t.caption = "every control";
    t.rect = RECT{0, 0, 300, 200};
    t.style = WS_POPUP | WS_CAPTION;
    UINT id = 1000;
    std::vector<std::pair<UINT, const char*>> expected;
    for (const char* name : kClassNames) {
        if (name[0] == '#' || std::strcmp(name, "tooltips_class32") == 0) continue;  // not child controls
        t.items.push_back(platform::ui::DialogItemTemplate{name, id, "", RECT{4, 4, 60, 20}, WS_VISIBLE, 0});
        expected.emplace_back(id++, name);
    }
    HWND dialog = ::CreateDialogIndirectParam(nullptr, &t, m_host, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    for (const auto& [itemId, name] : expected) {
        SCOPED_TRACE(name);
        HWND item = ::GetDlgItem(dialog, static_cast<int>(itemId));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(SameName(ClassOf(item), name)) << ClassOf(item);
    }
    ::DestroyWindow(dialog);
}

TEST_F(ControlRegistrationTest, UnknownClassStillFails) {
    ::InitCommonControls();
    EXPECT_EQ(
        ::CreateWindowEx(0, "NoSuchControl32", "", WS_CHILD, 0, 0, 10, 10, m_host, nullptr, nullptr, nullptr),
        nullptr);
}

}  // namespace
