#pragma once
// CField: the grid library's painter of one quote cell. The caller fills the cell's inputs
// (rectangle, field id, value, previous close, the three-decimals flag) and draws through the
// painter's operations.
//
// Callers:
//   - the index ticker of the stock status bar (shellhost CIndexModule): one CField per quote
//     field, with m_nFieldID, m_fValue, m_fPreClose, m_bPrice3Decimal, m_rect and m_bStatusBar,
//     and the static DrawStatusBarFloat for the numbers it shows.
//
// Numbers are drawn with the font selected in the context unless a font is given; the text is
// one line, left-aligned and vertically centred in its rectangle, on a transparent background.

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"

class CChildView;
class CDC;
class CFont;

class CField {
public:
    CField() = default;
    virtual ~CField() = default;
    CField(const CField&) = delete;
    CField& operator=(const CField&) = delete;

    // The text DrawStatusBarFloat draws for a value: two decimals, or three with threeDecimals;
    // with sign, a "+" before a positive value (a negative one always has its "-").
    static CString StatusBarFloatText(float value, int threeDecimals, int sign);
    // Draws StatusBarFloatText(value, threeDecimals, sign) in rc with colour, left-aligned and
    // vertically centred on one line. font (when given) is selected for the call and the
    // previous font selected again; companion is the font of a second part of the number in
    // the grid's cells and is not used by this one-line form. A null pDC draws nothing.
    static void DrawStatusBarFloat(CDC* pDC, float value, CRect rc, COLORREF colour, CFont* font,
                                   CFont* companion, int threeDecimals, int sign);

    // ---- Inputs of one cell ---------------------------------------------------------------------
    short m_nFieldID = 0;      // the stock table's field id (negative: a server-only counter)
    float m_fValue = 0;        // the value shown
    float m_fPreClose = 0;     // the previous close the value is coloured against
    int m_bPrice3Decimal = 0;  // prices with three decimals
    CRect m_rect;              // where the cell is drawn
    int m_bStatusBar = 0;      // the cell belongs to a status-bar ticker (drawn on one line)

    // The terminal's child view, whose fonts and metrics the painters read.
    static CChildView* m_pChildView;
};
