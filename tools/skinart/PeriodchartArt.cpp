// The K-line chart's images: the 16-pixel title icon strip (bitmap 192 of the period chart, key
// colour teal: ex-rights marks, triangles, diamond, star, arrows and three faces) and the 18-pixel
// strip of its arrows and size buttons (bitmap 5003, key colour dark red: left and right
// arrows, then the chart-size buttons large, restore, back from middle and middle); the 16-pixel marks
// (bitmap 135, key colour teal, image 21 the colour K-line mark) and the formula icon strip (bitmap 5005, 43
// images of 18 pixels on a black key: arrows, faces, letters B and S, money bag, sign board, thumbs, balls,
// then fruit, household things, gems, figures, circles, crosses, triangles, a square and a dot).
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
constexpr int kMarks = 22;
constexpr int kColourKLineMark = 21;
constexpr int kFormulaCell = 18;
constexpr int kFormulaIcons = 43;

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
const Rgb kFormulaKey = Hex(0x000000);
const Rgb kInk = Hex(0x303030);  // dark details on the black key must not be pure black
const Rgb kBrown = Hex(0xA0642C);
const Rgb kPurple = Hex(0xA050D0);
const Rgb kCyan = Hex(0x40D0D0);
const Rgb kOrange = Hex(0xF08020);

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

// The ex-rights mark: the character 权 in white on a small badge, red on the unadjusted chart,
// orange when adjusted after the event, green when adjusted before (the chart's 0, 1 and 2). The
// text is drawn without smoothing, so the key colour stays exact around it.
void RightsMark(cairo_t* cr, int x, int mark) {
    Box(cr, x + 2, 2, 12, 12, mark == 2 ? kGreen : mark == 1 ? kOrange : kRed);
    cairo_save(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_select_font_face(cr, "WenQuanYi Micro Hei", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    Source(cr, kWhite);
    cairo_move_to(cr, x + 3, 12);
    cairo_show_text(cr, reinterpret_cast<const char*>(u8"权"));
    cairo_restore(cr);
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
    for (int i = 0; i < 3; ++i) RightsMark(cr, i * kIconCell, i);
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
    ButtonFrame(cr, 4 * c);  // back from the middle size: a half-height window over a full one
    Box(cr, 4 * c + 4, 4, 10, 10, kButtonInk);
    Box(cr, 4 * c + 5, 5, 8, 8, kButtonFace);
    Box(cr, 4 * c + 5, 9, 8, 4, kButtonInk);
    ButtonFrame(cr, 5 * c);  // middle size: a half-height window
    Box(cr, 5 * c + 4, 7, 10, 7, kButtonInk);
    Box(cr, 5 * c + 5, 9, 8, 4, kButtonFace);
}

void Disc(cairo_t* cr, double x, double y, double r, Rgb c) {
    Source(cr, c);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Marks: only image 21, two small candles (a hollow red one and a filled green one).
void Marks(cairo_t* cr, int width, int height) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Box(cr, 0, 0, width, height, kIconKey);
    const int x = kColourKLineMark * kIconCell;
    Box(cr, x + 4, 1, 1, 14, kRed);
    Box(cr, x + 2, 4, 5, 7, kRed);
    Box(cr, x + 3, 5, 3, 5, kIconKey);
    Box(cr, x + 11, 2, 1, 13, kGreen);
    Box(cr, x + 9, 6, 5, 6, kGreen);
}

// One formula icon at x (cells 18 pixels wide); n counts from 1 as the formulas do.
void FormulaIcon(cairo_t* cr, int n, int x) {
    const double cx = x + 9.0;
    switch (n) {
        case 1:
            Polygon(cr,
                    {{cx, 1}, {cx + 7, 9}, {cx + 3, 9}, {cx + 3, 17}, {cx - 3, 17}, {cx - 3, 9}, {cx - 7, 9}},
                    kRed);
            return;
        case 2:
            Polygon(cr,
                    {{cx, 17}, {cx + 7, 9}, {cx + 3, 9}, {cx + 3, 1}, {cx - 3, 1}, {cx - 3, 9}, {cx - 7, 9}},
                    kGreen);
            return;
        case 3:
        case 4:
        case 5:
        case 6: {
            const Rgb face[] = {kRed, kGreen, kWhite, kGold};
            Disc(cr, cx, 9, 8, face[n - 3]);
            Box(cr, x + 5, 5, 2, 3, kInk);
            Box(cr, x + 11, 5, 2, 3, kInk);
            Box(cr, x + 5, n == 3 ? 12 : 13, 8, 1, kInk);
            if (n == 3) Box(cr, x + 4, 10, 1, 2, kInk);
            if (n == 3) Box(cr, x + 13, 10, 1, 2, kInk);
            if (n == 4) Box(cr, x + 4, 14, 1, 2, kInk);
            if (n == 4) Box(cr, x + 13, 14, 1, 2, kInk);
            return;
        }
        case 7:  // B
            Box(cr, x + 4, 2, 3, 14, kRed);
            Box(cr, x + 4, 2, 9, 3, kRed);
            Box(cr, x + 4, 8, 9, 2, kRed);
            Box(cr, x + 4, 13, 9, 3, kRed);
            Box(cr, x + 12, 4, 2, 5, kRed);
            Box(cr, x + 12, 9, 2, 5, kRed);
            return;
        case 8:  // S
            Box(cr, x + 4, 2, 10, 3, kGreen);
            Box(cr, x + 4, 4, 3, 5, kGreen);
            Box(cr, x + 4, 8, 10, 2, kGreen);
            Box(cr, x + 11, 9, 3, 5, kGreen);
            Box(cr, x + 4, 13, 10, 3, kGreen);
            return;
        case 9:  // money bag
            Disc(cr, cx, 11, 6, kGold);
            Polygon(cr, {{cx - 3, 2}, {cx + 3, 2}, {cx + 1, 6}, {cx - 1, 6}}, kGold);
            Box(cr, x + 8, 8, 2, 6, kBrown);
            return;
        case 10:  // sign board
            Box(cr, x + 2, 2, 14, 9, kWhite);
            Box(cr, x + 4, 5, 10, 1, kInk);
            Box(cr, x + 4, 7, 8, 1, kInk);
            Box(cr, x + 8, 11, 2, 6, kBrown);
            return;
        case 11:  // thumb up
        case 12:  // thumb down
        {
            const bool up = n == 11;
            const Rgb c = up ? kRed : kGreen;
            Box(cr, x + 3, 8, 4, 8, c);
            Box(cr, x + 8, up ? 7 : 3, 7, 8, c);
            Box(cr, x + 9, up ? 2 : 10, 3, 6, c);
            if (!up) Box(cr, x + 8, 8, 7, 3, kFormulaKey);
            return;
        }
        case 13:
            Disc(cr, cx, 9, 7, kRed);
            return;
        case 14:
            Disc(cr, cx, 9, 7, kBlue);
            return;
        default:
            break;
    }
    // The later icons: fruit (15-18), household things (19-22), gems (23-26), figures (27-30),
    // up and down circles (31-34), crosses (35-37), triangles (38-41), a square and a dot.
    const Rgb colours[] = {kRed, kGold, kGreen, kPurple, kCyan, kOrange, kWhite, kBlue};
    const Rgb c = colours[n % 8];
    if (n <= 18) {
        Disc(cr, cx, 10, 6, c);
        Box(cr, x + 9, 2, 2, 4, kGreen);
    } else if (n <= 22) {
        Box(cr, x + 3, 5, 12, 10, c);
        Box(cr, x + 6, 2, 6, 3, c);
    } else if (n <= 26) {
        Polygon(cr, {{cx, 2}, {cx + 7, 8}, {cx, 16}, {cx - 7, 8}}, c);
    } else if (n <= 30) {
        Disc(cr, cx, 5, 3, c);
        Box(cr, x + 6, 9, 6, 8, c);
    } else if (n <= 34) {
        Disc(cr, cx, 9, 7, c);
        if (n % 2)
            Polygon(cr, {{cx, 4}, {cx + 4, 11}, {cx - 4, 11}}, kInk);
        else
            Polygon(cr, {{cx, 14}, {cx + 4, 7}, {cx - 4, 7}}, kInk);
    } else if (n <= 37) {
        Box(cr, x + 2, 8, 14, 3, c);
        Box(cr, x + 8, 2, 3, 14, c);
    } else if (n <= 41) {
        if (n % 2)
            Polygon(cr, {{cx, 2}, {cx + 7, 15}, {cx - 7, 15}}, c);
        else
            Polygon(cr, {{cx, 15}, {cx + 7, 2}, {cx - 7, 2}}, c);
    } else if (n == 42) {
        Box(cr, x + 3, 3, 12, 12, c);
    } else {
        Disc(cr, cx, 9, 3, c);
    }
}

void FormulaIcons(cairo_t* cr, int width, int height) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Box(cr, 0, 0, width, height, kFormulaKey);
    for (int n = 1; n <= kFormulaIcons; ++n) FormulaIcon(cr, n, (n - 1) * kFormulaCell);
}

void AddPeriodchartImages(std::vector<ImageSpec>& out) {
    out.insert(out.end(), {
                              {"periodchart", "definesys/periodchart/title_icons.bmp", kIcons * kIconCell,
                               kIconCell, 24, TitleIcons},
                              {"periodchart", "definesys/periodchart/buttons.bmp", kButtons * kButtonCell,
                               kButtonCell, 24, Buttons},
                              {"periodchart", "definesys/periodchart/marks.bmp", kMarks * kIconCell,
                               kIconCell, 24, Marks},
                              {"periodchart", "definesys/periodchart/formula_icons.bmp",
                               kFormulaIcons * kFormulaCell, kFormulaCell, 24, FormulaIcons},
                          });
}

const ImageSet kPeriodchartSet("periodchart", AddPeriodchartImages);

}  // namespace
}  // namespace skinart
