// The main quote page's top tab bar: the period options' faces (normal, hot, selected; 40 x 24,
// stretched as nine-grids with 3-pixel corners) and the buttons' 16 x 16 icons, all PNG with
// alpha on a transparent ground: ex-rights, overlay, favourites, drawing, chart size and the
// further periods' chevron.
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <cmath>
#include <iterator>

namespace skinart {
namespace {

const Rgb kInk = Hex(0xD0D0D0);
const Rgb kRed = Hex(0xE6463C);
const Rgb kGreen = Hex(0x35B85C);
const Rgb kGold = Hex(0xFFC633);
const Rgb kBlue = Hex(0x4A94EC);

void Source(cairo_t* cr, Rgb c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// The settings outlast the stroke. Source alone changes just the colour, which is enough for
// fills.
void Pen(cairo_t* cr, Rgb c, double width) {
    Source(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// Makes every pixel fully transparent, whatever the surface held. The operator must go back to
// OVER, or the drawing that follows would erase instead of paint.
void Clear(cairo_t* cr) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// A rectangle with rounded top corners only (a tab).
void TabShape(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Only builds the path; the caller fills it. Cairo joins the lines and the two arcs by itself,
    // and the feet at y + h stay square.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x, y + h);
    cairo_line_to(cr, x, y + r);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_arc(cr, x + w - r, y + r, r, 1.5 * M_PI, 2 * M_PI);
    cairo_line_to(cr, x + w, y + h);
    cairo_close_path(cr);
}

// ---- faces -------------------------------------------------------------------------------------

void FaceNormal(cairo_t* cr, int w, int h) {  // the ground shows through; a faint divider at the right
    Clear(cr);
    Source(cr, Hex(0x333333));
    // One column at the right edge: at 40 x 24 it is x 39, from y 6 to 18.
    cairo_rectangle(cr, w - 1, 6, 1, h - 12);
    cairo_fill(cr);
}

void FaceHot(cairo_t* cr, int w, int h) {  // a grey tab under the mouse
    Clear(cr);
    TabShape(cr, 1, 2, w - 2, h - 2, 3);
    Source(cr, Hex(0x3A3A3A));
    cairo_fill(cr);
    Source(cr, Hex(0x555555));
    // The light top line stays 2 pixels inside the tab's sides, clear of most of the corner
    // rounding.
    cairo_rectangle(cr, 3, 2, w - 6, 1);
    cairo_fill(cr);
}

void FaceSelected(cairo_t* cr, int w, int h) {  // the red tab of the chart shown, a bright foot line
    Clear(cr);
    // The same outline as the hot face, so the tab keeps its shape when its state changes. The
    // path stays in the context while the gradient is set up, until cairo_fill uses it.
    TabShape(cr, 1, 2, w - 2, h - 2, 3);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 2, 0, h);
    cairo_pattern_add_color_stop_rgb(fill, 0, 0.70, 0.16, 0.15);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.52, 0.10, 0.10);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    Source(cr, kRed);
    // Painted last, over the gradient's two bottom rows.
    cairo_rectangle(cr, 1, h - 2, w - 2, 2);
    cairo_fill(cr);
}

// ---- icons -------------------------------------------------------------------------------------

void PowerIcon(cairo_t* cr, int, int) {  // a candle with a turning arrow: prices adjusted
    Clear(cr);
    Pen(cr, kRed, 1.0);
    cairo_move_to(cr, 5.5, 2);
    // A line of width 1 centred on x 5.5 fills exactly one pixel column, and the body from 3.5 to
    // 7.5 is centred on it.
    cairo_line_to(cr, 5.5, 14);
    cairo_stroke(cr);
    Source(cr, kRed);
    cairo_rectangle(cr, 3.5, 5, 4, 6);
    cairo_fill(cr);
    Pen(cr, kInk, 1.4);
    // With y growing downwards the arc runs clockwise from the top to 108 degrees and ends near
    // (9.4, 11.3). The triangle below is placed over that point, so a change to the arc means
    // moving the head.
    cairo_arc(cr, 10.5, 8, 3.5, -0.5 * M_PI, 0.6 * M_PI);
    cairo_stroke(cr);
    Source(cr, kInk);
    cairo_move_to(cr, 8.0, 11.5);
    cairo_line_to(cr, 10.8, 13.8);
    cairo_line_to(cr, 10.6, 10.0);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void OverlayIcon(cairo_t* cr, int, int) {  // two price lines over each other
    Clear(cr);
    Pen(cr, kInk, 1.0);
    cairo_move_to(cr, 1.5, 14.5);
    cairo_line_to(cr, 14.5, 14.5);
    cairo_stroke(cr);
    Pen(cr, kGold, 1.5);
    cairo_move_to(cr, 2, 11);
    cairo_line_to(cr, 5.5, 7);
    cairo_line_to(cr, 9, 9);
    cairo_line_to(cr, 14, 3);
    cairo_stroke(cr);
    // Drawn second, so blue lies on top where the two lines cross.
    Pen(cr, kBlue, 1.5);
    cairo_move_to(cr, 2, 6);
    cairo_line_to(cr, 6, 10);
    cairo_line_to(cr, 10, 6.5);
    cairo_line_to(cr, 14, 11);
    cairo_stroke(cr);
}

void FavouriteIcon(cairo_t* cr, int, int) {  // a star
    Clear(cr);
    Source(cr, kGold);
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? 3.0 : 7.0;
        // The centre is at 8.6 rather than 8 because a star reaches less far down than up: its top
        // is at 1.6 and its lower points at about 14.3, which balances it in 16 pixels.
        const double x = 8 + r * std::cos(a), y = 8.6 + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

void DrawIcon(cairo_t* cr, int, int) {  // a pencil over the line it drew
    Clear(cr);
    Pen(cr, kGreen, 1.2);
    cairo_move_to(cr, 1.5, 14.5);
    cairo_line_to(cr, 7, 14.5);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 9, 7);
    // The pencil is drawn upright around the origin and then turned 45 degrees clockwise. Its tip
    // at (0, 6) lands near (4.8, 11.2), pointing down to the left towards the green line, and the
    // red end goes to the upper right.
    cairo_rotate(cr, M_PI / 4);
    Source(cr, kInk);
    cairo_rectangle(cr, -1.8, -7, 3.6, 9);
    cairo_fill(cr);
    Source(cr, kRed);
    cairo_rectangle(cr, -1.8, -7, 3.6, 2);
    cairo_fill(cr);
    Source(cr, kInk);
    // Starts 0.6 below the body's end at 2, leaving a thin gap between shaft and tip.
    cairo_move_to(cr, -1.8, 2.6);
    cairo_line_to(cr, 1.8, 2.6);
    cairo_line_to(cr, 0, 6);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void SizeIcon(cairo_t* cr, int, int) {  // a frame with arrows to two corners: the chart's size
    Clear(cr);
    Pen(cr, kInk, 1.0);
    cairo_rectangle(cr, 1.5, 1.5, 13, 13);
    cairo_stroke(cr);
    Pen(cr, kInk, 1.3);
    cairo_move_to(cr, 5, 11);
    cairo_line_to(cr, 11, 5);
    cairo_stroke(cr);
    Source(cr, kInk);
    for (int end = 0; end < 2; ++end) {
        // The sign mirrors the arrow head for the opposite corner. End 0 has its corner at (12, 4)
        // with legs to (7.5, 4) and (12, 8.5); end 1 has (4, 12) with legs to (8.5, 12) and (4,
        // 7.5).
        const double s = end == 0 ? 1 : -1;
        const double x = end == 0 ? 12 : 4, y = end == 0 ? 4 : 12;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x - s * 4.5, y);
        cairo_line_to(cr, x, y + s * 4.5);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

void MoreIcon(cairo_t* cr, int, int) {  // a downward chevron
    Clear(cr);
    Pen(cr, kInk, 1.6);
    cairo_move_to(cr, 4, 6.5);
    cairo_line_to(cr, 8, 10.5);
    cairo_line_to(cr, 12, 6.5);
    cairo_stroke(cr);
}

void AddMainHQTopTabImages(std::vector<ImageSpec>& out) {
    // The faces follow the size given here, while the icons are drawn at fixed coordinates for 16
    // x 16 and would not scale with it.
    const ImageSpec specs[] = {
        {"mainhqtoptab", "definesys/DuiSkins/MainHqToptab/tab_normal.png", 40, 24, 32, FaceNormal},
        {"mainhqtoptab", "definesys/DuiSkins/MainHqToptab/tab_hot.png", 40, 24, 32, FaceHot},
        {"mainhqtoptab", "definesys/DuiSkins/MainHqToptab/tab_selected.png", 40, 24, 32, FaceSelected},
        {"mainhqtoptab", "definesys/DuiSkins/MainHqToptab/fuquan.png", 16, 16, 32, PowerIcon},
        {"mainhqtoptab", "definesys/DuiSkins/MainHqToptab/diejia.png", 16, 16, 32, OverlayIcon},
        {"mainhqtoptab", "definesys/DuiSkins/MainHqToptab/zixuan.png", 16, 16, 32, FavouriteIcon},
        {"mainhqtoptab", "definesys/DuiSkins/MainHqToptab/huaxian.png", 16, 16, 32, DrawIcon},
        {"mainhqtoptab", "definesys/DuiSkins/MainHqToptab/size.png", 16, 16, 32, SizeIcon},
        {"mainhqtoptab", "definesys/DuiSkins/MainHqToptab/more.png", 16, 16, 32, MoreIcon},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

const ImageSet kMainHQTopTabSet("mainhqtoptab", AddMainHQTopTabImages);

}  // namespace skinart
