/*
 * Builds seven dialog templates in code and registers them, with three bitmaps and a cursor, under
 * the login library's handle, so that dialogs can be created by resource id. Each builder starts
 * from a frame and appends its items; LoginResources runs the builders once and returns the handle
 * on every call. Positions and sizes are dialog units, which scale with the template's font, so
 * another font resizes the whole layout. The order in which items are appended is also their tab
 * order.
 */
#include "src/datalink/LoginResources.h"

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListCtrl.h"
#include "platform/controls/Static.h"
#include "platform/user/Resources.h"

#include <mutex>

namespace datalink {

namespace {

using platform::ui::AddDialogItem;
using platform::ui::DialogTemplate;
using platform::ui::DlgRect;

// Style of the ordinary visible push buttons. Buttons that start hidden, are the default or are
// owner-drawn spell out their styles instead.
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// The customised login dialog: a web page covers it; the native controls carry the server
// choice and the account and stay hidden.
DialogTemplate CustomLoginTemplate() {
    DialogTemplate t =
        platform::ui::DialogFrame("", 518, 266, WS_POPUP | DS_CENTER | DS_MODALFRAME, "MS Shell Dlg", 8);
    // An owned popup gets no taskbar button by itself; this style forces one, so the login window
    // can be found again behind other windows.
    t.exStyle = WS_EX_APPWINDOW;
    // Apart from 102, the control ids here are those of DefaultLoginTemplate (8000 user name, 1002
    // password, 1003 server box and so on), so code that looks controls up by id can serve both
    // dialogs. Change an id in both templates or in neither.
    AddDialogItem(t, "Edit", 8000, "", DlgRect(300, 60, 120, 14),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    AddDialogItem(t, "Edit", 1002, "", DlgRect(300, 80, 120, 14),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD);
    AddDialogItem(t, "ComboBox", 1003, "", DlgRect(300, 100, 120, 120),
                  WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    AddDialogItem(t, "Button", 1204, "记住用户名和密码", DlgRect(300, 120, 90, 10),
                  WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX);
    // This box and the two login buttons below are given no WS_VISIBLE, unlike the other items.
    // WS_TABSTOP has no effect on them while they are hidden.
    AddDialogItem(t, "Button", 1248, "自动选择主站", DlgRect(400, 120, 70, 10), WS_TABSTOP | BS_AUTOCHECKBOX);
    AddDialogItem(t, "Button", 101, "登录", DlgRect(300, 140, 60, 20), WS_TABSTOP | BS_PUSHBUTTON);
    AddDialogItem(t, "Button", 102, "登录2", DlgRect(370, 140, 60, 20), WS_TABSTOP | BS_PUSHBUTTON);
    AddDialogItem(t, "Button", 8001, " ", DlgRect(500, 2, 14, 14), kButton);
    AddDialogItem(t, "Button", 108, "主站测速", DlgRect(300, 170, 40, 10), kButton);
    AddDialogItem(t, "Button", 107, "网络设置", DlgRect(350, 170, 40, 10), kButton);
    AddDialogItem(t, "Button", 8005, "修改密码", DlgRect(400, 170, 40, 10), kButton);
    AddDialogItem(t, "Static", 8024, "", DlgRect(10, 250, 300, 10), WS_VISIBLE | SS_LEFT);
    AddDialogItem(t, "Button", 109, "立即注册", DlgRect(450, 140, 60, 20), kButton);
    return t;
}

// The precious-metals login dialog: drawn over its background picture; OnInitDialog places
// the picture fields and sizes the window to 470 x 320 pixels.
DialogTemplate MetalsLoginTemplate() {
    // The frame asks for 334 x 225 units, about 501 x 378 pixels, which is more than the final
    // window. Items must therefore fit the picture, not just the frame: the lowest end at unit
    // 184, about 309 pixels down, and the rightmost at unit 306, about 459 pixels across.
    DialogTemplate t = platform::ui::DialogFrame("", 334, 225, WS_POPUP | WS_BORDER, "MS Shell Dlg", 8);
    // Dialog units of this font are about 1.5 pixels across and 1.68 down: the controls sit on
    // the background picture of 470 x 320 pixels.
    AddDialogItem(
        t, "ComboBox", 8025, "", DlgRect(138, 34, 160, 120),
        WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS);
    AddDialogItem(t, "Button", 8032, "登陆", DlgRect(141, 135, 156, 22),
                  WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    // Id 2 is IDCANCEL, the command that Escape also sends, so the button and the key take the
    // same path.
    AddDialogItem(t, "Button", 2, "取消", DlgRect(290, 3, 16, 14), kButton);
    AddDialogItem(t, "Button", 8031, "修改密码", DlgRect(141, 174, 36, 10),
                  WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW);
    // Id 3 is IDC_METALS_REGISTER. Its caption equals that of id 2, so tell the two buttons apart
    // by id and not by text.
    AddDialogItem(t, "Button", 3, "取消", DlgRect(224, 162, 73, 18), kButton);
    // Starts one unit after the change-password link ends (141 + 36 = 177), so the bar at the
    // front of the caption separates the two links.
    AddDialogItem(t, "Button", 8033, "|忘记密码", DlgRect(178, 174, 40, 10),
                  WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW);
    return t;
}

// Ids need to be unique only within one template: 8000 is the station name here and the user name
// in the login dialogs, and 8009 is a port field both here and in the network settings.
DialogTemplate AddNodeTemplate() {
    DialogTemplate t = platform::ui::DialogFrame("添加新节点", 186, 96);
    // 0xFFFF is the customary id of labels that no code addresses. Several items share it, so a
    // label that must be changed at run time needs an id of its own.
    AddDialogItem(t, "Static", 0xFFFF, "站点名称", DlgRect(10, 12, 40, 10), WS_VISIBLE | SS_LEFT);
    AddDialogItem(t, "Edit", 8000, "", DlgRect(56, 10, 120, 13),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    AddDialogItem(t, "Static", 0xFFFF, "IP", DlgRect(10, 32, 40, 10), WS_VISIBLE | SS_LEFT);
    // The address control takes four numbers from 0 to 255, so a host name cannot be entered here.
    AddDialogItem(t, "SysIPAddress32", 8008, "", DlgRect(56, 30, 120, 13), WS_VISIBLE | WS_TABSTOP);
    AddDialogItem(t, "Static", 0xFFFF, "端口", DlgRect(10, 52, 40, 10), WS_VISIBLE | SS_LEFT);
    // Without ES_NUMBER the field accepts any text; checking digits and range is left to the code
    // that reads it.
    AddDialogItem(t, "Edit", 8009, "", DlgRect(56, 50, 60, 13),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    AddDialogItem(t, "Button", IDOK, "确定", DlgRect(56, 74, 50, 15),
                  WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    AddDialogItem(t, "Button", IDCANCEL, "取消", DlgRect(126, 74, 50, 15), kButton);
    return t;
}

DialogTemplate NetSettingTemplate() {
    DialogTemplate t = platform::ui::DialogFrame("网络设置", 236, 132);
    // WS_GROUP on this button opens the radio group, and WS_GROUP on the server label after the
    // fourth button closes it. The automatic radio buttons clear each other only within such a
    // run, so a new proxy kind has to be appended between these two items, and the label must keep
    // its flag.
    AddDialogItem(t, "Button", 8014, "不使用代理", DlgRect(10, 8, 60, 10),
                  WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON);
    AddDialogItem(t, "Button", 8015, "HTTP 代理", DlgRect(10, 22, 60, 10), WS_VISIBLE | BS_AUTORADIOBUTTON);
    AddDialogItem(t, "Button", 8016, "SOCKET4 代理", DlgRect(80, 22, 64, 10),
                  WS_VISIBLE | BS_AUTORADIOBUTTON);
    AddDialogItem(t, "Button", 8017, "SOCKET5 代理", DlgRect(154, 22, 64, 10),
                  WS_VISIBLE | BS_AUTORADIOBUTTON);
    AddDialogItem(t, "Static", 0xFFFF, "服务器", DlgRect(10, 44, 30, 10), WS_VISIBLE | WS_GROUP | SS_LEFT);
    AddDialogItem(t, "Edit", 8018, "", DlgRect(44, 42, 100, 13),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    AddDialogItem(t, "Static", 0xFFFF, "端口", DlgRect(154, 44, 20, 10), WS_VISIBLE | SS_LEFT);
    AddDialogItem(t, "Edit", 8009, "", DlgRect(176, 42, 50, 13),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    AddDialogItem(t, "Static", 0xFFFF, "用户名", DlgRect(10, 66, 30, 10), WS_VISIBLE | SS_LEFT);
    AddDialogItem(t, "Edit", 8019, "", DlgRect(44, 64, 100, 13),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    AddDialogItem(t, "Static", 0xFFFF, "密码", DlgRect(10, 88, 30, 10), WS_VISIBLE | SS_LEFT);
    AddDialogItem(t, "Edit", 8021, "", DlgRect(44, 86, 100, 13),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD);
    AddDialogItem(t, "Button", IDOK, "确定", DlgRect(106, 110, 56, 15),
                  WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    AddDialogItem(t, "Button", IDCANCEL, "取消", DlgRect(170, 110, 56, 15), kButton);
    return t;
}

// The standard login dialog: a borderless window painted from its background picture, to
// whose size OnInitDialog sets it.
DialogTemplate DefaultLoginTemplate() {
    DialogTemplate t = platform::ui::DialogFrame("", 275, 162, WS_POPUP | WS_SYSMENU, "宋体", 10);
    t.exStyle = WS_EX_APPWINDOW;
    // Owner-drawn buttons get no system look: the dialog or the button class paints them. The
    // login and close buttons use the style as well as the text links, since they show pictures.
    constexpr DWORD kLink = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
    // For a drop-down box the height covers the opened list, not just the closed field. The 123
    // units reach past the 162-unit frame (82 + 123 = 205), which does no harm because the list is
    // a window of its own.
    AddDialogItem(t, "ComboBox", 1003, "", DlgRect(71, 82, 82, 123),
                  WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    AddDialogItem(t, "Edit", 8000, "", DlgRect(71, 99, 82, 13),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    AddDialogItem(t, "Edit", 1002, "", DlgRect(71, 115, 82, 13),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD);
    AddDialogItem(t, "Button", 1204, "记住用户名和密码", DlgRect(46, 134, 75, 10),
                  WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX);
    AddDialogItem(t, "Button", 1248, "自动选择主站", DlgRect(126, 134, 61, 10),
                  WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX);
    AddDialogItem(t, "Button", 101, "登录", DlgRect(166, 92, 23, 14), kLink);
    AddDialogItem(t, "Button", 8001, "退出按钮", DlgRect(258, 4, 13, 12), kLink);
    AddDialogItem(t, "Static", 0xFFFF, "密码", DlgRect(40, 118, 20, 12), WS_VISIBLE | SS_LEFT);
    AddDialogItem(t, "Static", 0xFFFF, "用户名", DlgRect(39, 102, 29, 9), WS_VISIBLE | SS_LEFT);
    AddDialogItem(t, "Static", 0xFFFF, "选择站点", DlgRect(38, 85, 32, 10), WS_VISIBLE | SS_LEFT);
    AddDialogItem(t, "Button", 108, "主站测速", DlgRect(203, 111, 47, 12), kLink);
    AddDialogItem(t, "Button", 107, "网络设置", DlgRect(203, 96, 47, 12), kLink);
    AddDialogItem(t, "Button", 8005, "修改密码", DlgRect(203, 81, 47, 12), kLink);
    AddDialogItem(t, "Static", 8024, "", DlgRect(41, 148, 200, 10), WS_VISIBLE | SS_LEFT);
    AddDialogItem(t, "Button", 109, "免费注册", DlgRect(203, 126, 47, 12), kLink);
    return t;
}

DialogTemplate SpeedTestTemplate() {
    DialogTemplate t = platform::ui::DialogFrame("主站测试", 259, 174,
                                                 platform::ui::kModalDialogStyle | DS_CENTER, "宋体", 10);
    AddDialogItem(t, "Static", 0xFFFF, "请选择合适的服务器 (推荐使用最优)", DlgRect(13, 11, 180, 8),
                  WS_VISIBLE | SS_LEFT);
    // A single selection keeps the use-selected button unambiguous, and LVS_SHOWSELALWAYS keeps
    // the chosen row marked when the focus moves from the list to a button.
    AddDialogItem(t, "SysListView32", 3013, "", DlgRect(14, 26, 230, 115),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    // The buttons are appended in another order than they appear: Tab goes from retest (x 117) to
    // use-selected (64), then to add-node (197) and use-best (14).
    AddDialogItem(t, "Button", 3014, "重试测试", DlgRect(117, 148, 43, 13), kButton);
    AddDialogItem(t, "Button", IDOK, "使用所选", DlgRect(64, 148, 43, 13),
                  WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    AddDialogItem(t, "Button", 8005, "添加新站点", DlgRect(197, 9, 43, 13), kButton);
    AddDialogItem(t, "Button", 8006, "使用最优", DlgRect(14, 148, 43, 13), kButton);
    return t;
}

// Holds nothing but the confirming button; there is no item for a text or a picture. The caption's
// close box still sends IDCANCEL although no button has that id.
DialogTemplate ChangeDayTemplate() {
    DialogTemplate t = platform::ui::DialogFrame("", 305, 158, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    AddDialogItem(t, "Button", IDOK, "确定", DlgRect(115, 137, 50, 14),
                  WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    return t;
}

}  // namespace

// The handle is looked up on each call, but registration runs once, even when threads arrive
// together: the later ones wait until it is finished. If a builder throws, the flag stays unset
// and the next call tries again. No builder may call LoginResources itself, as it would wait for
// its own end.
HINSTANCE LoginResources() {
    static std::once_flag once;
    HINSTANCE library = platform::ui::ResourceLibrary(kResourceLibraryName);
    std::call_once(once, [library] {
        // Template ids and control ids are separate number spaces: 8001 is the add-node template
        // here and the close button inside the login templates.
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_CUSTOM_LOGIN), CustomLoginTemplate());
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_METALS_LOGIN), MetalsLoginTemplate());
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_ADD_NODE), AddNodeTemplate());
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_NET_SETTING), NetSettingTemplate());
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_DEFAULT_LOGIN), DefaultLoginTemplate());
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_SPEED_TEST), SpeedTestTemplate());
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_CHANGE_DAY), ChangeDayTemplate());
        // Unlike the templates, which are built in memory, the images are registered by file path.
        platform::ui::SetImageResourceFile(library, RT_BITMAP, MAKEINTRESOURCE(IDB_SPEED_LARGE),
                                           "definesys\\datalink\\speed_large.bmp");
        platform::ui::SetImageResourceFile(library, RT_BITMAP, MAKEINTRESOURCE(IDB_SPEED_SMALL),
                                           "definesys\\datalink\\speed_small.bmp");
        platform::ui::SetImageResourceFile(library, RT_BITMAP, MAKEINTRESOURCE(IDB_CHANGE_DAY),
                                           "definesys\\datalink\\change_day.bmp");
        // Relative to the program folder, read when the cursor is loaded.
        platform::ui::SetImageResourceFile(library, RT_GROUP_CURSOR, MAKEINTRESOURCE(IDC_HAND_LINK),
                                           "definesys\\datalink\\hand_link.cur");
    });
    return library;
}

}  // namespace datalink
