// The selection engine: the refresh rules, the AND/OR fold, the newest bar against a date
// range, composite conditions, refusing a second run, and stopping during the reply wait.

#include "tests/condselect/CondTestUtil.h"

#include "src/datalink/DataSocket.h"
#include "src/datalink/SessionLinks.h"
#include "src/appstate/FilePaths.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "tests/support/TestSupport.h"

#include "platform/controls/ControlBase.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/Path.h"
#include "platform/core/Sync.h"

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using condtest::DayBar;

TEST(CondRefreshRules, DayAndMinuteRulesAcrossTheDay) {
    using namespace condselect;
    struct Day {
        LONG lastDate, lastTime, date, time;
        bool due, dueForStock;
    };
    const Day days[] = {
        {20240119, 100000, 20240119, 100900, false, false},  // 9 minutes later
        {20240119, 100000, 20240119, 101000, true, true},    // 10 minutes later
        {20240118, 160000, 20240119, 93000, true, true},     // another day
        {20240119, 150500, 20240119, 160000, true, false},   // one stock: not after the close
    };
    for (const Day& d : days) {
        SCOPED_TRACE(d.time);
        EXPECT_EQ(d.due, DayRefreshDue(d.lastDate, d.lastTime, d.date, d.time));
        EXPECT_EQ(d.dueForStock, DayRefreshDueForStock(d.lastDate, d.lastTime, d.date, d.time));
    }
    struct Minute {
        LONG date, time;
        bool closed;
    };
    const Minute minutes[] = {
        {20240119, 91459, false},  {20240119, 100000, false}, {20240119, 120000, true},
        {20240119, 130000, false}, {20240119, 151000, true},  {20240120, 100000, true},  // Saturday
        {20240121, 100000, true},                                                        // Sunday
    };
    for (const Minute& m : minutes) {
        SCOPED_TRACE(m.date * 1000000LL + m.time);
        EXPECT_EQ(m.closed, MarketClosedForMinutes(m.date, m.time));
    }
    EXPECT_EQ(6, Weekday(20160617));  // Friday
    EXPECT_EQ(0, Weekday(20161301));
    struct Download {
        LONG lastDate, lastTime, date, time;
        bool due;
    };
    const Download downloads[] = {
        {20240119, 114000, 20240119, 151000, true},   // before the afternoon session, now after the close
        {20240119, 151000, 20240119, 160000, false},  // already after the close
        {20240119, 151000, 20240122, 120000, true},   // the next trading day at noon
    };
    for (const Download& d : downloads)
        EXPECT_EQ(d.due, MinuteDownloadDue(d.lastDate, d.lastTime, d.date, d.time));
}

class CondStocksTest : public condtest::CondFixture {
protected:
    // A stock whose history holds older and the live quote gives today's bar (2024-01-19).
    void Stock(LONG id, std::vector<CHisDay> older, float close, float volume) {
        CStock* stock = condtest::PutStock(id);
        condtest::WriteBars(stock->GetDayFilePath(), older);
        condtest::SetQuote(stock, close, close, close, close, volume, volume * close);
        ids.Add(static_cast<DWORD>(id));
    }
    static std::vector<LONG> WaitForHits(CCondStocks& engine) {
        CondStocksSTATUS status;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        do {
            engine.QueryStatus(&status);
            if (!status.running) break;
            Sleep(5);
        } while (std::chrono::steady_clock::now() < limit);
        EXPECT_EQ(0, status.running);
        EXPECT_EQ(status.total, status.done);
        std::vector<LONG> hits;
        for (INT_PTR i = 0; i < status.arrHits.GetSize(); ++i)
            hits.push_back(static_cast<LONG>(status.arrHits[i]));
        EXPECT_EQ(static_cast<size_t>(status.hits), hits.size());
        return hits;
    }
    CDWordArray ids;
};

TEST_F(CondStocksTest, ConditionsFoldByAndOrOnTheNewestBar) {
    const std::vector<CHisDay> history = {DayBar(20240117, 12, 12, 12, 12, 5000),
                                          DayBar(20240118, 12, 12, 12, 12, 5000)};
    Stock(600001, history, 11, 2000);  // both conditions hold today
    Stock(600002, history, 11, 500);   // only the price
    Stock(600003, history, 9, 2000);   // only the volume
    Stock(600004, history, 9, 500);    // neither (both held on the older bars)
    std::unique_ptr<CIndicator> price(condtest::Formula("C>10")), volume(condtest::Formula("VOL>10"));
    CPtrArray conditions;
    conditions.Add(price.get());
    conditions.Add(volume.get());
    struct Case {
        char join;
        std::vector<LONG> hits;
    };
    for (const Case& c : {Case{1, {600001}}, Case{2, {600001, 600002, 600003}}}) {
        SCOPED_TRACE(static_cast<int>(c.join));
        CCondStocks engine;
        ASSERT_EQ(1, engine.Play(conditions, c.join, ids, 1, 0, 0, 0, 0, 0));
        EXPECT_EQ(c.hits, WaitForHits(engine));
    }
    // A single condition counts when its raw value is above 0.
    std::unique_ptr<CIndicator> raw(condtest::Formula("C-10"));
    CPtrArray one;
    one.Add(raw.get());
    CCondStocks engine;
    ASSERT_EQ(1, engine.Play(one, 1, ids, 1, 0, 0, 0, 0, 0));
    EXPECT_EQ((std::vector<LONG>{600001, 600002}), WaitForHits(engine));
}

// The shipped 涨幅选股 condition ("当日涨幅大于N%") judges today's quote: a stock down today is
// not picked when its local history stops on an older day far below today's previous close,
// and a stock up by more than N is picked whatever its history.
TEST_F(CondStocksTest, TheRiseConditionJudgesTodaysQuote) {
    testsupport::InstallConfigKeys();
    const std::filesystem::path shipped =
        std::filesystem::path(MK_BIN_DIR) / "defineuser" / "indi" / "sindi.dat";
    ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped;
    const std::filesystem::path target(platform::ToNativePath(g_MyGetFilePath(FILE_SINDI).GetString()));
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(shipped, target, std::filesystem::copy_options::overwrite_existing);
    g_MyRemoveIndicators();
    g_MyInitIndicator();
    CIndicator* rise = g_MyGetIndicator("ZFXG", 1);
    ASSERT_NE(rise, nullptr);
    ASSERT_EQ(rise->m_arParam.GetSize(), 1);
    EXPECT_EQ(rise->m_arParam[0]->m_nDefault, 2);

    // Histories that stop months ago, at closes far from today's previous closes.
    const std::vector<CHisDay> stale = {DayBar(20230906, 18, 18.5f, 17.9f, 18.3f),
                                        DayBar(20230907, 18.3f, 18.4f, 18, 18.2f),
                                        DayBar(20230908, 18.2f, 18.4f, 18.1f, 18.3f)};
    struct Today {
        LONG id;
        float previousClose, last;
    };
    for (const Today& t : {Today{600001, 21.81f, 21.68f}, Today{600002, 10.0f, 10.5f},
                           Today{600003, 20.0f, 20.3f}, Today{600004, 15.0f, 14.0f}}) {
        Stock(t.id, stale, t.last, 1000);
        CStock* stock = g_MyGetStock(t.id);
        stock->m_fValue[0] = t.previousClose;
        stock->m_fValue[63] = (t.last - t.previousClose) * 100 / t.previousClose;
    }
    CPtrArray conditions;
    conditions.Add(rise);
    CCondStocks engine;
    ASSERT_EQ(1, engine.Play(conditions, 1, ids, 1, 0, 0, 0, 0, 0));
    EXPECT_EQ(std::vector<LONG>{600002}, WaitForHits(engine)) << "only the stock up 5 % today";
    g_MyRemoveIndicators();
    std::filesystem::remove(target);
}

TEST_F(CondStocksTest, ADateRangeCountsAnyBarInsideIt) {
    Stock(600001, {DayBar(20240110, 11, 11, 11, 11), DayBar(20240111, 9, 9, 9, 9)}, 9, 100);
    std::unique_ptr<CIndicator> price(condtest::Formula("C>10"));
    CPtrArray conditions;
    conditions.Add(price.get());
    struct Case {
        LONG start, end;
        bool hit;
    };
    const Case cases[] = {
        {0, 0, false},                // the newest bar only
        {20240101, 20240115, true},   // the bar of 01-10 lies inside
        {20240111, 20240119, false},  // it lies outside
        {20240101, 0, false},         // a start without an end finds nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        CCondStocks engine;
        ASSERT_EQ(1, engine.Play(conditions, 1, ids, 1, 0, 0, c.start, c.end, 0));
        EXPECT_EQ(c.hit, !WaitForHits(engine).empty());
    }
}

TEST_F(CondStocksTest, CompositeConditionsHoldEachFromItsOwnStartDate) {
    Stock(600001, {DayBar(20240110, 11, 11, 11, 11, 3000), DayBar(20240115, 5, 5, 5, 5, 100)}, 5, 100);
    auto make = [](const char* formula, LONG start) {
        std::unique_ptr<CIndicator> source(condtest::Formula(formula));
        auto record = std::make_unique<IndicatorCondInfo>();
        record->Copy(source.get());
        record->m_lStartDate = start;
        return record;
    };
    // Price and volume held on 01-10; the third condition only from 01-12 on, where it fails.
    auto a = make("C>10", 20240101), b = make("VOL>10", 20240101), c3 = make("C>10", 20240112);
    struct Case {
        std::vector<IndicatorCondInfo*> conditions;
        char join;
        bool hit;
    };
    const Case cases[] = {
        {{a.get(), b.get(), c3.get()}, 1, false},  // two of three held
        {{a.get(), b.get()}, 1, true},             // all held
        {{c3.get(), b.get()}, 2, true},            // one is enough with OR
        {{c3.get()}, 2, false},
    };
    for (const Case& c : cases) {
        CCondStocks engine;
        engine.SetZongHe(1);
        auto conditions = c.conditions;
        ASSERT_EQ(1, engine.PlayZongHe(conditions, c.join, ids, 1, 0, 0, 20240119, 0));
        EXPECT_EQ(c.hit, !WaitForHits(engine).empty());
    }
}

TEST_F(CondStocksTest, ARunningEngineRefusesASecondRunAndStopsDuringTheReplyWait) {
    Stock(600001, {DayBar(20240118, 11, 11, 11, 11)}, 11, 100);
    std::unique_ptr<CIndicator> price(condtest::Formula("C>10"));
    CPtrArray conditions;
    conditions.Add(price.get());
    CPtrArray none;
    CCondStocks engine;
    EXPECT_EQ(0, engine.Play(none, 1, ids, 1, 0, 0, 0, 0, 0));
    // A refresh is due and goes out directly; no quote session answers, so the worker waits.
    CCondStocks::m_lLastUpdateDate = 20240118;
    ASSERT_EQ(1, engine.Play(conditions, 1, ids, 1, 0, 0, 0, 0, 0));
    EXPECT_EQ(20240119, CCondStocks::m_lLastUpdateDate);
    EXPECT_EQ(0, engine.Play(conditions, 1, ids, 1, 0, 0, 0, 0, 0));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(1, engine.Stop());
    // Stop must not sit out the 5 s reply wait.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(4000));
    CondStocksSTATUS status;
    ASSERT_EQ(1, engine.QueryStatus(&status));
    EXPECT_EQ(0, status.running);
    EXPECT_EQ(0, status.done);
    EXPECT_EQ(0, engine.QueryStatus(nullptr));
    // Destroying a running engine stops it too.
    CCondStocks::m_lLastUpdateDate = 20240118;
    auto other = std::make_unique<CCondStocks>();
    ASSERT_EQ(1, other->Play(conditions, 1, ids, 1, 0, 0, 0, 0, 0));
    other.reset();
}

struct RefreshCall {
    int mode;
    std::vector<DWORD> ids;
};
std::vector<RefreshCall> g_refreshCalls;
void RecordRefresh(CCondStocks*, int mode, const CDWordArray& ids) {
    RefreshCall call{mode, {}};
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) call.ids.push_back(ids[i]);
    g_refreshCalls.push_back(call);
}

TEST_F(CondStocksTest, TheRefreshDialogRunsWhenDueAndMinuteRunsWaitForTheClose) {
    Stock(600001, {DayBar(20240118, 11, 11, 11, 11)}, 11, 100);
    std::unique_ptr<CIndicator> price(condtest::Formula("C>10"));
    CPtrArray conditions;
    conditions.Add(price.get());
    CCondStocks::SetRefreshDialogRunner(RecordRefresh);
    g_refreshCalls.clear();
    platform::ui::ScopedMessageBoxResponder answer([](const platform::ui::MessageBoxInfo&) { return IDOK; });
    struct Case {
        short period;
        LONG date, time;
        int started;
        int mode;  // refresh dialog mode, -1 none
    };
    const Case cases[] = {
        {1, 20240119, 160900, 1, -1},  // refreshed at 16:00: not yet due
        {1, 20240119, 161000, 1, 2},   // ten minutes later: real-time mode
        {7, 20240119, 171500, 1, -1},  // minute bars fetched at 16:00: not due
        {7, 20240122, 100000, 0, -1},  // Monday 10:00, market open: refused with a message
        {7, 20240122, 91459, 1, -1},   // before 09:15: runs without a download
        {7, 20240122, 120000, 1, 0},   // noon: download of the run's stocks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        g_refreshCalls.clear();
        platform::ui::TakeMessageBoxLog();
        SetClock(c.date, c.time);
        CCondStocks engine;
        ASSERT_EQ(c.started, engine.Play(conditions, 1, ids, c.period, 0, 0, 0, 0, 1));
        if (c.started) WaitForHits(engine);
        if (c.mode < 0) {
            EXPECT_TRUE(g_refreshCalls.empty());
        } else {
            ASSERT_EQ(1u, g_refreshCalls.size());
            EXPECT_EQ(c.mode, g_refreshCalls[0].mode);
            if (c.mode == 0) {
                EXPECT_EQ(std::vector<DWORD>{600001}, g_refreshCalls[0].ids);
            }
        }
        const auto boxes = platform::ui::TakeMessageBoxLog();
        EXPECT_EQ(c.started ? 0u : 1u, boxes.size());
        if (!boxes.empty()) {
            EXPECT_EQ(condselect::kTextMinuteWhileOpen, boxes[0].text);
        }
    }
    CCondStocks::SetRefreshDialogRunner(nullptr);
}

// Writes a day file straight into the day folder (its native path, found once), without the
// flush to disk the program's own writes make: 6000 of them. Each write through a program path
// would look the new name up in the folder, which lists the folder while it grows.
void WriteQuickly(const std::filesystem::path& folder, const CString& windowsPath,
                  const std::vector<CHisDay>& bars) {
    const std::string_view path = windowsPath.GetString();
    std::ofstream out(folder / std::string(path.substr(path.find_last_of('\\') + 1)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bars.data()),
              static_cast<std::streamsize>(bars.size() * sizeof(CHisDay)));
    ASSERT_TRUE(out.good()) << path;
}

TEST_F(CondStocksTest, SelectionOverSixThousandStocks) {
    std::vector<CHisDay> history;
    for (int i = 0; i < 250; ++i)
        history.push_back(DayBar(20230101 + (i / 28) * 100 + i % 28, 10, 11, 9, 10 + (i % 7) * 0.1f));
    std::filesystem::path dayFolder;
    for (LONG i = 0; i < 6000; ++i) {
        const LONG id = 600000 + i;
        CStock* stock = condtest::PutStock(id);
        if (i == 0) {
            condtest::WriteBars(stock->GetDayFilePath(), history);  // makes the folder
            dayFolder = std::filesystem::path(platform::ToNativePath(stock->GetDayFilePath().GetString()))
                            .parent_path();
        } else {
            WriteQuickly(dayFolder, stock->GetDayFilePath(), history);
        }
        const float close = i % 2 ? 12.0f : 9.0f;
        condtest::SetQuote(stock, close, close, close, close, 1000, 10000);
        ids.Add(static_cast<DWORD>(id));
    }
    std::unique_ptr<CIndicator> formula(condtest::Formula("CLOSE>MA(CLOSE,5)"));
    CPtrArray conditions;
    conditions.Add(formula.get());
    CCondStocks engine;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(1, engine.Play(conditions, 1, ids, 1, 0, 0, 0, 0, 0));
    const std::vector<LONG> hits = WaitForHits(engine);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("selection over 6000 stocks of 251 bars: %.2f s\n", seconds);
    EXPECT_EQ(3000u, hits.size());
}

}  // namespace

namespace {

// A child view whose quote session is a socket of the test: the engines register with it.
class SocketOnlyView final : public datalink::ChildViewLink {
public:
    datalink::LoginBridge* GetLoginBridge() override { return nullptr; }
    HWND GetViewWindow() override { return nullptr; }
    void ChildViewsRequestData() override {}
    void ProcData() override {}
    void SetServerText(const CString&) override {}
    CGJSDataSocket* GetGJSDataSocket() override { return nullptr; }
    CDataSocket* GetDataSocket() override { return &socket; }
    CDataSocket socket;
};

SocketOnlyView* g_socketView = nullptr;

TEST_F(CondStocksTest, EveryEngineKeepsItsOwnRegistrationWithTheQuoteSocket) {
    SocketOnlyView view;
    g_socketView = &view;
    const datalink::SessionHooks saved = datalink::GetSessionHooks();
    datalink::SessionHooks hooks = saved;
    hooks.childView = [](CChildView*) -> datalink::ChildViewLink* { return g_socketView; };
    datalink::SetSessionHooks(hooks);
    CChildView* const savedView = g_MyChildView;
    g_MyChildView = reinterpret_cast<CChildView*>(&view);  // only handed back to the hook

    Stock(600001, {DayBar(20240118, 11, 11, 11, 11)}, 11, 100);
    std::unique_ptr<CIndicator> price(condtest::Formula("C>10"));
    CPtrArray conditions;
    conditions.Add(price.get());
    using Engines = std::vector<CCondStocks*>;
    {
        auto first = std::make_unique<CCondStocks>();
        auto second = std::make_unique<CCondStocks>();  // a second selection dialog's engine
        EXPECT_EQ((Engines{first.get(), second.get()}), view.socket.CondStocksEngines());
        // Starting a run keeps one registration per engine; the other engine stays registered.
        ASSERT_EQ(1, first->Play(conditions, 1, ids, 1, 0, 0, 0, 0, 0));
        EXPECT_EQ((std::vector<LONG>{600001}), WaitForHits(*first));
        EXPECT_EQ((Engines{first.get(), second.get()}), view.socket.CondStocksEngines());
        // Each engine waits on an event of its own.
        EXPECT_NE(first->DataEvent(), second->DataEvent());
        second.reset();
        EXPECT_EQ((Engines{first.get()}), view.socket.CondStocksEngines());
        first.reset();
        EXPECT_TRUE(view.socket.CondStocksEngines().empty());
    }
    g_MyChildView = savedView;
    datalink::SetSessionHooks(saved);
    g_socketView = nullptr;
}

}  // namespace
