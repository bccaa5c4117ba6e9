#include "src/widgets/ScrollArrow.h"

namespace widgets {

void DrawScrollArrowGlyph(CDC* dc, int left, int top, int right, int bottom, bool second, bool vertical) {
    auto at = [vertical](int across, int along) {
        return vertical ? CPoint(across, along) : CPoint(along, across);
    };
    auto line = [&](int a0, int l0, int a1, int l1) {
        dc->MoveTo(at(a0, l0));
        dc->LineTo(at(a1, l1));
    };
    const int cx = left + (right - left) / 2;
    const int w = right - left;
    const int height = bottom - top;
    if (!second) {
        dc->MoveTo(at(cx, top + 3));
        dc->LineTo(at(right - 3, bottom - 3));
        dc->LineTo(at(left + 3, bottom - 3));
        dc->LineTo(at(cx, top + 3));
        for (int k = 4; k < height - 4; k += 2) line(cx - k / 2 + 1, top + k, cx + k / 2, top + k);
    } else {
        dc->MoveTo(at(left + 3, top + 3));
        dc->LineTo(at(cx, bottom - 3));
        dc->LineTo(at(right - 3, top + 3));
        dc->LineTo(at(left + 3, top + 3));
        for (int k = 4; k < height - 4; k += 2)
            line(cx - (w - k) / 2 + 1, top + k, cx + (w - k) / 2, top + k);
    }
}

}  // namespace widgets
