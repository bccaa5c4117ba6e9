// Switching a layout page between two cached six-pane layouts: the shown tree is hidden (its
// panes give up their data and their windows hide), the other is laid out in the page and shown
// with the current stock, and the page with its panes is painted; beside repainting the page
// and the six panes of one layout. The panes are simple views that paint a fill, a frame and a
// few lines of text. After the runs the program prints the ratio switch / repaint (budget 1.5).

#include "src/quoteviews/LayoutTree.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/PanelView.h"

#include "platform/afx/WindowDc.h"
#include "platform/display/Headless.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Paint.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 800;

class SimplePane : public CPanelView {
public:
    explicit SimplePane(COLORREF colour) : m_colour(colour) {}

protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, m_colour);
        dc.Draw3dRect(&rc, RGB(200, 200, 200), RGB(60, 60, 60));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        for (int i = 0; i < 8; ++i) {
            CRect line(rc.left + 4, rc.top + 4 + i * 16, rc.right - 4, rc.top + 20 + i * 16);
            dc.DrawText("600000 浦发银行 10.25 +1.23%", -1, &line, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        }
    }

private:
    COLORREF m_colour;
};

int MakeSimplePane(CLayoutBiTree& tree, LAYOUT_UNIT* unit, UINT code) {
    if (!unit) return 0;
    if (unit->view) tree.DelNodeChart(unit);
    auto* pane = new SimplePane(RGB(20 + code % 7 * 20, 30, 60));
    tree.InstallPane(unit, pane);
    pane->SetStockID(tree.stock_id);
    tree.SetUnitChart(unit, code);
    return 1;
}

// The page: the owner of the trees; its client area is the pane area.
class Page : public CPanelView {
public:
    CLayoutBiTree* shown = nullptr;

protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
        CPaintDC dc(this);
        if (shown) shown->Draw(&dc);
    }
};

// Six panes: two columns of three rows.
std::unique_ptr<CLayoutBiTree> SixPanes(Page& page, UINT firstCode) {
    auto tree = std::make_unique<CLayoutBiTree>();
    tree->owner = &page;
    tree->Size(0, 0, kWidth, kHeight);
    LAYOUT_UNIT* root = tree->GetRootNode();
    tree->InsertNode(root, LAYOUT_INSERT_RIGHT);
    for (LAYOUT_UNIT* column : {root->left, root->right}) {
        tree->InsertNode(column, LAYOUT_INSERT_BOTTOM);
        tree->InsertNode(column->right, LAYOUT_INSERT_BOTTOM);
    }
    UINT code = firstCode;
    for (LAYOUT_UNIT* column : {root->left, root->right}) {
        for (LAYOUT_UNIT* leaf : {column->left, column->right->left, column->right->right})
            tree->SetNodeChart(leaf, code++);
    }
    tree->Size(0, 0, kWidth, kHeight);
    return tree;
}

struct World {
    CWnd host;
    Page page;
    std::unique_ptr<CLayoutBiTree> a;
    std::unique_ptr<CLayoutBiTree> b;

    World() {
        platform::display::InstallHeadless();
        quoteviews::SetNodeChartMaker(MakeSimplePane);
        host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        page.Create(CRect(0, 0, kWidth, kHeight), &host, 1);
        a = SixPanes(page, 11);
        b = SixPanes(page, 21);
        b->ShowTreeNode(false, 1);
        page.shown = a.get();
        platform::display::headless::PumpPending();
    }

    void Paint() {
        ::RedrawWindow(host.GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

void BM_SwitchSixPaneLayouts(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        CLayoutBiTree* from = w.page.shown;
        CLayoutBiTree* to = from == w.a.get() ? w.b.get() : w.a.get();
        from->ShowTreeNode(false, 600000);
        const CRect area = to->PaneArea();
        to->Size(area.left, area.top, area.right, area.bottom);
        to->ShowTreeNode(true, 600000);
        w.page.shown = to;
        w.Paint();
    }
}
BENCHMARK(BM_SwitchSixPaneLayouts)->Unit(benchmark::kMillisecond);

void BM_RepaintSixPanes(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) w.Paint();
}
BENCHMARK(BM_RepaintSixPanes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RatioReporter reporter("BM_SwitchSixPaneLayouts", "BM_RepaintSixPanes", 1.5,
                                         "switch between two cached six-pane layouts / repaint of the page");
    return benchsupport::RunWithRatio(argc, argv, reporter);
}
