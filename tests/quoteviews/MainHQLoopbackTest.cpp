// The main quote page against the simulator: the values request of a board sorted by 涨幅
// arrives in packets and orders the group Page Down walks; broken replies change nothing.
#include "MainHQFakes.h"
#include "TickerFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/SysConfig.h"
#include "src/blocksets/Group.h"
#include "src/datalink/CommData.h"
#include "src/quoteviews/MainHQView.h"
#include "src/quoteviews/SideTabs.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/Market.h"

#include "platform/user/Msg.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace mainhqtest;

constexpr short kRiseField = 353;  // 涨幅

class MainHQLoopbackTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        quotesim::InstallQuoteMessages(server, market);
        view->m_DataSocket.ConnectSvr();
        ASSERT_TRUE(PumpUntil(
            [&] { return view->m_DataSocket.m_bConnected != 0 && g_MyGetStock(600000) != nullptr; }, 10000));
        quoteviews::g_pSidePanelMaker = MakeNamedPanel;
        quoteviews::g_pMainHQChartMaker = MakeFakeChart;
        g_MyHQType = 1;
        ASSERT_TRUE(host.Make(RECT{0, 0, 1600, 900}));
        page = std::make_unique<CMainHQView>();
        ASSERT_TRUE(page->Create(CRect(0, 0, 1600, 900), &host, 7));
    }
    void TearDown() override {
        page.reset();
        host.DestroyWindow();
        quoteviews::g_pSidePanelMaker = nullptr;
        quoteviews::g_pMainHQChartMaker = nullptr;
        TickerFixture::TearDown();
    }
    void Reconnect() {
        if (view->m_DataSocket.m_bConnected) return;
        view->m_DataSocket.ConnectSvr();
        ASSERT_TRUE(PumpUntil([&] { return view->m_DataSocket.m_bConnected != 0; }, 5000));
    }
    // The table's board of Shanghai A shares sorted by 涨幅, descending, handed to the page.
    void GiveBoard(short field) {
        CGroup board;
        board.m_dwType = STOCK_SH_A;
        board.m_strClassName = CGroup::kSystemClass;
        board.m_nSortID = field;
        board.m_cSortDir = -1;
        board.init();
        page->SetGroup(board);
        page->Request_QueryValueByFields();
    }
    bool RunUntilRefilled(int timeoutMs) {
        return PumpUntil(
            [&] {
                page->ProcData(1);
                return page->Module()->m_nValueRefills > 0;
            },
            timeoutMs);
    }

    quotesim::Market market{quotesim::Market::Full{}, 11};
    shelltest::HostWnd host;
    std::unique_ptr<CMainHQView> page;
};

TEST_F(MainHQLoopbackTest, PageDownWalksTheBoardInTheOrderOfTheFreshValues) {
    page->SetStockID(600000);
    GiveBoard(kRiseField);
    CCommData* slot = view->m_DataSocket.GetCommDataByID(page->Module()->m_dwDataID);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->m_Head.wType, 2118);
    EXPECT_EQ(std::string(slot->m_pSendBuf, slot->m_nSendLen), std::string("\xFF\x00\x01\x01\x61", 5));
    ASSERT_TRUE(RunUntilRefilled(10000));

    const CGroup& group = page->Module()->m_Group;
    ASSERT_GE(group.m_arrStock.GetSize(), 3);
    // Page Down from the first member follows the group's order.
    page->SetStockID(group.m_arrStock[0]->GetID());
    for (int i = 1; i < 3; ++i) {
        page->KeyDown(VK_NEXT);
        EXPECT_EQ(page->Module()->GetStockID(), group.m_arrStock[i]->GetID());
    }
    page->KeyUp(VK_NEXT);

    // Cancelling sends the slot again as message type 0 without a body.
    page->RemoveData(1);
    EXPECT_EQ(slot->m_Head.wType, 0);
    EXPECT_EQ(slot->m_nSendLen, 0);
}

TEST_F(MainHQLoopbackTest, BrokenValuesRepliesChangeNothing) {
    page->SetStockID(600000);
    short field = 2;
    for (const char* rule : {"garbage 40 times=1", "truncate 30 times=1", "oversize 106497 times=1"}) {
        SCOPED_TRACE(rule);
        Reconnect();
        server.ClearFaults();
        ASSERT_TRUE(server.AddFault(std::string(rule) + " type=2118"));
        GiveBoard(field++);  // a new sort field each time, so the request goes out again
        EXPECT_FALSE(RunUntilRefilled(600));
        server.ClearFaults();
    }
    Reconnect();
    ASSERT_TRUE(server.AddFault("split 1000 pause=1 type=2118"));
    GiveBoard(kRiseField);
    EXPECT_TRUE(RunUntilRefilled(10000));
}

}  // namespace
