/*
 * Builds the dialog templates in code and runs the radars' setting dialogs on top of them. Each
 * dialog works on its own copy of the settings, taken in its constructor or through Preset, and OK
 * hands that copy back, so Cancel leaves the radar objects untouched. The condition list opens the
 * alert editor on one record: Preset loads it, data exchange moves the values to and from the
 * controls, and ApplyTo writes the result back to the list's copy. One index from 0 to 5 ties
 * together a box's text, its control id and its alert bit.
 */
#include "outside/sweepview/RadarDialogs.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/DataExchange.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/controls/ListBox.h"
#include "platform/user/Resources.h"

#include <algorithm>
#include <mutex>

namespace sweepview {

namespace {

using platform::ui::DialogItemTemplate;
using platform::ui::DialogTemplate;
using platform::ui::DlgRect;

// In the order of kAlertBits, since box i switches bit i. The first four take a threshold; the
// last two are plain switches.
constexpr const char* kSwitchTexts[6] = {"股价高于",    "股价低于", "涨幅超过(%)",
                                         "跌幅超过(%)", "大单成交", "涨跌停"};

DialogTemplate Frame(const char* caption, int width, int height) {
    DialogTemplate t;
    t.caption = caption;
    t.fontName = "宋体";
    t.fontSize = 9;
    t.rect = RECT{0, 0, width, height};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    return t;
}

// Adds the child and visible styles itself, so callers pass just the control's own styles.
void Add(DialogTemplate& t, const char* cls, UINT id, const char* text, RECT r, DWORD style) {
    t.items.push_back(DialogItemTemplate{cls, id, text, r, style | WS_CHILD | WS_VISIBLE, 0});
}

// Lays the pair out leftwards from the right edge with 5 units to spare: right = 175 puts OK at 65
// to 115 and Cancel at 120 to 170.
void AddOkCancel(DialogTemplate& t, int right, int y) {
    Add(t, "Button", IDOK, "确定", DlgRect(right - 110, y, 50, 14), BS_DEFPUSHBUTTON | WS_TABSTOP);
    Add(t, "Button", IDCANCEL, "取消", DlgRect(right - 55, y, 50, 14), BS_PUSHBUTTON | WS_TABSTOP);
}

}  // namespace

void RegisterTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        HINSTANCE library = platform::ui::ResourceLibrary("sweepview.dll");

        // The list window: its grid is made by the window; the buttons are placed as it is sized.
        DialogTemplate radar = Frame("雷达", 300, 180);
        // Replaces the style from Frame: a sizing border instead of the fixed modal frame, as this
        // window can be resized.
        radar.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
        Add(radar, "Button", kIdSettings, "设置...", DlgRect(100, 160, 50, 14), BS_PUSHBUTTON | WS_TABSTOP);
        Add(radar, "Button", kIdSwitch, "关闭", DlgRect(160, 160, 50, 14), BS_PUSHBUTTON | WS_TABSTOP);
        Add(radar, "Button", kIdClear, "清空", DlgRect(220, 160, 50, 14), BS_PUSHBUTTON | WS_TABSTOP);
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(kRadarDialog), radar);

        DialogTemplate set = Frame("市场雷达设置", 180, 110);
        Add(set, "Button", 0xFFFF, "监视的异动", DlgRect(5, 4, 170, 78), BS_GROUPBOX);
        // Two columns and three rows, filled row by row: box 3 has column 1 and row 1, so it
        // stands at x = 94, y = 38.
        for (UINT i = 0; i < 6; ++i) {
            Add(set, "Button", kIdSwitchFirst + i, CRadar::KindText(static_cast<int>(i)),
                DlgRect(14 + static_cast<int>(i % 2) * 80, 18 + static_cast<int>(i / 2) * 20, 72, 12),
                BS_AUTOCHECKBOX | WS_TABSTOP);
        }
        AddOkCancel(set, 175, 90);
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(kRadarSetDialog), set);

        DialogTemplate list = Frame("条件预警设置", 260, 150);
        // Without LBS_SORT, so a line's index stays the index of its record in m_conditions.
        // LBS_NOTIFY is needed for the double-click that opens the editor.
        Add(list, "ListBox", kIdList, "", DlgRect(5, 5, 250, 118),
            WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_TABSTOP);
        Add(list, "Button", kIdEdit, "修改...", DlgRect(5, 130, 45, 14), BS_PUSHBUTTON | WS_TABSTOP);
        Add(list, "Button", kIdDelete, "删除", DlgRect(55, 130, 45, 14), BS_PUSHBUTTON | WS_TABSTOP);
        AddOkCancel(list, 255, 130);
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(kUserRadarSetDialog), list);

        DialogTemplate edit = Frame("条件预警", 200, 170);
        Add(edit, "Static", 0xFFFF, "预警类型", DlgRect(8, 9, 40, 10), SS_LEFT);
        Add(edit, "ComboBox", kIdKind, "", DlgRect(60, 6, 100, 60),
            CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
        for (UINT i = 0; i < 6; ++i) {
            const int y = 26 + static_cast<int>(i) * 18;
            Add(edit, "Button", kIdSwitchFirst + i, kSwitchTexts[i], DlgRect(8, y, 70, 12),
                BS_AUTOCHECKBOX | WS_TABSTOP);
            // Just the first four alerts have a threshold edit, which keeps the ids within
            // 1011..1014 and matches the four elements of m_fValue.
            if (i < 4)
                Add(edit, "Edit", kIdThresholdFirst + i, "", DlgRect(90, y - 1, 60, 12),
                    ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
        }
        AddOkCancel(edit, 195, 150);
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(kUserRadarUpdataDialog), edit);
    });
}

}  // namespace sweepview

// ---- CRadarSetDiaglog ------------------------------------------------------------------------

CRadarSetDiaglog::CRadarSetDiaglog(CWnd* pParent) : CDialog(sweepview::kRadarSetDialog, pParent) {
    // The base class has taken the template's id by now; the template itself must be registered
    // before the dialog is run.
    sweepview::RegisterTemplates();
    // Starts from the pending kinds, not those in effect, so a choice already confirmed shows
    // again even if SetCondition has not run yet. Without a radar object all six kinds are ticked.
    const DWORD watched = g_MypRadar ? g_MypRadar->m_dwPendingCondition : 0x3F;
    for (int i = 0; i < 6; ++i) m_bKind[i] = (watched >> i) & 1;
}

BOOL CRadarSetDiaglog::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int i = 0; i < 6; ++i) CheckDlgButton(static_cast<int>(sweepview::kIdSwitchFirst) + i, m_bKind[i]);
    return TRUE;
}

// Packs box i into bit i: boxes 0 and 3 ticked give 0x9. The mask goes to the pending field, and
// the radar keeps its present kinds until SetCondition.
void CRadarSetDiaglog::OnOK() {
    DWORD watched = 0;
    for (int i = 0; i < 6; ++i) {
        m_bKind[i] = IsDlgButtonChecked(static_cast<int>(sweepview::kIdSwitchFirst) + i) ? 1 : 0;
        if (m_bKind[i]) watched |= 1u << i;
    }
    if (g_MypRadar) g_MypRadar->m_dwPendingCondition = watched;
    CDialog::OnOK();
}

// ---- CUserRadarSetDialog ---------------------------------------------------------------------

CUserRadarSetDialog::CUserRadarSetDialog(CWnd* pParent) : CDialog(sweepview::kUserRadarSetDialog, pParent) {
    sweepview::RegisterTemplates();
    if (g_MypUserRadar) m_conditions = g_MypUserRadar->m_arrCondition;
}

BOOL CUserRadarSetDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    Fill();
    return TRUE;
}

void CUserRadarSetDialog::Fill() {
    CWnd* list = GetDlgItem(sweepview::kIdList);
    if (!list) return;
    // Read before the reset, which clears the selection.
    const int selected = static_cast<int>(list->SendMessage(LB_GETCURSEL));
    list->SendMessage(LB_RESETCONTENT);
    for (const UserRadarCondition& c : m_conditions) {
        // A stock missing from the table is still listed, by the last six digits of its id:
        // 1000001 shows as 000001.
        const CStock* stock = g_MyGetStock(c.lStockID);
        CString line;
        if (stock)
            line = stock->GetCode() + " " + stock->GetName();
        else
            line.Format("%06ld", static_cast<long>(c.lStockID % 1000000));
        line += "  " + sweepview::ConditionText(c);
        list->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetString()));
    }
    const int count = static_cast<int>(m_conditions.size());
    if (count > 0) list->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(std::clamp(selected, 0, count - 1)));
}

void CUserRadarSetDialog::EditLine(int line) {
    if (line < 0 || line >= static_cast<int>(m_conditions.size())) return;
    // This reference is held while the editor runs, so m_conditions must not grow or shrink until
    // ApplyTo has finished.
    UserRadarCondition& c = m_conditions[static_cast<size_t>(line)];
    CUserRadarUpdataDialog editor(c.lStockID, this);
    editor.Preset(c);
    if (editor.DoModal() != IDOK) return;
    editor.ApplyTo(c);
    Fill();
}

void CUserRadarSetDialog::DeleteLine(int line) {
    if (line < 0 || line >= static_cast<int>(m_conditions.size())) return;
    m_conditions.erase(m_conditions.begin() + line);
    Fill();
}

void CUserRadarSetDialog::OnOK() {
    // Replaces the edited list alone; the conditions in effect change with UpdateCondition.
    if (g_MypUserRadar) g_MypUserRadar->m_arrCondition = m_conditions;
    CDialog::OnOK();
}

BOOL CUserRadarSetDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    CWnd* list = GetDlgItem(sweepview::kIdList);
    // Is -1 when no line is selected, which EditLine and DeleteLine both turn away.
    const int line = list ? static_cast<int>(list->SendMessage(LB_GETCURSEL)) : -1;
    if ((id == sweepview::kIdEdit && code == BN_CLICKED) ||
        (id == sweepview::kIdList && code == LBN_DBLCLK)) {
        EditLine(line);
        return TRUE;
    }
    if (id == sweepview::kIdDelete && code == BN_CLICKED) {
        DeleteLine(line);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// ---- CUserRadarUpdataDialog ------------------------------------------------------------------

CUserRadarUpdataDialog::CUserRadarUpdataDialog(LONG lStockID, CWnd* pParent)
    : CDialog(sweepview::kUserRadarUpdataDialog, pParent), m_lStockID(lStockID) {
    sweepview::RegisterTemplates();
}

// Copies thresholds for set bits alone; the others keep the editor's 0, whatever the record still
// holds for them.
void CUserRadarUpdataDialog::Preset(const UserRadarCondition& c) {
    for (int i = 0; i < 6; ++i) {
        m_bSwitch[i] = (c.nBits & sweepview::kAlertBits[i]) ? 1 : 0;
        if (i < 4 && m_bSwitch[i]) m_fValue[i] = c.fValue[i];
    }
    // Kinds 1 to 3 become selections 0 to 2. A record with kind 0 gives -1, no selection, and
    // ApplyTo turns that back into 0.
    m_nKind = c.nKind - 1;
}

void CUserRadarUpdataDialog::ApplyTo(UserRadarCondition& c) const {
    int bits = 0;
    for (int i = 0; i < 6; ++i) {
        if (!m_bSwitch[i]) continue;
        // A threshold switch left at 0 is dropped: with switches 0 and 4 on and threshold 0 empty
        // of a positive value, just kAlertBits[4] is set. If no bit remains, the record still
        // stays in the list.
        if (i >= 4 || m_fValue[i] > 0) bits |= sweepview::kAlertBits[i];
    }
    c.nBits = bits;
    for (int i = 0; i < 4; ++i)
        if (bits & sweepview::kAlertBits[i]) c.fValue[i] = m_fValue[i];
    c.nKind = static_cast<BYTE>(m_nKind + 1);
}

BOOL CUserRadarUpdataDialog::OnInitDialog() {
    // The kinds must be in the list before the base class runs the data exchange, which selects
    // one of them by index.
    if (CWnd* kinds = GetDlgItem(sweepview::kIdKind)) {
        for (const char* kind : sweepview::kConditionKinds)
            kinds->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind));
    }
    // The stock as a person knows it: its code and name.
    CString caption = "条件预警 ";
    if (const CStock* stock = g_MyGetStock(m_lStockID)) {
        caption += stock->GetCode() + " " + stock->GetName();
    } else {
        CString code;
        code.Format("%06ld", static_cast<long>(m_lStockID % 1000000));
        caption += code;
    }
    SetWindowText(caption);
    return CDialog::OnInitDialog();  // fills the controls from the members
}

void CUserRadarUpdataDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Serves both directions: members to controls when the dialog opens, controls to members on
    // OK. ApplyTo therefore sees what was typed once DoModal has returned IDOK.
    for (int i = 0; i < 6; ++i) DDX_Check(pDX, static_cast<int>(sweepview::kIdSwitchFirst) + i, m_bSwitch[i]);
    for (int i = 0; i < 4; ++i)
        DDX_Text(pDX, static_cast<int>(sweepview::kIdThresholdFirst) + i, m_fValue[i]);
    DDX_CBIndex(pDX, static_cast<int>(sweepview::kIdKind), m_nKind);
}
