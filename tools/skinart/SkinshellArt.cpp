// The skinned frame's images: the caption buttons (close, maximise, minimise, restore in their
// normal, pressed and hover looks), the red strip behind the draggable picture buttons, the
// small drop-down arrow of the tab tool bar, and the title pictures at the left of the menu bar
// (the plain one and edition 700's).
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

namespace skinart {
namespace {

void Fill(cairo_t* cr, Rgb c, int width, int height) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
}

const Rgb kFace = Hex(0x2D2D2D);        // dark grey button face
const Rgb kGlyph = Hex(0xD2D2D2);       // light grey glyph
const Rgb kHover = Hex(0x2A6FC9);       // blue under the mouse
const Rgb kPressed = Hex(0x1B4F96);     // darker blue while held
const Rgb kCloseHover = Hex(0xD03A32);  // the close button turns red instead
const Rgb kClosePressed = Hex(0x9E2019);

enum class Look { Normal, Pressed, Hover };

Rgb Background(Look look, bool close) {
    switch (look) {
        case Look::Pressed:
            return close ? kClosePressed : kPressed;
        case Look::Hover:
            return close ? kCloseHover : kHover;
        default:
            return kFace;
    }
}

void GlyphPen(cairo_t* cr, double width) {
    cairo_set_source_rgb(cr, kGlyph.r, kGlyph.g, kGlyph.b);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
}

void Cross(cairo_t* cr) {
    GlyphPen(cr, 1.6);
    cairo_move_to(cr, 9.5, 7.5);
    cairo_line_to(cr, 16.5, 14.5);
    cairo_move_to(cr, 16.5, 7.5);
    cairo_line_to(cr, 9.5, 14.5);
    cairo_stroke(cr);
}

// A window outline with a heavier title edge, its top-left corner at (x, y).
void Window(cairo_t* cr, double x, double y, double w, double h, Rgb fill) {
    cairo_set_source_rgb(cr, fill.r, fill.g, fill.b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    GlyphPen(cr, 1);
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(cr);
    cairo_rectangle(cr, x, y, w, 2);
    cairo_fill(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
}

void Bar(cairo_t* cr) {
    GlyphPen(cr, 1);
    cairo_rectangle(cr, 8, 14, 10, 2);
    cairo_fill(cr);
}

template <Look look>
void CloseButton(cairo_t* cr, int w, int h) {
    Fill(cr, Background(look, true), w, h);
    Cross(cr);
}

template <Look look>
void MaximiseButton(cairo_t* cr, int w, int h) {
    Fill(cr, Background(look, false), w, h);
    Window(cr, 8, 6, 10, 10, Background(look, false));
}

template <Look look>
void MinimiseButton(cairo_t* cr, int w, int h) {
    Fill(cr, Background(look, false), w, h);
    Bar(cr);
}

template <Look look>
void RestoreButton(cairo_t* cr, int w, int h) {
    const Rgb bg = Background(look, false);
    Fill(cr, bg, w, h);
    Window(cr, 11, 5, 8, 7, bg);
    Window(cr, 7, 9, 8, 7, bg);
}

// The strip the draggable picture buttons paint behind their picture: red, lighter at the top.
void RedStrip(cairo_t* cr, int w, int h) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.82, 0.16, 0.14);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.56, 0.05, 0.05);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgb(cr, 0.93, 0.42, 0.38);
    cairo_rectangle(cr, 0, 0, w, 1);
    cairo_fill(cr);
}

// A white downward triangle on the key colour 0x57534D (COLORREF: red 0x4D, green 0x53, blue
// 0x57), drawn without anti-aliasing so every other pixel is exactly the key.
void DropArrow(cairo_t* cr, int w, int h) {
    Fill(cr, Rgb{0x4D / 255.0, 0x53 / 255.0, 0x57 / 255.0}, w, h);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 3, 6);
    cairo_line_to(cr, 13, 6);
    cairo_line_to(cr, 8, 11);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The title picture: a rounded mark with three rising candles, then the program's name, on a
// transparent ground, at most 30 pixels high (the menu bar's height). Edition 700's carries a
// gold badge after the name.
void TitleMark(cairo_t* cr, double x, double y) {
    const double size = 22, radius = 4;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + size - radius, y + radius, radius, -1.5708, 0);
    cairo_arc(cr, x + size - radius, y + size - radius, radius, 0, 1.5708);
    cairo_arc(cr, x + radius, y + size - radius, radius, 1.5708, 3.1416);
    cairo_arc(cr, x + radius, y + radius, radius, 3.1416, 4.7124);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + size);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.93, 0.47, 0.18);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.78, 0.25, 0.10);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Three candles, each body above the last, with their wicks.
    const double bodies[3][2] = {{13, 18}, {9, 15}, {5, 11}};
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (int i = 0; i < 3; ++i) {
        const double cx = x + 6 + 5 * i;
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, cx + 0.5, y + bodies[i][0] - 2);
        cairo_line_to(cr, cx + 0.5, y + bodies[i][1] + 2);
        cairo_stroke(cr);
        cairo_rectangle(cr, cx - 1, y + bodies[i][0], 3, bodies[i][1] - bodies[i][0]);
        cairo_fill(cr);
    }
}

void TitleName(cairo_t* cr, double x, double baseline) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 15);
    cairo_move_to(cr, x, baseline);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    // The product's display name, as the window's caption and the message boxes give it.
    cairo_show_text(cr, "Orl");
    cairo_set_source_rgb(cr, 0.93, 0.47, 0.18);
    cairo_show_text(cr, "anto");
}

void TitleCaption(cairo_t* cr, int, int h) {
    TitleMark(cr, 8, (h - 22) / 2.0);
    TitleName(cr, 36, h / 2.0 + 5.5);
}

void TitleCaption700(cairo_t* cr, int, int h) {
    TitleCaption(cr, 0, h);
    const double x = 122, y = h / 2.0 - 7, w = 34, bh = 14;
    cairo_set_source_rgb(cr, 0.80, 0.64, 0.24);
    cairo_rectangle(cr, x, y, w, bh);
    cairo_fill(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 10);
    cairo_set_source_rgb(cr, 0.16, 0.12, 0.05);
    cairo_move_to(cr, x + 8, y + 11);
    cairo_show_text(cr, "700");
}

constexpr int kBw = 26;
constexpr int kBh = 23;

void AddSkinshellImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"skinshell", "definesys/skinshell/max_hover.bmp", kBw, kBh, 24, MaximiseButton<Look::Hover>},
        {"skinshell", "definesys/skinshell/close_normal.bmp", kBw, kBh, 24, CloseButton<Look::Normal>},
        {"skinshell", "definesys/skinshell/min_normal.bmp", kBw, kBh, 24, MinimiseButton<Look::Normal>},
        {"skinshell", "definesys/skinshell/max_normal.bmp", kBw, kBh, 24, MaximiseButton<Look::Normal>},
        {"skinshell", "definesys/skinshell/min_hover.bmp", kBw, kBh, 24, MinimiseButton<Look::Hover>},
        {"skinshell", "definesys/skinshell/red_strip.bmp", 186, 27, 24, RedStrip},
        {"skinshell", "definesys/skinshell/min_pressed.bmp", kBw, kBh, 24, MinimiseButton<Look::Pressed>},
        {"skinshell", "definesys/skinshell/max_pressed.bmp", kBw, kBh, 24, MaximiseButton<Look::Pressed>},
        {"skinshell", "definesys/skinshell/restore_pressed.bmp", kBw, kBh, 24, RestoreButton<Look::Pressed>},
        {"skinshell", "definesys/skinshell/restore_hover.bmp", kBw, kBh, 24, RestoreButton<Look::Hover>},
        {"skinshell", "definesys/skinshell/restore_normal.bmp", kBw, kBh, 24, RestoreButton<Look::Normal>},
        {"skinshell", "definesys/skinshell/close_pressed.bmp", kBw, kBh, 24, CloseButton<Look::Pressed>},
        {"skinshell", "definesys/skinshell/close_hover.bmp", kBw, kBh, 24, CloseButton<Look::Hover>},
        {"skinshell", "definesys/skinshell/drop_arrow.bmp", 16, 17, 32, DropArrow},
        {"skinshell", "definesys/images/title_caption.png", 124, 30, 32, TitleCaption},
        {"skinshell", "definesys/images/title_caption_700.png", 164, 30, 32, TitleCaption700},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

const ImageSet kSkinshellSet("skinshell", AddSkinshellImages);

}  // namespace skinart
