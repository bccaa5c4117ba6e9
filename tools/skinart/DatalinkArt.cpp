// The login library's images: the customised dialog's background and button bitmaps (the
// registration button on the key colour RGB(0,255,0)), the precious-metals dialog's pictures
// (background, field icons, login, registration and close buttons in their states) and the
// links' pointing-hand cursor (hot spot at the finger tip, (5, 0)).
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <cmath>

namespace skinart {
namespace {

// Both dialogs draw from this palette, so changing a shade here recolours buttons and backgrounds
// in each of them.
const Rgb kDeep = Hex(0x0B0E16);
const Rgb kPanel = Hex(0x1A2233);
const Rgb kGold = Hex(0xD9B44A);
const Rgb kGoldDark = Hex(0x8C6A1C);
const Rgb kRed = Hex(0xA20800);
const Rgb kRedLight = Hex(0xD0281C);
const Rgb kGrey = Hex(0x5A5A5A);
const Rgb kWhite = Hex(0xF0F0F0);
// Only the registration button's ground is painted with this. None of the other colours may equal
// it, or parts of the button would count as background.
const Rgb kKey = Hex(0x00FF00);

void Source(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

void Fill(cairo_t* cr, Rgb c, double x, double y, double w, double h) {
    Source(cr, c);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// Only builds the path; the caller fills it. The arcs run clockwise from the top right corner, and
// Cairo joins the end of one to the start of the next, which makes the straight sides. The new
// sub-path keeps an earlier current point from being joined to the first arc. The radius must not
// exceed half the shorter side, or the corners overlap.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Texts are UTF-8 (u8 literals: the sources' plain literals are compiled to GBK).
void Text(cairo_t* cr, Rgb c, double size, double x, double y, const char8_t* text, bool centre = false,
          double w = 0) {
    // Cairo's text calls take UTF-8 as plain char, so only the pointer type changes here, not the
    // bytes.
    const char* utf8 = reinterpret_cast<const char*>(text);
    cairo_select_font_face(cr, "WenQuanYi Micro Hei", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    Source(cr, c);
    // When centring, x is the left edge of a box of width w. An advance of 30 in a box of 96 moves
    // the start by 33; a text wider than the box sticks out equally on both sides. The y value is
    // the baseline, not the top.
    if (centre) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, utf8, &e);
        x += (w - e.x_advance) / 2;
    }
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, utf8);
}

// A face button: a vertical gradient between two colours, a caption in the middle.
void Face(cairo_t* cr, int w, int h, Rgb top, Rgb bottom, const char8_t* caption, Rgb text) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so the one from creation can be dropped
    // here.
    cairo_pattern_destroy(p);
    // Size and baseline scale with the height: a 32-pixel button gets a 14.4-pixel font on
    // baseline 21.12. A null caption leaves the plain gradient.
    if (caption) Text(cr, text, h * 0.45, 0, h * 0.66, caption, true, w);
}

// ---- The customised dialog ------------------------------------------------------------------

void CustomBack(cairo_t* cr, int w, int h) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(p, 0, kPanel.r, kPanel.g, kPanel.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, kDeep.r, kDeep.g, kDeep.b, 1);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // The red bar and the title go on after the gradient, which paints the whole surface and would
    // cover them.
    Fill(cr, kRed, 0, 0, w, 4);
    Text(cr, kGold, 22, 32, 56, u8"行情终端");
}

void CustomLogin(cairo_t* cr, int w, int h) {
    Face(cr, w, h, kRedLight, kRed, u8"登录", kWhite);
}

void CustomLogin2(cairo_t* cr, int w, int h) {
    Face(cr, w, h, kGold, kGoldDark, u8"登录", kDeep);
}

void CustomClose(cairo_t* cr, int w, int h) {
    Fill(cr, kPanel, 0, 0, w, h);
    Source(cr, kWhite);
    cairo_set_line_width(cr, 2);
    // Both diagonals are collected in one path and stroked together. The 5-pixel inset puts the
    // cross from 5 to 15 on the 20-pixel button.
    cairo_move_to(cr, 5, 5);
    cairo_line_to(cr, w - 5, h - 5);
    cairo_move_to(cr, w - 5, 5);
    cairo_line_to(cr, 5, h - 5);
    cairo_stroke(cr);
}

void CustomNet(cairo_t* cr, int w, int h) {
    Face(cr, w, h, kPanel, kDeep, u8"网络设置", kWhite);
}

// On the key colour: only the rounded button shows.
void CustomRegister(cairo_t* cr, int w, int h) {
    // Without antialiasing each pixel is either exactly the key colour or exactly the button's.
    // Smoothed corners would mix the two, and the mixed pixels would no longer match the key.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Fill(cr, kKey, 0, 0, w, h);
    // The inset of one pixel leaves a frame of key colour round the button: at 96 x 32 the body
    // spans 1 to 95 and 1 to 31.
    RoundedRect(cr, 1, 1, w - 2, h - 2, 6);
    Source(cr, kGoldDark);
    cairo_fill(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    Text(cr, kWhite, h * 0.45, 0, h * 0.66, u8"立即注册", true, w);
}

// ---- The precious-metals dialog -------------------------------------------------------------

void MetalsBack(cairo_t* cr, int w, int h) {
    // The gradient runs diagonally, from the top left corner to the bottom right.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.13, 0.10, 0.06);
    cairo_pattern_add_color_stop_rgb(p, 1, kDeep.r, kDeep.g, kDeep.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // An ingot on the left, the title above it.
    cairo_move_to(cr, 40, 190);
    cairo_line_to(cr, 160, 190);
    cairo_line_to(cr, 140, 150);
    cairo_line_to(cr, 60, 150);
    cairo_close_path(cr);
    // The gradient uses the same coordinates as the ingot's top and bottom edges, 150 and 190, so
    // the full range from light to dark gold falls on it. Move both together.
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, 150, 0, 190);
    cairo_pattern_add_color_stop_rgb(gold, 0, kGold.r, kGold.g, kGold.b);
    cairo_pattern_add_color_stop_rgb(gold, 1, kGoldDark.r, kGoldDark.g, kGoldDark.b);
    cairo_set_source(cr, gold);
    cairo_fill(cr);
    cairo_pattern_destroy(gold);
    Text(cr, kGold, 24, 32, 110, u8"贵金属行情");
    Text(cr, Hex(0xB8B8B8), 13, 210, 46, u8"请选择服务器并登录");
    Fill(cr, kGoldDark, 0, h - 3, w, 3);
}

// The field icons: a person and a lock on light grey.
void FieldUser(cairo_t* cr, int w, int h) {
    Fill(cr, Hex(0xE6E6E6), 0, 0, w, h);
    Source(cr, kGrey);
    // On the 33 x 34 icon the head is centred at y 12.24 with radius 5.44, so it ends at 17.68.
    // The shoulders are the upper half of a circle that peaks at 20.4, which leaves a small gap as
    // the neck.
    cairo_arc(cr, w / 2.0, h * 0.36, h * 0.16, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, w / 2.0, h * 0.9, h * 0.3, M_PI, 2 * M_PI);
    cairo_fill(cr);
}

void FieldLock(cairo_t* cr, int w, int h) {
    Fill(cr, Hex(0xE6E6E6), 0, 0, w, h);
    Source(cr, kGrey);
    cairo_set_line_width(cr, 2.5);
    // Angles from pi to 2 pi give the upper half circle, since y grows downwards. The shackle's
    // ends lie at 0.42 of the height, exactly where the body begins.
    cairo_arc(cr, w / 2.0, h * 0.42, h * 0.16, M_PI, 2 * M_PI);
    cairo_stroke(cr);
    Fill(cr, kGrey, w * 0.27, h * 0.42, w * 0.46, h * 0.34);
}

void MetalsLogin(cairo_t* cr, int w, int h) {
    Face(cr, w, h, kRedLight, kRed, u8"登 录", kWhite);
}

// The hover face starts from a lighter red and ends in the normal face's top colour. Caption and
// size are the same in the three login states, so the text stays in place when the images are
// swapped.
void MetalsLoginHover(cairo_t* cr, int w, int h) {
    Face(cr, w, h, Hex(0xE8483A), kRedLight, u8"登 录", kWhite);
}

void MetalsLoginDisabled(cairo_t* cr, int w, int h) {
    Face(cr, w, h, Hex(0x6A6A6A), Hex(0x4A4A4A), u8"登 录", Hex(0xB0B0B0));
}

void MetalsRegister(cairo_t* cr, int w, int h) {
    Face(cr, w, h, kGold, kGoldDark, u8"三秒注册", kDeep);
}

void MetalsRegisterHover(cairo_t* cr, int w, int h) {
    Face(cr, w, h, Hex(0xF0CC60), kGold, u8"三秒注册", kDeep);
}

// Draws the cross for both close button states, which differ only in the ground colour. The
// 7-pixel inset spans 7 to 17 on a 24-pixel image.
void Shutdown(cairo_t* cr, int w, int h, Rgb back) {
    Fill(cr, back, 0, 0, w, h);
    Source(cr, kWhite);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 7, 7);
    cairo_line_to(cr, w - 7, h - 7);
    cairo_move_to(cr, w - 7, 7);
    cairo_line_to(cr, 7, h - 7);
    cairo_stroke(cr);
}

void MetalsClose(cairo_t* cr, int w, int h) {
    Shutdown(cr, w, h, Hex(0x1C1810));
}

void MetalsCloseHover(cairo_t* cr, int w, int h) {
    Shutdown(cr, w, h, kRed);
}

// ---- The links' cursor ----------------------------------------------------------------------

// A pointing hand, finger tip at the top-left corner's hot spot (5, 0).
void HandCursor(cairo_t* cr, int, int) {
    // Clears the surface to full transparency, so that everything outside the hand has alpha 0.
    // The operator must go back to OVER afterwards, or the hand itself would be erased instead of
    // drawn.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_move_to(cr, 3.5, 2);
    // Cairo raises the end angle past the start, so pi to 0 runs over the top, from (3.5, 2.5) to
    // (7.5, 2.5). The finger's highest point is then at y 0.5, just below the hot spot.
    cairo_arc(cr, 5.5, 2.5, 2, M_PI, 0);
    cairo_line_to(cr, 7.5, 11);
    cairo_line_to(cr, 16, 12);
    cairo_curve_to(cr, 19, 12.5, 20, 14, 20, 17);
    cairo_line_to(cr, 20, 24);
    cairo_curve_to(cr, 20, 27, 18, 29, 15, 29);
    cairo_line_to(cr, 9, 29);
    cairo_curve_to(cr, 7, 29, 6, 28, 5, 26);
    cairo_line_to(cr, 0.5, 18);
    cairo_curve_to(cr, 0, 16, 2, 15, 3.5, 17);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Keeps the path after the white fill so that the black outline follows the same shape. The
    // outline comes second because it lies half inside the filled area.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Each row gives the set name, output path, width, height, bits per pixel and painter; the cursor
// row alone adds the hot spot. The painters with fixed coordinates, such as the metals background
// and the hand, are laid out for the sizes given here, so a changed size needs a changed drawing.
// Rows are appended, and entries already in the list stay.
void AddDatalinkImages(std::vector<ImageSpec>& out) {
    const ImageSpec images[] = {
        {"datalink", "definesys/images/custom2/dlglogin_bk.png", 780, 417, 32, CustomBack},
        {"datalink", "definesys/images/custom2/dlglogin_btn_login.bmp", 96, 32, 24, CustomLogin},
        {"datalink", "definesys/images/custom2/dlglogin_btn_login2.bmp", 96, 32, 24, CustomLogin2},
        {"datalink", "definesys/images/custom2/dlglogin_btn_close.bmp", 20, 20, 24, CustomClose},
        {"datalink", "definesys/images/custom2/dlglogin_btn_reg.bmp", 96, 32, 24, CustomRegister},
        {"datalink", "definesys/images/custom/dlglogin_btn_net.bmp", 80, 24, 24, CustomNet},
        {"datalink", "definesys/images/gjs/bg.jpg", 470, 320, 24, MetalsBack},
        {"datalink", "definesys/images/gjs/zhanghao.jpg", 33, 34, 24, FieldUser},
        {"datalink", "definesys/images/gjs/mima.jpg", 33, 34, 24, FieldLock},
        {"datalink", "definesys/images/gjs/login.jpg", 236, 37, 24, MetalsLogin},
        {"datalink", "definesys/images/gjs/login_3.jpg", 236, 37, 24, MetalsLoginHover},
        {"datalink", "definesys/images/gjs/login_1.jpg", 236, 37, 24, MetalsLoginDisabled},
        {"datalink", "definesys/images/gjs/reg_1.jpg", 110, 30, 24, MetalsRegister},
        {"datalink", "definesys/images/gjs/reg_2.jpg", 110, 30, 24, MetalsRegisterHover},
        {"datalink", "definesys/images/gjs/shutdown.jpg", 24, 24, 24, MetalsClose},
        {"datalink", "definesys/images/gjs/shutdown_1.jpg", 24, 24, 24, MetalsCloseHover},
        {"datalink", "definesys/datalink/hand_link.cur", 32, 32, 32, HandCursor, 5, 0},
    };
    out.insert(out.end(), std::begin(images), std::end(images));
}

// Passes the function, not a finished list, so the set can have the table built when it calls it.
const ImageSet kDatalinkSet("datalink", AddDatalinkImages);

}  // namespace
}  // namespace skinart
