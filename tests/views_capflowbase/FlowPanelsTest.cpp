// The fund-flow panels against the simulator's quote server: what each asks for, that its
// figures are the simulator's, that a push repaints only what it changed, and their pictures at
// the side column's widths of a 1024-pixel and a 2560-pixel screen.
#include "TickerFixture.h"

#include "views/capflowbase/CapflowBase.h"
#include "views/capflowbase/FlowDrawing.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/datalink/CommData.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/CodePage.h"
#include "platform/core/Path.h"
#include "platform/display/Headless.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/PaintRecording.h"
#include "platform/user/Paint.h"

#include "tools/quotesim/FundFlow.h"
#include "tools/quotesim/MarketTrades.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/Snapshot.h"

#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using testsupport::U8;

constexpr LONG kIndex = 1;  // 上证指数
constexpr LONG kShare = 600000;

std::string Utf8(const CString& gbk) {
    return platform::GbkToUtf8(gbk.GetString());
}

class FlowPanelsTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(host.Make(RECT{0, 0, 600, 700}));
        UseShippedScheme();
    }
    void TearDown() override {
        host.DestroyWindow();
        std::copy(std::begin(m_savedColours), std::end(m_savedColours), std::begin(g_MyUiColor));
        TickerFixture::TearDown();
    }
    // The shipped colour scheme: red rises, green falls on black.
    void UseShippedScheme() {
        std::copy(std::begin(g_MyUiColor), std::end(g_MyUiColor), std::begin(m_savedColours));
        const std::filesystem::path uic = testsupport::ProgramFolder() / "defineuser" / "uic";
        std::filesystem::create_directories(uic);
        std::filesystem::copy_file(
            testsupport::SourceDir() / std::filesystem::path(u8"resources/defineuser/uic/传统配色.uic"),
            uic / std::filesystem::path(u8"传统配色.uic"), std::filesystem::copy_options::overwrite_existing);
        g_MyLoadUIColor("传统配色", g_MyUiColor);
    }
    // Creates a panel as a child of the host at rc.
    template <class T>
    void Place(T& panel, const CRect& rc) {
        ASSERT_TRUE(panel.Create(rc, &host, 100));
    }
    // Asks, waits for the answer and lets the panel read it.
    bool Answered(CPanelView& panel, DWORD dataId) {
        if (!WaitReply(dataId)) return false;
        panel.ProcData(1);
        return true;
    }
    // The texts a panel draws, joined by "|".
    std::string Drawn(CWnd& panel) {
        std::string out;
        for (const std::string& t : platform::ui::RecordRepaint(panel.m_hWnd)->Texts()) out += t + "|";
        return out;
    }
    // The panel's picture: the host window cut to the panel.
    std::string Png(CWnd& panel, const char* name) {
        CRect rc;
        panel.GetWindowRect(&rc);
        host.MoveWindow(0, 0, rc.Width(), rc.Height());
        ::RedrawWindow(host.m_hWnd, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Drain();
        const std::string path = (testsupport::PictureFolder() / name).string();
        EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd, path));
        host.MoveWindow(0, 0, 600, 700);
        Drain();
        return path;
    }
    // The band's height at the terminal's row: six rows of the child view's text and 2.
    int Band() const { return 6 * (view->m_nCharHeight + 3) + 2; }
    // The simulator's amounts by order size for a security today.
    quotesim::SizeFlow SimFlow(LONG id) {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return quotesim::TodaySizeFlow(*market.Find(static_cast<uint32_t>(id)));
    }

    shelltest::HostWnd host;

private:
    DWORD m_savedColours[64] = {};
};

TEST_F(FlowPanelsTest, TheIndexBandShowsTheMarketsOrderSizes) {
    CFundsStatView band;
    Place(band, CRect(0, 0, 235, Band()));
    band.SetStockID(kIndex);
    band.RequestData();
    ASSERT_TRUE(Answered(band, band.DataId()));
    // The day so far, minute by minute, the newest the simulator's totals.
    EXPECT_EQ(band.Series().Count(), market.LivePosition() + 1);
    const quotesim::SizeFlow sim = SimFlow(kIndex);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(band.Series().Latest().buy[i], sim.buy[i]) << i;
        EXPECT_FLOAT_EQ(band.Series().Latest().sell[i], sim.sell[i]) << i;
    }
    EXPECT_GT(sim.buy[0], 0) << "an index's flow is the market's";
    // What a person reads: the range from 09:30 and each size's figures.
    const std::string texts = Drawn(band);
    EXPECT_NE(texts.find(U8(u8"统计区间 09:30-")), std::string::npos) << texts;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(texts.find(Utf8(capflowbase::kSizeNames[i])), std::string::npos) << texts;
        EXPECT_NE(texts.find(Utf8(capflowbase::AmountText(sim.buy[i], true))), std::string::npos) << texts;
        EXPECT_NE(texts.find(Utf8(capflowbase::AmountText(sim.sell[i], true))), std::string::npos) << texts;
    }
    Png(band, "capflowbase_fund_stats_narrow_split.png");
    // The other part of a narrow band: its caption switches to the curve.
    CClientDC dc(&band);
    const CFundsStatView::Layout l = band.LayoutFor(&dc, CRect(0, 0, 235, Band()));
    ASSERT_TRUE(l.narrow);
    band.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(l.curveTab.CenterPoint().x, l.curveTab.CenterPoint().y));
    band.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(l.curveTab.CenterPoint().x, l.curveTab.CenterPoint().y));
    EXPECT_EQ(band.ShownPart(), CFundsStatView::Part::Curve);
    Png(band, "capflowbase_fund_stats_narrow_curve.png");
    band.ShowPart(CFundsStatView::Part::Split);

    // A 2560-pixel screen's column shows both side by side, with the day's net inflow.
    band.MoveWindow(0, 0, 587, Band());
    const std::string wide = Drawn(band);
    EXPECT_NE(wide.find(U8(u8"资金统计")), std::string::npos) << wide;
    EXPECT_NE(wide.find(U8(u8"净流入 ") + Utf8(capflowbase::AmountText(sim.Net(), true))), std::string::npos)
        << wide;
    Png(band, "capflowbase_fund_stats_wide.png");
}

TEST_F(FlowPanelsTest, APushRepaintsWhatItChanged) {
    CFundsStatView band;
    Place(band, CRect(0, 0, 587, Band()));
    band.SetStockID(kIndex);
    band.RequestData();
    ASSERT_TRUE(Answered(band, band.DataId()));
    Drain();
    CClientDC dc(&band);
    const CFundsStatView::Layout l = band.LayoutFor(&dc, CRect(0, 0, 587, Band()));
    // The next minute: the figures, the range, and the curve from the minute before the new
    // one; the title is not repainted.
    const int held = band.Series().Count();
    for (int i = 0; i < static_cast<int>(market.StepsPerMinute()); ++i) market.Advance();
    ASSERT_TRUE(Answered(band, band.DataId()));
    EXPECT_EQ(band.Series().Count(), held + 1);
    CRgn update;
    update.CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetUpdateRgn(band.m_hWnd, static_cast<HRGN>(update.GetSafeHandle()), FALSE), ERROR);
    EXPECT_FALSE(update.PtInRegion(l.title.CenterPoint())) << "the title stays";
    EXPECT_TRUE(update.PtInRegion(l.table.CenterPoint()));
    EXPECT_TRUE(update.PtInRegion(l.range.CenterPoint()));
    EXPECT_TRUE(update.PtInRegion(CPoint(l.curve.right - 2, l.curve.CenterPoint().y)));
    Drain();
    // A stock the band does not serve asks for nothing and drops what it held.
    const size_t asked = Frames(2006).size();
    band.SetStockID(kShare);
    band.RequestData();
    Drain();
    EXPECT_EQ(Frames(2006).size(), asked);
    EXPECT_FALSE(band.Requesting());
    EXPECT_EQ(band.Series().Count(), 0);
}

TEST_F(FlowPanelsTest, OrderBookAnalysisOfAStockAndOfAChosenRange) {
    CFundsStatCoreMngView core;
    Place(core, CRect(0, 0, 226, 520));
    core.SetStockID(kShare);
    core.RequestData();
    ASSERT_TRUE(Answered(core, core.DataId()));
    const quotesim::SizeFlow sim = SimFlow(kShare);
    EXPECT_FLOAT_EQ(core.Series().Latest().Buy(), sim.buy[0] + sim.buy[1] + sim.buy[2] + sim.buy[3]);
    std::string texts = Drawn(core);
    EXPECT_NE(texts.find(U8(u8"盘口分析")), std::string::npos);
    EXPECT_NE(texts.find(U8(u8"主动买 ") + Utf8(capflowbase::AmountText(core.Series().Latest().Buy(), true))),
              std::string::npos)
        << texts;
    Png(core, "capflowbase_order_book_analysis.png");

    // The intraday chart's minute range 09:35 to 09:50 (positions 5 to 20).
    ST_PANEVIEW_INTERVAL interval{1, 1, 5, 20, 16};
    ST_PANEVIEW_MSG msg{nullptr, 4, &interval};
    core.DoPaneViewMsg(&msg);
    texts = Drawn(core);
    EXPECT_NE(texts.find(U8(u8"统计区间 09:35-09:50")), std::string::npos) << texts;
    const capflowbase::SizeAmounts range = core.Series().Range(5, 20);
    EXPECT_FLOAT_EQ(range.buy[0], core.Series().At(20).buy[0] - core.Series().At(4).buy[0]);
    EXPECT_NE(texts.find(Utf8(capflowbase::AmountText(range.buy[0], true))), std::string::npos) << texts;
    // Kind 0 gives the day back.
    interval.kind = 0;
    core.DoPaneViewMsg(&msg);
    EXPECT_EQ(core.RangeLast(), -1);
    // Cancelled by its hosts without an argument.
    core.RemoveData();
    EXPECT_FALSE(core.Requesting());
    EXPECT_TRUE(PumpUntil([&] {
        for (const quotesim::ReceivedFrame& f : Frames(0))
            if (f.frame.head.dataId == core.DataId()) return true;
        return false;
    })) << "the server is told to stop";
}

TEST_F(FlowPanelsTest, IndustriesByNetInflowWithTheirLeaders) {
    const std::filesystem::path groups(platform::ToNativePath(g_MyGetFilePath(FILE_GROUP_DIR).GetString()));
    std::filesystem::remove_all(groups);
    ASSERT_TRUE(quotesim::WriteBlockFiles(market, groups));
    CInduStatView industries;
    Place(industries, CRect(0, 0, 235, 500));
    industries.SetStockID(kIndex);
    industries.RequestData();
    ASSERT_TRUE(PumpUntil(
        [&] {
            industries.ProcData(1);
            return !industries.Rows().empty() && industries.LeadersIn();
        },
        5000));
    // The simulator's industries by net inflow, and each one's member that rose most.
    std::vector<const quotesim::SimStock*> sim;
    std::map<uint32_t, uint32_t> leaders;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        for (const quotesim::SimStock& s : market.Stocks())
            if (quotesim::SnapshotTypeBits(s) & 0x10000000) sim.push_back(&s);
        std::stable_sort(
            sim.begin(), sim.end(), [](const quotesim::SimStock* a, const quotesim::SimStock* b) {
                const float va = quotesim::SnapshotValue(*a, 140), vb = quotesim::SnapshotValue(*b, 140);
                return va != vb ? va > vb : a->id < b->id;
            });
        for (const quotesim::NamedBlock& b : quotesim::NamedBlocks(market)) {
            if (b.className != "行业") continue;
            float best = -1e9f;
            for (uint32_t id : b.ids) {
                const float change = quotesim::SnapshotValue(*market.Find(id), 63);
                if (change > best) {
                    best = change;
                    leaders[b.indexId] = id;
                }
            }
        }
    }
    const auto& rows = industries.Rows();
    ASSERT_EQ(rows.size(), sim.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(static_cast<uint32_t>(rows[i].id), sim[i]->id) << i;
        EXPECT_FLOAT_EQ(rows[i].netInflow, quotesim::SnapshotValue(*sim[i], 140)) << i;
        if (leaders.count(sim[i]->id)) {
            EXPECT_EQ(static_cast<uint32_t>(rows[i].leaderId), leaders[sim[i]->id]) << i;
        }
    }
    Drain();
    Png(industries, "capflowbase_industry_stats_narrow.png");
    // A push repaints the rows whose figures changed, not the title.
    market.Advance();
    ASSERT_TRUE(WaitReply(industries.IndustryFeed().DataId()));
    industries.ProcData(1);
    CRect title(0, 0, 235, 10);
    CRgn update;
    update.CreateRectRgn(0, 0, 0, 0);
    ::GetUpdateRgn(industries.m_hWnd, static_cast<HRGN>(update.GetSafeHandle()), FALSE);
    EXPECT_FALSE(update.PtInRegion(title.CenterPoint()));
    industries.MoveWindow(0, 0, 587, 500);
    Png(industries, "capflowbase_industry_stats_wide.png");
    // A double click opens the industry on the main quote page.
    LONG opened = 0;
    view->onMessage = [&](UINT message, WPARAM wParam, LPARAM) {
        if (message == 1376) opened = static_cast<LONG>(wParam);
    };
    industries.OpenRow(0);
    EXPECT_TRUE(PumpUntil([&] { return opened == rows[0].id; }));
    // The view's keys move the table's current row, and Enter opens that row.
    EXPECT_EQ(industries.KeyDown(VK_END), 1);
    EXPECT_EQ(industries.Grid().m_nCurRow, static_cast<int>(rows.size()) - 1);
    EXPECT_EQ(industries.KeyDown(VK_UP), 1);
    EXPECT_EQ(industries.Grid().m_nCurRow, static_cast<int>(rows.size()) - 2);
    EXPECT_EQ(industries.KeyDown('A'), 0);
    EXPECT_EQ(industries.KeyDown(VK_RETURN), 1);
    EXPECT_TRUE(PumpUntil([&] { return opened == rows[rows.size() - 2].id; }));
    view->onMessage = nullptr;
}

TEST_F(FlowPanelsTest, TheBroadcastNewestFirstAndScrolledByAPush) {
    CRtimeHqBroadCastView broadcast;
    Place(broadcast, CRect(0, 0, 400, 360));
    broadcast.RequestData();
    ASSERT_TRUE(Answered(broadcast, broadcast.DataId()));
    std::unordered_map<uint32_t, quotesim::TapeState> seen;
    std::vector<quotesim::MarketTrade> day;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        day = quotesim::NewLargeTrades(market, seen);
    }
    ASSERT_FALSE(day.empty());
    const auto& shown = broadcast.List().Trades();
    ASSERT_EQ(shown.size(), std::min<size_t>(day.size(), capflowbase::kMaxBroadcastTrades));
    EXPECT_EQ(static_cast<uint32_t>(shown.front().stockId), day.back().stockId);
    EXPECT_EQ(shown.front().time, day.back().time);
    Drain();
    const std::string texts = Drawn(broadcast);
    EXPECT_NE(texts.find(U8(u8"实时播报")), std::string::npos);
    const CString name = g_MyGetStock(shown.front().stockId)->GetName();
    EXPECT_NE(texts.find(Utf8(name)), std::string::npos) << texts;
    Png(broadcast, "capflowbase_broadcast.png");

    // Steps until large trades come: the rows scroll down and only the new ones are painted.
    size_t before = shown.size();
    for (int i = 0; i < 30 && broadcast.List().Trades().size() == before; ++i) {
        market.Advance();
        if (WaitReply(broadcast.DataId(), 300)) broadcast.ProcData(1);
    }
    const size_t added = broadcast.List().Trades().size() - before;
    ASSERT_GT(added, 0u);
    CRect update;
    ASSERT_TRUE(broadcast.GetUpdateRect(&update));
    CClientDC dc(&broadcast);
    const CRtimeHqBroadCastView::Layout l = broadcast.LayoutFor(&dc, CRect(0, 0, 400, 360));
    EXPECT_EQ(update.top, l.rows.top);
    EXPECT_EQ(update.Height(), std::min<int>(static_cast<int>(added) * l.rowHeight, l.rows.Height()));
    Drain();
    // Scrolled away from the newest, a push keeps the rows shown.
    broadcast.ScrollTo(5);
    const capflowbase::BroadcastTrade firstShown = broadcast.List().Trades()[5];
    before = broadcast.List().Trades().size();
    for (int i = 0; i < 30 && broadcast.List().Trades().size() == before; ++i) {
        market.Advance();
        if (WaitReply(broadcast.DataId(), 300)) broadcast.ProcData(1);
    }
    const auto& now = broadcast.List().Trades();
    EXPECT_EQ(now[static_cast<size_t>(broadcast.FirstShown())].time, firstShown.time);
    EXPECT_EQ(now[static_cast<size_t>(broadcast.FirstShown())].stockId, firstShown.stockId);
}

}  // namespace
