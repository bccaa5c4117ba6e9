// The block monitor and the block rotation against the simulator: the blocks of the block files
// the terminal has, today's weighted changes live with the pushes, the ranks over the last days
// from the day bars, the double-click into the quote table, and pictures at the terminal's
// sizes.
#include "ChildViewFixture.h"
#include "TickerFixture.h"

#include "views/sectorwatch/BlockViews.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/FinanceData.h"
#include "src/appstate/GlobalState.h"
#include "src/blocksets/GroupShowTarget.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/BaseDataPackage.h"
#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/DayBars.h"
#include "tools/quotesim/MarketPath.h"
#include "tools/quotesim/PeriodBars.h"
#include "tools/quotesim/Snapshot.h"

#include "platform/core/Path.h"
#include "platform/display/Headless.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;

void LoadShippedScheme() {
    const std::string bytes =
        testsupport::ReadBytes(testsupport::BuildProgramFolder() / "defineuser" / "uic" / u8"传统配色.uic");
    ASSERT_EQ(bytes.size(), sizeof g_MyUiColor);
    std::memcpy(g_MyUiColor, bytes.data(), bytes.size());
}

// The quote table as the double-click finds it: it records the block it is asked to show.
class RecordingTable : public CPanelView, public CGroupShowTarget {
public:
    void OnSelNonSystemGroup(CString className, CString groupName, LONG stockId) override {
        shown.push_back({className.GetString(), groupName.GetString(), stockId});
    }
    struct Shown {
        std::string cls, group;
        LONG stock;
    };
    std::vector<Shown> shown;
};

// What quotesim's market says of a block: its members' changes weighted by total shares.
struct Expected {
    double weighted = 0;
    uint32_t leader = 0;
};

class BlockViewsTest : public shelltest::TickerFixture {
protected:
    // The simulator's small market of 300 shares, or its whole one (about 5,000 A shares).
    explicit BlockViewsTest(bool wholeMarket = false)
        : market(wholeMarket ? std::make_unique<quotesim::Market>(quotesim::Market::Full{}, 11)
                             : std::make_unique<quotesim::Market>(11, 300)),
          whole(*market) {}

    void SetUp() override {
        TickerFixture::SetUp();
        std::copy(std::begin(g_MyUiColor), std::end(g_MyUiColor), m_savedColours);
        LoadShippedScheme();
        appstate::InitExePath();
        // The block files and the finance and ex-rights files the terminal gets with its base data.
        const std::filesystem::path groups(
            platform::ToNativePath(g_MyGetFilePath(FILE_GROUP_DIR).GetString()));
        std::filesystem::remove_all(groups);
        std::filesystem::create_directories(groups);
        ASSERT_TRUE(quotesim::WriteBlockFiles(whole, groups));
        std::filesystem::create_directories(groups / testsupport::U8(u8"Talmere指数"));
        std::vector<quotesim::PackageEntry> package;
        quotesim::AddExRightsFiles(package, whole);
        for (const quotesim::PackageEntry& e : package) {
            const FILE_TYPE type = e.name == "base/power.dat" ? FILE_POWER : FILE_FINANCE;
            const std::filesystem::path path(platform::ToNativePath(g_MyGetFilePath(type).GetString()));
            std::filesystem::create_directories(path.parent_path());
            testsupport::WriteBytes(path, e.data);
        }
        g_MyLoadPower();
        g_MyLoadFinance();
        quotesim::InstallQuoteMessages(server, whole);
        view->m_DataSocket.ConnectSvr();
        ASSERT_TRUE(PumpUntil(
            [&] {
                return view->m_DataSocket.m_bConnected != 0 &&
                       static_cast<size_t>(g_MyStocksArray.GetSize()) >= whole.Stocks().size();
            },
            10000));
        ASSERT_TRUE(
            PumpUntil([&] { return g_MyCurTradeDate == static_cast<LONG>(whole.TradeDate()); }, 5000));
        view->m_pCurView = &table;
    }
    void TearDown() override {
        view->m_pCurView = nullptr;
        view->onProcData = nullptr;
        if (page) {
            page->DestroyWindow();
            page.reset();
        }
        pageHost.DestroyWindow();
        g_MyPowerArray.RemoveAll();
        g_MymapFinanceData.RemoveAll();
        std::copy(std::begin(m_savedColours), std::end(m_savedColours), g_MyUiColor);
        TickerFixture::TearDown();
    }

    template <class View>
    View* Make(int width, int height) {
        EXPECT_TRUE(pageHost.Make(RECT{0, 0, width, height}));
        page = std::make_unique<View>();
        EXPECT_TRUE(page->Create(CRect(0, 0, width, height), &pageHost, 7));
        view->onProcData = [this] { page->ProcData(1); };
        page->RequestData();
        EXPECT_TRUE(PumpUntil([&] { return page->Feed().Complete(); }, 5000));
        return static_cast<View*>(page.get());
    }

    // The market's blocks of a class, by name.
    std::map<std::string, quotesim::NamedBlock> BlocksOf(const char* cls) {
        std::map<std::string, quotesim::NamedBlock> out;
        std::lock_guard<std::mutex> lock(whole.Mutex());
        for (const quotesim::NamedBlock& b : quotesim::NamedBlocks(whole))
            if (b.className == cls) out[b.name] = b;
        return out;
    }

    Expected Today(const quotesim::NamedBlock& block) {
        std::lock_guard<std::mutex> lock(whole.Mutex());
        double sum = 0, shares = 0, best = 0;
        Expected e;
        for (uint32_t id : block.ids) {
            const quotesim::SimStock& s = *whole.Find(id);
            const double w = quotesim::FinanceValue(s, 90);
            const double rise = static_cast<double>(s.last) / s.prevClose - 1;
            sum += w * rise;
            shares += w;
            if (rise > best) {
                best = rise;
                e.leader = id;
            }
        }
        e.weighted = shares > 0 ? sum / shares : 0;
        return e;
    }

    // Steps the market and waits until the page holds every A share's pushed price.
    void StepAndFollow() {
        whole.Advance();
        std::vector<std::pair<LONG, float>> prices;
        {
            std::lock_guard<std::mutex> lock(whole.Mutex());
            for (const quotesim::SimStock& s : whole.Stocks()) {
                const CStock* stock = g_MyGetStock(static_cast<LONG>(s.id));
                if (stock && (stock->m_dwType & (STOCK_SH_A | STOCK_SZ_A)))
                    prices.emplace_back(static_cast<LONG>(s.id), s.last);
            }
        }
        // The stock table holds what the page took of the pushes.
        EXPECT_TRUE(PumpUntil(
            [&] {
                for (const auto& [id, price] : prices) {
                    const CStock* stock = g_MyGetStock(id);
                    if (!stock || stock->m_fValue[2] != price) return false;
                }
                return true;
            },
            5000));
    }

    void Picture(const char* file, int width, int height) {
        pageHost.MoveWindow(0, 0, width, height, TRUE);
        page->MoveWindow(0, 0, width, height, TRUE);
        hl::PumpPending();
        EXPECT_TRUE(hl::SaveWindowPng(pageHost.m_hWnd, (testsupport::PictureFolder() / file).string()));
    }

    std::unique_ptr<quotesim::Market> market;
    quotesim::Market& whole;
    shelltest::HostWnd pageHost;
    std::unique_ptr<CBlockPage> page;
    RecordingTable table;
    DWORD m_savedColours[64] = {};
};

TEST_F(BlockViewsTest, BarsAreTheBlocksWeightedChangesLiveWithThePushes) {
    CBlockBarView* bars = Make<CBlockBarView>(1024, 700);
    std::vector<std::string> classes;
    for (const CString& c : bars->Classes()) classes.emplace_back(c.GetString());
    EXPECT_EQ(classes, (std::vector<std::string>{"行业", "概念", "地区"}));

    auto check = [&](const char* cls) {
        SCOPED_TRACE(cls);
        const std::map<std::string, quotesim::NamedBlock> blocks = BlocksOf(cls);
        ASSERT_EQ(bars->Bars().size(), blocks.size());
        for (size_t i = 0; i < bars->Bars().size(); ++i) {
            const GROUPSTAT& bar = bars->Bars()[i];
            if (i > 0) {
                EXPECT_GE(bars->Bars()[i - 1].fWeightedRise, bar.fWeightedRise) << "best first";
            }
            const auto it = blocks.find(bar.szName);
            ASSERT_NE(it, blocks.end()) << bar.szName;
            const Expected e = Today(it->second);
            EXPECT_NEAR(bar.fWeightedRise, e.weighted, 2e-6) << bar.szName;
            EXPECT_EQ(static_cast<uint32_t>(bar.nLeaderID), e.leader) << bar.szName;
        }
    };
    check("行业");
    for (int i = 0; i < 3; ++i) StepAndFollow();
    check("行业");
    Picture("block_bars_1024x700.png", 1024, 700);
    Picture("block_bars_2560x1440.png", 2560, 1440);
    Picture("block_bars_narrow.png", 260, 520);

    bars->SelectClass(1);
    check("概念");
    Picture("block_bars_concepts.png", 1024, 700);

    // A double-click on the top bar opens its block in the quote table, placed on its leader.
    const CRect top = bars->BarRowRect(0);
    ASSERT_FALSE(top.IsRectEmpty());
    hl::DoubleClick(hl::ClientToScreenPt(bars->m_hWnd, top.CenterPoint()));
    hl::PumpPending();
    ASSERT_EQ(table.shown.size(), 1u);
    EXPECT_EQ(table.shown[0].cls, "概念");
    EXPECT_EQ(table.shown[0].group, bars->Bars()[0].szName);
    EXPECT_EQ(table.shown[0].stock, bars->Bars()[0].nLeaderID);
}

TEST_F(BlockViewsTest, RotationRanksTheBlocksOverTheLastTradingDays) {
    CBlockRoundView* round = Make<CBlockRoundView>(1024, 700);
    ASSERT_TRUE(PumpUntil([&] { return round->BarsMissing() == 0; }, 15000));
    hl::PumpPending();
    const sectorwatch::Rotation& t = round->Table();
    ASSERT_EQ(t.dates.size(), 10u);
    EXPECT_EQ(t.dates.back(), static_cast<int32_t>(whole.TradeDate()));
    EXPECT_EQ(t.dates.front(), static_cast<int32_t>(quotesim::TradingDaysBack(whole.TradeDate(), 9)));
    const std::map<std::string, quotesim::NamedBlock> blocks = BlocksOf("行业");
    ASSERT_EQ(t.rows.size(), blocks.size());

    // Each cell is the block's change that day: the members' closes along the market path (the
    // traded prices put back across their ex-rights days), weighted by total shares; today's is
    // the live one.
    for (const sectorwatch::RotationRow& row : t.rows) {
        SCOPED_TRACE(row.name.GetString());
        const quotesim::NamedBlock& block = blocks.at(row.name.GetString());
        for (size_t c = 0; c < t.dates.size(); ++c) {
            const int back = static_cast<int>(t.dates.size() - 1 - c);
            double expected = 0;
            if (back == 0) {
                expected = Today(block).weighted;
            } else {
                std::lock_guard<std::mutex> lock(whole.Mutex());
                double sum = 0, shares = 0;
                for (uint32_t id : block.ids) {
                    const quotesim::SimStock& s = *whole.Find(id);
                    const double w = quotesim::FinanceValue(s, 90);
                    sum += w * (static_cast<double>(quotesim::DayBarBack(s, back).close) /
                                    quotesim::DayBarBack(s, back + 1).close -
                                1);
                    shares += w;
                }
                expected = sum / shares;
            }
            EXPECT_NEAR(row.change[c], expected, back == 0 ? 2e-6 : 1e-3) << t.dates[c];
        }
    }
    // Each day's ranks order the day's changes.
    for (size_t c = 0; c < t.dates.size(); ++c) {
        for (const sectorwatch::RotationRow& a : t.rows) {
            for (const sectorwatch::RotationRow& b : t.rows) {
                if (a.change[c] > b.change[c]) {
                    EXPECT_LT(a.rank[c], b.rank[c]);
                }
            }
        }
    }
    Picture("block_rotation_1024x700.png", 1024, 700);
    Picture("block_rotation_2560x1440.png", 2560, 1440);
    Picture("block_rotation_narrow.png", 260, 520);

    // The day choices in the title band.
    Picture("block_rotation_1024x700.png", 1024, 700);
    const CRect five = round->DayChoiceRect(0);
    hl::ClickClient(round->m_hWnd, five.CenterPoint());
    hl::PumpPending();
    EXPECT_EQ(round->Days(), 5);
    EXPECT_EQ(round->Table().dates.size(), 5u);
    const CRect twenty = round->DayChoiceRect(2);
    hl::ClickClient(round->m_hWnd, twenty.CenterPoint());
    hl::PumpPending();
    EXPECT_EQ(round->Table().dates.size(), 20u);
    Picture("block_rotation_20days.png", 1024, 700);
}

// A day-bar reply cut short is passed over: its stock counts with today's quote alone, and the
// freed slot asks for the next stock, so the loading runs to its end with every member asked once.
TEST_F(BlockViewsTest, ADamagedDayBarReplyIsPassedOverAndTheNextStockAsked) {
    const std::map<std::string, quotesim::NamedBlock> blocks = BlocksOf("行业");
    const quotesim::NamedBlock* block = nullptr;
    for (const auto& [name, b] : blocks)
        if (!block && b.ids.size() >= 3) block = &b;
    ASSERT_NE(block, nullptr);
    const uint32_t damaged = block->ids[1];
    server.OnMessage(2008, [this, damaged](quotesim::Session& session, const quotesim::Frame& request) {
        if (request.body.size() < 8) return;
        const auto byte = [&](size_t i) {
            return static_cast<uint32_t>(static_cast<uint8_t>(request.body[i]));
        };
        const uint32_t id = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        const int16_t count = static_cast<int16_t>(byte(6) << 8 | byte(7));
        std::string body;
        {
            std::lock_guard<std::mutex> lock(whole.Mutex());
            const quotesim::SimStock* s = whole.Find(id);
            if (!s) return;
            body = quotesim::DayBarsBody(*s, 1, count);
        }
        if (id == damaged) body.resize(body.size() - 7);  // the last bar cut
        session.Reply(request, body);
    });
    CBlockRoundView* round = Make<CBlockRoundView>(1024, 700);
    ASSERT_TRUE(PumpUntil([&] { return round->BarsMissing() == 0; }, 15000));
    hl::PumpPending();

    std::set<uint32_t> members;
    for (const auto& [name, b] : blocks) members.insert(b.ids.begin(), b.ids.end());
    std::multiset<uint32_t> asked;
    for (const quotesim::ReceivedFrame& f : Frames(2008)) {
        const std::string& body = f.frame.body;
        ASSERT_GE(body.size(), 4u);
        asked.insert(static_cast<uint32_t>(static_cast<uint8_t>(body[0])) << 24 |
                     static_cast<uint32_t>(static_cast<uint8_t>(body[1])) << 16 |
                     static_cast<uint32_t>(static_cast<uint8_t>(body[2])) << 8 |
                     static_cast<uint8_t>(body[3]));
    }
    EXPECT_EQ(asked.size(), members.size());
    EXPECT_EQ(std::set<uint32_t>(asked.begin(), asked.end()), members);

    // Yesterday's change of the block is its other members'.
    const sectorwatch::Rotation& t = round->Table();
    const auto row = std::find_if(t.rows.begin(), t.rows.end(), [&](const sectorwatch::RotationRow& r) {
        return block->name == r.name.GetString();
    });
    ASSERT_NE(row, t.rows.end());
    ASSERT_GE(t.dates.size(), 2u);
    double sum = 0, shares = 0;
    {
        std::lock_guard<std::mutex> lock(whole.Mutex());
        for (uint32_t id : block->ids) {
            if (id == damaged) continue;
            const quotesim::SimStock& s = *whole.Find(id);
            const double w = quotesim::FinanceValue(s, 90);
            sum += w *
                   (static_cast<double>(quotesim::DayBarBack(s, 1).close) / quotesim::DayBarBack(s, 2).close -
                    1);
            shares += w;
        }
    }
    EXPECT_NEAR(row->change[t.dates.size() - 2], sum / shares, 1e-3);
    // Today's is every member's, the damaged one's live quote with them.
    EXPECT_NEAR(row->change.back(), Today(*block).weighted, 2e-6);
}

// The rotation over the whole market: about 5,000 A shares in the industries, six ex-rights events
// each. Each member's events are looked up once, when its bars come; a page that made its table
// again from every member's bars with each reply would look them up millions of times while the
// table loads (a frozen terminal for minutes). A push looks up none.
class WholeMarketRotationTest : public BlockViewsTest {
protected:
    WholeMarketRotationTest() : BlockViewsTest(true) {}
};

TEST_F(WholeMarketRotationTest, EachMembersEventsAreLookedUpOnceWhileTheTableLoads) {
    const std::map<std::string, quotesim::NamedBlock> blocks = BlocksOf("行业");
    std::set<uint32_t> members;
    for (const auto& [name, block] : blocks) members.insert(block.ids.begin(), block.ids.end());
    ASSERT_GT(members.size(), 4000u);

    const uint64_t before = appstate::PowerLookupCount();
    auto lookups = [&] { return appstate::PowerLookupCount() - before; };
    CBlockRoundView* round = Make<CBlockRoundView>(1024, 700);
    // Loading stops being waited for as soon as the look-ups pass the members.
    ASSERT_TRUE(PumpUntil([&] { return round->BarsMissing() == 0 || lookups() > members.size(); }, 120000));
    EXPECT_LE(lookups(), members.size());
    ASSERT_EQ(round->BarsMissing(), 0);
    hl::PumpPending();
    EXPECT_EQ(round->Table().rows.size(), blocks.size());
    ASSERT_EQ(round->Table().dates.size(), 10u);
    EXPECT_EQ(round->Table().dates.back(), static_cast<int32_t>(whole.TradeDate()));

    const uint64_t loaded = lookups();
    StepAndFollow();
    hl::PumpPending();
    EXPECT_EQ(lookups(), loaded) << "a push";
    // Today's column follows the push.
    const sectorwatch::RotationRow& top = round->Table().rows.front();
    EXPECT_NEAR(top.change.back(), Today(blocks.at(top.name.GetString())).weighted, 2e-6);
}

// A push repaints only the bars whose figures changed; a change of the scale or the order repaints
// them all.
class BarsRepaintTest : public shelltest::ChildViewFixture {
protected:
    struct PushedBars : CBlockBarView {
        using CBlockBarView::OnQuotes;
    };
    // Three industries of one stock each; the shares are equal.
    class Source : public blocksets::GroupStatSource {
    public:
        void Classes(CStringArray& out) override { out.Add("行业"); }
        void Groups(const CString&, CStringArray& out) override {
            for (const char* name : {"银行", "钢铁", "汽车"}) out.Add(name);
        }
        void Members(const CString&, const CString& name, CPtrArray& out) override {
            ++membersRead;
            const LONG id = name == "银行" ? 600000 : name == "钢铁" ? 600001 : 600002;
            out.Add(g_MyGetStock(id));
        }
        int membersRead = 0;  // the block files read, one a block
    };
    void SetUp() override {
        ChildViewFixture::SetUp();
        for (LONG id : {600000, 600001, 600002}) {
            auto* stock = new CStock;
            stock->m_cMarket = 0;
            stock->m_lCode = id;
            stock->SetName("股票");
            stock->Init();
            stock->m_dwType = STOCK_SH_A;
            stock->m_fValue[0] = 10.0f;
            stock->m_fValue[90] = 100;
            g_MyInsetStock(stock);
        }
        Price(600000, 10.3f);  // +3 %: the scale is 3 %
        Price(600001, 10.1f);
        Price(600002, 9.9f);
        ASSERT_TRUE(pageHost.Make(RECT{0, 0, 600, 400}));
        bars.SetSource(&source);
        ASSERT_TRUE(bars.Create(CRect(0, 0, 600, 400), &pageHost, 7));
        Drain();
    }
    void TearDown() override {
        bars.DestroyWindow();
        pageHost.DestroyWindow();
        g_MyRemoveStocks();
        ChildViewFixture::TearDown();
    }
    static void Price(LONG id, float price) { g_MyGetStock(id)->m_fValue[2] = price; }
    CRect Pending() {
        CRect rc;
        if (!bars.GetUpdateRect(&rc)) return CRect();
        return rc;
    }

    shelltest::HostWnd pageHost;
    Source source;
    PushedBars bars;
};

TEST_F(BarsRepaintTest, APushRepaintsOnlyTheBarsThatMoved) {
    ASSERT_EQ(bars.Bars().size(), 3u);
    EXPECT_TRUE(Pending().IsRectEmpty());
    // The second bar moves within the order and the scale: its row alone.
    Price(600001, 10.12f);
    bars.OnQuotes();
    EXPECT_EQ(Pending(), bars.BarRowRect(1));
    Drain();
    // Nothing moved: nothing.
    bars.OnQuotes();
    EXPECT_TRUE(Pending().IsRectEmpty());
    // Two bars change places: both rows.
    Price(600002, 10.15f);
    bars.OnQuotes();
    CRect both;
    both.UnionRect(bars.BarRowRect(1), bars.BarRowRect(2));
    EXPECT_EQ(Pending(), both);
    Drain();
    // A new scale: the whole body.
    Price(600000, 10.6f);
    bars.OnQuotes();
    CRect body = Pending();
    EXPECT_TRUE(body.Height() > 3 * bars.BarRowRect(0).Height()) << body.Height();
}

// The blocks' members are the block files' (the terminal's source reads them from disk): read when
// the class is chosen and when the page asks for its data again, not with each push.
TEST_F(BarsRepaintTest, APushReadsNoBlockFile) {
    const int read = source.membersRead;
    for (float price : {10.12f, 10.14f, 10.2f}) {
        Price(600001, price);
        bars.OnQuotes();
    }
    EXPECT_EQ(source.membersRead, read);
    EXPECT_STREQ(bars.Bars()[1].szName, "钢铁");
    EXPECT_NEAR(bars.Bars()[1].fWeightedRise, 0.02, 1e-6) << "the pushes are followed";
    bars.ShowWindow(SW_SHOW);
    bars.RequestData();
    EXPECT_EQ(source.membersRead, read + 3) << "asked again: the files may have come anew";
}

}  // namespace
