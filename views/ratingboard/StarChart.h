#pragma once
// StarChart: the data of the star chart, a scatter of one market's stocks by two figures, made
// from the market's live table (datalink::MarketValuesFeed) without a window.
//
// A stock is a point when its type bits (the stock table's) meet the market's mask, it has traded
// today (a price and a volume above 0) and both its figures are there: finite, and above 0 for
// the figures that have no meaning otherwise (市盈率: a loss or no earnings gives none; 总金额).
// The others are counted as left out. Its tone is its price against the previous close.
//
// Each axis spans the points' values with room to spare, cut to nice tick steps (1, 2 or 5 times
// a power of ten). Far outliers do not squeeze the rest into a corner: the span ends at
// Q1 - 3 x IQR and Q3 + 3 x IQR of the values (where that is inside their range), and a point
// beyond is drawn at the edge and marked as an outlier. A signed figure's span keeps 0 in view.

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace datalink {
class MarketValuesFeed;
}

namespace ratingboard {

struct StarAxisSpec {
    const char* title;  // as the selector and the axis show it
    int16_t field;      // a quote field id
    bool positiveOnly;  // values at or below 0 mean "none"
    bool signedValue;   // keep 0 inside the span
};

constexpr int kAxisCount = 8;
extern const std::array<StarAxisSpec, kAxisCount> kAxes;
// The axes a new chart shows: 涨幅 across, 换手率 up.
constexpr int kDefaultX = 0;
constexpr int kDefaultY = 3;

// The fields the chart's feed asks for: price, previous close and volume, then every axis.
std::vector<int16_t> FeedFields();

enum class Tone { Up, Down, Flat };

struct StarPoint {
    LONG id = 0;
    double x = 0;
    double y = 0;
    Tone tone = Tone::Flat;
    bool outlier = false;  // drawn at the edge: a value beyond its axis's span
};

struct AxisScale {
    double lo = 0;
    double hi = 1;
    double step = 1;
    std::vector<double> ticks;  // lo to hi by step
    bool operator==(const AxisScale&) const = default;

    // The value's place between from (at lo) and to (at hi), the value kept inside the span.
    int ToPixel(double value, int from, int to) const;
};

// The span and ticks of a set of values (ScaleOf({}) is 0 to 1).
AxisScale ScaleOf(std::vector<double> values, bool keepZero);
// "12.5", "1.2万", "3.4亿": a tick label of a figure.
CString TickText(double value, double step, int16_t field);

class StarChart {
public:
    void SetMask(DWORD mask) { m_mask = mask; }
    DWORD Mask() const { return m_mask; }
    // Axis indexes into kAxes; false when out of range.
    bool SetAxes(int x, int y);
    int XAxis() const { return m_x; }
    int YAxis() const { return m_y; }

    // The points again from the feed, with the scales of their values.
    void Build(const datalink::MarketValuesFeed& feed);
    const std::vector<StarPoint>& Points() const { return m_points; }
    // Stocks of the market left out for a missing figure (or no trade today).
    int LeftOut() const { return m_leftOut; }
    const AxisScale& XScale() const { return m_xScale; }
    const AxisScale& YScale() const { return m_yScale; }

    // Where a point is drawn in a plot rectangle (x from left to right, y from bottom to top).
    CPoint Place(const StarPoint& point, const CRect& plot) const;
    // The point nearest to a place in the plot within `radius` pixels; the last drawn wins a tie.
    std::optional<size_t> Nearest(CPoint at, const CRect& plot, int radius) const;

private:
    DWORD m_mask = 0;
    int m_x = kDefaultX;
    int m_y = kDefaultY;
    std::vector<StarPoint> m_points;
    int m_leftOut = 0;
    AxisScale m_xScale;
    AxisScale m_yScale;
};

}  // namespace ratingboard
