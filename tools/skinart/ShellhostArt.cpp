// The module framework's images: the status-bar background tile and separator line, the
// buttons of the connection-state module (market radar and user alert, each on and off; the
// connection state; the message icon) and the row icon of the system state list.
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <cmath>
#include <iterator>

namespace skinart {
namespace {

struct Rgb {
    double r, g, b;
};

constexpr Rgb Hex(unsigned v) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

void Source(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

const Rgb kBarTop = Hex(0x262626);
const Rgb kBarBottom = Hex(0x0A0A0A);
const Rgb kLine = Hex(0x3C3C3C);
const Rgb kFace = Hex(0x141414);   // button background, close to the bar
const Rgb kOn = Hex(0xE8C547);     // a switched-on radar glows yellow
const Rgb kOff = Hex(0x6E6E6E);    // switched off: grey
const Rgb kGreen = Hex(0x3CC864);  // connected
const Rgb kRed = Hex(0xE0463C);    // not connected
const Rgb kPaper = Hex(0xD8D8D8);  // the message envelope

// The status-bar background: a dark vertical gradient with a lighter first row.
void BottomBack(cairo_t* cr, int w, int h) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, kBarTop.r, kBarTop.g, kBarTop.b);
    cairo_pattern_add_color_stop_rgb(p, 1, kBarBottom.r, kBarBottom.g, kBarBottom.b);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Source(cr, kLine);
    cairo_rectangle(cr, 0, 0, w, 1);
    cairo_fill(cr);
}

// A separator: the background with a one-pixel light line down its left column.
void BottomLine(cairo_t* cr, int w, int h) {
    BottomBack(cr, w, h);
    Source(cr, kLine);
    cairo_rectangle(cr, 0, 3, 1, h - 6);
    cairo_fill(cr);
}

void Face(cairo_t* cr, int w, int h) {
    Source(cr, kFace);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
}

// The market radar: a dish with sweep arcs, in the colour of its state.
template <bool On>
void SysRadar(cairo_t* cr, int w, int h) {
    Face(cr, w, h);
    Source(cr, On ? kOn : kOff);
    cairo_set_line_width(cr, 1.4);
    const double cx = w / 2.0 - 2;
    const double cy = h / 2.0 + 2;
    for (double r : {3.0, 6.0, 9.0}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r, -M_PI * 0.75, -M_PI * 0.25);
    }
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, 1.8, 0, 2 * M_PI);
    cairo_fill(cr);
}

// The user alert: a bell, in the colour of its state.
template <bool On>
void UserRadar(cairo_t* cr, int w, int h) {
    Face(cr, w, h);
    Source(cr, On ? kOn : kOff);
    const double cx = w / 2.0;
    cairo_move_to(cr, cx - 6, 13);
    cairo_curve_to(cr, cx - 5, 11, cx - 5, 3, cx, 3);
    cairo_curve_to(cr, cx + 5, 3, cx + 5, 11, cx + 6, 13);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_arc(cr, cx, 14.5, 1.6, 0, 2 * M_PI);
    cairo_fill(cr);
}

// The connection state: a lamp, green when connected, red otherwise.
template <bool Connected>
void StateLamp(cairo_t* cr, int w, int h) {
    Face(cr, w, h);
    const Rgb c = Connected ? kGreen : kRed;
    cairo_arc(cr, w / 2.0, h / 2.0, 6, 0, 2 * M_PI);
    Source(cr, c);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_arc(cr, w / 2.0 - 2, h / 2.0 - 2, 2, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
}

// The message icon: an envelope.
void Message(cairo_t* cr, int w, int h) {
    Face(cr, w, h);
    Source(cr, kPaper);
    cairo_rectangle(cr, 2.5, 4.5, w - 5, h - 9);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 2.5, 4.5);
    cairo_line_to(cr, w / 2.0, h / 2.0 + 1);
    cairo_line_to(cr, w - 2.5, 4.5);
    cairo_stroke(cr);
}

// The list row icon: nothing visible; its height sets the rows' height.
void RowIcon(cairo_t* cr, int w, int h) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
}

void AddShellhostImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"shellhost", "definesys/Images/bottom_bg.bmp", 8, 26, 24, BottomBack},
        {"shellhost", "definesys/Images/bottom_line.bmp", 2, 26, 24, BottomLine},
        {"shellhost", "definesys/Images/SysOpen.bmp", 22, 18, 24, SysRadar<true>},
        {"shellhost", "definesys/Images/Sysclose.bmp", 22, 18, 24, SysRadar<false>},
        {"shellhost", "definesys/Images/UserOpen.bmp", 22, 18, 24, UserRadar<true>},
        {"shellhost", "definesys/Images/UserClose.bmp", 22, 18, 24, UserRadar<false>},
        {"shellhost", "definesys/Images/state1.bmp", 18, 18, 24, StateLamp<true>},
        {"shellhost", "definesys/Images/state2.bmp", 18, 18, 24, StateLamp<false>},
        {"shellhost", "definesys/Images/popmsg.bmp", 18, 18, 24, Message},
        {"shellhost", "definesys/shellhost/state_row.png", 1, 24, 32, RowIcon},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

const ImageSet kShellhostSet("shellhost", AddShellhostImages);

}  // namespace skinart
