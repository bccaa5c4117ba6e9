/*
 * Turns a field id and a float value into coloured text fitted to a rectangle, for quote cells,
 * column titles and status-bar figures. CField::Draw asks KindOfField what the id holds, sets up
 * the number's forms from the most precise to the shortest, and draws the first that fits the room
 * left beside a mark or status. The other CField drawing functions format through the same
 * helpers, so rounding and units agree between them. Size has to run before Draw and DrawTitle,
 * because both lay out inside the stored rectangle. Widths are measured in the font selected at
 * that moment, so a font must be in the context before fitting starts. TextState puts the
 * context's font, mode and colour back when each drawing ends.
 */
#include "outside/tablectl/Field.h"

#include "src/appstate/NumberFormat.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

CChildView* CField::m_pChildView = nullptr;

namespace tablectl {

// Sorts ids by how their value is written and coloured; Draw has one branch per kind. The ids are
// sparse, so a new id that is not added here is drawn as Plain: two decimals, no unit, no rise or
// fall colour.
FieldKind KindOfField(short id) {
    switch (id) {
        case -1:
        case -21:
            return FieldKind::Name;
        case -2:
        case -22:
            return FieldKind::Code;
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 60:
        case 78:
        case 79:
            return FieldKind::Price;
        case 5:
        case 48:
        case 51:
        case 66:
        case 73:
        case 74:
            return FieldKind::Volume;
        case 6:
            return FieldKind::Amount;
        case 62:
        case 68:
            return FieldKind::Change;
        case 57:
        case 58:
        case 63:
        case 64:
        case 69:
            return FieldKind::Percent;
        case 67:
        case 71:
            return FieldKind::Ratio;
        case 65:
            return FieldKind::OrderGap;
        case -3:
        case -4:
        case -5:
            return FieldKind::Count;
        default:
            break;
    }
    // The five-level books: even ids 8..46 prices, odd ids 9..47 volumes.
    if (id >= 8 && id <= 47) return (id % 2 == 0) ? FieldKind::Price : FieldKind::Volume;
    // These ids hold figures in units of ten thousand, which Draw multiplies back by 1e4 before
    // choosing a unit.
    if (id >= 90 && id <= 94) return FieldKind::Shares;
    if (id == 95 || (id >= 97 && id <= 100) || id == 105 || id == 107) return FieldKind::Wealth;
    // Ids inside the gaps, such as 96 and 106, end here too, as do -6 to -9.
    return FieldKind::Plain;
}

// Cuts across the kinds: it takes in prices, volumes, a percentage (64), the order gap (65) and
// four Plain ids (-6 to -9). Draw uses it to blank these cells for an index, so a new order-book
// id has to be added here as well as in KindOfField.
bool IsOrderBookField(short id) {
    return (id >= 8 && id <= 47) || id == 64 || id == 65 || id == 73 || id == 74 || (id <= -6 && id >= -9);
}

namespace {

// Indexed by the number of decimals, so a caller must stay within 0 to 3.
constexpr double kPowersOfTen[] = {1, 10, 100, 1000};

// value with the given decimals (0..3); a value that rounds to zero is written without a sign,
// so no "-0.00" appears; with sign a positive value gets "+".
CString Decimals(double value, int decimals, int sign, const char* tail = "") {
    // The test rounds at the precision about to be shown: -0.004 with two decimals gives 0.4,
    // which rounds to 0, so the value is replaced; with three decimals it gives 4 and stays
    // negative.
    if (std::round(std::fabs(value) * kPowersOfTen[decimals]) == 0) value = 0;
    // The sign is decided after the zeroing above, so 0.004 at two decimals gets no "+" either.
    return FixedDecimals(sign && value > 0 ? "+" : "", value, decimals, tail);
}

// One form of a volume: the units divided by a unit, with decimals, and the unit's name.
struct VolumeUnitForm {
    double divisor;
    int decimals;
    const char* unit;
};

// The forms of a volume by its magnitude, the most precise first.
std::pair<const VolumeUnitForm*, int> VolumeUnitForms(double units) {
    // The tables are static, so the returned pointer stays valid after the call. Magnitude picks
    // the table, and a negative figure uses the same one as its positive twin. For example 2500000
    // is below 1e7 and can be written 250.00万, 250.0万 or 250万.
    static constexpr VolumeUnitForm kWhole[] = {{1, 0, ""}};
    static constexpr VolumeUnitForm kTenThousands[] = {{1e4, 2, "万"}, {1e4, 1, "万"}, {1e4, 0, "万"}};
    // Starts at one decimal to keep the usual form short. 12000000 runs 1200.0万, 1200万, 0.12亿,
    // 0.1亿; the change of unit comes last because it drops the most digits.
    static constexpr VolumeUnitForm kTenMillions[] = {
        {1e4, 1, "万"}, {1e4, 0, "万"}, {1e8, 2, "亿"}, {1e8, 1, "亿"}};
    static constexpr VolumeUnitForm kHundredMillions[] = {
        {1e8, 2, "亿"}, {1e8, 1, "亿"}, {1e8, 0, "亿"}, {1e12, 2, "万亿"}, {1e12, 1, "万亿"}};
    static constexpr VolumeUnitForm kTrillions[] = {{1e12, 2, "万亿"}, {1e12, 1, "万亿"}, {1e12, 0, "万亿"}};
    const double magnitude = std::fabs(units);
    // Each count must equal the length of its table, since callers step through the forms up to
    // that count.
    if (magnitude < 1e5) return {kWhole, 1};
    if (magnitude < 1e7) return {kTenThousands, 3};
    if (magnitude < 1e8) return {kTenMillions, 4};
    if (magnitude < 1e12) return {kHundredMillions, 5};
    return {kTrillions, 3};
}

int VolumeFormCount(double units) {
    return VolumeUnitForms(units).second;
}

// The index must be below VolumeFormCount for the same units: the table depends on the value, and
// the tables differ in length.
CString VolumeForm(double units, int index) {
    const VolumeUnitForm& f = VolumeUnitForms(units).first[index];
    return FixedDecimals(f.divisor == 1 ? units : units / f.divisor, f.decimals, f.unit);
}

// One form for each number of decimals from the most down to none: 3, 2, 1, 0 or 2, 1, 0.
int FloatFormCount(int threeDecimals) {
    return threeDecimals ? 4 : 3;
}

// Each step of index drops one decimal, so 12 with three decimals runs 12.000, 12.00, 12.0, 12. An
// index at or past FloatFormCount would make the decimals negative and read outside kPowersOfTen.
CString FloatForm(float value, int threeDecimals, int sign, int index) {
    return Decimals(value, (threeDecimals ? 3 : 2) - index, sign);
}

// The value is already in percent and is not scaled: 1.5 is written 1.50%.
CString PercentForm(float value, int sign, int index) {
    return Decimals(value, 2 - index, sign, "%");
}

// Two, one and no decimals; PercentForm subtracts the index from 2, so the two must change
// together.
constexpr int kPercentFormCount = 3;

}  // namespace

// Gives one fixed form without measuring. Below 1e12 it matches the first entry of VolumeForms, so
// the thresholds here and in VolumeUnitForms should move together. Above that it stays in 亿: 2e12
// is 20000.00亿 here and 2.00万亿 there.
CString VolumeText(double units) {
    const double magnitude = std::fabs(units);
    // At most seven characters, so the number fits a column of eight.
    if (magnitude < 1e5) return FixedDecimals(units, 0);
    if (magnitude < 1e7) return FixedDecimals(units / 1e4, 2, "万");
    if (magnitude < 1e8) return FixedDecimals(units / 1e4, 1, "万");
    return FixedDecimals(units / 1e8, 2, "亿");
}

CString FloatText(float value, int threeDecimals, int sign) {
    return Decimals(value, threeDecimals ? 3 : 2, sign);
}

// Writes every form at once, for callers that need a list to hand to FitText; the drawing code in
// this file makes them one by one instead.
std::vector<CString> VolumeForms(double units) {
    std::vector<CString> out;
    for (int i = 0; i < VolumeFormCount(units); ++i) out.push_back(VolumeForm(units, i));
    return out;
}

std::vector<CString> FloatForms(float value, int threeDecimals, int sign) {
    std::vector<CString> out;
    for (int i = 0; i < FloatFormCount(threeDecimals); ++i)
        out.push_back(FloatForm(value, threeDecimals, sign, i));
    return out;
}

std::vector<CString> PercentForms(float value, int sign) {
    std::vector<CString> out;
    for (int i = 0; i < kPercentFormCount; ++i) out.push_back(PercentForm(value, sign, i));
    return out;
}

// Measures in the font currently selected into dc, so select the drawing font first.
int FormWidth(CDC* dc, const CString& text) {
    return dc->GetTextExtent(text).cx;
}

// The order of the list decides, not the widths: put the preferred form first and shorter ones
// after it.
CString FitText(CDC* dc, const std::vector<CString>& forms, int width) {
    return FitFirst(
        dc, static_cast<int>(forms.size()), [&forms](int i) { return forms[i]; }, width);
}

CString MarkText(int markType) {
    static const char* const kMarks[] = {"①", "②", "③", "④", "⑤", "⑥", "T"};
    // Types count from 1 while the array counts from 0. Anything outside 1 to 7, including 0 for
    // no mark, gives an empty text, and Draw then reserves no room for a mark.
    if (markType < 1 || markType > 7) return CString();
    return CString(kMarks[markType - 1]);
}

}  // namespace tablectl

namespace {

// Selects the font (when given), a transparent background and the colour for one drawing, and
// puts the context's own back at the end.
class TextState {
public:
    TextState(CDC* dc, CFont* font, COLORREF colour)
        : m_dc(dc),
          m_font(font ? dc->SelectObject(font) : nullptr),
          m_mode(dc->SetBkMode(TRANSPARENT)),
          m_colour(dc->SetTextColor(colour)) {}
    // Restores the colour that was there before construction, so code within the scope may change
    // the text colour freely. The font is put back only if one was selected; with a null font the
    // context's own was left in place.
    ~TextState() {
        m_dc->SetTextColor(m_colour);
        m_dc->SetBkMode(m_mode);
        if (m_font) m_dc->SelectObject(m_font);
    }
    // A copy would restore the context a second time, possibly in the middle of another drawing.
    TextState(const TextState&) = delete;
    TextState& operator=(const TextState&) = delete;

private:
    CDC* m_dc;
    // The previous values, not the ones in use. The members are initialised in this order, so m_dc
    // has to stay first.
    CFont* m_font;
    int m_mode;
    COLORREF m_colour;
};

// DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX keeps an "&" in a name from
// being taken as an underline mark. Callers add the horizontal alignment.
constexpr UINT kFieldOneLine = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

void DrawLine(CDC* dc, const CString& text, CRect rc, COLORREF colour, CFont* font, UINT align) {
    TextState state(dc, font, colour);
    dc->DrawText(text, &rc, align | kFieldOneLine);
}

// A NaN fails both comparisons and comes out flat, so the caller may ask for the colour before
// testing the value.
COLORREF ColourAgainst(float value, float reference) {
    if (value > reference) return tablectl::kRiseColour;
    if (value < reference) return tablectl::kFallColour;
    return tablectl::kFlatColour;
}

// The colour of a signed number as it is shown with the given decimals: one that rounds to zero
// is flat, like the "0.00" it shows.
COLORREF ColourOfSign(double value, int decimals) {
    // Uses the same rounding test as Decimals, so colour and text agree: 0.004 is flat at two
    // decimals and rising at three. The decimals passed should be those of the number's usual
    // form.
    const double scale = std::pow(10.0, decimals);
    if (std::round(std::fabs(value) * scale) == 0) return tablectl::kFlatColour;
    return value > 0 ? tablectl::kRiseColour : tablectl::kFallColour;
}

// Draws the first of count forms that fits rc, with the given alignment, in colour and font. The
// forms are made one at a time by form(i): a number's usual form nearly always fits, and the
// shorter ones are then never written.
template <class Form>
void DrawFirstFitting(CDC* dc, int count, const Form& form, CRect rc, COLORREF colour, CFont* font,
                      UINT align) {
    // The font must be selected before FitFirst runs, or the forms would be measured in one font
    // and drawn in another.
    TextState state(dc, font, colour);
    dc->DrawText(tablectl::FitFirst(dc, count, form, rc.Width()), &rc, align | kFieldOneLine);
}

// The forms of a cell's number, made one at a time when the painter asks for them: the usual
// form nearly always fits, and the shorter ones are then never written.
class NumberForms {
public:
    static NumberForms Float(float value, int threeDecimals, int sign) {
        return NumberForms(Kind::Float, value, threeDecimals, sign);
    }
    static NumberForms Percent(float value, int sign) { return NumberForms(Kind::Percent, value, 0, sign); }
    static NumberForms Volume(double units) { return NumberForms(Kind::Volume, units, 0, 0); }
    // An empty set, with a count of 0, means there is no number to show; Draw turns that into the
    // dash.
    NumberForms() = default;

    int Count() const {
        switch (m_kind) {
            case Kind::Float:
                return tablectl::FloatFormCount(m_threeDecimals);
            case Kind::Percent:
                return tablectl::kPercentFormCount;
            case Kind::Volume:
                // The count depends on the value here, unlike for the other kinds, so it is looked
                // up from the same m_value that At uses.
                return tablectl::VolumeFormCount(m_value);
            case Kind::None:
                break;
        }
        return 0;
    }
    CString At(int index) const {
        switch (m_kind) {
            case Kind::Float:
                // The value came in as a float, and widening it to double and back is exact.
                return tablectl::FloatForm(static_cast<float>(m_value), m_threeDecimals, m_sign, index);
            case Kind::Percent:
                return tablectl::PercentForm(static_cast<float>(m_value), m_sign, index);
            case Kind::Volume:
                return tablectl::VolumeForm(m_value, index);
            case Kind::None:
                break;
        }
        return CString();
    }

private:
    enum class Kind { None, Float, Percent, Volume };
    NumberForms(Kind kind, double value, int threeDecimals, int sign)
        : m_kind(kind), m_value(value), m_threeDecimals(threeDecimals), m_sign(sign) {}
    Kind m_kind = Kind::None;
    double m_value = 0;
    int m_threeDecimals = 0;
    int m_sign = 0;
};

}  // namespace

CString CField::StatusBarFloatText(float value, int threeDecimals, int sign) {
    return tablectl::FloatText(value, threeDecimals, sign);
}

// Left-aligned, unlike the cell drawings. In a narrow rectangle the number can lose decimals that
// StatusBarFloatText would still give.
void CField::DrawStatusBarFloat(CDC* pDC, float value, CRect rc, COLORREF colour, CFont* font,
                                CFont* /*companion*/, int threeDecimals, int sign) {
    if (!pDC) return;
    DrawFirstFitting(
        pDC, tablectl::FloatFormCount(threeDecimals),
        [&](int i) { return tablectl::FloatForm(value, threeDecimals, sign, i); }, rc, colour, font, DT_LEFT);
}

void CField::DrawFloat(CDC* pDC, float value, CRect rc, COLORREF colour, CFont* font, CFont* /*companion*/,
                       int threeDecimals, int sign) {
    if (!pDC) return;
    // Infinity and NaN have no readable form, so they take the dash, in the caller's colour.
    if (!std::isfinite(value)) return DrawZero(pDC, rc, colour, font);
    DrawFirstFitting(
        pDC, tablectl::FloatFormCount(threeDecimals),
        [&](int i) { return tablectl::FloatForm(value, threeDecimals, sign, i); }, rc, colour, font,
        DT_RIGHT);
}

// Draws the dash that stands for no value, not a figure 0.
void CField::DrawZero(CDC* pDC, CRect rc, COLORREF colour, CFont* font) {
    if (!pDC) return;
    DrawLine(pDC, CString("-"), rc, colour, font, DT_RIGHT);
}

// Passes no sign request, so a gain shows without "+", whereas Draw adds one for the Percent kind.
void CField::DrawPercent(CDC* pDC, float value, CRect rc, COLORREF colour, CFont* font) {
    if (!pDC) return;
    if (!std::isfinite(value)) return DrawZero(pDC, rc, colour, font);
    DrawFirstFitting(
        pDC, tablectl::kPercentFormCount, [&](int i) { return tablectl::PercentForm(value, 0, i); }, rc,
        colour, font, DT_RIGHT);
}

void CField::DrawBS(CDC* pDC, float volume, char side, CRect rc, COLORREF colour, CFont* font, int handUnit,
                    int bond, int hongKong) {
    if (!pDC) return;
    if (!std::isfinite(volume) || volume < 0) return DrawZero(pDC, rc, colour, font);
    // The volume becomes hands: unchanged when it is already in hands or for Hong Kong, a tenth
    // for a bond, otherwise a hundredth. So 2500 gives 2500, 250 or 25.
    const double hands = (handUnit || hongKong) ? volume : bond ? volume / 10.0 : volume / 100.0;
    // Must come before the measuring below, which relies on the font it selects.
    TextState state(pDC, font, colour);
    // The mark stands half a digit apart from the volume, so that "25 S" never reads "25S".
    const int markWidth = pDC->GetTextExtent("B", 1).cx + std::max(2, pDC->GetTextExtent("0", 1).cx / 2);
    CRect number = rc;
    // The room for the mark is taken off even when the side is neither B nor S, so volumes line up
    // from row to row.
    number.right -= markWidth;
    // A started hand is not counted: 250 shares are 2.5 hands and show as 2.
    const NumberForms forms = NumberForms::Volume(std::floor(hands));
    pDC->DrawText(tablectl::FitFirst(
                      pDC, forms.Count(), [&forms](int i) { return forms.At(i); }, number.Width()),
                  &number, DT_RIGHT | kFieldOneLine);
    if (side != 'B' && side != 'S') return;
    CRect mark(rc.right - markWidth, rc.top, rc.right, rc.bottom);
    pDC->SetTextColor(side == 'B' ? tablectl::kRiseColour : tablectl::kFallColour);
    pDC->DrawText(side == 'B' ? "B" : "S", 1, &mark, DT_RIGHT | kFieldOneLine);
}

// Only stores the rectangle; nothing is drawn until Draw or DrawTitle.
void CField::Size(CRect rc) {
    m_rect = rc;
}

void CField::Draw(CDC* pDC, int fill, int code) {
    // Cleared before the null check, so areas from an earlier drawing do not linger even when
    // nothing is drawn this time.
    m_rcMark.SetRectEmpty();
    m_rcSecond.SetRectEmpty();
    if (!pDC) return;
    if (fill) pDC->FillSolidRect(&m_rect, m_crBack);

    using tablectl::FieldKind;
    const FieldKind kind = tablectl::KindOfField(m_nFieldID);
    CString text;
    // Kinds that show a number fill forms and leave text empty. If the value is unusable both stay
    // empty, which leads to the dash further down.
    NumberForms forms;  // a number's forms; the first that fits is drawn
    COLORREF colour = m_crText;
    UINT align = DT_RIGHT;
    CString tail;  // the mark after the name or the status after the code
    COLORREF tailColour = tablectl::kMarkColour;
    const float v = m_fValue;
    // An index has no order book: its bid, ask and order figures show the empty mark.
    const bool noValue = m_bIndex && tablectl::IsOrderBookField(m_nFieldID);
    // The same conversion as in DrawBS, without its Hong Kong case.
    auto hands = [this](double volume) {
        return m_bHandUnit ? volume : m_bZQ ? volume / 10.0 : volume / 100.0;
    };
    // When the switch is skipped, text and forms stay empty and the cell ends with the dash.
    if (!noValue) switch (kind) {
            case FieldKind::Name: {
                // The length is bounded by the array, so a name that fills it without a terminator
                // is still read within its limits.
                text = CString(m_szName, static_cast<int>(strnlen(m_szName, sizeof m_szName)));
                colour = m_bFavorite ? tablectl::kFavouriteColour : tablectl::kNameColour;
                align = DT_LEFT;
                tail = tablectl::MarkText(m_nMarkType);
                break;
            }
            case FieldKind::Code:
                // The row's stock id holds the code (market x 1000000 + code); a cell without a
                // stock shows its value as the code, and a line still waiting for its row (no
                // stock, no value) shows none.
                if (m_lStockID != 0)
                    text.Format("%06ld", std::labs(m_lStockID) % 1000000);
                else if (std::isfinite(v) && v > 0)
                    text.Format("%06.0f", static_cast<double>(v));
                colour = tablectl::kNameColour;
                align = DT_LEFT;
                if (m_nL2Status) {
                    tail = "L2";
                    tailColour = tablectl::kStatusColour;
                }
                break;
            // A price of zero or below counts as no price. Its colour is first worked out as
            // falling against a positive previous close, but the dash replaces it with the flat
            // colour.
            case FieldKind::Price:
                colour = ColourAgainst(v, m_fPreClose);
                if (std::isfinite(v) && v > 0) forms = NumberForms::Float(v, m_bPrice3Decimal, 0);
                break;
            case FieldKind::Change:
                // The decimals given to the colour match those of the text, so a change of 0.004
                // is flat for a two-decimal price and rising for a three-decimal one.
                colour = ColourOfSign(v, m_bPrice3Decimal ? 3 : 2);
                if (std::isfinite(v)) forms = NumberForms::Float(v, m_bPrice3Decimal, 1);
                break;
            case FieldKind::Percent:
                colour = ColourOfSign(v, 2);
                if (std::isfinite(v)) forms = NumberForms::Percent(v, 1);
                break;
            // Written as a percentage without "+" and left in the cell's own text colour, as it is
            // not a rise or fall.
            case FieldKind::Ratio:
                if (std::isfinite(v)) forms = NumberForms::Percent(v, 0);
                break;
            case FieldKind::Volume:
                colour = tablectl::kVolumeColour;
                if (std::isfinite(v) && v >= 0) forms = NumberForms::Volume(std::floor(hands(v)));
                break;
            case FieldKind::Amount:
                if (std::isfinite(v) && v >= 0)
                    forms = NumberForms::Volume(std::floor(static_cast<double>(v)));
                break;
            case FieldKind::OrderGap:
                if (std::isfinite(v)) {
                    // Truncation treats both directions alike: -150 shares are -1.5 hands and
                    // become -1, where rounding down would give -2. The colour comes from the
                    // truncated figure, so a gap under one hand is flat.
                    const double gap = std::trunc(hands(v));
                    colour = ColourOfSign(gap, 0);
                    forms = NumberForms::Volume(gap);
                }
                break;
            case FieldKind::Count:
                colour = m_nFieldID == -3   ? tablectl::kRiseColour
                         : m_nFieldID == -4 ? tablectl::kFallColour
                                            : tablectl::kFlatColour;
                if (std::isfinite(v) && v >= 0)
                    forms = NumberForms::Volume(std::floor(static_cast<double>(v)));
                break;
            case FieldKind::Shares:
                // Kept in 10,000 shares: shown with their unit.
                if (std::isfinite(v) && v > 0) forms = NumberForms::Volume(static_cast<double>(v) * 1e4);
                break;
            case FieldKind::Wealth:
                // Kept in 10,000 yuan: shown with their unit, a loss with its sign.
                if (std::isfinite(v)) forms = NumberForms::Volume(static_cast<double>(v) * 1e4);
                break;
            case FieldKind::Plain:
                // Two decimals at most, whatever m_bPrice3Decimal says.
                if (std::isfinite(v)) forms = NumberForms::Float(v, 0, 0);
                break;
        }

    CRect area = m_rect;
    area.DeflateRect(2, 0);
    // No font is passed, so the cell is measured and drawn in whatever font the caller has
    // selected into pDC.
    TextState state(pDC, nullptr, colour);
    // The tail takes its room first and area shrinks by it, so a long name cannot run into its
    // mark.
    if (!tail.IsEmpty()) {
        const int width = pDC->GetTextExtent(tail).cx + 2;
        m_rcMark.SetRect(area.right - width, m_rect.top, area.right, m_rect.bottom);
        area.right -= width;
        pDC->SetTextColor(tailColour);
        CRect mark = m_rcMark;
        pDC->DrawText(tail, &mark, DT_RIGHT | kFieldOneLine);
        pDC->SetTextColor(colour);
        if (kind == FieldKind::Code) {
            // The code column reports the status where the quote table looks for its tip.
            m_rcSecond = m_rcMark;
            m_rcMark.SetRectEmpty();
        }
    }
    // Chosen only now, because the width of area is final once the tail has been placed.
    if (forms.Count() > 0)
        text = tablectl::FitFirst(
            pDC, forms.Count(), [&forms](int i) { return forms.At(i); }, area.Width());
    // A missing name or code stays blank; other kinds show the dash in the flat colour, overriding
    // what the switch set.
    if (text.IsEmpty() && kind != FieldKind::Name && kind != FieldKind::Code) {
        text = "-";
        colour = tablectl::kFlatColour;
        pDC->SetTextColor(colour);
    }
    if (!text.IsEmpty()) {
        // Reports where the text stands, unless the code branch above has already put the status
        // area there. That area must not be overwritten, so this test depends on m_rcSecond being
        // cleared at the start.
        if (m_rcSecond.IsRectEmpty()) m_rcSecond = area;
        pDC->DrawText(text, &area, align | kFieldOneLine);
    }
    // Drawn last so the frame lies over the background and text; it takes the text's final colour,
    // flat for a dash.
    if (code == 1 || code == 2) {
        CBrush frame(colour);
        pDC->FrameRect(&m_rect, &frame);
    }
}

// Uses the rectangle from Size. An arrow is drawn for 1 (up) and -1 (down) and for no other value,
// and an align letter other than L or C in either case means right.
void CField::DrawTitle(CDC* pDC, CString title, int sortArrow, char align) {
    if (!pDC) return;
    CRect area = m_rect;
    area.DeflateRect(2, 0);
    const UINT where = (align == 'L' || align == 'l')   ? DT_LEFT
                       : (align == 'C' || align == 'c') ? DT_CENTER
                                                        : DT_RIGHT;
    TextState state(pDC, nullptr, m_crText);
    if (sortArrow == 1 || sortArrow == -1) {
        const CString arrow(sortArrow == 1 ? "↑" : "↓");
        const int width = pDC->GetTextExtent(arrow).cx;
        CRect mark;
        if (where == DT_LEFT) {
            // Right after the text.
            const int textWidth = pDC->GetTextExtent(title).cx;
            mark.SetRect(area.left + textWidth, area.top, area.left + textWidth + width, area.bottom);
        } else {
            mark.SetRect(area.right - width, area.top, area.right, area.bottom);
            // The title is then aligned in what remains, so a centred title with an arrow sits a
            // little left of the column's middle.
            area.right -= width;
        }
        pDC->SetTextColor(tablectl::kMarkColour);
        pDC->DrawText(arrow, &mark, DT_LEFT | kFieldOneLine);
        // The title is drawn after the arrow and needs its own colour back.
        pDC->SetTextColor(m_crText);
    }
    pDC->DrawText(title, &area, where | kFieldOneLine);
}
