/*
 * Moves the general options between g_MySysConfig and the page's controls. The constructor
 * registers the resource library, OnInitDialog attaches the controls and fills them from the
 * global settings, and OnOK reads them back. One table of member pointers serves both directions
 * for the check boxes, and two value tables do so for the radio groups, so a table's order must
 * keep matching its control ids.
 */
#include "src/sysdialogs/SysSettingPage.h"

#include "src/sysdialogs/SysDialogsModule.h"

#include "src/appstate/SysConfig.h"

#include "platform/controls/MessageBox.h"

#include <cstdint>

IMPLEMENT_DYNCREATE(CSysSettingPage, CPropertyPage)

namespace {

// The settings behind the check boxes, in control-id order.
int SysConfig::*const kCheckFields[sysdialogs::kSettingChecks] = {
    &SysConfig::IsShowOLUpDownPrice,  &SysConfig::IsShowOLTradeChange, &SysConfig::IsShowOLColorVol,
    &SysConfig::IsShowHisOftenTech,   &SysConfig::IsAutoConnectSvr,    &SysConfig::IsTableSelBlodBar,
    &SysConfig::IsExitPopMsg,         &SysConfig::IsReceiveInfoPop,    &SysConfig::IsShowScrollBar,
    &SysConfig::IsShowLeftNavigation, &SysConfig::isShowNavKLine,      &SysConfig::isRepaceVolMoney,
    &SysConfig::isNewFundMoney};

constexpr int8_t kRefreshValues[3] = {3, 6, 9};
constexpr int8_t kChartValues[3] = {4, 9, 16};

// A current value outside the table, say 5 for the refresh time, leaves all three buttons clear;
// ReadGroup then hands back the same 5, so OnOK keeps it.
void ShowGroup(CXPRadioBox (&radios)[3], const int8_t (&values)[3], int8_t current) {
    for (int i = 0; i < 3; ++i) radios[i].SetCheck(values[i] == current ? BST_CHECKED : BST_UNCHECKED);
}

// The value of the checked radio button; the current value when none is checked.
int8_t ReadGroup(const CXPRadioBox (&radios)[3], const int8_t (&values)[3], int8_t current) {
    for (int i = 0; i < 3; ++i)
        if (radios[i].GetCheck() == BST_CHECKED) return values[i];
    return current;
}

}  // namespace

CSysSettingPage::CSysSettingPage() : CPropertyPage(sysdialogs::IDD_SYSSETTING) {
    sysdialogs::ModuleHandle();
}

CSysSettingPage::~CSysSettingPage() = default;

BOOL CSysSettingPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    for (int i = 0; i < sysdialogs::kSettingChecks; ++i) {
        // The index ties box to setting: i = 7 takes the control with id 1268 and the field
        // IsReceiveInfoPop.
        m_chkOptions[i].SubclassDlgItem(sysdialogs::IDC_SETTING_FIRSTCHECK + i, this);
        m_chkOptions[i].SetCheck(g_MySysConfig.*kCheckFields[i] ? BST_CHECKED : BST_UNCHECKED);
    }
    for (int i = 0; i < 3; ++i) {
        m_rdoRefresh[i].SubclassDlgItem(sysdialogs::IDC_SETTING_REFRESH3 + i, this);
        m_rdoCharts[i].SubclassDlgItem(sysdialogs::IDC_SETTING_CHARTS4 + i, this);
    }
    ShowGroup(m_rdoRefresh, kRefreshValues, g_MySysConfig.RefreshStatusTime);
    ShowGroup(m_rdoCharts, kChartValues, g_MySysConfig.MulStockChartCount);
    return TRUE;
}

void CSysSettingPage::OnOK() {
    // Without a window the boxes hold no user choices, so the settings stay untouched.
    if (!GetSafeHwnd()) return;
    // Must be taken before the loop below overwrites the field.
    const int oldFund = g_MySysConfig.isNewFundMoney;
    for (int i = 0; i < sysdialogs::kSettingChecks; ++i)
        g_MySysConfig.*kCheckFields[i] = m_chkOptions[i].GetCheck() == BST_CHECKED ? 1 : 0;
    g_MySysConfig.RefreshStatusTime =
        ReadGroup(m_rdoRefresh, kRefreshValues, g_MySysConfig.RefreshStatusTime);
    g_MySysConfig.MulStockChartCount = ReadGroup(m_rdoCharts, kChartValues, g_MySysConfig.MulStockChartCount);
    if (g_MySysConfig.isNewFundMoney != oldFund) ::MessageBox(GetSafeHwnd(), kRestartNotice, nullptr, MB_OK);
}
