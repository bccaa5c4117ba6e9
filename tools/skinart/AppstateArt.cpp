// The settings dialog's image: the 16-pixel indicator image of the indicator lists (bitmap 342),
// a small chart with a rising line, on the key colour magenta.
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <iterator>

namespace skinart {
namespace {

void Source(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

void Box(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
    Source(cr, c);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void IndicatorImage(cairo_t* cr, int width, int height) {
    Box(cr, 0, 0, width, height, Hex(0xFF00FF));
    // Axes.
    Box(cr, 1, 1, 1, 14, Hex(0x404040));
    Box(cr, 1, 14, 14, 1, Hex(0x404040));
    // Two bars and a line over them.
    Box(cr, 4, 9, 2, 5, Hex(0xE0463C));
    Box(cr, 9, 7, 2, 7, Hex(0x3CB45A));
    Source(cr, Hex(0x3C78C8));
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 2.5, 11.5);
    cairo_line_to(cr, 6.5, 6.5);
    cairo_line_to(cr, 9.5, 8.5);
    cairo_line_to(cr, 14.5, 2.5);
    cairo_stroke(cr);
}

void AddAppstateImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"appstate", "definesys/appstate/indicator.bmp", 16, 16, 24, IndicatorImage},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

const ImageSet kAppstateSet("appstate", AddAppstateImages);

}  // namespace skinart
