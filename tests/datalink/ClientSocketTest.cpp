// The client socket end to end against the simulator: frame cutting, frame size limits,
// slots, the send queue and cancels.
#include "QuoteFixture.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using linktest::Pump;
using linktest::PumpFor;
using linktest::QuoteFrame;

constexpr WORD kViewType = 5000;

class ClientSocketTest : public linktest::QuoteFixture {
protected:
    void SetUp() override {
        // The order in which view replies are handed out, seen through the first consumer.
        datalink::SessionHooks hooks = datalink::GetSessionHooks();
        hooks.radar = [](CRadar*, DWORD id) {
            s_told.push_back(id);
            return false;
        };
        datalink::SetSessionHooks(hooks);
        g_MypRadar = reinterpret_cast<CRadar*>(&s_told);
        s_told.clear();
    }
    void TearDown() override { g_MypRadar = nullptr; }

    static std::vector<DWORD> s_told;
};

std::vector<DWORD> ClientSocketTest::s_told;

TEST_F(ClientSocketTest, TwoFramesInOneReadAreBothDispatchedInOrder) {
    const DWORD a = g_MyGetControlID();
    const DWORD b = g_MyGetControlID();
    server.OnMessage(kViewType, [a, b](quotesim::Session& s, const quotesim::Frame&) {
        s.SendRaw(QuoteFrame(kViewType, a, "first") + QuoteFrame(kViewType, b, "second!"));
    });
    Start();
    ASSERT_TRUE(LogIn());
    CCommData* slotA = Request(a, kViewType);
    CCommData* slotB = Request(b, 5001);  // only a's request is answered, with both replies
    ASSERT_TRUE(Pump([&] { return s_told.size() == 2; }));
    EXPECT_EQ(s_told, (std::vector<DWORD>{a, b}));
    EXPECT_EQ(std::string(slotA->m_pRecvBuf, slotA->m_nRecvLen), "first");
    EXPECT_EQ(std::string(slotB->m_pRecvBuf, slotB->m_nRecvLen), "second!");
    EXPECT_EQ(env.view.procData, 2);
}

TEST_F(ClientSocketTest, HeaderSplitOverTwoReadsIsDispatchedAfterTheSecond) {
    const DWORD id = g_MyGetControlID();
    // The server holds the rest of the frame back until the client has read the first piece,
    // so the two pieces arrive in two reads however the threads are scheduled.
    std::promise<void> firstPieceRead;
    std::shared_future<void> sendTheRest = firstPieceRead.get_future().share();
    server.OnMessage(kViewType, [id, sendTheRest](quotesim::Session& s, const quotesim::Frame&) {
        const std::string frame = QuoteFrame(kViewType, id, "whole body");
        s.SendRaw(frame.substr(0, 11));
        sendTheRest.wait_for(std::chrono::seconds(10));
        s.SendRaw(frame.substr(11));
    });
    Start();
    ASSERT_TRUE(LogIn());
    const DWORD packsBefore = socket->m_nRecvPacks;
    CCommData* slot = Request(id, kViewType);
    // The first piece alone is no frame yet.
    const bool firstRead = Pump([&] { return socket->m_nRecvLen >= 11 || slot->m_bRecv; });
    EXPECT_EQ(slot->m_bRecv, 0);
    firstPieceRead.set_value();
    ASSERT_TRUE(firstRead);
    ASSERT_TRUE(Pump([&] { return slot->m_bRecv == 1; }));
    EXPECT_EQ(std::string(slot->m_pRecvBuf, slot->m_nRecvLen), "whole body");
    EXPECT_EQ(socket->m_nRecvPacks, packsBefore + 1);
    EXPECT_EQ(socket->m_nRecvLen, 0);
}

TEST_F(ClientSocketTest, FramesUpTo8192BytesAreSentLongerOnesDropTheConnection) {
    Start();
    ASSERT_TRUE(LogIn());
    const DWORD id = g_MyGetControlID();
    Request(id, kViewType, std::string(8192 - 20, 'a'));
    ASSERT_TRUE(WaitForType(kViewType));
    EXPECT_EQ(Received(kViewType)[0].body.size(), 8172u);
    EXPECT_EQ(socket->m_bConnected, 1);
    ASSERT_TRUE(Pump([&] { return socket->m_nSendLen == 0; }));

    Request(g_MyGetControlID(), 5001, std::string(8193 - 20, 'b'));
    ASSERT_TRUE(Pump([&] { return socket->m_bConnected == 0; }));
    EXPECT_EQ(socket->m_hSocket, INVALID_SOCKET);
    EXPECT_TRUE(socket->m_arrCommData.IsEmpty());
    PumpFor(50);
    EXPECT_TRUE(Received(5001).empty());
    EXPECT_EQ(env.view.bridge.prompts.back(), "网络已断开");
}

TEST_F(ClientSocketTest, BodyLengthLimitOfTheReceiveBuffer) {
    const DWORD big = g_MyGetControlID();
    server.OnMessage(kViewType, [big](quotesim::Session& s, const quotesim::Frame& request) {
        const uint32_t announced = request.body == "edge" ? 0x1A000 : request.body == "over" ? 0x1A001 : 0;
        if (announced) {
            // Only the header: what matters is whether the socket accepts the announcement.
            std::string frame = QuoteFrame(kViewType, 1, "");
            quotesim::FrameHeader head;
            head.type = kViewType;
            head.length = announced;
            quotesim::EncodeHeader(head, quotesim::ByteOrder::Big, reinterpret_cast<uint8_t*>(frame.data()));
            s.SendRaw(frame);
        } else {
            // The largest body that fits the receive buffer with its header.
            s.Send(kViewType, big, std::string(0x1A000 - 20, 'z'));
        }
    });
    Start();
    ASSERT_TRUE(LogIn());
    CCommData* slot = Request(big, kViewType, "largest");
    ASSERT_TRUE(Pump([&] { return slot->m_bRecv == 1; }));
    EXPECT_EQ(slot->m_nRecvLen, static_cast<DWORD>(0x1A000 - 20));
    EXPECT_EQ(slot->m_pRecvBuf[0x1A000 - 21], 'z');

    Request(g_MyGetControlID(), kViewType, "edge");
    ASSERT_TRUE(Pump([&] { return socket->m_nFrameLen == 0x1A000 + 20; }));
    PumpFor(50);
    EXPECT_EQ(socket->m_bConnected, 1);

    // A new connection for the announcement one byte over the limit.
    socket->DisConnect();
    ASSERT_TRUE(LogIn());
    Request(g_MyGetControlID(), kViewType, "over");
    ASSERT_TRUE(Pump([&] { return socket->m_bConnected == 0; }));
}

TEST_F(ClientSocketTest, CancelIsSentOnceAndItsSlotIsGone) {
    Start();
    ASSERT_TRUE(LogIn());
    const DWORD id = g_MyGetControlID();
    CCommData* slot = Request(id, kViewType, "subscribe");
    ASSERT_TRUE(WaitForType(kViewType));
    ASSERT_TRUE(Pump([&] { return socket->m_nSendLen == 0; }));

    slot->m_Head.wType = 0;
    socket->Add2SendQueue(id);
    ASSERT_TRUE(WaitForType(0));
    const quotesim::Frame cancel = Received(0)[0];
    EXPECT_EQ(cancel.head.dataId, id);
    EXPECT_EQ(cancel.body, "subscribe");  // the cancel carries the last request body
    EXPECT_EQ(socket->GetCommDataByID(id), nullptr);
    // Queued again, the id names no slot: the queue lets it go and nothing goes out.
    socket->Add2SendQueue(id);
    EXPECT_TRUE(Pump([&] { return socket->m_arrSendQueue.IsEmpty(); }));
    PumpFor(80);
    EXPECT_EQ(Received(0).size(), 1u);
}

// Requests queued together leave together, as many whole frames as one send holds; the rest
// follow. Every frame arrives whole and in queue order, a cancel among them still goes once, and
// each frame is counted as one packet.
TEST_F(ClientSocketTest, RequestsQueuedTogetherArriveWholeAndInOrder) {
    Start();
    ASSERT_TRUE(LogIn());
    const DWORD subscribed = g_MyGetControlID();
    CCommData* cancelled = Request(subscribed, 5001, "subscribe");
    ASSERT_TRUE(WaitForType(5001));
    ASSERT_TRUE(Pump([&] { return socket->m_nSendLen == 0; }));
    const int packsBefore = socket->m_nSendPacks;

    // Small bodies, the cancel, then two bodies that do not fit one send together.
    const std::vector<std::string> bodies = {
        "a", "bb", std::string(300, 'c'), "", std::string(5000, 'd'), std::string(5000, 'e'), "f"};
    std::vector<DWORD> ids;
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (i == 3) {
            cancelled->m_Head.wType = 0;
            socket->Add2SendQueue(subscribed);
        }
        ids.push_back(g_MyGetControlID());
        Request(ids.back(), kViewType, bodies[i]);
    }
    ASSERT_TRUE(WaitForType(kViewType, bodies.size()));
    const std::vector<quotesim::Frame> got = Received(kViewType);
    ASSERT_EQ(got.size(), bodies.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].head.dataId, ids[i]) << i;
        EXPECT_EQ(got[i].body, bodies[i]) << i;
    }
    ASSERT_EQ(Received(0).size(), 1u);
    EXPECT_EQ(Received(0)[0].head.dataId, subscribed);
    EXPECT_EQ(socket->GetCommDataByID(subscribed), nullptr);
    ASSERT_TRUE(Pump([&] { return socket->m_nSendLen == 0 && socket->m_nSendPacks == packsBefore + 8; }));
    EXPECT_EQ(socket->m_bConnected, 1);
}

TEST_F(ClientSocketTest, SlotsLiveOnlyWithinOneConnection) {
    Start();
    // Without a handle a slot is deleted at once and nothing is queued.
    CCommData* early = new CCommData;
    early->SetHead(g_MyGetControlID(), kViewType);
    socket->AddCommData(early);
    EXPECT_EQ(early, nullptr);
    socket->Add2SendQueue(123);
    EXPECT_TRUE(socket->m_arrSendQueue.IsEmpty());

    // A slot registered while connecting is gone once the connection stands.
    socket->ConnectSvr();
    const DWORD pendingId = g_MyGetControlID();
    CCommData* pending = new CCommData;
    pending->SetHead(pendingId, kViewType);
    socket->AddCommData(pending);
    ASSERT_NE(pending, nullptr);
    ASSERT_TRUE(Pump([&] { return env.view.requestData > 0; }));
    EXPECT_EQ(socket->GetCommDataByID(pendingId), nullptr);

    // Queuing an id twice keeps one entry; a disconnect drops slots and queue.
    const DWORD id = g_MyGetControlID();
    CCommData* slot = new CCommData;
    slot->SetHead(id, kViewType);
    socket->AddCommData(slot);
    socket->m_arrSendQueue.Add(id);
    socket->Add2SendQueue(id);
    EXPECT_EQ(socket->m_arrSendQueue.GetSize(), 1);
    socket->DisConnect();
    EXPECT_EQ(socket->GetCommDataByID(id), nullptr);
    EXPECT_TRUE(socket->m_arrSendQueue.IsEmpty());
    EXPECT_EQ(socket->m_bConnected, 0);

    // Reconnecting logs in again from the start.
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(Received(CDataSocket::kTypeLogin).size(), 2u);
}

TEST_F(ClientSocketTest, WrappedDataIdsSkipRegisteredSlots) {
    Start();
    ASSERT_TRUE(LogIn());
    // Register the id the counter would give next; the counter must pass it by.
    const int next = g_MyGetControlID() + 1;
    CCommData* slot = new CCommData;
    slot->SetHead(static_cast<DWORD>(next), kViewType);
    socket->AddCommData(slot);
    EXPECT_NE(g_MyGetControlID(), next);
}

TEST_F(ClientSocketTest, ConnectingAgainWhileConnectedKeepsTheConnection) {
    Start();
    ASSERT_TRUE(LogIn());
    socket->ConnectSvr();
    PumpFor(50);
    EXPECT_EQ(socket->m_bConnected, 1);
    EXPECT_EQ(socket->m_bConnecting, 0);
    EXPECT_EQ(Received(CDataSocket::kTypeLogin).size(), 1u);
    EXPECT_TRUE(env.view.bridge.prompts.empty());
}

TEST_F(ClientSocketTest, ReArmingWhileConnectingKeepsTheConnectNotification) {
    // The sender's re-arm after a step of an earlier connection, or a request queued by a
    // view, can come while a new connect is under way; the connect must still complete.
    struct Case {
        const char* what;
        void (*rearm)(CDataSocket& socket);
    };
    const Case cases[] = {
        {"the sender's late re-arm",
         [](CDataSocket& s) {
             CClientSocket::HandleNotifyMessage(CClientSocket::kMsgAsyncSelect, reinterpret_cast<WPARAM>(&s),
                                                CClientSocket::kSelectEvents, nullptr);
         }},
        {"a request queued meanwhile", [](CDataSocket& s) { s.Add2SendQueue(g_MyGetControlID()); }},
    };
    Start();
    for (const Case& c : cases) {
        const int before = env.view.requestData;
        socket->ConnectSvr();
        ASSERT_EQ(socket->m_bConnecting, 1) << c.what;
        c.rearm(*socket);
        EXPECT_TRUE(Pump([&] { return env.view.requestData > before; })) << c.what;
        socket->DisConnect();
    }
    EXPECT_EQ(Received(CDataSocket::kTypeLogin).size(), 2u);
}

TEST_F(ClientSocketTest, PeerCloseDisconnects) {
    server.AddFault("close type=2000");
    Start();
    socket->ConnectSvr();
    ASSERT_TRUE(Pump([&] { return !Received(CDataSocket::kTypeTime).empty() && socket->m_bConnected == 0; }));
    EXPECT_EQ(socket->m_hSocket, INVALID_SOCKET);
    EXPECT_GE(env.view.bridge.enables, 1);
}

// A connection that ends says so in the debug trace, and when it ends inside a frame, how much of
// the frame had come: the cut frame is dropped with the connection, never handed to a view.
TEST_F(ClientSocketTest, AConnectionEndingInsideAFrameIsTraced) {
    struct Case {
        const char* rule;
        const char* traced;
    } cases[] = {
        {"truncate 30 type=5000 times=1", "the connection ended inside a frame (30 of 120 bytes)"},
        {"truncate 12 type=5000 times=1", "the connection ended inside a frame header (12 of 20 bytes)"},
        {"close type=5000 times=1", "the server closed the connection"},
    };
    server.OnMessage(kViewType, [](quotesim::Session& s, const quotesim::Frame& request) {
        s.Reply(request, std::string(100, 'x'));
    });
    Start();
    const char* was = std::getenv("MKTDESK_DEBUG");
    const std::string before = was ? was : "";
    setenv("MKTDESK_DEBUG", "1", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        server.ClearFaults();
        ASSERT_TRUE(server.AddFault(c.rule));
        ASSERT_TRUE(LogIn());
        const size_t told = s_told.size();
        ::testing::internal::CaptureStderr();
        Request(g_MyGetControlID(), kViewType);
        const bool down = Pump([&] { return socket->m_bConnected == 0; });
        const std::string trace = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(down);
        EXPECT_NE(trace.find(c.traced), std::string::npos) << trace;
        const bool cut = std::string(c.rule).rfind("truncate", 0) == 0;
        EXPECT_EQ(s_told.size(), told + (cut ? 0 : 1));
    }
    if (was)
        setenv("MKTDESK_DEBUG", before.c_str(), 1);
    else
        unsetenv("MKTDESK_DEBUG");
}

}  // namespace
