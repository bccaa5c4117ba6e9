// The pages that show a whole market, against the simulator's whole market (about 5,800
// securities, 5,000 of them A shares, 33,000 ex-rights records) over a loopback quote session,
// in a 1920 x 1080 window: the ranking page (沪深A股), the market monitor, the block monitor and
// the block rotation (行业), the star chart (沪深A股), the multi-stock page (nine tiles of 沪深A股
// in the order of 涨幅), the fund statistics band and the industry statistics of the Shanghai
// composite. For each page two benchmarks:
//   - Load: the page made, its requests sent, every reply it waits for taken and the page
//     painted (the rotation: the day bars of every member of the 行业 blocks, eight in flight);
//   - Push: one market step at the simulator's push rate (twenty steps a minute), its pushes
//     taken and the page's repaint of what they changed.
// Two references, run in the same process on the same session:
//   - for a load, the same requests answered by the same server and their replies read by the
//     libraries' own readers into nothing (no sums, no order), then one paint of the quote
//     table's page at the same size: what taking the page's data and painting a whole window
//     cost at all;
//   - for a push, the quote table's push: its 50-row page of 沪深A股 sorted by 涨幅 on the server,
//     the update frame read into the grid and the grid repainted at the same size, the page a
//     user keeps open all day (the ranking push bench's reference).
// Times are the CPU time of the thread that runs the pages (the terminal's user-interface
// thread); the simulator answers on threads of its own, and a step is made on one of them too.
// After the runs the program prints each page's load against its data and its push against the
// quote table's, with their budgets.

#include "bench/BenchChildView.h"
#include "bench/RatioReporter.h"
#include "bench/SortedTable.h"

#include "views/capflowbase/FundsStatView.h"
#include "views/capflowbase/InduStatView.h"
#include "views/rankboard/SortGridView.h"
#include "views/ratingboard/StarView.h"
#include "views/sectorwatch/BlockViews.h"
#include "views/tapewatch/TapeWatch.h"
#include "views/tileview/MultiStockView.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/FilePaths.h"
#include "src/appstate/FinanceData.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/SysConfig.h"
#include "src/blocksets/BlockStat.h"
#include "src/blocksets/Group.h"
#include "src/capflow/FundFlowWire.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/datalink/DataSocket.h"
#include "src/datalink/MarketMoves.h"
#include "src/datalink/MarketValuesFeed.h"
#include "src/datalink/RequestSlots.h"
#include "src/datalink/ValuesByFields.h"
#include "src/intradaychart/MinuteWire.h"
#include "src/pricegrid/QuoteSnapshot.h"
#include "src/pricegrid/QuoteTableModule.h"
#include "src/stockdb/BarWire.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/Field.h"

#include "tools/quotesim/BaseDataPackage.h"
#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/PeriodBars.h"
#include "tools/quotesim/Snapshot.h"

#include "platform/afx/WindowDc.h"
#include "platform/afx/Wnd.h"
#include "platform/core/Path.h"
#include "platform/display/Headless.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace hl = platform::display::headless;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr short kWholeMarket = 8;  // 沪深A股
constexpr short kRiseField = 63;
constexpr LONG kComposite = 1;  // 上证指数
constexpr DWORD kAShares = STOCK_SH_A | STOCK_SZ_A;
constexpr int kWaitMs = 600000;        // a load of the old rotation took minutes
constexpr int16_t kRotationBars = 22;  // the day bars the rotation asks for a member
constexpr int kPushIterations = 12;
constexpr int kLoadIterations = 2;

// The child view hands every reply to whoever is measured.
class MarketView : public benchsupport::BenchChildView {
public:
    void ProcData() override {
        if (onProcData) onProcData();
    }
    std::function<void()> onProcData;
};

bool Pump(const std::function<bool()>& done) {
    return hl::PumpUntil(done, kWaitMs);
}

struct World {
    quotesim::Market market{quotesim::Market::Full{}, 1};
    quotesim::FrameServer server;
    benchsupport::SessionNotifyWnd notify;
    CWnd host;
    MarketView* view = nullptr;
    DWORD sentinel = static_cast<DWORD>(g_MyGetControlID());

    World() {
        benchsupport::UseProgramFolderWithSkins("mktdesk_market_pages_bench", MK_BIN_DIR);
        benchsupport::LoadShippedColours(MK_BIN_DIR);
        platform::display::InstallHeadless();
        market.SetStepsPerMinute(20);
        // The terminal's base data: block files, finance and ex-rights files.
        const std::filesystem::path groups(
            platform::ToNativePath(g_MyGetFilePath(FILE_GROUP_DIR).GetString()));
        std::filesystem::create_directories(groups);
        if (!quotesim::WriteBlockFiles(market, groups)) Fail("the block files were not written");
        std::vector<quotesim::PackageEntry> package;
        quotesim::AddExRightsFiles(package, market);
        for (const quotesim::PackageEntry& e : package) {
            const int type = e.name == "base/power.dat" ? FILE_POWER : FILE_FINANCE;
            const std::filesystem::path path(platform::ToNativePath(g_MyGetFilePath(type).GetString()));
            std::filesystem::create_directories(path.parent_path());
            FILE* f = std::fopen(path.c_str(), "wb");
            if (!f || std::fwrite(e.data.data(), 1, e.data.size(), f) != e.data.size()) Fail("base data");
            std::fclose(f);
        }
        g_MyLoadFinance();
        g_MyLoadPower();
        g_MySysConfig.MulStockChartCount = 9;

        quotesim::InstallQuoteMessages(server, market);
        if (!server.Start()) Fail("the simulator did not start");
        notify.CreateEx(0, nullptr, "notify", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr);
        host.CreateEx(0, nullptr, "pages", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        view = new MarketView;
        g_MyChildView = view;
        CClientSocket::m_pChildView = view;
        view->Create(nullptr, "", WS_CHILD, CRect(0, 0, kWidth, kHeight), &host, 59648);
        view->CreateFonts();
        view->m_nCharWidth = 7;
        view->m_nCharHeight = 14;
        view->m_nDigitWidth = 7;
        view->m_nDigitHeight = 12;
        CDataSocket& socket = view->m_DataSocket;
        socket.m_hNotifyWnd = notify.m_hWnd;
        socket.m_bFirstLogin = 0;
        socket.SetAddress("127.0.0.1", static_cast<short>(server.Port()));
        socket.ConnectSvr();
        if (!Pump([&] {
                return socket.m_bConnected && g_MyGetStock(1399106) != nullptr &&
                       static_cast<size_t>(g_MyStocksArray.GetSize()) >= market.Stocks().size() &&
                       g_MyCurTradeDate == static_cast<LONG>(market.TradeDate());
            }))
            Fail("the session did not log in");
        CGroup whole;
        whole.MakeGroup(kWholeMarket);
        whole.init();
        std::printf("market: %d securities, %d A shares in the whole-market list, %d ex-rights records\n",
                    static_cast<int>(g_MyStocksArray.GetSize()), static_cast<int>(whole.m_arrStock.GetSize()),
                    static_cast<int>(g_MyPowerArray.GetSize()));
    }

    [[noreturn]] static void Fail(const char* what) {
        std::fprintf(stderr, "market pages bench: %s\n", what);
        std::abort();
    }

    CClientSocket* Session() { return &view->m_DataSocket; }

    // Waits until every reply the server sent before now is taken: the server answers a
    // connection's requests in order, so the answer to a request sent now comes after them.
    void Settle() {
        if (!datalink::SendRequest(Session(), sentinel, stockdb::kDayBarsType,
                                   stockdb::DayBarsRequest(600000, stockdb::kDayBarsKind, 1, 1)))
            Fail("the session is down");
        if (!Pump([&] { return datalink::TakeReply(Session(), sentinel) != nullptr; })) Fail("no answer");
        hl::PumpPending();
    }

    // One market step, made (and its pushes sent) on a thread of its own as the server's are,
    // then every push taken.
    void Step() {
        std::atomic<bool> done{false};
        std::thread stepper([&] {
            market.Advance();
            done = true;
            // A step that moved nothing the pages asked for sends nothing: the loop is woken here.
            ::PostMessage(host.m_hWnd, WM_NULL, 0, 0);
        });
        const bool stepped = Pump([&] { return done.load(); });
        stepper.join();
        if (!stepped) Fail("a market step did not end");
        Settle();
    }

    void Paint() {
        hl::PumpPending();
        ::UpdateWindow(host.m_hWnd);
    }
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

// ---- the pages ----------------------------------------------------------------------------------

// One page: made in the host window at the whole window's size, asked for its data, and when it
// holds all it waited for.
struct Page {
    virtual ~Page() = default;
    virtual std::unique_ptr<CPanelView> Make() = 0;
    // What the page's owner does with a made page before it asks for its data.
    virtual void AfterCreate(CPanelView&) {}
    virtual bool Loaded(CPanelView& page) = 0;
};

template <class View>
View& As(CPanelView& page) {
    return static_cast<View&>(page);
}

struct RankingPage : Page {
    std::unique_ptr<CPanelView> Make() override { return std::make_unique<CSortGridView>(); }
    bool Loaded(CPanelView& page) override { return As<CSortGridView>(page).Feed().Complete(); }
};

struct MonitorPage : Page {
    std::unique_ptr<CPanelView> Make() override { return std::make_unique<CMarketMonitorMng>(); }
    bool Loaded(CPanelView& page) override { return As<CMarketMonitorMng>(page).Feed().Complete(); }
};

struct BlockBarsPage : Page {
    std::unique_ptr<CPanelView> Make() override { return std::make_unique<CBlockBarView>(); }
    bool Loaded(CPanelView& page) override { return As<CBlockBarView>(page).Feed().Complete(); }
};

struct RotationPage : Page {
    std::unique_ptr<CPanelView> Make() override { return std::make_unique<CBlockRoundView>(); }
    bool Loaded(CPanelView& page) override {
        auto& round = As<CBlockRoundView>(page);
        return round.Feed().Complete() && round.BarsMissing() == 0;
    }
};

struct StarPage : Page {
    std::unique_ptr<CPanelView> Make() override { return std::make_unique<CStarView>(); }
    bool Loaded(CPanelView& page) override { return As<CStarView>(page).Feed().Complete(); }
};

struct MultiStockPage : Page {
    std::unique_ptr<CPanelView> Make() override {
        auto multi = std::make_unique<CMultiStockView>();
        CGroup group;
        group.MakeGroup(kWholeMarket);
        group.m_nSortID = kRiseField;
        group.m_cSortDir = -1;
        multi->SetGroup(group);
        return multi;
    }
    void AfterCreate(CPanelView& page) override {
        CGroup group;
        group.MakeGroup(kWholeMarket);
        group.init();
        page.SetStockID(group.m_arrStock[0]->GetID());
    }
    bool Loaded(CPanelView& page) override {
        auto& multi = As<CMultiStockView>(page);
        const std::vector<LONG> stocks = multi.Model().PageStocks();
        if (stocks.size() != 9) return false;
        for (int t = 0; t < 9; ++t) {
            COLQuotes* chart = multi.IntradayTile(t);
            if (!chart || chart->m_lStockID != stocks[static_cast<size_t>(t)] || chart->m_nReceived <= 0 ||
                chart->m_Fields.size() < 2 || chart->m_Fields[1]->m_fValue <= 0)
                return false;
        }
        return true;
    }
};

struct FundStatPage : Page {
    std::unique_ptr<CPanelView> Make() override {
        auto band = std::make_unique<CFundsStatView>();
        band->SetStockID(kComposite);
        return band;
    }
    bool Loaded(CPanelView& page) override { return As<CFundsStatView>(page).Series().Count() > 0; }
};

struct IndustriesPage : Page {
    std::unique_ptr<CPanelView> Make() override {
        auto industries = std::make_unique<CInduStatView>();
        industries->SetStockID(kComposite);
        return industries;
    }
    bool Loaded(CPanelView& page) override {
        auto& industries = As<CInduStatView>(page);
        return industries.IndustryFeed().Complete() && industries.MemberFeed().Complete() &&
               !industries.Rows().empty();
    }
};

// A page made, asked for its data and painted once it holds all of it.
std::unique_ptr<CPanelView> LoadPage(World& w, Page& kind) {
    std::unique_ptr<CPanelView> page = kind.Make();
    if (!page->Create(CRect(0, 0, kWidth, kHeight), &w.host, 100)) World::Fail("a page was not made");
    kind.AfterCreate(*page);
    CPanelView* raw = page.get();
    w.view->onProcData = [raw] { raw->ProcData(1); };
    page->RequestData();
    if (!Pump([&] { return kind.Loaded(*raw); })) World::Fail("a page did not load");
    w.Paint();
    return page;
}

void DropPage(World& w, std::unique_ptr<CPanelView>& page) {
    page->RemoveData(1);
    w.view->onProcData = nullptr;
    page->DestroyWindow();
    page.reset();
    w.Settle();
}

template <class Kind>
void BM_Load(benchmark::State& state) {
    World& w = TheWorld();
    Kind kind;
    for (auto _ : state) {
        std::unique_ptr<CPanelView> page = LoadPage(w, kind);
        state.PauseTiming();
        DropPage(w, page);
        state.ResumeTiming();
    }
}

template <class Kind>
void BM_Push(benchmark::State& state) {
    World& w = TheWorld();
    Kind kind;
    std::unique_ptr<CPanelView> page = LoadPage(w, kind);
    for (auto _ : state) {
        w.Step();
        w.Paint();
    }
    DropPage(w, page);
}

// ---- the references -----------------------------------------------------------------------------

// The quote table: its page of 沪深A股 sorted by 涨幅 on the server, kept live by the server.
struct QuoteTable {
    CWnd window;
    CQuoteTableModule grid;
    DWORD id = static_cast<DWORD>(g_MyGetControlID());

    QuoteTable() { benchsupport::ShowSortedTable(window, grid, kWholeMarket, kRiseField, kWidth, kHeight); }
    void Take(CClientSocket* session) {
        if (CCommData* slot = datalink::TakeReply(session, id))
            grid.ApplyReply(slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize),
                            1);
    }
    // Its first page, taken and painted; the request stays when `live`.
    void Load(World& w, bool live) {
        w.view->onProcData = [this, &w] { Take(w.Session()); };
        if (!datalink::SendRequest(w.Session(), id, pricegrid::kSnapshotType, grid.BuildRequest().Bytes()))
            World::Fail("the session is down");
        w.Settle();
        if (grid.m_nShowRows < 40) World::Fail("the quote table did not fill");
        Paint();
        if (live) return;
        datalink::CancelRequest(w.Session(), id);
        w.view->onProcData = nullptr;
        w.Settle();
    }
    // The table view's paint after a push: its grid, which the push invalidated whole.
    void Paint() {
        CClientDC dc(&window);
        CMemDC mem(&dc, grid.m_rect);
        grid.Draw(&mem, 1);
    }
};

// A page's data taken bare: the same requests, the replies read by the libraries' readers.
struct Bare {
    virtual ~Bare() = default;
    virtual void Request(CClientSocket* session) = 0;
    virtual void Take(CClientSocket* session) = 0;
    virtual bool Loaded() const = 0;
    virtual void Cancel(CClientSocket* session) = 0;
};

// Live market tables of the pages' fields and markets.
struct FeedsBare : Bare {
    struct Table {
        std::unique_ptr<datalink::MarketValuesFeed> feed;
        DWORD mask;
    };
    std::vector<Table> tables;

    FeedsBare& With(std::vector<int16_t> fields, DWORD mask) {
        tables.push_back({std::make_unique<datalink::MarketValuesFeed>(std::move(fields)), mask});
        return *this;
    }
    void Request(CClientSocket* session) override {
        for (Table& t : tables) t.feed->Request(session, t.mask);
    }
    void Take(CClientSocket* session) override {
        for (Table& t : tables)
            if (t.feed->TakeReply(session)) t.feed->TakeChanged();
    }
    bool Loaded() const override {
        for (const Table& t : tables)
            if (!t.feed->Complete()) return false;
        return true;
    }
    void Cancel(CClientSocket* session) override {
        for (Table& t : tables) t.feed->Cancel(session);
    }
};

DWORD MaskOf(short index) {
    CGroup group;
    group.MakeGroup(index);
    return group.m_dwType;
}

// The members of the blocks of a class, once each, as the rotation asks for their bars.
std::vector<LONG> ClassMembers(const char* className) {
    blocksets::GroupStatSource files;
    CStringArray groups;
    files.Groups(className, groups);
    std::vector<LONG> ids;
    for (INT_PTR g = 0; g < groups.GetSize(); ++g) {
        CPtrArray members;
        files.Members(className, groups[g], members);
        for (INT_PTR m = 0; m < members.GetSize(); ++m)
            if (const auto* stock = static_cast<const CStock*>(members[m])) ids.push_back(stock->GetID());
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// The rotation's data: the A shares' table and the day bars of every member, eight in flight,
// each reply's bars read.
struct DayBarsBare : FeedsBare {
    std::vector<LONG> wanted;
    std::vector<DWORD> slots;
    std::vector<LONG> waiting;
    size_t taken = 0, total = 0;

    DayBarsBare() {
        With({2, 5, 6, 70, 71}, kAShares);
        for (int i = 0; i < CBlockRoundView::kBarsInFlight; ++i) {
            slots.push_back(static_cast<DWORD>(g_MyGetControlID()));
            waiting.push_back(-1);
        }
    }
    void Request(CClientSocket* session) override {
        FeedsBare::Request(session);
        wanted = ClassMembers("行业");
        std::reverse(wanted.begin(), wanted.end());
        total = wanted.size();
        taken = 0;
        AskNext(session);
    }
    void AskNext(CClientSocket* session) {
        for (size_t i = 0; i < slots.size() && !wanted.empty(); ++i) {
            if (waiting[i] >= 0) continue;
            if (datalink::SendRequest(session, slots[i], stockdb::kDayBarsType,
                                      stockdb::DayBarsRequest(wanted.back(), stockdb::kDayBarsKind,
                                                              kRotationBars, kRotationBars)))
                waiting[i] = wanted.back();
            wanted.pop_back();
        }
    }
    void Take(CClientSocket* session) override {
        FeedsBare::Take(session);
        bool answered = false;
        for (size_t i = 0; i < slots.size(); ++i) {
            CCommData* slot = datalink::TakeReply(session, slots[i]);
            if (!slot) continue;
            answered = true;
            waiting[i] = -1;
            ++taken;
            const std::optional<stockdb::DayBarsReply> reply = stockdb::ReadDayBarsReply(
                slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize),
                kRotationBars);
            benchmark::DoNotOptimize(reply ? reply->bars.data() : nullptr);
        }
        if (answered) AskNext(session);
    }
    bool Loaded() const override { return FeedsBare::Loaded() && taken == total; }
};

// The multi-stock page's data: every stock's rise (the list's order), then nine stocks' minutes
// and field cells.
struct TilesBare : Bare {
    DWORD values = static_cast<DWORD>(g_MyGetControlID());
    std::vector<DWORD> minutes, cells;
    std::vector<LONG> stocks;
    bool orderIn = false;
    int minutesIn = 0, cellsIn = 0;
    const std::vector<int16_t> fields = {-1, 2, 62, 63};

    TilesBare() {
        for (int i = 0; i < 9; ++i) {
            minutes.push_back(static_cast<DWORD>(g_MyGetControlID()));
            cells.push_back(static_cast<DWORD>(g_MyGetControlID()));
        }
    }
    void Request(CClientSocket* session) override {
        orderIn = false;
        minutesIn = cellsIn = 0;
        const int16_t field = kRiseField;
        datalink::SendRequest(session, values, datalink::kValuesByFieldsType,
                              datalink::ValuesByFieldsBody(&field, 1));
        CGroup group;
        group.MakeGroup(kWholeMarket);
        group.init();
        stocks.clear();
        for (INT_PTR i = 0; i < 9 && i < group.m_arrStock.GetSize(); ++i)
            stocks.push_back(group.m_arrStock[i]->GetID());
        for (size_t t = 0; t < stocks.size(); ++t) {
            datalink::SendRequest(session, minutes[t], intraday::kMinuteType,
                                  intraday::EncodeMinuteRequest({stocks[t], 0, 0, 0}));
            datalink::SendRequest(session, cells[t], intraday::kFieldCellType,
                                  intraday::EncodeFieldRequest(stocks[t], fields));
        }
    }
    void Take(CClientSocket* session) override {
        if (CCommData* slot = datalink::TakeReply(session, values)) {
            const int16_t field = kRiseField;
            const auto page = datalink::ReadValuesByFieldsReply(
                slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize), &field, 1);
            if (page && page->last()) orderIn = true;
        }
        for (size_t t = 0; t < stocks.size(); ++t) {
            if (CCommData* slot = datalink::TakeReply(session, minutes[t])) {
                const CStock* stock = g_MyGetStock(stocks[t]);
                intraday::RecordForm form;
                form.shortPrice = stockdb::HasShortWirePrices(stock);
                intraday::MinuteReplyHead head;
                std::vector<Minute> records;
                if (intraday::ReadMinuteReply(slot->m_pRecvBuf,
                                              std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize),
                                              form, head, records))
                    ++minutesIn;
            }
            if (CCommData* slot = datalink::TakeReply(session, cells[t])) {
                int32_t id = 0;
                int16_t count = 0;
                std::vector<intraday::FieldReplyCell> got;
                if (intraday::ReadFieldReply(slot->m_pRecvBuf,
                                             std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize),
                                             fields, id, count, got))
                    ++cellsIn;
            }
        }
    }
    bool Loaded() const override { return orderIn && minutesIn >= 9 && cellsIn >= 9; }
    void Cancel(CClientSocket* session) override {
        datalink::CancelRequest(session, values);
        for (size_t t = 0; t < minutes.size(); ++t) {
            datalink::CancelRequest(session, minutes[t]);
            datalink::CancelRequest(session, cells[t]);
        }
    }
};

// The fund statistics' data: the composite's order-size series of the day.
struct SeriesBare : Bare {
    DWORD id = static_cast<DWORD>(g_MyGetControlID());
    bool in = false;
    void Request(CClientSocket* session) override {
        in = false;
        datalink::SendRequest(session, id, capflow::kSeriesType,
                              capflow::EncodeSeriesRequest(kComposite, capflow::kSizeSeriesKind, 0));
    }
    void Take(CClientSocket* session) override {
        CCommData* slot = datalink::TakeReply(session, id);
        if (!slot) return;
        capflow::SeriesReply reply;
        in = capflow::ReadSeriesReply(slot->m_pRecvBuf,
                                      std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize),
                                      capflow::kSizeSeriesKind, false, true, reply) ||
             in;
    }
    bool Loaded() const override { return in; }
    void Cancel(CClientSocket* session) override { datalink::CancelRequest(session, id); }
};

// The quote table's page, filled once, for the data references' paint.
QuoteTable& PaintedTable() {
    static QuoteTable* table = [] {
        auto* made = new QuoteTable;
        made->Load(TheWorld(), false);
        return made;
    }();
    return *table;
}

template <class Make>
void BM_Bare(benchmark::State& state, Make make) {
    World& w = TheWorld();
    QuoteTable& table = PaintedTable();
    for (auto _ : state) {
        std::unique_ptr<Bare> bare = make();
        Bare* raw = bare.get();
        w.view->onProcData = [&w, raw] { raw->Take(w.Session()); };
        raw->Request(w.Session());
        if (!Pump([&] { return raw->Loaded(); })) World::Fail("the data did not come");
        table.Paint();
        state.PauseTiming();
        raw->Cancel(w.Session());
        w.view->onProcData = nullptr;
        w.Settle();
        state.ResumeTiming();
    }
}

void BM_QuoteTablePush(benchmark::State& state) {
    World& w = TheWorld();
    QuoteTable table;
    table.Load(w, true);
    for (auto _ : state) {
        w.Step();
        table.Paint();
    }
    datalink::CancelRequest(w.Session(), table.id);
    w.view->onProcData = nullptr;
    w.Settle();
}

// ---- registration -------------------------------------------------------------------------------

struct Entry {
    const char* name;   // the benchmarks' stem
    const char* label;  // the budget lines' page
    double loadBudget;
    double pushBudget;
};
// The budgets: a load within these times taking its data bare, a push within these times the
// quote table's push.
constexpr Entry kEntries[] = {
    {"Ranking", "ranking page", 3.0, 1.5},     {"Monitor", "market monitor", 3.0, 1.5},
    {"BlockBars", "block monitor", 3.0, 1.5},  {"Rotation", "block rotation", 3.0, 1.5},
    {"Star", "star chart", 3.0, 1.5},          {"MultiStock", "multi-stock page", 3.0, 1.5},
    {"FundStat", "fund statistics", 3.0, 1.5}, {"Industries", "industry statistics", 3.0, 1.5},
};

template <class Kind, class MakeBare>
void Register(const char* name, MakeBare makeBare) {
    const int loads = benchsupport::FixedIterations(kLoadIterations);
    const int pushes = benchsupport::FixedIterations(kPushIterations);
    benchmark::RegisterBenchmark((std::string("BM_") + name + "Load").c_str(), &BM_Load<Kind>)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(loads);
    benchmark::RegisterBenchmark((std::string("BM_") + name + "Data").c_str(),
                                 [makeBare](benchmark::State& state) { BM_Bare(state, makeBare); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(loads);
    benchmark::RegisterBenchmark((std::string("BM_") + name + "Push").c_str(), &BM_Push<Kind>)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(pushes);
}

}  // namespace

int main(int argc, char** argv) {
    using Feeds = FeedsBare;
    Register<RankingPage>("Ranking", [] {
        auto bare = std::make_unique<Feeds>();
        bare->With(rankboard::FeedFields(), MaskOf(kWholeMarket));
        return std::unique_ptr<Bare>(std::move(bare));
    });
    Register<MonitorPage>("Monitor", [] {
        auto bare = std::make_unique<Feeds>();
        bare->With(datalink::MoveFields(), kAShares);
        return std::unique_ptr<Bare>(std::move(bare));
    });
    Register<BlockBarsPage>("BlockBars", [] {
        auto bare = std::make_unique<Feeds>();
        bare->With({2, 5, 6, 70, 71}, kAShares);
        return std::unique_ptr<Bare>(std::move(bare));
    });
    Register<RotationPage>("Rotation", [] { return std::unique_ptr<Bare>(std::make_unique<DayBarsBare>()); });
    Register<StarPage>("Star", [] {
        auto bare = std::make_unique<Feeds>();
        bare->With(ratingboard::FeedFields(), MaskOf(kWholeMarket));
        return std::unique_ptr<Bare>(std::move(bare));
    });
    Register<MultiStockPage>("MultiStock",
                             [] { return std::unique_ptr<Bare>(std::make_unique<TilesBare>()); });
    Register<FundStatPage>("FundStat", [] { return std::unique_ptr<Bare>(std::make_unique<SeriesBare>()); });
    Register<IndustriesPage>("Industries", [] {
        auto bare = std::make_unique<Feeds>();
        bare->With({63, 140}, STOCK_INDUSTRY_INDEX).With({63}, kAShares);
        return std::unique_ptr<Bare>(std::move(bare));
    });
    benchmark::RegisterBenchmark("BM_QuoteTablePush", &BM_QuoteTablePush)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(benchsupport::FixedIterations(kPushIterations));

    // Benchmarks of fixed iterations are named with their count.
    const std::string loads = "/iterations:" + std::to_string(benchsupport::FixedIterations(kLoadIterations));
    const std::string pushes =
        "/iterations:" + std::to_string(benchsupport::FixedIterations(kPushIterations));
    auto loadLine = [&](const Entry& e) {
        return std::string(e.label) + " load / its data taken + a page painted";
    };
    benchsupport::RatioReporter reporter(std::string("BM_") + kEntries[0].name + "Load" + loads,
                                         std::string("BM_") + kEntries[0].name + "Data" + loads,
                                         kEntries[0].loadBudget, loadLine(kEntries[0]));
    for (const Entry& e : kEntries) {
        const std::string stem = std::string("BM_") + e.name;
        if (&e != &kEntries[0])
            reporter.AddRatio(stem + "Load" + loads, stem + "Data" + loads, e.loadBudget, loadLine(e));
        reporter.AddRatio(stem + "Push" + pushes, "BM_QuoteTablePush" + pushes, e.pushBudget,
                          std::string(e.label) + " push / quote table push");
    }
    return benchsupport::RunWithRatio(argc, argv, reporter);
}
