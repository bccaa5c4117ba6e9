// The quote-table view against the simulator's quote server: the remembered group's first
// request asks for that group, and a switch to the A-share board fills the grid from a sorted
// system-group (kind 1) reply.
#include "TickerFixture.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/blocksets/Group.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/widgets/TabWnd.h"
#include "tests/support/TestSupport.h"

#include "platform/core/Path.h"
#include "platform/display/Headless.h"
#include "platform/core/Profile.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Snapshot.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The group part, the sort field and the direction of a snapshot request body of kind 1.
struct SentRequest {
    int16_t kind = 0;
    int32_t groupId = 0;
    int16_t sortField = 0;
    int8_t direction = 0;
};

SentRequest ReadRequest(const quotesim::Frame& frame) {
    SentRequest r;
    if (frame.body.size() < 8) return r;
    const auto* p = reinterpret_cast<const unsigned char*>(frame.body.data());
    const bool little = frame.order == quotesim::ByteOrder::Little;
    auto u16 = [&](size_t at) {
        return static_cast<int16_t>(little ? p[at] | (p[at + 1] << 8) : (p[at] << 8) | p[at + 1]);
    };
    auto u32 = [&](size_t at) {
        return static_cast<int32_t>(little
                                        ? p[at] | (p[at + 1] << 8) | (p[at + 2] << 16) | (p[at + 3] << 24)
                                        : (p[at] << 24) | (p[at + 1] << 16) | (p[at + 2] << 8) | p[at + 3]);
    };
    r.kind = u16(0);
    r.groupId = u32(2);
    r.sortField = u16(6);
    if (frame.body.size() > 8) r.direction = static_cast<int8_t>(p[8]);
    return r;
}

// The simulator's quote server answers for a market, and the terminal is connected to it and holds
// its code list (up to the stock `last`).
class MarketLoopbackTest : public shelltest::TickerFixture {
protected:
    void Connect(quotesim::Market& market, LONG last) {
        quotesim::InstallQuoteMessages(server, market);
        view->m_DataSocket.ConnectSvr();
        ASSERT_TRUE(PumpUntil(
            [&] { return view->m_DataSocket.m_bConnected != 0 && g_MyGetStock(last) != nullptr; }, 10000));
    }
};

class QuoteTableViewLoopbackTest : public MarketLoopbackTest {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        Connect(whole, 9392060);
    }

    quotesim::Market whole{quotesim::Market::Full{}, 11};
};

TEST_F(QuoteTableViewLoopbackTest, RememberedGroupThenTheAShareBoard) {
    const CString file = g_MyGetFilePath(FILE_CONFIG_SYS);
    ::WritePrivateProfileString("QuoteTableGROUP", "GROUPID", "2", file);
    ::WritePrivateProfileString("QuoteTableGROUP", "CLASS", "系统板块类", file);
    ::WritePrivateProfileString("QuoteTableGROUP", "GROUP", "上证Ａ股", file);
    ::WritePrivateProfileString("QuoteTableGROUP", "TABSEL", "0", file);

    CQuoteTableView table;
    // Created empty, so that no change of page size asks again before the first request leaves.
    ASSERT_TRUE(table.Create(CRect(0, 0, 0, 0), view, 300));
    ASSERT_TRUE(PumpUntil([&] { return !Frames(2004).empty(); }, 5000));
    const SentRequest first = ReadRequest(Frames(2004).front().frame);
    EXPECT_EQ(first.kind, 1);
    EXPECT_EQ(first.groupId, 2);
    // The first request already carries the gainers' sort, and so does the next one.
    EXPECT_EQ(first.sortField, 63);
    EXPECT_EQ(first.direction, -1);
    EXPECT_EQ(table.m_Grid.m_Group.m_nSortID, 63);
    const size_t sent = Frames(2004).size();
    table.MoveWindow(0, 0, 900, 500);
    ASSERT_TRUE(PumpUntil([&] { return Frames(2004).size() > sent; }, 5000));
    EXPECT_EQ(ReadRequest(Frames(2004).back().frame).sortField, 63);

    const size_t before = Frames(2004).size();
    table.TabWnd()->SetCurSel(1);
    table.SelectTab(1);
    ASSERT_TRUE(PumpUntil([&] { return Frames(2004).size() > before; }, 5000));
    const SentRequest board = ReadRequest(Frames(2004).back().frame);
    EXPECT_EQ(board.kind, 1);
    EXPECT_EQ(static_cast<DWORD>(board.groupId), blocksets::SystemGroupOf(8).dwType);
    ASSERT_TRUE(PumpUntil(
        [&] {
            table.ProcData(1);
            return table.m_Grid.m_nShowRows > 0 && table.m_Grid.Line(0)->m_lStockID != 0;
        },
        5000));
    const DWORD mask = blocksets::SystemGroupOf(8).dwType;
    for (int i = 0; i < table.m_Grid.m_nShowRows; ++i) {
        const CStock* stock = g_MyGetStock(table.m_Grid.Line(i)->m_lStockID);
        ASSERT_NE(stock, nullptr);
        EXPECT_NE(stock->m_dwType & mask, 0u) << stock->GetID();
    }
    EXPECT_EQ(table.m_Grid.m_nShowRows, table.m_Grid.m_nRowsPerPage);
    table.DestroyWindow();
    std::remove(platform::ToNativePath(file.GetString()).c_str());
}

// The rise values of the page shown, top to bottom.
std::vector<float> RiseColumn(CQuoteTableView& table) {
    std::vector<float> out;
    for (int i = 0; i < table.m_Grid.m_nShowRows; ++i)
        out.push_back(table.m_Grid.Line(i)->m_fValue[table.m_Grid.m_nSortCol]);
    return out;
}

// At its start the table shows the day's gainers: every request carries the sort by 涨幅%
// descending, the title arrow stands on the 涨幅% column, and the rows fall from the highest
// rise down, on the first page and across the page break.
TEST_F(QuoteTableViewLoopbackTest, OpensOnTheGainersUnderTheirArrow) {
    CQuoteTableView table;
    ASSERT_TRUE(table.Create(CRect(0, 0, 900, 500), view, 300));
    auto pageFilled = [&](short first) {
        return PumpUntil(
            [&] {
                table.ProcData(1);
                return table.m_Grid.m_nFirstRow == first && table.m_Grid.m_nShowRows > 0 &&
                       table.m_Grid.Line(0)->m_lStockID != 0 &&
                       table.m_Grid.Line(table.m_Grid.m_nShowRows - 1)->m_lStockID != 0;
            },
            5000);
    };
    ASSERT_TRUE(pageFilled(0));
    for (const auto& received : Frames(2004)) {
        const SentRequest sent = ReadRequest(received.frame);
        EXPECT_EQ(sent.sortField, 63);
        EXPECT_EQ(sent.direction, -1);
    }
    ASSERT_GE(table.m_Grid.m_nSortCol, 0);
    EXPECT_EQ(table.m_Grid.GetField(table.m_Grid.m_nSortCol)->m_nFieldID, 63);
    EXPECT_EQ(table.m_Grid.m_nSortDir, -1);
    const std::vector<float> first = RiseColumn(table);
    ASSERT_EQ(static_cast<int>(first.size()), table.m_Grid.m_nRowsPerPage);
    EXPECT_TRUE(std::is_sorted(first.rbegin(), first.rend()));
    table.Invalidate();
    table.UpdateWindow();
    EXPECT_TRUE(platform::display::headless::SaveWindowPng(
        ::GetAncestor(table.m_hWnd, GA_ROOT),
        testsupport::PictureFolder().string() + "/pricegrid_opening_gainers.png"));

    table.m_Grid.KeyDown(VK_NEXT);
    table.m_Grid.KeyUp(VK_NEXT);
    const short page = table.m_Grid.m_nRowsPerPage;
    ASSERT_TRUE(pageFilled(page));
    const std::vector<float> second = RiseColumn(table);
    EXPECT_TRUE(std::is_sorted(second.rbegin(), second.rend()));
    EXPECT_LE(second.front(), first.back()) << "page 2 goes on below page 1";
    table.DestroyWindow();
}

// The market the terminal's demonstration runs against: its board tabs each list their board,
// the 中小板 tab the SME shares.
class QuoteTableBoardsLoopbackTest : public MarketLoopbackTest {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        Connect(whole, static_cast<LONG>(whole.Stocks().back().id));
    }

    quotesim::Market whole{1, 300};
};

TEST_F(QuoteTableBoardsLoopbackTest, TheBoardTabsListTheirBoards) {
    CQuoteTableView table;
    ASSERT_TRUE(table.Create(CRect(0, 0, 900, 500), view, 300));
    const struct {
        int tab;
        DWORD mask;
        const char* png;
    } tabs[] = {{2, 0x400000, "pricegrid_sme_board.png"}, {3, 0x1000000, nullptr}, {1, 0x2002, nullptr}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.tab);
        table.TabWnd()->SetCurSel(t.tab);
        table.SelectTab(t.tab);
        // The page is in once the server's prices are: the board's shares trade.
        int priceColumn = -1;
        for (int k = 0; k < table.m_Grid.GetFieldCount(); ++k)
            if (table.m_Grid.GetField(k)->m_nFieldID == 2) priceColumn = k;
        ASSERT_GE(priceColumn, 0);
        ASSERT_TRUE(PumpUntil(
            [&] {
                table.ProcData(1);
                return table.m_Grid.m_Group.m_dwType == t.mask && table.m_Grid.m_nShowRows > 0 &&
                       table.m_Grid.Line(0)->m_lStockID != 0 &&
                       table.m_Grid.Line(0)->m_fValue[priceColumn] > 0;
            },
            5000))
            << std::hex << table.m_Grid.m_Group.m_dwType;
        for (int i = 0; i < table.m_Grid.m_nShowRows; ++i) {
            const CStock* stock = g_MyGetStock(table.m_Grid.Line(i)->m_lStockID);
            ASSERT_NE(stock, nullptr);
            EXPECT_NE(stock->m_dwType & t.mask, 0u) << stock->GetID();
        }
        if (t.png) {
            table.Invalidate();
            table.UpdateWindow();
            EXPECT_TRUE(platform::display::headless::SaveWindowPng(
                ::GetAncestor(table.m_hWnd, GA_ROOT), testsupport::PictureFolder().string() + "/" + t.png));
        }
    }
    table.DestroyWindow();
}

}  // namespace
