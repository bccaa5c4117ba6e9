// One scroll step of the news ticker on the headless display: the row's padding moves one
// pixel, the five items are laid out again and the 1000 x 26 window is repainted (through the
// kit's off-screen paint), beside the plain cost of the same picture drawn by hand: one fill and
// the five texts with DrawText into a memory context. After the runs the program prints the
// step's time (budget 1 ms) and the ratio step / plain drawing (budget 3).

#include "bench/RatioReporter.h"
#include "duilib/UIlib.h"
#include "tests/duilib/NewsTickerItem.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Paint.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace DuiLib;

namespace {

// A ticker window and a hand-drawn memory bitmap of the same size are timed side by side. The
// window is built once, on first use: its skin is written to a temporary folder, loaded, and
// filled with five items. Each timed step then moves the row and forces the paint at once. The
// reporter picks the step's own time out of the results before passing them on for the ratio.
constexpr int kWidth = 1000;
constexpr int kHeight = 26;
const char* const kTimes[5] = {"09:30", "09:45", "10:02", "10:15", "10:31"};
const char* const kTitles[5] = {"沪指午后震荡走高 成交额突破八千亿", "央行开展逆回购操作 利率维持不变",
                                "新能源板块集体走强 多股涨停", "北向资金净买入超五十亿元",
                                "券商板块异动拉升 龙头股创年内新高"};

using Item = duitest::NewsTickerItem;

class Ticker : public WindowBase {
public:
    LPCTSTR GetWindowClassName() const override { return "BenchTicker"; }
    CDuiString GetSkinFile() override { return "Ticker.xml"; }
    void InitDefControl() override {
        // The name and the cast both depend on the skin text written in TheTicker, where "root" is
        // a HorizontalLayout.
        row = static_cast<CHorizontalLayoutUI*>(m_PaintManager.FindControl("root"));
        // The same face and pixel size as the font of the plain benchmark, so that both draw
        // comparable glyphs.
        m_PaintManager.SetDefaultFont("宋体", 15, false, false, false);
        for (int i = 0; i < 5; ++i) {
            auto* item = new Item;
            row->Add(item);
            item->SetNews(kTimes[i], kTitles[i]);
        }
    }
    // Scrolls by making the left padding more negative. Once the first item is entirely out of
    // view it goes to the end of the row, so five items serve an endless ticker.
    void Step() {
        CControlUI* first = row->GetItemAt(0);
        RECT p = row->GetPadding();
        // The distance scrolled past the first item's right edge. With a width of 200, a padding
        // of -199 gives -1 and the item stays; -200 gives 0 and it is moved.
        const int d = -p.left - first->GetFixedWidth();
        if (d >= 0) {
            // With auto-destroy on, RemoveAt would delete the item that is added again below. It
            // is switched back on so that the row owns its items as before.
            row->SetAutoDestroy(false);
            row->RemoveAt(0);
            row->SetAutoDestroy(true);
            row->Add(first);
            // Any overshoot carries over to the next item, so the picture does not jump: d = 3
            // restarts at -3, and the step below makes it -4.
            p = RECT{-d, 0, 0, 0};
        }
        p.left -= 1;
        row->SetPadding(p);
    }
    CHorizontalLayoutUI* row = nullptr;
};

Ticker& TheTicker() {
    static Ticker* ticker = [] {
        platform::display::InstallHeadless();
        // A writable array, because mkdtemp replaces the six X characters in place.
        char folder[] = "/tmp/duibenchXXXXXX";
        if (!mkdtemp(folder)) std::abort();
        // The temporary stream closes at the end of this statement, so the skin is complete on
        // disk before Create loads it.
        std::ofstream(std::string(folder) + "/Ticker.xml")
            << "<Window><HorizontalLayout bkcolor=\"0xFF1E1E1E\"><HorizontalLayout name=\"frame\">"
               "<HorizontalLayout name=\"root\"/></HorizontalLayout></HorizontalLayout></Window>";
        CPaintManagerUI::SetResourcePath((std::string(folder) + "/").c_str());
        auto* t = new Ticker;
        if (!t->Create(nullptr, "DUIWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, kWidth, kHeight)) std::abort();
        // Messages left over from creating the window are handled here and not in the first timed
        // step.
        platform::display::headless::PumpPending();
        return t;
    }();
    return *ticker;
}

void BM_TickerStep(benchmark::State& state) {
    Ticker& t = TheTicker();
    for (auto _ : state) {
        // Step only changes the layout state; the UpdateWindow after it makes the repaint happen
        // inside the same iteration.
        t.Step();
        ::UpdateWindow(t.GetHWND());
    }
}
BENCHMARK(BM_TickerStep)->Unit(benchmark::kMicrosecond);

void BM_PlainFillAndTexts(benchmark::State& state) {
    // Called for its setup alone: the headless display must be installed before the drawing
    // objects are made.
    TheTicker();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    CBitmap* oldBmp = dc.SelectObject(&bmp);
    CFont font;
    font.CreateFont(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    int shift = 0;
    for (auto _ : state) {
        dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(0x1E, 0x1E, 0x1E));
        // The start moves left one pixel per iteration, from 0 to -199, and then returns to 0.
        int x = -(shift++ % 200);
        for (int i = 0; i < 5; ++i) {
            CRect rc(x, 0, x + 260, kHeight);
            dc.SetTextColor(RGB(0xE6, 0xE6, 0xE6));
            dc.DrawText(kTitles[i], -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            x += 300;
        }
    }
    // The font and bitmap are declared after the context and so are destroyed before it; they must
    // be deselected first.
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBmp);
}
BENCHMARK(BM_PlainFillAndTexts)->Unit(benchmark::kMicrosecond);

// The shared ratio line, and the step's own time against its 1-ms budget.
class StepReporter : public benchsupport::RatioReporter {
public:
    StepReporter()
        : RatioReporter("BM_TickerStep", "BM_PlainFillAndTexts", 3.0, "ticker step / plain drawing") {}
    void ReportRuns(const std::vector<Run>& runs) override {
        // Aggregate rows and runs without iterations are skipped. The accumulated time is in
        // seconds, so 0.5 s over 1000 iterations gives 0.5 ms. If several runs match, the last one
        // counts.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 &&
                run.benchmark_name() == "BM_TickerStep")
                m_stepMs = run.real_accumulated_time / static_cast<double>(run.iterations) * 1e3;
        RatioReporter::ReportRuns(runs);
    }
    void Finalize() override {
        RatioReporter::Finalize();
        // Zero means that no step run was reported, for instance when a filter left it out, and
        // then no line is printed.
        if (m_stepMs > 0)
            std::printf("ticker step = %.3f ms (budget 1 ms): %s\n", m_stepMs,
                        m_stepMs <= 1.0 ? "within" : "OVER");
    }

private:
    double m_stepMs = 0;
};

}  // namespace

int main(int argc, char** argv) {
    StepReporter reporter;
    return benchsupport::RunWithRatio(argc, argv, reporter);
}
