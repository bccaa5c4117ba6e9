// The formula library's images: the icon beside each name of the editor's line-name list (icon
// 399, a small chart line on a sheet, 13 x 16 pixels; the indicator trees show it for user
// formulas) and the indicator trees' icons, 16 x 16: the root (216, a stack of sheets), a
// group (309, a folder), a system formula (310, a sheet with a blue band) and a formula under a
// password (400, a sheet with a padlock).
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <iterator>

namespace skinart {
namespace {

void Fill(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void LineNameIcon(cairo_t* cr, int, int) {
    Fill(cr, 1, 2, 11, 12, Hex(0x404040));
    Fill(cr, 2, 3, 9, 10, Hex(0xF2F2F2));
    const Rgb line = Hex(0x0080C0);
    cairo_set_source_rgb(cr, line.r, line.g, line.b);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, 3, 11);
    cairo_line_to(cr, 5.5, 7);
    cairo_line_to(cr, 7.5, 9);
    cairo_line_to(cr, 10, 5);
    cairo_stroke(cr);
}

void Stroke(cairo_t* cr, Rgb c, double width) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void TreeRootIcon(cairo_t* cr, int, int) {
    Fill(cr, 4, 1, 11, 11, Hex(0x404040));
    Fill(cr, 5, 2, 9, 9, Hex(0xDCE6F2));
    Fill(cr, 1, 4, 11, 11, Hex(0x404040));
    Fill(cr, 2, 5, 9, 9, Hex(0xFFFFFF));
    cairo_move_to(cr, 3, 12);
    cairo_line_to(cr, 5.5, 8);
    cairo_line_to(cr, 7.5, 10);
    cairo_line_to(cr, 10, 6.5);
    Stroke(cr, Hex(0xC04000), 1.5);
}

void TreeGroupIcon(cairo_t* cr, int, int) {
    Fill(cr, 1, 3, 6, 2, Hex(0xB08820));
    Fill(cr, 1, 4, 14, 10, Hex(0xB08820));
    Fill(cr, 2, 6, 12, 7, Hex(0xF5D36A));
}

void TreeSystemIcon(cairo_t* cr, int, int) {
    Fill(cr, 2, 1, 12, 14, Hex(0x404040));
    Fill(cr, 3, 2, 10, 12, Hex(0xFFFFFF));
    Fill(cr, 3, 2, 10, 3, Hex(0x2E64A8));
    cairo_move_to(cr, 4, 12.5);
    cairo_line_to(cr, 6.5, 8.5);
    cairo_line_to(cr, 8.5, 10.5);
    cairo_line_to(cr, 12, 6.5);
    Stroke(cr, Hex(0x0080C0), 1.5);
}

// A sheet with a padlock in its lower right corner.
void TreeLockedIcon(cairo_t* cr, int, int) {
    Fill(cr, 1, 1, 10, 13, Hex(0x404040));
    Fill(cr, 2, 2, 8, 11, Hex(0xFFFFFF));
    cairo_move_to(cr, 3, 10);
    cairo_line_to(cr, 5, 6);
    cairo_line_to(cr, 7, 8);
    cairo_line_to(cr, 9, 4);
    Stroke(cr, Hex(0x0080C0), 1.2);
    cairo_arc(cr, 11.5, 9.5, 2.2, 3.14159, 0);
    Stroke(cr, Hex(0x806010), 1.4);
    Fill(cr, 8, 9.5, 7, 6, Hex(0xC89A28));
    Fill(cr, 11, 11.5, 1, 2, Hex(0x402800));
}

void AddFormulakitImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"formulakit", "definesys/formulakit/line_name.png", 13, 16, 32, LineNameIcon},
        {"formulakit", "definesys/formulakit/tree_root.png", 16, 16, 32, TreeRootIcon},
        {"formulakit", "definesys/formulakit/tree_group.png", 16, 16, 32, TreeGroupIcon},
        {"formulakit", "definesys/formulakit/tree_system.png", 16, 16, 32, TreeSystemIcon},
        {"formulakit", "definesys/formulakit/tree_locked.png", 16, 16, 32, TreeLockedIcon},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

const ImageSet kFormulakitSet("formulakit", AddFormulakitImages);

}  // namespace skinart
