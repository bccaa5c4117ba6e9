#pragma once
// Drawing routines the value charts share: the title with its five-star rating, the stepped
// gradients of the title band and the bars, and the upright captions of the left column.

#include "platform/core/Geometry.h"
#include "platform/gdi/Dc.h"

class CBitmap;
class CFont;

namespace valueplots {

struct RatedChartAttr;

// Which way a stepped gradient runs.
enum class GradientRun {
    Down,    // row by row from the top
    Across,  // column by column from the left
};

// Fills rc with a gradient from `from` to `to` in whole steps: the first row (or column) has
// `from`; after each, every channel c moves by (remaining / 2 + target - c) / remaining in
// integer arithmetic, so the last step lands on the target. Painted off-screen and copied in
// one transfer. Nothing for an empty rectangle.
void FillStepGradient(CDC* dc, const CRect& rc, COLORREF from, COLORREF to, GradientRun run);

// The title and the rating after it, in the font and colour selected into dc: the title at
// band.left + 60, vertically centred in the 32-pixel band; then `level` filled stars (at least
// five stars in all, the rest empty ones, the empty image cropped to the filled one's size),
// 3 pixels apart, drawn with RGB(1, 1, 1) as the transparent colour. Stars that would start
// right of the band are not drawn. Without a filled-star image only the title is drawn.
void DrawTitleWithStars(CDC* dc, const char* title, CBitmap& starOn, CBitmap& starOff, int level,
                        const CRect& band);

// The bands of a value chart over `client`: the background, the body between the 32-pixel
// title band and the 40-pixel explanation band, and the panel inset 5 pixels into the body.
void FillChartBands(CDC* dc, const CRect& client, COLORREF back, COLORREF body, COLORREF panel);

// The explanation text in the bottom band of `client` (5 pixels in from the sides, from 36 to 2
// pixels above the bottom), word-wrapped and cut with an ellipsis, in the font and colour
// selected into dc. Nothing for a null text.
void DrawExplanation(CDC* dc, const char* text, const CRect& client);

// An upright caption in the left column, one character a line, in the font and colour selected
// into dc: the rectangle is one character ("分") wide at the column's right edge, its top at
// column.top + (column height - 2 character heights) / 2 - lift.
void DrawVerticalCaption(CDC* dc, const char* text, const CRect& column, int lift);

// Selects a chart font (SelectChartFont) and a text colour for the texts that follow.
void UseChartText(CDC* dc, CFont& font, COLORREF colour);

// The one-pixel rule under the 32-pixel title band of `client`, across its width.
void DrawTitleRule(CDC* dc, const CRect& client, COLORREF colour);

// What a rated chart paints first over `client`, in this order: transparent text, the bands,
// `plotFill` in the plot colour, the title and its `stars` in the 32-pixel title band (title
// font, `titleColour`), the explanation in the bottom band (explanation font and colour), with
// the colours, fonts and star images of the chart's attribute record.
void DrawChartFrame(CDC* dc, const CRect& client, const CRect& plotFill, RatedChartAttr& a,
                    COLORREF titleColour, const char* title, int stars, const char* explanation);

}  // namespace valueplots
