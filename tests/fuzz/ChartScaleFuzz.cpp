// The scale and axis code of the K-line panes with arbitrary numbers (NaN, infinities,
// denormals, the ends of the float and double ranges), as overflowing formulas and damaged
// replies can give them: the range widening, the grid step, the zero-anchored indicator grid,
// the price axis and the percentage axis. Every call ends, after a bounded number of lines and
// labels, and what it returns is finite.
//
// Input: byte 0 chooses the ladders, the narrow rule and the division bound; byte 1 the rows
// (0-15); the rest are 8-byte doubles (native order) taken as the values in turn.

#include "tests/fuzz/FuzzSupport.h"

#include "src/periodchart/PaneScale.h"

#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// The values of the input, as the charts hold them (floats).
class Values {
public:
    Values(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    float Next() {
        double d = 0;
        if (m_at + sizeof d <= m_size) {
            std::memcpy(&d, m_data + m_at, sizeof d);
            m_at += sizeof d;
        } else {
            m_at = m_size;
        }
        // A double past the float range is the float infinity of its sign, as the arithmetic of
        // the formulas leaves it.
        if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
        if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
        if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
        return static_cast<float>(d);
    }
    bool More() const { return m_at < m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// A canvas to draw the grids on.
struct Canvas {
    Canvas() {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
    }
    ~Canvas() { dc.SelectObject(old); }
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 160;
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

// The pane's value -> row mapping over maximum .. minimum, as the panes compute it.
int Row(float v, float maximum, float minimum, const CRect& plot) {
    const double span = static_cast<double>(maximum) - minimum;
    return plot.top + platform::PixelOf((static_cast<double>(maximum) - v) / span * plot.Height());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool priceLadder = data[0] & 1;
    const bool narrowRule = data[0] & 2;
    const int maxDivisions = (data[0] & 4) ? 10 : -1;
    const short rows = static_cast<short>(data[1] & 15);
    Values values(data + 2, size - 2);

    // The range: a first value pair, then whatever else the input holds, widened.
    float maximum = 0.03f;
    float minimum = 0.01f;
    periodchart::Widen range{maximum, minimum};
    for (int i = 0; i < 64 && values.More(); ++i) {
        const float hi = values.Next();
        const float lo = values.Next();
        range.Add(hi, lo, (i & 1) == 0);
    }
    fuzz::Require(std::isfinite(maximum) && std::isfinite(minimum), "the widened range is finite");
    // The raw ends as well: a pane's range may come from elsewhere (bars, overlays).
    const float rawMax = values.Next();
    const float rawMin = values.Next();

    Canvas canvas;
    const CRect plot(2, 2, Canvas::kWidth - 50, Canvas::kHeight - 2);
    const CRect labels(plot.right + 1, plot.top, Canvas::kWidth - 1, plot.bottom);
    for (const auto& [hi, lo] : {std::pair{maximum, minimum}, std::pair{rawMax, rawMin}}) {
        float base = 0;
        float step = 0;
        periodchart::ScaleStep(hi, lo, rows, priceLadder, narrowRule, maxDivisions, base, step);
        fuzz::Require(std::isfinite(base) && std::isfinite(step) && step >= 0,
                      "the step and base are finite");

        float snapped = std::fabs(hi);
        if (std::isfinite(snapped)) {
            periodchart::AdjustToLadder(snapped, priceLadder);
            fuzz::Require(snapped > 0 && snapped <= 10, "a ladder entry or 10");
        }

        int lines = 0;
        periodchart::ZeroGrid grid;
        grid.plot = plot;
        grid.labels = labels;
        grid.textHeight = 12;
        grid.rows = rows;
        grid.step = step;
        grid.max = hi;
        grid.min = lo;
        grid.decimals = priceLadder;
        grid.row = [&](float v) { return Row(v, hi, lo, plot); };
        grid.line = [&](int) { ++lines; };
        const int divisor = periodchart::DrawZeroGrid(&canvas.dc, grid);
        fuzz::Require(divisor >= 0 && divisor <= 1000000000,
                      "the labels' divisor is a power of ten an int holds");
        fuzz::Require(lines <= 2 * (rows + 1), "the zero grid draws at most its rows on either side");

        periodchart::PriceAxis axis(
            plot, Canvas::kWidth - 1, hi, lo,
            priceLadder ? periodchart::LabelDecimals::Three : periodchart::LabelDecimals::ByMagnitude, " ");
        axis.scale = [&](float a, float b, short r, float& axisBase, float& axisStep) {
            periodchart::ScaleStep(a, b, r, priceLadder, narrowRule, maxDivisions, axisBase, axisStep);
        };
        axis.row = [&](float v) { return Row(v, hi, lo, plot); };
        lines = 0;
        axis.line = [&](int) { ++lines; };
        const int fitted = periodchart::DrawPriceAxis(&canvas.dc, axis);
        fuzz::Require(lines <= std::min(std::max(fitted, 0), 10), "the price axis draws at most its rows");

        const float reference = values.Next();
        const std::vector<periodchart::PercentMark> marks =
            periodchart::PercentMarks(hi, lo, reference, hi / reference - 1, lo / reference - 1, rows);
        fuzz::Require(marks.size() <= 2u * periodchart::kMaxPercentMarks, "the percentage marks are bounded");
        for (const periodchart::PercentMark& m : marks)
            fuzz::Require(std::isfinite(m.price) && m.price > 0, "a percentage mark stands at a price");
    }
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    auto input = [](uint8_t mode, uint8_t rows, const std::vector<double>& numbers) {
        std::string bytes{static_cast<char>(mode), static_cast<char>(rows)};
        for (double d : numbers) bytes.append(reinterpret_cast<const char*>(&d), sizeof d);
        return bytes;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double denormal = std::numeric_limits<double>::denorm_min();
    return {
        input(1, 5, {12.5, 10.1, 12.9, 10.0, 11.0, 11.0, 13.0, 9.0, 10.5}),
        input(0, 4, {50, -20, 80, 10, 100000000, -5, 80, 20, 1}),
        input(2, 5, {1e38, 0, 1e38, 1e38, 1e38, 1e37, 1e38, 0, 10}),
        input(4, 5, {inf, 0, nan, nan, -inf, inf, inf, -inf, 10}),
        input(7, 12, {1e308, -1e308, 3.4e38, -3.4e38, denormal, -denormal, 1e-300, 0, 1e-40}),
        input(1, 9, {1234.5, 1234.4, 1234.6, 1234.5, 3e38, 2.9e38, 0.001}),
    };
}
