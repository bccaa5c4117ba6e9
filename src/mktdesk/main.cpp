// mktdesk: the market-quotes terminal.
//
// The updater is started first, silently and without waiting; then the application object runs
// start-up, the message loop and the exit on the display back end chosen for this machine.
// MKTDESK_CONTROL turns on the test control channel (platform/display/ControlChannel.h).

#include "platform/display/ControlChannel.h"
#include "platform/core/TimedTrace.h"
#include "platform/display/DisplayChoice.h"
#include "src/mktdesk/MktdeskApp.h"
#include "src/mktdesk/ProgramServices.h"

namespace {
const INT_PTR g_updaterStarted = RunUpdater(1, nullptr);
}

int main(int argc, char** argv) {
    (void)g_updaterStarted;
    platform::display::InstallChosenDisplay();
    platform::OutputTimedDebugString("start-up: the display is open");
    // Acceptance tests look at and drive the program through it; off unless MKTDESK_CONTROL is set.
    // The web engine is not started here: the login dialog is on the screen before its page
    // starts the engine (platform/display/GtkPageView.cpp).
    platform::display::InstallControlChannel();
    // The application and its services end when main returns, before the program's static
    // objects do: their teardown stops threads (downloads, module messages) that may still be
    // reporting through those objects.
    mktdesk::ProgramServices services;
    CMktdeskApp theApp(&services);
    return platform::ui::RunApplication(argc, argv);
}
