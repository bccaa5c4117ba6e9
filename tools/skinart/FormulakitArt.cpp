// The formula editor's image: the icon beside each name of its line-name list (icon 399), a
// small chart line on a sheet, 13 x 16 pixels.
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <iterator>

namespace skinart {
namespace {

void Fill(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void LineNameIcon(cairo_t* cr, int, int) {
    Fill(cr, 1, 2, 11, 12, Hex(0x404040));
    Fill(cr, 2, 3, 9, 10, Hex(0xF2F2F2));
    const Rgb line = Hex(0x0080C0);
    cairo_set_source_rgb(cr, line.r, line.g, line.b);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, 3, 11);
    cairo_line_to(cr, 5.5, 7);
    cairo_line_to(cr, 7.5, 9);
    cairo_line_to(cr, 10, 5);
    cairo_stroke(cr);
}

void AddFormulakitImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"formulakit", "definesys/formulakit/line_name.png", 13, 16, 32, LineNameIcon},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

const ImageSet kFormulakitSet("formulakit", AddFormulakitImages);

}  // namespace skinart
