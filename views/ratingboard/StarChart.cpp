/*
 * Turns a market's feed into scatter points and the two scales they are drawn on. Build filters
 * the feed's rows, gathers the x and y values and passes them to ScaleOf, then marks outliers
 * against the finished spans. Place and Nearest read those same points and scales, so drawing and
 * hit testing agree as long as both are given the same plot rectangle. A change of mask or axes
 * shows in the points after the next Build.
 */
#include "views/ratingboard/StarChart.h"

#include "src/datalink/MarketValuesFeed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ratingboard {

// The position in this table is the axis index that SetAxes takes and that the view writes to its
// layout file, so reordering the rows changes what saved layouts mean.
const std::array<StarAxisSpec, kAxisCount> kAxes = {{
    {"涨幅%", 63, false, true},
    {"涨速%", 69, false, true},
    {"振幅%", 67, false, false},
    {"换手率%", 71, false, false},
    {"量比", 61, false, false},
    {"委比%", 64, false, true},
    {"市盈率", 70, true, false},
    {"总金额", 6, true, false},
}};

namespace {

constexpr int16_t kPrice = 2;
constexpr int16_t kPrevClose = 0;
constexpr int16_t kVolume = 5;
constexpr int kTickTarget = 5;  // about this many steps across an axis
constexpr double kFence = 3.0;  // IQRs beyond the quartiles before a value is an outlier

// Needs a span above 0, since it takes a logarithm. A span of 23 gives raw 4.6, magnitude 1 and
// step 5; a span of 0.6 gives raw 0.12, magnitude 0.1 and step 0.2.
double NiceStep(double span) {
    const double raw = span / kTickTarget;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / magnitude;
    const double nice = norm <= 1.0 ? 1.0 : norm <= 2.0 ? 2.0 : norm <= 5.0 ? 5.0 : 10.0;
    return nice * magnitude;
}

}  // namespace

std::vector<int16_t> FeedFields() {
    std::vector<int16_t> fields{kPrice, kPrevClose, kVolume};
    for (const StarAxisSpec& axis : kAxes) fields.push_back(axis.field);
    return fields;
}

// from may be larger than to, which is how the vertical axis runs upwards. A span of zero puts the
// value in the middle.
int AxisScale::ToPixel(double value, int from, int to) const {
    const double span = hi - lo;
    const double at = span > 0 ? (std::clamp(value, lo, hi) - lo) / span : 0.5;
    return from + static_cast<int>(std::lround(at * (to - from)));
}

AxisScale ScaleOf(std::vector<double> values, bool keepZero) {
    AxisScale scale;
    if (values.empty()) {
        scale.ticks = {0.0, 0.5, 1.0};
        scale.step = 0.5;
        return scale;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    double lo = values.front();
    double hi = values.back();
    // The quartiles are picked by index without interpolation: with 8 values they are the sorted
    // values 2 and 6, counted from 0.
    const double q1 = values[n / 4];
    const double q3 = values[(3 * n) / 4 < n ? (3 * n) / 4 : n - 1];
    const double iqr = q3 - q1;
    // When the quartiles are equal the fences would collapse onto one value, so the full range
    // stays.
    if (iqr > 0) {
        lo = std::max(lo, q1 - kFence * iqr);
        hi = std::min(hi, q3 + kFence * iqr);
    }
    // This comes after the fences, which could otherwise cut 0 out of the span again.
    if (keepZero) {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, 0.0);
    }
    if (!(hi - lo > 1e-9)) {
        // One value: a span around it.
        const double pad = std::max(std::fabs(lo) * 0.1, 1.0);
        lo -= pad;
        hi += pad;
    }
    const double step = NiceStep(hi - lo);
    scale.step = step;
    // The ends are rounded outwards to whole steps, and the 1e-9 keeps an end already on a step
    // from moving one further. For -3.2 to 7.9 the step is 5 and the span becomes -5 to 10.
    scale.lo = std::floor(lo / step + 1e-9) * step;
    scale.hi = std::ceil(hi / step - 1e-9) * step;
    if (scale.hi <= scale.lo) scale.hi = scale.lo + step;
    const int steps = static_cast<int>(std::lround((scale.hi - scale.lo) / step));
    for (int i = 0; i <= steps; ++i) scale.ticks.push_back(scale.lo + step * i);
    return scale;
}

CString TickText(double value, double step, int16_t field) {
    CString text;
    if (std::fabs(value) < step * 1e-6) value = 0;  // no "-0"
    if (field == 6) {
        const double a = std::fabs(value);
        if (a >= 1e8)
            text.Format("%.*f亿", step >= 1e8 ? 0 : 1, value / 1e8);
        else if (a >= 1e4)
            text.Format("%.*f万", step >= 1e4 ? 0 : 1, value / 1e4);
        else
            text.Format("%.0f", value);
        return text;
    }
    // Enough decimals to tell neighbouring ticks apart: a step of 0.5 shows one, 0.05 shows two.
    const int decimals = step >= 1.0 ? 0 : step >= 0.1 ? 1 : 2;
    text.Format("%.*f", decimals, value);
    return text;
}

bool StarChart::SetAxes(int x, int y) {
    if (x < 0 || x >= kAxisCount || y < 0 || y >= kAxisCount) return false;
    m_x = x;
    m_y = y;
    return true;
}

void StarChart::Build(const datalink::MarketValuesFeed& feed) {
    m_points.clear();
    m_leftOut = 0;
    const StarAxisSpec& ax = kAxes[static_cast<size_t>(m_x)];
    const StarAxisSpec& ay = kAxes[static_cast<size_t>(m_y)];
    const int price = feed.Column(kPrice);
    const int prevClose = feed.Column(kPrevClose);
    const int volume = feed.Column(kVolume);
    const int cx = feed.Column(ax.field);
    const int cy = feed.Column(ay.field);
    auto usable = [](float v, const StarAxisSpec& axis) {
        return std::isfinite(v) && (!axis.positiveOnly || v > 0);
    };
    std::vector<double> xs, ys;
    for (size_t row = 0; row < feed.Size(); ++row) {
        if (!(feed.TypeAt(row) & m_mask)) continue;
        // Without one of these columns no stock can be placed, so the whole market counts as left
        // out. A missing previous close merely makes the tones flat.
        if (price < 0 || volume < 0 || cx < 0 || cy < 0) {
            ++m_leftOut;
            continue;
        }
        const float p = feed.Value(row, price);
        const float x = feed.Value(row, cx);
        const float y = feed.Value(row, cy);
        if (!(p > 0) || !(feed.Value(row, volume) > 0) || !usable(x, ax) || !usable(y, ay)) {
            ++m_leftOut;
            continue;
        }
        StarPoint point;
        point.id = feed.IdAt(row);
        point.x = x;
        point.y = y;
        const float close = prevClose >= 0 ? feed.Value(row, prevClose) : 0.0f;
        point.tone = !(close > 0) || p == close ? Tone::Flat : p > close ? Tone::Up : Tone::Down;
        m_points.push_back(point);
        xs.push_back(x);
        ys.push_back(y);
    }
    m_xScale = ScaleOf(std::move(xs), ax.signedValue);
    m_yScale = ScaleOf(std::move(ys), ay.signedValue);
    // A second pass, because the spans are known only once all values are in.
    for (StarPoint& point : m_points) {
        point.outlier =
            point.x < m_xScale.lo || point.x > m_xScale.hi || point.y < m_yScale.lo || point.y > m_yScale.hi;
    }
}

CPoint StarChart::Place(const StarPoint& point, const CRect& plot) const {
    return CPoint(m_xScale.ToPixel(point.x, plot.left, plot.right - 1),
                  m_yScale.ToPixel(point.y, plot.bottom - 1, plot.top));
}

std::optional<size_t> StarChart::Nearest(CPoint at, const CRect& plot, int radius) const {
    std::optional<size_t> best;
    long bestDistance = static_cast<long>(radius) * radius;
    for (size_t i = 0; i < m_points.size(); ++i) {
        const CPoint p = Place(m_points[i], plot);
        const long dx = p.x - at.x;
        const long dy = p.y - at.y;
        const long d = dx * dx + dy * dy;
        // Squared distances avoid a root, and a dot exactly radius pixels away still counts.
        if (d <= bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

}  // namespace ratingboard
