// The one-click stock picking skin's stars (14 x 14, PNG with alpha): a gold star, a star gold
// on its left half and grey on its right, and a grey star.
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <cmath>

namespace skinart {
namespace {

const Rgb kGold = Hex(0xFFC832);
const Rgb kGrey = Hex(0x4A4A4A);

void StarPath(cairo_t* cr, int width, int height) {
    // The star reaches a full radius up but only about 0.81 of it down, so its centre sits half a
    // pixel low. At 14 x 14 the centre is (7, 7.5) and the outer radius 6.7, which spans y from
    // 0.8 to about 12.9.
    const double cx = width / 2.0, cy = height / 2.0 + 0.5;
    const double outer = width / 2.0 - 0.3, inner = outer * 0.42;
    for (int i = 0; i < 10; ++i) {
        // Starts at the top, as y grows downwards, and turns 36 degrees a step; even steps are
        // points, odd ones notches.
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? inner : outer;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void Fill(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_fill(cr);
}

void FullStar(cairo_t* cr, int width, int height) {
    StarPath(cr, width, height);
    Fill(cr, kGold);
}

void EmptyStar(cairo_t* cr, int width, int height) {
    StarPath(cr, width, height);
    Fill(cr, kGrey);
}

void HalfStar(cairo_t* cr, int width, int height) {
    // The grey star goes down first; the other way round it would cover the gold.
    EmptyStar(cr, width, height);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, width / 2.0, height);
    // Also empties the path, so the rectangle is not filled along with the star; at width 14 the
    // gold stops at x = 7.
    cairo_clip(cr);
    FullStar(cr, width, height);
    cairo_restore(cr);
}

void AddWebpanelsImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"webpanels", "definesys/DuiSkins/YiJianXuanGu/star_full.png", 14, 14, 32, FullStar},
        {"webpanels", "definesys/DuiSkins/YiJianXuanGu/star_half.png", 14, 14, 32, HalfStar},
        {"webpanels", "definesys/DuiSkins/YiJianXuanGu/star_empty.png", 14, 14, 32, EmptyStar},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

const ImageSet kWebpanelsSet("webpanels", AddWebpanelsImages);

}  // namespace skinart
