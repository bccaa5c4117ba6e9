#pragma once
// Small drawing helpers the fund-flow charts share: their fonts (the base control's face and
// heights) and single-line texts in a rectangle.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

class CDC;
class CFont;

namespace flowplots {

// A font of `height` pixels in `face` (weight 400, default character set, proof quality).
void MakeFont(CFont& font, int height, const CString& face);

// One line of text in rect with the given DT_ alignment, cut with an ellipsis when too long.
void DrawLine(CDC* dc, const char* text, int left, int top, int right, int bottom, UINT align);

// "%.0f%%" of a share.
CString Percent(double share);

}  // namespace flowplots
