// The class library's own images: the split cursors its splitter windows show, a double bar with
// an arrow to each side, black with a white outline so they read on dark and light panes alike.
// Cursor files carry their hot spot in the middle of the image.
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <iterator>

namespace skinart {
namespace {

// The left-right shape around the centre of a 32 x 32 image: two upright bars, and an arrow
// from each out to the side.
void SplitShape(cairo_t* cr) {
    cairo_rectangle(cr, 13, 7, 2, 18);
    cairo_rectangle(cr, 17, 7, 2, 18);
    for (int side : {-1, 1}) {
        const double inner = 16 + side * 5;  // where the shaft leaves the bars
        const double base = 16 + side * 7;   // the arrow head's base
        const double tip = 16 + side * 13;
        cairo_rectangle(cr, side < 0 ? base : inner, 15, 2, 2);
        cairo_move_to(cr, base, 10);
        cairo_line_to(cr, tip, 16);
        cairo_line_to(cr, base, 22);
        cairo_close_path(cr);
    }
}

void SplitCursor(cairo_t* cr, int w, int h, double angle) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_rotate(cr, angle);
    cairo_translate(cr, -16, -16);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SplitShape(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
}

void SplitLeftRight(cairo_t* cr, int w, int h) {
    SplitCursor(cr, w, h, 0);
}

void SplitUpDown(cairo_t* cr, int w, int h) {
    SplitCursor(cr, w, h, 3.14159265358979323846 / 2);
}

void AddPlatformImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"platform", "definesys/afx/split_we.cur", 32, 32, 32, SplitLeftRight},
        {"platform", "definesys/afx/split_ns.cur", 32, 32, 32, SplitUpDown},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

const ImageSet kPlatformSet("platform", AddPlatformImages);

}  // namespace skinart
