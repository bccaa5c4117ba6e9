#include "src/notices/NoticesResources.h"

#include "src/notices/MiniPopWnd.h"
#include "src/notices/PopMsgDlg.h"

#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/core/Process.h"
#include "platform/user/Resources.h"

#include <mutex>
#include <string>

namespace notices {

HINSTANCE ResourceModule() {
    static std::once_flag once;
    HINSTANCE module = platform::ui::ResourceLibrary(kModuleName);
    std::call_once(once, [module] {
        const std::string folder = platform::ProgramFolder() + "\\definesys\\notices\\";
        platform::ui::SetImageResourceFile(module, RT_BITMAP, MAKEINTRESOURCE(IDB_TOAST_BACK),
                                           folder + "toast_back.bmp");
        platform::ui::SetImageResourceFile(module, RT_BITMAP, MAKEINTRESOURCE(IDB_TOAST_CLOSE),
                                           folder + "toast_close.bmp");
    });
    return module;
}

void RegisterTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        const HINSTANCE module = ResourceModule();
        platform::ui::DialogTemplate service = platform::ui::DialogFrame(
            kCaption, 395, 315, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, "MS Shell Dlg", 9);
        platform::ui::SetDialogTemplate(module, MAKEINTRESOURCE(kServiceTemplate), std::move(service));

        platform::ui::DialogTemplate toast =
            platform::ui::DialogFrame("", 192, 113, WS_POPUP | WS_SYSMENU, "MS Shell Dlg", 8);
        platform::ui::AddDialogItem(toast, "Static", CMiniPopWnd::kTitleId, "标题", RECT{6, 22, 180, 35},
                                    WS_VISIBLE | SS_CENTER | SS_NOTIFY | SS_ENDELLIPSIS, WS_EX_TRANSPARENT);
        platform::ui::AddDialogItem(toast, "Button", CMiniPopWnd::kCloseId, "Button1", RECT{158, 3, 183, 18},
                                    WS_VISIBLE | BS_PUSHBUTTON);
        platform::ui::AddDialogItem(toast, "Button", CMiniPopWnd::kViewId, "查看", RECT{144, 90, 173, 102},
                                    WS_VISIBLE | BS_PUSHBUTTON);
        platform::ui::SetDialogTemplate(module, MAKEINTRESOURCE(CMiniPopWnd::IDD), std::move(toast));
    });
}

}  // namespace notices
