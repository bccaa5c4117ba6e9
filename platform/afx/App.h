#pragma once
// CWinApp: the application object. One per program, constructed at start-up; RunApplication
// registers it as the main thread's CWinThread and runs InitInstance, the message loop (Run)
// and ExitInstance.

#include "platform/core/CString.h"
#include "platform/core/Thread.h"
#include "platform/afx/CmdTarget.h"

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)

public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 1;  // SW_SHOWNORMAL

    // CWinThread overrides
    BOOL InitInstance() override;
    int Run() override;
    // Walks PreTranslateMessage from the message's window up to the main window (and offers
    // the message to the main window when it came from another top-level window), as MFC does.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Idle work: count 0 updates the main window's command states (WM_IDLEUPDATECMDUI);
    // count 1 frees temporary GDI and DC wrappers. TRUE while more idle time is wanted.
    BOOL OnIdle(LONG lCount) override;
    int ExitInstance() override;

    // Commands that no window handled reach the application last (frames route here). The
    // application's own handlers go in its message table (GetMessageTable) or OnCmdMsgMap, as
    // for CCmdTarget; the base OnCmdMsgMap asks the tables.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    virtual BOOL OnCmdMsgMap(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    virtual const platform::ui::MessageTable* GetMessageTable() const;
    // ID_APP_EXIT when no handler took it: closes the main window (WM_CLOSE), which ends the
    // loop.
    void OnAppExit();

    // Settings (defined by the profile layer).
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);

    HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;
    HICON LoadIcon(UINT nIDResource) const;

private:
    friend LPCTSTR AfxGetAppName();
    CString m_strAppName;
};

// The string resource MFC names an application by when it is constructed without a name.
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
// The application's name, the caption of its message boxes: the name it was constructed with,
// else its title string (AFX_IDS_APP_TITLE of the program's resources), else the program file's
// name without its folder and extension, as MFC settles it. Null without an application.
LPCTSTR AfxGetAppName();

class CWnd;

namespace platform::ui {
// Command-UI updates on idle: WM_IDLEUPDATECMDUI to the main window and its descendants
// (control bars set their items' states; see ControlBar.h). Nothing when it is hidden.
void IdleUpdateCmdUI(CWnd* mainWnd);
// Runs the application object: registers it on the calling thread, then InitInstance, Run
// and ExitInstance. Returns the exit code (the WM_QUIT code, or ExitInstance's result).
int RunApplication(int argc = 0, char** argv = nullptr);
}  // namespace platform::ui
