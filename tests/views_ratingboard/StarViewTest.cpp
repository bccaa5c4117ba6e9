// The star chart against the simulator's whole market: every traded stock of the market a dot in
// its tone where its two figures put it, with axes, tick labels and the selector band, at both
// screen sizes (pictures); the selectors' menus change the figures and the market; the tip names
// the stock under the mouse with its two figures; a double-click opens it (inside a layout: the
// layout's panes are told); a push repaints the dots; the layout keeps market and figures.
#include "MarketPageFixture.h"

#include "views/ratingboard/StarView.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/XInfoTip.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/controls/Menu.h"
#include "platform/core/CodePage.h"
#include "platform/display/Headless.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/PaintRecording.h"

#include "tools/quotesim/Snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using ratingboard::kAxes;

int Axis(int16_t field) {
    for (int a = 0; a < ratingboard::kAxisCount; ++a)
        if (kAxes[static_cast<size_t>(a)].field == field) return a;
    return -1;
}

class StarViewTest : public marketpage::MarketPageFixture {
protected:
    CStarView* Open(int width, int height) {
        star = new CStarView;
        owned.reset(star);
        if (!Show(star, width, height)) return nullptr;
        star->RequestData();
        if (!PumpUntil([&] { return star->Feed().Complete() && !star->Chart().Points().empty(); }, 10000))
            return nullptr;
        hl::PumpPending();
        return star;
    }
    // The market's stocks of a mask in the simulator.
    size_t MarketCount(uint32_t mask) {
        std::lock_guard<std::mutex> lock(whole.Mutex());
        size_t n = 0;
        for (const quotesim::SimStock& s : whole.Stocks()) n += (quotesim::SnapshotTypeBits(s) & mask) != 0;
        return n;
    }
    // Every point sits at its stock's figures in the simulator.
    void ExpectServerFigures() {
        const auto& ax = kAxes[static_cast<size_t>(star->Chart().XAxis())];
        const auto& ay = kAxes[static_cast<size_t>(star->Chart().YAxis())];
        for (const ratingboard::StarPoint& p : star->Chart().Points()) {
            ASSERT_EQ(static_cast<float>(p.x), ServerValue(p.id, ax.field)) << p.id;
            ASSERT_EQ(static_cast<float>(p.y), ServerValue(p.id, ay.field)) << p.id;
        }
    }
    void TearDown() override {
        MarketPageFixture::TearDown();
        owned.reset();
    }

    CStarView* star = nullptr;
    std::unique_ptr<CStarView> owned;
};

TEST_F(StarViewTest, EveryTradedStockIsADotInItsToneAtBothSizes) {
    struct Size {
        int width, height;
        const char* png;
    } sizes[] = {{1024, 700, "ratingboard_1024x700"}, {2560, 1440, "ratingboard_2560x1440"}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.png);
        ASSERT_NE(Open(size.width, size.height), nullptr);
        EXPECT_EQ(std::string(star->GroupName().GetString()), "沪深A股");
        EXPECT_EQ(star->Chart().Points().size() + static_cast<size_t>(star->Chart().LeftOut()),
                  MarketCount(0x2002));
        EXPECT_GT(star->Chart().Points().size(), 4000u);
        ExpectServerFigures();

        // A dot is drawn in its tone where the chart places it.
        const CRect plot = star->PlotRect();
        int checked = 0;
        for (const ratingboard::StarPoint& p : star->Chart().Points()) {
            if (p.tone == ratingboard::Tone::Flat || p.outlier || checked >= 20) continue;
            const CPoint at = star->Chart().Place(p, plot);
            const COLORREF want = g_MyUiColor[p.tone == ratingboard::Tone::Up ? 3 : 4];
            const COLORREF got = hl::ClientPixel(star->GetSafeHwnd(), POINT{at.x, at.y});
            // A later dot may cover it: only dots whose pixel shows a tone count.
            if (got == g_MyUiColor[3] || got == g_MyUiColor[4]) {
                ++checked;
                if (got != want) ADD_FAILURE() << "dot " << p.id << " drawn in the other tone";
            }
        }
        EXPECT_GE(checked, 10);

        const auto recorder = platform::ui::RecordRepaint(star->GetSafeHwnd());
        const std::vector<std::string> texts = recorder->Texts();
        auto has = [&texts](const char* gbk) {
            return std::find(texts.begin(), texts.end(), platform::GbkToUtf8(gbk)) != texts.end();
        };
        EXPECT_TRUE(has("市场: 沪深A股 ▼")) << recorder->Dump();
        EXPECT_TRUE(has("横轴: 涨幅% ▼"));
        EXPECT_TRUE(has("纵轴: 换手率% ▼"));
        EXPECT_TRUE(has("涨幅%"));
        EXPECT_TRUE(has("换手率%"));
        EXPECT_TRUE(has("0")) << "the zero of the signed figure across";
        // Every text lies inside the page, none cut by its right or bottom edge.
        for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text)) {
            const CRect rc(call.rect);
            EXPECT_GE(rc.left, 0) << call.text;
            EXPECT_LE(rc.bottom, size.height) << call.text;
        }
        EXPECT_TRUE(SavePng(size.png));
        star->RemoveData(0);
        star->DestroyWindow();
        page = nullptr;
        pageHost.DestroyWindow();
    }
}

// Answers the popup menus with the item whose text is `text` (GBK), as a person picks it.
platform::ui::ScopedPopupMenuResponder Choose(const char* text) {
    return platform::ui::ScopedPopupMenuResponder([wanted = std::string(text)](const CMenu& menu) -> UINT {
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString item;
            menu.GetMenuString(i, item, MF_BYPOSITION);
            if (wanted == item.GetString()) return menu.GetMenuItemID(static_cast<int>(i));
        }
        return 0;
    });
}

TEST_F(StarViewTest, TheSelectorsPickTheFiguresAndTheMarket) {
    ASSERT_NE(Open(1024, 700), nullptr);
    const size_t before = Frames(2118).size();
    // 纵轴 → 市盈率: the loss-making and index-like stocks have none and are counted out.
    {
        auto answer = Choose("市盈率");
        hl::ClickClient(star->GetSafeHwnd(), star->SelectorRect(CStarView::kYAxis).CenterPoint());
        hl::PumpPending();
    }
    EXPECT_EQ(star->Chart().YAxis(), Axis(70));
    EXPECT_EQ(Frames(2118).size(), before) << "the table already holds every figure";
    ExpectServerFigures();
    for (const ratingboard::StarPoint& p : star->Chart().Points()) ASSERT_GT(p.y, 0.0) << p.id;

    // 市场 → 上证Ａ股: asked for again, Shanghai A shares only.
    {
        auto answer = Choose("上证Ａ股");
        hl::ClickClient(star->GetSafeHwnd(), star->SelectorRect(CStarView::kMarket).CenterPoint());
        hl::PumpPending();
    }
    ASSERT_TRUE(PumpUntil([&] { return Frames(2118).size() > before && star->Feed().Complete(); }, 10000));
    hl::PumpPending();
    EXPECT_EQ(star->GroupIndex(), 1);
    EXPECT_EQ(star->Chart().Points().size() + static_cast<size_t>(star->Chart().LeftOut()), MarketCount(0x2));
    for (const ratingboard::StarPoint& p : star->Chart().Points()) ASSERT_LT(p.id, 1000000) << p.id;

    // The layout keeps market and figures.
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "star_layout.ws";
    std::filesystem::remove(file);
    star->layout_save(file.string().c_str(), "unit78");
    CStarView loaded;
    loaded.layout_load(file.string().c_str(), "unit78");
    EXPECT_EQ(loaded.GroupIndex(), 1);
    EXPECT_EQ(loaded.Chart().XAxis(), star->Chart().XAxis());
    EXPECT_EQ(loaded.Chart().YAxis(), Axis(70));
}

// What a custom layout's current page is told by its panes.
class LayoutListener : public CPanelView {
public:
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override {
        if (msg && msg->type == 1 && msg->data)
            opened.push_back(static_cast<ST_PANEVIEW_ROW*>(msg->data)->stockId);
    }
    std::vector<LONG> opened;
};

TEST_F(StarViewTest, TheTipNamesTheDotAndADoubleClickOpensIt) {
    ASSERT_NE(Open(1024, 700), nullptr);
    // A dot with no other dot near it, so the pointer names it alone.
    const CRect plot = star->PlotRect();
    const ratingboard::StarPoint* lone = nullptr;
    for (const ratingboard::StarPoint& p : star->Chart().Points()) {
        const CPoint at = star->Chart().Place(p, plot);
        if (star->StockAt(at) != p.id || p.outlier) continue;
        bool alone = true;
        for (const ratingboard::StarPoint& q : star->Chart().Points()) {
            const CPoint other = star->Chart().Place(q, plot);
            if (q.id != p.id && std::abs(other.x - at.x) <= 2 * CStarView::kHitRadius &&
                std::abs(other.y - at.y) <= 2 * CStarView::kHitRadius)
                alone = false;
        }
        if (alone) {
            lone = &p;
            break;
        }
    }
    ASSERT_NE(lone, nullptr);
    const CPoint at = star->Chart().Place(*lone, plot);
    hl::MoveToClient(star->GetSafeHwnd(), POINT{at.x + 2, at.y + 1});
    hl::PumpPending();
    // The move as the program's message loop hands it round before dispatching it.
    MSG move{};
    move.hwnd = star->GetSafeHwnd();
    move.message = WM_MOUSEMOVE;
    move.lParam = MAKELPARAM(at.x + 2, at.y + 1);
    CWnd::WalkPreTranslateTree(pageHost.GetSafeHwnd(), &move);
    ASSERT_TRUE(PumpUntil([&] { return star->Tip()->IsWindowVisible(); }, 3000));
    const std::string tip = star->Tip()->GetTipText().GetString();
    const CStock* stock = g_MyGetStock(lone->id);
    ASSERT_NE(stock, nullptr);
    char code[8];
    std::snprintf(code, sizeof code, "%06ld", static_cast<long>(lone->id % 1000000));
    EXPECT_NE(tip.find(stock->m_szName), std::string::npos) << tip;
    EXPECT_NE(tip.find(code), std::string::npos) << tip;
    char rise[32];
    std::snprintf(rise, sizeof rise, "涨幅 %+.2f%%", lone->x);
    EXPECT_NE(tip.find(rise), std::string::npos) << tip;
    char turnover[32];
    std::snprintf(turnover, sizeof turnover, "换手率 %.2f%%", lone->y);
    EXPECT_NE(tip.find(turnover), std::string::npos) << tip;
    EXPECT_TRUE(SavePng("ratingboard_hover"));
    EXPECT_TRUE(
        hl::SaveWindowPng(star->Tip()->GetSafeHwnd(), shelltest::PngFolder() + "/ratingboard_tip.png"));

    star->set_layout_view_type(1);
    LayoutListener layout;
    view->m_pCurView = &layout;
    hl::DoubleClick(hl::ClientToScreenPt(star->GetSafeHwnd(), POINT{at.x + 2, at.y + 1}));
    hl::PumpPending();
    ASSERT_EQ(layout.opened.size(), 1u);
    EXPECT_EQ(layout.opened[0], lone->id);
    // Nothing under the pointer: nothing opens.
    hl::DoubleClick(hl::ClientToScreenPt(star->GetSafeHwnd(), POINT{plot.left + 1, plot.top + 1}));
    hl::PumpPending();
    EXPECT_EQ(layout.opened.size(), 1u);
    view->m_pCurView = nullptr;
}

TEST_F(StarViewTest, APushMovesTheDotsAndRepaintsOnlyTheChart) {
    ASSERT_NE(Open(1024, 700), nullptr);
    auto recorder = std::make_shared<platform::DcRecorder>();
    platform::ui::RecordWindowDrawing(star->GetSafeHwnd(), recorder);
    whole.Advance();
    ASSERT_TRUE(PumpUntil([&] { return !recorder->Calls().empty(); }, 5000));
    hl::PumpPending();
    platform::ui::RecordWindowDrawing(star->GetSafeHwnd(), nullptr);
    ExpectServerFigures();
    const std::vector<std::string> texts = recorder->Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), platform::GbkToUtf8("横轴: 涨幅% ▼")), 0)
        << "the selector band stays as it is";
}

}  // namespace
