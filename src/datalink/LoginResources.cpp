#include "src/datalink/LoginResources.h"

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/user/Resources.h"

#include <mutex>

namespace datalink {

namespace {

using platform::ui::DialogItemTemplate;
using platform::ui::DialogTemplate;
using platform::ui::DlgRect;

void Add(DialogTemplate& t, const char* cls, UINT id, const char* text, RECT r, DWORD style) {
    t.items.push_back(DialogItemTemplate{cls, id, text, r, style | WS_CHILD, 0});
}

constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// The customised login dialog: a web page covers it; the native controls carry the server
// choice and the account and stay hidden.
DialogTemplate CustomLoginTemplate() {
    DialogTemplate t;
    t.rect = DlgRect(0, 0, 518, 266);
    t.style = WS_POPUP | DS_CENTER | DS_MODALFRAME;
    t.exStyle = WS_EX_APPWINDOW;
    t.fontName = "MS Shell Dlg";
    t.fontSize = 8;
    Add(t, "Edit", 8000, "", DlgRect(300, 60, 120, 14), WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    Add(t, "Edit", 1002, "", DlgRect(300, 80, 120, 14),
        WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD);
    Add(t, "ComboBox", 1003, "", DlgRect(300, 100, 120, 120),
        WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    Add(t, "Button", 1204, "记住用户名和密码", DlgRect(300, 120, 90, 10),
        WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX);
    Add(t, "Button", 1248, "自动选择主站", DlgRect(400, 120, 70, 10), WS_TABSTOP | BS_AUTOCHECKBOX);
    Add(t, "Button", 101, "登录", DlgRect(300, 140, 60, 20), WS_TABSTOP | BS_PUSHBUTTON);
    Add(t, "Button", 102, "登录2", DlgRect(370, 140, 60, 20), WS_TABSTOP | BS_PUSHBUTTON);
    Add(t, "Button", 8001, " ", DlgRect(500, 2, 14, 14), kButton);
    Add(t, "Button", 108, "主站测速", DlgRect(300, 170, 40, 10), kButton);
    Add(t, "Button", 107, "网络设置", DlgRect(350, 170, 40, 10), kButton);
    Add(t, "Button", 8005, "修改密码", DlgRect(400, 170, 40, 10), kButton);
    Add(t, "Static", 8024, "", DlgRect(10, 250, 300, 10), WS_VISIBLE | SS_LEFT);
    Add(t, "Button", 109, "立即注册", DlgRect(450, 140, 60, 20), kButton);
    return t;
}

// The precious-metals login dialog: drawn over its background picture; OnInitDialog places
// the picture fields and sizes the window to 470 x 320 pixels.
DialogTemplate MetalsLoginTemplate() {
    DialogTemplate t;
    t.rect = DlgRect(0, 0, 334, 225);
    t.style = WS_POPUP | WS_BORDER;
    t.fontName = "MS Shell Dlg";
    t.fontSize = 8;
    // Dialog units of this font are about 1.5 pixels across and 1.68 down: the controls sit on
    // the background picture of 470 x 320 pixels.
    Add(t, "ComboBox", 8025, "", DlgRect(138, 34, 160, 120),
        WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS);
    Add(t, "Button", 8032, "登陆", DlgRect(141, 135, 156, 22), WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    Add(t, "Button", 2, "取消", DlgRect(290, 3, 16, 14), kButton);
    Add(t, "Button", 8031, "修改密码", DlgRect(141, 174, 36, 10), WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW);
    Add(t, "Button", 3, "取消", DlgRect(224, 162, 73, 18), kButton);
    Add(t, "Button", 8033, "|忘记密码", DlgRect(178, 174, 40, 10), WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW);
    return t;
}

DialogTemplate AddNodeTemplate() {
    DialogTemplate t;
    t.caption = "添加新节点";
    t.rect = DlgRect(0, 0, 186, 96);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.fontName = "宋体";
    t.fontSize = 9;
    Add(t, "Static", 0xFFFF, "站点名称", DlgRect(10, 12, 40, 10), WS_VISIBLE | SS_LEFT);
    Add(t, "Edit", 8000, "", DlgRect(56, 10, 120, 13), WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    Add(t, "Static", 0xFFFF, "IP", DlgRect(10, 32, 40, 10), WS_VISIBLE | SS_LEFT);
    Add(t, "SysIPAddress32", 8008, "", DlgRect(56, 30, 120, 13), WS_VISIBLE | WS_TABSTOP);
    Add(t, "Static", 0xFFFF, "端口", DlgRect(10, 52, 40, 10), WS_VISIBLE | SS_LEFT);
    Add(t, "Edit", 8009, "", DlgRect(56, 50, 60, 13), WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    Add(t, "Button", IDOK, "确定", DlgRect(56, 74, 50, 15), WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    Add(t, "Button", IDCANCEL, "取消", DlgRect(126, 74, 50, 15), kButton);
    return t;
}

DialogTemplate NetSettingTemplate() {
    DialogTemplate t;
    t.caption = "网络设置";
    t.rect = DlgRect(0, 0, 236, 132);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.fontName = "宋体";
    t.fontSize = 9;
    Add(t, "Button", 8014, "不使用代理", DlgRect(10, 8, 60, 10),
        WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON);
    Add(t, "Button", 8015, "HTTP 代理", DlgRect(10, 22, 60, 10), WS_VISIBLE | BS_AUTORADIOBUTTON);
    Add(t, "Button", 8016, "SOCKET4 代理", DlgRect(80, 22, 64, 10), WS_VISIBLE | BS_AUTORADIOBUTTON);
    Add(t, "Button", 8017, "SOCKET5 代理", DlgRect(154, 22, 64, 10), WS_VISIBLE | BS_AUTORADIOBUTTON);
    Add(t, "Static", 0xFFFF, "服务器", DlgRect(10, 44, 30, 10), WS_VISIBLE | WS_GROUP | SS_LEFT);
    Add(t, "Edit", 8018, "", DlgRect(44, 42, 100, 13), WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    Add(t, "Static", 0xFFFF, "端口", DlgRect(154, 44, 20, 10), WS_VISIBLE | SS_LEFT);
    Add(t, "Edit", 8009, "", DlgRect(176, 42, 50, 13), WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    Add(t, "Static", 0xFFFF, "用户名", DlgRect(10, 66, 30, 10), WS_VISIBLE | SS_LEFT);
    Add(t, "Edit", 8019, "", DlgRect(44, 64, 100, 13), WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    Add(t, "Static", 0xFFFF, "密码", DlgRect(10, 88, 30, 10), WS_VISIBLE | SS_LEFT);
    Add(t, "Edit", 8021, "", DlgRect(44, 86, 100, 13),
        WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD);
    Add(t, "Button", IDOK, "确定", DlgRect(106, 110, 56, 15), WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    Add(t, "Button", IDCANCEL, "取消", DlgRect(170, 110, 56, 15), kButton);
    return t;
}

// The default login dialog's template: the dialog itself comes with the speed-test work; until
// then its template only lets the placeholder run.
DialogTemplate DefaultLoginTemplate() {
    DialogTemplate t;
    t.caption = "用户登录";
    t.rect = DlgRect(0, 0, 240, 120);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t.fontName = "宋体";
    t.fontSize = 9;
    Add(t, "Static", 8024, "", DlgRect(10, 50, 220, 10), WS_VISIBLE | SS_LEFT);
    Add(t, "Button", IDOK, "登录", DlgRect(60, 96, 56, 15), WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    Add(t, "Button", IDCANCEL, "取消", DlgRect(124, 96, 56, 15), kButton);
    return t;
}

}  // namespace

HINSTANCE LoginResources() {
    static std::once_flag once;
    HINSTANCE library = platform::ui::ResourceLibrary(kResourceLibraryName);
    std::call_once(once, [library] {
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_CUSTOM_LOGIN), CustomLoginTemplate());
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_METALS_LOGIN), MetalsLoginTemplate());
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_ADD_NODE), AddNodeTemplate());
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_NET_SETTING), NetSettingTemplate());
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_DEFAULT_LOGIN), DefaultLoginTemplate());
        // Relative to the program folder, read when the cursor is loaded.
        platform::ui::SetImageResourceFile(library, RT_GROUP_CURSOR, MAKEINTRESOURCE(IDC_HAND_LINK),
                                           "definesys\\datalink\\hand_link.cur");
    });
    return library;
}

}  // namespace datalink
