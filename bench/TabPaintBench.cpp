// A 12-tab CTabWnd 1,920 pixels wide on the headless display, repainted whole (its off-screen
// bitmap, outlines, measuring and captions, then the copy to the window), beside a window of
// the same size whose paint is only a fill and 12 TextOut of the same captions in the same
// font. After the runs the program prints the ratio tab paint / reference (budget: 2.0).

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/widgets/TabWnd.h"

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Paint.h"

#include "bench/RatioReporter.h"
#include "bench/RepaintLoop.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 22;
const char* const kCaptions[12] = {"沪深A股", "上证A股", "深证A股", "创业板", "科创板",   "中小板",
                                   "沪深B股", "基金",    "债券",    "港股通", "期货现货", "自选股"};

CFont& TabFont() {
    static CFont* font = [] {
        auto* f = new CFont;
        f->CreateFont(12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0x20, "宋体");
        return f;
    }();
    return *font;
}

// The reference: one fill and the 12 captions where the tabs put them.
class FillAndText : public CWnd {
public:
    void OnPaint() override {
        PAINTSTRUCT ps;
        CDC* dc = BeginPaint(&ps);
        CFont* old = dc->SelectObject(&TabFont());
        dc->FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
        dc->SetTextColor(RGB(165, 165, 165));
        int x = 20;
        for (const char* c : kCaptions) {
            dc->TextOut(x, 5, c, static_cast<int>(std::strlen(c)));
            x += 150;
        }
        dc->SelectObject(old);
        EndPaint(&ps);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

struct Windows {
    CWnd host;
    CTabWnd tabs;
    FillAndText reference;
};

Windows& Made() {
    static Windows* w = [] {
        platform::display::InstallHeadless();
        g_MyGetDefaultUiColor(g_MyUiColor);
        auto* made = new Windows;
        made->host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, 2 * kHeight, nullptr,
                            nullptr);
        made->tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &made->host, 1);
        for (const char* c : kCaptions) made->tabs.InsertItem(made->tabs.GetItemCount(), c);
        made->tabs.SetCurSel(3);
        made->reference.CreateEx(0, nullptr, "ref", WS_CHILD | WS_VISIBLE, 0, kHeight, kWidth, kHeight,
                                 made->host.m_hWnd, nullptr);
        platform::display::headless::PumpPending();
        return made;
    }();
    return *w;
}

void BM_TabPaint(benchmark::State& state) {
    HWND h = Made().tabs.m_hWnd;
    benchsupport::RepaintEachIteration(state, h);
}
BENCHMARK(BM_TabPaint)->Unit(benchmark::kMicrosecond);

void BM_FillAnd12TextOut(benchmark::State& state) {
    HWND h = Made().reference.m_hWnd;
    benchsupport::RepaintEachIteration(state, h);
}
BENCHMARK(BM_FillAnd12TextOut)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RatioReporter reporter("BM_TabPaint", "BM_FillAnd12TextOut", 2.0,
                                         "12-tab paint / fill + 12 TextOut");
    return benchsupport::RunWithRatio(argc, argv, reporter);
}
