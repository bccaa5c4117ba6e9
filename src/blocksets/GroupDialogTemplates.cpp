// The dialog templates of the group dialogs: choose-group 3022, choose-stocks 248, the group
// maintenance page 3001, add-to-group 524, the group-name entry 370, the batch operations 9006
// and the group membership 226.
#include "src/blocksets/BlocksetsModule.h"

#include "platform/controls/Button.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListCtrl.h"
#include "platform/controls/Static.h"
#include "platform/controls/TabCtrl.h"
#include "platform/controls/TreeCtrl.h"
#include "platform/user/Resources.h"

namespace blocksets {

namespace {

// The vocabulary of the dialog templates below.
using namespace platform::ui;

constexpr UINT kNoId = 0xFFFF;
constexpr DWORD kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// The action buttons below the group box: the row that modes without them give to the tree.
DialogTemplate SelectGroupTemplate() {
    DialogTemplate t = DialogFrame("选择板块", 196, 218);
    AddDialogItem(t, "Button", IDC_SELGROUP_FRAME, "板块目录", DlgRect(7, 4, 182, 170),
                  WS_VISIBLE | BS_GROUPBOX);
    AddDialogItem(t, "SysTreeView32", IDC_GROUP_TREE, "", DlgRect(13, 16, 170, 152),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                      TVS_EDITLABELS | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP);
    AddDialogItem(t, "Button", IDC_GROUP_NEW, "新建板块", DlgRect(7, 178, 56, 14), kPush);
    AddDialogItem(t, "Button", IDC_GROUP_NEWCLASS, "新建板块类", DlgRect(70, 178, 56, 14), kPush);
    AddDialogItem(t, "Button", IDC_GROUP_DELETE, "删  除", DlgRect(133, 178, 56, 14), kPush);
    AddDialogItem(t, "Button", IDC_GROUP_RENAME, "重命名", DlgRect(7, 198, 56, 14), kPush);
    AddDialogItem(t, "Button", IDOK, "确  定", DlgRect(80, 198, 50, 14), kPush | BS_DEFPUSHBUTTON);
    AddDialogItem(t, "Button", IDCANCEL, "取 消", DlgRect(139, 198, 50, 14), kPush);
    return t;
}

DialogTemplate SelStockTemplate() {
    DialogTemplate t = DialogFrame("选择股票", 290, 226);
    AddDialogItem(t, "SysTabControl32", IDC_SELSTOCK_TAB, "", DlgRect(7, 7, 276, 14),
                  WS_VISIBLE | WS_TABSTOP);
    AddDialogItem(t, "SysListView32", IDC_SELSTOCK_CATEGORY, "", DlgRect(7, 24, 120, 176),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    AddDialogItem(t, "SysListView32", IDC_SELSTOCK_STOCKS, "", DlgRect(133, 24, 150, 176),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_LIST | LVS_SHOWSELALWAYS);
    AddDialogItem(t, "Button", IDC_SELSTOCK_ALL, "全选", DlgRect(7, 206, 50, 14), kPush);
    AddDialogItem(t, "Button", IDOK, "确定", DlgRect(174, 206, 50, 14), kPush | BS_DEFPUSHBUTTON);
    AddDialogItem(t, "Button", IDCANCEL, "取消", DlgRect(233, 206, 50, 14), kPush);
    return t;
}

// The page is as tall as the settings dialog's other pages (at most 188 units), so that the
// sheet holding it stays clear of the dialog's 确定 and 取消.
DialogTemplate SetGroupTemplate() {
    DialogTemplate t = DialogFrame("板块管理", 300, 186);
    t.style = WS_CHILD | WS_CAPTION;
    AddDialogItem(t, "Button", kNoId, "板块目录", DlgRect(6, 4, 120, 158), WS_VISIBLE | BS_GROUPBOX);
    AddDialogItem(t, "Button", IDC_SETGROUP_STOCKFRAME, "股票", DlgRect(132, 4, 162, 158),
                  WS_VISIBLE | BS_GROUPBOX);
    AddDialogItem(t, "SysListView32", IDC_SETGROUP_STOCKS, "", DlgRect(138, 16, 150, 140),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS);
    AddDialogItem(t, "Button", IDC_GROUP_NEW, "新建板块", DlgRect(6, 166, 42, 14), kPush);
    AddDialogItem(t, "Button", IDC_GROUP_RENAME, "重命名", DlgRect(50, 166, 36, 14), kPush);
    AddDialogItem(t, "Button", IDC_GROUP_DELETE, "删除板块", DlgRect(88, 166, 42, 14), kPush);
    AddDialogItem(t, "Button", IDC_SETGROUP_IMPORT, "导入", DlgRect(138, 166, 28, 14), kPush);
    AddDialogItem(t, "Button", IDC_SETGROUP_EXPORT, "导出", DlgRect(168, 166, 28, 14), kPush);
    AddDialogItem(t, "Button", IDC_SETGROUP_ADD, "增加", DlgRect(200, 166, 28, 14), kPush);
    AddDialogItem(t, "Button", IDC_SETGROUP_REMOVE, "删除", DlgRect(230, 166, 28, 14), kPush);
    AddDialogItem(t, "Button", IDC_SETGROUP_CLEAR, "清空", DlgRect(260, 166, 28, 14), kPush);
    return t;
}

DialogTemplate AppendToGroupTemplate() {
    DialogTemplate t = DialogFrame("加入到板块", 186, 170);
    AddDialogItem(t, "SysListView32", IDC_APPEND_LIST, "", DlgRect(7, 7, 118, 156),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_SMALLICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                      LVS_ALIGNLEFT);
    AddDialogItem(t, "Button", IDC_GROUP_NEW, "新建板块", DlgRect(131, 7, 48, 14), kPush);
    AddDialogItem(t, "Button", IDC_GROUP_RENAME, "重命名", DlgRect(131, 27, 48, 14), kPush);
    AddDialogItem(t, "Button", IDC_GROUP_DELETE, "删  除", DlgRect(131, 47, 48, 14), kPush);
    AddDialogItem(t, "Button", IDOK, "确  定", DlgRect(131, 129, 48, 14), kPush | BS_DEFPUSHBUTTON);
    AddDialogItem(t, "Button", IDCANCEL, "取 消", DlgRect(131, 149, 48, 14), kPush);
    return t;
}

DialogTemplate NewGroupTemplate() {
    DialogTemplate t = DialogFrame("新建板块", 180, 62);
    AddDialogItem(t, "Static", kNoId, "板块名称：", DlgRect(7, 12, 42, 10), WS_VISIBLE | SS_LEFT);
    AddDialogItem(t, "Edit", IDC_NEWGROUP_NAME, "", DlgRect(50, 10, 123, 13),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    AddDialogItem(t, "Button", IDOK, "确定", DlgRect(64, 41, 50, 14), kPush | BS_DEFPUSHBUTTON);
    AddDialogItem(t, "Button", IDCANCEL, "取消", DlgRect(123, 41, 50, 14), kPush);
    return t;
}

DialogTemplate BatOperTemplate() {
    DialogTemplate t = DialogFrame("批量操作本屏品种", 250, 236);
    AddDialogItem(t, "Static", IDC_BATOPER_GROUP, "", DlgRect(7, 6, 236, 10), WS_VISIBLE | SS_LEFT);
    AddDialogItem(t, "SysListView32", IDC_BATOPER_LIST, "", DlgRect(7, 19, 170, 210),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS);
    AddDialogItem(t, "Button", IDOK, "加入到板快", DlgRect(183, 19, 60, 14), kPush | BS_DEFPUSHBUTTON);
    AddDialogItem(t, "Button", IDC_BATOPER_DELETE, "从板快中删除", DlgRect(183, 39, 60, 14), kPush);
    AddDialogItem(t, "Button", IDC_BATOPER_MARK, "批量标记▼", DlgRect(183, 59, 60, 14), kPush);
    AddDialogItem(t, "Button", IDC_BATOPER_ALL, "全选中", DlgRect(183, 99, 60, 14), kPush);
    AddDialogItem(t, "Button", IDC_BATOPER_NONE, "全不选", DlgRect(183, 119, 60, 14), kPush);
    AddDialogItem(t, "Button", IDC_BATOPER_INVERT, "反选", DlgRect(183, 139, 60, 14), kPush);
    AddDialogItem(t, "Button", IDCANCEL, "关闭", DlgRect(183, 215, 60, 14), kPush);
    return t;
}

DialogTemplate InGroupTemplate() {
    DialogTemplate t = DialogFrame("所属板块", 180, 150);
    AddDialogItem(t, "SysListView32", IDC_INGROUP_LIST, "", DlgRect(7, 7, 166, 106),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS);
    AddDialogItem(t, "Static", kNoId, "双击查看板块并定位个股", DlgRect(7, 117, 166, 10),
                  WS_VISIBLE | SS_LEFT);
    AddDialogItem(t, "Button", IDOK, "确定", DlgRect(123, 130, 50, 14), kPush | BS_DEFPUSHBUTTON);
    return t;
}

}  // namespace

void RegisterGroupDialogTemplates(HINSTANCE library) {
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_SELECTGROUP), SelectGroupTemplate());
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_SELSTOCK), SelStockTemplate());
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_SETGROUP), SetGroupTemplate());
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_APPENDTOGROUP), AppendToGroupTemplate());
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_NEWGROUP), NewGroupTemplate());
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_BATOPER), BatOperTemplate());
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_INGROUP), InGroupTemplate());
}

}  // namespace blocksets
