// The terminal's own images: the 16 x 16 pictures beside the main-menu items (on white, the
// menu's picture background) and the six cursors of the charts and splitters (split left-right,
// zoom, move, pen, size, split up-down).
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <cmath>
#include <iterator>

namespace skinart {
namespace {

// Paints small pictures with cairo and hands them over as one image set. The table in
// AddMktdeskImages pairs an output path, a pixel size and a colour depth with a painter that takes
// the cairo context and that size. Menu painters start from White, directly or through Folder or
// Letters, which lays the ground and sets the pen. Cursor painters start from Clear, gather their
// outline as a single path and end with CursorStroke. Shapes use fixed coordinates on a 16 or 32
// pixel grid with y growing downwards, so a new size in the table does not scale them.
constexpr double kPi = 3.14159265358979323846;

const Rgb kInk = Hex(0x3A3A3A);
// These two also serve as plain red and green outside the charts: the plug uses both, and the exit
// arrow, the plus and the trading sign use kRise. A change made for the candles shows there too.
const Rgb kRise = Hex(0xD83A2E);
const Rgb kFall = Hex(0x2E9E44);
const Rgb kBlue = Hex(0x2F6FCF);
const Rgb kGold = Hex(0xE0A020);

void Source(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// Besides the ground, this sets the pen that menu painters rely on: width 1.5 with round caps and
// joins. A painter that wants another width must set it after this call.
void White(cairo_t* cr, int w, int h) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// ---- menu pictures ------------------------------------------------------------------------------

// Connect (260) and disconnect (261): a plug, green when joined, red with a gap when apart.
template <bool kJoined>
void Plug(cairo_t* cr, int w, int h) {
    White(cr, w, h);
    const Rgb c = kJoined ? kFall : kRise;
    Source(cr, c);
    cairo_rectangle(cr, 2, 6, 4, 4);
    cairo_fill(cr);
    // Joined, the right half starts at x = 8, just where the two prongs end. Apart, it starts at
    // 10 while the prongs stop at 7.5, and the round caps take 0.75 of that gap.
    cairo_rectangle(cr, kJoined ? 8 : 10, 6, 4, 4);
    cairo_fill(cr);
    cairo_move_to(cr, 6, 7);
    cairo_line_to(cr, kJoined ? 8 : 7.5, 7);
    cairo_move_to(cr, 6, 9);
    cairo_line_to(cr, kJoined ? 8 : 7.5, 9);
    cairo_move_to(cr, 12, 8);
    cairo_line_to(cr, 15, 8);
    cairo_move_to(cr, 0.5, 8);
    cairo_line_to(cr, 2, 8);
    cairo_stroke(cr);
}

// Exit (262): a door with an arrow leaving it.
void Exit(cairo_t* cr, int w, int h) {
    White(cr, w, h);
    Source(cr, kInk);
    cairo_rectangle(cr, 2.5, 2.5, 7, 11);
    cairo_stroke(cr);
    Source(cr, kRise);
    cairo_move_to(cr, 7, 8);
    cairo_line_to(cr, 14.5, 8);
    cairo_move_to(cr, 12, 5.5);
    cairo_line_to(cr, 14.5, 8);
    cairo_line_to(cr, 12, 10.5);
    cairo_stroke(cr);
}

// Settings (346): a cog.
void Cog(cairo_t* cr, int w, int h) {
    White(cr, w, h);
    Source(cr, kInk);
    // The teeth stand 45 degrees apart and run from radius 4 to 7, so i = 0 goes from (12, 8) to
    // (15, 8). Their inner ends lie under the disc of radius 4.5 painted next, which hides the
    // joints.
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        cairo_move_to(cr, 8 + 4 * std::cos(a), 8 + 4 * std::sin(a));
        cairo_line_to(cr, 8 + 7 * std::cos(a), 8 + 7 * std::sin(a));
    }
    cairo_stroke(cr);
    cairo_arc(cr, 8, 8, 4.5, 0, 2 * kPi);
    cairo_fill(cr);
    // The hole is painted in the ground's white, not cut out, so it must follow any change of the
    // ground colour.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_arc(cr, 8, 8, 2, 0, 2 * kPi);
    cairo_fill(cr);
}

// Intraday chart (238): a price line over a base line.
void Intraday(cairo_t* cr, int w, int h) {
    White(cr, w, h);
    Source(cr, kInk);
    cairo_move_to(cr, 1.5, 14.5);
    cairo_line_to(cr, 14.5, 14.5);
    cairo_stroke(cr);
    Source(cr, kBlue);
    const double ys[] = {10, 8, 9, 5, 6, 3, 4};
    cairo_move_to(cr, 1.5, 11);
    // Smaller values are higher prices because y grows downwards. The seven points run from x =
    // 3.5 to 14.3, and the loop count must match the length of ys.
    for (int i = 0; i < 7; ++i) cairo_line_to(cr, 3.5 + i * 1.8, ys[i]);
    cairo_stroke(cr);
}

// Period chart (237): candles, rising red hollow and falling green solid.
void Candles(cairo_t* cr, int w, int h) {
    White(cr, w, h);
    cairo_set_line_width(cr, 1);
    const struct {
        double x, top, bottom, high, low;
        bool rise;
    } bars[] = {{3, 6, 11, 4, 13, false}, {8, 4, 9, 2, 11, true}, {13, 7, 12, 5, 14, false}};
    for (const auto& b : bars) {
        Source(cr, b.rise ? kRise : kFall);
        // The half pixel centres a one-pixel wick on its column: x = 3 gives 3.5, which fills
        // column 3 sharply. The body from 1.5 to 5.5 has the same centre.
        cairo_move_to(cr, b.x + 0.5, b.high);
        cairo_line_to(cr, b.x + 0.5, b.low);
        cairo_stroke(cr);
        cairo_rectangle(cr, b.x - 1.5, b.top, 4, b.bottom - b.top);
        if (b.rise) {
            // The white fill covers the part of the wick inside the body, and the preserved path
            // is then stroked as the outline.
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill_preserve(cr);
            Source(cr, kRise);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    }
}

// Volume by price (239): horizontal bars of different lengths.
void PriceVolume(cairo_t* cr, int w, int h) {
    White(cr, w, h);
    const int lengths[] = {6, 10, 13, 8, 4};
    for (int i = 0; i < 5; ++i) {
        Source(cr, i < 2 ? kRise : kFall);
        // Bars are 1.8 high at a pitch of 2.6, which leaves gaps of 0.8. The last one ends at 2 +
        // 4 * 2.6 + 1.8 = 14.2, and the longest reaches x = 15.
        cairo_rectangle(cr, 2, 2 + i * 2.6, lengths[i], 1.8);
        cairo_fill(cr);
    }
}

// Drawing tools (270) and the pen cursor share the pen.
void PenShape(cairo_t* cr, double x, double y, double size) {
    // The point (x, y) is the pen's tip, and the body extends up and to the right by 1.2 times the
    // size. At (2, 14) with size 11 it reaches (15.2, 0.8), just inside the picture. Only the path
    // is built here; the caller fills and strokes it.
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + size * 0.25, y - size * 0.6);
    cairo_line_to(cr, x + size * 0.85, y - size * 1.2);
    cairo_line_to(cr, x + size * 1.2, y - size * 0.85);
    cairo_line_to(cr, x + size * 0.6, y - size * 0.25);
    cairo_close_path(cr);
}

void Pen(cairo_t* cr, int w, int h) {
    White(cr, w, h);
    Source(cr, kGold);
    PenShape(cr, 2, 14, 11);
    cairo_fill_preserve(cr);
    Source(cr, kInk);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Multi-stock view (236): four small charts.
void FourCharts(cairo_t* cr, int w, int h) {
    White(cr, w, h);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 4; ++i) {
        // The remainder gives the column and the integer division the row, so i = 3 lands at (8.5,
        // 8.5). The half pixels keep the one-pixel frames sharp.
        const double x = 1.5 + (i % 2) * 7, y = 1.5 + (i / 2) * 7;
        Source(cr, kInk);
        cairo_rectangle(cr, x, y, 6, 6);
        cairo_stroke(cr);
        // The remainder is 0 for i = 0 and 3, so one diagonal pair is green and the other red.
        Source(cr, i % 3 ? kRise : kFall);
        cairo_move_to(cr, x + 1, y + 4.5);
        cairo_line_to(cr, x + 3, y + 2.5);
        cairo_line_to(cr, x + 5, y + 3.5);
        cairo_stroke(cr);
    }
}

// Overlay (347): two price lines over each other.
void Overlay(cairo_t* cr, int w, int h) {
    White(cr, w, h);
    Source(cr, kBlue);
    cairo_move_to(cr, 1.5, 12);
    cairo_line_to(cr, 6, 7);
    cairo_line_to(cr, 10, 9);
    cairo_line_to(cr, 14.5, 3);
    cairo_stroke(cr);
    Source(cr, kGold);
    cairo_move_to(cr, 1.5, 8);
    cairo_line_to(cr, 6, 11);
    cairo_line_to(cr, 10, 5);
    cairo_line_to(cr, 14.5, 7);
    cairo_stroke(cr);
}

// Groups of a stock (271): a folder.
void Folder(cairo_t* cr, int w, int h) {
    White(cr, w, h);
    Source(cr, kGold);
    cairo_move_to(cr, 1.5, 4);
    cairo_line_to(cr, 6, 4);
    cairo_line_to(cr, 7.5, 5.5);
    cairo_line_to(cr, 14.5, 5.5);
    cairo_line_to(cr, 14.5, 13.5);
    cairo_line_to(cr, 1.5, 13.5);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    Source(cr, kInk);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Add to the favourites (350): a star.
void Star(cairo_t* cr, int w, int h) {
    White(cr, w, h);
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart alternate between radius 7 and 3, starting at -90 degrees,
        // which is the top: (8, 1.5). The lowest tips reach only about 5.7 below the centre, so
        // the centre sits at 8.5 to balance the star.
        const double a = -kPi / 2 + i * kPi / 5;
        const double r = i % 2 ? 3 : 7;
        if (i == 0)
            cairo_move_to(cr, 8 + r * std::cos(a), 8.5 + r * std::sin(a));
        else
            cairo_line_to(cr, 8 + r * std::cos(a), 8.5 + r * std::sin(a));
    }
    cairo_close_path(cr);
    Source(cr, kGold);
    cairo_fill(cr);
}

// Add to a group (272): a plus on a folder.
void AddToGroup(cairo_t* cr, int w, int h) {
    // Folder paints the white ground itself; calling White after it would wipe the folder out. It
    // also leaves the ink colour and a width of 1 behind, so both are set again for the plus.
    Folder(cr, w, h);
    Source(cr, kRise);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 8, 7.5);
    cairo_line_to(cr, 8, 12);
    cairo_move_to(cr, 5.75, 9.75);
    cairo_line_to(cr, 10.25, 9.75);
    cairo_stroke(cr);
}

// Text pictures: formula manager (230, "fx"), trading (228, "¥"), help (240, "?").
void Letters(cairo_t* cr, int w, int h, const char* text, Rgb colour, double size) {
    White(cr, w, h);
    Source(cr, colour);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    // The extents depend on the font and size, so they are measured after both are set.
    cairo_text_extents(cr, text, &e);
    // This centres the inked box, not the advance width. With w = 16, a width of 10 and an x
    // bearing of 1, the origin is 2 and the ink runs from 3 to 13. The y bearing is negative for
    // ink above the baseline, so subtracting it moves the baseline down.
    cairo_move_to(cr, (w - e.width) / 2 - e.x_bearing, (h - e.height) / 2 - e.y_bearing);
    cairo_show_text(cr, text);
}

void Formula(cairo_t* cr, int w, int h) {
    Letters(cr, w, h, "fx", kBlue, 11);
}

void Trading(cairo_t* cr, int w, int h) {
    // cairo expects UTF-8, and the escaped bytes give the sign whatever encoding the source is
    // read in.
    Letters(cr, w, h, "\xC2\xA5", kRise, 13);
}

void Help(cairo_t* cr, int w, int h) {
    Letters(cr, w, h, "?", kBlue, 13);
}

// Replay (348): a play triangle in a circle.
void Replay(cairo_t* cr, int w, int h) {
    White(cr, w, h);
    Source(cr, kBlue);
    cairo_arc(cr, 8, 8, 6.5, 0, 2 * kPi);
    cairo_stroke(cr);
    // The corners' mean x is (6.5 + 11 + 6.5) / 3 = 8, so the triangle looks centred in the
    // circle.
    cairo_move_to(cr, 6.5, 5);
    cairo_line_to(cr, 11, 8);
    cairo_line_to(cr, 6.5, 11);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// My information (345): a person.
void Person(cairo_t* cr, int w, int h) {
    White(cr, w, h);
    Source(cr, kInk);
    cairo_arc(cr, 8, 5, 3, 0, 2 * kPi);
    cairo_fill(cr);
    // With y downwards, the angles from pi to 2 pi pass over the top. The shoulders peak at y = 9,
    // one pixel below the head, and the fill closes the arc along its chord.
    cairo_arc(cr, 8, 15, 6, kPi, 2 * kPi);
    cairo_fill(cr);
}

// ---- cursors (32 x 32, hot spot in the middle) ---------------------------------------------------

void CursorStroke(cairo_t* cr) {
    // The wide white stroke goes first and the black one over it, leaving a rim of (3 - 1.2) / 2 =
    // 0.9 on either side that shows on dark grounds. The whole cursor must be in one path, or the
    // rim of a later part would cover the black of an earlier one.
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);
}

void Clear(cairo_t* cr, int w, int h) {
    // The CLEAR operator makes the area fully transparent. OVER must be restored, or the strokes
    // that follow would erase instead of paint.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// An arrow pair along one direction through the middle with a bar across it.
void SplitArrows(cairo_t* cr, int w, int h, bool vertical) {
    Clear(cr, w, h);
    cairo_translate(cr, 16, 16);
    // Path points are transformed as they are added, so the turn must come before the first of
    // them. It takes the left tip (-11, 0) to the top.
    if (vertical) cairo_rotate(cr, kPi / 2);
    cairo_move_to(cr, -11, 0);
    cairo_line_to(cr, 11, 0);
    cairo_move_to(cr, -8, -3);
    cairo_line_to(cr, -11, 0);
    cairo_line_to(cr, -8, 3);
    cairo_move_to(cr, 8, -3);
    cairo_line_to(cr, 11, 0);
    cairo_line_to(cr, 8, 3);
    cairo_move_to(cr, -1.5, -7);
    cairo_line_to(cr, -1.5, 7);
    cairo_move_to(cr, 1.5, -7);
    cairo_line_to(cr, 1.5, 7);
    CursorStroke(cr);
}

void SplitLeftRight(cairo_t* cr, int w, int h) {
    SplitArrows(cr, w, h, false);
}

void SplitUpDown(cairo_t* cr, int w, int h) {
    SplitArrows(cr, w, h, true);
}

void Zoom(cairo_t* cr, int w, int h) {
    Clear(cr, w, h);
    cairo_arc(cr, 14, 14, 7, 0, 2 * kPi);
    // The handle starts about 7.07 from the lens centre, right at the ring of radius 7. The move
    // starts a new subpath, so no line is drawn from the end of the arc.
    cairo_move_to(cr, 19, 19);
    cairo_line_to(cr, 27, 27);
    cairo_move_to(cr, 10.5, 14);
    cairo_line_to(cr, 17.5, 14);
    cairo_move_to(cr, 14, 10.5);
    cairo_line_to(cr, 14, 17.5);
    CursorStroke(cr);
}

// Move (four arrows) and size (two diagonal arrows).
void Arrows(cairo_t* cr, int w, int h, int count, double start) {
    Clear(cr, w, h);
    cairo_translate(cr, 16, 16);
    for (int i = 0; i < count; ++i) {
        cairo_save(cr);
        // Save and restore keep the turns from adding up: four arrows from 0 point to 0, 90, 180
        // and 270 degrees. The path is not part of the saved state, so it survives the restore and
        // the arrows are stroked together.
        cairo_rotate(cr, start + i * 2 * kPi / count);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 12, 0);
        cairo_move_to(cr, 9, -3);
        cairo_line_to(cr, 12, 0);
        cairo_line_to(cr, 9, 3);
        cairo_restore(cr);
    }
    CursorStroke(cr);
}

void Move(cairo_t* cr, int w, int h) {
    Arrows(cr, w, h, 4, 0);
}

void Size(cairo_t* cr, int w, int h) {
    // With y downwards, 45 degrees points to the bottom right, and the second arrow at 225 degrees
    // to the top left.
    Arrows(cr, w, h, 2, kPi / 4);
}

void PenCursor(cairo_t* cr, int w, int h) {
    Clear(cr, w, h);
    // The tip lies at (16, 16), the hot spot, so drawing starts where the pen points.
    PenShape(cr, 16, 16, 12);
    cairo_set_source_rgb(cr, 0.95, 0.8, 0.3);
    cairo_fill_preserve(cr);
    CursorStroke(cr);
}

// A new picture needs a painter and a row here, with a size that fits the painter's fixed
// coordinates. The rows are appended, so entries already in the list stay as they are.
void AddMktdeskImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"mktdesk", "definesys/mktdesk/menu_260.bmp", 16, 16, 24, Plug<true>},
        {"mktdesk", "definesys/mktdesk/menu_261.bmp", 16, 16, 24, Plug<false>},
        {"mktdesk", "definesys/mktdesk/menu_262.bmp", 16, 16, 24, Exit},
        {"mktdesk", "definesys/mktdesk/menu_346.bmp", 16, 16, 24, Cog},
        {"mktdesk", "definesys/mktdesk/menu_238.bmp", 16, 16, 24, Intraday},
        {"mktdesk", "definesys/mktdesk/menu_237.bmp", 16, 16, 24, Candles},
        {"mktdesk", "definesys/mktdesk/menu_239.bmp", 16, 16, 24, PriceVolume},
        {"mktdesk", "definesys/mktdesk/menu_270.bmp", 16, 16, 24, Pen},
        {"mktdesk", "definesys/mktdesk/menu_236.bmp", 16, 16, 24, FourCharts},
        {"mktdesk", "definesys/mktdesk/menu_347.bmp", 16, 16, 24, Overlay},
        {"mktdesk", "definesys/mktdesk/menu_271.bmp", 16, 16, 24, Folder},
        {"mktdesk", "definesys/mktdesk/menu_350.bmp", 16, 16, 24, Star},
        {"mktdesk", "definesys/mktdesk/menu_272.bmp", 16, 16, 24, AddToGroup},
        {"mktdesk", "definesys/mktdesk/menu_230.bmp", 16, 16, 24, Formula},
        {"mktdesk", "definesys/mktdesk/menu_228.bmp", 16, 16, 24, Trading},
        {"mktdesk", "definesys/mktdesk/menu_348.bmp", 16, 16, 24, Replay},
        {"mktdesk", "definesys/mktdesk/menu_240.bmp", 16, 16, 24, Help},
        {"mktdesk", "definesys/mktdesk/menu_345.bmp", 16, 16, 24, Person},
        {"mktdesk", "definesys/mktdesk/cursor_135.cur", 32, 32, 32, SplitLeftRight},
        {"mktdesk", "definesys/mktdesk/cursor_136.cur", 32, 32, 32, Zoom},
        {"mktdesk", "definesys/mktdesk/cursor_137.cur", 32, 32, 32, Move},
        {"mktdesk", "definesys/mktdesk/cursor_138.cur", 32, 32, 32, PenCursor},
        {"mktdesk", "definesys/mktdesk/cursor_139.cur", 32, 32, 32, Size},
        {"mktdesk", "definesys/mktdesk/cursor_140.cur", 32, 32, 32, SplitUpDown},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

// AddMktdeskImages is passed as a function, not called here, and the set carries the same name as
// the first field of its rows.
const ImageSet kMktdeskSet("mktdesk", AddMktdeskImages);

}  // namespace skinart
