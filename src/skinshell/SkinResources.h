#pragma once
// skinshell's resources: the library's module handle ("skinshell.dll"), whose bitmap ids point
// at the images the build draws under definesys\skinshell\ of the program folder.

#include "platform/core/WinDef.h"

namespace skinshell {

// Bitmap ids of the caption buttons (normal, pressed, hover), the red strip and the arrow.
enum SkinBitmapId : UINT {
    IDB_MAX_HOVER = 3000,
    IDB_CLOSE_NORMAL = 3001,
    IDB_MIN_NORMAL = 3002,
    IDB_MAX_NORMAL = 3003,
    IDB_MIN_HOVER = 3004,
    IDB_RED_STRIP = 3005,
    IDB_MIN_PRESSED = 3006,
    IDB_MAX_PRESSED = 3007,
    IDB_RESTORE_PRESSED = 3008,
    IDB_RESTORE_HOVER = 3009,
    IDB_RESTORE_NORMAL = 3010,
    IDB_CLOSE_PRESSED = 3011,
    IDB_CLOSE_HOVER = 3012,
    IDB_DROP_ARROW = 3013,
};

// The library's module, its bitmap resources registered on first use.
HINSTANCE ResourceModule();

// Each bitmap id with its file under the program folder.
struct SkinImageFile {
    UINT id;
    const char* file;  // relative, Windows style
};
const SkinImageFile* SkinImageFiles(size_t* count);

}  // namespace skinshell
