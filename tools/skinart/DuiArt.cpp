// The DirectUI skins' images: the 27 feature icons of the mini tool bar (22 x 22, PNG with
// alpha: a light glyph with one accent colour on a transparent ground) and the "more" chevrons.
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <cmath>

namespace skinart {
namespace {

// Channels run from 0 to 1, the range cairo_set_source_rgb takes, so the constants below go to
// Cairo unconverted.
struct Rgb {
    double r, g, b;
};

const Rgb kInk{0.86, 0.86, 0.86};     // the glyph
const Rgb kRed{0.90, 0.22, 0.20};     // rises, alerts
const Rgb kGreen{0.20, 0.72, 0.36};   // falls
const Rgb kGold{1.00, 0.78, 0.20};    // favourites, money
const Rgb kBlue{0.27, 0.58, 0.93};    // information, web
const Rgb kPurple{0.65, 0.45, 0.90};  // formulas, tools

// Colour, width, caps and joins stay set on the context until something replaces them, so several
// Line calls can share one Pen. Round caps lengthen an open stroke by half its width at both ends.
void Pen(cairo_t* cr, Rgb c, double width) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// Changes the source colour but not the line width. A stroke that follows a Box needs its own Pen,
// or it comes out in the Box's colour.
void Box(cairo_t* cr, Rgb c, double x, double y, double w, double h) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void Frame(cairo_t* cr, double x, double y, double w, double h) {
    Pen(cr, kInk, 1.4);
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(cr);
}

// Only adds the circle to the path; the caller strokes or fills it. The new sub-path keeps Cairo
// from joining the arc to an earlier current point with a straight line.
void Circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

// Strokes a polyline through x, y pairs with the pen already set. The list must hold at least one
// pair, since p[0] and p[1] are read unchecked; the loop bound ignores a last number without a
// partner.
void Line(cairo_t* cr, std::initializer_list<double> xy) {
    const double* p = xy.begin();
    cairo_move_to(cr, p[0], p[1]);
    for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
    cairo_stroke(cr);
}

// ---- feature01-15: the terminal's own views ---------------------------------------------------

void QuoteTable(cairo_t* cr, int, int) {  // rows of a quote list
    Frame(cr, 2, 3, 18, 16);
    // The rows sit at y 6.5, 10.5 and 14.5, and only the middle one is green.
    for (int i = 0; i < 3; ++i) Box(cr, i == 1 ? kGreen : kRed, 12, 6.5 + i * 4, 5, 1.8);
    for (int i = 0; i < 3; ++i) Box(cr, kInk, 5, 6.5 + i * 4, 5, 1.8);
}

void Intraday(cairo_t* cr, int, int) {  // a price line over a base line
    Pen(cr, kInk, 1.2);
    Line(cr, {2, 19, 20, 19});
    Pen(cr, kRed, 1.8);
    Line(cr, {3, 14, 7, 10, 10, 12, 14, 6, 17, 8, 19, 4});
}

void Candles(cairo_t* cr, int, int) {  // three candlesticks
    const double xs[] = {5, 11, 17};
    const double tops[] = {6, 3, 8};
    const double bots[] = {16, 13, 19};
    for (int i = 0; i < 3; ++i) {
        const Rgb c = i == 1 ? kGreen : kRed;
        Pen(cr, c, 1.2);
        Line(cr, {xs[i], tops[i], xs[i], bots[i]});
        // The body stops 3 pixels short of the wick at both ends: the first candle's wick runs
        // from 6 to 16, its body from 9 to 13. A wick must therefore be longer than 6 for the body
        // to have a height.
        Box(cr, c, xs[i] - 2, tops[i] + 3, 4, bots[i] - tops[i] - 6);
    }
}

// The blocks are placed to leave one-pixel gaps: the first ends at x 12 and y 11, its neighbours
// start at x 13 and y 12.
void Blocks(cairo_t* cr, int, int) {  // a block map
    Box(cr, kRed, 2, 2, 10, 9);
    Box(cr, kGreen, 13, 2, 7, 5);
    Box(cr, kRed, 13, 8, 7, 3);
    Box(cr, kInk, 2, 12, 6, 8);
    Box(cr, kGreen, 9, 12, 11, 8);
}

void Star(cairo_t* cr, int, int) {  // favourites
    cairo_set_source_rgb(cr, kGold.r, kGold.g, kGold.b);
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, alternate between radius 9.5 (even) and 4 (odd). Since y
        // grows downwards, -90 degrees points up: corner 0 lands at (11, 2) and corner 5, an inner
        // one, at (11, 15.5).
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? 4 : 9.5;
        const double x = 11 + r * std::cos(a), y = 11.5 + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

void News(cairo_t* cr, int, int) {  // a page of text
    Frame(cr, 4, 2, 14, 18);
    Box(cr, kBlue, 7, 5, 8, 2);
    for (int i = 0; i < 3; ++i) Box(cr, kInk, 7, 9 + i * 3, 8, 1.2);
}

void Ranking(cairo_t* cr, int, int) {  // falling bars
    // The widths shrink by 4 per bar, 18, 14, 10 and 6, and only the longest is red.
    for (int i = 0; i < 4; ++i) Box(cr, i == 0 ? kRed : kInk, 2, 3 + i * 4.5, 18 - i * 4, 3);
}

void Funnel(cairo_t* cr, int, int) {  // stock picking
    Pen(cr, kInk, 1.5);
    cairo_move_to(cr, 2, 3);
    cairo_line_to(cr, 20, 3);
    cairo_line_to(cr, 13, 11);
    cairo_line_to(cr, 13, 18);
    cairo_line_to(cr, 9, 20);
    cairo_line_to(cr, 9, 11);
    cairo_close_path(cr);
    cairo_stroke(cr);
    // The stem's sides are 1.5 wide around x 9 and 13, so they reach in to 9.75 and 12.25; a bar
    // from 10 to 12 fits between them.
    Box(cr, kRed, 10, 12, 2, 5);
}

void Bell(cairo_t* cr, int, int) {  // alerts
    Pen(cr, kInk, 1.5);
    cairo_move_to(cr, 5, 16);
    // The two curves mirror each other about x 11, so a change to one control point needs its twin
    // changed too: 6 pairs with 16, and 5 with 17.
    cairo_curve_to(cr, 6, 13, 5, 4, 11, 4);
    cairo_curve_to(cr, 17, 4, 16, 13, 17, 16);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, kRed.r, kRed.g, kRed.b);
    Circle(cr, 11, 18.5, 2);
    cairo_fill(cr);
}

void Pencil(cairo_t* cr, int, int) {  // drawing lines
    Pen(cr, kInk, 3.2);
    Line(cr, {5, 17, 16, 6});
    // Starts where the ink stroke ends and is drawn later, so its round cap covers the ink's cap
    // at the joint.
    Pen(cr, kGold, 3.2);
    Line(cr, {16, 6, 18, 4});
    Pen(cr, kBlue, 1.2);
    Line(cr, {2, 20, 20, 20});
}

void Formula(cairo_t* cr, int, int) {  // f(x)
    Pen(cr, kPurple, 1.8);
    cairo_move_to(cr, 13, 3);
    cairo_curve_to(cr, 9, 2, 9, 6, 8.5, 11);
    cairo_line_to(cr, 7.5, 17);
    cairo_curve_to(cr, 7, 20, 4, 20, 3, 19);
    cairo_stroke(cr);
    // The crossbar still uses the purple pen; the ink pen comes only after it, for the two strokes
    // of the x.
    Line(cr, {5, 9, 12, 9});
    Pen(cr, kInk, 1.5);
    Line(cr, {13, 12, 19, 19});
    Line(cr, {19, 12, 13, 19});
}

void MultiChart(cairo_t* cr, int, int) {  // four small charts
    for (int i = 0; i < 4; ++i) {
        // The remainder gives the column and the integer division the row, so the frames start at
        // 2 or 12 on each axis; i = 2 gives (2, 12).
        const double x = 2 + (i % 2) * 10, y = 2 + (i / 2) * 10;
        Frame(cr, x, y, 8, 8);
        // Must follow Frame, which sets the ink pen. i % 3 is zero for 0 and 3, so one diagonal
        // pair is green and the other red.
        Pen(cr, i % 3 ? kRed : kGreen, 1.1);
        Line(cr, {x + 2, y + 6, x + 4, y + 3.5, x + 6, y + 4.5});
    }
}

void Coin(cairo_t* cr, int, int) {  // capital flow
    Pen(cr, kGold, 1.6);
    Circle(cr, 11, 11, 8);
    cairo_stroke(cr);
    Pen(cr, kGold, 1.4);
    Line(cr, {8, 7, 11, 11, 14, 7});
    Line(cr, {11, 11, 11, 16});
    Line(cr, {8, 12, 14, 12});
}

void Chips(cairo_t* cr, int, int) {  // a sideways histogram
    const double widths[] = {6, 10, 15, 12, 7, 4};
    // Bars 2.2 high every 3.2 pixels leave a gap of 1, and the last one ends at y 20.2.
    for (int i = 0; i < 6; ++i) Box(cr, i < 3 ? kRed : kBlue, 3, 2 + i * 3.2, widths[i], 2.2);
}

void Gear(cairo_t* cr, int, int) {  // settings
    cairo_set_source_rgb(cr, kInk.r, kInk.g, kInk.b);
    for (int i = 0; i < 8; ++i) {
        // Saving and restoring around each tooth keeps the turns from adding up: tooth i stands at
        // exactly i times 45 degrees about the icon's centre.
        cairo_save(cr);
        cairo_translate(cr, 11, 11);
        cairo_rotate(cr, i * M_PI / 4);
        cairo_rectangle(cr, -1.6, -9.5, 3.2, 4);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // Drawn after the teeth so that the ring, covering radius 4.3 to 6.7, hides their inner ends
    // at 5.5.
    Pen(cr, kInk, 2.4);
    Circle(cr, 11, 11, 5.5);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, kBlue.r, kBlue.g, kBlue.b);
    Circle(cr, 11, 11, 2);
    cairo_fill(cr);
}

// ---- web1-12: the web information pages -------------------------------------------------------

void Globe(cairo_t* cr, int, int) {
    Pen(cr, kBlue, 1.4);
    Circle(cr, 11, 11, 8.5);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 11, 11);
    cairo_scale(cr, 0.45, 1);
    Circle(cr, 0, 0, 8.5);
    // The scale is undone after the path is built but before the stroke. The ellipse is thus 0.45
    // as wide as the circle, while its line keeps an even 1.4 width instead of being squeezed with
    // it.
    cairo_restore(cr);
    cairo_stroke(cr);
    Line(cr, {2.5, 11, 19.5, 11});
    // At 4.5 pixels from the centre the circle of radius 8.5 is about 7.2 wide to either side, so
    // a line from 4 to 18 ends just inside the rim.
    Line(cr, {4, 6.5, 18, 6.5});
    Line(cr, {4, 15.5, 18, 15.5});
}

void Newspaper(cairo_t* cr, int, int) {
    Frame(cr, 2, 4, 18, 14);
    Box(cr, kRed, 5, 7, 6, 5);
    for (int i = 0; i < 3; ++i) Box(cr, kInk, 13, 7 + i * 2.5, 4, 1.2);
    Box(cr, kInk, 5, 14, 12, 1.2);
}

void TrendUp(cairo_t* cr, int, int) {
    Pen(cr, kInk, 1.2);
    Line(cr, {3, 3, 3, 19, 20, 19});
    Pen(cr, kRed, 2);
    Line(cr, {5, 16, 10, 11, 13, 13, 19, 6});
    // The arrow head's corner is the trend line's last point, (19, 6); move both together.
    Line(cr, {15, 6, 19, 6, 19, 10});
}

void Calendar(cairo_t* cr, int, int) {
    Frame(cr, 2, 4, 18, 16);
    // Painted after the frame so that the red band covers the frame's top edge.
    Box(cr, kRed, 2, 4, 18, 4);
    // Six days in two rows of three: i = 4 gives column 1, row 1, at (10, 14.5).
    for (int i = 0; i < 6; ++i) Box(cr, kInk, 5 + (i % 3) * 5, 10.5 + (i / 3) * 4, 2.5, 2.5);
}

void Person(cairo_t* cr, int, int) {
    cairo_set_source_rgb(cr, kBlue.r, kBlue.g, kBlue.b);
    Circle(cr, 11, 7, 4);
    cairo_fill(cr);
    cairo_move_to(cr, 3, 20);
    // The control points at y 11 pull the shoulders up only to y 13.25 in the middle, which leaves
    // a gap below the head, whose circle ends at y 11.
    cairo_curve_to(cr, 4, 11, 18, 11, 19, 20);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void Bubble(cairo_t* cr, int, int) {
    Pen(cr, kInk, 1.5);
    // The tail is part of the one closed outline, so no line crosses its mouth.
    cairo_move_to(cr, 4, 4);
    cairo_line_to(cr, 18, 4);
    cairo_line_to(cr, 18, 14);
    cairo_line_to(cr, 10, 14);
    cairo_line_to(cr, 6, 18);
    cairo_line_to(cr, 6, 14);
    cairo_line_to(cr, 4, 14);
    cairo_close_path(cr);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) Box(cr, kBlue, 7 + i * 3.2, 8, 2, 2);
}

void Play(cairo_t* cr, int, int) {
    Frame(cr, 2, 4, 18, 14);
    cairo_set_source_rgb(cr, kRed.r, kRed.g, kRed.b);
    cairo_move_to(cr, 9, 7.5);
    cairo_line_to(cr, 15, 11);
    cairo_line_to(cr, 9, 14.5);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void Book(cairo_t* cr, int, int) {
    Pen(cr, kInk, 1.4);
    Line(cr, {11, 6, 11, 19});
    // Both pages form one path that starts and ends at the top of the spine, down the left page
    // and back up the right.
    cairo_move_to(cr, 11, 6);
    cairo_curve_to(cr, 8, 4, 5, 4, 2, 5);
    cairo_line_to(cr, 2, 18);
    cairo_curve_to(cr, 5, 17, 8, 17, 11, 19);
    cairo_curve_to(cr, 14, 17, 17, 17, 20, 18);
    cairo_line_to(cr, 20, 5);
    cairo_curve_to(cr, 17, 4, 14, 4, 11, 6);
    cairo_stroke(cr);
    Box(cr, kGold, 14, 8, 4, 1.3);
}

void Magnifier(cairo_t* cr, int, int) {
    Pen(cr, kInk, 1.8);
    Circle(cr, 9, 9, 6);
    cairo_stroke(cr);
    Pen(cr, kGold, 3);
    // The rim crosses the diagonal at about 13.24, so a handle from 13.5 seems to grow out of it.
    Line(cr, {13.5, 13.5, 19, 19});
}

void Home(cairo_t* cr, int, int) {
    Pen(cr, kInk, 1.5);
    Line(cr, {2, 11, 11, 3, 20, 11});
    // The walls are left open at the top, where the roof line closes them.
    Line(cr, {5, 9, 5, 19, 17, 19, 17, 9});
    Box(cr, kRed, 9, 13, 4, 6);
}

void Mail(cairo_t* cr, int, int) {
    Frame(cr, 2, 5, 18, 13);
    Pen(cr, kBlue, 1.4);
    Line(cr, {3, 6, 11, 12, 19, 6});
}

void Link(cairo_t* cr, int, int) {
    Pen(cr, kInk, 2);
    cairo_save(cr);
    cairo_translate(cr, 11, 11);
    // The quarter-circle's half turn to the left makes the chain rise from lower left to upper
    // right. Along it the links span -8 to 1 and -1 to 8, so they overlap by 2, with the blue one
    // on top.
    cairo_rotate(cr, -M_PI / 4);
    cairo_rectangle(cr, -8, -3, 9, 6);
    cairo_stroke(cr);
    Pen(cr, kBlue, 2);
    cairo_rectangle(cr, -1, -3, 9, 6);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The "more" button of the tool bar: two chevrons pointing right.
void MoreChevrons(cairo_t* cr, int, int h) {
    Pen(cr, kInk, 1.6);
    // Only the height is taken from the image: with 50 rows y is 25, and the chevrons reach from
    // 20 to 30. The x positions are fixed for a width of 20.
    const double y = h / 2.0;
    Line(cr, {4, y - 5, 9, y, 4, y + 5});
    Line(cr, {10, y - 5, 15, y, 10, y + 5});
}

// The icon functions ignore the size they are given and draw at fixed coordinates, so a new value
// here would crop or pad the icons, not scale them.
constexpr int kIcon = 22;

// Appends to the list and keeps the entries already in it. A row holds the set's name, the image's
// path, width, height, bits per pixel and drawing function.
void AddDuiImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"duilib", "definesys/DuiSkins/FeatureIcon/feature01.png", kIcon, kIcon, 32, QuoteTable},
        {"duilib", "definesys/DuiSkins/FeatureIcon/feature02.png", kIcon, kIcon, 32, Intraday},
        {"duilib", "definesys/DuiSkins/FeatureIcon/feature03.png", kIcon, kIcon, 32, Candles},
        {"duilib", "definesys/DuiSkins/FeatureIcon/feature04.png", kIcon, kIcon, 32, Blocks},
        {"duilib", "definesys/DuiSkins/FeatureIcon/feature05.png", kIcon, kIcon, 32, Star},
        {"duilib", "definesys/DuiSkins/FeatureIcon/feature06.png", kIcon, kIcon, 32, News},
        {"duilib", "definesys/DuiSkins/FeatureIcon/feature07.png", kIcon, kIcon, 32, Ranking},
        {"duilib", "definesys/DuiSkins/FeatureIcon/feature08.png", kIcon, kIcon, 32, Funnel},
        {"duilib", "definesys/DuiSkins/FeatureIcon/feature09.png", kIcon, kIcon, 32, Bell},
        {"duilib", "definesys/DuiSkins/FeatureIcon/feature10.png", kIcon, kIcon, 32, Pencil},
        {"duilib", "definesys/DuiSkins/FeatureIcon/feature11.png", kIcon, kIcon, 32, Formula},
        {"duilib", "definesys/DuiSkins/FeatureIcon/feature12.png", kIcon, kIcon, 32, MultiChart},
        {"duilib", "definesys/DuiSkins/FeatureIcon/feature13.png", kIcon, kIcon, 32, Coin},
        {"duilib", "definesys/DuiSkins/FeatureIcon/feature14.png", kIcon, kIcon, 32, Chips},
        {"duilib", "definesys/DuiSkins/FeatureIcon/feature15.png", kIcon, kIcon, 32, Gear},
        {"duilib", "definesys/DuiSkins/FeatureIcon/web1.png", kIcon, kIcon, 32, Globe},
        {"duilib", "definesys/DuiSkins/FeatureIcon/web2.png", kIcon, kIcon, 32, Newspaper},
        {"duilib", "definesys/DuiSkins/FeatureIcon/web3.png", kIcon, kIcon, 32, TrendUp},
        {"duilib", "definesys/DuiSkins/FeatureIcon/web4.png", kIcon, kIcon, 32, Calendar},
        {"duilib", "definesys/DuiSkins/FeatureIcon/web5.png", kIcon, kIcon, 32, Person},
        {"duilib", "definesys/DuiSkins/FeatureIcon/web6.png", kIcon, kIcon, 32, Bubble},
        {"duilib", "definesys/DuiSkins/FeatureIcon/web7.png", kIcon, kIcon, 32, Play},
        {"duilib", "definesys/DuiSkins/FeatureIcon/web8.png", kIcon, kIcon, 32, Book},
        {"duilib", "definesys/DuiSkins/FeatureIcon/web9.png", kIcon, kIcon, 32, Magnifier},
        {"duilib", "definesys/DuiSkins/FeatureIcon/web10.png", kIcon, kIcon, 32, Home},
        {"duilib", "definesys/DuiSkins/FeatureIcon/web11.png", kIcon, kIcon, 32, Mail},
        {"duilib", "definesys/DuiSkins/FeatureIcon/web12.png", kIcon, kIcon, 32, Link},
        {"duilib", "definesys/DuiSkins/MiniToolBar/more.png", 20, 50, 32, MoreChevrons},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

// The name here is the same as the first field of every row above; keep them equal.
const ImageSet kDuiSet("duilib", AddDuiImages);

}  // namespace skinart
