// One K-line frame into a 1600 x 900 memory context: background and grid, 1,000 candles (wick
// and body), three indicator lines and the texts of both axes, as a chart view paints it.

#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kCandles = 1000;
constexpr int kAxisRight = 80;   // price axis width
constexpr int kAxisBottom = 24;  // date axis height

struct Bar {
    double open, high, low, close;
};

// Gives the same bars on every run, as the moves come from sines of the index and not from random
// numbers. Each bar opens at the close before it. The high lies 0.5 to 1.5 % above the body and
// the low 0.5 to 2 % below it, so high > low holds for each bar and the price range Draw divides
// by is not zero.
std::vector<Bar> MakeBars() {
    std::vector<Bar> bars;
    double price = 10.0;
    for (int i = 0; i < kCandles; ++i) {
        double open = price;
        double close = open * (1.0 + 0.02 * std::sin(i * 0.37) + 0.01 * std::cos(i * 1.7));
        double high = std::max(open, close) * (1.0 + 0.005 * (1 + i % 3));
        double low = std::min(open, close) * (1.0 - 0.005 * (1 + i % 4));
        bars.push_back({open, high, low, close});
        price = close;
    }
    return bars;
}

// Pens, brush, font, bitmap and bars are made once in the constructor, so the timed loops do not
// pay for creating them.
struct Frame {
    Frame() {
        CDC screen;
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        oldBitmap = dc.SelectObject(&bitmap);
        font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
        up.CreatePen(PS_SOLID, 1, RGB(255, 50, 50));
        down.CreatePen(PS_SOLID, 1, RGB(84, 255, 255));
        grid.CreatePen(PS_DOT, 1, RGB(128, 0, 0));
        ma[0].CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        ma[1].CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
        ma[2].CreatePen(PS_SOLID, 1, RGB(255, 0, 255));
        downBrush.CreateSolidBrush(RGB(84, 255, 255));
        bars = MakeBars();
    }
    // Members are destroyed in reverse order, bitmap before dc, so the context has to let go of
    // the bitmap here, while both still exist.
    ~Frame() { dc.SelectObject(oldBitmap); }

    void Draw() {
        const int plotW = kWidth - kAxisRight, plotH = kHeight - kAxisBottom;
        double lo = 1e9, hi = -1e9;
        for (const Bar& b : bars) {
            lo = std::min(lo, b.low);
            hi = std::max(hi, b.high);
        }
        // Maps a price to a row and keeps 10 pixels free above and below: with plotH = 876 the
        // highest high lands on row 10 and the lowest low on row 866.
        auto y = [&](double v) { return static_cast<int>((hi - v) / (hi - lo) * (plotH - 20)) + 10; };
        double step = double(plotW) / kCandles;

        dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
        CPen* oldPen = dc.SelectObject(&grid);
        // Holds for the gaps of the dotted grid pen and for the texts further down; in opaque mode
        // both would be filled with the background colour.
        dc.SetBkMode(TRANSPARENT);
        for (int i = 1; i < 10; ++i) {
            int gy = i * plotH / 10;
            dc.MoveTo(0, gy);
            dc.LineTo(plotW, gy);
        }
        for (int i = 1; i < 8; ++i) {
            int gx = i * plotW / 8;
            dc.MoveTo(gx, 0);
            dc.LineTo(gx, plotH);
        }

        for (int i = 0; i < kCandles; ++i) {
            const Bar& b = bars[static_cast<size_t>(i)];
            // step is 1520 / 1000 = 1.52, so w becomes max(1, 0) = 1 and the bars start at columns
            // 0, 1, 3, 4 and so on. As step is above 1, no two bars share a column.
            int x = static_cast<int>(i * step);
            int w = std::max(1, static_cast<int>(step) - 1);
            int yo = y(b.open), yc = y(b.close), yh = y(b.high), yl = y(b.low);
            bool rising = b.close >= b.open;
            dc.SelectObject(rising ? &up : &down);
            dc.MoveTo(x + w / 2, yh);
            // LineTo leaves out its end point, so one more row is needed for the wick to cover the
            // low.
            dc.LineTo(x + w / 2, yl + 1);
            // The bottom edge is exclusive; the extra row keeps a bar whose open equals its close
            // one pixel high.
            CRect body(x, std::min(yo, yc), x + w, std::max(yo, yc) + 1);
            if (rising) {
                dc.SelectStockObject(NULL_BRUSH);
                dc.Rectangle(&body);
            } else {
                dc.FillRect(&body, &downBrush);
            }
        }

        // Moving averages of 5, 10 and 20 bars.
        const int periods[3] = {5, 10, 20};
        std::vector<POINT> pts(kCandles);
        // A running sum costs one addition and at most one subtraction per bar, whatever the
        // period. With period 5, bar 2 averages the three closes there are so far, and bar 5 drops
        // bar 0 to leave bars 1 to 5.
        for (int k = 0; k < 3; ++k) {
            double sum = 0;
            int n = 0;
            for (int i = 0; i < kCandles; ++i) {
                sum += bars[static_cast<size_t>(i)].close;
                if (i >= periods[k]) sum -= bars[static_cast<size_t>(i - periods[k])].close;
                int count = std::min(i + 1, periods[k]);
                pts[static_cast<size_t>(n++)] = POINT{static_cast<LONG>(i * step + step / 2), y(sum / count)};
            }
            dc.SelectObject(&ma[k]);
            dc.Polyline(pts.data(), n);
        }
        dc.SelectObject(oldPen);

        // Axis texts: prices on the right, dates below, and the indicator title.
        CFont* oldFont = dc.SelectObject(&font);
        dc.SetTextColor(RGB(192, 192, 192));
        char text[64];
        for (int i = 0; i <= 10; ++i) {
            // Eleven prices at even steps from hi down to lo, placed by the same y() as the
            // candles: rows 10, 95 and so on to 866.
            double v = hi - (hi - lo) * i / 10;
            std::snprintf(text, sizeof text, "%.2f", v);
            CRect r(plotW + 4, y(v) - 8, kWidth - 2, y(v) + 8);
            dc.DrawText(text, -1, &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        }
        for (int i = 0; i < 8; ++i) {
            // Made-up dates, 2024/01/10 to 2024/08/17, each 2 pixels right of a grid column (190
            // pixels apart).
            std::snprintf(text, sizeof text, "2024/%02d/%02d", 1 + i, 10 + i);
            dc.TextOut(i * plotW / 8 + 2, plotH + 4, text, static_cast<int>(std::strlen(text)));
        }
        std::snprintf(text, sizeof text, "MA5: %.2f  MA10: %.2f  MA20: %.2f", bars.back().close,
                      bars[990].close, bars[980].close);
        dc.SetTextColor(RGB(255, 255, 0));
        dc.TextOut(4, 2, "日线", 4);
        dc.TextOut(40, 2, text, static_cast<int>(std::strlen(text)));
        dc.SelectObject(oldFont);
    }

    CDC dc;
    CBitmap bitmap;
    CBitmap* oldBitmap = nullptr;
    CFont font;
    CPen up, down, grid, ma[3];
    CBrush downBrush;
    std::vector<Bar> bars;
};

void BM_KlineFrame(benchmark::State& state) {
    Frame frame;
    for (auto _ : state) {
        frame.Draw();
        benchmark::DoNotOptimize(frame.dc.GetPixel(10, 10));
    }
    state.SetItemsProcessed(state.iterations() * kCandles);
}
BENCHMARK(BM_KlineFrame)->Unit(benchmark::kMillisecond);

// The parts alone, to see where a frame's time goes.
void BM_CandlesOnly(benchmark::State& state) {
    Frame frame;
    for (auto _ : state) {
        // Draw is not called here: fixed coordinates keep scaling out of the timing, and columns
        // 100 to 1099 stay inside the bitmap. The pen changes on each candle.
        for (int i = 0; i < kCandles; ++i) {
            int x = i + 100;
            frame.dc.SelectObject(i & 1 ? &frame.up : &frame.down);
            frame.dc.MoveTo(x, 100 + i % 50);
            frame.dc.LineTo(x, 400 + i % 70);
            CRect body(x, 200 + i % 30, x + 1, 300 + i % 40);
            frame.dc.FillRect(&body, &frame.downBrush);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCandles);
}
BENCHMARK(BM_CandlesOnly)->Unit(benchmark::kMicrosecond);

void BM_AxisTexts(benchmark::State& state) {
    Frame frame;
    CFont* old = frame.dc.SelectObject(&frame.font);
    char text[32];
    for (auto _ : state) {
        // Twenty short prices, 10.00 to 17.03, one every 14 rows, written over the same places in
        // each iteration.
        for (int i = 0; i < 20; ++i) {
            std::snprintf(text, sizeof text, "%.2f", 10.0 + i * 0.37);
            frame.dc.TextOut(10, 10 + i * 14, text, static_cast<int>(std::strlen(text)));
        }
    }
    frame.dc.SelectObject(old);
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_AxisTexts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
