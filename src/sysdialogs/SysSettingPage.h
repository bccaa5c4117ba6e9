#pragma once
// CSysSettingPage: the general options page of the settings dialog (template 339): 13 check
// boxes and two radio groups over g_MySysConfig. The page shows the settings when it is made
// and writes them back in its OK handler; they reach "config_sys.ini" when the terminal saves
// its settings at exit. Turning the new fund-flow chart on or off tells the user that it takes
// effect after a restart.

#include "outside/deskcore/CheckBoxBase.h"
#include "platform/afx/PropertySheet.h"

class CSysSettingPage : public CPropertyPage {
    DECLARE_DYNCREATE(CSysSettingPage)

public:
    static constexpr const char* kRestartNotice = "启用新的资金流向图需要重启软件后,方能生效!";

    CSysSettingPage();
    ~CSysSettingPage() override;

    BOOL OnInitDialog() override;
    // Writes the page's state into g_MySysConfig.
    void OnOK() override;

    // ---- members ----
    CXPCheckBox m_chkOptions[13];  // ids 1261-1273, in the order of the settings
    CXPRadioBox m_rdoRefresh[3];   // 3, 6, 9 seconds
    CXPRadioBox m_rdoCharts[3];    // 4, 9, 16 charts
};
