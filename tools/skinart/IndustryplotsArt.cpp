// The industry list's images: the check box off and on (15 x 15; the white around the box is the
// transparent colour, so the box is drawn without anti-aliasing) and the clear button (44 x 19),
// plain and pressed, labelled 清除.
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <iterator>

namespace skinart {
namespace {

// The box and tick colours must differ from this one, or their pixels would count as transparent.
const Rgb kKey = Hex(0xFFFFFF);
const Rgb kBoxFill = Hex(0x1C1C1E);
const Rgb kBoxEdge = Hex(0x8C8C90);
const Rgb kTick = Hex(0xF0B030);

void Paint(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// Two nested fills make the border: at 15 x 15 the edge colour covers 13 x 13 pixels and the fill
// 11 x 11 inside it, leaving a one-pixel rim. Anti-aliasing stays off on return, so the tick of
// CheckOn is hard-edged too.
void Box(cairo_t* cr, int w, int h) {
    Paint(cr, kKey);
    cairo_paint(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    Paint(cr, kBoxEdge);
    cairo_fill(cr);
    cairo_rectangle(cr, 2, 2, w - 4, h - 4);
    Paint(cr, kBoxFill);
    cairo_fill(cr);
}

void CheckOff(cairo_t* cr, int w, int h) {
    Box(cr, w, h);
}

void CheckOn(cairo_t* cr, int w, int h) {
    Box(cr, w, h);
    Paint(cr, kTick);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 4, 7.5);
    cairo_line_to(cr, 6.5, 10.5);
    cairo_line_to(cr, 11, 4);
    cairo_stroke(cr);
}

void ClearButton(cairo_t* cr, int w, int h, bool pressed) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    const Rgb top = pressed ? Hex(0x1E1E20) : Hex(0x4A4A50);
    // Pressed reverses the shading, darker at the top, so the button looks sunk.
    const Rgb bottom = pressed ? Hex(0x3A3A40) : Hex(0x222226);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    // The context holds its own reference to the pattern; this drops the one from its creation.
    cairo_pattern_destroy(p);
    Paint(cr, pressed ? Hex(0xF0B030) : Hex(0x7A7A80));
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_stroke(cr);

    // The cast is needed where u8 literals have type char8_t, as in C++20.
    const char* utf8 = reinterpret_cast<const char*>(u8"清除");
    cairo_select_font_face(cr, "WenQuanYi Micro Hei", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8, &e);
    Paint(cr, Hex(0xE0E0E0));
    const double shift = pressed ? 1 : 0;
    // Text is placed by its baseline, and y_bearing is negative for ink above it. With a height of
    // 11 and a bearing of -10, the baseline falls at 4 + 10 = 14 of 19. The pressed label moves
    // one pixel right and down.
    cairo_move_to(cr, (w - e.x_advance) / 2 + shift, (h - e.height) / 2 - e.y_bearing + shift);
    cairo_show_text(cr, utf8);
}

// The image table's drawing functions take no pressed flag, so each look gets its own wrapper.
void Clear(cairo_t* cr, int w, int h) {
    ClearButton(cr, w, h, false);
}

void ClearPressed(cairo_t* cr, int w, int h) {
    ClearButton(cr, w, h, true);
}

void AddIndustryplotsImages(std::vector<ImageSpec>& out) {
    const ImageSpec images[] = {
        {"industryplots", "definesys/industryplots/check_off.bmp", 15, 15, 24, CheckOff},
        {"industryplots", "definesys/industryplots/check_on.bmp", 15, 15, 24, CheckOn},
        {"industryplots", "definesys/industryplots/clear.bmp", 44, 19, 24, Clear},
        {"industryplots", "definesys/industryplots/clear_pressed.bmp", 44, 19, 24, ClearPressed},
    };
    out.insert(out.end(), std::begin(images), std::end(images));
}

}  // namespace

const ImageSet kIndustryplotsSet("industryplots", AddIndustryplotsImages);

}  // namespace skinart
