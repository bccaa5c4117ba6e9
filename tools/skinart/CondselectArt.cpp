// The selection dialogs' tree icons, 16 x 16: a root (217, a drawer of sheets), a group or
// scope node (216, a folder), a system formula (309, a sheet with a blue band), a user formula
// (399, a sheet with a green band) and a formula with a password (400, a padlock).
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <iterator>

namespace skinart {
namespace {

void Box(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void Trend(cairo_t* cr, Rgb c) {
    cairo_move_to(cr, 4, 12.5);
    cairo_line_to(cr, 6.5, 9);
    cairo_line_to(cr, 8.5, 11);
    cairo_line_to(cr, 12, 7);
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void RootIcon(cairo_t* cr, int, int) {
    Box(cr, 1, 2, 14, 12, Hex(0x3A4A60));
    Box(cr, 2, 3, 12, 4, Hex(0xC8D6EA));
    Box(cr, 2, 8, 12, 5, Hex(0xE8EEF6));
    Box(cr, 6, 4, 4, 2, Hex(0x3A4A60));
    Box(cr, 6, 10, 4, 2, Hex(0x3A4A60));
}

void GroupIcon(cairo_t* cr, int, int) {
    Box(cr, 1, 3, 6, 2, Hex(0xB08820));
    Box(cr, 1, 4, 14, 10, Hex(0xB08820));
    Box(cr, 2, 6, 12, 7, Hex(0xF5D36A));
}

void Sheet(cairo_t* cr, Rgb band) {
    Box(cr, 2, 1, 12, 14, Hex(0x404040));
    Box(cr, 3, 2, 10, 12, Hex(0xFFFFFF));
    Box(cr, 3, 2, 10, 3, band);
    Trend(cr, Hex(0xC03020));
}

void SystemIcon(cairo_t* cr, int, int) {
    Sheet(cr, Hex(0x2E64A8));
}

void UserIcon(cairo_t* cr, int, int) {
    Sheet(cr, Hex(0x2E9A48));
}

void LockedIcon(cairo_t* cr, int, int) {
    // The shackle, then the body with its key hole.
    cairo_arc(cr, 8, 6.5, 3.5, 3.14159, 0);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_move_to(cr, 4.5, 6.5);
    cairo_line_to(cr, 4.5, 8);
    cairo_move_to(cr, 11.5, 6.5);
    cairo_line_to(cr, 11.5, 8);
    cairo_stroke(cr);
    Box(cr, 2, 8, 12, 7, Hex(0x8A6A10));
    Box(cr, 3, 9, 10, 5, Hex(0xE8B830));
    Box(cr, 7, 10, 2, 3, Hex(0x5A4400));
}

void AddCondselectImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"condselect", "definesys/condselect/tree_root.png", 16, 16, 32, RootIcon},
        {"condselect", "definesys/condselect/tree_group.png", 16, 16, 32, GroupIcon},
        {"condselect", "definesys/condselect/tree_system.png", 16, 16, 32, SystemIcon},
        {"condselect", "definesys/condselect/tree_user.png", 16, 16, 32, UserIcon},
        {"condselect", "definesys/condselect/tree_locked.png", 16, 16, 32, LockedIcon},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

const ImageSet kCondselectSet("condselect", AddCondselectImages);

}  // namespace skinart
