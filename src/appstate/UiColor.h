#pragma once
// Colour schemes: the 64-slot colour array every drawn view takes its colours from
// (g_MyUiColor in GlobalState.h), stored per scheme name as a 256-byte file
// "defineuser\uic\<name>.uic" (64 little-endian COLORREF values, no header). The name of the
// scheme in use is g_MyUIStyle; it is recorded in "config_custom.ini", section "用户自定义",
// key "配色方案".
//
// Slots 0-28 carry the purposes the colour page names (0 quote background, 1 rising candle,
// 2 falling candle, 3 rise, 4 fall, 5 unchanged, 6 axis lines, ... 17 information background,
// 18 information text, ... 28 big orders); 29-57 are given their meaning by the views that
// read them; 58-63 are derived and set on every load.
//
// Scheme names come from the user: a name that is not a safe file-name component
// (platform::IsSafeName: no separators, no "..", no control characters, bounded length) never
// becomes a path.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

constexpr int kUiColorSlots = 64;
// Bytes of a scheme file.
constexpr int kUiColorFileBytes = kUiColorSlots * 4;
// Slots the default palette fills (0-23).
constexpr int kDefaultUiColors = 24;

// Writes the 24 default colours into slots 0-23; the other slots are untouched. Null does
// nothing.
void g_MyGetDefaultUiColor(DWORD* colours);
// The same as g_MyGetDefaultUiColor.
void g_MySetDefaultUiColor(DWORD* colours);

// Loads the scheme `name` into the 64-slot array: the file's bytes, up to 256 (a shorter file
// fills only its own bytes, the rest keeps what it held); when the file cannot be opened, or
// the name is not a safe file name, the default palette in slots 0-23 instead. Then slots
// 58-63 are set: 58 = 55, 59 = 0x0000FF, 60 = 0x404000, 61 = 0xBFBF00, 62 = slot 18,
// 63 = slot 17. A null name or array does nothing. A slot of slots 0-57 the file fills whole with
// something that is not a colour (a set top byte: a damaged file) gets the colour of the scheme
// the program ships (传统配色) instead, silver (0xC0C0C0) past its named slots 0-28, so that a
// damaged scheme never leaves text unreadable on its background; when most of the slots the file
// fills hold no colour, the file is noise and every slot it fills gets that colour.
//
// The scheme is a user file (platform/core/UserFile.h): a file of another length than 256
// bytes or with slots that are not colours is damaged: it is set aside, the scheme as loaded
// takes its place, and the user is told; an unreadable one is set aside and gives the defaults.
void g_MyLoadUIColor(const char* name, DWORD* colours);

namespace appstate {
// g_MyLoadUIColor, returning how many slots of the file were not taken (0 for a sound file; every
// slot the file fills when it is noise).
int LoadUIColorCounted(const char* name, DWORD* colours);
// The scheme file of a name ("defineuser\uic\<name>.uic"); empty when the name cannot be one.
CString SchemeFile(const char* name);
}  // namespace appstate

// When writeFile is non-zero, replaces the scheme file of `name` with the 64 slots (a file
// that cannot be written is said and left as it was); in every case records the name in
// "config_custom.ini".
// A name that is not a safe file name is refused: nothing is written or recorded, FALSE is
// returned and the last error is ERROR_INVALID_NAME. TRUE otherwise.
BOOL g_MySaveUIColor(int writeFile, CString name, DWORD* colours);
