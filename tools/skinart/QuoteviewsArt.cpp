// The linked-stock side tab's tab icon: a small chain of two links on a transparent ground, in
// the light grey of the strips' captions, for the 13 x 16 image list of that strip.
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <iterator>

namespace skinart {
namespace {

void LinkedStocks(cairo_t* cr, int w, int h) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    const Rgb ink = Hex(0xD8D8D8);
    cairo_set_source_rgb(cr, ink.r, ink.g, ink.b);
    cairo_set_line_width(cr, 1.5);
    // Two rounded links, overlapping on the diagonal.
    const double r = 2.5;
    const double boxes[2][4] = {{1.5, 3.5, 6.5, 5.5}, {w - 8.0, h - 9.0, 6.5, 5.5}};
    for (const auto& b : boxes) {
        const double x = b[0], y = b[1], bw = b[2], bh = b[3];
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + bw - r, y + r, r, -1.5708, 0);
        cairo_arc(cr, x + bw - r, y + bh - r, r, 0, 1.5708);
        cairo_arc(cr, x + r, y + bh - r, r, 1.5708, 3.1416);
        cairo_arc(cr, x + r, y + r, r, 3.1416, 4.7124);
        cairo_close_path(cr);
    }
    cairo_stroke(cr);
    cairo_move_to(cr, 5.5, 8.5);
    cairo_line_to(cr, w - 5.5, h - 6.5);
    cairo_stroke(cr);
}

void AddQuoteviewsImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"quoteviews", "definesys/quoteviews/linked_tab.png", 13, 16, 32, LinkedStocks},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

const ImageSet kQuoteviewsSet("quoteviews", AddQuoteviewsImages);

}  // namespace skinart
