#pragma once
// Messages between windows and threads: posting, sending, retrieving and timers.
//
// Same-thread SendMessage calls the window procedure directly. From another thread it queues
// the message to the owner and blocks until the owner has handled it; while blocked, the
// sender still handles messages other threads send to its own windows (so two threads
// sending to each other do not deadlock) and its descriptor watches. Every message loop
// (GetMessage, PeekMessage, modal loops, capture loops) handles queued sends first.
// Retrieval order, as Windows: sent (handled inside), posted and input, WM_QUIT, WM_PAINT,
// WM_TIMER; WM_PAINT and WM_TIMER are made only when nothing else is waiting.

#include "platform/user/Msg.h"

#include <functional>

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Waits at most timeoutMs for a cross-thread reply; 0 and ERROR_TIMEOUT when it passes.
LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           PDWORD_PTR result);
// Same-thread: like SendMessage. Cross-thread: queued like a send, returns at once.
BOOL SendNotifyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

BOOL InSendMessage();
DWORD InSendMessageEx(LPVOID reserved);
BOOL ReplyMessage(LRESULT result);

// Returns FALSE for WM_QUIT, -1 for an invalid window filter.
BOOL GetMessage(LPMSG msg, HWND hwnd, UINT minFilter, UINT maxFilter);
BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT minFilter, UINT maxFilter, UINT removeFlags);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
DWORD GetQueueStatus(UINT flags);
DWORD GetMessageTime();
DWORD GetMessagePos();
// Waits for new input, a posted or sent message, or the timeout (milliseconds).
DWORD MsgWaitForInputIdle(DWORD timeoutMs);

// Timers. A window timer with the same id replaces the old one; a thread timer (hwnd null)
// gets a new id. The first WM_TIMER comes `elapse` ms after SetTimer. Only the thread that
// owns a window may set or kill its timers (0 and ERROR_ACCESS_DENIED otherwise).
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// MFC-style pumping helpers: process one message (FALSE on WM_QUIT) and an idle pump.
BOOL AfxPumpMessage();

namespace platform::ui {

// Runs the calling thread's loop until `done` returns true, WM_QUIT arrives (re-posted so
// the outer loop sees it), or timeoutMs passes (-1: no limit). Returns done().
// Used by modal loops, capture loops and tests.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);

// Retrieves one message (waiting when wait is true) and runs it through pre-translation,
// TranslateMessage and DispatchMessage. Returns false for WM_QUIT (left for the caller in
// *quitMsg when given) or when nothing came without waiting.
bool PumpOneMessage(bool wait, MSG* quitMsg = nullptr);

// Pre-translation installed by the C++ window layer: walks CWnd::PreTranslateMessage from the
// target up to its top-level window, then the thread object. True when the message was eaten.
using PreTranslateHookFn = bool (*)(MSG* msg);
extern PreTranslateHookFn g_preTranslateHook;

// Messages handled through the whole chain since the thread started (for tests).
uint64_t DispatchedMessageCount();

}  // namespace platform::ui
