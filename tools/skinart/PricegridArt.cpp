// The quote grid's cursors: over a column border an upright bar with an arrow to each side (the
// border moves left and right); while a row is dragged a row outline with an arrow up and down.
// Black with a white outline so they read on the dark table; hot spot in the middle. The
// board tabs' menu marker.
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <iterator>

namespace skinart {
namespace {

void Clear(cairo_t* cr) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

// Outlines the current path in white and fills it black.
void Ink(cairo_t* cr) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
}

void ColumnBorder(cairo_t* cr, int w, int h) {
    Clear(cr);
    cairo_translate(cr, w / 2.0 - 16, h / 2.0 - 16);
    cairo_rectangle(cr, 15, 6, 2, 20);
    for (int side : {-1, 1}) {
        const double base = 16 + side * 6;
        const double tip = 16 + side * 13;
        cairo_rectangle(cr, side < 0 ? base : 17, 15, 5, 2);
        cairo_move_to(cr, base, 11);
        cairo_line_to(cr, tip, 16);
        cairo_line_to(cr, base, 21);
        cairo_close_path(cr);
    }
    Ink(cr);
}

void RowDrag(cairo_t* cr, int w, int h) {
    Clear(cr);
    cairo_translate(cr, w / 2.0 - 16, h / 2.0 - 16);
    // The row: a flat bar across the middle.
    cairo_rectangle(cr, 6, 14, 20, 4);
    for (int side : {-1, 1}) {
        const double base = 16 + side * 6;
        const double tip = 16 + side * 13;
        cairo_move_to(cr, 11, base);
        cairo_line_to(cr, 16, tip);
        cairo_line_to(cr, 21, base);
        cairo_close_path(cr);
    }
    Ink(cr);
}

// The board tab's menu marker: a small light triangle pointing up (the menu opens above the
// tab), on a transparent ground.
void TabMenuMarker(cairo_t* cr, int w, int h) {
    Clear(cr);
    cairo_move_to(cr, 2, h / 2.0 + 3);
    cairo_line_to(cr, w - 3, h / 2.0 + 3);
    cairo_line_to(cr, (w - 1) / 2.0, h / 2.0 - 3);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.86, 0.86, 0.86);
    cairo_fill(cr);
}

void AddPricegridImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"pricegrid", "definesys/pricegrid/column_border.cur", 32, 32, 32, ColumnBorder},
        {"pricegrid", "definesys/pricegrid/row_drag.cur", 32, 32, 32, RowDrag},
        {"pricegrid", "definesys/pricegrid/tab_menu.png", 13, 16, 32, TabMenuMarker},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

const ImageSet kPricegridSet("pricegrid", AddPricegridImages);

}  // namespace skinart
