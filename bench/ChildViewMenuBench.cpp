// One idle command-update pass over every item of the main menu (128) and the tool-bar menu
// (147), as the frame runs it before a menu opens: each item asks the terminal's child view
// for its enable, check and text (the main quote page is current). Beside it the same pass
// against handlers that do nothing. After the runs the program prints the time per pass
// against its budget of 0.5 ms and the ratio to the empty pass.

#include "src/appstate/GlobalState.h"
#include "src/mktdesk/MktdeskResources.h"
#include "src/mktdesk/MyChildView.h"
#include "src/mktdesk/ViewTypes.h"
#include "src/shellhost/TabBarWnd.h"

#include "duilib/UIlib.h"

#include "platform/afx/CmdTarget.h"
#include "platform/afx/Wnd.h"
#include "platform/controls/Menu.h"
#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"

#include "bench/BenchChildView.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kTabBarHeight = 26;

struct Item {
    CMenu* menu;
    UINT id;
};

// Every command item of a menu and its sub-menus.
void Collect(CMenu* menu, std::vector<Item>& items) {
    const UINT count = menu->GetMenuItemCount();
    for (UINT i = 0; i < count; ++i) {
        if (CMenu* sub = menu->GetSubMenu(static_cast<int>(i))) {
            Collect(sub, items);
            continue;
        }
        const UINT id = menu->GetMenuItemID(static_cast<int>(i));
        if (id != 0 && id != static_cast<UINT>(-1)) items.push_back({menu, id});
    }
}

// Update handlers that answer every item and set nothing.
class EmptyHandlers : public CCmdTarget {
public:
    BOOL OnCmdMsg(UINT, int, void*, AFX_CMDHANDLERINFO*) override { return TRUE; }
};

struct World {
    CWnd host;
    CTabBarWnd* tabs = nullptr;
    CMyChildView* view = nullptr;
    CMenu mainMenu;
    CMenu toolBarMenu;
    std::vector<Item> items;

    World() {
        const std::filesystem::path home = benchsupport::UseBenchProgramFolder(
            "mktdesk_child_view_menu_bench", MK_BIN_DIR, mktdesk::ViewTypeConfig::kFileName);
        appstate::InitExePath();
        platform::display::InstallHeadless();
        mktdesk::RegisterResources();
        DuiLib::CPaintManagerUI::SetResourcePath((home / "definesys/DuiSkins/").string().c_str());
        host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        tabs = new CTabBarWnd;
        tabs->Create(CRect(0, 0, kWidth, kTabBarHeight), &host, 1000);
        g_TabBar = tabs;
        view = new CMyChildView;
        delete view->m_LoginProxy.m_pLoginDlg;
        view->m_LoginProxy.m_pLoginDlg = nullptr;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, kTabBarHeight, kWidth, kHeight), &host,
                     1);
        for (UINT_PTR id = 1; id <= 4; ++id) ::KillTimer(view->m_hWnd, id);
        view->ActivePanelView(3, 0);
        platform::display::headless::PumpPending();
        mainMenu.LoadMenu(mktdesk::kMainMenu);
        toolBarMenu.LoadMenu(mktdesk::kToolBarMenu);
        Collect(&mainMenu, items);
        Collect(&toolBarMenu, items);
    }
};

World& Made() {
    static World* world = new World;
    return *world;
}

void UpdatePass(const std::vector<Item>& items, CCmdTarget* target) {
    for (const Item& item : items) {
        CCmdUI ui;
        ui.m_nID = item.id;
        ui.m_pMenu = item.menu;
        ui.DoUpdate(target, TRUE);
        benchmark::DoNotOptimize(ui.m_nCheck);
    }
}

void BM_ChildViewUpdatePass(benchmark::State& state) {
    World& w = Made();
    for (auto _ : state) UpdatePass(w.items, w.view);
    state.counters["items"] = static_cast<double>(w.items.size());
}
BENCHMARK(BM_ChildViewUpdatePass)->Unit(benchmark::kMicrosecond);

void BM_EmptyUpdatePass(benchmark::State& state) {
    World& w = Made();
    EmptyHandlers empty;
    for (auto _ : state) UpdatePass(w.items, &empty);
}
BENCHMARK(BM_EmptyUpdatePass)->Unit(benchmark::kMicrosecond);

class MenuPassReporter : public benchsupport::RatioReporter {
public:
    MenuPassReporter()
        : RatioReporter("BM_ChildViewUpdatePass", "BM_EmptyUpdatePass", 0, "child view pass / empty pass") {}
    // The pass against its own budget, and against the empty pass for scale (no budget).
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double seconds = Seconds("BM_ChildViewUpdatePass");
        const double empty = Seconds("BM_EmptyUpdatePass");
        if (seconds < 0) return;
        const double ms = seconds * 1e3;
        std::printf("idle update pass over menus 128 and 147 = %.3f ms (budget 0.5): %s\n", ms,
                    ms <= 0.5 ? "within" : "OVER");
        if (empty > 0) std::printf("child view pass / empty pass = %.1f\n", seconds / empty);
    }
};

}  // namespace

int main(int argc, char** argv) {
    MenuPassReporter reporter;
    return benchsupport::RunWithRatio(argc, argv, reporter);
}
