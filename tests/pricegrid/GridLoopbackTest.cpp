// The grid module against the simulator's quote server: a page of a system group sorted by the
// server, paging down, a pushed update lighting its price cell, the cancel ending the pushes.
#include "GridFixture.h"
#include "TickerFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/CommData.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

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
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(owner.Make());
        g_MyUiColor[19] = kFlashColour;
        grid.m_pOwner = &owner;
        for (short id : {-2, -1, 1, 2, 63, 5}) grid.AddField(id, 0);
        grid.m_Group.MakeGroup(1);  // 上证Ａ股: mask 0x2
        grid.m_Group.init();
        grid.m_nRowsPerPage = 10;
    }
    void TearDown() override {
        grid.RemoveData(0);
        TickerFixture::TearDown();
    }
    // The simulator's order of the group's stocks by a field, as it sorts.
    std::vector<LONG> ServerOrder(int16_t field, int dir) {
        std::lock_guard<std::mutex> lock(market.Mutex());
        std::vector<const quotesim::SimStock*> list;
        for (const quotesim::SimStock& s : market.Stocks())
            if (quotesim::SnapshotTypeBits(s) & 0x2) list.push_back(&s);
        std::stable_sort(list.begin(), list.end(), [&](const quotesim::SimStock* a, const quotesim::SimStock* b) {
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
    ASSERT_GT(order.size(), 10u);
    EXPECT_EQ(grid.m_nTotal, static_cast<short>(order.size()));
    EXPECT_EQ(grid.m_nTotal, grid.m_Group.m_arrStock.GetSize()) << "the mask selects what the group selects";
    EXPECT_EQ(Shown(), std::vector<LONG>(order.begin(), order.begin() + 10));
    EXPECT_EQ(owner.updates, 1);

    // Page down: the local fill, then the request on the key's release.
    EXPECT_EQ(grid.KeyDown(VK_NEXT), 1);
    EXPECT_EQ(grid.m_nFirstRow, 10);
    EXPECT_EQ(grid.KeyUp(VK_NEXT), 1);
    ASSERT_TRUE(PumpUntil([&] {
        grid.ProcData(1);
        return grid.m_nShowRows == std::min<int>(10, static_cast<int>(order.size()) - 10) &&
               grid.Line(0)->m_lStockID == order[10];
    }));
    const size_t end = std::min<size_t>(20, order.size());
    EXPECT_EQ(Shown(), std::vector<LONG>(order.begin() + 10, order.begin() + static_cast<long>(end)));
}

TEST_F(GridLoopbackTest, PushedUpdatesLightTheirPriceUntilTheCancel) {
    grid.m_Group.m_nSortID = 1;  // 今开 does not move with the market
    grid.m_Group.m_cSortDir = 1;
    grid.m_nSortCol = 2;
    grid.m_nSortDir = 1;
    grid.RequestData();
    ASSERT_TRUE(Fetch());
    ASSERT_EQ(grid.m_nShowRows, 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(grid.Line(i)->m_crFlash, g_MyUiColor[0]);

    // Step until a shown stock's price moves.
    auto price = [&](LONG id) {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return market.Find(static_cast<uint32_t>(id))->last;
    };
    const std::vector<LONG> shown = Shown();
    std::vector<float> before;
    for (LONG id : shown) before.push_back(price(id));
    int moved = -1;
    for (int step = 0; step < 20 && moved < 0; ++step) {
        market.Advance();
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
    const size_t standing = market.Subscribers().Count();
    grid.RemoveData(0);
    ASSERT_TRUE(PumpUntil([&] { return market.Subscribers().Count() == standing - 1; }));
    EXPECT_EQ(Slot(grid.m_dwDataID), nullptr);
    const size_t frames = Frames(quotesim::kSnapshotType).size();
    market.Advance();
    Drain();
    EXPECT_EQ(Slot(grid.m_dwDataID), nullptr);
    EXPECT_EQ(Frames(quotesim::kSnapshotType).size(), frames) << "no new request either";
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
