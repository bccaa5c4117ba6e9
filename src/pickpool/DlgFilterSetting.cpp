/*
 * Lets the user edit the filter attached to a button through a dialog whose template is built in
 * code. Opening copies the filter into member variables and from there into the controls; OK runs
 * the way back. Bind pairs the members with the fields of one filter, and the load and store steps
 * walk those pairs, so Bind must come before either. Input is first stored in a scratch filter and
 * checked there, and the button's filter is changed and saved only after that succeeds.
 */
#include "src/pickpool/DlgFilterSetting.h"

#include "src/pickpool/FilterButtons.h"
#include "src/pickpool/PoolFilter.h"

#include "platform/afx/DataExchange.h"
#include "platform/controls/Button.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/controls/MessageBox.h"
#include "platform/user/Resources.h"

namespace pickpool {

namespace {

using platform::ui::AddDialogItem;
using platform::ui::DialogTemplate;
using platform::ui::DlgRect;

// The labels share this id, so no code can address one of them by id.
constexpr UINT kNoId = 0xFFFF;
constexpr DWORD kEdit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// An auto check box toggles itself, so the dialog needs no click handler and reads the state at
// the data exchange.
constexpr DWORD kCheck = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;

void Label(DialogTemplate& t, const char* text, int x, int y, int cx = 60) {
    // The label sits two units lower and is ten high, so it ends level with the twelve-unit
    // controls of its row: at y 20 both end at 32.
    AddDialogItem(t, "Static", kNoId, text, DlgRect(x, y + 2, cx, 10), WS_VISIBLE);
}

DialogTemplate FilterSettingTemplate() {
    DialogTemplate t = platform::ui::DialogFrame("设置过滤条件窗口", 350, 268,
                                                 platform::ui::kModalDialogStyle, "MS Shell Dlg", 8);
    struct RangeRow {
        int y;
        const char* title;
        UINT check, max, min;
        int checkX, labelShift;
    };
    // The ids link the controls to DoDataExchange, which repeats them as plain numbers. An id used
    // there has to be changed in both places, and max comes before min in each row.
    const RangeRow rows[] = {
        {20, "涨幅", 5002, 5000, 5001, 115, 0},     {34, "量比", 5005, 5003, 5004, 115, 0},
        {48, "换手率", 5008, 5006, 5007, 115, 0},   {62, "获利", 5011, 5009, 5010, 115, 0},
        {76, "转多天数", 5014, 5012, 5013, 115, 0}, {90, "机构次数", 5017, 5015, 5016, 115, 0},
        {105, "价格", 5021, 5032, 5024, 116, 1},
    };
    for (const RangeRow& r : rows) {
        Label(t, r.title, 48, r.y);
        AddDialogItem(t, "Button", r.check, "忽略", DlgRect(r.checkX, r.y, 40, 12), kCheck);
        Label(t, "最大:", 161 + r.labelShift, r.y, 26);
        AddDialogItem(t, "Edit", r.max, "", DlgRect(188, r.y, 44, 12), kEdit);
        Label(t, "最小:", 241 + r.labelShift, r.y, 26);
        AddDialogItem(t, "Edit", r.min, "", DlgRect(268, r.y, 44, 12), kEdit);
    }
    struct DateRow {
        int y;
        const char* title;
        UINT check, days;
    };
    const DateRow dates[] = {
        {121, "入选日期", 5018, 5027}, {135, "机构日期", 5019, 5034}, {150, "热点日期", 5020, 5035}};
    for (const DateRow& d : dates) {
        Label(t, d.title, 45, d.y);
        AddDialogItem(t, "Button", d.check, "忽略", DlgRect(113, d.y, 40, 12), kCheck);
        Label(t, "偏离天数:", 160, d.y, 50);
        AddDialogItem(t, "Edit", d.days, "", DlgRect(212, d.y, 58, 12), kEdit);
    }
    Label(t, "输入\"00001;000002\" 代表xx行业", 47, 173, 255);
    Label(t, "行业", 44, 189, 40);
    AddDialogItem(t, "Button", 5022, "忽略", DlgRect(97, 189, 40, 12), kCheck);
    AddDialogItem(t, "Edit", 5025, "", DlgRect(149, 189, 178, 12), kEdit);
    Label(t, "输入\"00001;000002\" 代表xx概念", 43, 204, 255);
    Label(t, "概念", 48, 221, 40);
    AddDialogItem(t, "Button", 5023, "忽略", DlgRect(105, 221, 40, 12), kCheck);
    AddDialogItem(t, "Edit", 5026, "", DlgRect(151, 221, 174, 12), kEdit);
    // IDOK and IDCANCEL are the standard command ids, which a dialog routes to OnOK and OnCancel;
    // the default style makes Enter press the first.
    AddDialogItem(t, "Button", IDOK, "确定", DlgRect(99, 238, 50, 14),
                  WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    AddDialogItem(t, "Button", IDCANCEL, "取消", DlgRect(189, 240, 50, 14),
                  WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
    return t;
}

}  // namespace

HINSTANCE RegisterResources() {
    // Built once, on the first call, and needed before a dialog is created: the constructor passes
    // only the template's id, which must be found in the library by then.
    static HINSTANCE library = [] {
        HINSTANCE lib = platform::ui::ResourceLibrary(kResourceLibrary);
        platform::ui::SetDialogTemplate(lib, MAKEINTRESOURCE(IDD_FILTER_SETTING), FilterSettingTemplate());
        return lib;
    }();
    return library;
}

}  // namespace pickpool

CDlgFilterSetting::CDlgFilterSetting(CWnd* pParent) : CMyDialog(pickpool::IDD_FILTER_SETTING, pParent) {}

// One routine serves both directions: UpdateData(FALSE) fills the controls from the members and
// UpdateData(TRUE) reads them back. A failed conversion or range check ends the exchange there, so
// the members after it keep their old values.
void CDlgFilterSetting::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Check(pDX, 5002, m_nRiseIgnore);
    DDX_Check(pDX, 5005, m_nVolIgnore);
    DDX_Check(pDX, 5008, m_nTurnIgnore);
    DDX_Check(pDX, 5011, m_nProfitIgnore);
    DDX_Check(pDX, 5014, m_nDaysIgnore);
    DDX_Check(pDX, 5017, m_nCountIgnore);
    DDX_Check(pDX, 5021, m_nPriceIgnore);
    DDX_Check(pDX, 5018, m_nSelectIgnore);
    DDX_Check(pDX, 5019, m_nOrgIgnore);
    DDX_Check(pDX, 5020, m_nHotIgnore);
    DDX_Check(pDX, 5022, m_nIndustryIgnore);
    DDX_Check(pDX, 5023, m_nConceptIgnore);
    const std::pair<UINT, int*> ints[] = {
        {5012, &m_nDaysMax}, {5013, &m_nDaysMin}, {5015, &m_nCountMax}, {5016, &m_nCountMin}};
    for (const auto& [id, value] : ints) {
        DDX_Text(pDX, static_cast<int>(id), *value);
        // A range check has to follow the DDX_Text of its own control directly, because a failure
        // puts the focus on the control exchanged last.
        DDV_MinMaxInt(pDX, *value, -10000, 10000);
    }
    const std::pair<UINT, float*> floats[] = {
        {5000, &m_fRiseMax}, {5001, &m_fRiseMin}, {5003, &m_fVolMax},    {5004, &m_fVolMin},
        {5006, &m_fTurnMax}, {5007, &m_fTurnMin}, {5009, &m_fProfitMax}, {5010, &m_fProfitMin}};
    for (const auto& [id, value] : floats) {
        DDX_Text(pDX, static_cast<int>(id), *value);
        DDV_MinMaxFloat(pDX, *value, -10000.0f, 10000.0f);
    }
    // The two lists travel as raw text; ConfirmVariables parses them into block ids.
    DDX_Text(pDX, 5025, m_strIndustry);
    DDX_Text(pDX, 5026, m_strConcept);
    const std::pair<UINT, int*> days[] = {{5027, &m_nSelectDays}, {5034, &m_nOrgDays}, {5035, &m_nHotDays}};
    for (const auto& [id, value] : days) {
        DDX_Text(pDX, static_cast<int>(id), *value);
        DDV_MinMaxInt(pDX, *value, 0, 1000);
    }
}

// Points the pairs at f, replacing those of the filter bound before. Only addresses are kept, so f
// must be alive whenever LoadVariables or StoreVariables runs. The industry and concept lists are
// not among the pairs, as they need converting between text and ids.
void CDlgFilterSetting::Bind(PoolFilter& f) {
    m_ignoreBinds = {
        {&m_nRiseIgnore, &f.ignore[kPoolRise]},         {&m_nVolIgnore, &f.ignore[kPoolVolumeRatio]},
        {&m_nTurnIgnore, &f.ignore[kPoolTurnover]},     {&m_nProfitIgnore, &f.ignore[kPoolProfit]},
        {&m_nDaysIgnore, &f.ignore[kPoolDays]},         {&m_nCountIgnore, &f.ignore[kPoolOrgCount]},
        {&m_nHotIgnore, &f.ignore[kPoolHotDate]},       {&m_nOrgIgnore, &f.ignore[kPoolOrgDate]},
        {&m_nSelectIgnore, &f.ignore[kPoolSelectDate]}, {&m_nIndustryIgnore, &f.ignore[kPoolIndustry]},
        {&m_nConceptIgnore, &f.ignore[kPoolConcept]},
    };
    m_floatBinds = {
        {&m_fRiseMax, &f.upper.rise},       {&m_fRiseMin, &f.lower.rise},
        {&m_fVolMax, &f.upper.volumeRatio}, {&m_fVolMin, &f.lower.volumeRatio},
        {&m_fTurnMax, &f.upper.turnover},   {&m_fTurnMin, &f.lower.turnover},
        {&m_fProfitMax, &f.upper.profit},   {&m_fProfitMin, &f.lower.profit},
    };
    m_intBinds = {
        {&m_nDaysMax, &f.upper.daysLong},    {&m_nDaysMin, &f.lower.daysLong},
        {&m_nCountMax, &f.upper.orgCount},   {&m_nCountMin, &f.lower.orgCount},
        {&m_nHotDays, &f.hotDateDays},       {&m_nOrgDays, &f.orgDateDays},
        {&m_nSelectDays, &f.selectDateDays},
    };
}

void CDlgFilterSetting::LoadVariables() {
    for (auto& [var, field] : m_ignoreBinds) *var = *field;
    for (auto& [var, field] : m_floatBinds) *var = *field;
    for (auto& [var, field] : m_intBinds) *var = *field;
}

void CDlgFilterSetting::StoreVariables() {
    for (auto& [var, field] : m_ignoreBinds) *field = *var;
    for (auto& [var, field] : m_floatBinds) *field = *var;
    for (auto& [var, field] : m_intBinds) *field = *var;
}

BOOL CDlgFilterSetting::OnInitDialog() {
    CMyDialog::OnInitDialog();
    if (m_pButton && m_pButton->filter) {
        // The members receive the filter's values only after the base class has done its own
        // initialisation, so the UpdateData(FALSE) below is needed to bring them into the
        // controls. Without a button or filter the members keep their initial values.
        Bind(*m_pButton->filter);
        LoadVariables();
        m_strIndustry = PoolFilter::FormatBlockIdList(m_pButton->filter->industryIds);
        m_strConcept = PoolFilter::FormatBlockIdList(m_pButton->filter->conceptIds);
        UpdateData(FALSE);
    }
    return TRUE;
}

void CDlgFilterSetting::Prompt(const CString& text) {
    MessageBox(text, "提示", MB_OK);
}

// Returns true only when the input has passed and been saved. The first failure is reported in a
// message and ends the check, with the button's filter still unchanged.
bool CDlgFilterSetting::ConfirmVariables() {
    if (!m_pButton || !m_pButton->filter) return false;
    PoolFilter scratch(1);
    Bind(scratch);
    StoreVariables();
    int failed = 0;
    // On failure the call sets failed to the criterion at fault, which selects the title shown in
    // the message.
    if (!scratch.CheckBounds(failed)) {
        CString text;
        text.Format("%s 参数填写错误，请检查", PoolFilter::GetPoolTitle(failed).GetString());
        Prompt(text);
        return false;
    }
    CString rejected;
    // An ignored criterion skips the test, so faulty text in its box does not block OK. Otherwise
    // rejected brings back the part that could not be accepted, for the message.
    if (!m_nIndustryIgnore &&
        !PoolFilter::ParseBlockIdList(m_strIndustry, scratch.industryIds, BlockKind::Industry, rejected)) {
        Prompt("行业:" + rejected + ",输入有误，请重新输入");
        return false;
    }
    if (!m_nConceptIgnore &&
        !PoolFilter::ParseBlockIdList(m_strConcept, scratch.conceptIds, BlockKind::Concept, rejected)) {
        Prompt("概念:" + rejected + ",输入有误，请重新输入");
        return false;
    }
    PoolFilter& target = *m_pButton->filter;
    // Binding again turns the same StoreVariables from the scratch filter to the real one. The
    // lists are then parsed a second time because the first results went into scratch, and Save
    // comes last so that it writes the complete set.
    Bind(target);
    StoreVariables();
    PoolFilter::ParseBlockIdList(m_strIndustry, target.industryIds, BlockKind::Industry, rejected);
    PoolFilter::ParseBlockIdList(m_strConcept, target.conceptIds, BlockKind::Concept, rejected);
    target.Save();
    return true;
}

void CDlgFilterSetting::OnOK() {
    // Either failure returns before the base class's OnOK, so the dialog stays open with the
    // user's input for correction.
    if (!UpdateData(TRUE)) return;
    if (!ConfirmVariables()) return;
    CMyDialog::OnOK();
}
