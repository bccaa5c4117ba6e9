#pragma once
// Fonts: the face-name table that maps the faces the system asks for to installed families,
// LOGFONT sizing, text metrics, and Pango layouts of GBK text.
//
// Sizing follows LOGFONT: a negative height is the character (em) height in pixels, a positive
// height is the cell height (ascent + descent), zero picks the default 12-pixel characters.
// The monospaced Chinese faces ("宋体", "新宋体", "黑体", "楷体", "Fixedsys", "Courier New", ...)
// lay text out on a grid: a single-byte character takes one cell and a double-byte GBK character
// exactly two, whatever the installed glyphs' own advances, so columns of mixed text line up as
// they do with the original bitmap fonts.

#include "platform/gdi/GdiObject.h"

#include <cstdint>
#include <string>
#include <string_view>

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;
typedef struct _cairo_surface cairo_surface_t;

namespace platform::gdi {

struct FaceMapping {
    const char* family;  // Pango family list
    bool monoCells;      // single-byte characters one cell, double-byte characters two cells
    bool condensed = false;
    // Non-zero for a raster face of one size: every font of it has this cell height, whatever
    // height was asked, and lays text on a grid of half this width per single-byte character.
    int rasterCell = 0;
};

// The installed family for a face name (GBK bytes, compared ignoring ASCII case and spaces).
// Unknown names get the proportional Chinese family.
FaceMapping MapFaceName(std::string_view faceGbk);

struct ResolvedFont {
    ResolvedFont() = default;
    ResolvedFont(const ResolvedFont&) = delete;
    ResolvedFont& operator=(const ResolvedFont&) = delete;
    ~ResolvedFont();

    uint64_t serial = 0;                   // unique per resolved font (layout cache key)
    PangoFontDescription* desc = nullptr;  // owned
    std::string family;                    // installed family used
    std::string faceUtf8;                  // face name as requested
    bool monoCells = false;
    int cellWidth = 0;  // width of one cell when monoCells
    int emPixels = 12;
    TEXTMETRIC tm{};
    bool underline = false;
    bool strikeOut = false;
    int escapement = 0;  // tenths of a degree, counter-clockwise
};

// The resolved face of a font object (resolved once, then cached in the object).
const ResolvedFont& Resolve(FontObject& font);

// A single-line Pango layout of UTF-8 text in the given font on the calling thread, with
// `charExtra` pixels added after every character. The layout belongs to a per-thread cache and
// stays valid until the next call on this thread.
PangoLayout* LayoutText(const ResolvedFont& font, std::string_view utf8, int charExtra);

// A run of text drawn once as coverage: an alpha-only surface of the line's ink, whose top-left
// corner lies at (x, y) from the run's cell origin. Painting a colour through it gives the same
// pixels as drawing the glyphs when the target's pixel grid is the cell's (no scaling or
// rotation, whole-pixel origin), at a fraction of the cost, so a text drawn again (a quote
// table's repaint, a chart's labels) is not rendered again. Per thread, like LayoutText, and
// valid until the next call on this thread.
struct TextMask {
    cairo_surface_t* surface = nullptr;
    int x = 0;
    int y = 0;
    // The surface's coverage bytes and shape, taken once it is drawn (it is not drawn on again),
    // so painting through it reads them without asking the surface.
    const uint8_t* coverage = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};
const TextMask& MaskText(const ResolvedFont& font, std::string_view utf8, int charExtra);

// Advance width in pixels of UTF-8 text (the layout's logical width).
int TextWidth(const ResolvedFont& font, std::string_view utf8, int charExtra);
// The same for GBK text, cached under its GBK bytes (no conversion when it is found).
int TextWidthGbk(const ResolvedFont& font, std::string_view gbk, int charExtra);

// GBK text drawn on the pixel grid: its advance width and (when asked for) its coverage, from
// one lookup of the per-thread cache. The mask is valid until the next call on this thread;
// empty text has width 0 and no mask.
struct GridText {
    int width = 0;
    const TextMask* mask = nullptr;
};
GridText GridTextGbk(const ResolvedFont& font, std::string_view gbk, int charExtra, bool withMask);

// The calling thread's text cache: lookups, texts shaped or drawn anew (layouts and coverage
// made), entries held of its capacity and the memory they hold of its bound. A repaint of what
// was drawn before makes nothing.
struct TextCacheCounters {
    uint64_t lookups = 0;
    uint64_t made = 0;
    size_t entries = 0;
    size_t capacity = 0;
    size_t bytes = 0;
    size_t maxBytes = 0;
};
TextCacheCounters TextCacheCountersOfThread();

// Pixel offset of every character boundary: result[i] is the width of the first i characters,
// counting UTF-8 characters; result.size() == characters + 1.
std::vector<int> CharacterOffsets(const ResolvedFont& font, std::string_view utf8, int charExtra);

}  // namespace platform::gdi
