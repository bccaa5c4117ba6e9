#pragma once
// What the updater does before its first dialog opens: the log switch, the "/main" and "/s"
// switches, the silent check with its question, the temporary copy and the interactive run.
//
// Everything it touches outside the engine comes through StartupEnvironment, so the whole
// decision table runs in tests without a second process, a real dialog or a person.
//
// The single-instance name is MutexNameFromPath of the running executable's path: lower case,
// and '\', ':' and '.' become '_'. Only ASCII bytes are changed; the byte after a GBK lead byte
// is a trail byte and is kept as it is, even when it looks like '\' (0x5C) or 'A' (0x41).

#include <functional>
#include <string>
#include <string_view>

class CLog;
class CUpdateWork;

namespace patcher {

std::string MutexNameFromPath(std::string_view path);

// How a message box of start-up was answered (IDOK, IDYES, IDNO, ...).
using AskFunction = std::function<int(const char* text, const char* caption, unsigned type)>;

struct StartupEnvironment {
    std::string modulePath;   // Windows-style path of the running executable (GBK)
    std::string commandLine;  // the command-line text after the program name (GBK)
    CUpdateWork* engine = nullptr;
    CLog* log = nullptr;
    // Starts the temporary copy with this command-line text; false when nothing was started.
    std::function<bool(const std::string& commandLine)> startCopy;
    // Runs the server dialog modally as the main window (and the chain it opens).
    std::function<void()> runDialogs;
    // Shows a message box without owner and returns the button chosen.
    AskFunction ask;
    // False when nobody can answer a window (the headless display without a test responder).
    std::function<bool()> canAnswer;
    // Waits, bounded and serving sent messages, for the workers the dialogs started.
    std::function<void()> joinWorkers;
    // Pause between two passes that closed programs (30 ms in the program).
    std::function<void(unsigned ms)> sleep;
};

// Steps 2 to 7 of start-up (the single-instance check is the application's). Returns when the
// run is over; the program then ends with 0.
void RunStartup(const StartupEnvironment& env);

}  // namespace patcher
