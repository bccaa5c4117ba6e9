#pragma once
// CMktdeskApp: the terminal's application object. InitInstance brings the subsystems to life in
// a fixed order (single instance, sockets, event centre, GDI+, configuration, data, threads,
// the frame with its login); ExitInstance and the destructor take them down again.
//
// Each step goes through StartupServices, so that the order and the failure paths can be
// checked with recording stubs; the program uses ProgramServices (StartupServices.h).

#include "src/mktdesk/CrashDumper.h"

#include "platform/afx/App.h"

class CFrameWnd;

// Starts the updater ("<program folder>\patcher.exe", "/main /s" when silent, else "/main")
// without waiting. Returns the shell's result (above 32 on success).
INT_PTR RunUpdater(int silent, HWND owner);

namespace mktdesk {

// What start-up, exit and teardown do, one operation per step. Failing operations return
// false.
class StartupServices {
public:
    virtual ~StartupServices() = default;

    // ---- InitInstance -----------------------------------------------------------------------
    // False when another terminal holds the single-instance lock (named g_MySysVerName).
    virtual bool CreateInstanceMutex() = 0;
    virtual bool InitSockets() = 0;
    virtual void CreateEventCenter() = 0;
    virtual void StartGdiplus() = 0;
    virtual bool LoadRichEdit() = 0;
    virtual void CreateOccManager() = 0;
    // Constructs the main frame object (no window yet).
    virtual CFrameWnd* ConstructFrame() = 0;
    virtual void CreateRadars() = 0;
    virtual void ReadConfiguration() = 0;
    virtual void CreateWorkingFolders() = 0;
    virtual void LoadIndices() = 0;
    virtual void LoadSystemSettings() = 0;
    virtual void CreateDownloadThreads() = 0;
    virtual bool StartModuleThread() = 0;
    virtual void PointDuiLibAtSkins() = 0;
    virtual void InitCom() = 0;
    // Creates the frame window; the login runs inside. False when creation failed.
    virtual bool CreateFrameWindow(CFrameWnd* frame) = 0;
    virtual void ShowFrameMaximised(CFrameWnd* frame) = 0;
    virtual void TellOccManager(CFrameWnd* frame) = 0;
    virtual void ShowMessage(const char* text, UINT type) = 0;

    // ---- ExitInstance -------------------------------------------------------------------------
    virtual void ExitServices() = 0;

    // ---- destructor ---------------------------------------------------------------------------
    virtual void DestroyRadars() = 0;
    // Stops the module-message thread and joins it.
    virtual void JoinModuleThread() = 0;
    virtual void DeleteDownloadThreads() = 0;
    virtual void DeleteFloatingWindows() = 0;
    virtual void FreeSharedData() = 0;
};

}  // namespace mktdesk

class CMktdeskApp : public CWinApp {
public:
    // services is borrowed and must outlive the application object.
    explicit CMktdeskApp(mktdesk::StartupServices* services);
    ~CMktdeskApp() override;

    // CWinApp overrides
    BOOL InitInstance() override;
    int ExitInstance() override;

    CCrashDumper& Dumper() { return m_crashDumper; }

private:
    mktdesk::StartupServices* m_pServices;
    CCrashDumper m_crashDumper{true};
    bool m_bTornDown = false;
};
