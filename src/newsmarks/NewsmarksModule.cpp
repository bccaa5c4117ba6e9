#include "src/newsmarks/NewsmarksModule.h"

#include "platform/controls/Button.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/controls/Edit.h"
#include "platform/controls/RichEdit.h"
#include "platform/controls/Static.h"
#include "platform/user/Resources.h"

namespace newsmarks {

namespace {

using platform::ui::DialogTemplate;
using platform::ui::DlgRect;

// The editor and its insert dialogs: modal, in 8-point "MS Shell Dlg"; every control visible.
DialogTemplate Base(const char* caption, int cx, int cy) {
    return platform::ui::DialogFrame(caption, cx, cy, platform::ui::kModalDialogStyle, "MS Shell Dlg", 8);
}

void Add(DialogTemplate& t, const char* cls, UINT id, const char* text, RECT r, DWORD style) {
    platform::ui::AddDialogItem(t, cls, id, text, r, style | WS_VISIBLE);
}

constexpr const char* kHint = "注意：如果是网站上的链接和图片，请在前面加http等头信息";

DialogTemplate TradeLogTemplate() {
    DialogTemplate t = Base("撰写投资日记", 476, 273);
    Add(t, "Static", 0xFFFF, "标题:", DlgRect(4, 8, 22, 9), SS_LEFT);
    Add(t, "Edit", IDC_LOG_TITLE, "", DlgRect(33, 6, 437, 12), WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    Add(t, "RichEdit20A", IDC_LOG_TEXT, "", DlgRect(4, 23, 466, 229),
        WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN);
    Add(t, "Button", IDC_LOG_INSERTLINK, "插入链接", DlgRect(4, 255, 63, 13), WS_TABSTOP | BS_PUSHBUTTON);
    Add(t, "Button", IDC_LOG_INSERTPIC, "插入图片", DlgRect(86, 255, 63, 13), WS_TABSTOP | BS_PUSHBUTTON);
    Add(t, "Static", 0xFFFF, "更改日期", DlgRect(172, 257, 35, 11), SS_LEFT);
    Add(t, "Button", IDOK, "确定", DlgRect(368, 255, 50, 13), WS_TABSTOP | BS_DEFPUSHBUTTON);
    Add(t, "Button", IDCANCEL, "取消", DlgRect(419, 255, 50, 13), WS_TABSTOP | BS_PUSHBUTTON);
    return t;
}

DialogTemplate InsertLinkTemplate() {
    DialogTemplate t = Base("插入链接", 375, 129);
    Add(t, "Static", 0xFFFF, "链接文本", DlgRect(39, 23, 34, 9), SS_LEFT);
    Add(t, "Edit", IDC_LINK_TEXT, "", DlgRect(89, 21, 240, 12), WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    Add(t, "Static", 0xFFFF, "链接地址 ", DlgRect(39, 44, 37, 9), SS_LEFT);
    Add(t, "Edit", IDC_LINK_ADDRESS, "", DlgRect(89, 41, 240, 12), WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    Add(t, "Button", IDOK, "确定", DlgRect(125, 78, 50, 14), WS_TABSTOP | BS_DEFPUSHBUTTON);
    Add(t, "Button", IDCANCEL, "取消", DlgRect(187, 78, 50, 14), WS_TABSTOP | BS_PUSHBUTTON);
    Add(t, "Static", 0xFFFF, kHint, DlgRect(83, 102, 235, 12), SS_LEFT);
    return t;
}

DialogTemplate InsertPicTemplate() {
    DialogTemplate t = Base("插入图片", 358, 105);
    Add(t, "Static", 0xFFFF, "图片链接", DlgRect(24, 13, 40, 10), SS_LEFT);
    Add(t, "Edit", IDC_PIC_ADDRESS, "", DlgRect(71, 12, 206, 12), WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    Add(t, "Button", IDC_PIC_BROWSE, "本地...", DlgRect(285, 12, 52, 13), WS_TABSTOP | BS_PUSHBUTTON);
    Add(t, "Button", IDC_PIC_LINKCHECK, "点击图片进行以下链接", DlgRect(72, 29, 212, 10),
        WS_TABSTOP | BS_AUTOCHECKBOX);
    Add(t, "Static", 0xFFFF, "链接地址", DlgRect(26, 48, 40, 10), SS_LEFT);
    Add(t, "Edit", IDC_PIC_LINKADDRESS, "", DlgRect(72, 44, 264, 12),
        WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    Add(t, "Button", IDOK, "确定", DlgRect(104, 64, 51, 13), WS_TABSTOP | BS_DEFPUSHBUTTON);
    Add(t, "Button", IDCANCEL, "取消", DlgRect(168, 64, 50, 13), WS_TABSTOP | BS_PUSHBUTTON);
    Add(t, "Static", 0xFFFF, kHint, DlgRect(61, 81, 235, 12), SS_LEFT);
    return t;
}

// The information bar's floating window: no controls of its own in the template.
DialogTemplate MineFloatTemplate() {
    return platform::ui::DialogFrame("辅助区", 572, 310, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                     "宋体", 10);
}

HINSTANCE Register() {
    HINSTANCE library = platform::ui::ResourceLibrary("newsmarks.dll");
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_MINEFLOAT), MineFloatTemplate());
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_TRADELOG), TradeLogTemplate());
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_INSERTLINK), InsertLinkTemplate());
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_INSERTPIC), InsertPicTemplate());
    return library;
}

}  // namespace

HINSTANCE ModuleHandle() {
    static HINSTANCE library = Register();
    return library;
}

}  // namespace newsmarks
