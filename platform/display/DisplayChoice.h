#pragma once
// The display back end chosen at start-up.
//
// MKTDESK_DISPLAY=gtk or headless decides; without it the GTK display is used when a desktop
// is there (DISPLAY, or WAYLAND_DISPLAY through Xwayland), the headless one otherwise. When
// the GTK display was asked for or expected but cannot be opened, the headless one is
// installed and a debug trace says why.

#include "platform/user/Display.h"

namespace platform::display {

enum class DisplayKind { Headless, Gtk };

// The kind the environment asks for (MKTDESK_DISPLAY, DISPLAY, WAYLAND_DISPLAY).
DisplayKind ChosenDisplayKind();
// Installs the chosen back end (once, on the thread that will own the windows); returns it.
ui::Display& InstallChosenDisplay();

}  // namespace platform::display
