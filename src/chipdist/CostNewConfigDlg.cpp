/*
 * Builds the settings dialog's template in code and lets the user edit one record, m_config, which
 * starts from the defaults. Tables tie control ids to their buttons and record fields, so setup
 * and the colour handler loop over them instead of naming each control. Edits go straight into
 * m_config, and the list is then rebuilt from it and the selection put back. Cancelling does not
 * undo those edits, so a caller must look at the dialog's result before using the record.
 */
#include "src/chipdist/CostNewConfigDlg.h"

#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/afx/MessageTable.h"
#include "platform/afx/Button.h"
#include "platform/afx/Edit.h"
#include "platform/afx/MessageBox.h"
#include "platform/user/Resources.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct Label {
    const char* text;
    RECT rect;
};

// The dialog's statics (x, y, w, h in dialog units, turned into rectangles below).
constexpr Label kLabels[] = {
    {"天数", {184, 33, 22, 8}},
    {"近期颜色", {181, 55, 36, 8}},
    {"当前价格线颜色", {19, 88, 58, 8}},
    {"20%获利筹码线颜色", {19, 110, 73, 8}},
    {"50%获利筹码线颜色", {19, 132, 75, 8}},
    {"80%获利筹码线颜色", {19, 154, 75, 8}},
    {"获利盘颜色", {152, 110, 44, 8}},
    {"亏损盘颜色", {152, 132, 50, 8}},
};

struct ColorButtonPlace {
    UINT id;
    RECT rect;
};
// The order matters: OnInitDialog pairs entry i with button i of its own array, starting with the
// day button. A new entry needs its counterpart there at the same position.
constexpr ColorButtonPlace kColorButtons[] = {
    {CCostNewConfigDlg::IDC_COLOR_DAY, {227, 52, 35, 14}},
    {CCostNewConfigDlg::IDC_COLOR_PRICE, {107, 84, 33, 14}},
    {CCostNewConfigDlg::IDC_COLOR_20, {107, 106, 33, 14}},
    {CCostNewConfigDlg::IDC_COLOR_50, {107, 128, 33, 14}},
    {CCostNewConfigDlg::IDC_COLOR_80, {107, 150, 33, 14}},
    {CCostNewConfigDlg::IDC_COLOR_WIN, {213, 106, 33, 14}},
    {CCostNewConfigDlg::IDC_COLOR_LOST, {213, 128, 33, 14}},
};

// The tables keep width and height in the right and bottom members, so both are added to the
// origin here: {227, 52, 35, 14} becomes {227, 52, 262, 66}.
RECT Box(const RECT& xywh) {
    return RECT{xywh.left, xywh.top, xywh.left + xywh.right, xywh.top + xywh.bottom};
}

// Runs its body once per process, through the initialiser of a function-local static; later
// dialogs find the template already set. The constructor calls it because the base class only gets
// the id IDD, and the template must exist under that id before the window is created.
void RegisterTemplate() {
    static const bool done = [] {
        using Item = platform::ui::DialogItemTemplate;
        platform::ui::DialogTemplate dialog = platform::ui::DialogFrame(
            "成本分布设置", 316, 209, platform::ui::kModalDialogStyle, "MS Shell Dlg", 8);
        const DWORD child = WS_CHILD | WS_VISIBLE;
        // Id -1 marks controls that no handler or lookup addresses; the labels below use it too.
        dialog.items.push_back(Item{"Button", static_cast<UINT>(-1), "当前成本统计", Box({21, 10, 281, 70}),
                                    child | BS_GROUPBOX});
        // LBS_SORT does not reorder these items, because CListBoxEBX::InsertItem adds them with
        // InsertString, which puts a string at the given index without sorting. The handlers
        // depend on that: list position i must stay day field i.
        dialog.items.push_back(Item{"ListBox", CCostNewConfigDlg::IDC_LIST_DAYS, "", Box({31, 20, 135, 56}),
                                    child | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_OWNERDRAWFIXED |
                                        LBS_HASSTRINGS | LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT});
        dialog.items.push_back(Item{"Edit", CCostNewConfigDlg::IDC_EDIT_DAYS, "", Box({212, 31, 30, 14}),
                                    child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL});
        dialog.items.push_back(Item{"Button", CCostNewConfigDlg::IDC_UPDATE, "更新", Box({255, 31, 35, 14}),
                                    child | WS_TABSTOP});
        for (const Label& label : kLabels)
            dialog.items.push_back(Item{"Static", static_cast<UINT>(-1), label.text, Box(label.rect), child});
        for (const ColorButtonPlace& b : kColorButtons)
            dialog.items.push_back(Item{"Button", b.id, "", Box(b.rect), child | WS_TABSTOP});
        dialog.items.push_back(Item{"Button", CCostNewConfigDlg::IDC_DEFAULTS, "恢复默认并保存",
                                    Box({212, 151, 73, 14}), child | WS_TABSTOP});
        dialog.items.push_back(
            Item{"Button", IDOK, "确定", Box({48, 183, 50, 14}), child | WS_TABSTOP | BS_DEFPUSHBUTTON});
        dialog.items.push_back(Item{"Button", IDCANCEL, "取消", Box({189, 182, 50, 14}), child | WS_TABSTOP});
        platform::ui::SetDialogTemplate(platform::ui::ResourceLibrary("chipdist.dll"),
                                        MAKEINTRESOURCE(CCostNewConfigDlg::IDD), dialog);
        return true;
    }();
    (void)done;
}

// Indexed by list position. The first item reads as a distribution from so many days ago, the
// other three as one within so many days.
constexpr const char* kDaySuffix[4] = {"天前成本分布", "天内成本分布", "天内成本分布", "天内成本分布"};

// The colour buttons of one field each (the day colour button shows the selected list item's).
struct FieldColour {
    UINT id;
    CColorButtonCost CCostNewConfigDlg::*button;
    int32_t tagCostConfig::*field;
};
// The day colour is left out because its target field depends on the list selection;
// OnColorChanged treats it separately.
constexpr FieldColour kFieldColours[] = {
    {CCostNewConfigDlg::IDC_COLOR_PRICE, &CCostNewConfigDlg::m_btnPrice, &tagCostConfig::colPriceCur},
    {CCostNewConfigDlg::IDC_COLOR_20, &CCostNewConfigDlg::m_btn20, &tagCostConfig::col20pes},
    {CCostNewConfigDlg::IDC_COLOR_50, &CCostNewConfigDlg::m_btn50, &tagCostConfig::col50pes},
    {CCostNewConfigDlg::IDC_COLOR_80, &CCostNewConfigDlg::m_btn80, &tagCostConfig::col80pes},
    {CCostNewConfigDlg::IDC_COLOR_WIN, &CCostNewConfigDlg::m_btnWin, &tagCostConfig::colWin},
    {CCostNewConfigDlg::IDC_COLOR_LOST, &CCostNewConfigDlg::m_btnLost, &tagCostConfig::colLost},
};

}  // namespace

CCostNewConfigDlg::CCostNewConfigDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_config(chipdist::CostConfigDefaults()) {
    RegisterTemplate();
}

CCostNewConfigDlg::~CCostNewConfigDlg() = default;

// Returns a pointer into m_config, so callers both read and write through it. GetCurSel's -1 for
// no selection gives null, which the handlers use as their check.
int32_t* CCostNewConfigDlg::DayOf(int i) {
    int32_t* days[4] = {&m_config.nDay1, &m_config.nDay2, &m_config.nDay3, &m_config.nDay4};
    return i >= 0 && i < 4 ? days[i] : nullptr;
}

int32_t* CCostNewConfigDlg::DayColorOf(int i) {
    int32_t* colours[4] = {&m_config.colDay1, &m_config.colDay2, &m_config.colDay3, &m_config.colDay4};
    return i >= 0 && i < 4 ? colours[i] : nullptr;
}

void CCostNewConfigDlg::BuildList() {
    // Without a window there is no list to fill; m_config keeps the values until OnInitDialog
    // builds it.
    if (!m_list.GetSafeHwnd()) return;
    m_list.RemoveAll();
    for (int i = 0; i < 4; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "%d%s", static_cast<int>(*DayOf(i)), kDaySuffix[i]);
        // XOR with 0xFFFFFF flips each colour channel for the text: background 0x0000FF gets text
        // 0xFFFF00.
        const auto colour = static_cast<COLORREF>(*DayColorOf(i));
        m_list.InsertItem(text, i, colour, colour ^ 0xFFFFFF, DT_VCENTER, 0, TRUE, 0);
    }
}

BOOL CCostNewConfigDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Subclassing must come before BuildList, which does nothing while m_list has no window
    // handle.
    m_list.SubclassDlgItem(IDC_LIST_DAYS, this);
    // The list was measured before it became ours: give it the height of its own measure.
    m_list.SetItemHeight(0, static_cast<UINT>(m_list.ItemHeight()));
    CColorButtonCost* buttons[] = {&m_btnDay, &m_btnPrice, &m_btn20,  &m_btn50,
                                   &m_btn80,  &m_btnWin,   &m_btnLost};
    for (size_t i = 0; i < std::size(buttons); ++i) buttons[i]->SubclassDlgItem(kColorButtons[i].id, this);

    BuildList();
    // Setting the selection from code sends no LBN_SELCHANGE, so ShowDay has to be called directly
    // to fill the day button and the edit box.
    m_list.SetCurSel(0);
    ShowDay(0);
    for (const FieldColour& c : kFieldColours)
        (this->*c.button).SetColor(static_cast<COLORREF>(m_config.*c.field));
    return TRUE;
}

const platform::ui::MessageTable* CCostNewConfigDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CCostNewConfigDlg>;
    // Two ranges are needed because the colour ids are not contiguous: 60037 and 60038, the edit
    // box and the list, lie between IDC_COLOR_PRICE and IDC_COLOR_20.
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::ControlRange<&CCostNewConfigDlg::OnColorChanged>(IDC_COLOR_DAY, IDC_COLOR_PRICE,
                                                              CColorButtonCost::kColorChanged),
        Map::ControlRange<&CCostNewConfigDlg::OnColorChanged>(IDC_COLOR_20, IDC_COLOR_LOST,
                                                              CColorButtonCost::kColorChanged),
        Map::Control<&CCostNewConfigDlg::OnSelChange>(IDC_LIST_DAYS, LBN_SELCHANGE),
        Map::Control<&CCostNewConfigDlg::OnUpdateDays>(IDC_UPDATE, BN_CLICKED),
        Map::Control<&CCostNewConfigDlg::OnDefaults>(IDC_DEFAULTS, BN_CLICKED),
    };
    static const platform::ui::MessageTable kTable(kEntries, CDialog::GetMessageTable());
    return &kTable;
}

// Dereferences both lookups unchecked, so the caller must have validated i, as OnSelChange does.
void CCostNewConfigDlg::ShowDay(int i) {
    m_btnDay.SetColor(static_cast<COLORREF>(*DayColorOf(i)));
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(*DayOf(i)));
    SetDlgItemText(IDC_EDIT_DAYS, text);
}

void CCostNewConfigDlg::OnSelChange() {
    const int i = m_list.GetCurSel();
    if (!DayOf(i)) return;
    ShowDay(i);
    m_btnDay.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Stores the button's new colour in the record. Only the day colour appears in the list, so only
// that branch rebuilds it.
void CCostNewConfigDlg::OnColorChanged(UINT id) {
    if (id == IDC_COLOR_DAY) {
        const int i = m_list.GetCurSel();
        if (!DayColorOf(i)) return;
        *DayColorOf(i) = static_cast<int32_t>(m_btnDay.GetColor());
        // The rebuild removes every item and the selection with them, so i is read beforehand and
        // selected again afterwards.
        BuildList();
        m_list.SetCurSel(i);
        return;
    }
    for (const FieldColour& c : kFieldColours)
        if (c.id == id) m_config.*c.field = static_cast<int32_t>((this->*c.button).GetColor());
}

void CCostNewConfigDlg::OnUpdateDays() {
    char text[256] = {};
    GetDlgItemText(IDC_EDIT_DAYS, text, sizeof text);
    // atoi stops at the first character that is not a digit and gives 0 when there is no number:
    // "30x" is taken as 30, while "abc" or an empty box is refused by the range check.
    const int days = std::atoi(text);
    if (days <= 0 || days >= 2000) {
        MessageBox("请输入一个在0-2000的值!", nullptr, MB_OK);
        return;
    }
    const int i = m_list.GetCurSel();
    if (!DayOf(i)) return;
    *DayOf(i) = days;
    BuildList();
    m_list.SetCurSel(i);
}

// The controls are not refreshed, since the dialog closes at once. Ending with IDOK makes the
// caller treat the defaults like confirmed settings.
void CCostNewConfigDlg::OnDefaults() {
    m_config = chipdist::CostConfigDefaults();
    EndDialog(IDOK);
}
