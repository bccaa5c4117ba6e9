#pragma once
// The questions and notices that group operations put to the user ("组名太长！", the overwrite
// question of Copy and Move; a group file that could not be written is said with the other
// user files' notices). The group library sits below the window
// layer, so the user-interface layer installs the message box that shows them; until one is installed a
// notice only goes to the debug output and a question is answered "No", which changes nothing.

#include "platform/core/WinDef.h"

namespace blocksets {

// Message-box styles and answers, with the values Windows gives them.
constexpr UINT kPromptOk = 0x0;             // MB_OK
constexpr UINT kPromptYesNo = 0x4;          // MB_YESNO
constexpr UINT kPromptIconQuestion = 0x20;  // MB_ICONQUESTION
constexpr int kAnswerOk = 1;                // IDOK
constexpr int kAnswerYes = 6;               // IDYES
constexpr int kAnswerNo = 7;                // IDNO

// Shows text with caption (may be null) and the style; returns the answer.
using PromptHandler = int (*)(const char* text, const char* caption, UINT style);

// Installs the message box (null restores the default described above). Call it on the
// user-interface thread before groups are changed.
void SetPromptHandler(PromptHandler handler);

// Asks through the installed handler, or answers as described above.
int Prompt(const char* text, const char* caption, UINT style);

// Tells the person that a group file could not be written (a read-only program folder, a full
// disk): which file and why, from the last error; the change is not kept. Said through the
// user-file notices (platform/core/UserFile.h), once however many writes of it failed.
void TellNotSaved(const char* path);

}  // namespace blocksets
