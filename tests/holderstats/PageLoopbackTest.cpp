// The shareholder analysis page against the simulator's data server: the three databases are
// downloaded for the stock and shown; a picture of the page as a person sees it.
#include "PanelsFixture.h"

#include "src/holderstats/BigStockOwnerRatioChart.h"
#include "src/holderstats/BigStockOwnerRatioGrid.h"
#include "src/holderstats/SMAnalysisMng.h"
#include "src/holderstats/SMOwnerStockDetailGrid.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/stockdb/Stock.h"

#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/HolderFiles.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/Market.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Profile.h"
#include "platform/display/Headless.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace {

namespace hl = platform::display::headless;

constexpr const char* kPageKey = "tqxwnfhz_jrkvsle";
// The shares whose files the data server has.
constexpr size_t kServedShares = 4;

// The pixels of a window's area that stand out from the background (words a person can read).
int InkIn(HWND wnd, const CRect& area) {
    auto luma = [](COLORREF p) {
        return (299 * GetRValue(p) + 587 * GetGValue(p) + 114 * GetBValue(p)) / 1000;
    };
    int ink = 0;
    for (int x = area.left; x < area.right; ++x)
        for (int y = area.top; y < area.bottom; ++y)
            if (std::abs(luma(hl::ClientPixel(wnd, POINT{x, y})) - luma(g_MyUiColor[0])) > 100) ++ink;
    return ink;
}

class HoldersPageLoopbackTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        g_MyLoadUIColor("传统配色", g_MyUiColor);
        WritePrivateProfileString("holderstats", "ShareholderDbKey", kPageKey,
                                  CString(g_MyExePath) + "config_keys.ini");
        for (const char* dir : {"data", "data\\info", "data\\info\\perd",
                                "data\\info\\perd\\tenstockholderzpb", "data\\info\\perd\\tenstockholder"})
            CreateDirectory(CString(g_MyExePath) + dir, nullptr);
        // Files other tests of this program folder left behind are not the simulator's.
        DeleteFile(CString(g_MyExePath) + "data\\info\\perd\\peholdingstocks.db");
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            for (const quotesim::SimStock& s : market.Stocks()) {
                if (s.isIndex || s.market == quotesim::Exchange::Sector) continue;
                const LONG id = static_cast<LONG>(s.id);
                paneltest::AddStock(id, s.name.c_str(), id >= 1000000 ? STOCK_SZ_A : STOCK_SH_A);
                if (!first) first = id;
            }
        }
        const CString stem = holderstats::RatioStemOf(first, "");
        DeleteFile(CString(g_MyExePath) + "data\\info\\perd\\tenstockholderzpb\\" + stem + ".db");
        DeleteFile(CString(g_MyExePath) + "data\\info\\perd\\tenstockholder\\" + stem + ".db");
        quotesim::InstallHolderFiles(data, market, kPageKey, static_cast<int>(kServedShares));
        data.Install(http);
        ASSERT_TRUE(http.Start());
        loader.InitServerInfo("127.0.0.1", http.Port());
        loader.ResumeDownLoad();
        g_MyThreadDownFileHQ = &loader;
        g_MyIsConnectedInfoSvr = 1;
    }
    void TearDown() override {
        if (panel && panel->GetSafeHwnd()) panel->DestroyWindow();
        panel.reset();
        g_MyThreadDownFileHQ = nullptr;
        g_MyIsConnectedInfoSvr = 0;
        hl::DestroyThreadWindows();
        http.Stop();
        PanelsFixture::TearDown();
    }

    quotesim::Market market{1, 20};
    quotesim::DataServer data;
    quotesim::HttpServer http;
    CProxy_CThreadDownLoadFile loader;
    std::unique_ptr<CSMAnalysisMng> panel;
    LONG first = 0;
};

TEST_F(HoldersPageLoopbackTest, ThePageFetchesAndShowsTheStocksDatabases) {
    ASSERT_NE(first, 0);
    panel = std::make_unique<CSMAnalysisMng>();
    ASSERT_TRUE(panel->Create(CRect(0, 0, 800, 640), &host, 17));
    panel->SetStockID(first);
    panel->RequestData();
    auto* chart = panel->Chart();
    auto* top = static_cast<CBigStockOwnerRatioGrid*>(panel->ModuleOf(CSMAnalysisMng::kTopTen));
    auto* invest = static_cast<CSMOwnerStockDetailGrid*>(panel->ModuleOf(CSMAnalysisMng::kInvestments));
    ASSERT_TRUE(
        hl::PumpUntil([&] { return chart->m_points.size() == 8 && top->m_holders.size() == 10; }, 15000))
        << chart->m_points.size() << " " << top->m_holders.size();
    // The investments file arrives too; choosing a private fund lists what it holds.
    int fundRow = -1;
    for (size_t i = 0; i < top->m_holders.size() && fundRow < 0; ++i)
        if (top->m_holders[i].holderId != 0) fundRow = static_cast<int>(i);
    ASSERT_GE(fundRow, 0);
    LONG size = 0, mtime = 0;
    ASSERT_TRUE(hl::PumpUntil(
        [&] { return CModule::GetLocalFileInfo(invest->LocalPath(), size, mtime) && size > 0; }, 15000));
    hl::PumpPending();
    top->SelectRow(fundRow);
    EXPECT_EQ(invest->m_nOwnerID, top->m_holders[static_cast<size_t>(fundRow)].holderId);
    // The list is read again when the downloaded file lands, whichever comes first: the fund
    // holds the served shares whose ten holders name it.
    const int32_t fund = top->m_holders[static_cast<size_t>(fundRow)].holderId;
    size_t named = 0;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        size_t served = 0;
        for (const quotesim::SimStock& s : market.Stocks()) {
            const bool share = !s.isIndex && (s.market == quotesim::Exchange::Shanghai ||
                                              s.market == quotesim::Exchange::Shenzhen);
            if (!share || served == kServedShares) continue;
            ++served;
            const std::vector<int32_t> funds = quotesim::PrivateFundsOf(s);
            named += std::count(funds.begin(), funds.end(), fund) > 0;
        }
    }
    ASSERT_GT(named, 0u);
    EXPECT_TRUE(hl::PumpUntil([&] { return invest->m_rows.size() == named; }, 15000))
        << "the fund holds the served shares that name it: " << invest->m_rows.size() << " of " << named;
    panel->Invalidate();
    panel->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "holder_page_loopback.png").string()));
}

// A download of the page that the data server does not answer in time, or answers with a broken
// reply, leaves no silent empty grid: the top-ten grid keeps its header and says below it what
// happened, and its link asks again, which fills the grid once the server answers.
TEST_F(HoldersPageLoopbackTest, AFailedDownloadIsSaidWhereTheGridIsAndItsLinkAsksAgain) {
    ASSERT_NE(first, 0);
    struct Case {
        const char* what;
        quotesim::HttpFault fault;
        const char* says;
    };
    const Case cases[] = {
        {"no answer in time", {.delayMs = 6000}, "股东数据下载超时：数据服务器没有及时应答。"},
        {"a broken answer", {.dropAfterHead = true}, "股东数据下载失败：数据服务器出错（读取数据失败）。"},
    };
    const CString local = CString(g_MyExePath) + "data\\info\\perd\\tenstockholder\\" +
                          holderstats::RatioStemOf(first, "") + ".db";
    int picture = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFile(local);
        http.SetFault(quotesim::DataServer::kPath, c.fault);
        panel = std::make_unique<CSMAnalysisMng>();
        ASSERT_TRUE(panel->Create(CRect(0, 0, 800, 640), &host, 17));
        auto* top = static_cast<CBigStockOwnerRatioGrid*>(panel->ModuleOf(CSMAnalysisMng::kTopTen));
        panel->SetStockID(first);  // no local file: the grid asks for it
        ASSERT_TRUE(hl::PumpUntil([&] { return top->NoticeShown(); }, 10000));
        EXPECT_EQ(std::string(top->Notice().Text().GetString()), c.says);
        EXPECT_TRUE(top->m_holders.empty());

        // The grid keeps its header; the words stand below it, readable on the background.
        CRect grid;
        top->m_grid.GetClientRect(&grid);
        EXPECT_EQ(grid.Height(), top->m_grid.HeaderOnlyHeight(grid.Width()));
        EXPECT_GT(grid.Height(), 0);
        panel->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        hl::PumpPending();
        const CRect notice = top->NoticeRect();
        ASSERT_FALSE(notice.IsRectEmpty());
        EXPECT_GT(InkIn(top->m_hWnd, notice), 300);
        EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd,
                                      (testsupport::PictureFolder() /
                                       ("holder_page_download_failed_" + std::to_string(picture++) + ".png"))
                                          .string()));

        // The link asks again; the server answers now.
        http.ClearFaults();
        const CRect link = top->Notice().RetryRect();
        ASSERT_FALSE(link.IsRectEmpty());
        hl::ClickClient(top->m_hWnd, link.CenterPoint());
        ASSERT_TRUE(hl::PumpUntil([&] { return top->m_holders.size() == 10; }, 10000));
        EXPECT_FALSE(top->NoticeShown());
        top->m_grid.GetClientRect(&grid);
        EXPECT_GT(grid.Height(), 5 * top->m_grid.HeaderHeight());
        panel->DestroyWindow();
        panel.reset();
    }
}

// The share chart of the same page says as much in its plot when its own download fails: the
// server does not answer in time, answers with a broken reply, or cannot be reached. Its link
// asks again and the points come once the server answers.
TEST_F(HoldersPageLoopbackTest, AFailedDownloadIsSaidWhereTheChartIsAndItsLinkAsksAgain) {
    ASSERT_NE(first, 0);
    struct Case {
        const char* what;
        quotesim::HttpFault fault;
        bool reachable;
        const char* says;
    };
    const Case cases[] = {
        {"no answer in time", {.delayMs = 6000}, true, "股东数据下载超时：数据服务器没有及时应答。"},
        {"a broken answer",
         {.dropAfterHead = true},
         true,
         "股东数据下载失败：数据服务器出错（读取数据失败）。"},
        {"no connection", {}, false, "股东数据下载失败：无法连接数据服务器。"},
    };
    const CString local = CString(g_MyExePath) + "data\\info\\perd\\tenstockholderzpb\\" +
                          holderstats::RatioStemOf(first, "") + ".db";
    int picture = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        http.SetFault(quotesim::DataServer::kPath, c.fault);
        loader.InitServerInfo("127.0.0.1", c.reachable ? http.Port() : testsupport::RefusingLoopbackPort());
        panel = std::make_unique<CSMAnalysisMng>();
        ASSERT_TRUE(panel->Create(CRect(0, 0, 800, 640), &host, 17));
        auto* chart = panel->Chart();
        DeleteFile(local);
        panel->SetStockID(first);  // no local file: nothing to show until the download
        panel->RequestData();
        // The page's files come one after the other: the chart's after the grid's.
        ASSERT_TRUE(hl::PumpUntil([&] { return chart->NoticeShown(); }, 30000));
        EXPECT_EQ(std::string(chart->Notice().Text().GetString()), c.says);
        EXPECT_TRUE(chart->m_points.empty());

        // The words stand in the plot, readable on the background, with the link below them.
        panel->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        hl::PumpPending();
        const CRect notice = chart->NoticeRect();
        ASSERT_FALSE(notice.IsRectEmpty());
        EXPECT_GT(InkIn(chart->m_hWnd, notice), 300);
        const CRect link = chart->Notice().RetryRect();
        ASSERT_FALSE(link.IsRectEmpty());
        CRect inside;
        EXPECT_TRUE(inside.IntersectRect(&link, &notice) && inside == link);
        EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd,
                                      (testsupport::PictureFolder() /
                                       ("holder_chart_download_failed_" + std::to_string(picture++) + ".png"))
                                          .string()));

        // The link asks again; the server answers now.
        http.ClearFaults();
        loader.InitServerInfo("127.0.0.1", http.Port());
        hl::ClickClient(chart->m_hWnd, link.CenterPoint());
        ASSERT_TRUE(hl::PumpUntil([&] { return chart->m_points.size() == 8; }, 10000));
        EXPECT_FALSE(chart->NoticeShown());
        EXPECT_TRUE(chart->NoticeRect().IsRectEmpty());
        panel->DestroyWindow();
        panel.reset();
    }
}

}  // namespace
