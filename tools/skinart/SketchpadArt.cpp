// The drawing tools' button strip: nine 16 x 15 icons side by side on the tool bar's face
// colour (the bar copies them as they are): pointer, segment, ray, horizontal line, channel,
// regression channel, interval, zoom box, text mark.
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <cmath>
#include <iterator>
#include <vector>

namespace skinart {
namespace {

const Rgb kFace = Hex(0xF0F0F0);
const Rgb kInk = Hex(0x202020);
const Rgb kAccent = Hex(0xC0302A);
constexpr int kIcon = 16;

// Strokes whatever path has been gathered, which also empties it. Level and upright lines lie on
// half coordinates so that the one-pixel pen fills whole pixels: at y = 7.5 it covers exactly row
// 7.
void Ink(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Only adds a separate piece to the path, so several lines can wait for one Ink call.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

// Call after Ink: the fill takes in the whole pending path, so a line not yet stroked would be
// lost. A centre at 3.5 covers pixels 2 to 4.
void Dot(cairo_t* cr, double x, double y) {
    cairo_rectangle(cr, x - 1.5, y - 1.5, 3, 3);
    cairo_set_source_rgb(cr, kAccent.r, kAccent.g, kAccent.b);
    cairo_fill(cr);
}

void Pointer(cairo_t* cr) {
    cairo_move_to(cr, 5, 2);
    cairo_line_to(cr, 5, 13);
    cairo_line_to(cr, 8, 10);
    cairo_line_to(cr, 10.5, 14);
    cairo_line_to(cr, 12, 13);
    cairo_line_to(cr, 9.5, 9);
    cairo_line_to(cr, 13, 9);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // The path is kept so that Ink can outline the same shape.
    cairo_fill_preserve(cr);
    Ink(cr, kInk);
}

void Segment(cairo_t* cr) {
    Line(cr, 3.5, 11.5, 12.5, 3.5);
    Ink(cr, kInk);
    Dot(cr, 3.5, 11.5);
    Dot(cr, 12.5, 3.5);
}

void Ray(cairo_t* cr) {
    Line(cr, 3.5, 12.5, 15, 1.5);
    Ink(cr, kInk);
    Dot(cr, 3.5, 12.5);
}

void Horizontal(cairo_t* cr) {
    Line(cr, 1, 7.5, 15, 7.5);
    Ink(cr, kInk);
    Dot(cr, 8, 7.5);
}

void Channel(cairo_t* cr) {
    Line(cr, 1.5, 9.5, 12.5, 1.5);
    Line(cr, 3.5, 13.5, 14.5, 5.5);
    Ink(cr, kInk);
}

void Regression(cairo_t* cr) {
    Line(cr, 1.5, 10.5, 14.5, 4.5);
    Ink(cr, kAccent);
    // The middle line is already stroked, so these two can take another colour; they run 3 above
    // and 3 below it.
    Line(cr, 1.5, 7.5, 14.5, 1.5);
    Line(cr, 1.5, 13.5, 14.5, 7.5);
    Ink(cr, kInk);
}

void Interval(cairo_t* cr) {
    Line(cr, 3.5, 2, 3.5, 13);
    Line(cr, 12.5, 2, 12.5, 13);
    Ink(cr, kInk);
    Line(cr, 4, 7.5, 12, 7.5);
    Ink(cr, kAccent);
}

void ZoomBox(cairo_t* cr) {
    cairo_arc(cr, 6.5, 6.5, 4, 0, 2 * M_PI);
    Line(cr, 9.5, 9.5, 14, 14);
    Ink(cr, kInk);
}

void TextMark(cairo_t* cr) {
    Line(cr, 3, 13, 8, 2);
    Line(cr, 8, 2, 13, 13);
    Line(cr, 5, 9, 11, 9);
    Ink(cr, kInk);
}

void ToolButtons(cairo_t* cr, int width, int height) {
    cairo_set_source_rgb(cr, kFace.r, kFace.g, kFace.b);
    cairo_paint(cr);
    void (*icons[])(cairo_t*) = {Pointer,    Segment,  Ray,     Horizontal, Channel,
                                 Regression, Interval, ZoomBox, TextMark};
    // A cell that starts at or beyond the width is skipped: 144 takes all nine, 40 would take
    // three.
    for (size_t i = 0; i < std::size(icons) && static_cast<int>(i) * kIcon < width; ++i) {
        cairo_save(cr);
        cairo_rectangle(cr, static_cast<double>(i) * kIcon, 0, kIcon, height);
        // Keeps the icon inside its own cell, and empties the path so that the rectangle is not
        // stroked with it.
        cairo_clip(cr);
        cairo_translate(cr, static_cast<double>(i) * kIcon, 0);
        icons[i](cr);
        cairo_restore(cr);
    }
}

void AddSketchpadImages(std::vector<ImageSpec>& out) {
    // The 9 has to follow the icons array: a tenth icon would start at 144 and be skipped at this
    // width.
    out.push_back({"sketchpad", "definesys/sketchpad/tools.bmp", 9 * kIcon, 15, 24, ToolButtons});
}

const ImageSet kSketchpadSet("sketchpad", AddSketchpadImages);

}  // namespace
}  // namespace skinart
