// The indicator sort on a real worker thread, driven through a fake progress dialog and a fake
// formula engine whose indicator "VAL" gives each stock a chosen value.
#include "GroupTestUtil.h"

#include "src/blocksets/SortProgress.h"

#include "src/stockdb/IndicatorLink.h"

#include "platform/core/KernelObject.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

namespace {

using namespace grouptest;

// The ordering tests fill m_group and the engine's value map through Add, then run the worker
// through FakeProgress::RunOnWorker and compare the lists after it has returned. The indicator
// name "VAL-V" meets the engine in two places: NewInstance answers to VAL and FindOutput to V,
// with Calc filling the bars from the value stored for the stock last given to SetBars. Only calcs
// is atomic. The map is written before the thread starts and the dialog's records are read after
// it has ended, so neither needs a lock.
class ValueEngine : public stockdb::IndicatorEngine {
public:
    class Instance : public stockdb::IndicatorInstance {
    public:
        explicit Instance(ValueEngine* engine) : m_engine(engine) {}
        void SetBars(LONG stockId, CHisDay*, int, int) override { m_stockId = stockId; }
        void AllocMem(int n) override { m_values.assign(static_cast<size_t>(n), 0); }
        void Calc(int, int) override {
            ++m_engine->calcs;
            // at() throws for an id without an entry, so a stock to be sorted has to come in
            // through Add, which stores its value. SetBars must have named the stock first.
            std::fill(m_values.begin(), m_values.end(), m_engine->values.at(m_stockId));
        }
        const float* FindOutput(const char* name) override {
            // The pointer looks into m_values, so it holds until the next AllocMem or the end of
            // the instance.
            return std::strcmp(name, "V") == 0 ? m_values.data() : nullptr;
        }

    private:
        ValueEngine* m_engine;
        LONG m_stockId = 0;
        std::vector<float> m_values;
    };

    std::unique_ptr<stockdb::IndicatorInstance> NewInstance(const char* name, int) override {
        return std::strcmp(name, "VAL") == 0 ? std::make_unique<Instance>(this) : nullptr;
    }

    std::map<LONG, float> values;  // set before the sort starts
    std::atomic<int> calcs{0};
};

// The progress dialog's side: records what the worker reports and can press Cancel after a
// chosen step.
class FakeProgress : public CSortProgress {
public:
    explicit FakeProgress(CGroup* group) : m_group(group) {
        // Both events reset themselves: the wait that sees the signal also consumes it. They start
        // unsignalled.
        m_cancel = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        m_done = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    }
    ~FakeProgress() override {
        CloseHandle(m_cancel);
        CloseHandle(m_done);
    }

    CGroup* GetSortGroup() override { return m_group; }
    HANDLE GetCancelEvent() override { return m_cancel; }
    void SetProgressRange(int count) override { range = count; }
    void SetProgressPos(int step) override {
        positions.push_back(step);
        // Steps count from 0, so the default -1 never presses Cancel. The event is set on the
        // worker's own thread, before SetProgressPos returns to it.
        if (step == cancelAfterStep) SetEvent(m_cancel);
    }
    void SetProgressText(const CString& caption, const CString& status) override {
        captions.emplace_back(caption.GetString());
        statuses.emplace_back(status.GetString());
    }
    void SortFinished() override {
        ++finished;
        SetEvent(m_done);
    }

    // Runs CGroup::SortProc on its own thread, as the dialog does, and waits for it to end.
    bool RunOnWorker() {
        // The pointer is turned into CSortProgress* before it becomes an LPVOID, because a void
        // pointer has to be cast back to the very type it was made from.
        HANDLE thread = CreateThread(
            nullptr, 0, [](LPVOID p) -> DWORD { return CGroup::SortProc(p); },
            static_cast<CSortProgress*>(this), 0, nullptr);
        if (!thread) return false;
        const bool done = WaitForSingleObject(m_done, 10000) == WAIT_OBJECT_0;
        // SortFinished is called from inside the thread, so m_done alone does not mean that the
        // worker is through with the group. Each wait gives up after 10 seconds and makes the
        // result false.
        const bool ended = WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0;
        CloseHandle(thread);
        return done && ended;
    }

    int range = -1;
    std::vector<int> positions;
    std::vector<std::string> captions;
    std::vector<std::string> statuses;
    int finished = 0;
    int cancelAfterStep = -1;

private:
    CGroup* m_group;
    HANDLE m_cancel;
    HANDLE m_done;
};

class GroupSortTest : public GroupTest {
protected:
    void SetUp() override {
        GroupTest::SetUp();
        stockdb::SetIndicatorEngine(&m_engine);
    }
    void TearDown() override {
        // The engine is a member of the fixture, so it is taken out of the global setting before
        // it is destroyed. The day files go before the base TearDown empties the stock table,
        // since their paths come from the stocks.
        stockdb::SetIndicatorEngine(nullptr);
        for (CStock* stock : m_stocks) std::filesystem::remove(Native(stock->GetDayFilePath()));
        GroupTest::TearDown();
    }

    // A stock with one day bar (the indicator needs bars) and its indicator value; it joins m_group.
    CStock* Add(LONG id, const char* name, float value) {
        CStock* stock = AddStock(id, name);
        CHisDay bar{};
        bar.m_lDate = 20240102;
        bar.m_fOpen = bar.m_fHigh = bar.m_fLow = bar.m_fClose = 10;
        bar.m_fVolume = 100;
        bar.m_fAmount = 1000;
        stock->SaveDay(stock->GetDayFilePath(), &bar, 1);
        m_engine.values[id] = value;
        m_stocks.push_back(stock);
        // No init runs here, so the stock list and the id list are filled by hand and kept in
        // step.
        m_group.m_arrStock.Add(stock);
        m_group.m_arrID.Add(static_cast<DWORD>(id));
        return stock;
    }

    std::vector<LONG> SortedBy(char dir) {
        m_group.m_strIndName = "VAL-V";
        m_group.m_cSortDir = dir;
        FakeProgress progress(&m_group);
        EXPECT_TRUE(progress.RunOnWorker());
        EXPECT_EQ(progress.finished, 1);
        EXPECT_EQ(IdList(m_group), StockIds(m_group.m_arrStock));
        return StockIds(m_group.m_arrStock);
    }

    ValueEngine m_engine;
    CGroup m_group;
    std::vector<CStock*> m_stocks;
};

TEST_F(GroupSortTest, OrdersByValueInTheGroupsDirection) {
    Add(600000, "浦发银行", 3);
    Add(600004, "白云机场", 1);
    Add(1000001, "平安银行", 2);
    // Values 3, 1, 2 ascend as 600004 (1), 1000001 (2), 600000 (3). The four calls show that a
    // direction above 0 ascends, while 0 and -1 both descend.
    EXPECT_EQ(SortedBy(1), (std::vector<LONG>{600004, 1000001, 600000}));
    EXPECT_EQ(SortedBy(0), (std::vector<LONG>{600000, 1000001, 600004}));
    EXPECT_EQ(SortedBy(-1), (std::vector<LONG>{600000, 1000001, 600004}));
    EXPECT_EQ(SortedBy(2), (std::vector<LONG>{600004, 1000001, 600000}));
}

TEST_F(GroupSortTest, EqualValuesKeepTheirOrderAscendingAndSwapDescending) {
    Add(600000, "浦发银行", 5);
    Add(1000001, "平安银行", 5);
    Add(600004, "白云机场", -1);
    EXPECT_EQ(SortedBy(1), (std::vector<LONG>{600004, 600000, 1000001}));
    // The list is refilled in a known order, without 600004, so that the swap of the tie shows.
    // m_arrID still holds three ids; the comparison in SortedBy passes only if the sort rewrites
    // it from the stock list.
    m_group.m_arrStock.RemoveAll();
    m_group.m_arrStock.Add(g_MyGetStock(600000));
    m_group.m_arrStock.Add(g_MyGetStock(1000001));
    EXPECT_EQ(SortedBy(0), (std::vector<LONG>{1000001, 600000}));
}

TEST_F(GroupSortTest, ReportsProgressAndComputesEachValueOnce) {
    Add(600000, "浦发银行", 3);
    Add(1000001, "平安银行", 2);
    m_group.m_strIndName = "VAL-V";
    m_group.m_cSortDir = 1;
    FakeProgress progress(&m_group);
    ASSERT_TRUE(progress.RunOnWorker());
    EXPECT_EQ(progress.range, 2);
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 1}));
    EXPECT_EQ(progress.captions, (std::vector<std::string>{"计算指标值", "计算指标值"}));
    // The status shows the six-digit code without the market: id 1000001 appears as 000001.
    EXPECT_EQ(progress.statuses,
              (std::vector<std::string>{"正在处理 600000 浦发银行", "正在处理 000001 平安银行"}));
    // Two stocks give two calculations, so comparing stocks does not compute a value again.
    EXPECT_EQ(m_engine.calcs.load(), 2);
}

TEST_F(GroupSortTest, CancelMidwayLeavesTheGroupAsItWas) {
    // The values fall from 10 to 1, so a finished ascending sort would reverse the list. An
    // unchanged list therefore proves that the cancel took effect.
    for (int i = 0; i < 10; ++i) Add(600000 + i, "股票", static_cast<float>(10 - i));
    const std::vector<LONG> before = StockIds(m_group.m_arrStock);
    const std::vector<LONG> idsBefore = IdList(m_group);
    m_group.m_strIndName = "VAL-V";
    m_group.m_cSortDir = 1;

    FakeProgress progress(&m_group);
    progress.cancelAfterStep = 1;  // the user cancels while the second stock is handled
    ASSERT_TRUE(progress.RunOnWorker());
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 1}));
    EXPECT_EQ(progress.finished, 1);
    // The second stock's value is still computed after the cancel; the third stock is not reached.
    EXPECT_EQ(m_engine.calcs.load(), 2);
    EXPECT_EQ(StockIds(m_group.m_arrStock), before);
    EXPECT_EQ(IdList(m_group), idsBefore);
}

TEST_F(GroupSortTest, WithoutAGroupTheDialogIsStillClosed) {
    FakeProgress progress(nullptr);
    ASSERT_TRUE(progress.RunOnWorker());
    EXPECT_EQ(progress.finished, 1);
    // The range keeps its initial -1, so the worker set none. The empty group below does get a
    // range, of 0.
    EXPECT_EQ(progress.range, -1);
    EXPECT_EQ(CGroup::SortProc(nullptr), 0u);

    // An empty group sorts to an empty group.
    FakeProgress empty(&m_group);
    ASSERT_TRUE(empty.RunOnWorker());
    EXPECT_EQ(empty.range, 0);
    EXPECT_TRUE(m_group.m_arrStock.IsEmpty());
}

}  // namespace
