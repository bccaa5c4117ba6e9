#include "src/shellhost/LayoutView.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"

IMPLEMENT_DYNAMIC(CLayoutView, CPanelView)

namespace {

constexpr int kDoubleClick = 40007;

CINIOperater CustomFile() {
    return CINIOperater(CString(g_MyExePath) + "config_custom.ini");
}

// The value as last read or written, -1 until the file was read; the menus ask for it every
// time they open, so the file is read once (user-interface thread only).
int g_nIntraSwitchType = -1;

}  // namespace

int CLayoutView::get_intra_swith_type() {
    if (g_nIntraSwitchType == -1) {
        g_nIntraSwitchType = CustomFile().GetInt("基本信息", "鼠标内部切换类型", 0);
        // A missing or 0 value means a double click switches; that choice is written back.
        if (g_nIntraSwitchType == 0) set_intra_swith_type(kDoubleClick);
    }
    return g_nIntraSwitchType;
}

void CLayoutView::set_intra_swith_type(int type) {
    if (type == g_nIntraSwitchType) return;
    g_nIntraSwitchType = type;
    CustomFile().WriteInt("基本信息", "鼠标内部切换类型", type);
}

void CLayoutView::reread_intra_swith_type() {
    g_nIntraSwitchType = -1;
}
