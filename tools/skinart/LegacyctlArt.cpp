// The older controls library's images: the close button of its title bar (37 x 16, 24 bits) in
// its normal (also disabled), pressed and hover looks, made to sit on the bar's red gradient.
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <iterator>

namespace skinart {
namespace {

enum class Look { Normal, Pressed, Hover };

constexpr int kWidth = 37;
constexpr int kHeight = 16;

// Face top and bottom per look: a darker red than the bar, lighter under the mouse, darkest held.
Rgb FaceTop(Look look) {
    switch (look) {
        case Look::Hover:
            return Hex(0xE8453C);
        case Look::Pressed:
            return Hex(0x7A1410);
        default:
            return Hex(0xB42A22);
    }
}

Rgb FaceBottom(Look look) {
    switch (look) {
        case Look::Hover:
            return Hex(0xB8241C);
        case Look::Pressed:
            return Hex(0x5A0E0A);
        default:
            return Hex(0x7E1812);
    }
}

template <Look look>
void CloseButton(cairo_t* cr, int width, int height) {
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, height);
    const Rgb top = FaceTop(look), bottom = FaceBottom(look);
    cairo_pattern_add_color_stop_rgb(face, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(face, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, face);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    cairo_pattern_destroy(face);

    // A one-pixel dark outline with a lighter inner top edge.
    cairo_set_line_width(cr, 1);
    const Rgb edge = Hex(0x3C0604);
    cairo_set_source_rgb(cr, edge.r, edge.g, edge.b);
    cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
    cairo_stroke(cr);
    const Rgb light = Hex(look == Look::Pressed ? 0x8A2A24 : 0xF08A80);
    cairo_set_source_rgb(cr, light.r, light.g, light.b);
    cairo_move_to(cr, 1.5, 1.5);
    cairo_line_to(cr, width - 1.5, 1.5);
    cairo_stroke(cr);

    // The white cross, centred (one pixel lower while pressed).
    const double cx = width / 2.0, cy = height / 2.0 + (look == Look::Pressed ? 1 : 0);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx - 4, cy - 4);
    cairo_line_to(cr, cx + 4, cy + 4);
    cairo_move_to(cr, cx + 4, cy - 4);
    cairo_line_to(cr, cx - 4, cy + 4);
    cairo_stroke(cr);
}

void AddLegacyctlImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"legacyctl", "definesys/legacyctl/close_normal.bmp", kWidth, kHeight, 24, CloseButton<Look::Normal>},
        {"legacyctl", "definesys/legacyctl/close_pressed.bmp", kWidth, kHeight, 24,
         CloseButton<Look::Pressed>},
        {"legacyctl", "definesys/legacyctl/close_hover.bmp", kWidth, kHeight, 24, CloseButton<Look::Hover>},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

const ImageSet kLegacyctlSet("legacyctl", AddLegacyctlImages);

}  // namespace skinart
