#pragma once
// CField: the grid library's painter of one quote cell. The caller fills the cell's inputs
// (rectangle, field id, value, reference price, the row's stock data) and calls Draw; the
// static painters draw one number in a rectangle without a cell.
//
// Callers:
//   - the index ticker of the stock status bar (shellhost CIndexModule): m_nFieldID, m_fValue,
//     m_fPreClose, m_bPrice3Decimal, m_rect and m_bStatusBar (set to 1 on every field), and
//     DrawStatusBarFloat for the numbers it shows.
//   - the child view publishes itself in m_pChildView at start-up.
//   - the intraday chart's title row: m_fPreClose, m_lStockID, m_szName, m_nFieldID (-1 the
//     name), m_fValue, m_bPrice3Decimal, m_nTag (tile index), Draw(dc, erase, 0); DrawFloat,
//     DrawPercent and DrawBS for axes, read-outs and the tick bar.
//   - the value bar, the tick lists (also the precious-metals one), volume by price, the order
//     book and the compact-trade and big-order lists: DrawFloat, DrawZero and DrawBS.
//   - the quote grid's rows: every input member, Draw(dc, highlight, 0), DrawTitle, and the
//     m_rcMark / m_rcSecond outputs.
//   - the order book's value cells: Size(CRect), Draw(dc, 0, emphasis code 0, 1 or 2).
//
// Drawing: one line, vertically centred, on a transparent background; the font selected in the
// context unless a font is given (then selected for the call only); the context's text colour,
// background mode and font come back afterwards. Numbers are right-aligned. A value that is not
// finite (a change percentage over a zero close) and a negative volume draw as the DrawZero mark.
// A number never loses a digit to its rectangle: where its usual form is too wide the painter
// takes a shorter one (fewer decimals, then a larger unit), see VolumeForms and FitText.

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"

#include <vector>

class CChildView;
class CDC;
class CFont;
class CModule;

namespace tablectl {

// How the painter formats and colours a field, by field id.
enum class FieldKind {
    Name,      // -1, -21: the stock's name, then its user mark
    Code,      // -2, -22: the six-digit code of the row's stock (or the value), then the level-2 status
    Price,     // prices: coloured against the reference price, two or three decimals
    Change,    // signed differences: coloured by sign, "+" before a rise
    Percent,   // signed percentages: coloured by sign, "%" after
    Ratio,     // percentages without a direction (amplitude, turnover): "%" after, text colour
    Volume,    // volumes: in hands by the unit flags, 万/亿 above 100000
    Amount,    // money: 万/亿 above 100000
    OrderGap,  // 委差: bid minus ask volume, whole hands by the unit flags, coloured by sign
    Count,     // counts of an index's members: whole numbers (rising red, falling green)
    Shares,    // share capital, kept in 10,000 shares: with 万 and 亿
    Wealth,    // the finance figures kept in 10,000 yuan (assets, profits, reserve, equity): with 万 and 亿
    Plain,     // any other number: two decimals in the cell's text colour
};
FieldKind KindOfField(short fieldId);
// Fields an index has no value of: the order book's levels and sums, 委比 and 委差.
bool IsOrderBookField(short fieldId);

// The painters' colours.
inline constexpr COLORREF kRiseColour = RGB(255, 60, 60);
inline constexpr COLORREF kFallColour = RGB(0, 230, 0);
inline constexpr COLORREF kFlatColour = RGB(220, 220, 220);
inline constexpr COLORREF kNameColour = RGB(255, 255, 80);
inline constexpr COLORREF kFavouriteColour = RGB(255, 128, 255);
inline constexpr COLORREF kVolumeColour = RGB(255, 255, 0);
inline constexpr COLORREF kMarkColour = RGB(255, 160, 0);
inline constexpr COLORREF kStatusColour = RGB(0, 200, 255);

// The text of a volume or amount: whole units below 100000, then 万 (two decimals) and 亿
// (two decimals); formatted from the float, never through an int.
CString VolumeText(double units);
// Two decimals (three with the flag); with sign, "+" before a positive value.
CString FloatText(float value, int threeDecimals, int sign);

// The forms a number may take in a cell, the most precise first; each later form is shorter or
// in a larger unit, and none loses a digit of the number's magnitude. The painters draw the
// first form that fits their rectangle.
std::vector<CString> VolumeForms(double units);
std::vector<CString> FloatForms(float value, int threeDecimals, int sign);
std::vector<CString> PercentForms(float value, int sign);
// The first form whose width in dc's selected font is at most width; the last form when none
// fits; empty without forms.
CString FitText(CDC* dc, const std::vector<CString>& forms, int width);
// The width of text in dc's selected font.
int FormWidth(CDC* dc, const CString& text);
// The same as FitText over count forms made one at a time by form(i) (a CString), each only when
// the ones before it did not fit.
template <class Form>
CString FitFirst(CDC* dc, int count, const Form& form, int width) {
    if (count <= 0) return CString();
    for (int i = 0; i < count; ++i) {
        CString text = form(i);
        if (!dc || i + 1 == count || FormWidth(dc, text) <= width) return text;
    }
    return CString();
}
// The glyph of a user mark: 1..6 the circled digits, 7 "T" (a text mark); empty otherwise.
CString MarkText(int markType);

}  // namespace tablectl

class CField {
public:
    CField() = default;
    virtual ~CField() = default;
    CField(const CField&) = delete;
    CField& operator=(const CField&) = delete;

    // Sets the cell rectangle.
    virtual void Size(CRect rc);
    // Draws the cell: when fill is non-zero the rectangle is first filled with m_crBack; code is
    // the emphasis of the order book's best prices (1 the price, 2 the volume): a one-pixel frame
    // in the value's colour around the cell. Afterwards m_rcMark holds where the user mark was
    // drawn and m_rcSecond where the value text was drawn (empty when nothing was).
    virtual void Draw(CDC* pDC, int fill, int code);
    // A column title in m_rect: align 'L' left, 'C' centred, anything else right; sortArrow 1
    // (ascending) draws ↑ and -1 (descending) ↓ beside the text, 0 nothing.
    void DrawTitle(CDC* pDC, CString title, int sortArrow, char align);

    // The numbers DrawStatusBarFloat draws: FloatText.
    static CString StatusBarFloatText(float value, int threeDecimals, int sign);
    // FloatText(value, threeDecimals, sign) left-aligned in rc (the ticker's one-line form);
    // companion is not used. A null pDC draws nothing.
    static void DrawStatusBarFloat(CDC* pDC, float value, CRect rc, COLORREF colour, CFont* font,
                                   CFont* companion, int threeDecimals, int sign);
    // FloatText(value, threeDecimals, sign) right-aligned in rc; companion is not used (one font
    // per number). A non-finite value draws DrawZero.
    static void DrawFloat(CDC* pDC, float value, CRect rc, COLORREF colour, CFont* font, CFont* companion,
                          int threeDecimals, int sign);
    // The mark of an empty or negative value: "-" right-aligned.
    static void DrawZero(CDC* pDC, CRect rc, COLORREF colour, CFont* font);
    // A trade volume in hands (volume as is with handUnit or hongKong, / 10 for a bond, else
    // / 100), VolumeText, right-aligned, then the side mark at the right edge: 'B' a red "B",
    // 'S' a green "S", anything else a blank of the same width. A negative or non-finite volume
    // draws DrawZero.
    static void DrawBS(CDC* pDC, float volume, char side, CRect rc, COLORREF colour, CFont* font,
                       int handUnit, int bond, int hongKong);
    // value as "%.2f%%" right-aligned; a non-finite value draws DrawZero.
    static void DrawPercent(CDC* pDC, float value, CRect rc, COLORREF colour, CFont* font);

    // ---- Inputs of one cell ---------------------------------------------------------------------
    short m_nFieldID = 0;                       // the stock table's field id; -1 the name
    float m_fValue = 0;                         // the value shown
    float m_fPreClose = 0;                      // the reference price the value is coloured against
    long m_lStockID = 0;                        // the row's stock
    char m_szName[22] = {};                     // the stock's name, GBK (not necessarily terminated)
    int m_bPrice3Decimal = 0;                   // prices with three decimals
    int m_bHandUnit = 0;                        // volumes already in hands
    int m_bZQ = 0;                              // a bond (volumes in tens)
    int m_bIndex = 0;                           // an index: its order-book fields draw "-"
    int m_bFavorite = 0;                        // the stock is a favourite: its name in the favourites colour
    float m_fValue130 = 0;                      // the line's field-130 value (kept; not drawn)
    int m_bLargeFont = 0;                       // the module's large-font flag (the caller selects the font)
    CModule* m_pModule = nullptr;               // the owner module (kept; not read)
    COLORREF m_crBack = 0;                      // what Draw fills with
    COLORREF m_crText = tablectl::kFlatColour;  // text colour of Plain fields
    int m_nRow = 0;                             // the row number (code and 行业 columns)
    int m_nMarkType = 0;                        // 0 none, 1..6 marks, 7 text mark
    int m_nL2Status = 0;                        // level-2 trade status; non-zero draws "L2" after the code
    short m_nTag = 0;                           // the tile index of the intraday title row (kept)
    int m_bStatusBar = 0;                       // set by the status bar's ticker on its fields (kept)
    CRect m_rect;                               // where the cell is drawn
    // ---- Outputs of Draw ------------------------------------------------------------------------
    CRect m_rcMark;    // the user mark's rectangle
    CRect m_rcSecond;  // the value text's rectangle

    // The terminal's child view (published at start-up; the painters do not read it).
    static CChildView* m_pChildView;
};
