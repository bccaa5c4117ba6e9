/*
 * Stores one trading day of minute records in 240 slots and draws them as a price line, a running
 * average and volume bars. Init clears the day, SetData files each record under the slot of its
 * time stamp, and Play fills the gaps and asks for a repaint, so Play has to follow a batch of
 * SetData calls. Painting derives the price range from the previous close and the slots up to the
 * last one stored, then lays the cross-hair and tip over the result. Mouse and keyboard share one
 * cursor slot, which the tip reads.
 */
#include "src/plotctl/PlotctlOL.h"

#include "src/newsmarks/BigNumber.h"
#include "src/plotctl/PlotDraw.h"
#include "src/plotctl/PlotResources.h"

#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kTop = 25, kLeft = 50, kBottom = 19, kRight = 50, kSpacing = 24;
constexpr COLORREF kGrid = RGB(128, 0, 0);
constexpr COLORREF kUp = RGB(255, 50, 50);
constexpr COLORREF kDown = RGB(0, 230, 0);
constexpr COLORREF kFlat = RGB(192, 192, 192);
constexpr COLORREF kYellow = RGB(192, 192, 0);

void TextAt(CDC* pDC, int x, int y, const char* text) {
    pDC->TextOut(x, y, text, static_cast<int>(std::strlen(text)));
}

}  // namespace

plotctlOL::plotctlOL() : CSizedChartWnd(nullptr, "__plotctlOL__", true) {
    // Gives the slots their time stamps at once, so the tip has a time to show even before Init is
    // called.
    ResetSlots();
    if (HBITMAP mark = plotctl::LoadPlotBitmap(plotctl::IDB_DISC_ACTIVE_BIG)) {
        m_pMark = new CBitmap;
        m_pMark->Attach(mark);
    }
}

plotctlOL::~plotctlOL() {
    ResetSlots();
    delete m_pMark;
}

void plotctlOL::ResetSlots() {
    for (int i = 0; i < kSlots; ++i) {
        // The whole record is cleared first, so price and volume are zero; FillGaps takes a price
        // of zero as the sign of a minute without data.
        m_slots[i] = tagmyMinuteData{};
        // 09:31 … 11:32, then 13:00 … 14:57, as HHMM00.
        const int minutes = i <= 121 ? 9 * 60 + 31 + i : 13 * 60 + (i - 122);
        m_slots[i].nTime = static_cast<uint32_t>((minutes / 60) * 10000 + (minutes % 60) * 100);
    }
}

int plotctlOL::Create(CWnd* parent, CRect rect, UINT id) {
    if (!CreateChart(parent, rect, id)) return 0;
    m_nId = id;
    m_hArrow = ::LoadCursor(nullptr, IDC_ARROW);
    ::SetCursor(m_hArrow);
    return 1;
}

// Starts a new day for a stock: prices, cursor and cross-hair from before are dropped. It does not
// repaint by itself; Play does that.
int plotctlOL::Init(tagStockItem& stock) {
    m_stock = stock;
    m_stock.szCode[sizeof m_stock.szCode - 1] = '\0';
    m_stock.szName[sizeof m_stock.szName - 1] = '\0';
    m_dMax = m_dMin = 0;
    m_nLast = 0;
    m_nCursor = 0;
    ResetSlots();
    m_bCross = false;
    m_bChanged = false;
    return 1;
}

// Seconds are dropped, then each session is counted in minutes. 10:15 gives 60 + 15 - 30 = 45 and
// 14:00 gives 60 + 120 = 180. Stamps up to 09:31 share slot 0, and those after 11:30 up to 13:00
// share slot 120.
int plotctlOL::SlotIndex(uint32_t t) {
    const uint32_t v = (t / 10000) * 10000 + ((t % 10000) / 100) * 100;
    const int hh = static_cast<int>(v / 10000), mm = static_cast<int>((v % 10000) / 100);
    int slot = 0;
    if (v <= 93100)
        slot = 0;
    else if (v <= 113000)
        slot = (hh - 9) * 60 + mm - 30;
    else if (v <= 130000)
        slot = 120;
    else if (v <= 150000)
        slot = (hh - 13) * 60 + mm + 120;
    else
        slot = 239;
    // 15:00 computes to 240, one past the end, so it is capped to 239 and shares that slot with
    // 14:59.
    return std::min(slot, kSlots - 1);
}

int plotctlOL::SetData(tagmyMinuteData& minute) {
    // The negated comparisons are deliberate in form: a NaN fails any comparison, so it is
    // rejected here along with prices and volumes that are too small.
    if (minute.nId == 0 || minute.nTime == 0 || !(minute.fPrice >= 0.0001f) || !(minute.fVolume >= 0) ||
        !std::isfinite(minute.fPrice) || !std::isfinite(minute.fVolume))
        return 0;
    const int slot = SlotIndex(minute.nTime);
    m_slots[slot] = minute;
    // This is the slot of the latest call, not the highest one seen, and drawing stops at it.
    // Records should therefore arrive in time order; a second record for the same minute replaces
    // the first.
    m_nLast = slot;
    m_bChanged = true;
    return 1;
}

// Carries the last known price forward, starting from the previous close. With 10.0 in slot 0,
// nothing in slot 1 and 10.2 in slot 2, slot 1 becomes 10.0 and slot 3 becomes 10.2. Only prices
// are filled; volumes of empty slots stay as they are.
void plotctlOL::FillGaps() {
    float carry = m_stock.fPreClose;
    // Slots 0 to last + 1, within the day.
    const int end = std::min(m_nLast + 1, kSlots - 1);
    for (int i = 0; i <= end; ++i) {
        if (m_slots[i].fPrice <= 0) m_slots[i].fPrice = carry;
        carry = m_slots[i].fPrice;
    }
}

int plotctlOL::Play() {
    // Gaps are filled only after new data. A repaint that comes between SetData and Play draws the
    // slots as they stand, gaps included.
    if (m_bChanged) {
        FillGaps();
        m_bChanged = false;
    }
    if (m_hWnd) Invalidate();
    return 1;
}

int plotctlOL::SetJueShaData(tagJueShaMinuteData&) {
    return m_jueSha.size() >= 6 ? 0 : 1;
}

// Rounds the half range up so that grid steps are whole price units. With n = 10 and u = 0.01,
// 0.05 becomes 0.1, 0.15 becomes 0.2, and 0.35 stays as it is. For positive n and u the result is
// above zero even when r is 0, so a flat day still has a range.
double plotctlOL::WidenHalfRange(double r, int n, double u) {
    if (n * u > r) return n * u;
    if (2 * n * u > r) return 2 * n * u;
    if (3 * n * u > r) return 3 * n * u;
    return r;
}

void plotctlOL::Layout(const CRect& client) {
    // The price area takes eight tenths of the height left between the margins. A height of 344
    // leaves 300, so price runs from 25 to 265 and volume from 267 to 325.
    const int H = client.bottom;
    m_rcPrice.SetRect(client.left + kLeft, client.top + kTop, client.right - kRight,
                      client.top + kTop + (H - kTop - kBottom) * 8 / 10);
    m_rcVolume.SetRect(m_rcPrice.left, m_rcPrice.bottom + 2, m_rcPrice.right, client.bottom - kBottom);
    m_rcText.SetRect(m_rcPrice.left + 22, client.top + 10, m_rcPrice.left + 222, m_rcPrice.top);
}

void plotctlOL::DrawChart(CDC* pDC, const CRect& client) {
    UpdateLayout(client);
    pDC->FillSolidRect(&client, RGB(0, 0, 0));
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    DrawTimeAxis(pDC);
    DrawCodeName(pDC);
    DrawGridAndLines(pDC);
    // Comes after the grid and lines because it combines its pen with the pixels already there.
    DrawCrossHair(pDC);
    DrawTip(pDC);
    pDC->SetBkMode(oldMode);
}

void plotctlOL::DrawTimeAxis(CDC* pDC) {
    CFont* oldFont = SelectAxisFont(pDC, 12);
    const UINT oldAlign = pDC->SetTextAlign(TA_CENTER);
    const COLORREF oldColor = pDC->SetTextColor(kUp);
    const COLORREF oldBk = pDC->SetBkColor(RGB(0, 0, 0));
    // Each eighth of the width stands for half an hour of trading. The lunch break takes no space,
    // so 13:00 sits in the middle. The last label uses the right edge itself, since eight
    // truncated eighths may fall short of it.
    const int w = m_rcVolume.Width() / 8, y = m_rcVolume.bottom, l = m_rcVolume.left;
    TextAt(pDC, l, y, "09:30");
    TextAt(pDC, l + 2 * w, y, "10:30");
    TextAt(pDC, l + 4 * w, y, "13:00");
    TextAt(pDC, l + 6 * w, y, "14:00");
    TextAt(pDC, m_rcVolume.right, y, "15:00");
    pDC->SetBkColor(oldBk);
    pDC->SetTextColor(oldColor);
    pDC->SetTextAlign(oldAlign);
    if (oldFont) pDC->SelectObject(oldFont);
}

void plotctlOL::DrawCodeName(CDC* pDC) {
    if (!m_stock.szCode[0] || !m_stock.szName[0]) return;
    plotctl::DrawAxisText(pDC, m_stock.szCode, m_rcText.left, m_rcText.top, 12, TA_CENTER, RGB(255, 255, 0));
    plotctl::DrawAxisText(pDC, m_stock.szName, m_rcText.left + 50, m_rcText.top, 12, TA_CENTER,
                          RGB(2, 226, 244));
}

void plotctlOL::DrawGridAndLines(CDC* pDC) {
    const int ph = m_rcPrice.Height(), vh = m_rcVolume.Height();
    if (m_rcPrice.IsRectEmpty() || m_rcVolume.IsRectEmpty() || m_stock.nDecimals < 0) return;
    // Halving before the division keeps both counts even, so one grid line falls on the middle. A
    // height of 240 gives 240 / 2 / 24 = 5, hence 10 rows. Areas too low for a row pair stop here,
    // before anything divides by n or m.
    const int n = (ph / 2 / kSpacing) * 2, m = (vh / 2 / kSpacing) * 2;
    if (n <= 0 || m <= 0) return;
    // A previous close below 0.0001 counts as absent. The range then starts from the first slot,
    // and the middle of the range replaces the close as the centre.
    const double P0 = m_stock.fPreClose;
    // Price range over the slots shown.
    double max = P0, min = P0 < 0.0001 ? m_slots[0].fPrice : P0;
    double vmax = m_slots[0].fVolume;
    for (int i = 0; i <= m_nLast && i < kSlots; ++i) {
        max = std::max(max, static_cast<double>(m_slots[i].fPrice));
        min = std::min(min, static_cast<double>(m_slots[i].fPrice));
        vmax = std::max(vmax, static_cast<double>(m_slots[i].fVolume));
    }
    const double u = std::pow(10.0, -m_stock.nDecimals);
    const double P = P0 < 0.0001 ? (min + max) / 2 : P0;
    // The larger of the two deviations is used on both sides, so the centre price stays on the
    // middle line.
    const double r = WidenHalfRange(std::max(std::fabs(max - P), std::fabs(min - P)), n, u);
    max = P + r;
    min = P - r;
    m_dMax = max;
    m_dMin = min;

    // Frame and grid.
    CBrush* oldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
    CPen frame(PS_SOLID, 1, kGrid);
    CPen* oldPen = pDC->SelectObject(&frame);
    // Rectangle leaves out its right and bottom edges, so one pixel is added on the right to meet
    // the grid. The null brush keeps the interior untouched.
    pDC->Rectangle(m_rcVolume.left, m_rcVolume.top, m_rcVolume.right + 1, m_rcVolume.bottom);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
    for (int k = 0; k < n; ++k) {
        const int y = m_rcPrice.top + ph * k / n;
        DrawSolidLine(pDC, 1, kGrid, m_rcPrice.left, y, m_rcPrice.right, y);
    }
    const int base = m_rcPrice.top + ph / 2;
    DrawSolidLine(pDC, 2, kGrid, m_rcPrice.left, base, m_rcPrice.right, base);
    for (int k = 0; k < m; ++k) {
        const int y = m_rcVolume.top + vh * k / m;
        DrawSolidLine(pDC, 1, kGrid, m_rcVolume.left, y, m_rcVolume.right, y);
    }
    const int pw = m_rcPrice.Width();
    for (int k = 0; k <= 8; ++k) {
        const int x = m_rcPrice.left + pw * k / 8;
        // Even lines mark whole hours of trading and are solid; odd ones mark the half hours and
        // are dashed.
        if (k % 2 == 0)
            DrawSolidLine(pDC, 1, kGrid, x, m_rcPrice.top, x, m_rcVolume.bottom);
        else
            DrawDashLine(pDC, 1, kGrid, x, m_rcPrice.top, x, m_rcVolume.bottom);
    }

    // Price and change labels.
    CFont* oldFont = SelectAxisFont(pDC, 12);
    const UINT oldAlign = pDC->GetTextAlign();
    const COLORREF oldColor = pDC->GetTextColor();
    char text[64];
    for (int k = 1; k <= n; ++k) {
        // Counts up from the bottom, whose own line gets no label. With P = 10, r = 0.1 and n =
        // 10, k = 1 gives 9.92, k = 5 gives 10.00 and k = 10 gives 10.10.
        double value = (P - r) + k * 2 * r / n;
        const int y = m_rcPrice.top + (n - k) * ph / n - 7;
        pDC->SetTextColor(value - P > 0.0001 ? kUp : value - P < -0.0001 ? kDown : kFlat);
        // A tiny negative value, such as a rounding remainder, would print with a minus sign
        // before zeros, so it is shown as plain 0.
        const double shown = (value < 0 && value > -0.51 * u) ? 0 : value;
        std::snprintf(text, sizeof text, "%.*f", m_stock.nDecimals, shown);
        pDC->SetTextAlign(TA_RIGHT);
        TextAt(pDC, m_rcPrice.left - 1, y, text);
        // The change is printed without a sign; the colour chosen above carries the direction. A
        // centre price near zero gives 0 instead of a division by it.
        double change = P <= 0.0001 ? 0 : std::fabs(value - P) * 100 / P;
        if (change > 10.5) change = 10;
        std::snprintf(text, sizeof text, "%.2f%%", change);
        pDC->SetTextAlign(TA_LEFT);
        TextAt(pDC, m_rcPrice.right + 3, y, text);
    }
    pDC->SetTextColor(kYellow);
    pDC->SetTextAlign(TA_LEFT);
    for (int k = 1; k <= m; ++k) {
        // Labels are in hundreds of the stored volume: vmax = 50000 with m = 2 gives 250 and 500.
        // From one million on, the shorter format is tried, with the plain number as the fallback.
        const double value = k * (vmax / 100) / m;
        if (value < 1000000)
            std::snprintf(text, sizeof text, "%.0f", value);
        else if (!g_MyFormatBigNumber(text, 8, value))
            std::snprintf(text, sizeof text, "%.0f", value);
        TextAt(pDC, m_rcVolume.right + 2, m_rcVolume.top + (m - k) * vh / m - 7, text);
    }
    // Text state is restored here and not at the end, because the function returns below when
    // there are no two slots to join.
    pDC->SetTextColor(oldColor);
    pDC->SetTextAlign(oldAlign);
    if (oldFont) pDC->SelectObject(oldFont);

    // Lines.
    if (m_nLast < 1) return;
    const bool spread = max - min > 0.0001;
    // Divides by the range, so callers check spread first. The result is kept one pixel inside the
    // price area so that lines do not cover its borders.
    auto yOf = [&](double v) {
        int y = platform::PixelOf(ph * (max - v) / (max - min) + m_rcPrice.top);
        if (y <= m_rcPrice.top) y = m_rcPrice.top + 1;
        if (y >= m_rcPrice.bottom) y = m_rcPrice.bottom - 1;
        return y;
    };
    // Both lines start on the middle line at the left edge, and slot 0 has the same x, so the
    // first segment is vertical, from the centre price to the first price.
    CPoint prevPrice(m_rcPrice.left, base), prevAvg(m_rcPrice.left, base);
    double average = P0;
    int prevX = m_rcPrice.left;
    for (int i = 0; i <= m_nLast && i < kSlots; ++i) {
        const double price = m_slots[i].fPrice;
        const int x = m_rcPrice.left + pw * i / (kSlots - 1);
        const bool inRange = min <= price && price <= max;
        if (m_slots[i].fMark != 0 && m_pMark && m_pMark->GetSafeHandle())
            DrawMaskedBitmap(pDC->GetSafeHdc(), prevX - 6, prevPrice.y - 4,
                             static_cast<HBITMAP>(m_pMark->GetSafeHandle()), RGB(255, 255, 255));
        if (inRange && spread) {
            const CPoint next(x, yOf(price));
            DrawSolidLine(pDC, 1, kFlat, prevPrice.x, prevPrice.y, next.x, next.y);
            prevPrice = next;
        }
        // A plain mean of the prices so far, not weighted by volume. At i = 0 the starting value
        // is multiplied by zero and drops out; prices 10.0, 10.2 and 10.4 give 10.0, 10.1 and
        // 10.2.
        average = (i * average + price) / (i + 1);
        if (min <= average && average <= max && inRange && spread) {
            const CPoint next(x, yOf(average));
            DrawSolidLine(pDC, 1, kYellow, prevAvg.x, prevAvg.y, next.x, next.y);
            prevAvg = next;
        }
        // Stored volumes are taken as running totals, so a bar shows the difference from the slot
        // before: 500 followed by 650 draws 150. A negative difference draws no bar.
        const double v = i == 0 ? 0 : static_cast<double>(m_slots[i].fVolume) - m_slots[i - 1].fVolume;
        if (v >= 0 && v <= vmax && vmax > 0.0001 && inRange)
            DrawSolidLine(pDC, 1, kYellow, x, m_rcVolume.bottom - 1, x,
                          platform::PixelOf(m_rcVolume.bottom - vh * v / vmax));
        prevX = x;
    }
}

void plotctlOL::DrawCrossHair(CDC* pDC) {
    if (!m_bCross) return;
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* oldPen = pDC->SelectObject(&pen);
    // XOR with white inverts the pixels below, so the lines stand out on both the black background
    // and the coloured curves.
    const int oldRop = pDC->SetROP2(R2_XORPEN);
    pDC->MoveTo(m_mouse.x, m_rcPrice.top);
    pDC->LineTo(m_mouse.x, m_rcVolume.bottom);
    pDC->MoveTo(m_rcPrice.left, m_mouse.y);
    pDC->LineTo(m_rcPrice.right, m_mouse.y);
    pDC->SetROP2(oldRop);
    pDC->SelectObject(oldPen);
}

void plotctlOL::DrawTip(CDC* pDC) {
    if (m_nCursor < 0 || m_nCursor >= kSlots) return;
    const tagmyMinuteData& s = m_slots[m_nCursor];
    const int start = m_rcText.left + 85, end = m_rcClient.right, y = m_rcText.top;
    CFont* oldFont = SelectAxisFont(pDC, 12);
    const UINT oldAlign = pDC->SetTextAlign(TA_LEFT);
    const COLORREF oldColor = pDC->SetTextColor(kFlat);
    char text[96];
    // Dropping the seconds turns a stamp of 93100 into 931. The price and volume parts below are
    // drawn only if their starting columns lie inside the client area.
    std::snprintf(text, sizeof text, "时间=%u", s.nTime / 100);
    TextAt(pDC, start, y, text);
    if (start + 65 < end) {
        std::snprintf(text, sizeof text, "价格=%.*f", std::max(0, m_stock.nDecimals), s.fPrice);
        TextAt(pDC, start + 65, y, text);
    }
    if (start + 135 < end) {
        char volume[64];
        if (!g_MyFormatBigNumber(volume, 8, s.fVolume)) std::snprintf(volume, sizeof volume, "0");
        std::snprintf(text, sizeof text, "成交量=%s", volume);
        TextAt(pDC, start + 135, y, text);
    }
    pDC->SetTextColor(oldColor);
    pDC->SetTextAlign(oldAlign);
    if (oldFont) pDC->SelectObject(oldFont);
}

void plotctlOL::PickMinute(CPoint point) {
    const CRect area(m_rcPrice.left, m_rcPrice.top, m_rcPrice.right, m_rcVolume.bottom);
    if (!area.PtInRect(point)) return;
    const int pw = m_rcPrice.Width();
    for (int k = 0; k < kSlots; ++k) {
        const int x = m_rcPrice.left + pw * (k + 1) / kSlots;
        // Each slot owns a strip three pixels wide. Where strips overlap in a narrow chart, the
        // lowest slot wins; in a wide chart a point between strips leaves the cursor where it was.
        if (point.x >= x && point.x <= x + 2) {
            if (k != m_nCursor) {
                m_nCursor = k;
                Invalidate();
            }
            return;
        }
    }
}

void plotctlOL::OnMouseMove(UINT nFlags, CPoint point) {
    ::SetCursor(m_hArrow ? m_hArrow : ::LoadCursor(nullptr, IDC_ARROW));
    // Only the position is stored here. An active cross-hair follows at the next repaint, which
    // PickMinute requests when the slot changes.
    m_mouse = point;
    if (m_rcClient.PtInRect(point)) PickMinute(point);
    CWnd::OnMouseMove(nFlags, point);
}

void plotctlOL::OnLButtonDown(UINT nFlags, CPoint point) {
    PickMinute(point);
    CWnd::OnLButtonDown(nFlags, point);
}

void plotctlOL::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (m_rcPrice.PtInRect(point)) {
        m_bCross = !m_bCross;
        Invalidate();
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

void plotctlOL::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_LEFT || nChar == VK_RIGHT) {
        // A cursor outside the day re-enters at the end for Left and at the start for Right. At
        // either end the clamp holds it in place, with no wrap-around.
        int minute = m_nCursor;
        if (minute < 0 || minute >= kSlots)
            minute = nChar == VK_LEFT ? kSlots - 1 : 0;
        else
            minute += nChar == VK_LEFT ? -1 : 1;
        m_nCursor = std::clamp(minute, 0, kSlots - 1);
        // Moves the vertical line of the cross-hair along with the cursor slot; its horizontal
        // line stays at the last mouse height.
        m_mouse.x = m_rcPrice.left + m_rcPrice.Width() * m_nCursor / kSlots;
        Invalidate();
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}
