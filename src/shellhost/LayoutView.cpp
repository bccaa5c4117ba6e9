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

}  // namespace

int CLayoutView::get_intra_swith_type() {
    const int type = CustomFile().GetInt("基本信息", "鼠标内部切换类型", 0);
    return type == kSingleClick ? kSingleClick : kDoubleClick;
}

void CLayoutView::set_intra_swith_type(int type) {
    CustomFile().WriteInt("基本信息", "鼠标内部切换类型", type);
}
