// The intraday chart's images on the key colour RGB(128,0,0): the six 18 x 16 corner icons of
// bitmap 102 (0/1 the vertical large chart on/off, 2/3 the large chart off/on, 4/5 the middle
// chart on/off) and the 18-pixel marker strip of bitmap 192 (5 the information-mine marker,
// 11 to 13 the expert signs buy, sell and hold; the others unused and left blank).
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <iterator>

namespace skinart {
namespace {

constexpr int kCell = 18;
constexpr int kHigh = 16;
constexpr int kMarkers = 14;

const Rgb kKey = Hex(0x800000);
const Rgb kFrame = Hex(0xA0A0A0);
const Rgb kOn = Hex(0xF0C040);
const Rgb kOff = Hex(0x606060);
const Rgb kUp = Hex(0xF03C3C);
const Rgb kDown = Hex(0x3CC85A);
const Rgb kMine = Hex(0xF0A020);

void Box(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void Triangle(cairo_t* cr, double x1, double y1, double x2, double y2, double x3, double y3, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_line_to(cr, x3, y3);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A framed panel; `fill` marks the part the toggle enlarges.
void Panel(cairo_t* cr, int x, Rgb fill) {
    Box(cr, x + 2, 2, 14, 12, kFrame);
    Box(cr, x + 3, 3, 12, 10, Hex(0x202020));
    Box(cr, x + 4, 4, 10, 8, fill);
}

void CornerIcons(cairo_t* cr, int w, int h) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Box(cr, 0, 0, w, h, kKey);
    // 0/1: the chart stands on its own vertically (an arrow down and up).
    for (int i = 0; i < 2; ++i) {
        const int x = i * kCell;
        const Rgb c = i == 0 ? kOn : kOff;
        Triangle(cr, x + 9, 1, x + 4, 6, x + 14, 6, c);
        Box(cr, x + 8, 6, 2, 4, c);
        Triangle(cr, x + 9, 15, x + 4, 10, x + 14, 10, c);
    }
    // 2/3: the large chart (an arrow to the lower left).
    for (int i = 0; i < 2; ++i) {
        const int x = (2 + i) * kCell;
        Panel(cr, x, i == 1 ? kOn : kOff);
        Triangle(cr, x + 4, 12, x + 4, 6, x + 10, 12, i == 1 ? kUp : kFrame);
    }
    // 4/5: the middle chart (a doubled arrow).
    for (int i = 0; i < 2; ++i) {
        const int x = (4 + i) * kCell;
        Panel(cr, x, i == 0 ? kOn : kOff);
        Triangle(cr, x + 4, 12, x + 4, 7, x + 9, 12, i == 0 ? kUp : kFrame);
        Triangle(cr, x + 8, 8, x + 8, 4, x + 12, 8, i == 0 ? kUp : kFrame);
    }
}

void Markers(cairo_t* cr, int w, int h) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Box(cr, 0, 0, w, h, kKey);
    // 5: the information mine, a round bomb with a fuse.
    const int m = 5 * kCell;
    cairo_set_source_rgb(cr, kMine.r, kMine.g, kMine.b);
    cairo_arc(cr, m + 6, 9, 5, 0, 6.2832);
    cairo_fill(cr);
    Box(cr, m + 9, 2, 2, 3, kFrame);
    Box(cr, m + 11, 1, 2, 2, kUp);
    // 11 buy, 12 sell, 13 hold.
    Triangle(cr, 11 * kCell + 6, 2, 11 * kCell + 1, 10, 11 * kCell + 11, 10, kUp);
    Box(cr, 11 * kCell + 4, 10, 4, 5, kUp);
    Triangle(cr, 12 * kCell + 6, 14, 12 * kCell + 1, 6, 12 * kCell + 11, 6, kDown);
    Box(cr, 12 * kCell + 4, 1, 4, 5, kDown);
    Box(cr, 13 * kCell + 2, 6, 9, 4, kOn);
}

void AddIntradaychartImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"intradaychart", "definesys/intradaychart/corner_icons.bmp", 6 * kCell, kHigh, 24, CornerIcons},
        {"intradaychart", "definesys/intradaychart/markers.bmp", kMarkers * kCell, kHigh, 24, Markers},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

const ImageSet kIntradaychartSet("intradaychart", AddIntradaychartImages);

}  // namespace skinart
