/*
 * Carries out the separate steps of the terminal's start-up and shut-down, and gathers the
 * callbacks from which the main frame makes its child view, bars and prompts. Many steps leave
 * their result in process-wide pointers or a member, and a later counterpart frees it and resets
 * the pointer or flag, so the steps share state without passing it along. The globals that a step
 * reads, such as server addresses and the program path, must therefore be filled before it runs.
 * The frame's bars come into being only when their callbacks are called.
 */
#include "src/mktdesk/ProgramServices.h"

#include "src/mktdesk/BuiltPages.h"
#include "src/mktdesk/ChartMineData.h"

#include "src/appstate/FinanceData.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/SysConfig.h"
#include "src/appstate/WordLists.h"
#include "src/basekit/EventCenter.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/formulakit/FunctionCatalogue.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/intradaychart/SmallHisQuotesDlg.h"
#include "src/mktdesk/Config.h"
#include "src/mktdesk/FrameJoins.h"
#include "src/mktdesk/MainFrame.h"
#include "src/mktdesk/MktdeskResources.h"
#include "src/mktdesk/MyChildView.h"
#include "src/mktdesk/PeriodChartJoins.h"
#include "src/mktdesk/PromptExitDlg.h"
#include "src/panelbase/ModuleMsgQueue.h"
#include "src/shellhost/MyScrollInfoBar.h"
#include "src/shellhost/TabBarWnd.h"
#include "src/stockdb/Index.h"
#include "src/stockdb/StockTable.h"
#include "src/sysdialogs/DownPages.h"
#include "outside/sweepview/Radar.h"
#include "outside/webhost/OccManager.h"
#include "duilib/UIManager.h"

#include "platform/afx/App.h"
#include "platform/afx/MessageBox.h"
#include "platform/core/Sync.h"
#include "platform/gdi/Gdiplus.h"
#include "platform/net/Winsock.h"

namespace mktdesk {

namespace {
// Held for as long as this instance counts as running; the name lasts until the last handle to it
// is closed.
HANDLE g_hInstanceMutex = nullptr;
}

ProgramServices::~ProgramServices() = default;

// Clearing the handle makes a second call harmless, which matters because the frame receives this
// function as a callback too.
void ProgramServices::CloseInstanceMutex() {
    if (g_hInstanceMutex) CloseHandle(g_hInstanceMutex);
    g_hInstanceMutex = nullptr;
}

// False means that another process already holds the name. Existence is the signal, not ownership,
// so the mutex is created unowned. GetLastError has to follow CreateMutex directly, since another
// system call could overwrite it. The handle is kept even when the answer is false, and with no
// handle at all the answer is still true.
bool ProgramServices::CreateInstanceMutex() {
    g_hInstanceMutex = CreateMutex(nullptr, FALSE, g_MySysVerName);
    return !(g_hInstanceMutex && GetLastError() == ERROR_ALREADY_EXISTS);
}

bool ProgramServices::InitSockets() {
    // 0x0202 asks for Winsock 2.2; WSAStartup reports success as 0.
    WSADATA data{};
    return WSAStartup(0x0202, &data) == 0;
}

void ProgramServices::CreateEventCenter() {
    GetEventCenter();
}

void ProgramServices::StartGdiplus() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
}

// The rich-edit control is part of the window layer here; there is no library to load.
bool ProgramServices::LoadRichEdit() {
    return true;
}

// The manager is made without a window; TellOccManager gives it the frame later. It stays owned
// here until FreeSharedData deletes it.
void ProgramServices::CreateOccManager() {
    m_pMgr = new CmyCustomOccManager;
    AfxEnableControlContainer(m_pMgr);
}

namespace {

// The main window's tab bar and scrolling information bar live as long as their windows and
// are published in the process-wide pointers meanwhile.
class MainTabBar : public CTabBarWnd {
protected:
    // This is the last call a window object gets, so it may delete itself here. The global is
    // cleared only if it still points to this bar, so a newer bar's pointer would survive.
    void PostNcDestroy() override {
        if (g_TabBar == this) g_TabBar = nullptr;
        delete this;
    }
};

class MainScrollInfoBar : public CMyScrollInfoBar {
protected:
    void PostNcDestroy() override {
        if (g_MyScrollInfoStatus == this) g_MyScrollInfoStatus = nullptr;
        delete this;
    }
};

}  // namespace

// The page classes are registered before the frame can make its child view, because a view type
// without a registered class gets only a placeholder page.
FrameParts ProgramFrameParts() {
    RegisterResources();
    RegisterBuiltPages();
    sysdialogs::InstallDownloadPages();
    FrameParts parts;
    parts.makeChildView = [] { return new CMyChildView; };
    parts.makeTabBar = [](CWnd* frame, UINT id) -> CWnd* {
        auto* bar = new MainTabBar;
        if (!bar->Create(CRect(0, 0, 0, 0), frame, id)) {
            delete bar;
            return nullptr;
        }
        // Published only after Create has succeeded, so the callbacks below never reach a bar
        // without a window; they test for null because the bar may not exist yet or may be gone.
        g_TabBar = bar;
        return bar;
    };
    parts.closeSelectedTab = [] {
        if (g_TabBar) g_TabBar->CloseSelTabAndSelPreTab();
    };
    parts.selectPreviousTab = [] {
        if (g_TabBar) g_TabBar->SelectPreviousTab();
    };
    parts.makeScrollInfoBar = [](CWnd* frame, UINT id) -> CWnd* {
        auto* bar = new MainScrollInfoBar;
        if (!bar->Create(frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, id)) {
            delete bar;
            return nullptr;
        }
        g_MyScrollInfoStatus = bar;
        return bar;
    };
    // The one history-intraday window, hidden until the period chart shows it.
    parts.makeSmallHistoryWindow = [](CWnd*) -> CWnd* { return g_MyCreateSmallHisQuotesDlg(); };
    JoinPeriodCharts(parts);
    // The information bar under the charts, which the charts' mine marks drive.
    parts.makeInfoBar = &MakeMineInfoBar;
    parts.makeExitPrompt = &MakeExitPrompt;
    parts.closeInstanceMutex = &ProgramServices::CloseInstanceMutex;
    parts.saveSettings = [] {
        g_MySaveIndicator();
        g_MySaveSysConfig();
    };
    JoinDrawingTools(parts);
    return parts;
}

// The parts are built first, so the registrations in ProgramFrameParts are done before the frame's
// constructor runs.
CFrameWnd* ProgramServices::ConstructFrame() {
    // The frame deletes itself when its window is destroyed.
    return new CMainFrame(ProgramFrameParts());
}

void ProgramServices::CreateRadars() {
    g_MypRadar = new CRadar;
    g_MypUserRadar = new CUserRadar;
}

void ProgramServices::ReadConfiguration() {
    ReadStartupConfig(AfxGetApp());
}

void ProgramServices::CreateWorkingFolders() {
    // The namespace qualifier is needed: without it the name would mean this method, which would
    // call itself without end.
    mktdesk::CreateWorkingFolders();
}

// Each id is set before LoadDay, which takes no argument to say which index is meant.
void ProgramServices::LoadIndices() {
    g_MyInitIndex();
    g_MyIndexSH.m_lStockID = 1;
    g_MyIndexSH.LoadDay();
    g_MyIndexSZ.m_lStockID = 1399001;
    g_MyIndexSZ.LoadDay();
}

void ProgramServices::LoadSystemSettings() {
    g_MyLoadSysConfig();
    g_MyFunsMng.LoadFun();
}

void ProgramServices::CreateDownloadThreads() {
    struct Server {
        CProxy_CThreadDownLoadFile** global;
        const char* address;
        int port;
    };
    // The casts keep the low 16 bits, so a port stored as -15536 is passed on as 50000.
    const Server servers[] = {
        {&g_MyThreadDownFileF10, g_MyF10URL, g_MyF10Port},
        {&g_MyThreadDownFileNews, g_MyNewsAddr, static_cast<unsigned short>(g_MyNewsPort)},
        {&g_MyThreadDownFileHQ, g_MyWebAddr, static_cast<unsigned short>(g_MyWebPort)},
        {&g_MyThreadDownFileWebData, g_MyWebDataAddr, static_cast<unsigned short>(g_MyWebDataPort)},
    };
    // All four objects are created even without the information server, so their globals are set
    // either way; they get an address and start downloading only when it is connected.
    for (const Server& s : servers) {
        *s.global = new CProxy_CThreadDownLoadFile;
        if (g_MyIsConnectedInfoSvr) {
            (*s.global)->InitServerInfo(s.address, s.port);
            (*s.global)->ResumeDownLoad();
        }
    }
}

// The result is remembered so that JoinModuleThread stops only a thread that did start.
bool ProgramServices::StartModuleThread() {
    m_bModuleThread = panelbase::StartModuleMsgThread();
    return m_bModuleThread;
}

void ProgramServices::PointDuiLibAtSkins() {
    DuiLib::CPaintManagerUI::SetInstance(AfxGetInstanceHandle());
    CString skins;
    skins.Format("%sdefinesys\\DuiSkins\\", g_MyExePath);
    DuiLib::CPaintManagerUI::SetResourcePath(skins.GetString());
}

bool ProgramServices::CreateFrameWindow(CFrameWnd* frame) {
    // A null class name selects the framework's default frame class.
    return frame->Create(nullptr, g_MySysVerName, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE) != FALSE;
}

void ProgramServices::ShowFrameMaximised(CFrameWnd* frame) {
    frame->ShowWindow(mktdesk::kFrameShowCommand);
    // Paints at once instead of waiting for the message loop to reach the paint message.
    frame->UpdateWindow();
}

void ProgramServices::TellOccManager(CFrameWnd* frame) {
    if (m_pMgr) m_pMgr->SetWndPtr(frame);
}

void ProgramServices::ShowMessage(const char* text, UINT type) {
    AfxMessageBox(text, type);
}

// A zero token means GDI+ is not running, so a repeated call does nothing. GDI+ objects must be
// gone before this.
void ProgramServices::ExitServices() {
    if (m_gdiplusToken) Gdiplus::GdiplusShutdown(m_gdiplusToken);
    m_gdiplusToken = 0;
}

void ProgramServices::DestroyRadars() {
    delete g_MypRadar;
    g_MypRadar = nullptr;
    delete g_MypUserRadar;
    g_MypUserRadar = nullptr;
}

void ProgramServices::JoinModuleThread() {
    // The thread is asked to stop and joined; it is never killed half-way.
    if (m_bModuleThread) panelbase::StopModuleMsgThread();
    m_bModuleThread = false;
}

// Entries never created are skipped, and each global is set to null after its object is deleted,
// so a second run finds nothing to do. Downloading is stopped before the file list is cleared.
void ProgramServices::DeleteDownloadThreads() {
    for (CProxy_CThreadDownLoadFile** thread : {&g_MyThreadDownFileF10, &g_MyThreadDownFileNews,
                                                &g_MyThreadDownFileHQ, &g_MyThreadDownFileWebData}) {
        if (!*thread) continue;
        (*thread)->StopDownLoad();
        (*thread)->ClearDownFileList();
        delete *thread;
        *thread = nullptr;
    }
}

// The small history-intraday window the frame made, then the floating value bar.
void ProgramServices::DeleteFloatingWindows() {
    // Its destructor destroys its window and clears the global.
    delete g_MypSmallHisQuotesDlg;
    g_MypSmallHisQuotesDlg = nullptr;
    DeleteValueBar();
}

void ProgramServices::FreeSharedData() {
    g_MyRemoveWords();
    g_MyRemoveFinance();
    g_MyRemoveIndicators();
    g_MyRemoveStocks();
    // The framework was given this same pointer in CreateOccManager, so windows hosting controls
    // must be gone by now.
    delete m_pMgr;
    m_pMgr = nullptr;
}

}  // namespace mktdesk
