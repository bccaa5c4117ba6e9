// The replay dialog's six button faces (40 x 16, 24 bits): play, pause, restart from the chosen
// time, one step back, one step on, to the end. Light glyphs on the dark face of the skin.
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <iterator>

namespace skinart {
namespace {

const Rgb kFace = Hex(0x1C2633);
const Rgb kGlyph = Hex(0xE8E8E8);
const Rgb kPlay = Hex(0x4CD964);
const Rgb kPause = Hex(0xF0C040);

void Fill(cairo_t* cr, int w, int h) {
    cairo_set_source_rgb(cr, kFace.r, kFace.g, kFace.b);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
}

// A triangle pointing right (dir 1) or left (dir -1) with its base at x, 10 wide, 12 high.
void Arrow(cairo_t* cr, double x, int dir, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_move_to(cr, x, 2);
    cairo_line_to(cr, x + 10 * dir, 8);
    cairo_line_to(cr, x, 14);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void Bar(cairo_t* cr, double x, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_rectangle(cr, x, 2, 3, 12);
    cairo_fill(cr);
}

void PlayFace(cairo_t* cr, int w, int h) {
    Fill(cr, w, h);
    Arrow(cr, 15, 1, kPlay);
}

void PauseFace(cairo_t* cr, int w, int h) {
    Fill(cr, w, h);
    Bar(cr, 15, kPause);
    Bar(cr, 22, kPause);
}

void RestartFace(cairo_t* cr, int w, int h) {
    Fill(cr, w, h);
    Bar(cr, 12, kGlyph);
    Arrow(cr, 17, 1, kGlyph);
}

void BackFace(cairo_t* cr, int w, int h) {
    Fill(cr, w, h);
    Arrow(cr, 20, -1, kGlyph);
    Arrow(cr, 29, -1, kGlyph);
}

void ForwardFace(cairo_t* cr, int w, int h) {
    Fill(cr, w, h);
    Arrow(cr, 11, 1, kGlyph);
    Arrow(cr, 20, 1, kGlyph);
}

void EndFace(cairo_t* cr, int w, int h) {
    Fill(cr, w, h);
    Arrow(cr, 13, 1, kGlyph);
    Bar(cr, 24, kGlyph);
}

void AddReplayButtonImages(std::vector<ImageSpec>& out) {
    const ImageSpec specs[] = {
        {"intradaychart", "definesys/intradaychart/replay_play.bmp", 40, 16, 24, PlayFace},
        {"intradaychart", "definesys/intradaychart/replay_pause.bmp", 40, 16, 24, PauseFace},
        {"intradaychart", "definesys/intradaychart/replay_restart.bmp", 40, 16, 24, RestartFace},
        {"intradaychart", "definesys/intradaychart/replay_back.bmp", 40, 16, 24, BackFace},
        {"intradaychart", "definesys/intradaychart/replay_forward.bmp", 40, 16, 24, ForwardFace},
        {"intradaychart", "definesys/intradaychart/replay_end.bmp", 40, 16, 24, EndFace},
    };
    out.insert(out.end(), std::begin(specs), std::end(specs));
}

}  // namespace

const ImageSet kReplayButtonSet("intradaychart", AddReplayButtonImages);

}  // namespace skinart
