#include "outside/tablectl/Field.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

CChildView* CField::m_pChildView = nullptr;

namespace tablectl {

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
        default:
            break;
    }
    // The five-level books: even ids 8..46 prices, odd ids 9..47 volumes.
    if (id >= 8 && id <= 47) return (id % 2 == 0) ? FieldKind::Price : FieldKind::Volume;
    return FieldKind::Plain;
}

CString VolumeText(double units) {
    CString text;
    const double magnitude = std::fabs(units);
    // At most seven characters, so the number fits a column of eight.
    if (magnitude < 1e5)
        text.Format("%.0f", units);
    else if (magnitude < 1e7)
        text.Format("%.2f万", units / 1e4);
    else if (magnitude < 1e8)
        text.Format("%.1f万", units / 1e4);
    else
        text.Format("%.2f亿", units / 1e8);
    return text;
}

CString FloatText(float value, int threeDecimals, int sign) {
    CString text;
    const char* format =
        threeDecimals ? (sign && value > 0 ? "+%.3f" : "%.3f") : (sign && value > 0 ? "+%.2f" : "%.2f");
    text.Format(format, static_cast<double>(value));
    return text;
}

CString MarkText(int markType) {
    static const char* const kMarks[] = {"①", "②", "③", "④", "⑤", "⑥", "T"};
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
    ~TextState() {
        m_dc->SetTextColor(m_colour);
        m_dc->SetBkMode(m_mode);
        if (m_font) m_dc->SelectObject(m_font);
    }
    TextState(const TextState&) = delete;
    TextState& operator=(const TextState&) = delete;

private:
    CDC* m_dc;
    CFont* m_font;
    int m_mode;
    COLORREF m_colour;
};

constexpr UINT kOneLine = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

void DrawLine(CDC* dc, const CString& text, CRect rc, COLORREF colour, CFont* font, UINT align) {
    TextState state(dc, font, colour);
    dc->DrawText(text, &rc, align | kOneLine);
}

COLORREF ColourAgainst(float value, float reference) {
    if (value > reference) return tablectl::kRiseColour;
    if (value < reference) return tablectl::kFallColour;
    return tablectl::kFlatColour;
}

}  // namespace

CString CField::StatusBarFloatText(float value, int threeDecimals, int sign) {
    return tablectl::FloatText(value, threeDecimals, sign);
}

void CField::DrawStatusBarFloat(CDC* pDC, float value, CRect rc, COLORREF colour, CFont* font,
                                CFont* /*companion*/, int threeDecimals, int sign) {
    if (!pDC) return;
    DrawLine(pDC, tablectl::FloatText(value, threeDecimals, sign), rc, colour, font, DT_LEFT);
}

void CField::DrawFloat(CDC* pDC, float value, CRect rc, COLORREF colour, CFont* font, CFont* /*companion*/,
                       int threeDecimals, int sign) {
    if (!pDC) return;
    if (!std::isfinite(value)) return DrawZero(pDC, rc, colour, font);
    DrawLine(pDC, tablectl::FloatText(value, threeDecimals, sign), rc, colour, font, DT_RIGHT);
}

void CField::DrawZero(CDC* pDC, CRect rc, COLORREF colour, CFont* font) {
    if (!pDC) return;
    DrawLine(pDC, CString("-"), rc, colour, font, DT_RIGHT);
}

void CField::DrawPercent(CDC* pDC, float value, CRect rc, COLORREF colour, CFont* font) {
    if (!pDC) return;
    if (!std::isfinite(value)) return DrawZero(pDC, rc, colour, font);
    CString text;
    text.Format("%.2f%%", static_cast<double>(value));
    DrawLine(pDC, text, rc, colour, font, DT_RIGHT);
}

void CField::DrawBS(CDC* pDC, float volume, char side, CRect rc, COLORREF colour, CFont* font, int handUnit,
                    int bond, int hongKong) {
    if (!pDC) return;
    if (!std::isfinite(volume) || volume < 0) return DrawZero(pDC, rc, colour, font);
    const double hands = (handUnit || hongKong) ? volume : bond ? volume / 10.0 : volume / 100.0;
    TextState state(pDC, font, colour);
    const int markWidth = pDC->GetTextExtent("B", 1).cx + 2;
    CRect number = rc;
    number.right -= markWidth;
    pDC->DrawText(tablectl::VolumeText(std::floor(hands)), &number, DT_RIGHT | kOneLine);
    if (side != 'B' && side != 'S') return;
    CRect mark(rc.right - markWidth, rc.top, rc.right, rc.bottom);
    pDC->SetTextColor(side == 'B' ? tablectl::kRiseColour : tablectl::kFallColour);
    pDC->DrawText(side == 'B' ? "B" : "S", 1, &mark, DT_RIGHT | kOneLine);
}

void CField::Size(CRect rc) {
    m_rect = rc;
}

void CField::Draw(CDC* pDC, int fill, int code) {
    m_rcMark.SetRectEmpty();
    m_rcSecond.SetRectEmpty();
    if (!pDC) return;
    if (fill) pDC->FillSolidRect(&m_rect, m_crBack);

    using tablectl::FieldKind;
    const FieldKind kind = tablectl::KindOfField(m_nFieldID);
    CString text;
    COLORREF colour = m_crText;
    UINT align = DT_RIGHT;
    CString tail;  // the mark after the name or the status after the code
    COLORREF tailColour = tablectl::kMarkColour;
    const float v = m_fValue;
    switch (kind) {
        case FieldKind::Name: {
            text = CString(m_szName, static_cast<int>(strnlen(m_szName, sizeof m_szName)));
            colour = m_bFavorite ? tablectl::kFavouriteColour : tablectl::kNameColour;
            align = DT_LEFT;
            tail = tablectl::MarkText(m_nMarkType);
            break;
        }
        case FieldKind::Code:
            // The row's stock id holds the code (market x 1000000 + code); a cell without a
            // stock shows its value as the code.
            if (m_lStockID != 0)
                text.Format("%06ld", std::labs(m_lStockID) % 1000000);
            else if (std::isfinite(v) && v >= 0)
                text.Format("%06.0f", static_cast<double>(v));
            colour = tablectl::kNameColour;
            align = DT_LEFT;
            if (m_nL2Status) {
                tail = "L2";
                tailColour = tablectl::kStatusColour;
            }
            break;
        case FieldKind::Price:
            colour = ColourAgainst(v, m_fPreClose);
            if (std::isfinite(v) && v > 0) text = tablectl::FloatText(v, m_bPrice3Decimal, 0);
            break;
        case FieldKind::Change:
            colour = ColourAgainst(v, 0);
            if (std::isfinite(v)) text = tablectl::FloatText(v, m_bPrice3Decimal, 1);
            break;
        case FieldKind::Percent:
            colour = ColourAgainst(v, 0);
            if (std::isfinite(v)) text.Format(v > 0 ? "+%.2f%%" : "%.2f%%", static_cast<double>(v));
            break;
        case FieldKind::Volume:
            colour = tablectl::kVolumeColour;
            if (std::isfinite(v) && v >= 0) {
                const double hands = m_bHandUnit ? v : m_bZQ ? v / 10.0 : v / 100.0;
                text = tablectl::VolumeText(std::floor(hands));
            }
            break;
        case FieldKind::Amount:
            if (std::isfinite(v) && v >= 0) text = tablectl::VolumeText(std::floor(static_cast<double>(v)));
            break;
        case FieldKind::Plain:
            if (std::isfinite(v)) text = tablectl::FloatText(v, 0, 0);
            break;
    }

    CRect area = m_rect;
    area.DeflateRect(2, 0);
    TextState state(pDC, nullptr, colour);
    if (!tail.IsEmpty()) {
        const int width = pDC->GetTextExtent(tail).cx + 2;
        m_rcMark.SetRect(area.right - width, m_rect.top, area.right, m_rect.bottom);
        area.right -= width;
        pDC->SetTextColor(tailColour);
        CRect mark = m_rcMark;
        pDC->DrawText(tail, &mark, DT_RIGHT | kOneLine);
        pDC->SetTextColor(colour);
        if (kind == FieldKind::Code) {
            // The code column reports the status where the quote table looks for its tip.
            m_rcSecond = m_rcMark;
            m_rcMark.SetRectEmpty();
        }
    }
    if (text.IsEmpty() && kind != FieldKind::Name && kind != FieldKind::Code) {
        text = "-";
        colour = tablectl::kFlatColour;
        pDC->SetTextColor(colour);
    }
    if (!text.IsEmpty()) {
        if (m_rcSecond.IsRectEmpty()) m_rcSecond = area;
        pDC->DrawText(text, &area, align | kOneLine);
    }
    if (code == 1 || code == 2) {
        CBrush frame(colour);
        pDC->FrameRect(&m_rect, &frame);
    }
}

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
            area.right -= width;
        }
        pDC->SetTextColor(tablectl::kMarkColour);
        pDC->DrawText(arrow, &mark, DT_LEFT | kOneLine);
        pDC->SetTextColor(m_crText);
    }
    pDC->DrawText(title, &area, where | kOneLine);
}
