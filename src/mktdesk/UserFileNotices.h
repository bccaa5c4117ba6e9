#pragma once
// What the user is told about their own files: the notices of the one reader and writer of user
// files (platform/core/UserFile.h), shown in one message box for all of them that wait, so that
// several damaged files at a start do not bury the user under a box each.
//
// Before the main window exists the notices wait, and the start-up shows them itself; once the
// main window is made, each new notice posts kMsgUserFileNotices to it, and the window shows
// what waits when it takes the message (notices found while a box is open wait for the next).

#include "platform/core/WinDef.h"

namespace mktdesk {

// The window that shows the notices from now on (null: none; the notices wait). Installs the
// notice hook and, when notices wait already, posts the message to the window.
void SetUserFileNoticeWindow(HWND window);

// Shows the notices waiting in one message box over owner; nothing when none waits or a box of
// them is open already.
void ShowUserFileNotices(HWND owner);

}  // namespace mktdesk
