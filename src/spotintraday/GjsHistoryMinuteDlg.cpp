#include "src/spotintraday/GjsHistoryMinuteDlg.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/SessionLinks.h"

#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <mutex>

namespace {

constexpr const char* kLibrary = "spotintraday.dll";

void RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::ui::DialogTemplate t = platform::ui::DialogFrame(
            "历史分时", 407, 208, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX | DS_SETFONT, "System",
            10);
        platform::ui::SetDialogTemplate(platform::ui::ResourceLibrary(kLibrary),
                                        MAKEINTRESOURCE(CGjsHistoryMinuteDlg::IDD), std::move(t));
    });
}

}  // namespace

CGjsHistoryMinuteDlg* g_MyCreateSmallHisQuotesDlgGjs() {
    if (g_MypGjsHistoryMinuteDlg) return g_MypGjsHistoryMinuteDlg;
    datalink::SessionHooks hooks = datalink::GetSessionHooks();
    hooks.gjsHistoryMinute = [](CGjsHistoryMinuteDlg* dialog, DWORD dataId) {
        return dialog->TakeReply(dataId);
    };
    datalink::SetSessionHooks(hooks);
    auto* dialog = new CGjsHistoryMinuteDlg(nullptr);
    g_MypGjsHistoryMinuteDlg = dialog;
    RegisterTemplate();
    platform::ui::ScopedResourceLibrary resources(kLibrary);
    dialog->Create(CGjsHistoryMinuteDlg::IDD, nullptr);
    return dialog;
}

CGjsHistoryMinuteDlg::CGjsHistoryMinuteDlg(CWnd* pParent) : CHisDayDlg(IDD, pParent) {}

CGjsHistoryMinuteDlg::~CGjsHistoryMinuteDlg() {
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    if (g_MypGjsHistoryMinuteDlg == this) g_MypGjsHistoryMinuteDlg = nullptr;
}
