// The grid module against the simulator's quote server over the whole market (about 6,000
// securities): a 50-row page of a system group sorted by the server, paging down, a pushed
// update lighting its price cell, the cancel ending the pushes.
#include "GridFixture.h"
#include "TickerFixture.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/datalink/CommData.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Path.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Snapshot.h"

#include <algorithm>
#include <vector>

namespace {

constexpr COLORREF kFlashColour = RGB(0, 0, 200);

class GridLoopbackTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        // The same server answers for the whole market from here on.
        quotesim::InstallQuoteMessages(server, whole);
        view->m_DataSocket.ConnectSvr();
        ASSERT_TRUE(PumpUntil(
            [&] { return view->m_DataSocket.m_bConnected != 0 && g_MyGetStock(9392060) != nullptr; }, 10000));
        ASSERT_TRUE(owner.Make());
        g_MyUiColor[19] = kFlashColour;
        grid.m_pOwner = &owner;
        for (short id : {-2, -1, 1, 2, 63, 5}) grid.AddField(id, 0);
        grid.m_Group.MakeGroup(1);  // 上证Ａ股: mask 0x2
        grid.m_Group.init();
        grid.m_nRowsPerPage = 50;
    }
    void TearDown() override {
        grid.RemoveData(0);
        TickerFixture::TearDown();
    }
    // The simulator's order of the group's stocks by a field, as it sorts.
    std::vector<LONG> ServerOrder(int16_t field, int dir) {
        std::lock_guard<std::mutex> lock(whole.Mutex());
        std::vector<const quotesim::SimStock*> list;
        for (const quotesim::SimStock& s : whole.Stocks())
            if (quotesim::SnapshotTypeBits(s) & 0x2) list.push_back(&s);
        std::stable_sort(list.begin(), list.end(),
                         [&](const quotesim::SimStock* a, const quotesim::SimStock* b) {
                             const float va = quotesim::SnapshotValue(*a, field);
                             const float vb = quotesim::SnapshotValue(*b, field);
                             if (va != vb) return dir > 0 ? va < vb : va > vb;
                             return a->id < b->id;
                         });
        std::vector<LONG> ids;
        for (const auto* s : list) ids.push_back(static_cast<LONG>(s->id));
        return ids;
    }
    std::vector<LONG> Shown() const {
        std::vector<LONG> ids;
        for (int i = 0; i < grid.m_nShowRows; ++i) ids.push_back(grid.Line(i)->m_lStockID);
        return ids;
    }
    bool Fetch() {
        if (!WaitReply(grid.m_dwDataID)) return false;
        grid.ProcData(1);
        return true;
    }

    quotesim::Market whole{quotesim::Market::Full{}, 11};
    gridtest::CountingView owner;
    CGridModule grid;
};

TEST_F(GridLoopbackTest, ServerSortedPagesMatchTheSimulator) {
    grid.m_Group.m_nSortID = 5;  // 总量, descending
    grid.m_Group.m_cSortDir = -1;
    grid.m_nSortCol = 5;
    grid.m_nSortDir = -1;
    grid.RequestData();
    ASSERT_TRUE(Fetch());
    const std::vector<LONG> order = ServerOrder(5, -1);
    ASSERT_GT(order.size(), 100u);
    EXPECT_EQ(grid.m_nTotal, static_cast<short>(order.size()));
    EXPECT_EQ(grid.m_nTotal, grid.m_Group.m_arrStock.GetSize()) << "the mask selects what the group selects";
    EXPECT_EQ(Shown(), std::vector<LONG>(order.begin(), order.begin() + 50));
    EXPECT_EQ(owner.updates, 1);

    // Page down: the local fill, then the request on the key's release.
    EXPECT_EQ(grid.KeyDown(VK_NEXT), 1);
    EXPECT_EQ(grid.m_nFirstRow, 50);
    EXPECT_EQ(grid.KeyUp(VK_NEXT), 1);
    ASSERT_TRUE(PumpUntil([&] {
        grid.ProcData(1);
        return grid.m_nShowRows == 50 && grid.Line(0)->m_lStockID == order[50];
    }));
    EXPECT_EQ(Shown(), std::vector<LONG>(order.begin() + 50, order.begin() + 100));
}

TEST_F(GridLoopbackTest, PushedUpdatesLightTheirPriceUntilTheCancel) {
    grid.m_Group.m_nSortID = 1;  // 今开 does not move with the market
    grid.m_Group.m_cSortDir = 1;
    grid.m_nSortCol = 2;
    grid.m_nSortDir = 1;
    grid.RequestData();
    ASSERT_TRUE(Fetch());
    ASSERT_EQ(grid.m_nShowRows, 50);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(grid.Line(i)->m_crFlash, g_MyUiColor[0]);

    // Step until a shown stock's price moves.
    auto price = [&](LONG id) {
        std::lock_guard<std::mutex> lock(whole.Mutex());
        return whole.Find(static_cast<uint32_t>(id))->last;
    };
    const std::vector<LONG> shown = Shown();
    std::vector<float> before;
    for (LONG id : shown) before.push_back(price(id));
    int moved = -1;
    for (int step = 0; step < 20 && moved < 0; ++step) {
        whole.Advance();
        for (size_t i = 0; i < shown.size() && moved < 0; ++i)
            if (price(shown[i]) != before[i]) moved = static_cast<int>(i);
    }
    ASSERT_GE(moved, 0);
    const LONG movedId = shown[static_cast<size_t>(moved)];
    ASSERT_TRUE(PumpUntil([&] {
        grid.ProcData(1);
        const CGridLine* line = grid.GetLine(movedId);
        return line && line->m_fValue[3] == price(movedId);
    }));
    EXPECT_EQ(grid.GetLine(movedId)->m_crFlash, kFlashColour);
    EXPECT_EQ(Shown(), shown) << "an update keeps the rows";

    // The cancel ends the pushes: the slot goes and further steps send nothing for it.
    const size_t standing = whole.Subscribers().Count();
    grid.RemoveData(0);
    ASSERT_TRUE(PumpUntil([&] { return whole.Subscribers().Count() == standing - 1; }));
    EXPECT_EQ(Slot(grid.m_dwDataID), nullptr);
    const size_t frames = Frames(quotesim::kSnapshotType).size();
    whole.Advance();
    Drain();
    EXPECT_EQ(Slot(grid.m_dwDataID), nullptr);
    EXPECT_EQ(Frames(quotesim::kSnapshotType).size(), frames) << "no new request either";
}

// The page hidden and shown again before its cancel left the socket (the child view switching
// away and back at once): the request goes out as a request, the page comes and stays standing.
TEST_F(GridLoopbackTest, ARequestRightAfterTheCancelStillAsksForThePage) {
    grid.m_Group.m_nSortID = 5;
    grid.m_Group.m_cSortDir = -1;
    grid.m_nSortCol = 5;
    grid.m_nSortDir = -1;
    grid.RequestData();
    ASSERT_TRUE(Fetch());
    const std::vector<LONG> order = ServerOrder(5, -1);
    ASSERT_EQ(Shown(), std::vector<LONG>(order.begin(), order.begin() + 50));
    const size_t standing = whole.Subscribers().Count();

    // The next page, asked for right after the cancel, with nothing sent in between.
    grid.RemoveData(0);
    grid.m_nFirstRow = 50;
    grid.Load();
    grid.RequestData();
    ASSERT_TRUE(PumpUntil([&] {
        grid.ProcData(1);
        return grid.m_nShowRows == 50 && grid.Line(0)->m_lStockID == order[50];
    })) << "the page never came";
    EXPECT_EQ(Shown(), std::vector<LONG>(order.begin() + 50, order.begin() + 100));
    EXPECT_NE(Slot(grid.m_dwDataID), nullptr);
    EXPECT_EQ(whole.Subscribers().Count(), standing) << "the request stands for the pushes";
}

TEST_F(GridLoopbackTest, SplitAndSlowRepliesDoNoHarm) {
    grid.m_Group.m_nSortID = 5;
    grid.m_Group.m_cSortDir = -1;
    grid.m_nSortCol = 5;
    grid.m_nSortDir = -1;
    // A reply in pieces is read whole. 97 bytes, a prime, cuts the header and the rows at
    // changing places; few enough pieces that the server's pause between them (5 ms) keeps the
    // reply well inside the wait on a loaded machine (3-byte pieces made a page take seconds).
    ASSERT_TRUE(server.AddFault("split 97 type=2004 times=1"));
    grid.RequestData();
    ASSERT_TRUE(Fetch());
    const std::vector<LONG> order = ServerOrder(5, -1);
    EXPECT_EQ(Shown(), std::vector<LONG>(order.begin(), order.begin() + 50));

    // A slow reply to the first page arrives after the user paged on: it is stale and changes
    // nothing; the request on the key's release fetches the page shown.
    ASSERT_TRUE(server.AddFault("delay 300 type=2004 times=1"));
    grid.m_nFirstRow = 0;
    grid.RequestData();
    ASSERT_EQ(grid.KeyDown(VK_NEXT), 1);
    ASSERT_TRUE(WaitReply(grid.m_dwDataID, 3000));
    const int updates = owner.updates;
    grid.ProcData(1);
    EXPECT_EQ(owner.updates, updates) << "the stale page is not applied";
    EXPECT_EQ(grid.Line(0)->m_lStockID, 0) << "the local fill's cleared lines stay";
    grid.KeyUp(VK_NEXT);
    ASSERT_TRUE(PumpUntil([&] {
        grid.ProcData(1);
        return grid.Line(0)->m_lStockID == order[50];
    }));
}

TEST_F(GridLoopbackTest, BrokenRepliesLeaveTheRows) {
    grid.m_Group.m_nSortID = 5;
    grid.m_Group.m_cSortDir = -1;
    grid.m_nSortCol = 5;
    grid.m_nSortDir = -1;
    grid.RequestData();
    ASSERT_TRUE(Fetch());
    const std::vector<LONG> shown = Shown();
    ASSERT_EQ(shown.size(), 50u);
    for (const char* rule : {"truncate 40 type=2004 times=1", "garbage 64 type=2004 times=1",
                             "oversize 106497 type=2004 times=1", "drop type=2004 times=1"}) {
        ASSERT_TRUE(server.AddFault(rule)) << rule;
        grid.RequestData();
        for (int i = 0; i < 10; ++i) {
            PumpUntil([] { return false; }, 30);
            grid.ProcData(1);
        }
        EXPECT_EQ(Shown(), shown) << rule;
        // Connected again for the next rule.
        if (!view->m_DataSocket.m_bConnected) {
            view->m_DataSocket.ConnectSvr();
            ASSERT_TRUE(PumpUntil([&] { return view->m_DataSocket.m_bConnected != 0; }, 5000)) << rule;
        }
    }
}

TEST_F(GridLoopbackTest, NamedBlockFromTheSimulatorsBlockFiles) {
    // The simulator writes its blocks into the group folder; the group reads its file and the
    // request names the block (kind 16).
    ASSERT_TRUE(quotesim::WriteBlockFiles(whole, platform::ToNativePath(g_MyGetFilePath(3).GetString())));
    const std::vector<quotesim::NamedBlock> blocks = quotesim::NamedBlocks(whole);
    const quotesim::NamedBlock& block = blocks.front();
    grid.m_Group.m_strClassName = block.className.c_str();
    grid.m_Group.m_strGroupName = block.name.c_str();
    grid.m_Group.m_dwType = 0;
    grid.m_Group.m_nSortID = 2;
    grid.m_Group.m_cSortDir = -1;
    grid.m_Group.init();
    ASSERT_EQ(grid.m_Group.m_arrStock.GetSize(), static_cast<INT_PTR>(block.ids.size()));
    grid.m_nSortCol = 3;
    grid.m_nSortDir = -1;
    grid.RequestData();
    ASSERT_TRUE(Fetch());
    EXPECT_EQ(Frames(quotesim::kSnapshotType).back().frame.body.substr(0, 2), std::string("\0\x10", 2));
    EXPECT_EQ(grid.m_nTotal, static_cast<short>(block.ids.size()));
    EXPECT_EQ(grid.m_nShowRows, static_cast<short>(std::min<size_t>(50, block.ids.size())));
    for (int i = 1; i < grid.m_nShowRows; ++i)
        EXPECT_GE(grid.Line(i - 1)->m_fValue[3], grid.Line(i)->m_fValue[3]) << "by 现价, descending";
}

TEST_F(GridLoopbackTest, FormulaSortIsAnsweredEmpty) {
    grid.m_Group.m_nSortID = -100;
    grid.RequestData();
    ASSERT_TRUE(WaitReply(grid.m_dwDataID));
    CCommData* slot = Slot(grid.m_dwDataID);
    ASSERT_NE(slot, nullptr);
    pricegrid::QuoteSnapshotReply reply;
    ASSERT_TRUE(pricegrid::QuoteSnapshotReply::Read(slot->m_pRecvBuf, slot->m_nRecvLen, reply));
    EXPECT_EQ(reply.total, 0);
    EXPECT_TRUE(reply.lines.empty());
    const std::vector<quotesim::ReceivedFrame> sent = Frames(quotesim::kSnapshotType);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().frame.body.substr(0, 7), std::string("\0\0\0\0\xff\x9c\0", 7));
}

}  // namespace
