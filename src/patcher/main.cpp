// patcher: brings the installed program up to date from the update server.
//
// The terminal starts it with "/main" (and "/s" when it starts silently). The application
// object does the whole run; the display back end is the one the terminal would use.
// MKTDESK_PATCHER_CONTROL turns on the test control channel of the temporary copy.

#include "platform/display/ControlChannel.h"
#include "platform/display/DisplayChoice.h"
#include "src/patcher/Launch.h"
#include "src/patcher/PatcherApp.h"

#include <string>

int main(int argc, char** argv) {
    platform::display::InstallChosenDisplay();
    static CPatcherApp theApp;
    // Acceptance tests look at and drive the copy that shows the windows through a channel of
    // its own (off unless MKTDESK_PATCHER_CONTROL names a socket path; see ControlChannel.h).
    if (patcher::IsTemporaryCopy())
        theApp.SetControlled(platform::display::InstallControlChannel("MKTDESK_PATCHER_CONTROL"));
    static std::string commandLine = patcher::CommandLineText(argc, argv);
    theApp.m_lpCmdLine = commandLine.data();
    platform::ui::RunApplication(argc, argv);
    // The normal end; a refused second instance and a started main program end earlier, also
    // with 0.
    return 0;
}
