#include "src/datalink/SessionLinks.h"

#include "platform/afx/MessageBox.h"

namespace datalink {
namespace {

SessionHooks& Hooks() {
    static SessionHooks hooks;
    return hooks;
}

}  // namespace

void SetSessionHooks(const SessionHooks& hooks) {
    Hooks() = hooks;
}

const SessionHooks& GetSessionHooks() {
    return Hooks();
}

ChildViewLink* ChildViewOf(CChildView* view) {
    const SessionHooks& hooks = Hooks();
    return view && hooks.childView ? hooks.childView(view) : nullptr;
}

LoginBridge* OpenLoginBridge(CChildView* view) {
    ChildViewLink* link = ChildViewOf(view);
    LoginBridge* bridge = link ? link->GetLoginBridge() : nullptr;
    return bridge && bridge->IsDialogOpen() ? bridge : nullptr;
}

void ShowMessageBox(const CString& text) {
    if (Hooks().messageBox) {
        Hooks().messageBox(text);
        return;
    }
    ::MessageBox(nullptr, text, "", MB_OK);
}

}  // namespace datalink
