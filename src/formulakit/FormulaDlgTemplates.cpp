/*
 * Builds the formula library's dialog layouts in code. Each Make function opens a frame with
 * DialogFrame, adds its controls one after another with AddDialogItem and returns the template by
 * value. The exported functions at the end keep these results in function-local statics, so a
 * template is built on first use and the same object is handed out from then on. The order of the
 * AddDialogItem calls is the tab order, and the dialog classes find their controls by the numeric
 * ids, so neither can be changed here alone.
 */
#include "src/formulakit/FormulaDlgTemplates.h"

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListCtrl.h"
#include "platform/controls/Static.h"
#include "platform/controls/TreeCtrl.h"

#include <string>

namespace formulakit {

namespace {

// The vocabulary of the dialog templates below.
using namespace platform::ui;

constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kEdit = kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// The low bits of a button style hold one kind, not separate flags, so check boxes, radio buttons
// and group boxes start from kChild and not from a push button constant.
constexpr DWORD kPush = kChild | WS_TABSTOP | BS_PUSHBUTTON;
// Enter presses the button with this style, so a template may hold at most one; the manager and
// the parameter pages have none.
constexpr DWORD kDefPush = kChild | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr DWORD kLabel = kChild | SS_LEFTNOWORDWRAP;
constexpr DWORD kReport = kChild | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;

// Positions and sizes are in dialog units with a margin of 7: the tree is 176 wide, and 7 + 176 +
// 7 gives the frame's 190. Resizing a frame therefore means moving its controls too.
DialogTemplate MakeSelectIndicator() {
    DialogTemplate t = DialogFrame("选择指标", 190, 222, kPopup);
    AddDialogItem(t, "SysTreeView32", 1282, "", DlgRect(7, 7, 176, 186),
                  kChild | WS_TABSTOP | WS_BORDER | TVS_SHOWSELALWAYS);
    // Lacking WS_VISIBLE, this button stays hidden until code shows it.
    AddDialogItem(t, "Button", 1281, "用法", DlgRect(7, 201, 50, 14), WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON);
    AddDialogItem(t, "Button", IDOK, "确定", DlgRect(78, 201, 50, 14), kDefPush);
    AddDialogItem(t, "Button", IDCANCEL, "取消", DlgRect(133, 201, 50, 14), kPush);
    return t;
}

DialogTemplate MakeInputPassword() {
    DialogTemplate t = DialogFrame("请输入密码", 130, 46, kPopup);
    // ES_PASSWORD masks only what is displayed; reading the control still gives the typed text.
    AddDialogItem(t, "Edit", 1340, "", DlgRect(7, 7, 116, 13), kEdit | ES_PASSWORD);
    AddDialogItem(t, "Button", IDOK, "确定", DlgRect(17, 26, 45, 14), kDefPush);
    AddDialogItem(t, "Button", IDCANCEL, "取消", DlgRect(68, 26, 45, 14), kPush);
    return t;
}

DialogTemplate MakeAxeValue() {
    DialogTemplate t = DialogFrame("坐标线位置", 118, 53, kPopup);
    AddDialogItem(t, "Static", 0xFFFF, "位置:", DlgRect(7, 9, 26, 8), kLabel);
    AddDialogItem(t, "Edit", 1017, "", DlgRect(35, 7, 76, 12), kEdit | ES_NUMBER);
    AddDialogItem(t, "Button", 1025, "临界线", DlgRect(35, 22, 60, 10),
                  kChild | WS_TABSTOP | BS_AUTOCHECKBOX);
    AddDialogItem(t, "Button", IDOK, "&K确认", DlgRect(7, 35, 50, 13), kDefPush);
    AddDialogItem(t, "Button", IDCANCEL, "&C取消", DlgRect(61, 35, 50, 13), kPush);
    return t;
}

DialogTemplate MakeExpression() {
    DialogTemplate t = DialogFrame("表达式", 250, 112, kPopup);
    AddDialogItem(t, "Static", 0xFFFF, "名称:", DlgRect(7, 9, 30, 8), kLabel);
    AddDialogItem(t, "Edit", 1007, "", DlgRect(40, 7, 80, 12), kEdit | ES_UPPERCASE);
    AddDialogItem(t, "Static", 0xFFFF, "表达式:", DlgRect(7, 26, 30, 8), kLabel);
    AddDialogItem(t, "Edit", 1008, "", DlgRect(40, 24, 203, 12), kEdit);
    AddDialogItem(t, "Button", 0xFFFF, "画法", DlgRect(7, 41, 236, 44), kChild | BS_GROUPBOX);
    // The style codes 0 to 4 of an output line, in this order.
    const char* const styles[] = {"不画线", "曲线", "成交量柱", "彩色柱线", "柱状线"};
    // Three buttons to a row, with ids counting up from 1032 so that id minus 1032 is the style
    // code. For i = 4 the column is 1 and the row is 1, which gives id 1036 at x 90, y 67.
    for (int i = 0; i < 5; ++i) {
        DWORD style = kChild | BS_AUTORADIOBUTTON;
        // WS_GROUP opens the set within which checking one button clears the others. One tab stop
        // is enough, as the arrow keys move inside the set.
        if (i == 0) style |= WS_GROUP | WS_TABSTOP;
        AddDialogItem(t, "Button", static_cast<UINT>(1032 + i), styles[i],
                      DlgRect(15 + (i % 3) * 75, 53 + (i / 3) * 14, 70, 10), style);
    }
    // WS_GROUP here closes the radio set; without it the set would run on into these two buttons
    // and the arrow keys would reach them.
    AddDialogItem(t, "Button", IDOK, "确定", DlgRect(138, 92, 50, 14), kDefPush | WS_GROUP);
    AddDialogItem(t, "Button", IDCANCEL, "取消", DlgRect(193, 92, 50, 14), kPush);
    return t;
}

// Three lists with add, edit and delete buttons beside each. The lists are wide enough for the
// output lines' two columns (60 and 340 pixels) and tall enough for a few rows each.
DialogTemplate MakeFormulaProperty() {
    DialogTemplate t = DialogFrame("指标属性", 340, 290, kPopup);
    AddDialogItem(t, "Static", 0xFFFF, "名称:", DlgRect(7, 9, 26, 8), kLabel);
    // Control ids are unique within one dialog only: 1007 is an edit box here but a push button in
    // MakeSetParam.
    AddDialogItem(t, "Edit", 1007, "", DlgRect(35, 7, 80, 12), kEdit | ES_UPPERCASE);
    AddDialogItem(t, "Static", 0xFFFF, "描述:", DlgRect(122, 9, 26, 8), kLabel);
    AddDialogItem(t, "Edit", 1008, "", DlgRect(150, 7, 183, 12), kEdit);
    AddDialogItem(t, "Button", 1023, "主图叠加", DlgRect(35, 24, 60, 10),
                  kChild | WS_TABSTOP | BS_AUTOCHECKBOX);
    AddDialogItem(t, "Button", 1024, "显示小数", DlgRect(105, 24, 60, 10),
                  kChild | WS_TABSTOP | BS_AUTOCHECKBOX);
    // The ids follow no common step (edit is 1013, 1021 and 1022, del is 1020, 1016 and 1019), so
    // they are listed and not computed.
    struct Block {
        const char* label;
        UINT list, add, edit, del;
        // Top of the label. The list starts 10 below it and is 60 high, so a block ends at y + 70;
        // the last one ends at 262, just above the buttons at 270.
        int y;
    } const blocks[] = {{"参数:", 1011, 1012, 1013, 1020, 40},
                        {"坐标线:", 1014, 1015, 1021, 1016, 116},
                        {"输出线:", 1017, 1018, 1022, 1019, 192}};
    for (const Block& b : blocks) {
        AddDialogItem(t, "Static", 0xFFFF, b.label, DlgRect(7, b.y, 40, 8), kLabel);
        AddDialogItem(t, "SysListView32", b.list, "", DlgRect(7, b.y + 10, 270, 60), kReport);
        AddDialogItem(t, "Button", b.add, "增加", DlgRect(283, b.y + 10, 50, 13), kPush);
        AddDialogItem(t, "Button", b.edit, "修改", DlgRect(283, b.y + 26, 50, 13), kPush);
        AddDialogItem(t, "Button", b.del, "删除", DlgRect(283, b.y + 42, 50, 13), kPush);
    }
    AddDialogItem(t, "Button", IDOK, "确定", DlgRect(227, 270, 50, 14), kDefPush);
    AddDialogItem(t, "Button", IDCANCEL, "取消", DlgRect(283, 270, 50, 14), kPush);
    return t;
}

DialogTemplate MakeParam() {
    DialogTemplate t = DialogFrame("变量", 150, 82, kPopup);
    AddDialogItem(t, "Static", 0xFFFF, "参数名称:", DlgRect(7, 9, 40, 8), kLabel);
    AddDialogItem(t, "Edit", 1007, "", DlgRect(50, 7, 93, 12), kEdit | ES_UPPERCASE);
    AddDialogItem(t, "Static", 0xFFFF, "缺省值:", DlgRect(7, 26, 40, 8), kLabel);
    AddDialogItem(t, "Edit", 1010, "", DlgRect(50, 24, 93, 12), kEdit);
    AddDialogItem(t, "Static", 0xFFFF, "当前值:", DlgRect(7, 43, 40, 8), kLabel);
    AddDialogItem(t, "Edit", 1011, "", DlgRect(50, 41, 93, 12), kEdit);
    AddDialogItem(t, "Button", IDOK, "&K确认", DlgRect(38, 61, 50, 14), kDefPush);
    AddDialogItem(t, "Button", IDCANCEL, "&C取消", DlgRect(93, 61, 50, 14), kPush);
    return t;
}

// One page of four parameter rows. firstRow changes nothing but the row labels: both pages carry
// the same control ids, so code can read either in the same way but has to know itself which four
// parameters the page stands for.
DialogTemplate MakeParamPage(int firstRow) {
    // A child frame without caption, to sit inside another window; DS_CONTROL lets Tab move
    // through its controls as part of the parent dialog. It has no WS_VISIBLE, so it is created
    // hidden.
    DialogTemplate t = DialogFrame("", 236, 76, WS_CHILD | DS_CONTROL | DS_SETFONT);
    // One label holds the column titles. Its spaces and tabs, which kLabel's style expands, place
    // them over the boxes at 14, 82, 132 and 182, so moving a column means respacing this text.
    AddDialogItem(t, "Static", 0xFFFF, "  参数\t     最小值\t 最大值\t     缺省值", DlgRect(14, 3, 215, 8),
                  kLabel);
    for (int r = 0; r < 4; ++r) {
        const int y = 14 + r * 15;
        AddDialogItem(t, "Static", 0xFFFF, std::to_string(firstRow + r).c_str(), DlgRect(3, y + 2, 9, 8),
                      kLabel);
        AddDialogItem(t, "Edit", static_cast<UINT>(4286 + r), "", DlgRect(14, y, 64, 12),
                      kEdit | ES_UPPERCASE);
        // Three consecutive ids per row for minimum, maximum and default: row 0 has 1297 to 1299,
        // row 3 has 1306 to 1308.
        AddDialogItem(t, "Edit", static_cast<UINT>(1297 + 3 * r), "", DlgRect(82, y, 46, 12), kEdit);
        AddDialogItem(t, "Edit", static_cast<UINT>(1298 + 3 * r), "", DlgRect(132, y, 46, 12), kEdit);
        AddDialogItem(t, "Edit", static_cast<UINT>(1299 + 3 * r), "", DlgRect(182, y, 46, 12), kEdit);
    }
    return t;
}

DialogTemplate MakeEmptyPage() {
    DialogTemplate t = DialogFrame("Dialog", 186, 95, kPopup);
    AddDialogItem(t, "Button", IDOK, "OK", DlgRect(129, 7, 50, 14), kDefPush);
    AddDialogItem(t, "Button", IDCANCEL, "Cancel", DlgRect(129, 24, 50, 14), kPush);
    return t;
}

DialogTemplate MakeSetParam() {
    // No WS_CAPTION, so this dialog has a plain border and no title bar to drag or close it by.
    DialogTemplate t = DialogFrame("", 236, 118, WS_POPUP | WS_BORDER | DS_MODALFRAME | DS_SETFONT);
    AddDialogItem(t, "SysListView32", 1011, "", DlgRect(7, 7, 166, 104), kReport);
    AddDialogItem(t, "Button", 1007, "修改(E)", DlgRect(179, 7, 50, 14), kPush);
    AddDialogItem(t, "Button", IDOK, "确认(&K)", DlgRect(179, 79, 50, 14), kDefPush);
    AddDialogItem(t, "Button", IDCANCEL, "取消(C)", DlgRect(179, 97, 50, 14), kPush);
    return t;
}

// The formula editor: name, description, password and group across the top, the parameter tab
// with the drawing method and axis lines to its right, the source editor's frame, and the notes
// area with the four buttons that choose what it shows.
DialogTemplate MakeFormulaEditor() {
    DialogTemplate t = DialogFrame("指标公式编辑器", 356, 323, kPopup);
    constexpr DWORD kDropList = kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    AddDialogItem(t, "Static", 0xFFFF, "公式名称", DlgRect(5, 9, 34, 8), kLabel);
    AddDialogItem(t, "Edit", 1007, "", DlgRect(41, 7, 80, 12), kEdit | ES_UPPERCASE);
    AddDialogItem(t, "Static", 0xFFFF, "公式描述", DlgRect(127, 9, 34, 8), kLabel);
    AddDialogItem(t, "Edit", 1297, "", DlgRect(163, 7, 130, 12), kEdit);
    AddDialogItem(t, "Button", 1261, "密码保护", DlgRect(5, 26, 44, 10),
                  kChild | WS_TABSTOP | BS_AUTOCHECKBOX);
    AddDialogItem(t, "Edit", 1337, "", DlgRect(51, 24, 70, 12), kEdit | ES_PASSWORD);
    AddDialogItem(t, "Static", 1335, "公式类型", DlgRect(127, 26, 34, 8), kLabel);
    // The height of 120 is that of the box with its list open; the closed box takes its height
    // from the font.
    AddDialogItem(t, "ComboBox", 1054, "", DlgRect(163, 24, 90, 120), kDropList);
    // Enter presses this default button, but it sends 6002 and not IDOK, so the stock OK handling
    // does not run and the handler of 6002 has to end the dialog.
    AddDialogItem(t, "Button", 6002, "确定", DlgRect(300, 6, 50, 14), kDefPush);
    AddDialogItem(t, "Button", IDCANCEL, "取消", DlgRect(300, 23, 50, 14), kPush);
    // The parameter pages are 236 units wide; the tab leaves them room.
    AddDialogItem(t, "SysTabControl32", 1316, "", DlgRect(5, 42, 242, 91), kChild | WS_TABSTOP);
    AddDialogItem(t, "Static", 1333, "画线方法", DlgRect(253, 46, 34, 8), kLabel);
    AddDialogItem(t, "ComboBox", 1332, "", DlgRect(289, 44, 62, 60), kDropList);
    AddDialogItem(t, "Static", 1334, "坐标线位置,最多7个,用分号隔开", DlgRect(253, 62, 98, 18), kChild);
    AddDialogItem(t, "Edit", 1336, "", DlgRect(253, 82, 98, 12), kEdit);
    AddDialogItem(t, "Button", 1319, "插入函数", DlgRect(253, 119, 47, 14), kPush);
    AddDialogItem(t, "Button", 1328, "测试公式", DlgRect(304, 119, 47, 14), kPush);
    // The template has no control for the source text itself, only this frame, so the editor
    // inside it has to be created in code.
    AddDialogItem(t, "Button", 1338, "", DlgRect(2, 136, 351, 110), kChild | BS_GROUPBOX);
    // Win32 registers this class when riched20.dll is loaded; that must have happened before the
    // dialog is created, or the creation fails.
    AddDialogItem(t, "RichEdit20A", 6001, "", DlgRect(1, 250, 303, 70),
                  kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY |
                      ES_WANTRETURN);
    AddDialogItem(t, "Button", 4280, "动态翻译", DlgRect(307, 250, 46, 14), kPush);
    AddDialogItem(t, "Button", 4281, "测试结果", DlgRect(307, 268, 46, 14), kPush);
    AddDialogItem(t, "Button", 4282, "参数精灵", DlgRect(307, 286, 46, 14), kPush | WS_DISABLED);
    AddDialogItem(t, "Button", 4284, "用法注释", DlgRect(307, 304, 46, 14), kPush);
    return t;
}

// The function picker: categories on the left, the functions of the chosen one on the right,
// the explanation below them.
DialogTemplate MakeFunctionPicker() {
    DialogTemplate t = DialogFrame("插入函数", 330, 236, kPopup);
    // Spelled out because kReport already contains LVS_REPORT. The list view kinds are values of
    // one field, and report (1) combined with small icon (2) would give the list kind (3).
    AddDialogItem(t, "SysListView32", 1241, "", DlgRect(7, 7, 80, 222),
                  kChild | WS_TABSTOP | WS_BORDER | LVS_SMALLICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    AddDialogItem(t, "SysListView32", 1318, "", DlgRect(93, 7, 230, 130), kReport);
    AddDialogItem(t, "Edit", 1325, "", DlgRect(93, 142, 230, 66),
                  kChild | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY);
    AddDialogItem(t, "Button", IDOK, "确定", DlgRect(217, 215, 50, 14), kDefPush);
    AddDialogItem(t, "Button", IDCANCEL, "取消", DlgRect(273, 215, 50, 14), kPush);
    return t;
}

// The formula manager: the tabs over the formula tree, the buttons to the right.
DialogTemplate MakeFormulaManager() {
    DialogTemplate t = DialogFrame("公式管理器", 272, 262, kPopup);
    // The tree below is a sibling and not a page of this control: the dialog refills the same tree
    // when the tab changes.
    AddDialogItem(t, "SysTabControl32", 1327, "", DlgRect(7, 7, 200, 14), kChild | WS_TABSTOP);
    AddDialogItem(t, "SysTreeView32", 1197, "", DlgRect(7, 22, 200, 233),
                  kChild | WS_TABSTOP | WS_BORDER | TVS_SHOWSELALWAYS);
    // The y values put the buttons in groups; the last one ends at 241 + 14 = 255, level with the
    // tree.
    struct Btn {
        UINT id;
        const char* text;
        int y;
    } const buttons[] = {{1326, "新建", 22}, {4280, "修改", 40},  {1007, "删除", 58},
                         {4284, "导入", 86}, {4282, "导出", 104}, {IDCANCEL, "关闭", 241}};
    for (const Btn& b : buttons) AddDialogItem(t, "Button", b.id, b.text, DlgRect(215, b.y, 50, 14), kPush);
    return t;
}

}  // namespace

const DialogTemplate& FormulaEditorTemplate() {
    static const DialogTemplate t = MakeFormulaEditor();
    return t;
}
const DialogTemplate& FunctionPickerTemplate() {
    static const DialogTemplate t = MakeFunctionPicker();
    return t;
}
const DialogTemplate& FormulaManagerTemplate() {
    static const DialogTemplate t = MakeFormulaManager();
    return t;
}

const DialogTemplate& SelectIndicatorTemplate() {
    static const DialogTemplate t = MakeSelectIndicator();
    return t;
}
const DialogTemplate& InputPasswordTemplate() {
    static const DialogTemplate t = MakeInputPassword();
    return t;
}
const DialogTemplate& AxeValueTemplate() {
    static const DialogTemplate t = MakeAxeValue();
    return t;
}
const DialogTemplate& ExpressionTemplate() {
    static const DialogTemplate t = MakeExpression();
    return t;
}
const DialogTemplate& FormulaPropertyTemplate() {
    static const DialogTemplate t = MakeFormulaProperty();
    return t;
}
const DialogTemplate& ParamTemplate() {
    static const DialogTemplate t = MakeParam();
    return t;
}
// Both pages are built on the first call, whichever is asked for. A firstRow below 5 gives rows 1
// to 4, and 5 or more gives rows 5 to 8; the value itself is not used as a label, so 3 still
// yields the page that starts at 1.
const DialogTemplate& ParamPageTemplate(int firstRow) {
    static const DialogTemplate first = MakeParamPage(1);
    static const DialogTemplate second = MakeParamPage(5);
    return firstRow >= 5 ? second : first;
}
const DialogTemplate& EmptyPageTemplate() {
    static const DialogTemplate t = MakeEmptyPage();
    return t;
}
const DialogTemplate& SetParamTemplate() {
    static const DialogTemplate t = MakeSetParam();
    return t;
}

}  // namespace formulakit
