/*
 * Runs the real main frame with its outward effects replaced by text lines in g_log, so a test can
 * check what the frame asked for, and in which order, without programs being started or the
 * process ended. The recording child view and the callbacks handed over in MakeFrame write to that
 * one log. A test goes through SetUp, sets any factories it wants, calls MakeFrame and then pumps
 * messages; TearDown destroys the window and resets the shared globals.
 */
#include "FrameFixture.h"

#include "src/stockdb/StockTable.h"
#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/datalink/ClientSocket.h"
#include "platform/afx/CmdTarget.h"
#include "src/mktdesk/MktdeskResources.h"
#include "src/mktdesk/ProgramServices.h"
#include "src/mktdesk/ViewTypes.h"

#include "platform/core/Profile.h"
#include "platform/core/UserFile.h"
#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace frametest {

std::vector<std::string> g_log;

// Takes the place of a real login: both sockets report to the frame, and the notice is posted
// rather than sent, so the frame handles it only after this call has returned and messages are
// pumped.
void RecordingChildView::InitLogin() {
    const HWND frame = ::GetParent(m_hWnd);
    m_DataSocket.m_hNotifyWnd = frame;
    m_GJSDataSocket.m_hNotifyWnd = frame;
    ::PostMessage(frame, 2592, 9, 0);
}

// Records the request and the view type without calling the base class, and reports success with
// 1.
int RecordingChildView::ActivePanelView(PanelView_Type type, int n) {
    g_log.push_back("activate " + std::to_string(type) + " " + std::to_string(n));
    m_nViewType = type;
    return 1;
}

void RecordingChildView::KeyDown(UINT nChar) {
    g_log.push_back("key " + std::to_string(nChar));
}

void RecordingChildView::Char(UINT nChar) {
    g_log.push_back("char " + std::to_string(nChar));
}

// Logged before the base call, so this entry precedes whatever the base call causes to be logged.
void RecordingChildView::ChildViewsRequestData() {
    g_log.push_back("initial data");
    CMyChildView::ChildViewsRequestData();
}

BOOL RecordingChildView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Covers 40001 to 40008 and 2001 to 3000; 40000 and 3001 already go to the real child view.
    const bool layoutCommand = (nID > 40000 && nID <= 40008) || (nID >= 2001 && nID < 3001);
    if (!layoutCommand) return CMyChildView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    if (nCode == CN_UPDATE_COMMAND_UI) {
        static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
        static_cast<CCmdUI*>(pExtra)->SetCheck(nID == 40004);
        return TRUE;
    }
    // With pHandlerInfo set, MFC only asks whether a handler exists, so nothing is logged, yet the
    // answer is still yes. Other notification codes return FALSE.
    if (nCode == CN_COMMAND && !pHandlerInfo) g_log.push_back("command " + std::to_string(nID));
    return nCode == CN_COMMAND;
}

void DropUserFileNotices() {
    platform::TakeUserFileNotices();
}

void PrepareChildViewProgram() {
    platform::display::InstallHeadless();
    testsupport::InstallSkinImages();
    // A failed ASSERT leaves only this function; the caller carries on unless it checks for a
    // fatal failure.
    ASSERT_TRUE(appstate::InitExePath());
    const std::filesystem::path home = testsupport::ProgramFolder();
    // The pages start from their own defaults, not from the sizes and chart flags an earlier
    // test of the same process left in the program folder when its page closed.
    for (const char* name : {"config_custom.ini", "config_hq.ini", "config_HisQuotes.ini"})
        std::filesystem::remove(home / name);
    // The quote table opens on the list it showed last, kept in config_sys.ini.
    ::WritePrivateProfileString("QuoteTableGROUP", nullptr, nullptr, g_MyGetFilePath(FILE_CONFIG_SYS));
    DropUserFileNotices();
    // Without overwrite_existing the copy fails when the file is already in the program folder.
    std::filesystem::copy_file(testsupport::SourceDir() / "resources" / mktdesk::ViewTypeConfig::kFileName,
                               home / mktdesk::ViewTypeConfig::kFileName,
                               std::filesystem::copy_options::overwrite_existing);
    mktdesk::RegisterResources();
    mktdesk::ProgramServices().PointDuiLibAtSkins();
    // The login fills the stock table from this test's server, as in a program just started: no
    // stock of an earlier test's market (another size, other values) is left in its groups.
    g_MyRemoveStocks();
}

void FrameWindowTest::SetUp() {
    platform::display::InstallHeadless();
    testsupport::InstallSkinImages();
    ASSERT_TRUE(appstate::InitExePath());
    // Removing a file that is not there is no error, so the first test in a fresh folder passes
    // here too.
    std::filesystem::remove(testsupport::ProgramFolder() / "config_custom.ini");
    DropUserFileNotices();
    mktdesk::RegisterResources();
    mktdesk::ProgramServices().PointDuiLibAtSkins();
    g_log.clear();
    mktdesk::g_bQuoteInitialDataReceived = false;
    // Derived fixtures must change the edition only after this call, or TearDown would restore
    // their value.
    m_savedEdition = g_MySysVerType;
}

void FrameWindowTest::TearDown() {
    // A test may already have closed the frame, so the handle is checked first. Pumping afterwards
    // handles leftover messages before the child view pointer is cleared.
    if (hwnd && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    PumpPending();
    g_MyChildView = nullptr;
    mktdesk::g_bQuoteInitialDataReceived = false;
    g_MySysVerType = m_savedEdition;
}

// A promptFactory wins over promptResult. With neither, that is with a result of 0, makeExitPrompt
// keeps the default from FrameParts.
void FrameWindowTest::MakeFrame(int promptResult, bool show) {
    mktdesk::FrameParts parts;
    parts.makeChildView = childViewFactory ? childViewFactory : [] { return new RecordingChildView; };
    if (promptFactory)
        parts.makeExitPrompt = promptFactory;
    else if (promptResult)
        parts.makeExitPrompt = [promptResult] { return std::make_unique<FakePrompt>(promptResult); };
    parts.makeValueBar = valueBarFactory;
    parts.makeDrawToolBar = drawToolBarFactory;
    parts.makeScrollInfoBar = scrollInfoBarFactory;
    parts.makeInfoBar = infoBarFactory;
    parts.codeListWaitMs = codeListWaitMs;
    parts.startProgram = [](const char* path) { g_log.push_back(std::string("start ") + path); };
    parts.closeInstanceMutex = [] { g_log.push_back("release lock"); };
    parts.saveSettings = [] { g_log.push_back("save"); };
    // Unlike a real process end this returns, so the frame's code after the call still runs; code
    // 0 is logged as "end 0".
    parts.endProcess = [](int code) { g_log.push_back("end " + std::to_string(code)); };
    parts.closeSelectedTab = [] { g_log.push_back("close tab"); };
    parts.selectPreviousTab = [] { g_log.push_back("previous tab"); };
    frame = new CMainFrame(std::move(parts));
    // On failure the function stops here, before hwnd is assigned.
    ASSERT_TRUE(frame->Create(nullptr, "Orlanto", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1280, 800)));
    hwnd = frame->m_hWnd;
    if (show) frame->ShowWindow(SW_SHOW);
    // Handles what was posted while the frame was being built, before the test looks at the log.
    PumpPending();
}

bool FrameWindowTest::Pump(const std::function<bool()>& done, int timeoutMs) {
    return platform::display::headless::PumpUntil(done, timeoutMs);
}

void FrameWindowTest::PumpPending() {
    platform::display::headless::PumpPending(500);
}

// Counts whole entries only: "key 1" does not match "key 13".
int FrameWindowTest::Count(const std::string& entry) {
    return static_cast<int>(std::count(g_log.begin(), g_log.end(), entry));
}

}  // namespace frametest
