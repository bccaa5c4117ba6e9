#pragma once
// The resources the chart libraries share the handling of: each library is a module of its own
// name whose bitmaps the build draws under definesys\<folder>\ of the program folder; a bitmap is
// loaded with that module made the current resource module for the time of loading, and the
// previous module restored. Chart fonts ask for one face by name (the font layer substitutes an
// installed one).

#include "platform/core/WinDef.h"
#include "platform/gdi/GdiDefs.h"

#include <initializer_list>
#include <utility>

class CBitmap;
class CDC;
class CFont;

namespace chartpack {

// The face every chart font asks for.
constexpr const char* kChartFontFace = "HelveticaNeueLT Pro 55 Roman";

// One bitmap of a library: its resource id and its file under the library's image folder.
struct ImageFile {
    UINT id;
    const char* file;
};

// The module named `library`; the first call for a library registers its bitmap files, found
// under definesys\<folder>\ of the program folder.
HINSTANCE ResourceModule(const char* library, const char* folder, std::initializer_list<ImageFile> files);

// Loads each (bitmap, id) from `library`'s resources: the library, found by its file name, is the
// current resource module for the duration and the previous one is restored afterwards. A bitmap
// that cannot be loaded stays without a handle. The library's module must exist (ResourceModule).
void LoadModuleBitmaps(const char* library, std::initializer_list<std::pair<CBitmap*, UINT>> bitmaps);

// A chart font of `height` pixels (weight 400, default character set): proof quality and the
// chart face unless told otherwise; `escapement` in tenths of a degree.
void CreateChartFont(CFont& font, int height, int escapement = 0, const char* face = kChartFontFace,
                     BYTE quality = PROOF_QUALITY);

// Selects `font` into dc when it has a handle; a font without one leaves the current font.
void SelectChartFont(CDC* dc, CFont& font);

}  // namespace chartpack
