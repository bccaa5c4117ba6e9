#pragma once
// Icons and cursors from image files (.ico, .cur, .png, .bmp), LoadImage, and drawing them.
//
// An icon is a colour image with per-pixel alpha (an icon file's AND mask is folded into the
// alpha) and, for cursors, a hot spot. Handles live in the GDI object table. Standard system
// cursors (LoadCursor with a null instance) belong to the input layer, not here.

#include "platform/gdi/GdiObject.h"

#include <string_view>

HICON CreateIconIndirect(PICONINFO info);
BOOL GetIconInfo(HICON icon, PICONINFO info);
BOOL DestroyIcon(HICON icon);
HICON CopyIcon(HICON icon);
// Icons from the resource registry (see Bitmap.h) or, for a name that is a path, the file.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
// IMAGE_BITMAP, IMAGE_ICON or IMAGE_CURSOR; LR_LOADFROMFILE takes name as a Windows-style path.
// cx, cy: the size wanted (0 with LR_DEFAULTSIZE: 32 for icons and cursors; 0 otherwise: the
// image's own size).
HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
// cx, cy 0: the icon's own size (32 with DI_DEFAULTSIZE). A brush paints the background first.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flickerFreeBrush,
                UINT flags);

namespace platform {

// The icon or cursor behind a handle (for display back ends showing cursors), or null.
std::shared_ptr<gdi::IconObject> LookupIcon(HICON icon);
// Loads an icon or cursor file; null when missing or unreadable.
HICON LoadIconFile(std::string_view windowsPath, bool cursor, int cx, int cy);

}  // namespace platform
