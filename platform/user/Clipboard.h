#pragma once
// The clipboard, kept inside the process: OpenClipboard/EmptyClipboard/SetClipboardData/
// GetClipboardData/CloseClipboard over global memory blocks, as Windows code uses them.
// Text is CF_TEXT (GBK, NUL-terminated). A display back end with a system clipboard may mirror
// it later; the headless display keeps it to itself.
//
// Global memory: a block's handle is also the address of its bytes, so both GMEM_FIXED and
// GMEM_MOVEABLE code works; GlobalLock returns the bytes, GlobalSize their count. Unknown
// handles are refused, never dereferenced.

#include "platform/user/Msg.h"

#include <string>

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL GlobalFree(HGLOBAL mem);  // null on success, as Windows
LPVOID GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
SIZE_T GlobalSize(HGLOBAL mem);

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_HDROP = 15;

// Only one window (or the thread, hwnd null) has the clipboard open at a time; FALSE otherwise.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees what the clipboard holds; needs the clipboard open.
BOOL EmptyClipboard();
// The clipboard takes the block (freed when replaced or emptied). Needs the clipboard open.
HANDLE SetClipboardData(UINT format, HANDLE mem);
// The clipboard's own block of that format (still owned by the clipboard), or null.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
UINT RegisterClipboardFormat(LPCSTR name);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

namespace platform::ui {
// Convenience for controls and tests: the clipboard's CF_TEXT, and replacing it with text.
bool ClipboardText(std::string* text);
bool SetClipboardText(const std::string& text, HWND owner = nullptr);
// Another program's clipboard text (UTF-8), as the display back end takes it in: its GBK form
// (HostTextToGbk, at most maxBytes of input) becomes the clipboard's text, and the clipboard
// remembers how many characters GBK lacks were left out of it until its contents change.
bool ImportHostClipboardText(const char* utf8, size_t length, size_t maxBytes);
// The clipboard's CF_TEXT for a paste into `into` (what every control that pastes reads): when
// characters were left out of it as it came in, `into` is told after the paste
// (WM_HOSTTEXTLEFTOUT, posted), so the person hears of it where the text went.
bool ClipboardTextForPaste(HWND into, std::string* text);
}  // namespace platform::ui
