/*
 * Draws order-size flows into a caller's rectangle as a split table, a running net curve, or
 * buying and selling lines with a bar for each minute. The table takes prepared rows, while the
 * two charts query a SizeFlowSeries for the positions first to last, cut to the minutes it holds.
 * Both charts place minutes through PositionX over the whole day, so a short range fills just its
 * own part of the width. Each drawing function selects the panel font, measures text with it and
 * puts the previous font back on every way out.
 */
#include "views/capflowbase/FlowDrawing.h"

#include "src/appstate/GlobalState.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/PenScope.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace capflowbase {

namespace {

constexpr int kRise = 3;
constexpr int kFall = 4;
constexpr int kAxis = 6;
constexpr int kCurve = 8;
constexpr int kGap = 4;  // between columns
constexpr int kLastPosition = kDayPositions - 1;
constexpr int kMiddayPosition = 120;

int Width(CDC* dc, const char* text) {
    return shellhost::TextWidth(dc, text);
}

// Maps a day position to a pixel inside the rectangle: 0 falls on the left edge and 240 on right -
// 1, the last pixel within it. In a width of 481, midday (120) lands 240 pixels in. The product is
// taken in 64 bits before the division, so it cannot overflow an int.
int PositionX(const CRect& rc, int position) {
    return rc.left + static_cast<int>(static_cast<long long>(position) * (rc.Width() - 1) / kLastPosition);
}

// The widest figure a column shows.
constexpr const char* kWidestFigure = "-8888.88亿";

}  // namespace

// Measures with the font selected in `dc`, so the caller must select PanelFont first. With a name
// column of 40 and figures of 70, a width of 300 leaves 50 for a bar column. A width of 280 leaves
// 30, under the 40 needed, so the bar moves below the figures. A width of 240 falls 10 short and
// the net column goes too.
SplitColumns SplitLayout(CDC* dc, int width) {
    SplitColumns c;
    c.name = Width(dc, "超大单") + kGap;
    const int figure = Width(dc, kWidestFigure) + kGap;
    c.buy = c.sell = figure;
    c.net = figure;
    const int bar = width - c.name - 3 * figure;
    if (bar >= 40) {
        c.bar = bar;
        return c;
    }
    // Too narrow for a bar column: the bar goes under the figures, and the net figure leaves
    // when even the three figures do not fit.
    c.barUnder = true;
    if (width - c.name - 3 * figure < 0) c.net = 0;
    return c;
}

void DrawSplitTable(CDC* dc, const CRect& rc, const std::array<SplitRow, kSizeCount + 1>& rows, bool held) {
    CFont* old = dc->SelectObject(PanelFont());
    const SplitColumns cols = SplitLayout(dc, rc.Width());
    // Whole-pixel division can leave a few pixels free under the last row.
    const int rowHeight = rc.Height() / static_cast<int>(rows.size());
    const int textHeight = RowHeight(dc);
    // A narrow table with room for two lines a row puts its bar on the second line; one without
    // draws it as a line under the figures.
    const bool barLine = cols.barUnder && rowHeight >= 2 * textHeight - 2;
    for (size_t i = 0; i < rows.size(); ++i) {
        const SplitRow& row = rows[i];
        const int top = rc.top + static_cast<int>(i) * rowHeight;
        // With a bar line, the name and figures keep to the first text line and leave the rest of
        // the row to the bar. Otherwise they have the full row height.
        const CRect line(rc.left, top, rc.right, top + (barLine ? textHeight : rowHeight));
        int x = line.left + 2;
        PutText(dc, CRect(x, top, x + cols.name, line.bottom), row.name,
                i == kSizeCount ? TitleColour() : LabelColour(), DT_LEFT);
        x += cols.name;
        CRect bar;
        if (cols.bar > 0) {
            bar = CRect(x, top, x + cols.bar - kGap, line.bottom);
            x += cols.bar;
        }
        // Remembered before the figures advance x, because a bar drawn under them starts here and
        // ends where the last figure ends.
        const int figuresLeft = x;
        struct Figure {
            int width;
            float value;
            COLORREF colour;
        };
        const Figure figures[3] = {{cols.buy, row.buy, g_MyUiColor[kRise]},
                                   {cols.sell, row.sell, g_MyUiColor[kFall]},
                                   {cols.net, row.net, SignColour(row.net)}};
        for (const Figure& f : figures) {
            // A width of 0 marks a column SplitLayout dropped. It takes no space, so x stays at
            // the end of the last figure shown.
            if (f.width <= 0) continue;
            const CRect box(x, top, std::min<int>(x + f.width, line.right), line.bottom);
            PutText(dc, box, AmountText(f.value, held), held ? f.colour : LabelColour(), DT_RIGHT);
            x += f.width;
        }
        // The bar column's thickness is about half the row, centred: a 16 pixel row gives 7 pixels
        // starting 4 down. Both values are replaced below when the bar lies under the figures.
        int thickness = std::max(3, rowHeight / 2 - 1);
        int barTop = top + (rowHeight - thickness) / 2;
        if (barLine) {
            bar = CRect(rc.left + 2 + cols.name, line.bottom, rc.right - 2, top + rowHeight - 2);
            thickness = std::min(8, std::max(3, bar.Height() - 2));
            barTop = bar.top + (bar.Height() - thickness) / 2;
        } else if (cols.barUnder) {
            // Two pixels high, just above the row's bottom edge, so it takes no height from the
            // figures.
            bar = CRect(figuresLeft + kGap, line.bottom - 3, std::min<int>(x, line.right), line.bottom - 1);
            thickness = bar.Height();
            barTop = bar.top;
        }
        if (!held || bar.IsRectEmpty() || row.scale <= 0) continue;
        // The bar: its length the row's turnover against the largest size's, its red part what
        // was bought. The total's bar spans the column.
        const int length = i == kSizeCount
                               ? bar.Width()
                               : std::max(1, static_cast<int>(std::lround(bar.Width() * row.scale)));
        // The sold part is what remains of the length, so rounding leaves neither gap nor overlap.
        // A length of 50 with a share of 0.6 gives 30 and 20.
        const int bought = static_cast<int>(std::lround(length * row.buyShare));
        dc->FillSolidRect(bar.left, barTop, bought, thickness, g_MyUiColor[kRise]);
        dc->FillSolidRect(bar.left + bought, barTop, length - bought, thickness, g_MyUiColor[kFall]);
    }
    dc->SelectObject(old);
}

void DrawNetCurve(CDC* dc, const CRect& rc, const SizeFlowSeries& series, int first, int last) {
    CFont* old = dc->SelectObject(PanelFont());
    const int rowHeight = RowHeight(dc);
    // The scale's figures stand in a column left of the plot, the widest figure's width.
    const int labels = Width(dc, kWidestFigure) + 2;
    const CRect plot(rc.left + labels, rc.top + 1, rc.right - 1, rc.bottom - 1);
    if (plot.Width() < 20 || plot.Height() < 10) {
        dc->SelectObject(old);
        return;
    }
    // With an empty series last becomes -1, the loop below does not run and `largest` stays 0,
    // which leaves the frame, the axis lines and the zero label.
    last = std::min(last, series.Count() - 1);
    first = std::max(first, 0);
    std::vector<float> net;
    float largest = 0;
    for (int p = first; p <= last; ++p) {
        // Each point is the net of everything from `first` up to p, so a curve starting later in
        // the day counts from its own first minute.
        net.push_back(series.Range(first, p).Net());
        // The scale is the same both ways, so zero stays in the middle: a peak inflow of 5 and a
        // peak outflow of 8 make both ends read 8.
        largest = std::max(largest, std::fabs(net.back()));
    }
    const int zero = plot.top + plot.Height() / 2;
    {
        platform::PenScope axis(dc, PS_SOLID, 1, g_MyUiColor[kAxis]);
        platform::OutlineRect(dc, plot);
        dc->MoveTo(plot.left, zero);
        dc->LineTo(plot.right, zero);
        const int midday = PositionX(plot, kMiddayPosition);
        dc->MoveTo(midday, plot.top);
        dc->LineTo(midday, plot.bottom);
    }
    const CRect labelColumn(rc.left, plot.top, plot.left - 2, plot.bottom);
    PutText(dc, CRect(labelColumn.left, zero - rowHeight / 2, labelColumn.right, zero + rowHeight / 2), "0",
            LabelColour(), DT_RIGHT);
    // Also guards the division by `largest` below; a day whose net stays at zero draws no curve.
    if (largest > 0) {
        // The largest inflow and outflow at the top and the bottom of the scale.
        PutText(dc, CRect(labelColumn.left, plot.top, labelColumn.right, plot.top + rowHeight),
                AmountText(largest, true), g_MyUiColor[kRise], DT_RIGHT);
        PutText(dc, CRect(labelColumn.left, plot.bottom - rowHeight, labelColumn.right, plot.bottom),
                AmountText(-largest, true), g_MyUiColor[kFall], DT_RIGHT);
        // Leaves two pixels clear at each end. In a plot 104 high this is 50, so a net at half the
        // largest stands 25 pixels above the zero line.
        const double half = plot.Height() / 2.0 - 2;
        std::vector<POINT> points;
        for (size_t k = 0; k < net.size(); ++k) {
            const int x = PositionX(plot, first + static_cast<int>(k));
            const int y = zero - static_cast<int>(std::lround(net[k] / largest * half));
            points.push_back({x, y});
        }
        platform::PenScope curve(dc, PS_SOLID, 1, g_MyUiColor[kCurve]);
        // Polyline needs two points, so the first minute is drawn as a line one pixel long. LineTo
        // leaves out its end point, hence the + 1.
        if (points.size() == 1) {
            dc->MoveTo(points[0]);
            dc->LineTo(points[0].x + 1, points[0].y);
        } else {
            dc->Polyline(points.data(), static_cast<int>(points.size()));
        }
    }
    dc->SelectObject(old);
}

void DrawBuySellLines(CDC* dc, const CRect& rc, const SizeFlowSeries& series, int first, int last) {
    CFont* old = dc->SelectObject(PanelFont());
    const int rowHeight = RowHeight(dc);
    last = std::min(last, series.Count() - 1);
    first = std::max(first, 0);
    // The totals of the whole range serve both as the legend's figures and as the scale of the
    // lines.
    const SizeAmounts latest = series.Range(first, last);
    // False when the series has no minute in the range, for instance when the range starts after
    // the newest one; the frames and times are still drawn.
    const bool held = last >= first;
    // The legend: what was bought and sold in the range.
    const int half = rc.Width() / 2;
    PutText(dc, CRect(rc.left + 2, rc.top, rc.left + half, rc.top + rowHeight),
            "主动买 " + AmountText(latest.Buy(), held), g_MyUiColor[kRise], DT_LEFT);
    PutText(dc, CRect(rc.left + half, rc.top, rc.right - 2, rc.top + rowHeight),
            "主动卖 " + AmountText(latest.Sell(), held), g_MyUiColor[kFall], DT_RIGHT);
    // Two plots over the day's minutes: the running amounts bought and sold since the range's
    // start above, each minute's bought less sold below; the session's times under them.
    const CRect area(rc.left, rc.top + rowHeight, rc.right - 1, rc.bottom - rowHeight);
    if (area.Width() < 20 || area.Height() < 30) {
        dc->SelectObject(old);
        return;
    }
    const CRect lines(area.left, area.top, area.right, area.top + area.Height() * 2 / 3);
    // Takes what the upper plot leaves, so the two meet without a gap whatever the rounding: 90
    // pixels split into 60 and 30.
    const CRect bars(area.left, lines.bottom, area.right, area.bottom);
    {
        platform::PenScope axis(dc, PS_SOLID, 1, g_MyUiColor[kAxis]);
        platform::OutlineRect(dc, lines);
        platform::OutlineRect(dc, bars);
        const int midday = PositionX(lines, kMiddayPosition);
        dc->MoveTo(midday, area.top);
        dc->LineTo(midday, area.bottom);
    }
    struct Tick {
        int position;
        const char* text;
        UINT align;
    };
    for (const Tick& t : {Tick{0, "09:30", DT_LEFT}, Tick{kMiddayPosition, "11:30/13:00", DT_CENTER},
                          Tick{kLastPosition, "15:00", DT_RIGHT}}) {
        const int x = PositionX(area, t.position);
        const int w = Width(dc, t.text);
        // The outer times are set inwards from their positions and the middle one is centred on
        // midday, so the first and last stay inside the plot's edges.
        const int left = t.align == DT_LEFT ? x : (t.align == DT_RIGHT ? x - w : x - w / 2);
        PutText(dc, CRect(left, area.bottom, left + w + 1, rc.bottom), t.text, LabelColour(), t.align);
    }
    // One scale for both lines keeps them comparable. With 300 bought, 150 sold and a usable
    // height of 60, they end 60 and 30 pixels above the base.
    const float largest = std::max(latest.Buy(), latest.Sell());
    if (held && largest > 0) {
        const double height = lines.Height() - 3;
        for (int side = 0; side < 2; ++side) {
            std::vector<POINT> points;
            for (int p = first; p <= last; ++p) {
                const SizeAmounts a = series.Range(first, p);
                const float v = side == 0 ? a.Buy() : a.Sell();
                points.push_back({PositionX(lines, p),
                                  lines.bottom - 2 - static_cast<int>(std::lround(v / largest * height))});
            }
            platform::PenScope pen(dc, PS_SOLID, 1, g_MyUiColor[side == 0 ? kRise : kFall]);
            if (points.size() == 1) {
                dc->MoveTo(points[0]);
                dc->LineTo(points[0].x + 1, points[0].y);
            } else {
                dc->Polyline(points.data(), static_cast<int>(points.size()));
            }
        }
        // Each minute's own amounts: bought less sold, up in the rise colour, down in the fall.
        std::vector<float> minute;
        float most = 0;
        for (int p = first; p <= last; ++p) {
            // A range of one position gives that minute alone, unlike the running sums of the
            // lines above.
            minute.push_back(series.Range(p, p).Net());
            most = std::max(most, std::fabs(minute.back()));
        }
        const int middle = bars.top + bars.Height() / 2;
        const int reach = bars.Height() / 2 - 2;
        // A width of 482 gives each minute 2 pixels. Below 241 the division yields 0, so a bar is
        // held at one pixel and neighbours may share a column.
        const int barWidth = std::max(1, bars.Width() / kDayPositions);
        // The test of `most` keeps the division below from running when every minute's net is
        // zero.
        for (size_t k = 0; k < minute.size() && most > 0; ++k) {
            const int h = static_cast<int>(std::lround(std::fabs(minute[k]) / most * reach));
            // Minutes too small for one pixel are left out. A net of exactly zero ends here as
            // well, so the else branch below sees only negative ones.
            if (h == 0) continue;
            const int x = PositionX(bars, first + static_cast<int>(k));
            if (minute[k] > 0)
                dc->FillSolidRect(x, middle - h, barWidth, h, g_MyUiColor[kRise]);
            else
                dc->FillSolidRect(x, middle, barWidth, h, g_MyUiColor[kFall]);
        }
    }
    dc->SelectObject(old);
}

}  // namespace capflowbase
