/*
 * Builds the module's dialog templates in code and registers them under one library handle. The
 * first call of ModuleHandle runs Register, which builds each template and stores it under its
 * numeric id; later calls only return the handle. Dialog constructors call ModuleHandle so that
 * their template exists before the window is made. The controls' ids, styles and presence here
 * must agree with what the dialog classes bind and expect.
 */
#include "src/sysdialogs/SysDialogsModule.h"

#include "src/sysdialogs/DownPages.h"

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DateTime.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/ListCtrl.h"
#include "platform/controls/Static.h"
#include "platform/core/Process.h"
#include "platform/user/Resources.h"

#include <string>

namespace sysdialogs {

namespace {

using platform::ui::AddDialogItem;
using platform::ui::DialogFrame;
using platform::ui::DialogTemplate;
using platform::ui::DlgRect;

// For labels and group boxes, which no code has to look up by id.
constexpr UINT kNoId = 0xFFFF;
constexpr DWORD kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

constexpr DWORD kPopup = platform::ui::kModalDialogStyle;
// The caption is never seen as a title bar: a property sheet takes it as the text of the page's
// tab.
constexpr DWORD kPage = WS_CHILD | WS_CAPTION | WS_DISABLED;

DialogTemplate SysConfigTemplate() {
    // The button positions are only a start; CSysConfigDlg::PlaceButtonsBelowSheet moves them down
    // and enlarges the dialog when the sheet needs more room.
    DialogTemplate t = DialogFrame("系统参数", 318, 251, kPopup);
    // Below the sheet, whose height follows its largest page.
    AddDialogItem(t, "Button", IDOK, "确定", DlgRect(196, 234, 50, 13), kPush | BS_DEFPUSHBUTTON);
    AddDialogItem(t, "Button", IDC_SYSCONFIG_CANCEL, "取消", DlgRect(258, 234, 50, 13), kPush);
    return t;
}

// The scheme box takes typed names (a new scheme), so it is a drop-down with an edit field.
DialogTemplate ColorTemplate() {
    DialogTemplate t = DialogFrame("配色设置", 301, 177, kPage);
    AddDialogItem(t, "Static", kNoId, "系统配色方案", DlgRect(7, 9, 52, 8), WS_VISIBLE | SS_LEFT);
    // For a combo box the height of 120 includes the dropped-down list; a height of one line would
    // leave the list no room.
    AddDialogItem(t, "ComboBox", IDC_COLOR_SCHEME, "", DlgRect(60, 7, 120, 120),
                  WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL);
    // LBS_NOTIFY makes the list box report selection changes to the page; without it, choosing a
    // slot would go unnoticed.
    AddDialogItem(t, "ListBox", IDC_COLOR_SLOTS, "", DlgRect(7, 25, 100, 145),
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT);
    AddDialogItem(t, "Button", IDC_COLOR_OTHER, "其它颜色", DlgRect(236, 7, 58, 14), kPush);
    AddDialogItem(t, "Button", kNoId, "颜色", DlgRect(114, 25, 180, 145), WS_VISIBLE | BS_GROUPBOX);
    // Fills rows of four with consecutive ids. Swatch 5 is row 1, column 1, so it sits at x = 122
    // + 42 = 164, y = 38 + 21 = 59. BS_OWNERDRAW leaves the painting to the button class, which
    // shows the colour.
    for (int i = 0; i < kColorButtons; ++i) {
        const int row = i / 4, col = i % 4;
        AddDialogItem(t, "Button", IDC_COLOR_FIRST + i, "", DlgRect(122 + col * 42, 38 + row * 21, 36, 16),
                      WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW);
    }
    return t;
}

DialogTemplate SettingTemplate() {
    // Captions pair with ids by position: entry i belongs to IDC_SETTING_FIRSTCHECK + i. Inserting
    // or moving a caption therefore shifts the meaning of the boxes after it.
    static const char* const kChecks[kSettingChecks] = {
        "分时图中提示涨跌停价",  "分时图中提示买卖委托变化", "分时图中成交量颜色分区显示",
        "K图中显示常用指标切换", "掉线后,重选服务器连接",    "使用实心选中条",
        "退出程序时,弹出提示",   "接受短线精灵提示",         "初始默认显示滚动资讯栏",
        "启用报价表左侧导航条",  "启用分析图左侧导航条",     "分笔表用成交金额代替成交笔数",
        "启用新版分时资金"};
    DialogTemplate t = DialogFrame("常用参数", 309, 186, kPage);
    // Two columns of the visible check boxes; the hidden one takes the last place.
    int place = 0;
    for (int i = 0; i < kSettingChecks; ++i) {
        const UINT id = IDC_SETTING_FIRSTCHECK + i;
        const bool hidden = id == IDC_SETTING_HIDDENCHECK;
        // Only the position depends on place; id and caption still follow i. Boxes after the
        // hidden one move up by one place, so no gap shows.
        const int at = hidden ? kSettingChecks - 1 : place++;
        // Places 0 to 5 form the left column and the rest the right one: place 6 becomes column 1,
        // row 0, at x 160, y 10.
        const int col = at < 6 ? 0 : 1, row = at < 6 ? at : at - 6;
        const DWORD style = WS_TABSTOP | BS_AUTOCHECKBOX | (hidden ? 0 : WS_VISIBLE);
        AddDialogItem(t, "Button", id, kChecks[i], DlgRect(10 + col * 150, 10 + row * 15, 140, 10), style);
    }
    AddDialogItem(t, "Button", kNoId, "状态栏刷新时间", DlgRect(10, 118, 140, 26), WS_VISIBLE | BS_GROUPBOX);
    const char* const refresh[] = {"3秒", "6秒", "9秒"};
    // WS_GROUP on the first button starts a new radio group. Without it on both trios, the six
    // buttons would act as one group, and choosing a chart count would clear the refresh time.
    for (int i = 0; i < 3; ++i)
        AddDialogItem(t, "Button", IDC_SETTING_REFRESH3 + i, refresh[i], DlgRect(18 + i * 42, 130, 38, 10),
                      WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0));
    AddDialogItem(t, "Button", kNoId, "多股同列数", DlgRect(160, 118, 140, 26), WS_VISIBLE | BS_GROUPBOX);
    const char* const charts[] = {"4图", "9图", "16图"};
    for (int i = 0; i < 3; ++i)
        AddDialogItem(t, "Button", IDC_SETTING_CHARTS4 + i, charts[i], DlgRect(168 + i * 42, 130, 38, 10),
                      WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0));
    // The label, the edit field and the browse button lack WS_VISIBLE, so they are created hidden;
    // their ids can still be found on the page.
    AddDialogItem(t, "Static", kNoId, "设置交易程序", DlgRect(10, 156, 50, 8), SS_LEFT);
    AddDialogItem(t, "Edit", IDC_SETTING_TRADEPATH, "", DlgRect(62, 154, 180, 12),
                  WS_BORDER | ES_AUTOHSCROLL);
    AddDialogItem(t, "Button", IDC_SETTING_BROWSE, "浏览", DlgRect(248, 153, 40, 14),
                  WS_TABSTOP | BS_PUSHBUTTON);
    return t;
}

DialogTemplate TechsTemplate() {
    DialogTemplate t = DialogFrame("系统指标 ", 300, 188, kPage);
    // LVS_SHOWSELALWAYS keeps the selected row marked while the focus is on one of the buttons
    // between the lists, so the user sees which indicator a click affects.
    constexpr DWORD kList = WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                            LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER;
    AddDialogItem(t, "SysListView32", IDC_TECHS_ALL, "", DlgRect(7, 7, 124, 174), kList);
    AddDialogItem(t, "Button", IDC_TECHS_ADD, "增加", DlgRect(136, 40, 28, 14), kPush);
    AddDialogItem(t, "Button", IDC_TECHS_DELETE, "删除", DlgRect(136, 64, 28, 14), kPush);
    AddDialogItem(t, "Button", IDC_TECHS_UP, "上移", DlgRect(136, 100, 28, 14), kPush);
    AddDialogItem(t, "Button", IDC_TECHS_DOWN, "下移", DlgRect(136, 124, 28, 14), kPush);
    AddDialogItem(t, "Button", kNoId, "常用指标", DlgRect(168, 2, 126, 182), WS_VISIBLE | BS_GROUPBOX);
    AddDialogItem(t, "SysListView32", IDC_TECHS_USED, "", DlgRect(173, 14, 116, 165), kList);
    return t;
}

// Where a template puts its controls; a negative x leaves the control out.
struct PageLayout {
    const char* item;
    const char* all;  // null: no all-stocks box
    POINT itemAt, allAt;
    RECT start, end;  // left < 0: no pickers
    RECT list;
    POINT addAt, removeAt;
};

// The layout must match the page class that uses the template. A null all belongs to
// MarketSet::None and a negative start.left to Dates::None; otherwise OnInitDialog would bind
// controls that do not exist, or leave existing ones unbound.
DialogTemplate PageTemplate(const PageLayout& l) {
    DialogTemplate t = DialogFrame("", 277, 185, WS_CHILD);
    // BS_CHECKBOX does not tick itself on a click; OnCheck1 and OnCheck2 of the page set the mark
    // from their own flag.
    constexpr DWORD kCheck = WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX;
    AddDialogItem(t, "Button", IDC_DOWN_ITEM, l.item, DlgRect(l.itemAt.x, l.itemAt.y, 130, 10), kCheck);
    if (l.all)
        AddDialogItem(t, "Button", IDC_DOWN_ALL, l.all, DlgRect(l.allAt.x, l.allAt.y, 140, 10), kCheck);
    // Only the left edge of start is tested, and it decides for both pickers, as a page has either
    // both dates or neither.
    if (l.start.left >= 0) {
        constexpr DWORD kPicker = WS_VISIBLE | WS_TABSTOP | DTS_SHORTDATEFORMAT | DTS_RIGHTALIGN;
        AddDialogItem(t, "SysDateTimePick32", IDC_DOWN_START, "", l.start, kPicker);
        AddDialogItem(t, "SysDateTimePick32", IDC_DOWN_END, "", l.end, kPicker);
    }
    // Unlike the indicator lists, this one has no LVS_SINGLESEL, so several rows can be selected.
    // Its column header stays visible for the two columns the page inserts.
    AddDialogItem(t, "SysListView32", IDC_DOWN_LIST, "", l.list,
                  WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS);
    constexpr DWORD kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    AddDialogItem(t, "Button", IDC_DOWN_ADD, "添加股票", DlgRect(l.addAt.x, l.addAt.y, 48, 14), kPush);
    AddDialogItem(t, "Button", IDC_DOWN_REMOVE, "移出股票", DlgRect(l.removeAt.x, l.removeAt.y, 43, 14),
                  kPush);
    return t;
}

void DownPageTemplates(HINSTANCE library) {
    // The -1 is what PageTemplate looks for; the other three numbers are not read.
    const RECT noPicker{-1, 0, 0, 0};
    const PageLayout day{
        "日线分析数据",          "下载所有股票的数据",      {7, 11},    {7, 27},   DlgRect(6, 50, 61, 15),
        DlgRect(74, 48, 61, 15), DlgRect(153, 7, 117, 131), {169, 143}, {226, 143}};
    const PageLayout min5{
        "5分钟分析数据",         "下载所有股票的数据",      {9, 11},    {9, 29},   DlgRect(3, 60, 61, 15),
        DlgRect(83, 59, 61, 15), DlgRect(163, 7, 107, 131), {169, 143}, {227, 144}};
    // The {0, 0} for the all-stocks box is a filler, not read because its caption is null.
    const PageLayout minute{"当日分时图数据",          nullptr,    {15, 15},  {0, 0}, noPicker, noPicker,
                            DlgRect(162, 7, 107, 131), {169, 143}, {227, 144}};
    const PageLayout fund{"资金数据",
                          "下载所有A股的资金数据",
                          {7, 11},
                          {7, 27},
                          DlgRect(3, 60, 57, 13),
                          DlgRect(83, 59, 61, 15),
                          DlgRect(153, 7, 117, 131),
                          {169, 143},
                          {226, 143}};
    // Three pages differ only in their two captions, so they share this layout without pickers.
    auto filePage = [&](const char* item, const char* all) {
        return PageLayout{
            item,       all,       {7, 11}, {7, 27}, noPicker, noPicker, DlgRect(153, 7, 117, 131),
            {169, 143}, {226, 143}};
    };
    // Each id must be the one that the matching page class passes to CDownPageBase, since
    // CreatePage finds the template by it.
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_DOWNDAY), PageTemplate(day));
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_DOWNMIN5), PageTemplate(min5));
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_DOWNMINUTE), PageTemplate(minute));
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_DOWNFUND), PageTemplate(fund));
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_DOWNFINANCE),
                                    PageTemplate(filePage("财务扩展分析数据", "下载所有A股财务数据")));
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_DOWNDRAWTOOL),
                                    PageTemplate(filePage("专家画线A股数据", "下载所有A股专家画线数据")));
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_DOWNOPTINFO),
                                    PageTemplate(filePage("优化信息数据", "下载所有A股优化信息数据")));
}

// Everything is stored under the same library handle, which keeps these ids apart from equal ids
// in other libraries.
HINSTANCE Register() {
    HINSTANCE library = platform::ui::ResourceLibrary(kLibraryName);
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_SYSCONFIG), SysConfigTemplate());
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_DLGCOLOR), ColorTemplate());
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_SYSSETTING), SettingTemplate());
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_TECHS), TechsTemplate());
    // The bitmap is registered by file path instead of being built in code. The separator after
    // the program folder is added here.
    platform::ui::SetImageResourceFile(library, RT_BITMAP, MAKEINTRESOURCE(IDB_INDICATOR),
                                       platform::ProgramFolder() + "\\definesys\\appstate\\indicator.bmp");
    DownPageTemplates(library);
    return library;
}

}  // namespace

HINSTANCE ModuleHandle() {
    // A function-local static is initialised once, even if several threads make the first call
    // together. Callers that ignore the result, such as the dialog constructors, call this for the
    // registration alone.
    static HINSTANCE library = Register();
    return library;
}

}  // namespace sysdialogs
