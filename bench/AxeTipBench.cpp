// The window-less axis tip following the mouse over a 1000 x 600 chart on the headless display:
// each move draws the value box 3 pixels lower (CAxeTipEx::Draw: the owner repaints the
// uncovered strip at once, then the box is drawn off screen and copied). The reference does the
// least any tip must: the owner repaints the same strip and one box-sized BitBlt copies a
// finished box. The chart paints only what meets the paint's clip, as the charts do.
// After the runs the program prints Draw's time per move (budget 0.5 ms) and the ratio
// Draw / reference (budget 2); with --benchmark_repetitions the medians are compared.

#include "src/appstate/GlobalState.h"
#include "src/widgets/AxeTip.h"

#include "platform/afx/Wnd.h"
#include "platform/afx/WindowDc.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Paint.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 600;
constexpr int kAxis = 60;  // the value axis at the right
constexpr int kBoxWidth = 58;
constexpr int kBoxHeight = 18;
constexpr int kStep = 3;  // pixels per mouse move
constexpr int kTop = 20;
constexpr int kBottom = kHeight - 40;

// A chart: background, grid, a price line of one point per pixel and the value axis (line,
// ticks and labels) on the right.
class ChartWnd : public CWnd {
public:
    ChartWnd() {
        m_font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
        m_line.reserve(kWidth - kAxis);
        for (int x = 0; x < kWidth - kAxis; ++x) m_line.push_back(CPoint(x, 300 + (x * 37 % 200) - 100));
    }
    CFont m_font;

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        CRect clip;
        dc.GetClipBox(&clip);
        dc.FillSolidRect(&clip, RGB(0, 0, 0));
        CPen grid(PS_SOLID, 1, RGB(80, 0, 0));
        CPen* old = dc.SelectObject(&grid);
        for (int y = kTop; y < kBottom; y += 40) {
            if (y < clip.top || y >= clip.bottom) continue;
            dc.MoveTo(0, y);
            dc.LineTo(kWidth - kAxis, y);
        }
        // The value axis: its line and a tick at each label.
        dc.MoveTo(kWidth - kAxis, 0);
        dc.LineTo(kWidth - kAxis, kBottom);
        for (int y = kTop; y < kBottom; y += 40) {
            if (y < clip.top || y >= clip.bottom) continue;
            dc.MoveTo(kWidth - kAxis, y);
            dc.LineTo(kWidth - kAxis + 4, y);
        }
        CPen price(PS_SOLID, 1, RGB(255, 255, 255));
        dc.SelectObject(&price);
        const int from = std::max(0, static_cast<int>(clip.left) - 1);
        const int to = std::min(static_cast<int>(m_line.size()), static_cast<int>(clip.right) + 1);
        if (to - from >= 2) dc.Polyline(&m_line[static_cast<size_t>(from)], to - from);
        dc.SelectObject(old);
        CFont* oldFont = dc.SelectObject(&m_font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 60, 60));
        char text[16];
        for (int y = kTop; y < kBottom; y += 40) {
            CRect label(kWidth - kAxis + 2, y - 8, kWidth, y + 8);
            if (!dc.RectVisible(&label)) continue;
            std::snprintf(text, sizeof text, "%d.%02d", 30 - y / 40, y % 100);
            dc.DrawText(text, -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
        dc.SelectObject(oldFont);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    std::vector<CPoint> m_line;
};

ChartWnd& Chart() {
    static ChartWnd* chart = [] {
        platform::display::InstallHeadless();
        g_MyUiColor[6] = RGB(200, 0, 0);
        g_MyUiColor[10] = RGB(255, 255, 255);
        g_MyUiColor[11] = RGB(0, 0, 128);
        auto* c = new ChartWnd;
        c->CreateEx(0, nullptr, "chart", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        platform::display::headless::PumpPending();
        return c;
    }();
    return *chart;
}

// The tip's place at move n: down the value axis in steps, back to the top at the bottom.
int TipY(int n) {
    return kTop + (n * kStep) % (kBottom - kTop - kBoxHeight);
}

// Each mouse move is one message; once it is handled the queue is empty and the loop's idle time
// frees the temporary drawing wrappers the paint made. Without it they pile up over the run.
void IdleAfterMove() {
    CGdiObject::DeleteTempMap();
    CDC::DeleteTempMap();
}

void BM_AxeTipDraw(benchmark::State& state) {
    ChartWnd& chart = Chart();
    CAxeTipEx tip;
    tip.m_pOwner = &chart;
    tip.m_pFont = &chart.m_font;
    int n = 0;
    char text[16];
    for (auto _ : state) {
        const int y = TipY(n++);
        std::snprintf(text, sizeof text, "%d.%02d", 30 - y / 40, y % 100);
        CString tipText = text;
        tip.Draw(tipText, kWidth - kAxis, y, kBoxWidth, kBoxHeight);
        IdleAfterMove();
    }
}
BENCHMARK(BM_AxeTipDraw)->Unit(benchmark::kMicrosecond);

void BM_StripRepaintAndBoxBlit(benchmark::State& state) {
    ChartWnd& chart = Chart();
    HWND h = chart.GetSafeHwnd();
    CClientDC screen(&chart);
    CDC box;
    box.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, kBoxWidth, kBoxHeight);
    CBitmap* old = box.SelectObject(&bitmap);
    box.FillSolidRect(0, 0, kBoxWidth, kBoxHeight, RGB(0, 0, 128));
    int n = 0;
    for (auto _ : state) {
        const int last = TipY(n);
        const int y = TipY(++n);
        // The strip the previous box leaves uncovered (or the whole previous box after a wrap).
        RECT strip{kWidth - kAxis, last, kWidth - kAxis + kBoxWidth, y > last ? y : last + kBoxHeight};
        InvalidateRect(h, &strip, TRUE);
        UpdateWindow(h);
        screen.BitBlt(kWidth - kAxis, y, kBoxWidth, kBoxHeight, &box, 0, 0, SRCCOPY);
        IdleAfterMove();
    }
    box.SelectObject(old);
}
BENCHMARK(BM_StripRepaintAndBoxBlit)->Unit(benchmark::kMicrosecond);

// The ratio against the reference, and Draw's own time per move against its budget.
class AxeTipReporter : public benchsupport::RatioReporter {
public:
    AxeTipReporter()
        : RatioReporter("BM_AxeTipDraw", "BM_StripRepaintAndBoxBlit", 2.0,
                        "axis tip draw / strip repaint + box blit") {}
    void Finalize() override {
        RatioReporter::Finalize();
        const double seconds = Seconds("BM_AxeTipDraw");
        if (seconds < 0) return;
        const double ms = seconds * 1e3;
        std::printf("axis tip draw per move = %.3f ms (budget 0.5): %s\n", ms, ms <= 0.5 ? "within" : "OVER");
    }
};

}  // namespace

int main(int argc, char** argv) {
    AxeTipReporter reporter;
    return benchsupport::RunWithRatio(argc, argv, reporter);
}
