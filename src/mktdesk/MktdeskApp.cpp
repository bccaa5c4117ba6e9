/*
 * Brings the terminal up and down through the StartupServices object handed to the constructor,
 * keeping for itself only the order of steps and the choice between giving up and going on.
 * InitInstance stops on a missing program folder, a second instance, failed sockets or a failed
 * frame window; other reported failures let start-up continue. ExitInstance and the destructor
 * call the same services for the way down. RunUpdater stands apart and uses none of this state.
 */
#include "src/mktdesk/MktdeskApp.h"
#include "platform/core/TimedTrace.h"
#include "src/mktdesk/MktdeskResources.h"

#include "src/appstate/GlobalState.h"
#include "src/mktdesk/Config.h"

#include "platform/afx/Frame.h"
#include "platform/core/Process.h"
#include "platform/core/Spawn.h"
#include "platform/afx/MessageBox.h"

#include <cstring>

INT_PTR RunUpdater(int silent, HWND owner) {
    char path[261] = {};
    // The size passed leaves the last zeroed byte untouched, so a truncated path is still
    // terminated.
    GetModuleFileName(nullptr, path, sizeof path - 1);
    if (char* slash = std::strrchr(path, '\\')) *slash = '\0';
    CString updater;
    updater.Format("%s\\patcher.exe", path);
    return reinterpret_cast<INT_PTR>(ShellExecute(owner, "open", updater.GetString(),
                                                  silent ? "/main /s" : "/main", nullptr, SW_SHOWNORMAL));
}

CMktdeskApp::CMktdeskApp(mktdesk::StartupServices* services) : m_pServices(services) {}

CMktdeskApp::~CMktdeskApp() {
    // Shared objects go in this order: the radars, the module-message thread (joined), then
    // the download threads it may still be feeding, the floating windows, and the data.
    m_pServices->DestroyRadars();
    m_pServices->JoinModuleThread();
    m_pServices->DeleteDownloadThreads();
    m_pServices->DeleteFloatingWindows();
    m_pServices->FreeSharedData();
}

BOOL CMktdeskApp::InitInstance() {
    mktdesk::StartupServices& s = *m_pServices;
    g_MySysVerType = 700;
    mktdesk::CopyToField(g_MySysVerName, 31, mktdesk::kProductName);
    // Must precede the first ShowMessage, since the title string is the message boxes' caption.
    mktdesk::RegisterTitle();
    if (g_MyExePath[0] == '\0') {
        // Without the program folder every path would be relative to wherever the program was
        // started; nothing is created there.
        s.ShowMessage("无法确定程序目录，程序不能启动!", MB_OK | MB_ICONERROR);
        return FALSE;
    }
    // The lock is named after g_MySysVerName, so that field has to be filled first.
    if (!s.CreateInstanceMutex()) {
        s.ShowMessage("行情客户端已经运行!", MB_OK);
        return FALSE;
    }
    CString folder;
    // No separator follows %s: g_MyExePath must end with a backslash.
    folder.Format("%sdata\\bugdmp\\", g_MyExePath);
    m_crashDumper.SetDumpFolder(folder.GetString());
    CString prefix;
    prefix.Format("Mktdesk_%d", g_MySysVerType);
    m_crashDumper.SetFilePrefix(prefix.GetString());

    if (!s.InitSockets()) {
        s.ShowMessage("Windows 通信端口初始化失败!", MB_OK | MB_ICONERROR);
        return FALSE;
    }
    s.CreateEventCenter();
    s.StartGdiplus();
    if (!s.LoadRichEdit()) s.ShowMessage("riched20.dll", MB_OK);
    s.CreateOccManager();
    // From here until CreateFrameWindow the frame is published through m_pMainWnd and g_Skinshell
    // but has no window, so the steps between must not count on its handle.
    CFrameWnd* frame = s.ConstructFrame();
    m_pMainWnd = frame;
    g_MyWinApp = this;
    g_Skinshell = frame;
    s.CreateRadars();
    s.ReadConfiguration();
    s.CreateWorkingFolders();
    s.LoadIndices();
    s.LoadSystemSettings();
    s.CreateDownloadThreads();
    if (!s.StartModuleThread()) OutputDebugString("创建Module接收窗口消息线程失败!\n");
    s.PointDuiLibAtSkins();
    s.InitCom();
    platform::OutputTimedDebugString("start-up: the main window is being made, the login inside it");
    // The login runs inside this call, which is why configuration, data and threads are set up
    // before it.
    if (!s.CreateFrameWindow(frame)) return FALSE;
    platform::OutputTimedDebugString("start-up: the main window is made and the login is over");
    s.ShowFrameMaximised(frame);
    platform::OutputTimedDebugString("start-up: the main window is shown");
    s.TellOccManager(frame);
    return TRUE;
}

int CMktdeskApp::ExitInstance() {
    m_pServices->ExitServices();
    return CWinApp::ExitInstance();
}
