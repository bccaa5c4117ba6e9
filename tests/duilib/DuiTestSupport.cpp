/*
 * Gives each kit test a headless display, a new skin folder and a window that logs what the kit
 * calls on it. SetUp makes the folder that WriteSkin resolves names against, so it has to run
 * first. In TestWindow, CreateControl and Notify append to the logs that tests compare, and Click
 * turns a control's name into mouse input at its centre.
 */
#include "DuiTestSupport.h"

#include "platform/user/Input.h"
#include "support/TestSupport.h"

#include <fstream>

namespace duitest {

namespace hl = platform::display::headless;

void DuiTest::SetUp() {
    platform::display::InstallHeadless();
    // Parks the mouse away from the windows the tests open, so that no control starts out hot.
    platform::ui::InputMouseMove(POINT{1900, 1060});
    m_skinFolder = testsupport::MakeTempDir("skins").string();
    DuiLib::CPaintManagerUI::SetResourcePath((m_skinFolder + "/").c_str());
}

void DuiTest::TearDown() {
    ::ReleaseCapture();
    Pump();
}

void DuiTest::WriteSkin(const std::string& relative, const std::string& utf8) {
    const std::filesystem::path path = std::filesystem::path(m_skinFolder) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << utf8;
}

void DuiTest::WriteSkin(const std::string& relative, std::u8string_view utf8) {
    WriteSkin(relative, testsupport::U8(utf8));
}

DuiLib::CControlUI* TestWindow::CreateControl(LPCTSTR pstrClass) {
    order.push_back(std::string("CreateControl:") + pstrClass);
    const auto it = factory.find(pstrClass);
    // Null leaves the class to the kit, which still creates its own classes and skips unknown
    // ones.
    return it == factory.end() ? nullptr : it->second();
}

void TestWindow::Notify(DuiLib::TNotifyUI& msg) {
    // Recorded before the callback runs, because onNotify may delete the sender whose name is
    // copied here.
    seen.push_back(
        Seen{msg.sType.GetString(), msg.pSender ? msg.pSender->GetName().GetString() : "", msg.wParam});
    if (onNotify) onNotify(msg);
}

bool TestWindow::Open(int x, int y, int cx, int cy) {
    return Create(nullptr, "DUIWnd", WS_POPUP | WS_VISIBLE, 0, x, y, cx, cy) != nullptr;
}

POINT TestWindow::Centre(const char* name) {
    DuiLib::CControlUI* control = Find(name);
    if (!control) return POINT{-1, -1};
    const RECT rc = control->GetPos();
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

void TestWindow::Click(const char* name) {
    hl::ClickClient(m_hWnd, Centre(name));
    hl::PumpPending(500);
}

}  // namespace duitest
