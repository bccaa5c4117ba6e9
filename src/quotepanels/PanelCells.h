#pragma once
// The text cells of the drawn panels that lay out their own rows (the depth panels, the metals
// board, the trade tape): the panel font and line height of the child view, a number in a
// rectangle in the scheme's colours, price texts with the security's decimals, and the widths
// a row's columns need so that no number is drawn cut.

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"

class CDC;
class CFont;
class CStock;

namespace quotepanels {

// Scheme entries the panels paint with.
constexpr int kSchemeBackground = 0, kSchemeRise = 3, kSchemeFall = 4, kSchemeFlat = 5, kSchemeLine = 6,
              kSchemeVolume = 8, kSchemeName = 9, kSchemeLabel = 10;

// The child view's standard panel font (null without a child view) and the height of a text
// line in it (12 without one).
CFont* PanelFont();
int PanelLineHeight();
int PanelCharWidth();

// The decimals a security's prices carry: 3 for those the stock table marks, else 2.
int PriceDecimals(const CStock* stock);
// A price with `decimals` decimals; "--" for none (0, negative or not a number).
CString PriceText(float price, int decimals);
// A signed change with `decimals` decimals ("+1.25", "-0.30", "0.00"); "--" when not a number.
CString ChangeText(float change, int decimals);
// A signed percentage with two decimals and the sign ("+1.25%"); "--" when not a number.
CString PercentText(float percent);
// Rise, fall or flat colour of a value against a reference (flat when either is none).
COLORREF MoveColour(float value, float reference);

// Draws text in rc on one line, vertically centred, with `align` (DT_LEFT, DT_CENTER, DT_RIGHT)
// in the colour given, over a transparent background.
void DrawCellText(CDC* pDC, const CRect& rc, const CString& text, COLORREF colour, UINT align);
// The width of text in the DC's current font.
int TextWidth(CDC* pDC, const CString& text);

// A list's rows laid out in columns side by side, filled top to bottom, then left to right; the
// first row of each column holds its titles.
struct ListColumns {
    CRect area;
    int columns = 1;
    int rows = 0;  // item rows per column, under the title row
    int rowHeight = 15;
    int columnWidth = 0;

    int PageSize() const { return columns * rows; }
    // The title row of column c and the row of page slot `slot` (empty outside the page).
    CRect TitleRect(int c) const;
    CRect ItemRect(int slot) const;
};
// As many columns of at least minColumnWidth as the area holds (at least one), sharing its width.
ListColumns LayOutColumns(const CRect& area, int rowHeight, int minColumnWidth);

}  // namespace quotepanels
