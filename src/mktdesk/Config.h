#pragma once
// The terminal's start-up reading of its configuration files and the working folders it creates
// below the program folder.
//
// Everything is read once, before the main frame exists, from the files beside the program:
// "config_custom.ini" (the user's settings), "config_main.ini" (the profile file; the
// application's profile name is pointed at it) and "config_svr.ini" (the information-server list
// used when config_custom.ini names no company-text server). A missing file or key gives the
// default; a value longer than its global is cut on a character boundary.

#include "platform/core/CString.h"

class CWinApp;

// The shortcut of the start-up custom layout (config_custom.ini, 基本配置/entery_layout); "none"
// and a missing key give the empty text.
CString g_MyGetEnteryLayout();
// Records the shortcut of the start-up custom layout; the empty text is stored as "none".
void g_MySetEnteryLayout(const CString& shortcut);

namespace mktdesk {

// The start-up reading: paths, start date and time, user settings, proxy, colour scheme, cursors
// and the information servers; g_MyIsConnectedInfoSvr is always set. app, when given, gets
// config_main.ini as its profile file. Returns 1; 0 (nothing read) when g_MyExePath is empty.
// First the user's settings files (kUserSettingsFiles) that are damaged are set aside and
// written again from their readable lines, unreadable ones set aside, and a damaged colour
// scheme set aside and saved again as loaded (platform/core/UserFile.h); one message box names
// what was damaged and where it was kept.
int ReadStartupConfig(CWinApp* app);

// The settings files of the program folder the program itself writes.
constexpr int kUserSettingsFileCount = 7;
extern const char* const kUserSettingsFiles[kUserSettingsFileCount];

// Creates the working folders below the program folder; a folder that cannot be made is
// skipped. Then removes the temporary files a save cut off by a kill left among the user's
// files (the program folder, defineuser, the groups and the trade logs). Returns 1; 0 (nothing
// created) when g_MyExePath is empty.
int CreateWorkingFolders();

// The working folders in creation order, relative to the program folder (GBK).
constexpr int kWorkingFolderCount = 110;
extern const char* const kWorkingFolders[kWorkingFolderCount];

// The external program paths may start with the word "exepath" (any case) and one separator:
// that prefix becomes the program folder. Any other value is returned unchanged.
CString ApplyProgramFolderRule(const CString& value);

// The full path of config_custom.ini in the program folder.
CString CustomFileOfProgram();

// Copies text into a fixed field of `width` bytes, cut on a character boundary and terminated.
void CopyToField(char* field, size_t width, const char* text);

}  // namespace mktdesk
