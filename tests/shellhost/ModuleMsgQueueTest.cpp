// The module-message queue: order, purge when a module dies, hidden and unknown modules, the
// queue's own copy of the file name, exceptions, the delivery pace, and a module destroyed
// while its completion is being delivered.
#include "ShellhostTest.h"

#include "src/panelbase/Module.h"
#include "src/panelbase/ModuleMsgQueue.h"

#include "src/appstate/GlobalState.h"
#include "src/fetchpack/ThreadDownLoadFile.h"

#include "platform/user/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using panelbase::kModuleMsgDownloadComplete;
namespace modulemsg = panelbase::modulemsg;

struct Delivery {
    std::string module;
    std::string path;
    LPARAM result;
    int64_t at;  // the test pacer's clock when it arrived
};

// Deliveries of every module, in arrival order (the module-message thread writes it).
class DeliveryLog {
public:
    void Add(Delivery d) {
        std::lock_guard guard(m_mutex);
        m_items.push_back(std::move(d));
    }
    std::vector<Delivery> Items() {
        std::lock_guard guard(m_mutex);
        return m_items;
    }
    size_t Size() {
        std::lock_guard guard(m_mutex);
        return m_items.size();
    }

private:
    std::mutex m_mutex;
    std::vector<Delivery> m_items;
};

std::atomic<int64_t> g_fakeNow{0};

class RecordingModule : public CModule {
public:
    RecordingModule(std::string name, DeliveryLog& log) : m_name(std::move(name)), m_log(log) {
        m_rect = CRect(0, 0, 100, 50);
    }
    void DownLoadFileMessageComplete(WPARAM wParam, LPARAM lParam) override {
        const char* path = reinterpret_cast<const char*>(wParam);
        m_log.Add(Delivery{m_name, path ? path : "(null)", lParam, g_fakeNow.load()});
        if (m_throw) throw std::runtime_error("handler failed");
    }
    // Queues a finished download for this module, as the download thread does.
    void Complete(const char* path, LPARAM result) {
        CModule::PostMsgModule(GetMsgToken(), kModuleMsgDownloadComplete, reinterpret_cast<WPARAM>(path),
                               result);
    }
    bool m_throw = false;

private:
    std::string m_name;
    DeliveryLog& m_log;
};

std::vector<std::string> Names(const std::vector<Delivery>& items) {
    std::vector<std::string> out;
    for (const Delivery& d : items) out.push_back(d.module + ":" + d.path);
    return out;
}

void DeliverAll() {
    while (modulemsg::DeliverOne()) {
    }
}

class ModuleMsgQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(panelbase::IsModuleMsgThreadRunning());
        DeliverAll();
        g_fakeNow = 0;
    }
    void TearDown() override {
        panelbase::StopModuleMsgThread();
        DeliverAll();
    }
    DeliveryLog log;
};

TEST_F(ModuleMsgQueueTest, DeliversInPostingOrderOneMessagePerTurn) {
    RecordingModule a("a", log), b("b", log);
    a.Complete("data\\a1.dat", 1);
    b.Complete("data\\b1.dat", 0);
    a.Complete("data\\a2.dat", -3);
    EXPECT_EQ(modulemsg::Count(), 3u);

    ASSERT_TRUE(modulemsg::DeliverOne());
    EXPECT_EQ(log.Size(), 1u);
    DeliverAll();
    auto items = log.Items();
    EXPECT_EQ(Names(items), (std::vector<std::string>{"a:data\\a1.dat", "b:data\\b1.dat", "a:data\\a2.dat"}));
    EXPECT_EQ(items[0].result, 1);
    EXPECT_EQ(items[1].result, 0);
    EXPECT_EQ(items[2].result, -3);
    EXPECT_FALSE(modulemsg::DeliverOne());
    EXPECT_EQ(CModule::PostMsgModule(&a, kModuleMsgDownloadComplete, 0, 1), 1);
}

TEST_F(ModuleMsgQueueTest, ADestroyedModuleNeverReceivesItsQueuedMessagesOthersStillDo) {
    RecordingModule b("b", log);
    auto a = std::make_unique<RecordingModule>("a", log);
    void* const token = a->GetMsgToken();
    a->Complete("a1", 1);
    b.Complete("b1", 1);
    a->Complete("a2", 1);
    a.reset();
    EXPECT_EQ(modulemsg::Count(), 1u);
    // A late completion for the dead module (a downloader that did not cancel) is dropped too.
    CModule::PostMsgModule(token, kModuleMsgDownloadComplete, reinterpret_cast<WPARAM>("a3"), 1);
    DeliverAll();
    EXPECT_EQ(Names(log.Items()), (std::vector<std::string>{"b:b1"}));
}

// A module made in the storage of a destroyed one has the same address, but the completions
// meant for the dead module (queued before, or posted late) never reach it; its own do.
TEST_F(ModuleMsgQueueTest, AModuleAtADeadModulesAddressNeverReceivesItsMessages) {
    alignas(RecordingModule) unsigned char storage[sizeof(RecordingModule)];
    auto* old = new (storage) RecordingModule("old", log);
    void* const oldToken = old->GetMsgToken();
    old->Complete("queued", 1);
    old->~RecordingModule();

    auto* reborn = new (storage) RecordingModule("new", log);
    ASSERT_EQ(static_cast<void*>(reborn), static_cast<void*>(old));
    EXPECT_NE(reborn->GetMsgToken(), oldToken);
    // The downloader of the old module reports late, after the new one moved in.
    CModule::PostMsgModule(oldToken, kModuleMsgDownloadComplete, reinterpret_cast<WPARAM>("late"), 1);
    reborn->Complete("own", 1);
    DeliverAll();
    EXPECT_EQ(Names(log.Items()), (std::vector<std::string>{"new:own"}));
    reborn->~RecordingModule();
}

TEST_F(ModuleMsgQueueTest, MessagesForHiddenOrOffScreenModulesAreDroppedNotDelayed) {
    struct Case {
        int hide;
        int bottom;
        bool delivered;
    };
    const Case cases[] = {{0, 50, true}, {0, 0, true}, {1, 50, false}, {0, -1, false}, {1, -1, false}};
    for (const Case& c : cases) {
        DeliveryLog local;
        RecordingModule m("m", local);
        m.m_bHide = c.hide;
        m.m_rect.bottom = c.bottom;
        m.Complete("f", 1);
        EXPECT_TRUE(modulemsg::DeliverOne());
        // Shown again, the module does not get the message later.
        m.m_bHide = 0;
        m.m_rect.bottom = 50;
        EXPECT_FALSE(modulemsg::DeliverOne());
        EXPECT_EQ(local.Size(), c.delivered ? 1u : 0u) << "hide " << c.hide << " bottom " << c.bottom;
    }
}

TEST_F(ModuleMsgQueueTest, OnlyTheTokenOfALiveModuleIsAccepted) {
    RecordingModule m("m", log);
    int notAModule = 0;
    CModule::PostMsgModule(&notAModule, kModuleMsgDownloadComplete, reinterpret_cast<WPARAM>("x"), 1);
    CModule::PostMsgModule(nullptr, kModuleMsgDownloadComplete, reinterpret_cast<WPARAM>("y"), 1);
    // The module's address names whatever lives there at the time: only its token names it.
    CModule::PostMsgModule(static_cast<CModule*>(&m), kModuleMsgDownloadComplete,
                           reinterpret_cast<WPARAM>("z"), 1);
    EXPECT_EQ(modulemsg::Count(), 0u);
    DeliverAll();
    EXPECT_EQ(log.Size(), 0u);
}

TEST_F(ModuleMsgQueueTest, TheFileNameTravelsAsTheQueuesOwnCopy) {
    RecordingModule m("m", log);
    char buffer[64];
    std::strcpy(buffer, "news\\1.txt");
    m.Complete(buffer, 1);
    std::strcpy(buffer, "overwritten by the downloader");
    m.Complete(nullptr, -2);  // a completion without a name keeps wParam 0
    // Other message numbers carry wParam as it is.
    CModule::PostMsgModule(m.GetMsgToken(), 7000, 0, 5);
    DeliverAll();
    EXPECT_EQ(Names(log.Items()), (std::vector<std::string>{"m:news\\1.txt", "m:(null)", "m:(null)"}));
}

TEST_F(ModuleMsgQueueTest, AnExceptionFromAHandlerIsCaughtAndTheNextMessageStillArrives) {
    RecordingModule bad("bad", log), good("good", log);
    bad.m_throw = true;
    bad.Complete("1", 1);
    good.Complete("2", 1);
    EXPECT_TRUE(modulemsg::DeliverOne());
    EXPECT_TRUE(modulemsg::DeliverOne());
    EXPECT_EQ(Names(log.Items()), (std::vector<std::string>{"bad:1", "good:2"}));
}

TEST_F(ModuleMsgQueueTest, TheDestructorDropsTheModulesRequestsAtTheDownloadersAndItsQueuedMessages) {
    // The downloaders' workers start paused, so the requests stay queued.
    CProxy_CThreadDownLoadFile news, quotes, webData;
    g_MyThreadDownFileNews = &news;
    g_MyThreadDownFileHQ = &quotes;
    g_MyThreadDownFileWebData = &webData;
    RecordingModule keeper("keeper", log);
    auto m = std::make_unique<RecordingModule>("m", log);
    for (CProxy_CThreadDownLoadFile* d : {&news, &quotes}) {
        for (RecordingModule* owner : {m.get(), &keeper}) {
            d->AddDownLoadFileToList_GetFileByPath_Moudle(owner->GetMsgToken(), &CModule::PostMsgModule,
                                                          "news/1.txt", "news\\1.txt", 0, 0, 0, false, false,
                                                          0);
        }
    }
    m->Complete("done", 1);
    ASSERT_EQ(news.GetQueuedCount(), 2);
    m.reset();
    EXPECT_EQ(news.GetQueuedCount(), 1);
    EXPECT_EQ(quotes.GetQueuedCount(), 1);
    EXPECT_EQ(modulemsg::Count(), 0u);
    g_MyThreadDownFileNews = nullptr;
    g_MyThreadDownFileHQ = nullptr;
    g_MyThreadDownFileWebData = nullptr;
}

// Counts time without waiting for it.
class CountingPacer final : public panelbase::ModuleMsgPacer {
public:
    void Pause(int ms, const panelbase::StopSignal& stop) override {
        g_fakeNow += ms;
        stop.WaitFor(1);  // keeps an idle loop from spinning
    }
};

TEST_F(ModuleMsgQueueTest, TheThreadDeliversOneMessageEveryHundredMilliseconds) {
    RecordingModule a("a", log), b("b", log);
    a.Complete("1", 1);
    a.Complete("2", 1);
    b.Complete("3", 1);
    CountingPacer pacer;
    ASSERT_TRUE(panelbase::StartModuleMsgThread(&pacer));
    EXPECT_FALSE(panelbase::StartModuleMsgThread(&pacer));  // once
    for (int i = 0; i < 2000 && log.Size() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    panelbase::StopModuleMsgThread();
    EXPECT_FALSE(panelbase::IsModuleMsgThreadRunning());

    auto items = log.Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(Names(items), (std::vector<std::string>{"a:1", "a:2", "b:3"}));
    EXPECT_EQ(items[0].at, 0);
    EXPECT_EQ(items[1].at, 100);
    EXPECT_EQ(items[2].at, 200);
}

TEST_F(ModuleMsgQueueTest, TheThreadStopsPromptlyInTheMiddleOfItsPause) {
    // A pause of a minute, waited on the stop signal as the real-time pacer waits: stopping must
    // end it at once, not wait it out. The bound is far below the pause, so a loaded machine's
    // scheduling delays cannot decide the result.
    class MinutePacer final : public panelbase::ModuleMsgPacer {
    public:
        void Pause(int, const panelbase::StopSignal& stop) override {
            pausing = true;
            stop.WaitFor(60'000);
        }
        std::atomic<bool> pausing{false};
    } pacer;
    ASSERT_TRUE(panelbase::StartModuleMsgThread(&pacer));
    for (int i = 0; i < 5000 && !pacer.pausing; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(pacer.pausing);
    const auto start = std::chrono::steady_clock::now();
    panelbase::StopModuleMsgThread();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(panelbase::IsModuleMsgThreadRunning());
}

// A module whose handler runs until the test lets it go. Its state lives outside the object so the test can
// release the handler while the object is being destroyed.
struct SlowState {
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::atomic<bool> destructorBegan{false};
    std::atomic<bool> handlerSawDestruction{false};
};

class SlowModule : public CModule {
public:
    explicit SlowModule(SlowState& state) : m_state(state) { m_rect = CRect(0, 0, 10, 10); }
    ~SlowModule() override {
        StopModuleMessages();
        m_state.destructorBegan = true;
    }
    void DownLoadFileMessageComplete(WPARAM, LPARAM) override {
        m_state.entered = true;
        for (int i = 0; i < 2000 && !m_state.release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_state.handlerSawDestruction = m_state.destructorBegan.load();
    }

private:
    SlowState& m_state;
};

bool WaitFor(const std::atomic<bool>& flag) {
    for (int i = 0; i < 2000 && !flag; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag;
}

TEST_F(ModuleMsgQueueTest, DestroyingAModuleWaitsForItsRunningHandlerOnly) {
    SlowState state;
    auto* slow = new SlowModule(state);
    RecordingModule other("other", log);
    CModule::PostMsgModule(slow->GetMsgToken(), kModuleMsgDownloadComplete, reinterpret_cast<WPARAM>("f"), 1);
    ASSERT_TRUE(panelbase::StartModuleMsgThread());
    ASSERT_TRUE(WaitFor(state.entered));

    // The running handler does not hold the queue: others post and count meanwhile.
    other.Complete("g", 1);
    EXPECT_EQ(modulemsg::Count(), 1u);

    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        delete slow;
        destroyed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(destroyed);  // waiting for the handler
    state.release = true;
    destroyer.join();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(state.handlerSawDestruction);
    // The other module's message still arrives.
    for (int i = 0; i < 2000 && log.Size() < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    panelbase::StopModuleMsgThread();
    EXPECT_EQ(Names(log.Items()), (std::vector<std::string>{"other:g"}));
}

class ModuleMsgUiTest : public shelltest::UiFixture {
protected:
    void TearDown() override {
        panelbase::StopModuleMsgThread();
        DeliverAll();
        UiFixture::TearDown();
    }
};

// A handler that, once the test thread is about to destroy its module, sends a message to a
// window of that thread.
class SendingModule : public CModule {
public:
    SendingModule(HWND target, std::atomic<bool>& gate) : m_target(target), m_gate(gate) {
        m_rect = CRect(0, 0, 5, 5);
    }
    ~SendingModule() override { StopModuleMessages(); }
    void DownLoadFileMessageComplete(WPARAM, LPARAM) override {
        entered = true;
        for (int i = 0; i < 2000 && !m_gate; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the destructor waits by now
        DWORD_PTR result = 0;
        sendWorked = ::SendMessageTimeout(m_target, WM_USER + 7, 0, 0, 0, 2000, &result) != 0;
    }
    static inline std::atomic<bool> entered{false};
    static inline std::atomic<bool> sendWorked{false};

private:
    HWND m_target;
    std::atomic<bool>& m_gate;
};

TEST_F(ModuleMsgUiTest, AHandlerMaySendToTheUserInterfaceThreadWhileThatThreadDestroysTheModule) {
    shelltest::HostWnd host;
    ASSERT_TRUE(host.Make(RECT{10, 10, 110, 110}));
    std::atomic<bool> destroying{false};
    SendingModule::entered = false;
    SendingModule::sendWorked = false;
    auto* module = new SendingModule(host.m_hWnd, destroying);
    CModule::PostMsgModule(module->GetMsgToken(), kModuleMsgDownloadComplete, reinterpret_cast<WPARAM>("f"),
                           1);
    ASSERT_TRUE(panelbase::StartModuleMsgThread());
    ASSERT_TRUE(WaitFor(SendingModule::entered));
    // This thread destroys the module while the handler blocks in SendMessage to this thread's
    // window; the waiting destructor serves the send, so neither side hangs.
    const auto start = std::chrono::steady_clock::now();
    destroying = true;
    delete module;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_TRUE(SendingModule::sendWorked);
    EXPECT_EQ(host.Of(WM_USER + 7).size(), 1u);
    panelbase::StopModuleMsgThread();
}

}  // namespace
