/*
 * Draws a zoomable price chart with four lines over time and handles its mouse input. SetSeries
 * sorts and stores the records of one series and resets its ZoomRange; SelectSeries makes a series
 * current and fits both axes to it. Painting and mouse handlers work through m_pCurrent, whose
 * range is counted in record indexes, and VisibleRecords turns that range into the indexes to
 * draw. Every change of the range has to be followed by UpdateDateTicks, which moves the x axis,
 * and by Invalidate, which brings the repaint. DrawContent sets the pixel side of the axes before
 * any line or tick is drawn.
 */
#include "src/valueplots/DynamicValueWnd.h"

#include "src/valueplots/ChartDrawing.h"
#include "src/valueplots/ValueplotsResources.h"

#include "platform/core/NumberCast.h"
#include "platform/core/Time.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Input.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Tolerance for treating two zoom factors, record positions or price limits as equal.
constexpr double kNear = 0.001;

// The exchange's date of a record as year, month (1-12) and day; zeros when it cannot be
// converted.
void LocalDate(int64_t time, int* year, int* month, int* day) {
    *year = *month = *day = 0;
    const struct tm local = platform::ExchangeTm(static_cast<time_t>(time));
    // A real day of the month starts at 1, so 0 marks a failed conversion and the three zeros
    // stay.
    if (local.tm_mday == 0) return;
    *year = local.tm_year + 1900;
    *month = local.tm_mon + 1;
    *day = local.tm_mday;
}

// The separate declaration carries the attribute that lets the compiler check the arguments
// against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf into a string of whatever length the text needs (names come from the client).
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring call uses up args, so the writing call needs its own copy.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (length > 0) {
        // One byte more than the text, because vsnprintf also writes a terminating zero; the
        // second resize cuts it off again. A negative length, which reports a format error, skips
        // this block and gives an empty string.
        out.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<size_t>(length));
    }
    va_end(again);
    return out;
}

CSize Extent(CDC* dc, const std::string& text) {
    return dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
}

// A record index from an axis value: truncated, plus one when the fraction passes a half.
int RoundIndex(double v) {
    const int r = platform::PixelOf(v);
    // Exactly one half stays down: 4.5 gives 4 and 4.6 gives 5.
    return v - r > 0.5 ? r + 1 : r;
}

}  // namespace

// ---- ZoomRange --------------------------------------------------------------------------------

void ZoomRange::RecomputeVisible() {
    // At full zoom the whole range is shown whatever the centre is. Setting zoom to exactly 1
    // keeps later multiplications from starting at a value slightly off.
    if (zoom > 1 || std::fabs(zoom - 1) < kNear) {
        visibleLow = low;
        visibleHigh = high;
        zoom = 1;
        return;
    }
    // w is half the visible width, cut off at the ends of the range. For 0 to 100 with centre 50,
    // zoom 0.7 gives w = 70 and still shows everything, while 0.49 shows 1 to 99.
    const double w = (high - low) * zoom;
    visibleLow = std::max(low, centre - w);
    visibleHigh = std::min(high, centre + w);
}

// Moves the visible part by d records, towards high when forward and towards low otherwise. The
// direction comes from the flag alone, so a negative d is ignored.
void ZoomRange::Pan(double d, bool forward) {
    if (d < 0) return;
    double shift;
    if (forward) {
        if (std::fabs(visibleHigh - high) < kNear) return;
        // The shift is cut to the distance left, so the window keeps its width at the end. With 70
        // to 95 visible out of 0 to 100, a d of 10 becomes 5 and gives 75 to 100.
        shift = visibleHigh + d > high ? high - visibleHigh : d;
    } else {
        if (std::fabs(visibleLow - low) < kNear) return;
        shift = visibleLow - d < low ? -(visibleLow - low) : -d;
    }
    visibleLow = std::max(visibleLow + shift, low);
    visibleHigh = std::min(visibleHigh + shift, high);
    // A window touching an end is widened to at least minWidth. In a range shorter than minWidth
    // this would overshoot, so the limits are applied again below.
    if (std::fabs(visibleLow - low) < kNear)
        visibleHigh = std::max(low + minWidth, visibleHigh);
    else if (std::fabs(visibleHigh - high) < kNear)
        visibleLow = std::min(high - minWidth, visibleLow);
    visibleLow = std::max(visibleLow, low);
    visibleHigh = std::min(visibleHigh, high);
    // RecomputeVisible builds its window around centre, so without this line the next zoom would
    // jump back to the place before the pan.
    centre = visibleLow + (visibleHigh - visibleLow) * 0.5;
}

// ---- CDynamicValue_rect -----------------------------------------------------------------------

CRect CDynamicValue_rect::GetBottomBand(LPRECT rc) {
    *rc = RECT{m_rect.left, m_rect.bottom, m_rect.right, m_rect.bottom};
    return CRect(*rc);
}

// The result goes out both through rc and as the return value. The strip is 2 pixels high, lies
// directly above the bottom edge and ends 5 pixels short of the right edge.
CRect CDynamicValue_rect::GetLowerBand(LPRECT rc) {
    RECT b;
    GetBottomBand(&b);
    *rc = RECT{b.left, b.top - 2, b.right - 5, b.top};
    return CRect(*rc);
}

// The column is 25 pixels wide and starts 36 pixels below the top, which leaves the 32-pixel title
// band free.
CRect CDynamicValue_rect::GetLeftColumn(LPRECT rc) {
    RECT b;
    GetBottomBand(&b);
    *rc = RECT{m_rect.left, m_rect.top + 36, m_rect.left + 25, b.top};
    return CRect(*rc);
}

// ---- CDynamicValue_wnd ------------------------------------------------------------------------

CDynamicValue_wnd::CDynamicValue_wnd() : CValueChartWnd(7, 6) {
    // A record with the current time and zero prices, so that the readout row has a date to show
    // before any data arrives.
    const DYNAMIC_VALUE_DATA now{static_cast<int64_t>(std::time(nullptr)), 0, 0, 0, 0};
    for (ValueSeries& s : m_series) s.shown = now;

    DYNAMIC_VALUE_ATTR& a = m_attr;
    // Called first so that the assignments below win over the shared defaults.
    valueplots::SetFrameDefaults(a);
    a.plot_color = RGB(10, 10, 10);
    a.title_top_color = RGB(160, 210, 160);
    a.title_bottom_color = RGB(160, 210, 160);
    a.legend_color = RGB(200, 200, 200);
    a.axis_color = RGB(203, 200, 200);
    a.spare_color_1 = RGB(192, 192, 0);
    a.spare_color_2 = RGB(140, 140, 20);
    a.spare_color_3 = RGB(30, 30, 30);
    a.pressed_icon_color = RGB(50, 150, 50);
    a.close_color = RGB(220, 220, 200);
    a.fair_color = RGB(49, 150, 59);
    a.warning_color = RGB(50, 30, 180);
    a.undervalued_color = RGB(220, 0, 0);
    a.name_color = RGB(234, 207, 0);
    a.cross_color = RGB(160, 210, 160);
    a.caption_color = RGB(160, 160, 160);
    a.readout_date_color = RGB(200, 200, 200);
    valueplots::CreateChartFont(a.date_font, 13);
    valueplots::CreateChartFont(a.spare_font, 13);
    valueplots::CreateChartFont(a.readout_font, 13);
    using namespace valueplots;
    LoadLibraryBitmaps({
        {&a.zoom_out_bitmap, IDB_ZOOM_OUT},
        {&a.zoom_in_bitmap, IDB_ZOOM_IN},
        {&a.hand_bitmap, IDB_HAND},
        {&a.hand_on_bitmap, IDB_HAND_ON},
        {&a.stock_button_bitmap, IDB_STOCK_BUTTON},
        {&a.stock_button_selected_bitmap, IDB_STOCK_BUTTON_SELECTED},
        {&a.industry_button_bitmap, IDB_INDUSTRY_BUTTON},
        {&a.industry_button_selected_bitmap, IDB_INDUSTRY_BUTTON_SELECTED},
        {&a.market_button_bitmap, IDB_MARKET_BUTTON},
        {&a.market_button_selected_bitmap, IDB_MARKET_BUTTON_SELECTED},
    });
}

CDynamicValue_wnd::~CDynamicValue_wnd() {
    // The window goes before the data its paints read.
    if (m_hWnd) DestroyWindow();
}

// With the records gone VisibleRecords returns false, so later paints draw neither price lines nor
// date ticks until SetSeries is called again. The result is 1 in every case.
int CDynamicValue_wnd::Init() {
    ClearData();
    for (ValueSeries& s : m_series) s.records.clear();
    m_names[1].Assign("");
    return 1;
}

// Replaces the records of one series with a sorted copy and shows all of them again. An empty list
// clears the records but leaves the range, the price limits and the shown record as they were.
void CDynamicValue_wnd::SetSeries(int index, const std::vector<DYNAMIC_VALUE_DATA>& records) {
    if (index < 0 || index >= kSeriesCount) return;
    ValueSeries& s = m_series[index];
    s.records = records;
    // Drawing, panning and the readout use the position in this vector as the time axis, so the
    // records must be in ascending time. Records with equal times may end up in either order.
    std::sort(s.records.begin(), s.records.end(),
              [](const DYNAMIC_VALUE_DATA& a, const DYNAMIC_VALUE_DATA& b) { return a.time < b.time; });
    if (s.records.empty()) return;

    const double n = static_cast<double>(s.records.size());
    // The range runs from 0 to the record count, not to the last index: 200 records give 0 to 200
    // with centre 100. VisibleRecords cuts the upper end back to 199.
    s.range.low = 0;
    s.range.high = n;
    s.range.centre = n / 2;
    s.range.zoom = 1;
    s.range.RecomputeVisible();

    // The limits cover all four prices, since the four lines share one axis.
    double lowest = s.records.front().close_price, highest = lowest;
    for (const DYNAMIC_VALUE_DATA& r : s.records) {
        for (double price : {r.close_price, r.fair_price, r.warning_price, r.undervalued_price}) {
            lowest = std::min(lowest, price);
            highest = std::max(highest, price);
        }
    }
    // Leaves a margin above and below the lines: prices from 10 to 20 give an axis from 9.5 to 21.
    s.valueTop = highest * 1.05;
    s.valueBottom = lowest * 0.95;
    s.shown = s.records.back();
    // Stored before the test below, so that a series which was made current while still empty is
    // recognised and its axes are fitted now.
    s.index = index;
    if (m_pCurrent && m_pCurrent->index == index) {
        SelectSeries(index);
        if (m_hWnd) Invalidate(TRUE);
    }
}

// Needs a current series. Limits that coincide, as when every price is 0, are replaced in the
// series itself by 0 and 10 so that the step does not become 0. Limits of 9.5 and 21 give a step
// of about 1.92.
void CDynamicValue_wnd::FitPriceAxis() {
    ValueSeries& s = *m_pCurrent;
    if (std::fabs(s.valueTop - s.valueBottom) < kNear) {
        s.valueTop = 10;
        s.valueBottom = 0;
    }
    m_yAxis.SetRange(s.valueBottom, (s.valueTop - s.valueBottom) / 6);
}

void CDynamicValue_wnd::SelectSeries(int index) {
    if (index < 0 || index >= kSeriesCount) return;
    m_nSelectedButton = index;
    // Has to come before the two calls below, which read the series through m_pCurrent. An index
    // out of range has already returned and leaves the selection alone.
    m_pCurrent = &m_series[index];
    FitPriceAxis();
    UpdateDateTicks();
    m_nPressedIcon = -1;
    m_pCurrent->name = &m_names[index];
    if (m_hWnd) Invalidate(TRUE);
}

// The parameters come in the order 0, 2, 1, so arguments passed in index order would swap the last
// two names.
void CDynamicValue_wnd::SetSeriesNames(const char* series0, const char* series2, const char* series1) {
    const std::pair<int, const char*> order[] = {{1, series1}, {2, series2}, {0, series0}};
    for (const auto& [index, text] : order) SetSeriesName(index, text);
}

void CDynamicValue_wnd::SetSeriesName(int index, const char* name) {
    if (index < 0 || index >= kSeriesCount) return;
    m_names[index].Assign(name);
    if (m_pCurrent && m_pCurrent->index == index) m_pCurrent->name = &m_names[index];
}

// Gives the first and last record index to draw, both inclusive and valid for records. Without a
// current series or records it returns false and leaves the outputs unset, so callers must test
// the result.
bool CDynamicValue_wnd::VisibleRecords(int* first, int* last) const {
    if (!m_pCurrent || m_pCurrent->records.empty()) return false;
    const int n = static_cast<int>(m_pCurrent->records.size());
    const ZoomRange& z = m_pCurrent->range;
    *first = std::clamp(static_cast<int>(z.visibleLow), 0, n - 1);
    *last = std::clamp(RoundIndex(z.visibleHigh), *first, n - 1);
    return true;
}

void CDynamicValue_wnd::UpdateDateTicks() {
    int first, last;
    if (!VisibleRecords(&first, &last)) return;
    // The number of date intervals follows the visible records, from 2 up to 7. Records 0 to 199
    // give 7 intervals of about 28.4 records; records 0 to 4 give 4 intervals of one record.
    const int d = last - first;
    const int count = std::clamp(d, 2, 7);
    m_xAxis.count = count;
    m_xAxis.SetRange(first, static_cast<double>(d) / count);
}

// With m_rect at (0, 0, W, H) this is (65, 39, W - 20, H - 22). The axis painters, the cross and
// the mouse tests use these numbers or close ones as literals, so a change here has to be carried
// over to them.
CRect CDynamicValue_wnd::PlotRect() {
    RECT column, lower;
    m_pRect->GetLeftColumn(&column);
    m_pRect->GetLowerBand(&lower);
    return CRect(column.right + 40, column.top + 3, lower.right - 15, lower.top - 20);
}

void CDynamicValue_wnd::DrawContent(CDC* dc) {
    if (!dc) return;
    if (!m_pCurrent) {
        // The first paint shows the stock and asks for another paint.
        m_nSelectedButton = 1;
        m_pCurrent = &m_series[1];
        FitPriceAxis();
        UpdateDateTicks();
        m_nPressedIcon = -1;
        m_pCurrent->name = &m_names[1];
        if (m_hWnd) Invalidate(TRUE);
    }
    // PlotRect is derived from this rectangle, so it has to be brought up to date first.
    m_pRect->UpdateRect();
    dc->SetBkMode(TRANSPARENT);
    const int W = Width(), H = Height();
    const CRect plot = PlotRect();
    dc->FillSolidRect(CRect(0, 0, W, H), m_attr.back_color);
    dc->FillSolidRect(CRect(0, 32, W, H), m_attr.panel_color);
    dc->FillSolidRect(&plot, m_attr.plot_color);
    m_xAxis.SetPixels(plot.left, plot.right - plot.left);
    // The origin is the bottom of the plot, with the height as the axis length, so that higher
    // prices are drawn further up.
    m_yAxis.SetPixels(plot.bottom, plot.bottom - plot.top);

    DrawTitleBand(dc);
    DrawPriceLines(dc);
    DrawPriceAxis(dc);
    DrawDateAxis(dc);
    DrawTitle(dc);
    DrawLegendRow(dc);

    valueplots::UseChartText(dc, m_attr.caption_font, m_attr.caption_color);
    RECT column;
    m_pRect->GetLeftColumn(&column);
    valueplots::DrawVerticalCaption(dc, "收盘价", CRect(column), 2);

    // The cross starts at y 54, below the top of the readout row at 39, so it is hidden while the
    // mouse is in that upper strip.
    if (m_pCurrent->tracking && CRect(65, 54, W - 19, H - 22).PtInRect(m_ptLastMouse)) {
        CPen pen(PS_SOLID, 1, m_attr.cross_color);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(65, m_ptLastMouse.y);
        dc->LineTo(W - 19, m_ptLastMouse.y);
        dc->MoveTo(m_ptLastMouse.x, 54);
        dc->LineTo(m_ptLastMouse.x, H - 22);
        dc->SelectObject(old);
    }

    // Drawn last so that no fill or text covers it.
    valueplots::DrawTitleRule(dc, CRect(0, 0, W, H), m_attr.title_line_color);
}

void CDynamicValue_wnd::DrawTitleBand(CDC* dc) {
    const int W = Width();
    // The default top and bottom colours are the same, so the band looks plain until one of them
    // is changed.
    valueplots::FillStepGradient(dc, CRect(0, 0, W, 32), m_attr.title_top_color, m_attr.title_bottom_color,
                                 valueplots::GradientRun::Down);
    CDC mem;
    if (!mem.CreateCompatibleDC(dc)) return;
    CBitmap* old = nullptr;
    // Selects an image if it was loaded; on false the caller skips its copy. Only the first
    // replaced bitmap is kept in old, because the later ones are images of the attribute record
    // and not the DC's own bitmap.
    auto select = [&](CBitmap& bitmap) {
        if (!bitmap.GetSafeHandle()) return false;
        CBitmap* previous = mem.SelectObject(&bitmap);
        if (!old) old = previous;
        return true;
    };
    // The row is the series index and the button index at once: OnLButtonUp selects series i for
    // ButtonRect(i). The second column holds the selected look.
    CBitmap* buttons[2][2] = {
        {&m_attr.market_button_bitmap, &m_attr.market_button_selected_bitmap},
        {&m_attr.stock_button_bitmap, &m_attr.stock_button_selected_bitmap},
    };
    for (int i = 0; i < 2; ++i) {
        const CRect rc = ButtonRect(i);
        if (select(*buttons[i][m_nSelectedButton == i ? 1 : 0]))
            dc->BitBlt(rc.left, rc.top, 61, 23, &mem, 0, 0, SRCCOPY);
    }
    // The order has to match the IconRect tests in OnLButtonUp: 0 zooms out, 1 zooms in and 2
    // switches the hand.
    CBitmap* icons[3] = {&m_attr.zoom_out_bitmap, &m_attr.zoom_in_bitmap,
                         m_pCurrent->dragMode ? &m_attr.hand_on_bitmap : &m_attr.hand_bitmap};
    for (int j = 0; j < 3; ++j) {
        const CRect rc = IconRect(W, j);
        // OnLButtonDown stores 3 for the hand, so only the two zoom icons get this background; the
        // hand shows its state through its own image.
        if (m_nPressedIcon == j) dc->FillSolidRect(&rc, m_attr.pressed_icon_color);
        if (select(*icons[j]))
            dc->TransparentBlt(rc.left, rc.top, 30, 28, &mem, 0, 0, 30, 28, RGB(87, 87, 87));
    }
    if (old) mem.SelectObject(old);
}

void CDynamicValue_wnd::DrawPriceLines(CDC* dc) {
    int first, last;
    if (!VisibleRecords(&first, &last)) return;
    struct Line {
        double DYNAMIC_VALUE_DATA::*price;
        int width;
        COLORREF color;
    };
    // Later entries are drawn over earlier ones, which puts the thicker closing price line on top.
    const Line lines[] = {
        {&DYNAMIC_VALUE_DATA::warning_price, 1, m_attr.warning_color},
        {&DYNAMIC_VALUE_DATA::fair_price, 1, m_attr.fair_color},
        {&DYNAMIC_VALUE_DATA::undervalued_price, 1, m_attr.undervalued_color},
        {&DYNAMIC_VALUE_DATA::close_price, 2, m_attr.close_color},
    };
    const int bottom = platform::PixelOf(m_yAxis.origin);
    for (const Line& line : lines) {
        CPen pen(PS_SOLID, line.width, line.color);
        CPen* old = dc->SelectObject(&pen);
        // The first record only sets the pen position, so a single visible record draws no line.
        for (int i = first; i <= last; ++i) {
            const int x = platform::PixelOf(m_xAxis.ValueToPixel(i));
            int y = platform::PixelOf(m_yAxis.ValueToPixel(m_pCurrent->records[i].*line.price));
            if (y >= bottom) y -= 1;  // keeps the line off the date axis
            if (i == first)
                dc->MoveTo(x, y);
            else
                dc->LineTo(x, y);
        }
        dc->SelectObject(old);
    }
}

void CDynamicValue_wnd::DrawPriceAxis(CDC* dc) {
    const int H = Height();
    CPen pen(PS_SOLID, 1, m_attr.axis_color);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(65, 39);
    dc->LineTo(65, H - 22);
    valueplots::UseChartText(dc, m_attr.value_font, m_attr.axis_color);
    // One tick more than there are intervals, as both ends of the axis are marked.
    for (int k = 0; k <= m_yAxis.count; ++k) {
        const int y = platform::PixelOf(m_yAxis.Tick(k));
        dc->MoveTo(65, y);
        dc->LineTo(62, y);
        const std::string label = Format("%.0f", m_yAxis.start + k * m_yAxis.step);
        const CSize size = Extent(dc, label);
        // Right-aligned so that each label ends at x 59, 3 pixels before the tick, and centred on
        // the tick's height.
        dc->TextOut(59 - size.cx, y - size.cy / 2, label.c_str(), static_cast<int>(label.size()));
    }
    dc->SelectObject(old);
}

void CDynamicValue_wnd::DrawDateAxis(CDC* dc) {
    const int W = Width(), H = Height();
    CPen pen(PS_SOLID, 1, m_attr.axis_color);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(65, H - 22);
    dc->LineTo(W - 20, H - 22);
    valueplots::UseChartText(dc, m_attr.date_font, m_attr.axis_color);
    int first, last;
    if (VisibleRecords(&first, &last)) {
        const int n = static_cast<int>(m_pCurrent->records.size());
        std::string label;  // the previous tick's, for ticks that fall on no record
        for (int k = 0; k <= m_xAxis.count; ++k) {
            // The tick position is turned into the nearest record and back into a pixel, so the
            // mark stands at the record whose date is printed and not between two records.
            const int r = RoundIndex(m_xAxis.PixelToValue(m_xAxis.Tick(k)));
            const int x = platform::PixelOf(m_xAxis.ValueToPixel(r));
            dc->MoveTo(x, H - 22);
            dc->LineTo(x, H - 19);
            if (r >= 0 && r < n) {
                int year, month, day;
                LocalDate(m_pCurrent->records[r].time, &year, &month, &day);
                label = Format("%d-%d-%d", year, month, day);
            }
            // A four-digit year shows as two digits; the label is centred as if it had four.
            const std::string shown = label.size() > 2 ? label.substr(2) : std::string();
            int tx = x - Extent(dc, label).cx / 2;
            if (k == m_xAxis.count) tx -= 6;
            dc->TextOut(tx, H - 16, shown.c_str(), static_cast<int>(shown.size()));
        }
    }
    dc->SelectObject(old);
}

void CDynamicValue_wnd::DrawTitle(CDC* dc) {
    const int W = Width();
    valueplots::SelectChartFont(dc, m_attr.title_font);
    const char* name = m_pCurrent->name ? m_pCurrent->name->Text() : nullptr;
    const std::string title = name ? Format("%s - %s", name, "动态估值") : std::string("动态估值");
    const CSize size = Extent(dc, title);
    // Centres the title between x 203 and W - 103. With W = 800 and a text 100 wide the free space
    // is 394, so it starts at 400; a text too long for the space starts at 203 and is cut with an
    // ellipsis.
    int x = 203 + std::max(0, (W - 103 - 203 - static_cast<int>(size.cx)) / 2);
    const int y = (32 - size.cy) / 2;
    // Three pieces because each has its own colour. With a name they join to exactly the measured
    // title.
    const std::pair<std::string, COLORREF> pieces[] = {
        {name ? Format("%s ", name) : std::string(" "), m_attr.name_color},
        {"- ", RGB(64, 202, 20)},
        {"动态估值", m_attr.title_color},
    };
    for (const auto& [text, color] : pieces) {
        dc->SetTextColor(color);
        CRect rc(x, y, W - 103, 32);
        dc->DrawText(text.c_str(), static_cast<int>(text.size()), &rc, DT_VCENTER | DT_END_ELLIPSIS);
        x += Extent(dc, text).cx;
    }
}

void CDynamicValue_wnd::DrawLegendRow(CDC* dc) {
    const int W = Width(), H = Height();
    valueplots::SelectChartFont(dc, m_attr.readout_font);
    const DYNAMIC_VALUE_DATA& r = m_pCurrent->shown;
    int year, month, day;
    LocalDate(r.time, &year, &month, &day);
    // minimum is the least distance to the next piece. It keeps the columns still while the
    // numbers change: texts narrower than their minimum start at 75, 165, 285, 405 and 525.
    struct Piece {
        std::string text;
        COLORREF color;
        int minimum;
    };
    const Piece pieces[] = {
        {Format(" %d-%d-%d ", year, month, day), m_attr.readout_date_color, 90},
        {Format("收盘价 %.2f ", r.close_price), m_attr.close_color, 120},
        {Format("警戒价格 %.2f ", r.warning_price), m_attr.warning_color, 120},
        {Format("合理价格 %.2f ", r.fair_price), m_attr.fair_color, 120},
        {Format("低估价格 %.2f ", r.undervalued_price), m_attr.undervalued_color, 0},
    };
    int left = 75;
    for (const Piece& p : pieces) {
        dc->SetTextColor(p.color);
        CRect rc(left, 39, W - 20, H - 22);
        dc->DrawText(p.text.c_str(), static_cast<int>(p.text.size()), &rc, DT_END_ELLIPSIS);
        left += std::max(static_cast<int>(Extent(dc, p.text).cx), p.minimum);
    }
}

// ---- Mouse ------------------------------------------------------------------------------------

void CDynamicValue_wnd::DragPan() {
    // Dragging is noted on any button press, so the hand mode is what decides whether the chart
    // moves.
    if (!m_bDragging || !m_pCurrent || !m_pCurrent->dragMode) return;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    if (cursor.x == m_ptLastCursor.x) return;
    // Both positions are in screen coordinates; the window's offset drops out in the difference,
    // which leaves a distance in records.
    const double d = m_xAxis.PixelToValue(cursor.x) - m_xAxis.PixelToValue(m_ptLastCursor.x);
    // Dragging to the right brings older records into view.
    if (d >= 0)
        m_pCurrent->range.Pan(d, false);
    else
        m_pCurrent->range.Pan(-d, true);
    UpdateDateTicks();
    Invalidate(TRUE);
}

void CDynamicValue_wnd::OnLButtonDown(UINT nFlags, CPoint point) {
    const int W = Width();
    // The codes stored for the three icons. The hand's 3 matches no icon in DrawTitleBand but
    // differs from -1, so OnLButtonUp still repaints after the hand was switched.
    const int pressed[3] = {0, 1, 3};
    for (int j = 0; j < 3; ++j) {
        if (IconRect(W, j).PtInRect(point)) {
            m_nPressedIcon = pressed[j];
            Invalidate(TRUE);
        }
    }
    m_bDragging = true;
    ::GetCursorPos(&m_ptLastCursor);
    // Capture brings the button release here even when the mouse has left the window, so the drag
    // ends properly.
    SetCapture();
    CBaseCtrl::OnLButtonDown(nFlags, point);
}

void CDynamicValue_wnd::OnMouseMove(UINT nFlags, CPoint point) {
    // Must run before the last cursor position is overwritten, or the distance moved would be 0.
    DragPan();
    ::GetCursorPos(&m_ptLastCursor);
    m_ptLastMouse = point;
    if (m_pCurrent && m_pCurrent->tracking) {
        CPoint cursor = m_ptLastCursor;
        ScreenToClient(&cursor);
        if (CRect(65, 39, Width() - 19, Height() - 22).PtInRect(cursor)) {
            const double v = std::max(0.0, m_xAxis.PixelToValue(cursor.x));
            int first, last;
            // last is a valid index, so the test keeps the access below inside records. The
            // fraction is dropped: 12.9 shows record 12.
            if (VisibleRecords(&first, &last) && first <= v && v <= last)
                m_pCurrent->shown = m_pCurrent->records[static_cast<int>(v)];
            Invalidate(TRUE);
        }
    }
    CBaseCtrl::OnMouseMove(nFlags, point);
}

// Needs a current series. A factor above 1 shows more records and one below 1 fewer, around the
// unchanged centre; the result is capped at the whole range.
void CDynamicValue_wnd::Zoom(double factor) {
    ZoomRange& z = m_pCurrent->range;
    z.zoom = std::min(z.zoom * factor, 1.0);
    const double width = z.high - z.low;
    // The visible half-width never goes below five records.
    if (width > 0 && z.zoom * width < 5) z.zoom = 5 / width;
    z.RecomputeVisible();
    UpdateDateTicks();
    Invalidate(TRUE);
}

void CDynamicValue_wnd::OnLButtonUp(UINT nFlags, CPoint point) {
    // Applies the movement since the last mouse message and must come before m_bDragging is
    // cleared, as DragPan does nothing without it.
    DragPan();
    m_bDragging = false;
    if (GetCapture() == this) ::ReleaseCapture();
    const int W = Width();
    bool onButton = false;
    for (int i = 0; i < 2 && !onButton; ++i) {
        if (ButtonRect(i).PtInRect(point)) {
            SelectSeries(i);
            Invalidate(TRUE);
            onButton = true;
        }
    }
    // The place of the release picks the action, and the series buttons come first. The null test
    // is needed because Zoom uses the current series unchecked.
    if (!onButton && m_pCurrent) {
        if (IconRect(W, 0).PtInRect(point))
            Zoom(1.2);
        else if (IconRect(W, 1).PtInRect(point))
            Zoom(0.7);
        else if (IconRect(W, 2).PtInRect(point))
            m_pCurrent->dragMode = !m_pCurrent->dragMode;
    }
    // Runs wherever the button is released, so a zoom icon does not stay highlighted when the
    // mouse was moved away.
    if (m_nPressedIcon != -1) {
        m_nPressedIcon = -1;
        Invalidate(TRUE);
    }
    CBaseCtrl::OnLButtonUp(nFlags, point);
}

void CDynamicValue_wnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (m_pCurrent) {
        m_pCurrent->tracking = !m_pCurrent->tracking;
        // Switching off needs a repaint to remove the cross. After switching on, the next mouse
        // move over the plot repaints and draws it.
        if (!m_pCurrent->tracking) Invalidate(TRUE);
    }
    CBaseCtrl::OnLButtonDblClk(nFlags, point);
}

BOOL CDynamicValue_wnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (m_pCurrent && m_pCurrent->dragMode) {
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
        // TRUE ends the processing of the message, so the default handling does not replace the
        // hand cursor.
        return TRUE;
    }
    return CBaseCtrl::OnSetCursor(pWnd, nHitTest, message);
}
