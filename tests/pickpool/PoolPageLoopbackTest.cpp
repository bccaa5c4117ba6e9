// The pool pages against the simulator: the page fetches the pool file from the data server,
// builds its lists, asks the quote server for the sector blocks and the rows' live values and
// shows them; a picture of the short-term pool page and of the whole pool page.
#include "TickerFixture.h"

#include "src/pickpool/OptPoolBlockList.h"
#include "src/pickpool/OptPoolDetailTable.h"
#include "src/pickpool/OptPoolModule.h"
#include "src/pickpool/OptPoolTab.h"
#include "src/pickpool/OptPoolViews.h"
#include "src/pickpool/PoolStockFile.h"

#include "src/appstate/GlobalState.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Path.h"
#include "platform/display/Headless.h"

#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/FieldValues.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/PoolStocks.h"
#include "tools/quotesim/QuoteSession.h"

#include "tests/support/TestSupport.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace {

namespace hl = platform::display::headless;

class PoolPageLoopbackTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        appstate::InitExePath();
        for (int i = 0; i < 64; ++i) g_MyUiColor[i] = RGB(150, 150, 150);
        g_MyUiColor[0] = RGB(0, 0, 0);
        g_MyUiColor[3] = RGB(255, 60, 60);
        g_MyUiColor[4] = RGB(0, 200, 0);
        g_MyUiColor[5] = RGB(220, 220, 220);
        g_MyUiColor[10] = RGB(200, 200, 200);
        g_MyUiColor[13] = RGB(90, 110, 150);
        g_MyUiColor[14] = RGB(120, 200, 255);
        g_MyUiColor[19] = RGB(40, 48, 88);
        g_MyUiColor[21] = RGB(230, 230, 230);
        std::filesystem::remove(platform::ToNativePath(PoolStockFile::GetLocalPath().GetString()));
        PoolStockFile::Instance().Clear();
        ASSERT_TRUE(Connect());
        g_MyCurTradeDate = static_cast<LONG>(tradeDate);
        quotesim::InstallPoolStocks(data, market, tradeDate);
        data.Install(http);
        ASSERT_TRUE(http.Start());
        loader.InitServerInfo("127.0.0.1", http.Port());
        loader.ResumeDownLoad();
        g_MyThreadDownFileWebData = &loader;
        view->MoveWindow(0, 0, 800, 420);
    }
    void TearDown() override {
        page.reset();
        g_MyThreadDownFileWebData = nullptr;
        http.Stop();
        PoolStockFile::Instance().Clear();
        TickerFixture::TearDown();
    }
    template <typename Page>
    Page* MakePage() {
        auto* p = new Page;
        page.reset(p);
        EXPECT_TRUE(p->Create(CRect(0, 0, 800, 420), view, 7));
        return p;
    }
    // Waits for the page's first pool-file download to be read.
    bool WaitForPoolFile() {
        return PumpUntil([] { return PoolStockFile::Instance().IsLoaded(); }, 10000);
    }
    float Rise(int32_t id) {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return quotesim::FieldValue(market, static_cast<uint32_t>(id), 63);
    }

    const uint32_t tradeDate = quotesim::kDefaultTradeDate;
    quotesim::DataServer data;
    quotesim::HttpServer http;
    CProxy_CThreadDownLoadFile loader;
    std::unique_ptr<CPanelView> page;
};

TEST_F(PoolPageLoopbackTest, ShortTermPageShowsThePoolWithLiveValues) {
    auto* p = MakePage<COptPool_shortterm_View>();
    ASSERT_TRUE(WaitForPoolFile());
    COptPoolModule* module = p->Module();
    ASSERT_EQ(module->Tabs().size(), 1u);
    COptPool_tab_moudleBase* list = module->Tabs()[0];
    ASSERT_TRUE(PumpUntil([&] { return !list->m_allRows.empty(); }, 5000));
    // Every pooled share with a selection date, and the file's date in the strip.
    const std::string file = quotesim::BuildPoolStockFile(market, tradeDate);
    size_t dated = 0;
    for (size_t at = 8; at + 64 <= file.size(); at += 64)
        dated += file[at + 4] || file[at + 5] || file[at + 6] || file[at + 7];
    EXPECT_EQ(list->m_allRows.size(), dated);
    EXPECT_EQ(PoolStockFile::Instance().GetHeader()[0], static_cast<int32_t>(tradeDate));
    EXPECT_EQ(list->GetTable()->Grid().GetItemCount(), static_cast<int>(dated));

    p->RequestData();
    ASSERT_TRUE(WaitReply(static_cast<DWORD>(list->m_dataId), 5000));
    p->ProcData(0);
    for (const PoolRow& row : list->m_shownRows) EXPECT_FLOAT_EQ(row.rise, Rise(row.stockId)) << row.stockId;
    // Sorted by rise, larger first.
    for (size_t i = 1; i < list->m_shownRows.size(); ++i)
        EXPECT_GE(list->m_shownRows[i - 1].rise + 0.001f, list->m_shownRows[i].rise);
    p->RemoveData(1);

    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "pool_shortterm_page.png").string()));
}

TEST_F(PoolPageLoopbackTest, WholePoolPageAsksTheSectorBlocksAndSwitchesTabs) {
    auto* p = MakePage<COptPoolView>();
    ASSERT_TRUE(WaitForPoolFile());
    COptPoolModule* module = p->Module();
    ASSERT_EQ(module->Tabs().size(), 4u);
    EXPECT_EQ(module->CurrentTab(), static_cast<COptPool_tab_moudleBase*>(module->BlockList()));
    p->RequestData();
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (const auto& f : Frames(2118))
                if (!f.frame.body.empty() && static_cast<uint8_t>(f.frame.body[0]) == 9) return true;
            return false;
        },
        5000));
    for (const auto& f : Frames(2118)) {
        if (static_cast<uint8_t>(f.frame.body[0]) != 9) continue;
        EXPECT_EQ(f.frame.body, std::string("\x09\x00\x03\x00\x3D\x00\x35\x00\x3F", 9));
    }

    // The short-term tab: the block list is hidden, the shared table shows the pool.
    module->Strip().SetCurSel(2);
    module->OnTabChanged();
    hl::PumpPending();
    COptPool_tab_moudleBase* shortTerm = module->Tabs()[2];
    EXPECT_EQ(module->CurrentTab(), shortTerm);
    CRect blockRect;
    module->BlockList()->GetWindowRect(&blockRect);
    EXPECT_TRUE(blockRect.IsRectEmpty());
    COptPool_detail_table* table = shortTerm->GetTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table, module->ComponentTab()->GetTable());
    EXPECT_EQ(table->GetSource(), shortTerm);
    EXPECT_FALSE(shortTerm->m_shownRows.empty());
    // The recent tab swaps the rows of the same table.
    module->Strip().SetCurSel(3);
    module->OnTabChanged();
    EXPECT_EQ(table->GetSource(), module->Tabs()[3]);
    EXPECT_LT(module->Tabs()[3]->m_allRows.size(), shortTerm->m_allRows.size());
    for (const PoolRow& row : module->Tabs()[3]->m_allRows)
        EXPECT_EQ(row.selectDate, static_cast<int32_t>(tradeDate));
    ASSERT_TRUE(WaitReply(static_cast<DWORD>(module->Tabs()[3]->m_dataId), 5000));
    p->ProcData(0);
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd,
                                  (testsupport::PictureFolder() / "pool_whole_page_recent.png").string()));
    p->RemoveData(1);
}

}  // namespace
