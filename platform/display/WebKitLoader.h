#pragma once
// WebKitGTK is loaded when the first page view of the GTK display is made, not when the program
// starts: the engine and the hundred libraries it stands on take most of a start-up's time in
// the dynamic loader, and the headless display (and many a session) never shows a page. The
// page view calls WebKit as usual; the calls go through entry points that find the engine's
// functions once it is loaded (WebKitLoader.cpp).

namespace platform::display {

// Loads the engine on the first call; whether it is there with every function the page view
// calls. Calls to WebKit are made only after this returned true.
bool LoadWebKit();

}  // namespace platform::display
