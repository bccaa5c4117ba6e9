// How the precious-metals intraday chart paints itself: the panes, the one-day and several-day
// frames with their price, percentage and time axes, the minute price lines, the MACD pane,
// the tab row, the crosshair labels and lines, and the information box. Every paint recomputes
// the panes the mouse handling uses; pens and brushes are made per call.
//
// All price lines and axis labels share one linear vertical mapping from the price range, so
// a line meets the label of its price wherever the range lies around the base; the MACD pane
// does the same with its padded range, bars rising from the value 0.
#include "src/spotintraday/OLQuotesModuleG.h"

#include "src/intradaychart/OffscreenDraw.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

enum class FontKind { Arial, Song, SongBold, System };

// The child view's fonts; fonts of the same shape while there is no child view.
CFont* ChartFont(FontKind kind) {
    if (CChildView* view = CModule::m_pChildView) {
        switch (kind) {
            case FontKind::Arial:
                return &view->m_fontArial12;
            case FontKind::Song:
                return &view->m_fontSong12;
            case FontKind::SongBold:
                return &view->m_fontSong12Bold;
            case FontKind::System:
                return &view->m_fontSys1;
        }
    }
    static CFont fonts[4];
    CFont& f = fonts[static_cast<int>(kind)];
    if (!f.GetSafeHandle()) {
        const bool bold = kind == FontKind::SongBold;
        const char* face = kind == FontKind::Arial ? "Arial" : kind == FontKind::System ? "System" : "宋体";
        f.CreateFont(12, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    }
    return &f;
}

COLORREF Colour(int index) {
    return g_MyUiColor[index];
}

void Line(CDC* dc, int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

void Text(CDC* dc, const CRect& rc, const CString& text, int colour, UINT format) {
    dc->SetTextColor(Colour(colour));
    CRect r = rc;
    dc->DrawText(text, &r, format | DT_SINGLELINE);
}

CString Format(const char* format, double v) {
    CString s;
    s.Format(format, v);
    return s;
}

// Row colours of an axis: below the base row colour 4, the base row colour 5, above colour 3.
int RowColour(int row, int baseRow) {
    return row < baseRow ? 4 : row == baseRow ? 5 : 3;
}

const char* const kWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};

}  // namespace

// ---- layout and order ---------------------------------------------------------------------------

void COLQuotesModuleG::Draw(CDC* pDC, int erase) {
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, erase);
    if (!(m_fMin > -0.00001f && m_fMin < 0.00001f) && m_fMax - m_fMin < 1) {
        m_fMax += 1;
        m_fMin -= 1;
    }
    Layout();
    CFont* old = pDC->SelectObject(ChartFont(FontKind::Song));
    m_nLabelHeight = pDC->GetTextExtent(CString("字体")).cy + 4;
    pDC->FillSolidRect(&m_rect, Colour(0));
    pDC->SetBkMode(TRANSPARENT);
    DrawTitle(pDC);
    if (m_nDays <= 0) {
        DrawFrame(pDC);
        if (m_nTab == 1) DrawIntechFrame(pDC);
        DrawPriceLine(pDC, 0, m_rcPrice);
        DrawTable(pDC);
        DrawCrossLabels(pDC, 0);
        DrawCrossLines(pDC);
        DrawLeftCheckInfo(pDC, 0);
    } else {
        NdayDrawFrame(pDC);
        DrawTable(pDC);
        for (int d = 0; d <= m_nDays; ++d) {
            if (m_nTab == 1) NdayDrawIntechFrame(pDC, d, d == m_nDays);
            DrawPriceLine(pDC, d, m_Days[static_cast<size_t>(d)].priceColumn);
        }
        const int day = DayUnderMouse();
        DrawCrossLabels(pDC, day);
        DrawCrossLines(pDC);
        DrawLeftCheckInfo(pDC, day);
    }
    pDC->SelectObject(old);
}

void COLQuotesModuleG::DrawTitle(CDC* dc) {
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock) return;
    char name[23] = {};
    std::memcpy(name, stock->m_szName, 22);
    CString text;
    if (m_nDays <= 0)
        text.Format("%s  分时 ", name);
    else
        text.Format("%s  最近%d日分时 ", name, m_nDays + 1);
    CFont* old = dc->SelectObject(ChartFont(FontKind::Arial));
    dc->SetBkColor(Colour(0));
    Text(dc, m_rcTitle, text, 10, DT_LEFT | DT_VCENTER);
    dc->SelectObject(old);
}

// ---- frames -------------------------------------------------------------------------------------

namespace {

// The y of grid row i (0 the bottom, 16 the top) of a pane.
int RowY(const CRect& pane, int i) {
    if (i >= 16) return pane.top;
    return pane.bottom - static_cast<int>(std::lround(i * pane.Height() / 16.0));
}

}  // namespace

void COLQuotesModuleG::DrawGridLines(CDC* dc) {
    const CRect& p = m_rcPrice;
    Line(dc, p.left, p.top, p.left, m_rcSub.bottom);
    Line(dc, p.left, m_rcSub.bottom, p.right, m_rcSub.bottom);
    for (int i = 0; i <= 16; ++i) Line(dc, p.left, RowY(p, i), p.right, RowY(p, i));
}

CRect COLQuotesModuleG::TimeRow() const {
    return CRect(m_rect.left, m_rect.bottom - kTimeRowBottom, m_rect.right, m_rect.bottom - kTabRowHeight);
}

void COLQuotesModuleG::DrawDayEndLabel(CDC* dc, const CRect& row) {
    const CRect& p = m_rcPrice;
    Text(dc, CRect(p.right - 18, row.top, p.right + 18, row.bottom), "03:59", 10, DT_CENTER | DT_VCENTER);
}

void COLQuotesModuleG::DrawFrame(CDC* dc) {
    const CRect& p = m_rcPrice;
    CPen pen(PS_SOLID, 1, Colour(6));
    CPen* oldPen = dc->SelectObject(&pen);
    DrawGridLines(dc);
    Line(dc, p.right, p.top, p.right, m_rcSub.bottom);

    CFont* oldFont = dc->SelectObject(ChartFont(FontKind::SongBold));
    DrawAxisRows(dc, 8, m_Days[0].base);

    // Time axis: seven lines three hours apart from the day's start.
    const bool late = m_Days[0].kind == 700;
    const int startHour = late ? 7 : 6;
    const CRect row = TimeRow();
    for (int k = 0; k < 7; ++k) {
        const int x = p.left + (late ? k * p.Width() / 7 : 3 * k * p.Width() / 22);
        Line(dc, x, p.top, x, p.bottom);
        CString label;
        label.Format("%.02d:%.02d", (startHour + 3 * k) % 24, 0);
        const int left = k == 0 ? x : x - 18;
        Text(dc, CRect(left, row.top, left + 40, row.bottom), label, 10, DT_LEFT | DT_VCENTER);
    }
    DrawDayEndLabel(dc, row);
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

void COLQuotesModuleG::DrawAxisRows(CDC* dc, int baseRow, float baseRowPrice) {
    const CRect& p = m_rcPrice;
    const int L = m_rect.left, R = m_rect.right;
    const float base = m_Days[0].base;
    const float span = m_fMax - m_fMin;
    float pctMax = m_fMax, pctMin = m_fMin;
    if (base > 0) {
        pctMax = (m_fMax - base) / base * 100;
        pctMin = (m_fMin - base) / base * 100;
    }
    for (int i = 1; i <= 16; ++i) {
        const int y = RowY(p, i);
        const float price = i == baseRow ? baseRowPrice : m_fMin + static_cast<float>(i) * span / 16;
        Text(dc, CRect(L, y - 14, p.left - 2, y + 6), Format("%.02f", price), RowColour(i, baseRow),
             DT_RIGHT);
        const float pct = pctMin + static_cast<float>(i) * (pctMax - pctMin) / 16;
        const CString text = i == baseRow ? CString("0.00") : Format(i == 16 ? "%.02f(%%)" : "%.02f", pct);
        Text(dc, CRect(R - 66, y - 14, R, y + 6), text, RowColour(i, baseRow), DT_LEFT);
    }
}

void COLQuotesModuleG::NdayDrawFrame(CDC* dc) {
    const CRect& p = m_rcPrice;
    CPen pen(PS_SOLID, 1, Colour(6));
    CPen* oldPen = dc->SelectObject(&pen);
    DrawGridLines(dc);

    CFont* oldFont = dc->SelectObject(ChartFont(FontKind::System));
    // The row nearest to day 0's base is the base row; the others show their own prices.
    const float base = m_Days[0].base;
    const float span = m_fMax - m_fMin;
    int baseRow = 8;
    if (span > 0) baseRow = std::clamp(static_cast<int>(std::lround((base - m_fMin) / span * 16)), 1, 16);
    DrawAxisRows(dc, baseRow, m_fMin + static_cast<float>(baseRow) * span / 16);

    // Columns, oldest day at the left, in proportion to their hours.
    int units = 0;
    for (int d = 0; d <= m_nDays; ++d) units += m_Days[static_cast<size_t>(d)].kind == 700 ? 21 : 22;
    const CRect row = TimeRow();
    int used = 0;
    for (int d = m_nDays; d >= 0; --d) {
        GjsDayData& day = m_Days[static_cast<size_t>(d)];
        const int x0 = p.left + used * p.Width() / std::max(units, 1);
        used += day.kind == 700 ? 21 : 22;
        const int x1 = p.left + used * p.Width() / std::max(units, 1);
        day.priceColumn = CRect(x0, p.top, x1, p.bottom);
        day.subColumn = CRect(x0, m_rcSub.top, x1, m_rcSub.bottom);
        Line(dc, x0, p.top, x0, m_rcSub.bottom);
        CString date;
        date.Format("%.02d/%.02d", (day.date / 100) % 100, day.date % 100);
        Text(dc, CRect(x0, row.top, x0 + 60, row.bottom), date, 10, DT_LEFT | DT_VCENTER);
    }
    Line(dc, p.right, p.top, p.right, m_rcSub.bottom);
    DrawDayEndLabel(dc, row);

    const int hours = (m_nDays + 1) * 22;
    const double step = static_cast<double>(p.Width()) / hours;
    const int every = step < 5 ? 2 : 1;
    for (int h = every; h < hours; h += every) {
        const int x = p.left + static_cast<int>(h * step);
        MyLineToY(dc, x, p.top, p.bottom);
        if (!m_rcSub.IsRectEmpty()) MyLineToY(dc, x, m_rcSub.top, m_rcSub.bottom);
    }
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

void COLQuotesModuleG::MyLineToY(CDC* dc, int x, int y1, int y2) {
    for (int y = y1; y < y2; y += 6) dc->SetPixel(x, y, Colour(6));
}

// ---- lines --------------------------------------------------------------------------------------

void COLQuotesModuleG::DrawPriceLine(CDC* dc, int index, const CRect& pane) {
    const float span = m_fMax - m_fMin;
    if (span <= 0 || pane.IsRectEmpty()) return;
    GjsDayData& day = m_Days[static_cast<size_t>(index)];
    if (!m_bHistory) day.base = ContractBase(day.base);
    CPen pen(PS_SOLID, 1, Colour(23));
    CPen* old = dc->SelectObject(&pen);
    const int s = day.Offset();
    const int length = day.Length();
    float last = day.base;
    bool started = false;
    for (int j = s; j < day.count && j < GjsDayData::kPositions; ++j) {
        float p = day.prices[j];
        if (p == 0)
            p = last;
        else
            last = p;
        const int x = pane.left + (j - s) * pane.Width() / length;
        const int y = pane.bottom - static_cast<int>(std::lround((p - m_fMin) * pane.Height() / span));
        if (y < m_rcChart.top || y > m_rcPrice.bottom) continue;
        if (!started) {
            dc->MoveTo(x, y);
            started = true;
        } else {
            dc->LineTo(x, y);
        }
    }
    dc->SelectObject(old);
}

float COLQuotesModuleG::MacdTop() const {
    return m_fMacdMax + std::fabs(m_fMacdMax) * 0.01f;
}

float COLQuotesModuleG::MacdBottom() const {
    return m_fMacdMin - std::fabs(m_fMacdMin) * 0.01f;
}

void COLQuotesModuleG::DrawMacdRows(CDC* dc, const CRect& plot, bool labels) {
    const float hi = MacdTop();
    const float range = hi - MacdBottom();
    for (int k = 0; k < 3; ++k) {
        const int y = plot.top + k * plot.Height() / 3;
        if (k > 0) Line(dc, plot.left, y, plot.right, y);
        if (labels)
            Text(dc, CRect(plot.left - kAxisWidth, y - 6, plot.left - 2, y + 10),
                 Format("%.02f", hi - static_cast<float>(k) * range / 3), 10, DT_RIGHT);
    }
}

void COLQuotesModuleG::DrawIntechFrame(CDC* dc) {
    if (!m_bHistory) m_Days[0].base = ContractBase(m_Days[0].base);
    const CRect plot(m_rcSub.left, m_rcSub.top + 20, m_rcSub.right, m_rcSub.bottom);
    if (plot.Height() <= 0) return;
    CPen frame(PS_SOLID, 1, Colour(6));
    CPen* oldPen = dc->SelectObject(&frame);
    Line(dc, plot.left, plot.top, plot.right, plot.top);
    Line(dc, plot.left, plot.top, plot.left, plot.bottom);
    Line(dc, plot.right, plot.top, plot.right, plot.bottom);
    Line(dc, plot.left, plot.bottom, plot.right, plot.bottom);
    const float hi = MacdTop();
    const float range = hi - MacdBottom();
    CFont* oldFont = dc->SelectObject(ChartFont(FontKind::SongBold));
    DrawMacdRows(dc, plot, true);
    // The caption and the values under the cursor.
    const GjsDayData& d = m_Days[0];
    int x = plot.left + 4;
    const int textTop = m_rcSub.top + 2;
    auto caption = [&](const CString& text, int colour) {
        const int w = dc->GetTextExtent(text).cx;
        Text(dc, CRect(x, textTop, x + w + 2, textTop + 16), text, colour, DT_LEFT);
        x += w + 10;
    };
    caption("MACD(12,26,9)", 10);
    const int at = static_cast<int>(m_fCursorPos) + d.Offset();
    if (m_nMouseX >= 0 && at >= 0 && at < d.count) {
        caption(Format("DIF:%.02f", d.dif[at]), 5);
        caption(Format("DEA:%.02f", d.dea[at]), 25);
        caption(Format("MACD:%.02f", d.macd[at]), 24);
    }
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
    if (range <= 0) return;
    const double scale = plot.Height() / static_cast<double>(range);
    auto yOf = [&](double v) {
        const int y = plot.top + static_cast<int>(std::lround((hi - v) * scale));
        return std::clamp(y, static_cast<int>(plot.top), static_cast<int>(plot.bottom));
    };
    const int s = d.Offset();
    const int length = d.Length();
    auto xOf = [&](int j) { return plot.left + (j - s) * plot.Width() / length; };
    const int zero = yOf(0);
    CPen up(PS_SOLID, 1, Colour(1)), down(PS_SOLID, 1, Colour(2));
    for (int j = s + 1; j < d.count; ++j) {
        dc->SelectObject(d.macd[j] > 0 ? &up : &down);
        Line(dc, xOf(j), zero, xOf(j), yOf(d.macd[j]));
    }
    CPen difPen(PS_SOLID, 1, Colour(23)), deaPen(PS_SOLID, 1, Colour(24));
    for (int series = 0; series < 2; ++series) {
        const double* values = series == 0 ? d.dif.get() : d.dea.get();
        dc->SelectObject(series == 0 ? &difPen : &deaPen);
        for (int j = s; j < d.count; ++j) {
            if (j == s)
                dc->MoveTo(xOf(j), yOf(values[j]));
            else
                dc->LineTo(xOf(j), yOf(values[j]));
        }
    }
    dc->SelectObject(oldPen);
}

void COLQuotesModuleG::NdayDrawIntechFrame(CDC* dc, int index, bool labels) {
    const CRect& col = m_Days[static_cast<size_t>(index)].subColumn;
    const CRect plot(col.left, col.top + 20, col.right, col.bottom);
    if (plot.Height() <= 0) return;
    CPen frame(PS_SOLID, 1, Colour(6));
    CPen* oldPen = dc->SelectObject(&frame);
    Line(dc, plot.left, plot.top, plot.right, plot.top);
    Line(dc, plot.left, plot.bottom, plot.right, plot.bottom);
    CFont* oldFont = dc->SelectObject(ChartFont(FontKind::System));
    DrawMacdRows(dc, plot, labels);
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

// ---- tabs ---------------------------------------------------------------------------------------

void COLQuotesModuleG::DrawTable(CDC* dc) {
    const CRect& row = m_rcTabRow;
    CPen pen(PS_SOLID, 1, Colour(6));
    CPen* oldPen = dc->SelectObject(&pen);
    CFont* oldFont = dc->SelectObject(ChartFont(FontKind::Song));
    Line(dc, row.left, row.top, row.right, row.top);
    Line(dc, row.right - 1, row.top, row.right - 1, row.bottom);
    int x = row.left;
    for (int i = 0; i < static_cast<int>(m_Tabs.size()); ++i) {
        Tab& tab = m_Tabs[static_cast<size_t>(i)];
        const int w = dc->GetTextExtent(CString(tab.caption)).cx + 12;
        tab.rect = CRect(x, row.top, x + w, row.bottom);
        dc->FillSolidRect(CRect(x + 1, row.top + 1, x + w, row.bottom), Colour(0));
        Line(dc, x, row.top, x, row.bottom);
        Line(dc, x + w, row.top, x + w, row.bottom);
        Text(dc, tab.rect, tab.caption, i == m_nTab ? 2 : 10, DT_CENTER | DT_VCENTER);
        x += w;
    }
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

// ---- crosshair ----------------------------------------------------------------------------------

int COLQuotesModuleG::DayUnderMouse() const {
    if (m_nDays <= 0) return 0;
    const CPoint pt(m_nMouseX, m_nMouseY >= 0 ? m_nMouseY : m_rcPrice.top);
    for (int d = 0; d <= m_nDays; ++d) {
        const GjsDayData& day = m_Days[static_cast<size_t>(d)];
        if (day.priceColumn.PtInRect(pt) || day.subColumn.PtInRect(pt)) return d;
    }
    return 0;
}

int COLQuotesModuleG::CursorMinute(int index) const {
    int pos = static_cast<int>(m_fCursorPos);
    if (m_nDays > 0)
        for (int d = m_nDays; d > index; --d) pos -= m_Days[static_cast<size_t>(d)].Length();
    pos = std::max(pos, 0);
    return pos + (m_Days[static_cast<size_t>(index)].kind == 700 ? 420 : 360);
}

void COLQuotesModuleG::DrawCrossLabels(CDC* dc, int day) {
    if (m_nMouseX < 0 || m_nMouseY < 0 || m_fCursorPos <= 0.00001f) return;
    CFont* oldFont = dc->SelectObject(ChartFont(FontKind::Song));
    CPen frame(PS_SOLID, 1, Colour(6));
    CBrush fill(Colour(11));
    CPen* oldPen = dc->SelectObject(&frame);
    CBrush* oldBrush = dc->SelectObject(&fill);
    auto label = [&](const CRect& rc, const CString& text) {
        dc->Rectangle(&rc);
        Text(dc, rc, text, 10, DT_CENTER | DT_VCENTER);
    };
    const int minute = CursorMinute(day) % 1440;
    CString time;
    time.Format("%.02d:%.02d", minute / 60, minute % 60);
    const int tw = dc->GetTextExtent(time).cx + 4;
    label(CRect(m_nMouseX - tw / 2, m_rcSub.bottom, m_nMouseX - tw / 2 + tw, m_rcSub.bottom + m_nLabelHeight),
          time);
    const CString price = Format("%.2f", m_fCursorValue);
    const int pw = dc->GetTextExtent(price).cx + 4;
    const int top = m_nMouseY - m_nLabelHeight / 2;
    label(CRect(m_rcPrice.right, top, m_rcPrice.right + pw, top + m_nLabelHeight), price);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
}

void COLQuotesModuleG::DrawCrossLines(CDC* dc) {
    if (!m_bInfoBox || m_nMouseX < 0 || m_nMouseY < 0 || m_fCursorPos <= 0.00001f) return;
    CPen pen(PS_SOLID, 1, Colour(10));
    CPen* old = dc->SelectObject(&pen);
    Line(dc, m_nMouseX, m_rcPrice.top, m_nMouseX, m_rcSub.bottom);
    if (m_nMouseY >= m_rcPrice.top && m_nMouseY < m_rcPrice.bottom)
        Line(dc, m_rcPrice.left, m_nMouseY, m_rcPrice.right, m_nMouseY);
    dc->SelectObject(old);
}

void COLQuotesModuleG::DrawLeftCheckInfo(CDC* dc, int index) {
    if (!m_bInfoBox || m_nMouseX <= 0) return;
    const GjsDayData& day = m_Days[static_cast<size_t>(index)];
    const CRect box(m_rcInfo.left, m_rcInfo.top, m_rcInfo.left + 70, m_rcInfo.top + 240);
    dc->FillSolidRect(&box, Colour(0));
    CRect frame = box;
    frame.DeflateRect(1, 1);
    CPen pen(PS_SOLID, 1, Colour(6));
    CPen* oldPen = dc->SelectObject(&pen);
    Line(dc, frame.left, frame.top, frame.right, frame.top);
    Line(dc, frame.right, frame.top, frame.right, frame.bottom);
    Line(dc, frame.right, frame.bottom, frame.left, frame.bottom);
    Line(dc, frame.left, frame.bottom, frame.left, frame.top);
    CFont* oldFont = dc->SelectObject(ChartFont(FontKind::Song));

    // The date of the minute: past midnight it is the next calendar day.
    using namespace std::chrono;
    const int stored = day.date != 0 ? day.date : 20130101;
    int minute = CursorMinute(index);
    year_month_day date{year(stored / 10000), month(static_cast<unsigned>(stored / 100 % 100)),
                        std::chrono::day(static_cast<unsigned>(stored % 100))};
    if (minute >= 1440) {
        minute -= 1440;
        if (date.ok()) date = year_month_day(sys_days(date) + days(1));
    }
    CString dateText;
    if (date.ok()) {
        const unsigned wd = weekday(sys_days(date)).c_encoding();
        dateText.Format("%.2d/%.02d,%s", static_cast<unsigned>(date.month()),
                        static_cast<unsigned>(date.day()), kWeekdays[wd]);
    } else {
        dateText.Format("%.2d/%.02d", stored / 100 % 100, stored % 100);
    }
    CString timeText;
    timeText.Format("%.02d:%.02d", minute / 60, minute % 60);
    const float value = m_fCursorValue;
    const float base = day.base;
    const int valueColour = RowColour(CStock::RiseFall(base, value) + 1, 1);
    const bool haveBase = base > 0;
    struct Row {
        CString text;
        int colour;
        UINT align;
    };
    const Row rows[] = {
        {dateText, 10, DT_LEFT},
        {timeText, 10, DT_RIGHT},
        {"价格", 10, DT_LEFT},
        {Format("%.2f", value), valueColour, DT_RIGHT},
        {"涨跌", 10, DT_LEFT},
        {haveBase ? Format("%.2f", value - base) : CString("-"), haveBase ? valueColour : 10, DT_RIGHT},
        {"涨幅", 10, DT_LEFT},
        {haveBase ? Format("%.2f%%", (value - base) / base * 100) : CString("-"), haveBase ? valueColour : 10,
         DT_RIGHT},
        {"成交量", 10, DT_LEFT},
        {"-", 10, DT_RIGHT},
        {"持仓量", 10, DT_LEFT},
        {"-", 10, DT_RIGHT},
    };
    int y = box.top + 4;
    for (const Row& r : rows) {
        Text(dc, CRect(box.left + 4, y, box.right - 4, y + 20), r.text, r.colour, r.align | DT_VCENTER);
        y += 20;
    }
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

// ---- immediate repaint --------------------------------------------------------------------------

void spotintraday::DrawNow(CModule& module) {
    CWnd* owner = module.m_pOwner;
    if (!owner || !owner->GetSafeHwnd() || module.m_rect.IsRectEmpty()) return;
    intraday::DrawOffscreen(module, owner);
}
