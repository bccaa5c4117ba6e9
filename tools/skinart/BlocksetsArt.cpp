// The group dialogs' images: the 16-pixel image strip of their lists (bitmap 3010, on the key
// colour magenta; image 8 a stock, image 9 a category) and the group icon of the add-to-group
// list (icon 216).
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <iterator>

namespace skinart {
namespace {

constexpr int kCell = 16;
constexpr int kStripImages = 10;

const Rgb kKey = Hex(0xFF00FF);
const Rgb kFolder = Hex(0xE8B84A);
const Rgb kFolderDark = Hex(0xA87A1E);
const Rgb kPaper = Hex(0xF2F2F2);
const Rgb kInk = Hex(0x404040);
const Rgb kUp = Hex(0xE0463C);
const Rgb kDown = Hex(0x3CB45A);
const Rgb kBlue = Hex(0x3C78C8);
const Rgb kStar = Hex(0xF0C030);

void Source(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

void Box(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
    Source(cr, c);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// A folder: tab and body, open ones with a lighter front.
void Folder(cairo_t* cr, int x, bool open) {
    Box(cr, x + 1, 3, 6, 2, kFolderDark);
    Box(cr, x + 1, 5, 14, 9, kFolderDark);
    Box(cr, x + 2, 6, 12, 7, kFolder);
    if (open) Box(cr, x + 3, 8, 12, 6, Hex(0xF4D27A));
}

// A sheet with text lines.
void Sheet(cairo_t* cr, int x, Rgb line) {
    Box(cr, x + 3, 1, 10, 14, kInk);
    Box(cr, x + 4, 2, 8, 12, kPaper);
    for (int y = 4; y <= 11; y += 3) Box(cr, x + 5, y, 6, 1, line);
}

// A stock: two candles, one up, one down, on a sheet.
void Stock(cairo_t* cr, int x) {
    Box(cr, x + 1, 1, 14, 14, kInk);
    Box(cr, x + 2, 2, 12, 12, kPaper);
    Box(cr, x + 5, 3, 1, 10, kUp);
    Box(cr, x + 4, 5, 3, 5, kUp);
    Box(cr, x + 10, 4, 1, 9, kDown);
    Box(cr, x + 9, 7, 3, 4, kDown);
}

// A category: a folder holding a chart line.
void Category(cairo_t* cr, int x) {
    Folder(cr, x, false);
    Box(cr, x + 4, 10, 2, 2, kBlue);
    Box(cr, x + 6, 8, 2, 2, kBlue);
    Box(cr, x + 8, 9, 2, 2, kBlue);
    Box(cr, x + 10, 7, 2, 2, kBlue);
}

void Star(cairo_t* cr, int x) {
    Source(cr, kStar);
    cairo_move_to(cr, x + 8, 1);
    cairo_line_to(cr, x + 10, 6);
    cairo_line_to(cr, x + 15, 6);
    cairo_line_to(cr, x + 11, 9);
    cairo_line_to(cr, x + 13, 15);
    cairo_line_to(cr, x + 8, 11);
    cairo_line_to(cr, x + 3, 15);
    cairo_line_to(cr, x + 5, 9);
    cairo_line_to(cr, x + 1, 6);
    cairo_line_to(cr, x + 6, 6);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The strip: 0 closed folder, 1 open folder, 2 the favourites star, 3 a group sheet, 4 an
// index sheet, 5 a strategy sheet, 6 a system group, 7 a new group, 8 a stock, 9 a category.
void GroupImages(cairo_t* cr, int w, int h) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Box(cr, 0, 0, w, h, kKey);
    Folder(cr, 0 * kCell, false);
    Folder(cr, 1 * kCell, true);
    Star(cr, 2 * kCell);
    Sheet(cr, 3 * kCell, kInk);
    Sheet(cr, 4 * kCell, kBlue);
    Sheet(cr, 5 * kCell, kUp);
    Folder(cr, 6 * kCell, false);
    Box(cr, 6 * kCell + 6, 8, 4, 4, kBlue);
    Sheet(cr, 7 * kCell, kInk);
    Box(cr, 7 * kCell + 10, 9, 5, 1, kDown);
    Box(cr, 7 * kCell + 12, 7, 1, 5, kDown);
    Stock(cr, 8 * kCell);
    Category(cr, 9 * kCell);
}

// The group icon: two stacked sheets with a folder tab, on a transparent ground.
void GroupIcon(cairo_t* cr, int, int) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Box(cr, 4, 1, 11, 12, kInk);
    Box(cr, 5, 2, 9, 10, kPaper);
    Folder(cr, 0, false);
    Box(cr, 4, 8, 8, 1, kFolderDark);
    Box(cr, 4, 10, 6, 1, kFolderDark);
}

void AddBlocksetsImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"blocksets", "definesys/blocksets/group_images.bmp", kStripImages * kCell, kCell, 24, GroupImages},
        {"blocksets", "definesys/blocksets/group.png", kCell, kCell, 32, GroupIcon},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

const ImageSet kBlocksetsSet("blocksets", AddBlocksetsImages);

}  // namespace skinart
