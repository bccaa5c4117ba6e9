#pragma once
// Key symbols of the host (X11/GDK keyvals) to Windows virtual-key codes.

#include "platform/user/Msg.h"

namespace platform::display {

// The virtual key of a key symbol, 0 when it has none. `keyval` is the symbol of the key
// without modifiers (so Shift+1 is VK '1', not '!'), except on the numeric keypad, where the
// Num Lock state decides between digits and navigation as on Windows.
UINT VirtualKeyFromKeyval(unsigned keyval);

}  // namespace platform::display
