#include "src/shellhost/LayoutView.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"

IMPLEMENT_DYNAMIC(CLayoutView, CPanelView)

namespace {

constexpr int kDoubleClick = 40007;
constexpr int kSingleClick = 40008;

CINIOperater CustomFile() {
    return CINIOperater(CString(g_MyExePath) + "config_custom.ini");
}

// The value as last read or written; the menus ask for it every time they open, so the file
// is read once (user-interface thread only).
int g_nIntraSwitchType = 0;

}  // namespace

int CLayoutView::get_intra_swith_type() {
    if (!g_nIntraSwitchType) {
        const int type = CustomFile().GetInt("基本信息", "鼠标内部切换类型", 0);
        g_nIntraSwitchType = type == kSingleClick ? kSingleClick : kDoubleClick;
    }
    return g_nIntraSwitchType;
}

void CLayoutView::set_intra_swith_type(int type) {
    CustomFile().WriteInt("基本信息", "鼠标内部切换类型", type);
    g_nIntraSwitchType = type == kSingleClick ? kSingleClick : kDoubleClick;
}
