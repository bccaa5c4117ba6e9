#pragma once
// The fixture of the settings dialog tests: the headless display, message boxes answered OK and
// logged, a fresh config_sys.ini, config_custom.ini and scheme folder per test, a small indicator
// registry, and the settings dialog made modeless over an owner window so that a test reaches
// its pages directly.

#include "src/sysdialogs/SysConfigDlg.h"
#include "src/sysdialogs/SysDialogsModule.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/SysConfig.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/controls/MessageBox.h"
#include "platform/core/Path.h"
#include "platform/core/Profile.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/ThreadQueue.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace settingstest {

namespace hl = platform::display::headless;

// A Windows path of the program folder as a native path.
inline std::filesystem::path Native(const CString& windowsPath) {
    return std::filesystem::path(platform::ToNativePath(windowsPath.GetString()));
}

// A stock of the table (id = market * 1000000 + code) with a name and type bits.
inline CStock* AddStock(LONG id, const char* name, DWORD type) {
    auto* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->SetName(name);
    stock->Init();
    stock->m_dwType = type;
    g_MyInsetStock(stock);
    return g_MyGetStock(id);
}

inline std::string PngPath(const std::string& name) {
    return (testsupport::PictureFolder() / ("sysdialogs_" + name + ".png")).string();
}

class SettingsTest : public testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        platform::ui::InputMouseMove(POINT{1900, 1060});
        testsupport::InstallSkinImages();
        platform::ui::SetMessageBoxResponder([this](const platform::ui::MessageBoxInfo& info) {
            m_boxes.push_back(info.text);
            return IDOK;
        });
        for (const char* file : {"config_sys.ini", "config_custom.ini"})
            std::filesystem::remove(Native(CString(g_MyExePath) + file));
        std::filesystem::remove_all(Native(SchemeFolder()));
        std::filesystem::create_directories(Native(SchemeFolder()));
        std::filesystem::create_directories(Native(CString(g_MyExePath) + "defineuser\\blocks"));
        g_MySysConfig = SysConfig{};
        g_MySysConfig.RefreshStatusTime = 3;
        g_MySysConfig.MulStockChartCount = 4;
        std::strcpy(g_MyUIStyle, "自定义配色");
        g_MyRemoveIndicators();
        m_owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, CRect(20, 20, 900, 700),
                         nullptr, 0);
    }
    void TearDown() override {
        platform::ui::SetMessageBoxResponder(nullptr);
        if (m_dlg && m_dlg->GetSafeHwnd()) m_dlg->DestroyWindow();
        m_dlg.reset();
        m_owner.DestroyWindow();
        hl::PumpPending(200);
        g_MyRemoveIndicators();
    }

    static CString SchemeFolder() { return CString(g_MyExePath) + "defineuser\\uic\\"; }
    static CString SysIni() { return CString(g_MyExePath) + "config_sys.ini"; }
    // Key "指标<i>" of section "UsedIndicator", "<none>" when it is missing.
    static std::string UsedKey(int i) {
        CString key;
        key.Format("指标%d", i);
        char value[64] = {};
        ::GetPrivateProfileString("UsedIndicator", key, "<none>", value, sizeof value, SysIni());
        return value;
    }

    // Registers an indicator of the registry (type 0 technical, else another formula kind).
    static void AddIndicator(const char* name, const char* description, short mainType = 0) {
        auto* indicator = new CIndicator;
        indicator->m_strName = name;
        indicator->m_strDesc = description;
        indicator->m_MainType = mainType;
        ASSERT_GE(g_MyAddIndicator(indicator), 0);
    }

    // Makes the dialog modeless over the owner; the sheet shows its first page.
    void OpenDialog() {
        m_dlg = std::make_unique<CSysConfigDlg>();
        sysdialogs::CModuleResources resources;
        ASSERT_TRUE(m_dlg->Create(sysdialogs::IDD_SYSCONFIG, &m_owner));
        m_dlg->ShowWindow(SW_SHOW);
        hl::PumpPending();
    }
    // One page in a sheet of its own over the owner, as the dialog holds it.
    void OpenAlone(CPropertySheet& sheet, CPropertyPage& page) {
        sheet.AddPage(&page);
        sysdialogs::CModuleResources resources;
        ASSERT_TRUE(sheet.Create(&m_owner, WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT));
        ASSERT_NE(page.GetSafeHwnd(), nullptr);
        hl::PumpPending();
    }
    // Opens the page as the user would, by its tab.
    void ShowPage(int index) {
        ASSERT_TRUE(m_dlg->m_sheet.SetActivePage(index));
        hl::PumpPending();
    }
    std::vector<std::string> TakeBoxes() { return std::exchange(m_boxes, {}); }

    CWnd m_owner;
    std::unique_ptr<CSysConfigDlg> m_dlg;  // made by OpenDialog, as the terminal makes it to run it
    std::vector<std::string> m_boxes;
};

}  // namespace settingstest
