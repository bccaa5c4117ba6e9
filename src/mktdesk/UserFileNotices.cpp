#include "src/mktdesk/UserFileNotices.h"

#include "src/appstate/CommandIds.h"

#include "platform/controls/MessageBox.h"
#include "platform/core/UserFile.h"
#include "platform/user/MessageLoop.h"

#include <atomic>
#include <vector>

namespace mktdesk {

namespace {

std::atomic<HWND> g_window{nullptr};
bool g_showing = false;  // user-interface thread only

// Called on whichever thread found the notice: the window shows it on its own thread.
void PostToWindow() {
    if (HWND window = g_window.load()) ::PostMessage(window, appstate::kMsgUserFileNotices, 0, 0);
}

}  // namespace

void SetUserFileNoticeWindow(HWND window) {
    g_window.store(window);
    platform::SetUserFileNoticeHook(window ? PostToWindow : nullptr);
    if (window) PostToWindow();
}

void ShowUserFileNotices(HWND owner) {
    if (g_showing) return;  // the box open shows the next ones when it closes
    g_showing = true;
    for (;;) {
        const std::vector<platform::UserFileNotice> notices = platform::TakeUserFileNotices();
        if (notices.empty()) break;
        ::MessageBox(owner, platform::UserFileNoticesText(notices).c_str(),
                     platform::UserFileNoticesCaption(notices).c_str(), MB_OK | MB_ICONWARNING);
    }
    g_showing = false;
}

}  // namespace mktdesk
