#pragma once
// Small drawing helpers the fund-flow charts share: their fonts (the base control's face and
// heights), the title at the top of a chart, and single-line texts in a rectangle.

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"
#include "platform/gdi/GdiClasses.h"

class CDC;

namespace flowplots {

// A font of `height` pixels in `face` (weight 400, default character set, proof quality).
void MakeFont(CFont& font, int height, const CString& face);

// One line of text in rect with the given DT_ alignment, cut with an ellipsis when too long.
void DrawLine(CDC* dc, const char* text, int left, int top, int right, int bottom, UINT align);

// Splits a chart's content into the title band of `height` pixels at the top and, one pixel
// below it, the rest.
void SplitTitleBand(const CRect& content, int height, CRect& title, CRect& chart);

// The text side of a chart's picture, for the length of its DrawContent: the background mode
// set to transparent, the chart's title and text fonts, and the context's font and text colour
// given back when this ends.
class ChartText {
public:
    ChartText(CDC* dc, int titleHeight, int textHeight, const CString& face);
    ~ChartText();
    ChartText(const ChartText&) = delete;
    ChartText& operator=(const ChartText&) = delete;

    // The title in the title font and colour, one line in band with the given DT_ alignment;
    // the title font and colour stay selected.
    void DrawTitle(const char* title, const CRect& band, COLORREF colour, UINT align);

    CFont titleFont;
    CFont textFont;

private:
    CDC* m_dc;
    CFont* m_oldFont;
    COLORREF m_oldColor;
};

// "%.0f%%" of a share.
CString Percent(double share);

}  // namespace flowplots
