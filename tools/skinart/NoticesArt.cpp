// The toast of the pop-up messages: its background (267 x 170, 24-bit bitmap: a dark caption
// band of 30 pixels over a light paper with a thin frame) and its close button (22 x 19: a
// light cross on the caption band's colour).
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

namespace skinart {
namespace {

const Rgb kBand = Hex(0x2B4A66);
const Rgb kPaper = Hex(0xEEF2F5);
const Rgb kFrame = Hex(0x6C8AA6);
const Rgb kCross = Hex(0xE6E6E6);

void Fill(cairo_t* cr, Rgb c, double x, double y, double w, double h) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void ToastBack(cairo_t* cr, int width, int height) {
    Fill(cr, kPaper, 0, 0, width, height);
    Fill(cr, kBand, 0, 0, width, 30);
    // A bell in the caption band, left of the caption.
    cairo_set_source_rgb(cr, 1.0, 0.78, 0.2);
    cairo_move_to(cr, 14, 22);
    cairo_curve_to(cr, 14, 8, 30, 8, 30, 22);
    cairo_close_path(cr);
    cairo_fill(cr);
    Fill(cr, Hex(0xFFC832), 20, 22, 4, 3);
    cairo_set_source_rgb(cr, kFrame.r, kFrame.g, kFrame.b);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
    cairo_stroke(cr);
    cairo_move_to(cr, 10, height - 28.5);
    cairo_line_to(cr, width - 10, height - 28.5);
    cairo_stroke(cr);
}

void ToastClose(cairo_t* cr, int width, int height) {
    Fill(cr, kBand, 0, 0, width, height);
    cairo_set_source_rgb(cr, kCross.r, kCross.g, kCross.b);
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, 7, 6);
    cairo_line_to(cr, 15, 13);
    cairo_move_to(cr, 15, 6);
    cairo_line_to(cr, 7, 13);
    cairo_stroke(cr);
}

void AddNoticesImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"notices", "definesys/notices/toast_back.bmp", 267, 170, 24, ToastBack},
        {"notices", "definesys/notices/toast_close.bmp", 22, 19, 24, ToastClose},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

const ImageSet kNoticesSet("notices", AddNoticesImages);

}  // namespace skinart
