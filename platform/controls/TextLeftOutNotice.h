#pragma once
// The notice that characters the program cannot hold were left out of text a window took from
// the host: characters outside GBK (emoji, say), typed through an input method or pasted from
// another program. The text itself goes in without them; this short tip beside the window's
// caret (or its lower left corner when the window has no caret) says what happened and goes by
// itself after g_textLeftOutNoticeMs. It takes neither the focus nor the activation, so typing
// goes on undisturbed. One tip per thread, moved to the latest place.
//
// The controls layer installs it as the window layer's text-left-out hook (InstallControlHooks),
// so every window that takes host text says it the same way: the edit controls, the rich edit,
// and the program's own text windows.

#include "platform/user/Msg.h"

#include <cstddef>
#include <string>

namespace platform::ui {

// How long the notice shows (tests shorten it).
inline UINT g_textLeftOutNoticeMs = 4000;

// The notice's words (GBK) for `count` characters left out.
std::string TextLeftOutWords(size_t count);
// Shows the notice beside `hwnd` (the window layer's hook).
void ShowTextLeftOutNotice(HWND hwnd, size_t count);
// This thread's notice window while it shows, else null.
HWND TextLeftOutNoticeWindow();

}  // namespace platform::ui
