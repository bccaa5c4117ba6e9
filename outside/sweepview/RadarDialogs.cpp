#include "outside/sweepview/RadarDialogs.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/DataExchange.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/controls/ListBox.h"
#include "platform/user/Resources.h"

#include <cstdio>
#include <mutex>

namespace sweepview {

namespace {

using platform::ui::DialogItemTemplate;
using platform::ui::DialogTemplate;
using platform::ui::DlgRect;

constexpr const char* kMarketKinds[6] = {"大笔买入", "大笔卖出", "快速拉升",
                                         "快速下跌", "封涨停板", "封跌停板"};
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

void Add(DialogTemplate& t, const char* cls, UINT id, const char* text, RECT r, DWORD style) {
    t.items.push_back(DialogItemTemplate{cls, id, text, r, style | WS_CHILD | WS_VISIBLE, 0});
}

void AddOkCancel(DialogTemplate& t, int right, int y) {
    Add(t, "Button", IDOK, "确定", DlgRect(right - 110, y, 50, 14), BS_DEFPUSHBUTTON | WS_TABSTOP);
    Add(t, "Button", IDCANCEL, "取消", DlgRect(right - 55, y, 50, 14), BS_PUSHBUTTON | WS_TABSTOP);
}

}  // namespace

void RegisterTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        HINSTANCE library = platform::ui::ResourceLibrary("sweepview.dll");

        DialogTemplate radar = Frame("雷达", 200, 140);
        radar.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        Add(radar, "ListBox", kIdList, "", DlgRect(5, 5, 190, 130),
            WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT);
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(kRadarDialog), radar);

        DialogTemplate set = Frame("市场雷达设置", 180, 110);
        Add(set, "Button", 0xFFFF, "监视的异动", DlgRect(5, 4, 170, 78), BS_GROUPBOX);
        for (UINT i = 0; i < 6; ++i) {
            Add(set, "Button", kIdSwitchFirst + i, kMarketKinds[i],
                DlgRect(14 + static_cast<int>(i % 2) * 80, 18 + static_cast<int>(i / 2) * 20, 72, 12),
                BS_AUTOCHECKBOX | WS_TABSTOP);
        }
        AddOkCancel(set, 175, 90);
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(kRadarSetDialog), set);

        DialogTemplate list = Frame("条件预警设置", 220, 150);
        Add(list, "ListBox", kIdList, "", DlgRect(5, 5, 210, 118),
            WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT);
        AddOkCancel(list, 215, 130);
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(kUserRadarSetDialog), list);

        DialogTemplate edit = Frame("条件预警", 200, 170);
        Add(edit, "Static", 0xFFFF, "预警类型", DlgRect(8, 9, 40, 10), SS_LEFT);
        Add(edit, "ComboBox", kIdKind, "", DlgRect(60, 6, 100, 60),
            CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
        for (UINT i = 0; i < 6; ++i) {
            const int y = 26 + static_cast<int>(i) * 18;
            Add(edit, "Button", kIdSwitchFirst + i, kSwitchTexts[i], DlgRect(8, y, 70, 12),
                BS_AUTOCHECKBOX | WS_TABSTOP);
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
    sweepview::RegisterTemplates();
    const DWORD watched = g_MypRadar ? g_MypRadar->m_dwPendingCondition : 0x3F;
    for (int i = 0; i < 6; ++i) m_bKind[i] = (watched >> i) & 1;
}

BOOL CRadarSetDiaglog::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int i = 0; i < 6; ++i) CheckDlgButton(static_cast<int>(sweepview::kIdSwitchFirst) + i, m_bKind[i]);
    return TRUE;
}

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
}

BOOL CUserRadarSetDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CWnd* list = GetDlgItem(sweepview::kIdList);
    if (list && g_MypUserRadar) {
        for (const UserRadarCondition& c : g_MypUserRadar->m_arrCondition) {
            char line[128];
            std::snprintf(line, sizeof line, "%07ld  %s  条件 %06X", static_cast<long>(c.lStockID),
                          c.nKind >= 1 && c.nKind <= 3 ? sweepview::kConditionKinds[c.nKind - 1] : "",
                          c.nBits);
            list->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        }
    }
    return TRUE;
}

// ---- CUserRadarUpdataDialog ------------------------------------------------------------------

CUserRadarUpdataDialog::CUserRadarUpdataDialog(LONG lStockID, CWnd* pParent)
    : CDialog(sweepview::kUserRadarUpdataDialog, pParent), m_lStockID(lStockID) {
    sweepview::RegisterTemplates();
}

BOOL CUserRadarUpdataDialog::OnInitDialog() {
    if (CWnd* kinds = GetDlgItem(sweepview::kIdKind)) {
        for (const char* kind : sweepview::kConditionKinds)
            kinds->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind));
    }
    char caption[64];
    std::snprintf(caption, sizeof caption, "条件预警 %07ld", static_cast<long>(m_lStockID));
    SetWindowText(caption);
    return CDialog::OnInitDialog();  // fills the controls from the members
}

void CUserRadarUpdataDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < 6; ++i) DDX_Check(pDX, static_cast<int>(sweepview::kIdSwitchFirst) + i, m_bSwitch[i]);
    for (int i = 0; i < 4; ++i)
        DDX_Text(pDX, static_cast<int>(sweepview::kIdThresholdFirst) + i, m_fValue[i]);
    DDX_CBIndex(pDX, static_cast<int>(sweepview::kIdKind), m_nKind);
}
