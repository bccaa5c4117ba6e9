#pragma once
// What a login dialog's web pop-up showed while it was open: runs a command that opens one and,
// inside its modal loop, records the page kind, caption, window rectangle and where the browser
// manager pointed, then closes the pop-up, or runs an extra step instead, which must close it.

#include "src/panelbase/PopDlgForPaneView.h"

#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "outside/webhost/OccManager.h"

#include "tests/datalink/LoginUiSupport.h"

#include <functional>
#include <string>

namespace logintest {

struct PopupSeen {
    bool opened = false;
    long kind = -1;
    std::string caption;
    CRect window;
    bool managerOnOwner = false;
};

template <class Dialog>
PopupSeen RunPopupCommand(Dialog& dialog, CmyCustomOccManager& manager, UINT command,
                          const std::function<void()>& extra = {}) {
    PopupSeen seen;
    WhileModal([&] {
        CPopDlgForPaneView* popup = dialog.m_pPopup;
        if (!popup || !::IsWindow(popup->m_hWnd)) return false;
        seen.opened = true;
        seen.managerOnOwner = manager.GetWndPtr() == &dialog;
        CString text;
        popup->GetWindowText(text);
        seen.caption = text.GetString();
        if (auto* view = dynamic_cast<CWebPageMngCtrl*>(popup->get_pane_view()))
            seen.kind = view->GetPageKind();
        popup->GetWindowRect(&seen.window);
        if (extra)
            extra();
        else
            popup->SendMessage(WM_CLOSE);
        return true;
    });
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
    ModalAction() = nullptr;
    return seen;
}

}  // namespace logintest
