// The terminal's child view at 1600 x 900 on the headless display, below a tab bar, with two
// kept pages: one switch to the other page (the page left drops its data and is hidden, the
// page shown asks for its data, the layout, the tab bar and the repaint of the window), beside
// the repaint alone of the same windows (tab bar, child view and page). After the runs the program prints the
// ratio switch / repaint against its budget of 1.5.

#include "src/appstate/GlobalState.h"
#include "src/mktdesk/MyChildView.h"
#include "src/mktdesk/ViewTypes.h"
#include "src/shellhost/TabBarWnd.h"

#include "duilib/UIlib.h"

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"

#include "bench/BenchChildView.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kTabBarHeight = 26;

struct World {
    CWnd host;
    CTabBarWnd* tabs = nullptr;
    CMyChildView* view = nullptr;

    World() {
        const std::filesystem::path home = benchsupport::UseBenchProgramFolder(
            "mktdesk_child_view_bench", MK_BIN_DIR, mktdesk::ViewTypeConfig::kFileName);
        appstate::InitExePath();
        platform::display::InstallHeadless();
        DuiLib::CPaintManagerUI::SetResourcePath((home / "definesys/DuiSkins/").string().c_str());
        host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        tabs = new CTabBarWnd;
        tabs->Create(CRect(0, 0, kWidth, kTabBarHeight), &host, 1000);
        g_TabBar = tabs;
        view = new CMyChildView;
        // No login: the child view alone is measured.
        delete view->m_LoginProxy.m_pLoginDlg;
        view->m_LoginProxy.m_pLoginDlg = nullptr;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, kTabBarHeight, kWidth, kHeight), &host,
                     1);
        view->MoveWindow(0, kTabBarHeight, kWidth, kHeight - kTabBarHeight);
        for (UINT_PTR id = 1; id <= 4; ++id) ::KillTimer(view->m_hWnd, id);
        // Both pages exist: the quote table (the first page) and the tick list.
        view->ActivePanelView(8, 0);
        view->ActivePanelView(0, 0);
        platform::display::headless::PumpPending();
    }
};

World& Made() {
    static World* world = new World;
    return *world;
}

void BM_SwitchKeptPages(benchmark::State& state) {
    World& w = Made();
    int type = 8;
    for (auto _ : state) {
        w.view->ActivePanelView(type, 1);
        UpdateWindow(w.host.m_hWnd);
        type = type == 8 ? 0 : 8;
    }
}
BENCHMARK(BM_SwitchKeptPages)->Unit(benchmark::kMicrosecond);

void BM_RepaintOnly(benchmark::State& state) {
    World& w = Made();
    for (auto _ : state) {
        RedrawWindow(w.host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        UpdateWindow(w.host.m_hWnd);
    }
}
BENCHMARK(BM_RepaintOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RatioReporter reporter("BM_SwitchKeptPages", "BM_RepaintOnly", 1.5,
                                         "switch between kept pages / repaint");
    return benchsupport::RunWithRatio(argc, argv, reporter);
}
