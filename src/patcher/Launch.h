#pragma once
// Starting other programs from the updater: its temporary copy and the links of the notes.
//
// The temporary copy. The updater does its work from a copy of itself, so that the update
// may replace the installed updater. The copy is made in a new private folder (mode 0700,
// unique name, under the temporary folder), never in the program folder where a planted
// file could run in its place; it is written with O_EXCL and O_NOFOLLOW, checked to be
// byte-identical with the source, and only then started, with the program folder handed on
// in MKTDESK_HOME so that the copy works on the installed program. The copy is named
// "patcher_temp", so IsTemporaryCopy tells the two apart; at the end of its run the copy
// removes its private folder (RemoveTemporaryCopy).
//
// Links of the notes. Only http and https addresses are opened, with the desktop's browser.

#include <string>

namespace patcher {

constexpr const char* kTemporaryCopyName = "patcher_temp";

// True when the file name of the path (default: the running executable) is "patcher_temp"
// or "patcher_temp.exe", ASCII case ignored.
bool IsTemporaryCopy(const std::string& executablePath = {});

struct TemporaryCopy {
    std::string path;  // native path of the copy
    unsigned long processId = 0;
};

// Copies the executable sourceNative into a private folder, checks the copy and starts it with
// the command-line text (the arguments after the program name) and MKTDESK_HOME set to
// programFolderNative. False when any step fails; nothing is started then and the private
// folder is removed.
bool StartTemporaryCopy(const std::string& sourceNative, const char* commandLine,
                        const std::string& programFolderNative, TemporaryCopy* started = nullptr);

// Removes a temporary copy and its private folder; does nothing unless copyNative is a
// "patcher_temp" file in a private folder made by StartTemporaryCopy.
void RemoveTemporaryCopy(const std::string& copyNative);
// From now on the copy and its private folder are removed also when the process is ended by
// SIGINT, SIGTERM or SIGHUP (the session that started the terminal ends, Ctrl+C): the process
// then ends as the signal would. Same checks as RemoveTemporaryCopy; false when they fail.
bool RemoveTemporaryCopyOnSignals(const std::string& copyNative);

// Asks the shell to "open" a program (Windows-style path) without parameters, with an empty
// working directory and a normal window; false when it did not start.
bool StartProgram(const std::string& windowsPath);

// Opens an http or https address of the notes with the browser; false (and nothing opened)
// for any other text.
bool OpenNoteLink(const char* link);

}  // namespace patcher
