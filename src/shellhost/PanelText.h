#pragma once
// What the drawn panels of the view libraries share for their texts: the child view's 12-pixel
// Song font (a font of their own while no child view is there, as in a test window), the height
// of a text row, the colour scheme's colours for a signed value, labels, titles and the
// background (g_MyUiColor), and a line of text in a box.

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"

class CDC;
class CFont;

namespace shellhost {

CFont* PanelFont();
// The child view's list font (its m_fontSys1, the tables' and lists' text); null while none is
// made.
CFont* ListFont();
// A text row of the font selected in dc, with the three pixels the panels leave between rows.
int PanelRowHeight(CDC* dc);
// Rise, fall or unchanged colour by the sign of a value.
COLORREF SignColour(double value);
COLORREF LabelColour();
COLORREF TitleColour();
COLORREF NameColour();
COLORREF BackColour();
COLORREF AxisColour();
// One line in a box, aligned by the DT_ flags given, vertically centred, on a transparent
// background.
void PutText(CDC* dc, const CRect& box, const CString& text, COLORREF colour, UINT align);
// The width of a text in the font selected in dc.
int TextWidth(CDC* dc, const CString& text);

}  // namespace shellhost
