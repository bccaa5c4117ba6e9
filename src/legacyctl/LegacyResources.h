#pragma once
// legacyctl's resources: the library's module ("legacyctl.dll") with the three close-button
// bitmaps the build draws under definesys\legacyctl\ of the program folder, and the library's
// colour record.

#include "platform/core/WinDef.h"

#include <cstddef>

namespace legacyctl {

// Bitmap ids of the title bar's close button, each 37 x 16 at 24 bits.
enum LegacyBitmapId : UINT {
    IDB_CLOSE_NORMAL = 7000,  // also the disabled face
    IDB_CLOSE_PRESSED = 7001,
    IDB_CLOSE_HOVER = 7002,
};

// The library's module. Its bitmaps are registered the first time this is called, after which
// the class library's lookup (current library, executable, then every library) finds them
// without anyone switching the resource library.
HINSTANCE ResourceModule();

struct LegacyImageFile {
    UINT id;
    const char* file;  // relative to the program folder, Windows style
};
const LegacyImageFile* LegacyImageFiles(size_t* count);

// The library's colour record: 11 colours written on first use and never changed. Entries 0 and
// 1 are the top and bottom of the title gradients, entry 4 the title text; the others are kept
// for the record's shape and read by nothing.
constexpr int kColorRecordSize = 11;
const COLORREF* ColorRecord();

}  // namespace legacyctl
