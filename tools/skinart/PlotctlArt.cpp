// The chart-control library's images: the marker of the holding-ratio chart (a gold ball), the
// mark on the minute line (a small red flag) and the hand cursor over a clickable block. The
// bitmaps sit on white, the key colour the controls leave out.
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <cmath>
#include <iterator>

namespace skinart {
namespace {

void WhiteGround(cairo_t* cr, int width, int height) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    // Exact key pixels: nothing antialiased may blend into the white.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

void Marker(cairo_t* cr, int width, int height) {
    WhiteGround(cr, width, height);
    const Rgb rim = Hex(0x8A5A00), face = Hex(0xF0C020), shine = Hex(0xFFF0A0);
    cairo_set_source_rgb(cr, rim.r, rim.g, rim.b);
    cairo_arc(cr, width / 2.0, height / 2.0, width / 2.0 - 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, face.r, face.g, face.b);
    cairo_arc(cr, width / 2.0, height / 2.0, width / 2.0 - 2.5, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, shine.r, shine.g, shine.b);
    cairo_arc(cr, width / 2.0 - 2, height / 2.0 - 2, 2, 0, 2 * M_PI);
    cairo_fill(cr);
}

void MinuteMark(cairo_t* cr, int width, int height) {
    WhiteGround(cr, width, height);
    const Rgb pole = Hex(0xC0C0C0), flag = Hex(0xE02020);
    cairo_set_source_rgb(cr, pole.r, pole.g, pole.b);
    cairo_rectangle(cr, 1, 0, 1, height);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, flag.r, flag.g, flag.b);
    cairo_move_to(cr, 2, 0);
    cairo_line_to(cr, width, height / 3.0);
    cairo_line_to(cr, 2, 2 * height / 3.0);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A pointing hand: white with a black outline, the finger tip at the hot spot.
void Hand(cairo_t* cr, int, int) {
    cairo_set_line_width(cr, 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 10.5, 1.5);
    cairo_line_to(cr, 13.5, 1.5);
    cairo_line_to(cr, 13.5, 10.5);
    cairo_line_to(cr, 22.5, 11.5);
    cairo_line_to(cr, 24.5, 13.5);
    cairo_line_to(cr, 23.5, 22.5);
    cairo_line_to(cr, 20.5, 27.5);
    cairo_line_to(cr, 11.5, 27.5);
    cairo_line_to(cr, 5.5, 19.5);
    cairo_line_to(cr, 5.5, 16.5);
    cairo_line_to(cr, 7.5, 15.5);
    cairo_line_to(cr, 10.5, 17.5);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);
    for (double x : {16.5, 19.5}) {
        cairo_move_to(cr, x, 11.5);
        cairo_line_to(cr, x, 17.5);
    }
    cairo_stroke(cr);
}

void AddPlotctlImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"plotctl", "definesys/plotctl/br_marker.bmp", 14, 14, 24, Marker},
        {"plotctl", "definesys/plotctl/minute_mark.bmp", 12, 10, 24, MinuteMark},
        {"plotctl", "definesys/plotctl/hand.cur", 32, 32, 32, Hand, 12, 1},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

const ImageSet kPlotctlSet("plotctl", AddPlotctlImages);

}  // namespace skinart
