// The main frame against the simulator: the quote session's socket work runs on the frame,
// heartbeats reuse one slot and a slot dropped with the connection is made again, and the
// precious-metals time request goes out with its little-endian raw header.

#include "FrameFixture.h"

#include "src/datalink/GJSDataSocket.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/PreciousMetals.h"
#include "tools/quotesim/QuoteSession.h"

#include "platform/user/MessageLoop.h"
#include "support/TestSupport.h"

#include <filesystem>

namespace frametest {
namespace {

constexpr uint16_t kHeartbeat = 1801;
constexpr uint16_t kPreciousTime = 2000;

std::vector<quotesim::Frame> Received(const quotesim::FrameServer& server, uint16_t type) {
    std::vector<quotesim::Frame> out;
    for (const auto& r : server.Received())
        if (r.frame.head.type == type) out.push_back(r.frame);
    return out;
}

class FrameSessionTest : public FrameWindowTest {
protected:
    void Tick() { ::SendMessage(hwnd, WM_TIMER, CMainFrame::kHeartbeatTimer, 0); }
};

TEST_F(FrameSessionTest, HeartbeatsReuseOneSlotAndADroppedSlotIsMadeAgain) {
    quotesim::Market market{1, 60};
    quotesim::FrameServer server;
    quotesim::InstallQuoteSession(server, market);
    ASSERT_TRUE(server.Start());
    MakeFrame();
    CDataSocket& session = frame->ChildView()->m_DataSocket;
    session.m_bFirstLogin = 0;
    session.SetAddress("127.0.0.1", static_cast<short>(server.Port()));
    session.ConnectSvr();
    ASSERT_TRUE(Pump([] { return Count("initial data") == 1; }));

    // The first tick makes the slot; each later one sends an empty heartbeat on it (the ticks
    // are 30 seconds apart, so each heartbeat has left before the next is queued).
    Tick();
    EXPECT_NE(session.GetCommDataByID(frame->HeartbeatDataId()), nullptr);
    for (size_t sent = 1; sent <= 2; ++sent) {
        Tick();
        ASSERT_TRUE(Pump([&] { return Received(server, kHeartbeat).size() >= sent; }));
    }
    ASSERT_EQ(Received(server, kHeartbeat).size(), 2u);
    for (const quotesim::Frame& f : Received(server, kHeartbeat)) {
        EXPECT_EQ(f.head.dataId, frame->HeartbeatDataId());
        EXPECT_TRUE(f.body.empty());
    }

    // The connection drops and with it every slot; the next tick registers the heartbeat again.
    session.DisConnect();
    EXPECT_EQ(session.GetCommDataByID(frame->HeartbeatDataId()), nullptr);
    session.ConnectSvr();
    ASSERT_TRUE(Pump([] { return Count("initial data") == 2; }));
    Tick();
    EXPECT_NE(session.GetCommDataByID(frame->HeartbeatDataId()), nullptr);
    Tick();
    ASSERT_TRUE(Pump([&] { return Received(server, kHeartbeat).size() >= 3; }));
    EXPECT_EQ(Received(server, kHeartbeat).back().head.dataId, frame->HeartbeatDataId());
    session.DisConnect();
}

TEST_F(FrameSessionTest, PreciousMetalsTimeRequestHasALittleEndianRawHeader) {
    testsupport::InstallConfigKeys();
    quotesim::FrameServer server{quotesim::FrameFlavor::PreciousMetals};
    quotesim::InstallPreciousMetalsSession(server);
    ASSERT_TRUE(server.Start());
    MakeFrame();
    CGJSDataSocket& session = frame->ChildView()->m_GJSDataSocket;
    session.SetAddress("127.0.0.1", static_cast<short>(server.Port()));
    session.ConnectSvr();
    ASSERT_TRUE(Pump([&] { return session.m_bAutoConnect == 1; }));

    const DWORD id = 4242;
    mktdesk::QueuePreciousTimeRequest(session, id);
    CCommData* slot = session.GetCommDataByID(id);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(std::string(slot->m_RawHead, 10), std::string("\x11\x01\x00\x40\x92\x10\x00\x00\xD0\x07", 10));
    // The session asks for the clock on the frame's own slot too once its code list is in: the
    // request of this slot is found by its data id.
    const auto asked = [&] {
        std::vector<quotesim::Frame> out;
        for (const quotesim::Frame& f : Received(server, kPreciousTime))
            if (f.head.dataId == id) out.push_back(f);
        return out;
    };
    ASSERT_TRUE(Pump([&] { return !asked().empty(); }));
    const quotesim::Frame request = asked().back();
    EXPECT_EQ(request.order, quotesim::ByteOrder::Little);
    EXPECT_EQ(request.body, std::string(2, '\0'));
    session.DisConnect();
}

}  // namespace
}  // namespace frametest
