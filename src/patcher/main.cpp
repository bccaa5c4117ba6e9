// patcher: brings the installed program up to date from the update server.
//
// The terminal starts it with "/main" (and "/s" when it starts silently). The application
// object does the whole run; the display back end is the one the terminal would use.

#include "platform/display/DisplayChoice.h"
#include "src/patcher/PatcherApp.h"

#include <string>

int main(int argc, char** argv) {
    platform::display::InstallChosenDisplay();
    static CPatcherApp theApp;
    static std::string commandLine = patcher::CommandLineText(argc, argv);
    theApp.m_lpCmdLine = commandLine.data();
    platform::ui::RunApplication(argc, argv);
    // The normal end; a refused second instance and a started main program end earlier, also
    // with 0.
    return 0;
}
