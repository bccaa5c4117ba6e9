// The price pane: averages, the symmetric price scale, the coordinate mappings and the
// painting of frame, grid, axes and lines.
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OLQuotesPanes.h"
#include "src/intradaychart/PaneDraw.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/stockdb/VolumeUnits.h"

#include "outside/sweepview/Radar.h"
#include "outside/tablectl/Field.h"

#include "platform/gdi/PenScope.h"
#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cmath>
#include <vector>

using intraday::Colour;

namespace {

// The factor that turns a minute's volume into shares for the average price: hand-unit
// volumes are in hands (1 share for Hong Kong and the metals, 10 for bonds, 100 otherwise).
// A precious-metals contract's amounts are lots x price while its volumes were put into the
// chart's unit: they go back to lots.
double VolumeFactor(const CStock& s, bool hongKongCase) {
    if (s.m_cMarket == 3 || s.m_cMarket == 4) return 1.0 / LotsToBarVolume(s.GetID());
    if (!s.IsHandUnit()) return 1;
    if (hongKongCase && (s.m_cMarket == 2 || s.m_cMarket == 3 || s.m_cMarket == 4)) return 1;
    // An amount of 6000 on 5 hands gives 6000 / (5 x 100) = 12 per share; for a bond the same
    // figures give 6000 / (5 x 10) = 120.
    return s.IsZQ() ? 10 : 100;
}

}  // namespace

// ---- COLQuotesPane defaults ----------------------------------------------------------------------

int COLQuotesPane::Calc(short, short) {
    // The base versions from here to Y2Value do nothing or return 0, so a pane overrides only the
    // steps it takes part in.
    return 0;
}
int COLQuotesPane::CalcHis(tagHISMINUTE*) {
    return 0;
}
void COLQuotesPane::reset() {}
int COLQuotesPane::MakeMaxMin() {
    return 0;
}
void COLQuotesPane::DrawCheck(CDC*, short, int) {}
void COLQuotesPane::DrawCheckLine(CDC*, short, int) {}
float COLQuotesPane::Y2Value(int) {
    return 0;
}

// The cross is drawn by inverting pixels, so drawing it again at the same place removes it. The
// pen's colour has no effect in this mode. A row outside the pane leaves only the vertical line,
// and the copy mode is restored because later drawing on the same context relies on it.
void COLQuotesPane::InvertCross(CDC* pDC, short pos, int top, int row) {
    if (!pDC || pos < 0 || !m_pChart) return;
    platform::PenScope pen(pDC, PS_SOLID, 1, Colour(10));
    pDC->SetROP2(R2_NOT);
    const int x = m_pChart->Pos2X(pos);
    intraday::Line(pDC, x, top, x, m_rect.bottom - 1);
    if (row > m_rect.top && row < m_rect.bottom)
        intraday::Line(pDC, m_rect.left + 1, row, m_rect.right - 1, row);
    pDC->SetROP2(R2_COPYPEN);
}

// Clears the label strips left and right of the plot, stepping one pixel in on the left so that
// the chart's border survives. The last fill covers the gap between the plot's left edge and
// position -1, the place just before the first minute, and is skipped when there is no gap.
void COLQuotesPane::EraseMargins(CDC* pDC) {
    COLQuotes& c = *m_pChart;
    const CRect& rc = m_rect;
    pDC->FillSolidRect(CRect(c.m_rect.left + (c.m_bBorder ? 1 : 0), rc.top, rc.left, rc.bottom), Colour(0));
    pDC->FillSolidRect(CRect(rc.right, rc.top, c.m_rect.right, rc.bottom), Colour(0));
    const CRect zone(rc.left, rc.top, c.Pos2X(-1), rc.bottom);
    if (zone.Width() > 0) pDC->FillSolidRect(&zone, Colour(11));
}

void COLQuotesPane::EraseAndFrame(CDC* pDC, int grid, int erase) {
    if (erase) EraseMargins(pDC);
    if (grid) intraday::FrameBox(pDC, m_rect);
}

void COLQuotesPane::DrawTimeLines(CDC* pDC) {
    COLQuotes& c = *m_pChart;
    const int segments = CStock::get_ml_segment(c.m_cMarket);
    const int days = c.m_nDays;
    const int drawn = days * c.m_nDayPos;
    for (int k = 0; k < 4 * segments * days; ++k) {
        // Lines fall every 30 minutes. With two segments and one day, k from 0 to 7 gives -1, 29,
        // 59, 89, 119, 150, 180 and 210: the first half counts to the last minute of each half
        // hour, the second half to the minute after it. Even k draws a solid line, odd k a dotted
        // one.
        const int pos = k == 0 ? -1 : (k <= 2 * segments * days ? 30 * k - 1 : 30 * k);
        if (pos >= drawn) continue;
        const int x = c.Pos2X(static_cast<short>(pos));
        if (k % 2 == 0)
            intraday::Line(pDC, x, m_rect.top, x, m_rect.bottom);
        else
            intraday::DotLine(pDC, x, m_rect.top, x, m_rect.bottom);
    }
}

// ---- averages and scale --------------------------------------------------------------------------

int CPChart::Calc(short first, short end) {
    // Computes today's averages for the minutes from first up to but not including end, then
    // rebuilds the scale in every case, even when the data type or an empty minute list means no
    // average was computed.
    COLQuotes& c = *m_pChart;
    const short type = c.GetDataType();
    if (!c.m_Minutes.empty() && type >= 0 && type <= 11) {
        const CStock* s = g_MyGetStock(c.m_lStockID);
        const int begin = std::max<int>(first, 0);
        const int stop = std::min<int>({end, c.m_nMinutes, static_cast<int>(c.m_Minutes.size())});
        for (int i = begin; i < stop; ++i) {
            Minute& m = c.m_Minutes[static_cast<size_t>(i)];
            if (s && m.fVolume != 0 && m.fAmount != 0) {
                if (!s->IsIndex())
                    m.fAvgPrice = static_cast<float>(m.fAmount / (m.fVolume * VolumeFactor(*s, true)));
                // The average may not leave the day's low and high, held in m_fDay[3] and
                // m_fDay[2]. Taking min and max of the pair keeps the clamp bounds in order. An
                // index skips the division, so the average it already holds is what gets clamped.
                m.fAvgPrice = std::clamp(m.fAvgPrice, std::min(c.m_fDay[3], c.m_fDay[2]),
                                         std::max(c.m_fDay[3], c.m_fDay[2]));
            } else if (i == 0) {
                // A first minute without trades starts the line at the previous close; later
                // minutes without volume or amount keep the value they hold.
                m.fAvgPrice = c.m_fDay[0];
            }
        }
    }
    MakeMaxMin();
    return 1;
}

// Computes the averages of one past day, clamped to that day's own low and high rather than
// today's. Here nEnd is exclusive, and the loop also stops at the fixed size of the minutes array.
int CPChart::CalcHis(tagHISMINUTE* day) {
    COLQuotes& c = *m_pChart;
    const short type = c.GetDataType();
    if (!day || type < 0 || type > 11) return 1;
    const CStock* s = g_MyGetStock(c.m_lStockID);
    const int stop = std::min<int>({day->nEnd, c.m_nMinutes, intraday::kDayMinutesMax});
    for (int i = std::max<int>(day->nFirst, 0); i < stop; ++i) {
        Minute& m = day->minutes[i];
        if (!s || m.fVolume == 0) {
            // A minute without volume repeats the average before it, so the line runs level
            // through a pause; minute 0 falls back on the day's previous close.
            m.fAvgPrice = i > 0 ? day->minutes[i - 1].fAvgPrice : day->fPreClose;
            continue;
        }
        if (!s->IsIndex())
            m.fAvgPrice = static_cast<float>(m.fAmount / (m.fVolume * VolumeFactor(*s, false)));
        m.fAvgPrice =
            std::clamp(m.fAvgPrice, std::min(day->fLow, day->fHigh), std::max(day->fLow, day->fHigh));
    }
    MakeMaxMin();
    return 1;
}

int CPChart::MakeMaxMin() {
    COLQuotes& c = *m_pChart;
    const CStock* s = g_MyGetStock(c.m_lStockID);
    // The strength scale is fixed, so its zero line sits in the middle of the pane whatever the
    // prices do.
    m_fStrongMax = 100;
    m_fStrongMin = -100;
    m_fPreClose = c.m_fDay[0];
    float max = c.m_fDay[2];
    float min = c.m_fDay[3];
    if (c.IsShowBidChart()) {
        if (c.m_fBid[0] > max) max = c.m_fBid[0];
        // A zero low means no price: it never lowers min, but a min that is still zero gives way
        // to the next candidate. The past days below follow the same rule.
        if ((c.m_fBid[1] < min && c.m_fBid[1] > 0) || min <= 0) min = c.m_fBid[1];
    }
    // This axis type spans at least the day's limit prices. A high above the upper limit or a
    // positive low below the lower one still widens it, so that no traded price falls off the
    // scale.
    if (c.m_nAxisType == 1 && s && !s->IsIndex() && !s->IsZQ() && !s->IsHKStock()) {
        float up = 0, down = 0;
        if (g_myCalcRFLimitPrice(c.m_lStockID, up, down) == 1) {
            max = std::max(up, c.m_fDay[2]);
            min = (c.m_fDay[3] < down && c.m_fDay[3] > 0) ? c.m_fDay[3] : down;
        }
    }
    for (const auto& day : c.m_HisDays) {
        if (!day) continue;
        if (day->fHigh > max) max = day->fHigh;
        if ((day->fLow < min && day->fLow > 0) || min <= 0) min = day->fLow;
    }
    if (!c.m_Minutes.empty() && c.GetDataType() >= 64 && c.GetDataType() <= 67) {
        const int n = std::min<int>({c.m_nReceived, c.m_nMinutes, static_cast<int>(c.m_Minutes.size())});
        for (int i = 0; i < n; ++i) {
            max = std::max(max, c.m_Minutes[static_cast<size_t>(i)].fAvgPrice);
            min = std::min(min, c.m_Minutes[static_cast<size_t>(i)].fAvgPrice);
        }
    }
    m_fBasePrice = m_fPreClose;
    if (c.m_nBasePriceType == 1 && c.m_fDay[1] > 0) m_fBasePrice = c.m_fDay[1];
    float h = 0;
    // The scale reaches equally far both ways: base 10, high 10.3 and low 9.8 give distances 0.3
    // and 0.2, so it runs from 9.7 to 10.3. With no prices at all the step is skipped, since base
    // minus 0 would stretch the scale down to zero.
    if (min > 0 || max > 0) h = std::max(m_fBasePrice - min, max - m_fBasePrice);
    // The smallest half range keeps a flat day readable. Even 0.007 gives a full range of 0.014,
    // above the 0.01 under which ScaleRow puts every value on the middle row.
    if (s) h = std::max(h, (s->IsSHB() || s->IsFund() || s->IsQZ()) ? 0.007f : 0.07f);
    if (c.m_cMarket != 2 && c.m_RefStocks.GetSize() > 0) {
        float rise = 0;
        c.m_RefStocks.GetMaxRisePer(rise);
        // The rise is a fraction of the base: 0.05 on a base of 10 asks for at least 0.5 each way,
        // which makes room for the reference lines DrawPrice rescales to this base.
        h = std::max(h, m_fBasePrice * rise);
    }
    m_fMax = m_fBasePrice + h;
    m_fMin = m_fBasePrice - h;
    // A reply's value out of the number range leaves no scale to draw on: the day's base price
    // with the usual band instead, so that the axis and its labels stay finite.
    if (!std::isfinite(m_fMax) || !std::isfinite(m_fMin)) {
        const float base = std::isfinite(m_fBasePrice) ? m_fBasePrice : 0.0f;
        // The added 0.01 keeps the two ends apart even for a base of 0.
        m_fMax = base * 1.07f + 0.01f;
        m_fMin = base * 0.93f - 0.01f;
    }
    return 1;
}

void CPChart::adjust_coordinate_max_min() {
    MakeMaxMin();
}

// ---- coordinates ---------------------------------------------------------------------------------

namespace {

// Maps max to the top row and min to the last row inside the rectangle. For rows 0 to 100 and a
// scale of 9 to 11, 10.5 lands on row 25. Clamping holds a value between the row below the top
// edge and the last row; without it, values off the scale give rows outside the pane.
int ScaleRow(const CRect& rc, float max, float min, float v, int clamp) {
    if (std::fabs(max - min) <= 0.01f) return (rc.top + rc.bottom) / 2;
    int y = rc.top + platform::PixelOf((max - v) / (max - min) * (rc.Height() - 1));
    if (clamp) {
        if (y <= rc.top) y = rc.top + 1;
        if (y > rc.bottom - 1) y = rc.bottom - 1;
    }
    return y;
}

}  // namespace

int CPChart::Value2Y(float value, int clamp) const {
    return ScaleRow(m_rect, m_fMax, m_fMin, value, clamp);
}

int CPChart::Strong2Y(float value, int clamp) const {
    return ScaleRow(m_rect, m_fStrongMax, m_fStrongMin, value, clamp);
}

// The inverse of Value2Y: with the same rows 0 to 100 and scale 9 to 11, row 25 gives back 10.5.
// It does not clamp, so a row outside the pane extrapolates. A height of 1 would divide by zero
// and returns the middle of the scale instead.
float CPChart::Y2Value(int y) {
    const int h = m_rect.Height();
    if (h == 1 || h <= 0) return (m_fMax + m_fMin) / 2;
    return m_fMax + (m_fMax - m_fMin) * static_cast<float>(m_rect.top - y) / static_cast<float>(h - 1);
}

// ---- painting ------------------------------------------------------------------------------------

void CPChart::Draw(CDC* pDC, int erase) {
    // The frame goes first because erasing happens there, and it is drawn even when the stock is
    // not found. Averages come before the price line so that the price stays on top where they
    // cross.
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, erase);
    DrawFrame(pDC, 1, erase);
    COLQuotes& c = *m_pChart;
    const CStock* s = g_MyGetStock(c.m_lStockID);
    if (!s) return;
    const short type = c.GetDataType();
    if (type >= 0 && type <= 11 && !s->IsIndex() && s->m_cMarket != 3 && s->m_cMarket != 4) {
        DrawAve(pDC);
        if (c.IsShowBidChart()) DrawBid(pDC);
    }
    // Strength is drawn for a single day only, as DrawStrong places its minutes from position 0
    // without a day offset.
    if (type >= 64 && type <= 68 && c.m_nDays == 1) {
        DrawStrong(pDC);
        DrawAve(pDC);
    }
    DrawPrice(pDC);
    DrawCheckLine(pDC, static_cast<short>(c.m_CheckPos), c.m_nCursorY);
    DrawCheck(pDC, static_cast<short>(c.m_CheckPos), erase);
    if (c.m_bSettingsOwner) DrawMineRealRecord(pDC);
    DrawFormula(pDC);
}

void CPChart::DrawFrame(CDC* pDC, int frame, int erase) {
    COLQuotes& c = *m_pChart;
    const intraday::PaneMetrics& pm = intraday::Metrics();
    const CRect& rc = m_rect;
    const CRect left(c.m_rect.left + (c.m_bBorder ? 1 : 0), rc.top, rc.left, rc.bottom);
    if (erase) EraseMargins(pDC);
    CBrush frameBrush(Colour(6));
    if (frame) pDC->FrameRect(&rc, &frameBrush);
    platform::PenScope pen(pDC, PS_SOLID, 1, Colour(6));
    pDC->SetBkColor(Colour(0));
    if (frame) DrawTimeLines(pDC);

    const int lh = pm.lineHeight;
    // Rows are spaced at least one and a quarter text lines apart. A height of 201 with 12-pixel
    // text gives 200 / 15 = 13, made even to 12, so that row n / 2 falls on the base price.
    int n = (rc.Height() - 1) / std::max(1, lh * 5 / 4);
    n = std::min(n - n % 2, 14);
    if (n <= 0) return;
    // Counts the price steps in the scale, rounded. When there are fewer steps than rows, the row
    // count drops to match, as neighbouring labels would otherwise show the same number.
    const double ticks = (m_fMax - m_fMin) * (c.m_bPrice3Decimal ? 1000.0 : 100.0) + 0.5;
    const int t = platform::ClampedTruncate<int>(ticks);
    if (t > 0 && t < n) n = t;
    const CStock* s = g_MyGetStock(c.m_lStockID);
    const int threeDecimals = s ? s->IsPrice3Decimal() : c.m_bPrice3Decimal;
    const bool topUnderLine = !c.m_bSettingsOwner && c.m_layout_view_type == 0;
    for (int j = 0; j <= n; ++j) {
        const int y = static_cast<int>(rc.top + static_cast<float>(rc.Height() - 1) * j / n);
        if (frame) intraday::Line(pDC, rc.left + 1, y, rc.right - 1, y);
        float value;
        CRect box;
        // The top label hangs below its line instead of being centred on it, so it does not rise
        // above the pane, and it takes the scale's maximum directly.
        if (j == 0 && topUnderLine) {
            box = CRect(left.left, y, left.right, y + lh);
            value = m_fMax;
        } else {
            box = CRect(left.left, y - lh / 2, left.right, y - lh / 2 + lh);
            value = Y2Value(y);
        }
        COLORREF colour = Colour(j < n / 2 ? 3 : 4);
        // The middle label shows the base price itself, because the row was truncated to a whole
        // pixel and Y2Value could return a slightly different number. A second line one pixel
        // higher makes this row thicker.
        if (j == n / 2) {
            colour = Colour(5);
            value = m_fBasePrice;
            if (frame) intraday::Line(pDC, rc.left, y - 1, rc.right, y - 1);
        }
        // The bottom row keeps its line but gets no label on either side.
        if (j == n) continue;
        // Index levels drop their decimals; a metals contract keeps its own at any price.
        if (m_fMin > 1000 && !c.IsMetals()) {
            CString text;
            text.Format(" %.0f ", value);
            CFont* old = pDC->SelectObject(pm.axis);
            intraday::Text(pDC, text, box, colour, DT_RIGHT);
            pDC->SelectObject(old);
        } else {
            CField::DrawFloat(pDC, value, box, colour, pm.axis, pm.axis, threeDecimals, 0);
        }
        if (c.m_bRightAxis) {
            CRect rbox(rc.right + 1, box.top, c.m_rect.right, box.bottom);
            // A label the top corner icons would cover goes just under them.
            const CRect icons = c.TopCornerIcons();
            CRect covered;
            if (covered.IntersectRect(rbox, icons)) rbox.OffsetRect(0, icons.bottom - rbox.top);
            // The right axis shows the distance from the base: 10.3 on a base of 10 gives 3. A
            // base near zero shows 0 rather than dividing by it.
            const float p = m_fBasePrice > 0.001f ? (value - m_fBasePrice) / m_fBasePrice * 100 : 0.0f;
            CField::DrawPercent(pDC, p, rbox, colour, pm.axis);
        }
    }
}

void CPChart::DrawPrice(CDC* pDC) {
    COLQuotes& c = *m_pChart;
    if (c.m_Minutes.empty()) return;
    const int D = c.m_nDays;
    const int per = c.m_nMinutes;
    std::vector<POINT> pts;
    pts.reserve(static_cast<size_t>(per) + 2);
    // Slot 0 is the oldest day shown and slot D - 1 is today, each slot being per positions wide.
    auto x_of = [&](int m, int slot) { return c.Pos2X(static_cast<short>(m + slot * per)); };
    auto flush = [&]() {
        if (pts.size() > 1) pDC->Polyline(pts.data(), static_cast<int>(pts.size()));
        pts.clear();
    };
    {
        platform::PenScope pen(pDC, PS_SOLID, 1, Colour(23));
        // Past days are held newest first. With three days shown, m_HisDays[1] goes to slot 0 and
        // m_HisDays[0] to slot 1. Flushing after each day keeps one day's end from being joined to
        // the next day's start, and a missing day leaves its slot empty.
        for (int i = D - 2; i >= 0; --i) {
            if (i >= static_cast<int>(c.m_HisDays.size()) || !c.m_HisDays[static_cast<size_t>(i)]) continue;
            const tagHISMINUTE& day = *c.m_HisDays[static_cast<size_t>(i)];
            const int stop = std::min<int>({day.nEnd, per, intraday::kDayMinutesMax});
            for (int m = std::max<int>(day.nFirst, 0); m < stop; ++m)
                pts.push_back({x_of(m, D - 2 - i), Value2Y(day.minutes[m].fPrice, 1)});
            flush();
        }
        const int n = std::min<int>({c.m_nReceived, per, static_cast<int>(c.m_Minutes.size())});
        // On a live single-day chart whose first minute has volume, the line starts one position
        // early at m_fDay[1], so the move within the first minute is visible.
        if (n > 0 && c.m_lDate == 0 && D == 1 && c.m_fDay[1] > 0 && c.m_Minutes[0].fMinVolume > 0)
            pts.push_back({c.Pos2X(-1), Value2Y(c.m_fDay[1], 1)});
        for (int m = 0; m < n; ++m)
            pts.push_back({x_of(m, D - 1), Value2Y(c.m_Minutes[static_cast<size_t>(m)].fPrice, 1)});
        // One point makes no polyline and flush would drop it, so the first minute is shown as a
        // pixel.
        if (pts.size() == 1) pDC->SetPixel(pts[0], Colour(23));
        flush();
    }

    // With nothing received last is -1, and the level lines below shrink to the day's first
    // position. Otherwise they run from today's first minute to the latest one.
    const int last = std::min<int>({c.m_nReceived, per, static_cast<int>(c.m_Minutes.size())}) - 1;
    const int x1 = x_of(0, D - 1);
    const int x2 = x_of(std::max(last, 0), D - 1);
    if (g_MypUserRadar) {
        float up = 0, down = 0;
        // A level is drawn only inside the price scale: one outside it (or a price the alert
        // does not set) would be clamped onto the pane's edge, where it reads as a level there.
        // The title names every set level, as it does without the lines.
        const auto inScale = [this](float price) {
            return price > 0.5f && price >= m_fMin && price <= m_fMax;
        };
        if (g_MypUserRadar->GetUpDownPric(c.m_lStockID, &up, &down)) {
            if (inScale(up)) {
                platform::PenScope pen(pDC, PS_DOT, 1, Colour(25));
                intraday::Line(pDC, x1, Value2Y(up, 1), x2, Value2Y(up, 1));
            }
            if (inScale(down)) {
                platform::PenScope pen(pDC, PS_DOT, 1, Colour(13));
                intraday::Line(pDC, x1, Value2Y(down, 1), x2, Value2Y(down, 1));
            }
        }
    }
    // Only the first positive value of this field is drawn. Unlike the alert levels, it is
    // clamped, so a value off the scale lies along the pane's edge.
    for (const auto& cell : c.m_Fields) {
        if (cell->m_nFieldID == 52 && cell->m_fValue > 0) {
            platform::PenScope pen(pDC, PS_DOT, 1, Colour(13));
            const int y = Value2Y(cell->m_fValue, 1);
            intraday::Line(pDC, x1, y, x2, y);
            break;
        }
    }

    if (c.m_cMarket == 2) return;
    for (int k = 0; k < c.m_RefStocks.GetSize(); ++k) {
        const COLQuotesRefStocks* ref = c.m_RefStocks.GetRefStocksByIndex(k);
        const float close = ref ? ref->m_fDay[0] : 0.0f;
        if (!ref || !ref->m_pMinutes || close <= 0) continue;
        platform::PenScope pen(pDC, PS_SOLID, 1, c.m_RefStocks.GetRefColor(k));
        // Reference prices are rescaled so that equal percentage moves share a height: with a
        // reference close of 20 and a base of 10, a price of 21 is drawn at 10.5, 5 percent up on
        // both.
        const float scale = m_fBasePrice / close;
        for (int m = 0; m < std::min<int>(ref->m_nReceived, per); ++m)
            pts.push_back({x_of(m, D - 1), Value2Y(ref->m_pMinutes[m].fPrice * scale, 1)});
        flush();
        if (!ref->m_pHisList) continue;
        // The reference's history can be shorter than the days shown, so the start index is
        // limited to its last entry. It uses the same newest-first order and slots as the main
        // price line.
        for (int i = std::min(D - 2, ref->m_pHisList->GetSize() - 1); i >= 0; --i) {
            const tagHISMINUTE* day = ref->m_pHisList->GetAt(i);
            if (!day) continue;
            const int stop = std::min<int>({day->nEnd, per, intraday::kDayMinutesMax});
            for (int m = std::max<int>(day->nFirst, 0); m < stop; ++m)
                pts.push_back({x_of(m, D - 2 - i), Value2Y(day->minutes[m].fPrice * scale, 1)});
            flush();
        }
    }
}

void CPChart::DrawAve(CDC* pDC) {
    COLQuotes& c = *m_pChart;
    if (c.m_Minutes.empty()) return;
    const CStock* s = g_MyGetStock(c.m_lStockID);
    const int D = c.m_nDays;
    const int per = c.m_nMinutes;
    platform::PenScope pen(pDC, PS_SOLID, 1, Colour(24));
    std::vector<POINT> pts;
    pts.reserve(static_cast<size_t>(per));
    auto flush = [&]() {
        if (pts.size() > 1) pDC->Polyline(pts.data(), static_cast<int>(pts.size()));
        pts.clear();
    };
    // An index gets no averages for past days; today's line below is drawn for it as well.
    if (!(s && s->IsIndex())) {
        for (int i = D - 2; i >= 0; --i) {
            if (i >= static_cast<int>(c.m_HisDays.size()) || !c.m_HisDays[static_cast<size_t>(i)]) continue;
            const tagHISMINUTE& day = *c.m_HisDays[static_cast<size_t>(i)];
            const int stop = std::min<int>({day.nEnd, per, intraday::kDayMinutesMax});
            for (int m = std::max<int>(day.nFirst, 0); m < stop; ++m)
                pts.push_back({c.Pos2X(static_cast<short>(m + (D - 2 - i) * per)),
                               Value2Y(day.minutes[m].fAvgPrice, 1)});
            flush();
        }
    }
    const int n = std::min<int>({c.m_nReceived, per, static_cast<int>(c.m_Minutes.size())});
    for (int m = 0; m < n; ++m)
        pts.push_back({c.Pos2X(static_cast<short>(m + (D - 1) * per)),
                       Value2Y(c.m_Minutes[static_cast<size_t>(m)].fAvgPrice, 1)});
    flush();
}

void CPChart::DrawBid(CDC* pDC) {
    COLQuotes& c = *m_pChart;
    platform::PenScope pen(pDC, PS_SOLID, 1, Colour(23));
    bool first = true;
    for (int i = 0; i < c.m_nBidCount && i < intraday::kBidEntries; ++i) {
        // Entries without a price are skipped and the line bridges the gap to the next priced one.
        // The first priced entry also sets a pixel, so that a lone entry still shows.
        if (c.m_Bid[i].fPrice <= 0) continue;
        const int x = c.Pos2XBid(i);
        const int y = Value2Y(c.m_Bid[i].fPrice, 1);
        if (first) {
            pDC->SetPixel(x, y, Colour(23));
            pDC->MoveTo(x, y);
            first = false;
        } else {
            pDC->LineTo(x, y);
        }
    }
}

void CPChart::DrawStrong(CDC* pDC) {
    COLQuotes& c = *m_pChart;
    // Each minute is a bar from the zero row to its strength. A value of 50 reaches halfway to the
    // top of the pane, and values beyond 100 either way stop at its edge.
    const int y0 = Strong2Y(0, 1);
    const int n = std::min<int>({c.m_nReceived, c.m_nMinutes, static_cast<int>(c.m_Minutes.size())});
    CPen up(PS_SOLID, 1, Colour(3));
    CPen down(PS_SOLID, 1, Colour(4));
    CPen* old = pDC->SelectObject(&up);
    for (int m = 0; m < n; ++m) {
        const float v = c.m_Minutes[static_cast<size_t>(m)].fStrength;
        pDC->SelectObject(v >= 0 ? &up : &down);
        const int x = c.Pos2X(static_cast<short>(m));
        intraday::Line(pDC, x, y0, x, Strong2Y(v, 1));
    }
    // Both pens are local, so the old one must be selected back before they are destroyed: GDI
    // does not delete a pen that is still selected.
    pDC->SelectObject(old);
}
