// The price pane's cursor: the inverted cross-hair, the read-out box in the left axis area with
// its texts, and the information-mine markers with their hit tests.
#include "src/intradaychart/ChartText.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OLQuotesPanes.h"
#include "src/intradaychart/PaneDraw.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/stockdb/VolumeUnits.h"

#include "outside/tablectl/Field.h"

#include "platform/afx/Wnd.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/MemDC.h"

#include <algorithm>
#include <optional>

using intraday::Colour;

namespace {

COLORREF SignColour(float v) {
    return Colour(v > 0 ? 3 : (v < 0 ? 4 : 5));
}

// The minute a read-out text describes: the past day's with a day, else today's.
const Minute* MinuteOf(const COLQuotes& c, short minute, const tagHISMINUTE* day) {
    if (minute < 0) return nullptr;
    if (day) return minute < intraday::kDayMinutesMax ? &day->minutes[minute] : nullptr;
    if (minute >= static_cast<int>(c.m_Minutes.size())) return nullptr;
    return &c.m_Minutes[static_cast<size_t>(minute)];
}

}  // namespace

void CPChart::DrawCheckLine(CDC* pDC, short pos, int row) {
    InvertCross(pDC, pos, m_rect.top, row);
}

// ---- texts ---------------------------------------------------------------------------------------

CString CPChart::zhangfu_zifu(CStock* stock, short minute, tagHISMINUTE* day, COLORREF* colour) {
    const Minute* m = MinuteOf(*m_pChart, minute, day);
    const float close = day ? day->fPreClose : m_pChart->m_fDay[0];
    if (!stock || !m || close <= 0) return "-";
    const float r = (m->fPrice - close) / close;
    if (colour) *colour = SignColour(r);
    CString text;
    text.Format("%.02f%%", r * 100.0);
    return text;
}

CString CPChart::xian_shou_zifu(CStock* stock, short minute, tagHISMINUTE* day) {
    const Minute* m = MinuteOf(*m_pChart, minute, day);
    if (!stock || !m) return "-";
    const float v = m->fMinVolume;
    if (stock->IsHandUnit() && stock->IsHKStock()) return FormatVolumeKM(v);
    if (stock->IsHandUnit()) return g_MyformatVolume(1, 0, v + 0.05f);
    if (stock->IsZQ()) return g_MyformatVolume(0, 1, 10 * v + 0.05f);
    return g_MyformatVolume(0, 0, v + 0.05f);
}

// The volume so far in the units of the last volume: the minute volume is the rise of this
// value, so both texts bring it to hands the same way (the volume text divides by 100 itself;
// dividing before it as well would show a total a hundred times too small).
CString CPChart::zongliang_zifu(CStock* stock, short minute, tagHISMINUTE* day) {
    const Minute* m = MinuteOf(*m_pChart, minute, day);
    if (!stock || !m) return "-";
    const float v = m->fVolume;
    if (stock->IsHandUnit() && stock->IsHKStock()) return FormatVolumeKM(v);
    if (stock->IsHandUnit()) return g_MyformatVolume(1, 0, v + 0.05f);
    if (stock->IsZQ()) return g_MyformatVolume(0, 1, 10 * v + 0.05f);
    return g_MyformatVolume(0, 0, v + 0.05f);
}

CString CPChart::huanshou_zifu(CStock* stock, short minute, tagHISMINUTE* day) {
    const Minute* m = MinuteOf(*m_pChart, minute, day);
    if (!stock || !m) return "-";
    const float v = m->fVolume;
    if (stock->IsHandUnit() && stock->IsHKStock()) return FormatVolumeKM(v);
    if (stock->IsHandUnit()) return g_MyformatVolume(1, 0, v + 0.05f);
    if (stock->IsZQ()) return g_MyformatVolume(0, 1, v / 10 + 0.05f);
    const float f = stock->GetFinanceValue(94);
    if (f < 0.005f) return "-  ";
    CString text;
    text.Format("%.2f%%", v / (f * 10000.0) * 100.0);
    return text;
}

CString CPChart::allamount_zifu(CStock* stock, short minute, tagHISMINUTE* day) {
    const Minute* m = MinuteOf(*m_pChart, minute, day);
    if (!stock || !m) return "-";
    float a = m->fMinVolume * m->fPrice;
    // A precious-metals contract's amounts are lots x price, its volumes in the chart's unit.
    if (stock->m_cMarket == 3 || stock->m_cMarket == 4) a /= LotsToBarVolume(stock->GetID());
    return FormatAmountText(stock->IsHandUnit() ? a : a + 0.05f);
}

// ---- read-out box --------------------------------------------------------------------------------

void CPChart::DrawCheck(CDC* pDC, short pos, int) {
    COLQuotes& c = *m_pChart;
    const int per = c.m_nDayPos;
    if (pos < 0 || per <= 0 || !c.m_bCursorShown || c.m_Minutes.empty()) return;
    CStock* s = g_MyGetStock(c.m_lStockID);
    if (!s) return;
    const int D = c.m_nDays;
    const int d = pos / per;
    const short m = static_cast<short>(pos % per);
    if (d >= D || m >= c.m_nMinutes) return;
    tagHISMINUTE* day = nullptr;
    if (D > 1 && d != D - 1) {
        const int index = D - d - 2;
        if (index < 0 || index >= static_cast<int>(c.m_HisDays.size()) ||
            !c.m_HisDays[static_cast<size_t>(index)])
            return;
        day = c.m_HisDays[static_cast<size_t>(index)].get();
    } else if (m >= c.m_nReceived) {
        return;
    }
    const short type = c.GetDataType();
    const bool index = s->IsIndex();
    const bool metals = s->m_cMarket == 3 || s->m_cMarket == 4;
    const bool volumes = type != 64 && type != 67;
    int L = index ? 1 : 5;
    if (D > 1) ++L;
    if (type >= 0) L += 3;
    if (volumes) ++L;

    // Inside a paint the context given is already off-screen; drawn alone on a cursor move
    // the box takes its window's context and is composed off-screen, then copied in one step.
    CWnd* window = pDC ? nullptr : c.PaintWindow();
    CDC* target = pDC ? pDC : (window ? window->GetDC() : nullptr);
    if (!target) return;
    const intraday::PaneMetrics& pm = intraday::Metrics();
    const int lh = pm.lineHeight;
    const CRect box(c.m_rect.left, c.m_rect.top, m_rect.left, c.m_rect.top + (lh + 1) * 2 * L + 1);
    {
        std::optional<CMemDC> off;
        if (window) off.emplace(target, box);
        CDC& mem = off ? static_cast<CDC&>(*off) : *target;
        mem.FillSolidRect(&box, Colour(0));
        intraday::FrameBox(&mem, box);
        CFont* oldFont = mem.SelectObject(pm.read1);
        mem.SetBkColor(Colour(0));
        mem.SetBkMode(TRANSPARENT);
        CRect row(box.left + 1, box.top + 1, box.right - 1, box.top + 1 + lh);
        auto label = [&](const char* text) {
            intraday::Text(&mem, text, row, Colour(10), DT_LEFT);
            row.OffsetRect(0, lh + 1);
        };
        auto value = [&](const CString& text, COLORREF colour) {
            intraday::Text(&mem, text, row, colour, DT_RIGHT);
            row.OffsetRect(0, lh + 1);
        };
        auto number = [&](float v, COLORREF colour) {
            CField::DrawFloat(&mem, v, row, colour, pm.read1, pm.read2, s->IsPrice3Decimal(), 0);
            row.OffsetRect(0, lh + 1);
        };
        const Minute& minute = day ? day->minutes[m] : c.m_Minutes[static_cast<size_t>(m)];
        const float close = day ? day->fPreClose : c.m_fDay[0];
        CString text;
        if (D > 1) {
            const LONG date = day ? day->lDate : g_MyCurTradeDate;
            text.Format("%02d/%02d", static_cast<int>(date / 100 % 100), static_cast<int>(date % 100));
            label("日期");
            value(text, Colour(10));
        }
        const short hhmm = CStock::Pos2Time(m, s->m_cMarket);
        text.Format("%d:%02d", hhmm / 100, hhmm % 100);
        label("时间");
        value(text, Colour(10));
        label(index ? "指数" : "价格");
        const COLORREF priceColour = SignColour(minute.fPrice - close);
        if (minute.fPrice >= 10000) {
            text.Format("%.1f", minute.fPrice);
            value(text, priceColour);
        } else {
            number(minute.fPrice, priceColour);
        }
        if (!index && !metals) {
            label("均价");
            number(minute.fAvgPrice, SignColour(minute.fAvgPrice - close));
        }
        label("涨跌");
        number(minute.fPrice - close, SignColour(minute.fPrice - close));
        COLORREF riseColour = Colour(5);
        text = zhangfu_zifu(s, m, day, &riseColour);
        label("涨幅");
        value(text, riseColour);
        if (!index) {
            label("现手");
            value(xian_shou_zifu(s, m, day), Colour(8));
        }
        if (volumes) {
            label("总量");
            value(zongliang_zifu(s, m, day), Colour(8));
            if (!index && !metals) {
                label("换手");
                value(huanshou_zifu(s, m, day), Colour(8));
            }
            label("成交额");
            value(allamount_zifu(s, m, day), Colour(8));
        }
        mem.SelectObject(oldFont);
    }
    if (window) window->ReleaseDC(target);
}

// ---- information-mine markers --------------------------------------------------------------------

namespace {

// Markers are shown for the chart's own stock while the information bar shows mines.
IOLQuotesMineData* MineData(const COLQuotes& c, bool needMainType) {
    IOLQuotesInfoBar* bar = COLQuotes::s_pInfoBar;
    if (!bar || bar->get_data_type() != 0 || (needMainType && bar->get_main_type() != 0)) return nullptr;
    IOLQuotesMineData* data = c.m_pMineData;
    return (data && data->GetStockID() == c.m_lStockID) ? data : nullptr;
}

int MarkerX(COLQuotes& c, LONG hhmmss) {
    const short pos = CStock::Time2Pos(static_cast<short>(hhmmss / 100), 0);
    return c.Pos2X(static_cast<short>(pos + (c.m_nDays - 1) * c.m_nDayPos));
}

}  // namespace

void CPChart::DrawMineRealRecord(CDC* pDC) {
    COLQuotes& c = *m_pChart;
    IOLQuotesMineData* data = MineData(c, true);
    if (!data) return;
    for (int i = 0; i < data->GetCount(0); ++i) {
        const int x = MarkerX(c, data->GetTime(0, i));
        if (x > m_rect.left && x < m_rect.right) c.DrawMarker(pDC, 5, CPoint(x - 5, m_rect.top + 1));
    }
}

int CPChart::MarkerHit(CPoint pt, int list, int dy, int& index) {
    COLQuotes& c = *m_pChart;
    IOLQuotesMineData* data = MineData(c, false);
    if (!data) return 0;
    for (int i = 0; i < data->GetCount(list); ++i) {
        const int x = MarkerX(c, data->GetTime(list, i));
        if (x <= m_rect.left || x >= m_rect.right) continue;
        if (CRect(x - 5, m_rect.top + 1 + dy, x + 11, m_rect.top + 17 + dy).PtInRect(pt)) {
            index = i;
            return 1;
        }
    }
    return 0;
}

int CPChart::PtInInfoMine(CPoint pt, int& index) {
    return MarkerHit(pt, 0, 0, index);
}

int CPChart::PtInHideInfo(CPoint pt, int& index) {
    return MarkerHit(pt, 1, 16, index);
}
