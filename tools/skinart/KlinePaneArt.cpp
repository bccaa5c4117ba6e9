// The K-line pane's title-bar buttons, drawn into 17-pixel squares with alpha: the close
// button of a sub pane (a cross) and the usage-tips button (a question mark in a circle).
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <cmath>
#include <vector>

namespace skinart {
namespace {

constexpr int kCell = 17;
const Rgb kRing = Hex(0x8C8C8C);
const Rgb kInk = Hex(0xE6E6E6);

void Source(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

void Ring(cairo_t* cr) {
    Source(cr, kRing);
    cairo_set_line_width(cr, 1.2);
    cairo_arc(cr, kCell / 2.0, kCell / 2.0, kCell / 2.0 - 1.2, 0, 2 * M_PI);
    cairo_stroke(cr);
}

void Close(cairo_t* cr, int, int) {
    Ring(cr);
    Source(cr, kInk);
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, 5.5, 5.5);
    cairo_line_to(cr, 11.5, 11.5);
    cairo_move_to(cr, 11.5, 5.5);
    cairo_line_to(cr, 5.5, 11.5);
    cairo_stroke(cr);
}

void Tips(cairo_t* cr, int, int) {
    Ring(cr);
    Source(cr, kInk);
    cairo_set_line_width(cr, 1.6);
    cairo_arc(cr, 8.5, 6.5, 2.5, M_PI, 2.25 * M_PI);
    cairo_line_to(cr, 8.5, 10.0);
    cairo_stroke(cr);
    cairo_rectangle(cr, 7.7, 11.5, 1.6, 1.6);
    cairo_fill(cr);
}

void AddKlinePaneImages(std::vector<ImageSpec>& out) {
    out.insert(out.end(), {
                              {"periodchart", "definesys/images/kline/close.png", kCell, kCell, 32, Close},
                              {"periodchart", "definesys/images/kline/tips.png", kCell, kCell, 32, Tips},
                          });
}

const ImageSet kKlinePaneSet("periodchart", AddKlinePaneImages);

}  // namespace
}  // namespace skinart
