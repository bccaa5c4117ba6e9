// The updater's images: its program icon (a downward arrow into a tray on a round blue
// badge, at 32 x 32 and 16 x 16) and the picture at the left of the server dialog (a dark
// panel with rising quote bars and a large circular update arrow).
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <cmath>

namespace skinart {
namespace {

void Source(cairo_t* cr, Rgb c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

const Rgb kBadgeTop = Hex(0x3C8CE7);
const Rgb kBadgeBottom = Hex(0x1A4FA0);
const Rgb kWhite = Hex(0xFFFFFF);
const Rgb kPanelTop = Hex(0x1E2A3C);
const Rgb kPanelBottom = Hex(0x05080D);
const Rgb kUp = Hex(0xE8413B);
const Rgb kDown = Hex(0x2FB35A);
const Rgb kGold = Hex(0xF2C230);

// The arrow of the icon, on its 32 x 32 grid: a shaft and a head pointing down.
void DownArrow(cairo_t* cr) {
    cairo_rectangle(cr, 13.5, 6, 5, 9);
    cairo_fill(cr);
    cairo_move_to(cr, 8.5, 14);
    cairo_line_to(cr, 23.5, 14);
    cairo_line_to(cr, 16, 21.5);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The icon at any size: a badge, then the arrow and the tray in white.
void DrawIcon(cairo_t* cr, int width, int height) {
    const double s = width / 32.0;
    cairo_scale(cr, s, height / 32.0);
    cairo_pattern_t* badge = cairo_pattern_create_linear(0, 1, 0, 31);
    cairo_pattern_add_color_stop_rgb(badge, 0, kBadgeTop.r, kBadgeTop.g, kBadgeTop.b);
    cairo_pattern_add_color_stop_rgb(badge, 1, kBadgeBottom.r, kBadgeBottom.g, kBadgeBottom.b);
    cairo_arc(cr, 16, 16, 15, 0, 2 * M_PI);
    cairo_set_source(cr, badge);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(badge);
    Source(cr, Hex(0x0E2F66));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);

    Source(cr, kWhite);
    DownArrow(cr);
    // The tray.
    cairo_set_line_width(cr, 2.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 8, 20);
    cairo_line_to(cr, 8, 24.5);
    cairo_line_to(cr, 24, 24.5);
    cairo_line_to(cr, 24, 20);
    cairo_stroke(cr);
}

void DrawWelcome(cairo_t* cr, int width, int height) {
    cairo_pattern_t* panel = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(panel, 0, kPanelTop.r, kPanelTop.g, kPanelTop.b);
    cairo_pattern_add_color_stop_rgb(panel, 1, kPanelBottom.r, kPanelBottom.g, kPanelBottom.b);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_set_source(cr, panel);
    cairo_fill(cr);
    cairo_pattern_destroy(panel);

    // A faint grid, as behind a chart.
    Source(cr, Hex(0x3A4A60), 0.45);
    cairo_set_line_width(cr, 1);
    for (int y = 150; y < height - 10; y += 18) {
        cairo_move_to(cr, 10, y + 0.5);
        cairo_line_to(cr, width - 10, y + 0.5);
    }
    cairo_stroke(cr);

    // Rising quote bars, red up and green down.
    const double tops[] = {236, 228, 232, 214, 206, 212, 190, 178, 184, 160};
    const double bottoms[] = {258, 246, 252, 240, 224, 230, 214, 200, 204, 186};
    const bool up[] = {true, true, false, true, true, false, true, true, false, true};
    for (int i = 0; i < 10; ++i) {
        const double x = 16 + i * 13.5;
        Source(cr, up[i] ? kUp : kDown);
        cairo_rectangle(cr, x, tops[i], 8, bottoms[i] - tops[i]);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, x + 4, tops[i] - 6);
        cairo_line_to(cr, x + 4, bottoms[i] + 5);
        cairo_stroke(cr);
    }

    // The update arrow: three quarters of a circle with a head.
    const double cx = width / 2.0;
    const double cy = 78;
    const double r = 42;
    Source(cr, kGold);
    cairo_set_line_width(cr, 9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_arc(cr, cx, cy, r, -M_PI / 2 + 0.35, M_PI * 1.5 - 0.6);
    cairo_stroke(cr);
    const double a = -M_PI / 2 + 0.35;
    const double hx = cx + r * std::cos(a);
    const double hy = cy + r * std::sin(a);
    cairo_move_to(cr, hx - 13, hy - 12);
    cairo_line_to(cr, hx + 12, hy + 1);
    cairo_line_to(cr, hx - 11, hy + 14);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The small icon's arrow again, inside the circle.
    cairo_save(cr);
    cairo_translate(cr, cx - 24, cy - 24);
    cairo_scale(cr, 1.5, 1.5);
    Source(cr, kWhite);
    DownArrow(cr);
    cairo_restore(cr);
}

void AddPatcherImages(std::vector<ImageSpec>& out) {
    out.push_back({"patcher", "definesys/patcher/patcher32.png", 32, 32, 32, DrawIcon});
    out.push_back({"patcher", "definesys/patcher/patcher16.png", 16, 16, 32, DrawIcon});
    out.push_back({"patcher", "definesys/patcher/welcome.bmp", 164, 278, 24, DrawWelcome});
}

}  // namespace

const ImageSet kPatcherSet("patcher", AddPatcherImages);

}  // namespace skinart
