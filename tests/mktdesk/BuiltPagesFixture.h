#pragma once
// The child view with the terminal's built pages, logged in to the quote simulator: the page
// makers registered, the colour scheme saved, the quote server started and named in
// config_custom.ini, and the set-up waiting for the first quote data. Afterwards the page makers
// and the pages' hooks are taken back, the file removed and the colours restored. A test adds its
// own program files and peers in PrepareProgram.

#include "ChildViewFixture.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/UiColor.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/mktdesk/BuiltPages.h"
#include "src/periodchart/HisChartModule.h"
#include "src/pricegrid/PageCalls.h"
#include "src/pricegrid/QuoteTablePackingView.h"
#include "src/quoteviews/MainHQParts.h"
#include "src/shellhost/PageRegistry.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/Market.h"

#include "platform/core/Path.h"
#include "platform/core/Profile.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace childviewtest {

// The shipped colour scheme (red rises, green falls on black), from the repository's copy, as
// the terminal loads it at start-up.
inline void LoadShippedScheme() {
    const fs::path uic = testsupport::ProgramFolder() / "defineuser" / "uic";
    fs::create_directories(uic);
    fs::copy_file(testsupport::SourceDir() / fs::path(u8"resources/defineuser/uic/传统配色.uic"),
                  uic / fs::path(u8"传统配色.uic"), fs::copy_options::overwrite_existing);
    g_MyLoadUIColor("传统配色", g_MyUiColor);
}

// The indicators the build ships, put where the terminal reads them and read as at start-up.
// Returns the file written (to be removed afterwards), empty when the build has none.
inline fs::path InstallShippedIndicators() {
    const fs::path shipped = testsupport::BuildProgramFolder() / "defineuser" / "indi" / "sindi.dat";
    if (!fs::exists(shipped)) return {};
    const fs::path file = platform::ToNativePath(g_MyGetFilePath(FILE_SINDI).GetString());
    fs::create_directories(file.parent_path());
    testsupport::WriteBytes(file, testsupport::ReadBytes(shipped));
    g_MyRemoveIndicators();
    g_MyInitIndicator();
    return file;
}

class BuiltPagesTest : public ChildViewTest {
protected:
    void BeforeView() override {
        mktdesk::RegisterBuiltPages();
        std::copy(std::begin(g_MyUiColor), std::end(g_MyUiColor), std::begin(m_savedColours));
        PrepareProgram();
        if (HasFatalFailure()) return;
        quotesim::InstallQuoteMessages(server, market);
        ASSERT_TRUE(server.Start());
        testsupport::WriteBytes(
            testsupport::ProgramFolder() / "config_custom.ini",
            "[基本配置]\n默认服务器IP=127.0.0.1\n默认服务器PORT=" + std::to_string(server.Port()) + "\n");
        g_IniChangeDayFlag = 0;
        mktdesk::g_bQuoteInitialDataReceived = false;
    }

    void SetUp() override {
        ChildViewTest::SetUp();
        if (HasFatalFailure()) return;
        // The test drives the child view's ticks itself.
        for (UINT_PTR id = 1; id <= 4; ++id) ::KillTimer(view->m_hWnd, id);
        ASSERT_TRUE(hl::PumpUntil([] { return mktdesk::g_bQuoteInitialDataReceived; }, 10000));
    }

    void TearDown() override {
        server.Stop();
        ChildViewTest::TearDown();
        UnregisterBuiltPages();
        pricegrid::SetRankingChartFactory(nullptr);
        CHisChartModule::s_fnMineData = nullptr;
        pricegrid::SetMainQuotePageCalls({});
        pricegrid::SetMultiStockCalls({});
        quoteviews::g_pMainHQChartMaker = nullptr;
        quoteviews::g_pPeriodChartCanDeal = nullptr;
        quoteviews::g_pMainHQTopBarMaker = nullptr;
        COLQuotes::s_pPageOf = nullptr;
        fs::remove(testsupport::ProgramFolder() / "config_custom.ini");
        std::copy(std::begin(m_savedColours), std::end(m_savedColours), std::begin(g_MyUiColor));
    }

    // The test's own program files, settings and peers, before the quote server starts.
    virtual void PrepareProgram() {}

    // The shipped colour scheme (red rises, green falls on black), from the repository's copy.
    static void UseShippedScheme() { LoadShippedScheme(); }

    quotesim::Market market{quotesim::Market::Full{}, 11};
    quotesim::FrameServer server;
    DWORD m_savedColours[kUiColorSlots] = {};
};

// A built page that also reads a web service of the simulator, whose address goes under
// [INTERFACE_SVR] <key> of vexourl.ini; the page draws in the shipped colours.
class WebServicePageTest : public BuiltPagesTest {
protected:
    explicit WebServicePageTest(const char* serviceKey) : m_serviceKey(serviceKey) {}

    void PrepareProgram() override {
        UseShippedScheme();
        InstallWebService(web);
        ASSERT_TRUE(web.Start());
        ::WritePrivateProfileString("INTERFACE_SVR", m_serviceKey, web.BaseUrl().c_str(),
                                    CString(g_MyExePath) + "vexourl.ini");
    }

    void TearDown() override {
        BuiltPagesTest::TearDown();
        web.Stop();
        fs::remove(testsupport::ProgramFolder() / "vexourl.ini");
    }

    // The service's answers and anything else the page needs on disk.
    virtual void InstallWebService(quotesim::HttpServer& service) = 0;

    quotesim::HttpServer web;

private:
    const char* m_serviceKey;
};

}  // namespace childviewtest
