#pragma once
// The control-site manager of the embedded browsers: names the window that receives the
// requests of the pages the browsers show. The program makes one CmyCustomOccManager, keeps it
// and installs it (AfxEnableControlContainer); dialogs that open web pop-ups point it at
// themselves while the pop-up is open (SetWndPtr) and back at the main window afterwards.
//
// Without an installed manager, or while its window is unset, page requests go to the
// application's main window (AfxGetMainWnd), the window the program addresses them to by
// default.

class CWnd;

// The base of control-site managers.
class COccManager {
public:
    COccManager() = default;
    virtual ~COccManager();
    COccManager(const COccManager&) = delete;
    COccManager& operator=(const COccManager&) = delete;
};

class CmyCustomOccManager : public COccManager {
public:
    CmyCustomOccManager() = default;
    ~CmyCustomOccManager() override;

    // The window that receives page requests from now on (borrowed; null: the main window).
    void SetWndPtr(CWnd* pWnd) { m_pWnd = pWnd; }
    CWnd* GetWndPtr() const { return m_pWnd; }

private:
    CWnd* m_pWnd = nullptr;
};

// Installs the control-site manager of the process (borrowed; null uninstalls). A manager that
// is destroyed while installed uninstalls itself.
void AfxEnableControlContainer(COccManager* pOccManager = nullptr);

namespace webhost {
// The installed manager (null when none is).
COccManager* InstalledOccManager();
}  // namespace webhost
