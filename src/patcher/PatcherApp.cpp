/*
 * Runs the updater from its single-instance guard to the removal of its temporary copy.
 * InitInstance fills a StartupEnvironment with the engine, the log and a set of callbacks, and
 * RunStartup gets its dialogs, questions, waits and copy start through them. The callbacks capture
 * the application object or nothing, and the environment lives until RunStartup returns.
 */
#include "src/patcher/PatcherApp.h"

#include "platform/controls/MessageBox.h"
#include "platform/core/CodePage.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/Sync.h"
#include "platform/user/Display.h"
#include "src/patcher/Launch.h"
#include "src/patcher/Log.h"
#include "src/patcher/PathFunctions.h"
#include "src/patcher/PatcherDialog.h"
#include "src/patcher/PatcherStartup.h"
#include "src/patcher/UpdateDialogs.h"
#include "src/patcher/UpdateWork.h"

#include <cstring>

namespace {

constexpr int kJoinWorkersMs = 5000;

// A person can answer windows on a real display, or a test answers for one: through a responder
// of message boxes, or with input through the control channel.
bool CanAnswer(bool controlled) {
    if (controlled || std::strcmp(platform::ui::CurrentDisplay().Name(), "headless") != 0) return true;
    // Setting a responder hands back the previous one, which is how its presence is found out; it
    // is put back at once so that later message boxes still reach it.
    platform::ui::MessageBoxResponder responder = platform::ui::SetMessageBoxResponder(nullptr);
    const bool answered = static_cast<bool>(responder);
    platform::ui::SetMessageBoxResponder(std::move(responder));
    return answered;
}

}  // namespace

namespace patcher {

std::string CommandLineText(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += platform::Utf8ToGbk(argv[i]);
    }
    return line;
}

}  // namespace patcher

CPatcherApp::CPatcherApp() : CWinApp("patcher") {}

BOOL CPatcherApp::InitInstance() {
    char module[MAX_PATH * 2] = {};
    ::GetModuleFileName(nullptr, module, sizeof module);
    const std::string modulePath = module;
    const bool temporaryCopy = patcher::IsTemporaryCopy(modulePath);

    // Single instance: the installed updater and its copy have names of their own. The mutex
    // is never released; it lives as long as the process.
    ::CreateMutex(nullptr, TRUE, patcher::MutexNameFromPath(modulePath).c_str());
    // CreateMutex also succeeds when the name exists, so only the last error tells the two cases
    // apart. It has to be read before another call can change it.
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        if (temporaryCopy) patcher::RemoveTemporaryCopy(platform::NativeExecutablePath());
        ::ExitProcess(0);
    }
    // Set up before start-up runs, so that a signal during the dialogs also removes the folder.
    if (temporaryCopy) patcher::RemoveTemporaryCopyOnSignals(platform::NativeExecutablePath());

    patcher::StartupEnvironment env;
    env.modulePath = modulePath;
    env.commandLine = m_lpCmdLine ? m_lpCmdLine : "";
    env.engine = &g_UpdateWorkObj;
    env.log = &g_PatcherLog;
    env.startCopy = [](const std::string& commandLine) {
        return patcher::StartTemporaryCopy(platform::NativeExecutablePath(), commandLine.c_str(),
                                           platform::ToNativePath(GetProgramFolder()));
    };
    // The dialog lives on this lambda's stack, so m_pMainWnd points to it only while DoModal runs
    // and is cleared before the dialog is destroyed.
    env.runDialogs = [this] {
        CCheckServerDialog dialog;
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
    };
    env.ask = [](const char* text, const char* caption, unsigned type) {
        return ::MessageBox(nullptr, text, caption, type);
    };
    env.canAnswer = [this] { return CanAnswer(m_bControlled); };
    // The wait is limited to 5 seconds; if a worker is still busy then, a log line is written and
    // the run goes on to its end.
    env.joinWorkers = [] {
        if (!patcher::JoinWorkers(kJoinWorkersMs)) g_PatcherLog.WriteLine("workers still running at the end");
    };
    env.sleep = [](unsigned ms) { ::Sleep(ms); };
    patcher::RunStartup(env);

    // The last step, since start-up and its dialogs still run from the copy. The path is the
    // native one, unlike modulePath, which is in Windows style.
    if (temporaryCopy) patcher::RemoveTemporaryCopy(platform::NativeExecutablePath());
    return FALSE;
}
