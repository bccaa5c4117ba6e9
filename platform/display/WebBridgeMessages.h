#pragma once
// The names of the user messages the page bridge (WebBridgeExtension.cpp, in the web process)
// sends to its view (GtkPageView.cpp, in the program): both sides take them from here.

namespace platform::display::bridge {

// A page's message: (frame's document address, frame's address now, message).
inline constexpr const char* kPostMessage = "mktdesk.bridge";
// A main frame's document has first been drawn: (document's address).
inline constexpr const char* kDrawnMessage = "mktdesk.drawn";

}  // namespace platform::display::bridge
