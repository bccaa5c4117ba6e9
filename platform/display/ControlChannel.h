#pragma once
// The test control channel: a program started by an acceptance test is looked at and, on the
// headless display, given a person's input through a local socket.
//
// Off unless the environment variable MKTDESK_CONTROL names the path of a Unix socket. The
// socket is created there with mode 0600 (the path must not exist yet), accepts one client and
// is removed from the file system once that client is connected. Commands are text lines
// served on the thread that installed the channel, between its messages (a descriptor watch of
// its loop, so modal loops serve it too). Every answer is zero or more data lines, then one
// line "ok", "ok <value>" or "error <reason>". Window handles are written in hexadecimal, texts
// in UTF-8, points in client coordinates of the named window.
//
//   ping                               ok
//   windows "window\t<hwnd>\t<class>\t<visible>\t<enabled>\t<l>,<t>,<r>,<b>\t<caption>"
//                                      per top-level window (screen rectangles)
//   children <hwnd> "child\t<hwnd>\t<parent>\t<class>\t<id>\t<visible>\t<enabled>\t<rect>\t<text>"
//                                      per descendant, parents before their children
//   find <hwnd> <class|*> <id|*>       ok <hwnd> of the first matching descendant
//   text <hwnd>                        ok <window text>
//   focus                              ok <focus window> <active window> (0 for none)
//   drawn <hwnd>                       repaints the window and its children and answers
//                                      "text\t<x>\t<y>\t<colour>\t<text>" per non-empty text they
//                                      drew (device coordinates of the top-level window)
//   png <hwnd> <absolute path.png>     writes the top-level window with its shown popups
//   pixel <hwnd> <x> <y>               ok <RRGGBB>
//   digest <hwnd> <x> <y> <w> <h>      ok <hash of the area's pixels> (at most 4 million)
//   idle [ms]                          answers once nothing waits in the loop (timers due later
//                                      aside; on a display server, input the server sent before
//                                      the question included), or "error busy" after ms
//                                      (default 5000)
//   close <hwnd>                       posts WM_CLOSE, as the window manager's close does
//   record <hwnd>                      starts recording what the window and its descendants
//                                      draw (an earlier recording ends)
//   recorded                           "call\t<hwnd>\t<kind>\t<l>,<t>,<r>,<b>\t<text>\t<colour>
//                                      \t<segments>" per call drawn since (device coordinates of
//                                      the top-level window), and the recording ends
// Input, on the headless display only (elsewhere input comes from outside, as a person's does):
//   click|dblclick|rclick|down|up|move <hwnd> <x> <y>
//   wheel <hwnd> <x> <y> <delta>
//   keydown|keyup|key <vk>
//   type <UTF-8 text to the end of the line>
//   pagepost <hwnd> <JSON to the end of the line>   a message from the headless page over hwnd
//
// Input is queued as the display queues it, so a command that opens a modal loop never holds
// the channel; "idle" is how a client waits for its effect.

namespace platform::display {

// Starts the channel when the environment variable (MKTDESK_CONTROL unless another is named:
// a program started by the terminal names its own, so that the two never ask for one path) is
// set; false when it is not set or cannot be opened (a debug trace says why). Call on the
// user-interface thread after the display is installed; once it runs, later calls do nothing.
bool InstallControlChannel(const char* variable = "MKTDESK_CONTROL");

}  // namespace platform::display
