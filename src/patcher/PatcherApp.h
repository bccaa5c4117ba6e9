#pragma once
// CPatcherApp: the updater's application object. Its InitInstance does the whole run (the
// single-instance guard, then start-up and the dialogs, see PatcherStartup.h) and always
// returns FALSE, so the class library's own message loop never runs.

#include "platform/afx/App.h"

class CPatcherApp : public CWinApp {
public:
    CPatcherApp();

    // CWinApp overrides
    BOOL InitInstance() override;

    // A test drives the windows through the control channel: someone answers them even on the
    // headless display.
    void SetControlled(bool controlled) { m_bControlled = controlled; }

private:
    bool m_bControlled = false;
};

namespace patcher {
// The command-line text of the program's arguments (GBK), as Windows hands it to a program.
std::string CommandLineText(int argc, char** argv);
}  // namespace patcher
