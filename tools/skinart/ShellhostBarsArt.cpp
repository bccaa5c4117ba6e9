// The main window's bars and the wait prompt: the tab faces of the tab bar (alpha, stretched
// over each tab), the icons and faces of the information bar's buttons, and the wait prompt's
// close cross (on a black key) and its twelve spinner frames.
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace skinart {
namespace {

const Rgb kTabNormalTop = Hex(0x3A3A3A);
const Rgb kTabNormalBottom = Hex(0x1E1E1E);
const Rgb kTabHotTop = Hex(0x8C2A22);
const Rgb kTabHotBottom = Hex(0x4A1210);
const Rgb kTabEdge = Hex(0x5A5A5A);
const Rgb kTabHotEdge = Hex(0xD8503F);
const Rgb kWarn = Hex(0xF0B429);
const Rgb kInk = Hex(0x1A1A1A);
const Rgb kIcon = Hex(0xC8C8C8);
const Rgb kGreen = Hex(0x3CC864);
const Rgb kGrey = Hex(0x7A7A7A);
const Rgb kRed = Hex(0xE0463C);

void Source(cairo_t* cr, Rgb c, double a = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

// A tab: a rounded-top trapezoid-like face with a vertical gradient and a light edge; the
// corners outside it stay transparent so the bar's black shows through.
void TabFace(cairo_t* cr, int w, int h, Rgb top, Rgb bottom, Rgb edge) {
    const double r = 4;
    cairo_new_path(cr);
    cairo_move_to(cr, 0.5, h);
    cairo_line_to(cr, 0.5, r + 0.5);
    cairo_arc(cr, r + 0.5, r + 0.5, r, M_PI, 1.5 * M_PI);
    cairo_line_to(cr, w - r - 0.5, 0.5);
    cairo_arc(cr, w - r - 0.5, r + 0.5, r, 1.5 * M_PI, 2 * M_PI);
    cairo_line_to(cr, w - 0.5, h);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    Source(cr, edge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void TabNormal(cairo_t* cr, int w, int h) {
    TabFace(cr, w, h, kTabNormalTop, kTabNormalBottom, kTabEdge);
}

void TabHot(cairo_t* cr, int w, int h) {
    TabFace(cr, w, h, kTabHotTop, kTabHotBottom, kTabHotEdge);
}

// A warning triangle with an exclamation mark.
void Warning(cairo_t* cr, int w, int h) {
    Source(cr, kWarn);
    cairo_move_to(cr, w / 2.0, 1);
    cairo_line_to(cr, w - 1, h - 1.5);
    cairo_line_to(cr, 1, h - 1.5);
    cairo_close_path(cr);
    cairo_fill(cr);
    Source(cr, kInk);
    cairo_rectangle(cr, w / 2.0 - 1, 5, 2, 5);
    cairo_rectangle(cr, w / 2.0 - 1, 11.5, 2, 2);
    cairo_fill(cr);
}

// The button faces: a rounded rectangle in a grey of the state.
template <unsigned Colour, unsigned AlphaPercent>
void ButtonFace(cairo_t* cr, int w, int h) {
    Source(cr, Hex(Colour), AlphaPercent / 100.0);
    const double r = 3;
    cairo_new_sub_path(cr);
    cairo_arc(cr, w - r, r, r, -M_PI / 2, 0);
    cairo_arc(cr, w - r, h - r, r, 0, M_PI / 2);
    cairo_arc(cr, r, h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, r, r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The condition alert: a bell.
void AlarmBell(cairo_t* cr, int w, int h) {
    Source(cr, kWarn);
    const double cx = w / 2.0;
    cairo_move_to(cr, cx - 6, h - 4);
    cairo_curve_to(cr, cx - 5, h - 6, cx - 5, 2, cx, 2);
    cairo_curve_to(cr, cx + 5, 2, cx + 5, h - 6, cx + 6, h - 4);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_arc(cr, cx, h - 2.5, 1.6, 0, 2 * M_PI);
    cairo_fill(cr);
}

// The connection state: a small server tower with a lamp, green on line, grey off line (with
// a red cross).
template <bool Online>
void Server(cairo_t* cr, int w, int h) {
    Source(cr, kIcon);
    cairo_set_line_width(cr, 1.5);
    cairo_rectangle(cr, w / 2.0 - 6, 4.5, 12, h - 9);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, w / 2.0 - 4, 7 + i * 5, 8, 1.5);
        cairo_fill(cr);
    }
    Source(cr, Online ? kGreen : kGrey);
    cairo_arc(cr, w - 6, h - 6, 4, 0, 2 * M_PI);
    cairo_fill(cr);
    if (!Online) {
        Source(cr, kRed);
        cairo_set_line_width(cr, 1.6);
        cairo_move_to(cr, w - 8.5, h - 8.5);
        cairo_line_to(cr, w - 3.5, h - 3.5);
        cairo_move_to(cr, w - 3.5, h - 8.5);
        cairo_line_to(cr, w - 8.5, h - 3.5);
        cairo_stroke(cr);
    }
}

// A magnifying glass; the large one on a faint round backing.
template <bool Backed>
void Search(cairo_t* cr, int w, int h) {
    if (Backed) {
        Source(cr, Hex(0x505050), 0.6);
        cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 0.5, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    Source(cr, kIcon);
    cairo_set_line_width(cr, 1.6);
    cairo_arc(cr, w / 2.0 - 1.5, h / 2.0 - 1.5, 4.5, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2.2);
    cairo_move_to(cr, w / 2.0 + 1.8, h / 2.0 + 1.8);
    cairo_line_to(cr, w / 2.0 + 6, h / 2.0 + 6);
    cairo_stroke(cr);
}

// The wait prompt's close button: a grey cross on the black key colour.
void CloseCross(cairo_t* cr, int w, int h) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    Source(cr, kIcon);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 5, 5);
    cairo_line_to(cr, w - 5, h - 5);
    cairo_move_to(cr, w - 5, 5);
    cairo_line_to(cr, 5, h - 5);
    cairo_stroke(cr);
}

// One spinner frame on black: twelve spokes, the one of this frame brightest and the ones
// before it fading.
template <int Frame>
void Spinner(cairo_t* cr, int w, int h) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    for (int i = 0; i < 12; ++i) {
        const int age = (Frame - i + 12) % 12;
        const double level = 0.2 + 0.8 * (1.0 - age / 12.0);
        cairo_set_source_rgb(cr, level * 0.95, level * 0.35, level * 0.25);
        const double a = i * M_PI / 6 - M_PI / 2;
        cairo_move_to(cr, cx + std::cos(a) * 14, cy + std::sin(a) * 14);
        cairo_line_to(cr, cx + std::cos(a) * 27, cy + std::sin(a) * 27);
        cairo_stroke(cr);
    }
}

template <int... Frames>
void AddSpinner(std::vector<ImageSpec>& out, std::integer_sequence<int, Frames...>) {
    static const char* const kPaths[] = {
        "definesys/shellhost/wait_frame_5027.bmp", "definesys/shellhost/wait_frame_5028.bmp",
        "definesys/shellhost/wait_frame_5029.bmp", "definesys/shellhost/wait_frame_5030.bmp",
        "definesys/shellhost/wait_frame_5031.bmp", "definesys/shellhost/wait_frame_5032.bmp",
        "definesys/shellhost/wait_frame_5033.bmp", "definesys/shellhost/wait_frame_5034.bmp",
        "definesys/shellhost/wait_frame_5035.bmp", "definesys/shellhost/wait_frame_5036.bmp",
        "definesys/shellhost/wait_frame_5037.bmp", "definesys/shellhost/wait_frame_5038.bmp"};
    (out.push_back({"shellhost-bars", kPaths[Frames], 70, 70, 24, Spinner<Frames>}), ...);
}

void AddShellhostBarsImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"shellhost-bars", "definesys/Images/tabbar/tabitem_normal.png", 140, 26, 32, TabNormal},
        {"shellhost-bars", "definesys/Images/tabbar/tabitem_hot.png", 140, 26, 32, TabHot},
        {"shellhost-bars", "definesys/Images/statusBar/warning.png", 16, 16, 32, Warning},
        {"shellhost-bars", "definesys/Images/statusBar/BackColorMouse.png", 20, 20, 32,
         ButtonFace<0x4A4A4A, 100>},
        {"shellhost-bars", "definesys/Images/statusBar/BackColorHit.png", 20, 20, 32,
         ButtonFace<0x2A2A2A, 100>},
        {"shellhost-bars", "definesys/Images/statusBar/BackColorDisable.png", 20, 20, 32,
         ButtonFace<0x393939, 60>},
        {"shellhost-bars", "definesys/Images/statusBar/StockAlarmOpen.png", 16, 16, 32, AlarmBell},
        {"shellhost-bars", "definesys/Images/statusBar/Server_Offline_Default.png", 26, 26, 32,
         Server<false>},
        {"shellhost-bars", "definesys/Images/statusBar/Server_Online_Default.png", 26, 26, 32, Server<true>},
        {"shellhost-bars", "definesys/Images/statusBar/Search_min.png", 20, 20, 32, Search<false>},
        {"shellhost-bars", "definesys/Images/statusBar/SearchBarComDefault.png", 20, 20, 32, Search<true>},
        {"shellhost-bars", "definesys/shellhost/wait_close.bmp", 19, 19, 24, CloseCross},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
    AddSpinner(out, std::make_integer_sequence<int, 12>{});
    // The animation file whose presence turns the wait prompt's spinner on.
    out.push_back({"shellhost-bars", "definesys/images/dlg_wait_promt.gif", 70, 70, 24, Spinner<0>});
}

const ImageSet kShellhostBarsSet("shellhost-bars", AddShellhostBarsImages);

}  // namespace
}  // namespace skinart
