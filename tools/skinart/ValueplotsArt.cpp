// The value charts' images: the rating stars (filled 34 x 28, outlined 37 x 29, both on the key
// colour RGB(1, 1, 1)), the zoom-out and zoom-in magnifiers (31 x 30) and the hand tool off and
// on (35 x 31), all four on the key colour RGB(87, 87, 87), and the selector buttons (61 x 23)
// 大盘, 个股 and 行业, plain and selected. Shapes on a key colour are drawn without
// anti-aliasing so that no blended pixel is left around them by a transparent blit.
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <cmath>
#include <iterator>

namespace skinart {
namespace {

const Rgb kStarKey = Hex(0x010101);
const Rgb kIconKey = Hex(0x575757);
const Rgb kGold = Hex(0xF2C230);
const Rgb kGoldEdge = Hex(0xB07C10);
const Rgb kOutline = Hex(0x9A9A9A);
const Rgb kGlass = Hex(0xE8ECEC);
const Rgb kHandle = Hex(0x3A3A3A);
const Rgb kHandOn = Hex(0x2E8B3A);

void Paint(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

void Background(cairo_t* cr, Rgb c) {
    Paint(cr, c);
    cairo_paint(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

// A five-pointed star centred at (cx, cy).
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void StarOn(cairo_t* cr, int w, int h) {
    Background(cr, kStarKey);
    StarPath(cr, w / 2.0, h / 2.0 + 1, h / 2.0, h / 4.6);
    Paint(cr, kGold);
    cairo_fill_preserve(cr);
    Paint(cr, kGoldEdge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void StarOff(cairo_t* cr, int w, int h) {
    // Centred where the filled star is, since the chart crops this image to the filled one's size.
    Background(cr, kStarKey);
    StarPath(cr, 17, 15, 14, 14 / 2.3);
    Paint(cr, kOutline);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    (void)w;
    (void)h;
}

// A magnifier over the top-left 30 x 28 (the part the chart shows), with a minus or a plus.
void Magnifier(cairo_t* cr, bool plus) {
    const double cx = 12, cy = 11, r = 8;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    Paint(cr, kGlass);
    cairo_fill_preserve(cr);
    Paint(cr, kHandle);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, cx + 6, cy + 6);
    cairo_line_to(cr, 26, 25);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, cx - 4, cy);
    cairo_line_to(cr, cx + 4, cy);
    if (plus) {
        cairo_move_to(cr, cx, cy - 4);
        cairo_line_to(cr, cx, cy + 4);
    }
    cairo_stroke(cr);
}

void ZoomOut(cairo_t* cr, int, int) {
    Background(cr, kIconKey);
    Magnifier(cr, false);
}

void ZoomIn(cairo_t* cr, int, int) {
    Background(cr, kIconKey);
    Magnifier(cr, true);
}

// An open hand: palm and four fingers with the thumb to the left.
void Hand(cairo_t* cr, Rgb skin) {
    Paint(cr, skin);
    cairo_rectangle(cr, 9, 13, 13, 11);  // palm
    for (int f = 0; f < 4; ++f) cairo_rectangle(cr, 9 + f * 3.4, 4 + (f == 0 || f == 3 ? 2 : 0), 2.6, 10);
    cairo_fill(cr);
    cairo_move_to(cr, 9, 20);
    cairo_line_to(cr, 4, 14);
    cairo_line_to(cr, 6, 12);
    cairo_line_to(cr, 10, 16);
    cairo_close_path(cr);
    cairo_fill(cr);
    Paint(cr, kHandle);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 9.5, 13.5, 12, 10);
    cairo_stroke(cr);
}

void HandOff(cairo_t* cr, int, int) {
    Background(cr, kIconKey);
    Hand(cr, kGlass);
}

void HandOn(cairo_t* cr, int, int) {
    // The tool in use stands on a green plate.
    Background(cr, kIconKey);
    Paint(cr, kHandOn);
    cairo_rectangle(cr, 1, 1, 28, 26);
    cairo_fill(cr);
    Hand(cr, Hex(0xFFF4C8));
}

// A selector button: a vertical gradient and its label in the middle.
void Button(cairo_t* cr, int w, int h, const char8_t* label, bool selected) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    const Rgb top = selected ? Hex(0xC8342A) : Hex(0x4A4A4E);
    const Rgb bottom = selected ? Hex(0x7E1510) : Hex(0x2A2A2D);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    Paint(cr, selected ? Hex(0xE8B040) : Hex(0x6A6A6E));
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_stroke(cr);

    const char* utf8 = reinterpret_cast<const char*>(label);
    cairo_select_font_face(cr, "WenQuanYi Micro Hei", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 13);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8, &e);
    Paint(cr, selected ? Hex(0xFFFFFF) : Hex(0xC8C8C8));
    cairo_move_to(cr, (w - e.x_advance) / 2, (h - e.height) / 2 - e.y_bearing);
    cairo_show_text(cr, utf8);
}

template <int which, bool selected>
void SelectorButton(cairo_t* cr, int w, int h) {
    static constexpr const char8_t* kLabels[] = {u8"大盘", u8"个股", u8"行业"};
    Button(cr, w, h, kLabels[which], selected);
}

void AddValueplotsImages(std::vector<ImageSpec>& out) {
    const ImageSpec images[] = {
        {"valueplots", "definesys/valueplots/star_on.bmp", 34, 28, 24, StarOn},
        {"valueplots", "definesys/valueplots/star_off.bmp", 37, 29, 24, StarOff},
        {"valueplots", "definesys/valueplots/zoom_out.bmp", 31, 30, 24, ZoomOut},
        {"valueplots", "definesys/valueplots/zoom_in.bmp", 31, 30, 24, ZoomIn},
        {"valueplots", "definesys/valueplots/hand.bmp", 35, 31, 24, HandOff},
        {"valueplots", "definesys/valueplots/hand_on.bmp", 35, 31, 24, HandOn},
        {"valueplots", "definesys/valueplots/market.bmp", 61, 23, 24, SelectorButton<0, false>},
        {"valueplots", "definesys/valueplots/market_selected.bmp", 61, 23, 24, SelectorButton<0, true>},
        {"valueplots", "definesys/valueplots/stock.bmp", 61, 23, 24, SelectorButton<1, false>},
        {"valueplots", "definesys/valueplots/stock_selected.bmp", 61, 23, 24, SelectorButton<1, true>},
        {"valueplots", "definesys/valueplots/industry.bmp", 61, 23, 24, SelectorButton<2, false>},
        {"valueplots", "definesys/valueplots/industry_selected.bmp", 61, 23, 24, SelectorButton<2, true>},
    };
    out.insert(out.end(), std::begin(images), std::end(images));
}

}  // namespace

const ImageSet kValueplotsSet("valueplots", AddValueplotsImages);

}  // namespace skinart
