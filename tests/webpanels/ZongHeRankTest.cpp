// The panorama's rankings: the 4-byte request, reply parsing (selector and status checks, 50
// and 35 entries, the group that is not shown, unknown stocks added, cut replies, ids that name
// no market), the panorama's own reply with its kind bytes, the colours of the change and the
// cell texts, and the requests against the simulator.

#include "TickerFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/CommData.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/webpanels/ZongHeRank.h"

#include "tools/quotesim/Market.h"
#include "tools/quotesim/ZongHeRank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string RankBe(uint32_t value, int width) {
    std::string out;
    for (int i = width - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string RankEntry(int32_t id, float price, float change) {
    return std::string(1, '\x05') + RankBe(static_cast<uint32_t>(id), 4) +
           RankBe(std::bit_cast<uint32_t>(price), 4) + RankBe(std::bit_cast<uint32_t>(change), 4);
}

std::string RankHead(uint32_t selector, uint8_t status, int16_t count) {
    return RankBe(selector, 4) + std::string(1, static_cast<char>(status)) +
           RankBe(static_cast<uint16_t>(count), 2);
}

// A reply of n entries: entry i is stock 600000 + i (group 2's are 700000 + i, never added).
std::string RankReply(uint32_t selector, int n, int announced = -1) {
    std::string body = RankHead(selector, 0, static_cast<int16_t>(announced < 0 ? n : announced));
    for (int i = 0; i < n; ++i) {
        const int32_t id = (i / 10 == 2 ? 700000 : 600000) + i;
        body += RankEntry(id, 10.0f + static_cast<float>(i), i < 30 ? 1.5f : -1.5f);
    }
    return body;
}

class ZongHeRankTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::copy(std::begin(g_MyUiColor), std::end(g_MyUiColor), std::begin(m_savedColours));
        g_MyUiColor[3] = RGB(255, 60, 60);
        g_MyUiColor[4] = RGB(0, 230, 0);
        g_MyUiColor[5] = RGB(230, 230, 230);
        for (auto& list : lists) list = std::make_unique<CDuiZongHeList>();
        // A known stock: its name goes to the rows.
        auto* known = new CStock;
        known->m_lCode = 600000;
        known->SetName("浦发银行");
        known->Init();
        g_MyInsetStock(known);
    }
    void TearDown() override {
        g_MyRemoveStocks();
        std::copy(std::begin(m_savedColours), std::end(m_savedColours), std::begin(g_MyUiColor));
    }
    CZongHeRankData Ranking(uint32_t selector) {
        return CZongHeRankData(nullptr, lists[0].get(), lists[1].get(), lists[2].get(), lists[3].get(),
                               selector);
    }
    // Marks every row of every list so that rows a reply leaves alone can be told.
    void MarkRows() {
        for (auto& list : lists)
            for (int r = 0; r < 10; ++r) {
                list->GetRow(r)->lStockID = -7;
                std::strcpy(list->GetRow(r)->szName, "old");
            }
    }
    int32_t Id(int list, int row) { return lists[static_cast<size_t>(list)]->GetRow(row)->lStockID; }

    std::unique_ptr<CDuiZongHeList> lists[4];  // rise, fall, 5-min rise, 5-min fall
    DWORD m_savedColours[64] = {};
};

TEST_F(ZongHeRankTest, TheRequestIsTheSelectorInFourBigEndianBytes) {
    for (uint32_t selector : {2u, 8192u, 1u}) {
        char buf[4] = {};
        webpanels::WriteRankRequest(buf, selector);
        EXPECT_EQ(std::string(buf, 4), RankBe(selector, 4)) << selector;
    }
}

TEST_F(ZongHeRankTest, FiftyEntriesFillAllFourListsAndSkipGroupTwo) {
    MarkRows();
    CZongHeRankData shanghai = Ranking(2);
    ASSERT_TRUE(shanghai.TakeReply(RankReply(2, 50).data(), RankReply(2, 50).size()));
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(Id(0, row), 600000 + row);  // group 0: rise
        EXPECT_EQ(Id(2, row), 600010 + row);  // group 1: five-minute rise
        EXPECT_EQ(Id(1, row), 600030 + row);  // group 3: fall
        EXPECT_EQ(Id(3, row), 600040 + row);  // group 4: five-minute fall
        EXPECT_EQ(g_MyGetStock(700020 + row), nullptr);
    }
    const t_ZongHeItem* top = lists[0]->GetRow(0);
    EXPECT_STREQ(top->szName, "浦发银行");
    EXPECT_FLOAT_EQ(top->fPrice, 10.0f);
    EXPECT_FLOAT_EQ(top->fChange, 1.5f);
    EXPECT_FLOAT_EQ(g_MyGetStock(600000)->m_fValue[2], 10.0f);
    // An unknown stock is added with its market and code; its name is still empty.
    CStock* added = g_MyGetStock(600031);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_cMarket, 0);
    EXPECT_EQ(added->m_lCode, 600031);
    EXPECT_FLOAT_EQ(added->m_fValue[2], 41.0f);
}

TEST_F(ZongHeRankTest, ThirtyFiveEntriesLeaveTheRestAsTheyWere) {
    MarkRows();
    CZongHeRankData shenzhen = Ranking(8192);
    const std::string reply = RankReply(8192, 35);
    ASSERT_TRUE(shenzhen.TakeReply(reply.data(), reply.size()));
    EXPECT_EQ(Id(0, 9), 600009);
    EXPECT_EQ(Id(2, 9), 600019);
    EXPECT_EQ(Id(1, 4), 600034);
    EXPECT_EQ(Id(1, 5), -7);  // the fall list's last five rows keep their contents
    for (int row = 0; row < 10; ++row) EXPECT_EQ(Id(3, row), -7);
}

TEST_F(ZongHeRankTest, RefusedAndCutRepliesChangeOnlyWhatArrived) {
    const struct {
        const char* name;
        std::string body;
        bool taken;
        int32_t firstRise;  // row 0 of the rise list afterwards
        int32_t lastRise;   // row 9
    } cases[] = {
        {"other selector", RankReply(8192, 50), false, -7, -7},
        {"status 1", RankHead(2, 1, 10) + RankReply(2, 10).substr(7), false, -7, -7},
        {"short head", RankHead(2, 0, 10).substr(0, 6), false, -7, -7},
        {"count 50, four entries sent", RankReply(2, 4, 50), true, 600000, -7},
        {"count 10, last entry cut", RankReply(2, 10).substr(0, 7 + 13 * 10 - 1), true, 600000, -7},
        {"negative count", RankHead(2, 0, -3) + RankReply(2, 10).substr(7), true, -7, -7},
        {"an id of no market", RankHead(2, 0, 1) + RankEntry(-5, 1, 1), true, -7, -7},
    };
    for (const auto& c : cases) {
        MarkRows();
        CZongHeRankData shanghai = Ranking(2);
        EXPECT_EQ(shanghai.TakeReply(c.body.data(), c.body.size()), c.taken) << c.name;
        EXPECT_EQ(Id(0, 0), c.firstRise) << c.name;
        EXPECT_EQ(Id(0, 9), c.lastRise) << c.name;
    }
    EXPECT_EQ(g_MyGetStock(-5), nullptr);
}

TEST_F(ZongHeRankTest, TheOwnReplyUsesTheFirstTenKindZeroEntries) {
    // Kind 0 entries for 600100..600111 with a kind-3 byte after the second one.
    std::string body = RankHead(1, 0, 13);
    for (int i = 0; i < 12; ++i) {
        std::string entry = RankEntry(600100 + i, 5.0f + static_cast<float>(i), 0.5f * static_cast<float>(i));
        entry[0] = 0;
        body += entry;
        if (i == 1) body += std::string(1, '\x03');
    }
    int used = 0;
    ASSERT_TRUE(webpanels::TakeOwnReply(body.data(), body.size(), &used));
    EXPECT_EQ(used, 10);
    ASSERT_NE(g_MyGetStock(600109), nullptr);
    EXPECT_FLOAT_EQ(g_MyGetStock(600109)->m_fValue[2], 14.0f);
    EXPECT_FLOAT_EQ(g_MyGetStock(600109)->m_fValue[63], 4.5f);
    EXPECT_EQ(g_MyGetStock(600110), nullptr);  // the eleventh is not read
    EXPECT_FALSE(webpanels::TakeOwnReply(body.data(), 6, &used));
    const std::string other = RankHead(2, 0, 0);
    EXPECT_FALSE(webpanels::TakeOwnReply(other.data(), other.size(), &used));
}

TEST_F(ZongHeRankTest, ChangeColoursAndCellTexts) {
    const struct {
        float change;
        DWORD argb;
    } colours[] = {
        {0.0005f, 0xFFE6E6E6}, {-0.0009f, 0xFFE6E6E6}, {0.002f, 0xFFFF3C3C},
        {0.001f, 0xFFFF3C3C},  {-0.002f, 0xFF00E600},  {-0.001f, 0xFF00E600},
    };
    for (const auto& c : colours) EXPECT_EQ(webpanels::ChangeColor(c.change), c.argb) << c.change;

    CDuiZongHeList& list = *lists[0];
    t_ZongHeItem* row = list.GetRow(3);
    std::strcpy(row->szName, "浦发银行");
    row->fPrice = 9.876f;
    row->fChange = -0.002f;
    DWORD colour = 0;
    EXPECT_STREQ(list.GetItemText(&list, 3, 0, colour), "浦发银行");
    EXPECT_EQ(colour, CDuiZongHeList::kNameColor);
    EXPECT_STREQ(list.GetItemText(&list, 3, 1, colour), "9.88");
    EXPECT_EQ(colour, 0xFF00E600u);
    EXPECT_STREQ(list.GetItemText(&list, 3, 2, colour), "-0.00");
    // A row without a name shows three empty cells.
    for (int column = 0; column < 3; ++column) EXPECT_STREQ(list.GetItemText(&list, 4, column, colour), "");
    EXPECT_EQ(list.GetInterface("CDuiZongHeList"), &list);
    EXPECT_EQ(list.GetRow(10), nullptr);
}

// ---- Against the simulator --------------------------------------------------------------------

class ZongHeRankLoopbackTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        ASSERT_TRUE(Connect());
        for (auto& list : lists) list = std::make_unique<CDuiZongHeList>();
    }
    std::unique_ptr<CDuiZongHeList> lists[4];
};

TEST_F(ZongHeRankLoopbackTest, BothMarketsAndTheOwnRequestArrive) {
    CZongHeRankData shanghai(nullptr, lists[0].get(), lists[1].get(), lists[2].get(), lists[3].get(), 2);
    shanghai.RequestData(&view->m_DataSocket);
    ASSERT_TRUE(WaitReply(shanghai.GetDataID()));
    ASSERT_TRUE(shanghai.ProcData(&view->m_DataSocket));
    EXPECT_FALSE(shanghai.ProcData(&view->m_DataSocket));  // the reply was taken
    // The rise list runs from the largest change down; every row is a Shanghai share.
    for (int row = 0; row < 10; ++row) {
        const t_ZongHeItem* item = lists[0]->GetRow(row);
        ASSERT_NE(g_MyGetStock(item->lStockID), nullptr) << row;
        EXPECT_LT(item->lStockID, 1000000) << row;
        EXPECT_NE(item->szName[0], '\0') << row;
        if (row) {
            EXPECT_LE(item->fChange, lists[0]->GetRow(row - 1)->fChange) << row;
        }
        EXPECT_LE(lists[1]->GetRow(row)->fChange, lists[0]->GetRow(9)->fChange) << row;
    }
    const auto frames = Frames(quotesim::kZongHeRankType);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().frame.body, RankBe(2, 4));

    const DWORD own = 4242;
    webpanels::SendRankRequest(&view->m_DataSocket, own, 1);
    ASSERT_TRUE(WaitReply(own));
    size_t length = 0;
    const char* body = webpanels::TakeRankReply(&view->m_DataSocket, own, length);
    ASSERT_NE(body, nullptr);
    int used = 0;
    ASSERT_TRUE(webpanels::TakeOwnReply(body, length, &used));
    EXPECT_GT(used, 3);  // read past the kind-1 byte after the third entry
    const quotesim::SimStock* composite = market.Find(1);
    ASSERT_NE(composite, nullptr);
    EXPECT_FLOAT_EQ(g_MyGetStock(1)->m_fValue[2], composite->last);
}

}  // namespace
