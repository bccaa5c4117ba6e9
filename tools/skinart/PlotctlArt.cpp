// The chart-control library's images: the eight discs of the scatter charts (up, down,
// unchanged and active block, big and small), which the holding-ratio chart and the minute line
// also use as markers, a spare blue pair of marker discs, and the hand cursor over a clickable
// block. Discs sit on white, the key colour the charts leave out (the unchanged ones on black).
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <cmath>
#include <iterator>

namespace skinart {
namespace {

// A disc of `diameter` pixels centred in the image, drawn without antialiasing so that the
// key colour around it stays exact.
void Disc(cairo_t* cr, int width, int height, unsigned ground, unsigned face, int diameter) {
    const Rgb g = Hex(ground), f = Hex(face);
    cairo_set_source_rgb(cr, g.r, g.g, g.b);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, f.r, f.g, f.b);
    cairo_arc(cr, width / 2.0, height / 2.0, diameter / 2.0, 0, 2 * M_PI);
    cairo_fill(cr);
}

template <unsigned ground, unsigned face, int diameter>
void DiscImage(cairo_t* cr, int width, int height) {
    Disc(cr, width, height, ground, face, diameter);
}

constexpr unsigned kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr unsigned kRed = 0xE02020, kGreen = 0x20C020, kGrey = 0xC8C8C8, kYellow = 0xE8E020;
constexpr unsigned kBlue = 0x3C8CE6;

// A pointing hand: white with a black outline, the finger tip at the hot spot.
void Hand(cairo_t* cr, int, int) {
    cairo_set_line_width(cr, 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 10.5, 1.5);
    cairo_line_to(cr, 13.5, 1.5);
    cairo_line_to(cr, 13.5, 10.5);
    cairo_line_to(cr, 22.5, 11.5);
    cairo_line_to(cr, 24.5, 13.5);
    cairo_line_to(cr, 23.5, 22.5);
    cairo_line_to(cr, 20.5, 27.5);
    cairo_line_to(cr, 11.5, 27.5);
    cairo_line_to(cr, 5.5, 19.5);
    cairo_line_to(cr, 5.5, 16.5);
    cairo_line_to(cr, 7.5, 15.5);
    cairo_line_to(cr, 10.5, 17.5);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);
    for (double x : {16.5, 19.5}) {
        cairo_move_to(cr, x, 11.5);
        cairo_line_to(cr, x, 17.5);
    }
    cairo_stroke(cr);
}

void AddPlotctlImages(std::vector<ImageSpec>& out) {
    // The scatter discs, 16 x 16: big ones 10 pixels across, small ones 6. The holding-ratio
    // chart marks its blocks with the big red disc, the minute line its marks with the big yellow.
    const ImageSpec specs[] = {
        {"plotctl", "definesys/plotctl/disc_down_big.bmp", 16, 16, 24, DiscImage<kWhite, kGreen, 10>},
        {"plotctl", "definesys/plotctl/disc_down_small.bmp", 16, 16, 24, DiscImage<kWhite, kGreen, 6>},
        {"plotctl", "definesys/plotctl/disc_up_big.bmp", 16, 16, 24, DiscImage<kWhite, kRed, 10>},
        {"plotctl", "definesys/plotctl/disc_up_small.bmp", 16, 16, 24, DiscImage<kWhite, kRed, 6>},
        {"plotctl", "definesys/plotctl/disc_flat_big.bmp", 16, 16, 24, DiscImage<kBlack, kGrey, 10>},
        {"plotctl", "definesys/plotctl/disc_flat_small.bmp", 16, 16, 24, DiscImage<kBlack, kGrey, 6>},
        {"plotctl", "definesys/plotctl/disc_active_big.bmp", 16, 16, 24, DiscImage<kWhite, kYellow, 10>},
        {"plotctl", "definesys/plotctl/disc_active_small.bmp", 16, 16, 24, DiscImage<kWhite, kYellow, 6>},
        // The library's spare pair of marker discs, for clients' own marks.
        {"plotctl", "definesys/plotctl/disc_mark_big.bmp", 16, 16, 24, DiscImage<kWhite, kBlue, 10>},
        {"plotctl", "definesys/plotctl/disc_mark_small.bmp", 16, 16, 24, DiscImage<kWhite, kBlue, 6>},
        {"plotctl", "definesys/plotctl/hand.cur", 32, 32, 32, Hand, 12, 1},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

const ImageSet kPlotctlSet("plotctl", AddPlotctlImages);

}  // namespace skinart
