#pragma once
// The arrow glyph of the terminal's dark scroll bars: a triangle with its inside filled by short
// lines, drawn with the pen the caller selected. `left`/`right` run across the bar and
// `top`/`bottom` along it (a horizontal bar swaps x and y); the first arrow points to the start of
// the bar, the second to its end.

#include "platform/gdi/Dc.h"

namespace widgets {

void DrawScrollArrowGlyph(CDC* dc, int left, int top, int right, int bottom, bool second, bool vertical);

}  // namespace widgets
