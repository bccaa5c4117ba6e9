// The K-line chart's images: the 16-pixel title icon strip (bitmap 192 of the period chart, key
// colour teal: S marks, triangles, diamond, star, arrows and three faces) and the 18-pixel
// strip of its arrows and size buttons (bitmap 5003, key colour dark red: left and right
// arrows, then the large, restore, middle and close buttons).
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace skinart {
namespace {

constexpr int kIconCell = 16;
constexpr int kIcons = 14;
constexpr int kButtonCell = 18;
constexpr int kButtons = 6;

const Rgb kIconKey = Hex(0x008080);
const Rgb kButtonKey = Hex(0x800000);
const Rgb kRed = Hex(0xE03C32);
const Rgb kGreen = Hex(0x30B050);
const Rgb kWhite = Hex(0xF0F0F0);
const Rgb kGold = Hex(0xF0C030);
const Rgb kBlue = Hex(0x4A90D8);
const Rgb kFace = Hex(0x303030);
const Rgb kButtonFace = Hex(0xC8C8C8);
const Rgb kButtonInk = Hex(0x202020);

void Source(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

void Box(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
    Source(cr, c);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void Polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points, Rgb c) {
    Source(cr, c);
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The letter S drawn with boxes, and a mark beside it (0 a bar, 1 up, 2 down).
void SMark(cairo_t* cr, int x, int mark) {
    const Rgb c = mark == 2 ? kGreen : kRed;
    Box(cr, x + 2, 2, 6, 2, c);
    Box(cr, x + 2, 4, 2, 3, c);
    Box(cr, x + 2, 7, 6, 2, c);
    Box(cr, x + 6, 9, 2, 3, c);
    Box(cr, x + 2, 12, 6, 2, c);
    if (mark == 0) Box(cr, x + 11, 2, 2, 12, c);
    if (mark == 1) Polygon(cr, {{x + 9.0, 8}, {x + 12.0, 3}, {x + 15.0, 8}}, c);
    if (mark == 2) Polygon(cr, {{x + 9.0, 9}, {x + 12.0, 14}, {x + 15.0, 9}}, c);
}

void Arrow(cairo_t* cr, int x, bool up) {
    const Rgb c = up ? kRed : kGreen;
    if (up) {
        Polygon(cr, {{x + 8.0, 1}, {x + 14.0, 8}, {x + 2.0, 8}}, c);
        Box(cr, x + 6, 8, 4, 7, c);
    } else {
        Polygon(cr, {{x + 8.0, 15}, {x + 14.0, 8}, {x + 2.0, 8}}, c);
        Box(cr, x + 6, 1, 4, 7, c);
    }
}

// A face: 0 smiling (red), 1 frowning (green), 2 neutral (white).
void Face(cairo_t* cr, int x, int mood) {
    const Rgb c = mood == 0 ? kRed : mood == 1 ? kGreen : kWhite;
    Source(cr, c);
    cairo_arc(cr, x + 8, 8, 7, 0, 2 * M_PI);
    cairo_fill(cr);
    Box(cr, x + 5, 5, 2, 2, kFace);
    Box(cr, x + 9, 5, 2, 2, kFace);
    if (mood == 0) {
        Box(cr, x + 4, 9, 1, 2, kFace);
        Box(cr, x + 5, 11, 6, 1, kFace);
        Box(cr, x + 11, 9, 1, 2, kFace);
    } else if (mood == 1) {
        Box(cr, x + 5, 10, 6, 1, kFace);
        Box(cr, x + 4, 11, 1, 2, kFace);
        Box(cr, x + 11, 11, 1, 2, kFace);
    } else {
        Box(cr, x + 5, 11, 6, 1, kFace);
    }
}

void TitleIcons(cairo_t* cr, int width, int height) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Box(cr, 0, 0, width, height, kIconKey);
    for (int i = 0; i < 3; ++i) SMark(cr, i * kIconCell, i);
    const int c = kIconCell;
    Polygon(cr, {{3 * c + 4.0, 2}, {3 * c + 13.0, 8}, {3 * c + 4.0, 14}}, kBlue);   // right triangle
    Polygon(cr, {{4 * c + 12.0, 2}, {4 * c + 3.0, 8}, {4 * c + 12.0, 14}}, kBlue);  // left triangle
    Polygon(cr, {{5 * c + 8.0, 1}, {5 * c + 15.0, 8}, {5 * c + 8.0, 15}, {5 * c + 1.0, 8}}, kGold);
    Polygon(cr,
            {{6 * c + 8.0, 1},
             {6 * c + 10.0, 6},
             {6 * c + 15.0, 6},
             {6 * c + 11.0, 9},
             {6 * c + 13.0, 15},
             {6 * c + 8.0, 11},
             {6 * c + 3.0, 15},
             {6 * c + 5.0, 9},
             {6 * c + 1.0, 6},
             {6 * c + 6.0, 6}},
            kGold);
    Arrow(cr, 7 * c, true);
    Arrow(cr, 8 * c, false);
    Polygon(cr, {{9 * c + 8.0, 3}, {9 * c + 14.0, 13}, {9 * c + 2.0, 13}}, kRed);      // up triangle
    Polygon(cr, {{10 * c + 8.0, 13}, {10 * c + 14.0, 3}, {10 * c + 2.0, 3}}, kGreen);  // down triangle
    for (int m = 0; m < 3; ++m) Face(cr, (11 + m) * c, m);
}

void ButtonFrame(cairo_t* cr, int x) {
    Box(cr, x + 1, 1, 16, 16, kButtonInk);
    Box(cr, x + 2, 2, 14, 14, kButtonFace);
}

void Buttons(cairo_t* cr, int width, int height) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Box(cr, 0, 0, width, height, kButtonKey);
    const int c = kButtonCell;
    ButtonFrame(cr, 0);
    Polygon(cr, {{11.0, 4}, {5.0, 9}, {11.0, 14}}, kButtonInk);  // left
    ButtonFrame(cr, c);
    Polygon(cr, {{c + 7.0, 4}, {c + 13.0, 9}, {c + 7.0, 14}}, kButtonInk);  // right
    ButtonFrame(cr, 2 * c);                                                 // large: one wide window
    Box(cr, 2 * c + 4, 4, 10, 10, kButtonInk);
    Box(cr, 2 * c + 5, 7, 8, 6, kButtonFace);
    ButtonFrame(cr, 3 * c);  // restore: two windows
    Box(cr, 3 * c + 6, 4, 8, 7, kButtonInk);
    Box(cr, 3 * c + 4, 7, 8, 7, kButtonInk);
    Box(cr, 3 * c + 5, 9, 6, 4, kButtonFace);
    ButtonFrame(cr, 4 * c);  // middle: a half-height window
    Box(cr, 4 * c + 4, 7, 10, 7, kButtonInk);
    Box(cr, 4 * c + 5, 9, 8, 4, kButtonFace);
    ButtonFrame(cr, 5 * c);  // close: a cross
    for (int k = 0; k < 8; ++k) {
        Box(cr, 5 * c + 5 + k, 5 + k, 2, 1, kButtonInk);
        Box(cr, 5 * c + 12 - k, 5 + k, 2, 1, kButtonInk);
    }
}

void AddPeriodchartImages(std::vector<ImageSpec>& out) {
    out.insert(out.end(), {
                              {"periodchart", "definesys/periodchart/title_icons.bmp", kIcons * kIconCell,
                               kIconCell, 24, TitleIcons},
                              {"periodchart", "definesys/periodchart/buttons.bmp", kButtons * kButtonCell,
                               kButtonCell, 24, Buttons},
                          });
}

const ImageSet kPeriodchartSet("periodchart", AddPeriodchartImages);

}  // namespace
}  // namespace skinart
