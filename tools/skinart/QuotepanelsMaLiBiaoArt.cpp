// The market gauge's images, with alpha: the round dial (232 x 232, centred on (116, 116)) with
// its scale from 0 at -135 degrees to 100 at +135 degrees in four coloured bands, the needle
// (14 pixels wide, its pivot 71 pixels below its tip, so that drawn at (109, 45) it turns about
// the dial's centre), the hub dot over the pivot (24 x 24 at (104, 104)) and the plate behind
// the score (drawn at (38, 195) under the score box (90, 197)-(166, 243)).
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace skinart {
namespace {

constexpr int kDial = 232;
constexpr double kCentre = 116.0;
constexpr int kNeedleWidth = 14;
constexpr int kNeedleHeight = 86;
constexpr double kPivotY = 71.0;
constexpr int kDot = 24;
constexpr int kPlateWidth = 156;
constexpr int kPlateHeight = 50;

const Rgb kFaceOuter = Hex(0x1B1F27);
const Rgb kFaceInner = Hex(0x2B313C);
const Rgb kRim = Hex(0x5A6272);
const Rgb kTick = Hex(0xC8CCD4);
const Rgb kNeedle = Hex(0xE8402A);
const Rgb kNeedleEdge = Hex(0xFF9A7A);

void Source(cairo_t* cr, Rgb c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Cairo's angle (clockwise from +x) of a score: 0 at -135 degrees from upright, 100 at +135.
double ScoreAngle(double score) {
    return (score / 100.0 * 270.0 - 135.0 - 90.0) * M_PI / 180.0;
}

void Dial(cairo_t* cr, int, int) {
    // Face with a soft radial shade and a rim.
    cairo_pattern_t* face = cairo_pattern_create_radial(kCentre, kCentre, 10, kCentre, kCentre, 113);
    cairo_pattern_add_color_stop_rgb(face, 0, kFaceInner.r, kFaceInner.g, kFaceInner.b);
    cairo_pattern_add_color_stop_rgb(face, 1, kFaceOuter.r, kFaceOuter.g, kFaceOuter.b);
    cairo_arc(cr, kCentre, kCentre, 113, 0, 2 * M_PI);
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    Source(cr, kRim);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);

    // The bands: weak (green) to strong (red).
    struct Band {
        double from, to;
        Rgb colour;
    };
    const Band bands[] = {
        {0, 30, Hex(0x2FA052)}, {30, 50, Hex(0xC9B233)}, {50, 70, Hex(0xE3862F)}, {70, 100, Hex(0xD7302E)}};
    cairo_set_line_width(cr, 11);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (const Band& b : bands) {
        Source(cr, b.colour);
        cairo_arc(cr, kCentre, kCentre, 98, ScoreAngle(b.from), ScoreAngle(b.to));
        cairo_stroke(cr);
    }

    // Ticks every 5, long ones and numbers every 10.
    Source(cr, kTick);
    for (int s = 0; s <= 100; s += 5) {
        const double a = ScoreAngle(s);
        const double inner = s % 10 == 0 ? 82 : 86;
        cairo_set_line_width(cr, s % 10 == 0 ? 2.0 : 1.0);
        cairo_move_to(cr, kCentre + inner * std::cos(a), kCentre + inner * std::sin(a));
        cairo_line_to(cr, kCentre + 91 * std::cos(a), kCentre + 91 * std::sin(a));
        cairo_stroke(cr);
    }
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 11);
    for (int s = 0; s <= 100; s += 20) {
        char label[8];
        std::snprintf(label, sizeof label, "%d", s);
        cairo_text_extents_t e;
        cairo_text_extents(cr, label, &e);
        const double a = ScoreAngle(s);
        const double x = kCentre + 72 * std::cos(a), y = kCentre + 72 * std::sin(a);
        cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
        cairo_show_text(cr, label);
    }
}

void Pointer(cairo_t* cr, int, int) {
    const double mid = kNeedleWidth / 2.0;
    cairo_move_to(cr, mid, 0.5);
    cairo_line_to(cr, mid + 4.5, kPivotY);
    cairo_line_to(cr, mid + 2.5, kNeedleHeight - 0.5);
    cairo_line_to(cr, mid - 2.5, kNeedleHeight - 0.5);
    cairo_line_to(cr, mid - 4.5, kPivotY);
    cairo_close_path(cr);
    Source(cr, kNeedle);
    cairo_fill_preserve(cr);
    Source(cr, kNeedleEdge, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void Dot(cairo_t* cr, int, int) {
    cairo_pattern_t* shade = cairo_pattern_create_radial(9, 9, 1, 12, 12, 11);
    cairo_pattern_add_color_stop_rgb(shade, 0, 0.92, 0.93, 0.95);
    cairo_pattern_add_color_stop_rgb(shade, 1, 0.35, 0.38, 0.43);
    cairo_arc(cr, kDot / 2.0, kDot / 2.0, 10.5, 0, 2 * M_PI);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    Source(cr, kFaceOuter);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void Plate(cairo_t* cr, int width, int height) {
    const double r = 8, x = 1, y = 1, w = width - 2, h = height - 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
    Source(cr, Hex(0x0E1116), 0.92);
    cairo_fill_preserve(cr);
    Source(cr, kRim);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void AddQuotepanelsMaLiBiaoImages(std::vector<ImageSpec>& out) {
    out.insert(out.end(), {
                              {"quotepanels", "definesys/Images/MaLiBiao/dial.png", kDial, kDial, 32, Dial},
                              {"quotepanels", "definesys/Images/MaLiBiao/pointer.png", kNeedleWidth,
                               kNeedleHeight, 32, Pointer},
                              {"quotepanels", "definesys/Images/MaLiBiao/dot.png", kDot, kDot, 32, Dot},
                              {"quotepanels", "definesys/Images/MaLiBiao/gauge.png", kPlateWidth,
                               kPlateHeight, 32, Plate},
                          });
}

const ImageSet kQuotepanelsMaLiBiaoSet("quotepanels", AddQuotepanelsMaLiBiaoImages);

}  // namespace
}  // namespace skinart
