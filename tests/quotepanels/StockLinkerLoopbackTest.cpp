// The related-blocks panel against the simulator's quote server: an A share's blocks come from
// the block files the simulator writes for its block table, the member quotes from its 2004
// answer; split, slow, truncated, garbage and dropped answers do no harm.
#include "TickerFixture.h"

#include "src/quotepanels/StockLinker.h"
#include "src/quotepanels/StockLinkerMode.h"

#include "src/appstate/FilePaths.h"
#include "src/datalink/CommData.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Path.h"
#include "platform/display/Headless.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Snapshot.h"

#include "tests/support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace {

constexpr LONG kStockLinkerLoopbackTestShare = 600000;

// Runs the related-blocks panel in a real window against the simulated server. Choosing a stock
// lists its blocks from the files on disk and picks one of them; the quotes of that block's
// members come by network into m_Rows. The tests compare the blocks, the rows and the requests the
// server received with the simulated market.
class StockLinkerLoopbackTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        // The group folder is emptied before the simulator writes its block files, so the panel
        // finds only blocks that the expected lists also contain.
        const std::filesystem::path groups(
            platform::ToNativePath(g_MyGetFilePath(FILE_GROUP_DIR).GetString()));
        std::filesystem::remove_all(groups);
        std::filesystem::create_directories(groups);
        ASSERT_TRUE(quotesim::WriteBlockFiles(whole, groups));
        // The shipped group folder's first class is the brand's index class, which the panel
        // never examines; without it the 概念 class would lead the list.
        std::filesystem::create_directories(groups / testsupport::U8(u8"Talmere指数"));
        quotesim::InstallQuoteMessages(server, whole);
        view->m_DataSocket.ConnectSvr();
        // Waits for the whole stock table and not just the connection, because a block's members
        // have to be found in it by id.
        ASSERT_TRUE(PumpUntil(
            [&] {
                return view->m_DataSocket.m_bConnected != 0 &&
                       static_cast<size_t>(g_MyStocksArray.GetSize()) >= whole.Stocks().size();
            },
            10000));
        ASSERT_TRUE(owner.Make(RECT{0, 0, 700, 400}));
        linker = new CStockLinker;
        ASSERT_TRUE(linker->Create(CRect(0, 0, 700, 400), &owner, 7));
    }
    void TearDown() override {
        // One test deletes the panel itself and sets the pointer to null; the check keeps it from
        // being deleted twice.
        if (linker) {
            linker->DestroyWindow();
            delete linker;
        }
        owner.DestroyWindow();
        TickerFixture::TearDown();
    }
    CStockLinkerMode& Mode() { return *linker->Module(); }
    bool Reconnect() {
        // Returns at once while connected. Otherwise it connects again and reports whether that
        // worked within 5 seconds.
        if (view->m_DataSocket.m_bConnected) return true;
        view->m_DataSocket.ConnectSvr();
        return PumpUntil([&] { return view->m_DataSocket.m_bConnected != 0; }, 5000);
    }
    // Waits for the snapshot answer and reads it; false when none came in time.
    bool Fetch(int timeoutMs = 3000) {
        // ProcData runs even when no answer came, so a test can also check that nothing changed.
        // The result tells only that an answer arrived, not that its content was used.
        const bool came = WaitReply(Mode().m_dwSnapshotID, timeoutMs);
        Mode().ProcData(1);
        return came;
    }
    // Whether every row shows the simulator's last price of its stock.
    ::testing::AssertionResult RowsShowLastPrices() {
        std::lock_guard<std::mutex> lock(whole.Mutex());
        // With no rows the loop is skipped and the check succeeds, so it has meaning only where
        // the panel has rows.
        for (const auto& row : Mode().m_Rows) {
            const quotesim::SimStock* s = whole.Find(static_cast<uint32_t>(row.id));
            if (!s) return ::testing::AssertionFailure() << "unknown row " << row.id;
            // value[1] is the last price. It is compared without a tolerance, since the price
            // should pass from the simulator to the row unchanged.
            if (row.value[1] != s->last)
                return ::testing::AssertionFailure() << row.id << ": " << row.value[1] << " vs " << s->last;
        }
        return ::testing::AssertionSuccess();
    }

    quotesim::Market whole{quotesim::Market::Full{}, 11};
    shelltest::HostWnd owner;
    CStockLinker* linker = nullptr;
};

TEST_F(StockLinkerLoopbackTest, AnASharesBlocksAreListedAndTheirMembersQuoted) {
    // The expected blocks are worked out from the simulator's table as pairs of class and name,
    // because the same name may occur in more than one class.
    std::set<std::pair<std::string, std::string>> expected;
    for (const quotesim::NamedBlock& b : quotesim::NamedBlocks(whole))
        if (std::find(b.ids.begin(), b.ids.end(), static_cast<uint32_t>(kStockLinkerLoopbackTestShare)) !=
            b.ids.end())
            expected.insert({b.className, b.name});
    ASSERT_FALSE(expected.empty());

    linker->SetStockID(kStockLinkerLoopbackTestShare);
    // Collected into a set as well, so the order in which the panel lists its blocks does not
    // affect the comparison.
    std::set<std::pair<std::string, std::string>> found;
    for (const auto& b : Mode().m_Blocks) found.insert({b.cls, b.name});
    EXPECT_EQ(found, expected);
    ASSERT_GT(Mode().m_nMemberCount, 0);

    ASSERT_TRUE(Fetch());
    EXPECT_EQ(Mode().m_nReceivedFirst, 0);
    ASSERT_FALSE(Mode().m_Rows.empty());
    EXPECT_TRUE(RowsShowLastPrices());
    // The member count is the server's total for the block.
    for (const quotesim::NamedBlock& b : quotesim::NamedBlocks(whole)) {
        // Only the block that the panel has chosen can be compared with the count and the member
        // arrays.
        if (b.name != Mode().m_szBlockName) continue;
        EXPECT_EQ(Mode().m_nMemberCount, static_cast<short>(b.ids.size()));
        EXPECT_EQ(Mode().m_Group.m_arrID.GetSize(), static_cast<INT_PTR>(b.ids.size()));
        EXPECT_EQ(Mode().m_Group.m_arrStock.GetSize(), static_cast<INT_PTR>(b.ids.size()));
    }
    // The request asked for the block by name, sorted by 涨幅.
    const auto frames = Frames(quotesim::kSnapshotType);
    ASSERT_FALSE(frames.empty());
    // The latest snapshot request is the one that belongs to the rows now shown.
    const std::string& body = frames.back().frame.body;
    ASSERT_GE(body.size(), 2u + 36u);
    // The length 2 is passed explicitly because the first byte is zero, and a string made from the
    // literal alone would be empty.
    EXPECT_EQ(body.substr(0, 2), std::string("\x00\x10", 2));
    // The block name starts after those two bytes and is read up to its terminating zero.
    EXPECT_EQ(std::string(body.c_str() + 2), std::string(Mode().m_szBlockName));
    // The linked index's fields were asked for as well.
    bool askedIndex = false;
    for (const auto& f : Frames(2003))
        askedIndex = askedIndex || f.frame.head.dataId == Mode().m_dwIndexFieldsID;
    // A negative m_lLinkedIndex means that the block has no linked index. In that case no such
    // request may have been sent, and otherwise there must be one.
    EXPECT_EQ(askedIndex, Mode().m_lLinkedIndex >= 0);
}

// The member grid's 总量 is in hands as the quote table's: an index's volume comes in hands, a
// share's in shares.
TEST_F(StockLinkerLoopbackTest, VolumesAreInHandsForIndicesAndSharesAlike) {
    // Id 1 leads to a block that contains indices, the share to one with none; the count at the
    // end of each round confirms it.
    for (LONG id : {LONG{1}, kStockLinkerLoopbackTestShare}) {
        SCOPED_TRACE(id);
        linker->SetStockID(id);
        ASSERT_TRUE(Fetch());
        ASSERT_FALSE(Mode().m_Rows.empty());
        int indices = 0;
        // Taken after Fetch has finished and held for the whole loop, so that the volumes read for
        // the expected texts belong to one state of the market.
        std::lock_guard<std::mutex> lock(whole.Mutex());
        for (const auto& row : Mode().m_Rows) {
            const quotesim::SimStock* s = whole.Find(static_cast<uint32_t>(row.id));
            ASSERT_NE(s, nullptr) << row.id;
            // LotsOf turns the simulator's volume into hands for either kind of security, so one
            // expectation fits both.
            const double hands = quotesim::LotsOf(*s, static_cast<double>(s->volume));
            // Column 4 is compared as finished text. The expected number goes through the panel's
            // own formatting, so any difference comes from the volume and not from rounding.
            const quotepanels::LinkerCell cell =
                quotepanels::LinkerCellText(row, 4, g_MyGetStock(row.id), false, false);
            EXPECT_EQ(std::string(cell.text), std::string(quotepanels::LinkerLargeNumber(hands, false)))
                << row.id;
            indices += s->isIndex;
        }
        EXPECT_EQ(indices > 0, id == 1) << Mode().m_szBlockName;
        if (id == 1) {
            linker->Invalidate();
            platform::display::headless::PumpPending();
            EXPECT_TRUE(platform::display::headless::SaveWindowPng(
                owner.m_hWnd, (testsupport::PictureFolder() / "related_blocks_indices.png").string()));
        }
    }
}

TEST_F(StockLinkerLoopbackTest, TheTimerAsksAgainWhileShownAndClosingCancels) {
    linker->SetStockID(kStockLinkerLoopbackTestShare);
    ASSERT_TRUE(Fetch());
    // Counts the snapshot requests that carry the panel's current id, so requests made for other
    // purposes do not disturb the count.
    auto sent = [&] {
        size_t n = 0;
        for (const auto& f : Frames(quotesim::kSnapshotType))
            n += f.frame.head.dataId == Mode().m_dwSnapshotID;
        return n;
    };
    const size_t before = sent();
    // The timer message is sent by hand, which saves waiting for the real interval.
    Mode().SendMessage(WM_TIMER, 1, 0);
    EXPECT_TRUE(PumpUntil([&] { return sent() == before + 1; }, 3000))
        << "visible and connected: asked again";
    Mode().ShowWindow(SW_HIDE);
    Mode().SendMessage(WM_TIMER, 1, 0);
    // The condition is never true, so this simply runs messages for 200 ms, long enough for an
    // unwanted request to reach the server and be counted.
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(sent(), before + 1) << "hidden: nothing asked";
    // Closing the panel cancels the standing request (a body-less frame of type 0).
    const DWORD id = Mode().m_dwSnapshotID;
    linker->DestroyWindow();
    delete linker;
    // Tells TearDown that the panel is already gone.
    linker = nullptr;
    EXPECT_TRUE(PumpUntil(
        [&] {
            for (const auto& f : server.Received())
                if (f.frame.head.dataId == id && f.frame.head.type == 0) return true;
            return false;
        },
        3000));
}

TEST_F(StockLinkerLoopbackTest, BrokenAnswersDoNoHarm) {
    linker->SetStockID(kStockLinkerLoopbackTestShare);
    ASSERT_TRUE(Fetch());
    // The first two rules only slow or divide the answer, so it must be read in full. The other
    // three spoil or lose it, and the rows must then stay as they were.
    const struct {
        const char* rule;
        bool answered;
    } cases[] = {
        {"split 5 type=2004", true},
        {"delay 300 type=2004", true},
        {"garbage 40 type=2004 times=1", false},
        {"truncate 30 type=2004 times=1", false},
        {"drop type=2004 times=1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        ASSERT_TRUE(Reconnect());
        server.ClearFaults();
        ASSERT_TRUE(server.AddFault(c.rule));
        // Marks each row with -1 as its last price. A price other than -1 afterwards must have
        // been read from the new answer.
        for (auto& row : Mode().m_Rows) row.value[1] = -1;
        const std::vector<tagGrid_StockLinkerItems> before = Mode().m_Rows;
        Mode().RequestData();
        // A good answer gets up to 3 seconds. For a broken one the wait is expected to be in vain,
        // so it is kept to 600 ms.
        Fetch(c.answered ? 3000 : 600);
        if (c.answered) {
            EXPECT_TRUE(RowsShowLastPrices());
        } else {
            // The sizes must agree before the loop, which uses one index for both lists.
            ASSERT_EQ(Mode().m_Rows.size(), before.size());
            for (size_t i = 0; i < before.size(); ++i) {
                EXPECT_EQ(Mode().m_Rows[i].id, before[i].id);
                EXPECT_EQ(Mode().m_Rows[i].value[1], -1.0f) << "nothing read from a broken answer";
            }
        }
        server.ClearFaults();
        // Runs messages for another 50 ms with the fault removed, so that anything still on its
        // way is handled before the next rule begins.
        PumpUntil([] { return false; }, 50);
    }
    // Afterwards the panel works again.
    ASSERT_TRUE(Reconnect());
    // A normal request after all the faults must bring real prices again, replacing the -1 marks
    // left by the last rounds.
    Mode().RequestData();
    ASSERT_TRUE(Fetch());
    EXPECT_TRUE(RowsShowLastPrices());
}

}  // namespace
