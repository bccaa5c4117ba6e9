// The main window's two animated bars on the headless display, each beside the plain cost of
// the same picture:
//   - one step of the information bar's news ticker (the row's padding moves, the five items
//     are laid out and the bar is repainted through the kit), beside a plain window painting the
//     same picture off-screen (the fill, the news button's caption, each item's time and title)
//     and copying it to the window;
//   - a whole repaint of the tab bar with 20 tabs, beside a fill, 20 alpha blits of the same
//     tab face and 20 texts.
// After the runs the program prints both ratios against their budget of 2.

#include "bench/BenchChildView.h"
#include "src/appstate/GlobalState.h"
#include "src/shellhost/ScrollNewsBar.h"
#include "src/shellhost/TabBarWnd.h"

#include "platform/afx/OffScreenPaint.h"
#include "platform/afx/Wnd.h"
#include "platform/afx/WindowDc.h"
#include "platform/core/Profile.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/Image.h"
#include "platform/user/Paint.h"

#include "bench/RatioReporter.h"
#include "bench/RepaintLoop.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kNewsWidth = 1000;
constexpr int kNewsHeight = 20;
constexpr int kTabWidth = 1920;
constexpr int kTabHeight = 27;
constexpr int kTabs = 20;

// The news list of five entries, as the web service sends it (UTF-8).
std::string FiveNews() {
    const char8_t* titles[5] = {u8"沪指午后震荡走高 成交额突破八千亿", u8"央行开展逆回购操作 利率维持不变",
                                u8"新能源板块集体走强 多股涨停", u8"北向资金净买入超五十亿元",
                                u8"券商板块异动拉升 龙头股创年内新高"};
    std::string json = "{\"host\":\"http://127.0.0.1\",\"news_list\":[";
    for (int i = 0; i < 5; ++i) {
        if (i) json += ",";
        json += "{\"classid\":\"1\",\"newsid\":\"" + std::to_string(i) + "\",\"title\":\"" +
                reinterpret_cast<const char*>(titles[i]) + "\",\"content_url\":\"/n/" + std::to_string(i) +
                ".html\",\"newstime\":\"" + std::to_string(1700000000 + 60 * i) + "\"}";
    }
    return json + "]}";
}

struct World {
    CWnd host;
    CScrollNewsBar* news = nullptr;
    CTabBarWnd* tabs = nullptr;

    World() {
        const std::filesystem::path home =
            benchsupport::UseProgramFolderWithSkins("mktdesk_shell_bars_bench", MK_BIN_DIR);
        platform::display::InstallHeadless();
        DuiLib::CPaintManagerUI::SetResourcePath((home / "definesys/DuiSkins/").string().c_str());
        host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, kTabWidth, 100, nullptr, nullptr);
        // No news service: the worker fails at once and the list comes from here.
        news = new CScrollNewsBar;
        news->Create(host.m_hWnd, "DUIWnd", 0x56000000, 0, 0, 40, kNewsWidth, kNewsHeight);
        news->ParseReply(FiveNews());
        news->GetRow()->KillTimer(CScrollNewsBar::kScrollTimer);
        tabs = new CTabBarWnd;
        tabs->Create(CRect(0, 0, kTabWidth, kTabHeight), &host, 1000);
        for (int i = 0; i < kTabs; ++i) tabs->ActivationTab(("页面 " + std::to_string(i + 1)).c_str(), i + 1);
        tabs->ActivationTab(nullptr, 5);
        platform::display::headless::PumpPending();
    }
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

void BM_NewsStep(benchmark::State& state) {
    CScrollNewsBar* news = TheWorld().news;
    for (auto _ : state) {
        news->ScrollStep();
        ::UpdateWindow(news->GetHWND());
    }
}
BENCHMARK(BM_NewsStep)->Unit(benchmark::kMicrosecond);

// The same picture painted by a plain window: the bar's fill, the news button's caption, and
// each item's time and title at the widths the items were given, one after the other from the
// button's right side, clipped there as the ticker's frame cuts them off; drawn off-screen and
// copied to the window, as the ticker's paint is.
class NewsReference : public CWnd {
public:
    struct Text {
        CString text;
        int width;
        COLORREF color;
        int gapAfter;
    };
    std::vector<Text> texts;
    CString button;
    int buttonWidth = 0;
    int left = 0;
    int shift = 0;
    CFont font;

    void OnPaint() override {
        platform::ui::PaintOffScreen(this, [this](CDC* dc, const CRect& client) {
            dc->FillSolidRect(&client, RGB(0x39, 0x39, 0x39));
            CFont* oldFont = dc->SelectObject(&font);
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(RGB(0xFF, 0xC8, 0x32));
            CRect caption(0, 0, buttonWidth, kNewsHeight);
            dc->DrawText(button, &caption, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
            dc->IntersectClipRect(left, 0, kNewsWidth, kNewsHeight);
            int x = left - shift % 200;
            for (const Text& t : texts) {
                CRect rc(x, 0, x + t.width, kNewsHeight);
                dc->SetTextColor(t.color);
                dc->DrawText(t.text, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
                x += t.width + t.gapAfter;
            }
            dc->SelectObject(oldFont);
        });
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

void BM_NewsPlain(benchmark::State& state) {
    static NewsReference* reference = [] {
        auto* r = new NewsReference;
        CScrollNewsBar* news = TheWorld().news;
        for (int i = 0; i < news->GetRow()->GetCount(); ++i) {
            auto* item = static_cast<CChildNewsBar*>(
                news->GetRow()->GetItemAt(i)->GetInterface(CChildNewsBar::kInterface));
            r->texts.push_back(NewsReference::Text{item->GetNews().strTime,
                                                   item->TimeLabel()->GetFixedWidth(), RGB(0xA5, 0xA5, 0xA5),
                                                   static_cast<int>(item->TimeLabel()->GetPadding().right)});
            r->texts.push_back(
                NewsReference::Text{item->GetNews().strTitle, item->TitleButton()->GetFixedWidth(),
                                    RGB(0xDC, 0xDC, 0xDC), static_cast<int>(item->GetPadding().right)});
        }
        DuiLib::CControlUI* button = news->GetNewsButton();
        r->button = button->GetText();
        r->buttonWidth = button->GetPos().right - button->GetPos().left;
        r->left = button->GetPos().right + button->GetPadding().right;
        r->font.CreateFont(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
        r->CreateEx(0, nullptr, "news reference", WS_CHILD | WS_VISIBLE, 0, 70, kNewsWidth, kNewsHeight,
                    TheWorld().host.m_hWnd, nullptr);
        platform::display::headless::PumpPending();
        return r;
    }();
    for (auto _ : state) {
        ++reference->shift;
        InvalidateRect(reference->m_hWnd, nullptr, FALSE);
        UpdateWindow(reference->m_hWnd);
    }
}
BENCHMARK(BM_NewsPlain)->Unit(benchmark::kMicrosecond);

void BM_TabBarPaint(benchmark::State& state) {
    benchsupport::RepaintEachIteration(state, TheWorld().tabs->GetSafeHwnd());
}
BENCHMARK(BM_TabBarPaint)->Unit(benchmark::kMicrosecond);

void BM_TabBarPlain(benchmark::State& state) {
    TheWorld();
    CImage face;
    face.Load(CString(g_MyExePath) + "definesys\\Images\\tabbar\\tabitem_normal.png");
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(kTabWidth, kTabHeight, 1, 32, nullptr);
    CBitmap* oldBmp = dc.SelectObject(&bmp);
    CFont font;
    font.CreateFont(12, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "宋体");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    const int w = TheWorld().tabs->GetTabWidth();
    for (auto _ : state) {
        dc.FillSolidRect(0, 0, kTabWidth, kTabHeight, RGB(0, 0, 0));
        for (int i = 0; i < kTabs; ++i) {
            CRect rc(i * (w + 2), 1, i * (w + 2) + w, kTabHeight);
            face.Draw(dc.GetSafeHdc(), rc);
            CString text = TheWorld().tabs->GetTab(i)->strText;
            dc.DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBmp);
}
BENCHMARK(BM_TabBarPlain)->Unit(benchmark::kMicrosecond);

// Both ratios after the runs: the news step's through the base, the tab bar's here.
class TwoRatios : public benchsupport::RatioReporter {
public:
    TwoRatios()
        : RatioReporter("BM_NewsStep", "BM_NewsPlain", 2.0,
                        "news step / the same bar painted by a plain window") {}
    void Finalize() override {
        RatioReporter::Finalize();
        const double paint = Seconds("BM_TabBarPaint");
        const double plain = Seconds("BM_TabBarPlain");
        if (paint < 0 || plain <= 0) return;
        const double ratio = paint / plain;
        std::printf("20-tab bar paint / fill + 20 alpha blits and texts = %.3f (budget 2.00): %s\n", ratio,
                    ratio <= 2.0 ? "within" : "OVER");
    }
};

}  // namespace

int main(int argc, char** argv) {
    TwoRatios reporter;
    return benchsupport::RunWithRatio(argc, argv, reporter);
}
