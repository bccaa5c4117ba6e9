// The condselect resource module: the selection dialogs' tree icons and their templates (the
// smart selection dialog 403 and its narrow form 6004, the composite dialog 6005).

#include "src/condselect/SelDialogIds.h"
#include "src/condselect/SelTrees.h"

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DateTime.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListCtrl.h"
#include "platform/controls/Static.h"
#include "platform/controls/TabCtrl.h"
#include "platform/controls/TreeCtrl.h"
#include "platform/core/Process.h"
#include "platform/user/Resources.h"

#include <string>

namespace condselect {

namespace {

using platform::ui::DialogTemplate;
using platform::ui::DlgRect;

// Shared by the labels and frames, which therefore cannot be told apart by id. A static that code
// must reach needs its own number, as kIdNote has.
constexpr UINT kNoId = static_cast<UINT>(-1);

// Collects the items of one dialog template, in dialog units. The order of the calls becomes the
// order of the controls, which decides tabbing and the extent of radio groups. The template stays
// accessible as t so that a caller can adjust an item after adding it.
struct Builder {
    DialogTemplate t;
    Builder(const char* caption, int cx, int cy, const char* font, int size)
        : t(platform::ui::DialogFrame(caption, cx, cy, platform::ui::kModalDialogStyle, font, size)) {}
    void Add(const char* cls, UINT id, const char* text, int x, int y, int cx, int cy, DWORD style) {
        // WS_VISIBLE is forced on every item, so a hidden control needs the style removed
        // afterwards, as NarrowTemplate does for its OK button.
        platform::ui::AddDialogItem(t, cls, id, text, DlgRect(x, y, cx, cy), style | WS_VISIBLE);
    }
    void Button(UINT id, const char* text, int x, int y, int cx, int cy, DWORD style = BS_PUSHBUTTON) {
        Add("Button", id, text, x, y, cx, cy, style | WS_TABSTOP);
    }
    void Group(const char* text, int x, int y, int cx, int cy) {
        // A group box is a Button by window class, but it gets no tab stop because it is only a
        // frame.
        Add("Button", kNoId, text, x, y, cx, cy, BS_GROUPBOX);
    }
    void Label(const char* text, int x, int y, int cx, int cy) {
        Add("Static", kNoId, text, x, y, cx, cy, SS_LEFT);
    }
    void Tree(UINT id, int x, int y, int cx, int cy) {
        // TVS_SHOWSELALWAYS keeps the selected node marked when the focus moves away, for example
        // to the button that adds it as a condition.
        Add("SysTreeView32", id, "", x, y, cx, cy, WS_BORDER | WS_TABSTOP | TVS_SHOWSELALWAYS);
    }
};

// Builds the widest set of run options of the three templates, including the history range with
// two date pickers. The ids of both trees, the period box, the begin date, the progress bar and
// the run button recur in all three templates, so code can address them alike.
DialogTemplate SmartTemplate() {
    Builder b("智能选股", 375, 360, "宋体", 9);
    b.Group("选股条件", 7, 2, 145, 150);
    b.Tree(kIdConditionTree, 12, 13, 135, 134);
    // The template puts no control inside this frame; its area, 211 by 100 units, is left free for
    // content made at run time.
    b.Group("条件参数", 157, 2, 211, 100);
    b.Button(kIdAddCondition, "加入条件", 160, 106, 50, 14);
    b.Button(kIdDelCondition, "删除条件", 215, 106, 50, 14);
    // LVS_SINGLESEL allows one selected row at a time, so there is at most one candidate for
    // deletion.
    b.Add("SysListView32", kIdConditionList, "", 157, 124, 211, 68,
          WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL);
    b.Label("条件表达式", 157, 199, 42, 8);
    // Read-only: the user cannot type here, so the expression's text has to be set by code.
    b.Add("Edit", kIdJoinExpression, "", 200, 196, 120, 13, WS_BORDER | ES_AUTOHSCROLL | ES_READONLY);
    b.Button(kIdAndButton, "与", 324, 195, 20, 14);
    b.Button(kIdOrButton, "或", 348, 195, 20, 14);
    b.Group("选股范围", 7, 156, 145, 150);
    b.Tree(kIdScopeTree, 12, 167, 135, 134);
    b.Add("Button", kIdVarPeriod, "使用涨跌不定周期", 157, 216, 90, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    b.Add("Button", kIdAdjust, "精确复权", 257, 216, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    b.Add("Button", kIdHistory, "历史阶段选股", 157, 231, 70, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    b.Add("SysDateTimePick32", kIdBeginDate, "", 157, 244, 70, 14, WS_TABSTOP | DTS_SHORTDATEFORMAT);
    b.Label("--", 231, 247, 10, 8);
    b.Add("SysDateTimePick32", kIdEndDate, "", 243, 244, 70, 14, WS_TABSTOP | DTS_SHORTDATEFORMAT);
    b.Label("选择周期", 157, 265, 36, 8);
    // For a drop-down box the height of 120 includes the opened list, not just the closed field,
    // which is why it may overlap the items below.
    b.Add("ComboBox", kIdPeriod, "", 196, 262, 60, 120, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP);
    b.Add("Edit", kIdResultText, "", 157, 280, 211, 26,
          WS_BORDER | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL);
    b.Add("msctls_progress32", kIdProgress, "", 7, 312, 361, 10, WS_BORDER);
    b.Button(kIdRun, "执行选股", 7, 330, 50, 14);
    b.Button(kIdRunIntoGroup, "选股入板块", 62, 330, 55, 14);
    b.Button(kIdSaveRule, "保存方案", 122, 330, 50, 14);
    b.Button(kIdLoadRule, "引入方案", 177, 330, 50, 14);
    return b.t;
}

// Builds the reduced form: two trees side by side, one date and a period, with no condition list,
// parameter frame or rule-file buttons.
DialogTemplate NarrowTemplate() {
    Builder b("智能选股", 363, 229, "MS Shell Dlg", 8);
    b.Button(IDOK, "OK", 265, 208, 50, 14, BS_DEFPUSHBUTTON);
    // Relies on the OK button being the item added last; adding another item in between would hide
    // that one instead.
    b.t.items.back().style &= ~WS_VISIBLE;
    b.Button(IDCANCEL, "关闭", 185, 208, 50, 14);
    b.Tree(kIdConditionTree, 183, 30, 165, 159);
    b.Button(kIdRun, "执行选股", 7, 208, 45, 14);
    b.Button(kIdShowResult, "切换到选股结果", 58, 208, 63, 14);
    // kIdCancelRun has the same value as kNarrowTemplate, 6004. Control ids and template numbers
    // are looked up separately, so the two do not collide.
    b.Button(kIdCancelRun, "取消选股", 127, 208, 50, 14);
    b.Label("筛选时间：-", 7, 10, 44, 8);
    b.Add("SysDateTimePick32", kIdBeginDate, "", 54, 7, 100, 15, WS_TABSTOP | DTS_SHORTDATEFORMAT);
    b.Label("+   周期：", 159, 10, 36, 8);
    b.Add("ComboBox", kIdPeriod, "", 194, 7, 56, 104, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP);
    b.Add("msctls_progress32", kIdProgress, "", 15, 195, 330, 8, WS_BORDER);
    b.Tree(kIdScopeTree, 11, 30, 159, 159);
    b.Group("选股范围", 7, 21, 166, 171);
    b.Group("选股指标", 179, 21, 173, 171);
    return b.t;
}

// Builds the form that compares two formula lines: a tabbed formula tree, the parameter frame,
// three boxes for the comparison and a list of the conditions joined by all-and or all-or.
DialogTemplate CompositeTemplate() {
    Builder b("Dialog", 460, 290, "MS Shell Dlg", 8);
    b.Button(IDCANCEL, "关闭", 403, 271, 50, 14);
    b.Button(kIdUsage, "用法注释", 169, 17, 50, 14);
    b.Button(kIdViewFormula, "查看公式", 169, 35, 50, 14);
    b.Button(kIdAddCondition, "加入条件", 169, 58, 50, 14);
    b.Button(kIdDelCondition, "删除条件", 170, 76, 50, 14);
    // Left without template items, like the parameter frame of the smart dialog.
    b.Group("参数设置", 7, 153, 154, 130);
    b.Group("条件设置", 167, 153, 78, 130);
    b.Group("选股范围", 249, 153, 138, 107);
    b.Add("Button", kIdAdjust, "前复权数据", 396, 159, 58, 9, BS_AUTOCHECKBOX | WS_TABSTOP);
    b.Add("ComboBox", kIdPeriod, "", 309, 265, 60, 97, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    b.Label("选择周期", 268, 268, 36, 8);
    // The tree lies within the tab control added next: it starts 12 units below the control's top,
    // leaving room for the tabs, and ends at 143 where the control ends at 145.
    b.Tree(kIdConditionTree, 7, 19, 152, 124);
    b.Add("SysTabControl32", kIdFormulaTabs, "", 7, 7, 154, 138, WS_TABSTOP);
    b.Add("SysListView32", kIdConditionList, "", 234, 17, 219, 85,
          WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL);
    b.Add("ComboBox", kIdFirstLine, "", 174, 201, 64, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    b.Add("ComboBox", kIdCompare, "", 174, 220, 64, 108, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    // Unlike the two boxes above, which only offer their list entries, CBS_DROPDOWN also lets the
    // user type a value here.
    b.Add("ComboBox", kIdSecondLine, "", 174, 242, 64, 91, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP);
    b.Tree(kIdScopeTree, 254, 161, 129, 96);
    b.Add("SysDateTimePick32", kIdBeginDate, "", 174, 177, 64, 14, WS_TABSTOP | DTS_SHORTDATEFORMAT);
    b.Label("指定日期：", 174, 166, 60, 8);
    b.Button(kIdRun, "执行选股", 403, 254, 50, 14);
    b.Add("msctls_progress32", kIdProgress, "", 234, 132, 113, 13, WS_BORDER);
    b.Add("Edit", kIdResultText, "", 349, 131, 104, 19, WS_BORDER | ES_MULTILINE | ES_READONLY);
    // WS_GROUP here opens the radio group and WS_GROUP on the note closes it, so choosing one of
    // these two buttons clears just the other. An item inserted between them would join the group.
    b.Add("Button", kIdAllAnd, "全部条件相与", 261, 106, 64, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
    b.Add("Button", kIdAllOr, "全部条件相或", 329, 106, 64, 10, BS_AUTORADIOBUTTON);
    b.Add("Static", kIdNote, "选股在下载的本地数据中进行，请确保数据完整", 262, 118, 182, 10,
          SS_LEFT | WS_GROUP);
    return b.t;
}

}  // namespace

HINSTANCE SelResources() {
    // The lambda runs on the first call only; later calls return the same handle without
    // registering again. A dialog or tree needs this call before it asks for these templates or
    // icons.
    static const HINSTANCE library = [] {
        HINSTANCE lib = platform::ui::ResourceLibrary(kLibraryName);
        const std::string folder = platform::ProgramFolder() + "\\definesys\\condselect\\";
        const struct {
            UINT id;
            const char* file;
        } icons[] = {{217, "tree_root.png"},
                     {216, "tree_group.png"},
                     {309, "tree_system.png"},
                     {399, "tree_user.png"},
                     {400, "tree_locked.png"}};
        // Ties each icon number to its image under the program folder, so that an icon request for
        // 217 in this library leads to tree_root.png.
        for (const auto& icon : icons)
            platform::ui::SetImageResourceFile(lib, RT_ICON, MAKEINTRESOURCE(icon.id), folder + icon.file);
        platform::ui::SetDialogTemplate(lib, MAKEINTRESOURCE(kSmartTemplate), SmartTemplate());
        platform::ui::SetDialogTemplate(lib, MAKEINTRESOURCE(kNarrowTemplate), NarrowTemplate());
        platform::ui::SetDialogTemplate(lib, MAKEINTRESOURCE(kCompositeTemplate), CompositeTemplate());
        return lib;
    }();
    return library;
}

}  // namespace condselect
