/*
 * Checks the counter that hands out ids: its start, its wrap, how it passes over ids a callback
 * reports as in use, and that concurrent callers get distinct ids. Most tests build a counter of
 * their own and so begin from a known state. The last one draws from the process-wide counter,
 * whose position depends on earlier calls, and reasons only relative to the id it just got.
 */
#include "src/appstate/ControlId.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

namespace {

using appstate::DataIdCounter;

TEST(DataIdTest, CounterStartsAt101AndWrapsAfter30000To100) {
    DataIdCounter counter;
    EXPECT_EQ(counter.Next(), 101);
    int id = 101;
    // Call n returns 100 + n, so call 29,900 gives 30000. The id 100 comes up only after a wrap.
    for (int call = 2; call <= 29900; ++call) id = counter.Next();
    EXPECT_EQ(id, 30000);  // the 29,900th id
    EXPECT_EQ(counter.Next(), 100);
    EXPECT_EQ(counter.Next(), 101);
    EXPECT_EQ(counter.Next(), 102);
}

std::set<int> g_busy;
bool IsBusy(int id) {
    return g_busy.count(id) != 0;
}

TEST(DataIdTest, WrappedCounterSkipsIdsStillInUse) {
    DataIdCounter counter;
    for (int i = 0; i < 29899; ++i) counter.Next();  // the next id is 30000
    // 30000 is free and is returned, then the counter wraps: 100 and 101 are busy, so 102 follows,
    // and 103 is passed over for 104.
    g_busy = {100, 101, 103};
    EXPECT_EQ(counter.Next(&IsBusy), 30000);
    EXPECT_EQ(counter.Next(&IsBusy), 102);
    EXPECT_EQ(counter.Next(&IsBusy), 104);
    g_busy.clear();
}

bool AllBusy(int) {
    return true;
}

// With no free id the search has to give up after a bounded number of tries. The id returned is
// then one in use, so only its range can be checked.
TEST(DataIdTest, EveryIdInUseStillReturnsWithoutHanging) {
    DataIdCounter counter;
    const int id = counter.Next(&AllBusy);
    EXPECT_GE(id, DataIdCounter::kStart);
    EXPECT_LE(id, DataIdCounter::kLast);
}

TEST(DataIdTest, ConcurrentCallersNeverShareAnId) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 3000;  // 24,000 ids: less than one turn of the counter
    DataIdCounter counter;
    std::vector<std::vector<int>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread appends to its own vector, sized before the threads start, so the
            // counter is the one object they all change.
            for (int i = 0; i < kPerThread; ++i) got[t].push_back(counter.Next());
        });
    }
    for (auto& th : threads) th.join();
    std::set<int> all;
    for (const auto& v : got) all.insert(v.begin(), v.end());
    // The set collapses equal ids, so one shared id would leave it smaller than 24,000.
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kPerThread));
    EXPECT_EQ(*all.begin(), 101);
}

std::set<int> g_registered;
bool IsRegistered(int id) {
    return g_registered.count(id) != 0;
}

TEST(DataIdTest, ProcessCounterConsultsTheInstalledCheck) {
    // Find the next id, then mark it as registered: the process counter must pass it by.
    const int a = g_MyGetControlID();
    const int expectedNext = a >= DataIdCounter::kLast ? DataIdCounter::kStart : a + 1;
    g_registered = {expectedNext};
    appstate::SetDataIdInUseCheck(&IsRegistered);
    const int b = g_MyGetControlID();
    // The check is installed for the whole process, so it is taken out again before later callers
    // draw ids.
    appstate::SetDataIdInUseCheck(nullptr);
    g_registered.clear();
    EXPECT_NE(b, expectedNext);
    EXPECT_GE(b, DataIdCounter::kStart);
    EXPECT_LE(b, DataIdCounter::kLast);
}

}  // namespace
