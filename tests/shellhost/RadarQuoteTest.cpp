// The radars as consumers of the child view's quote session, against the simulator's quote
// server: replies on their ids reach them and not the child view; the time reply gives the
// market radar its current time.
#include "TickerFixture.h"

#include "outside/sweepview/Radar.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/appstate/ControlId.h"

#include "src/datalink/TestServer.h"

#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/QuoteSession.h"

#include <cstring>

namespace shelltest {
namespace {

class RadarQuoteTest : public ChildViewFixture {
protected:
    void SetUp() override {
        ChildViewFixture::SetUp();
        ASSERT_TRUE(MakeView(RECT{0, 0, 300, 200}));
        ASSERT_TRUE(notify.Make(RECT{0, 0, 10, 10}));
        CClientSocket::m_pChildView = view;
        g_MypRadar = &radar;
        g_MypUserRadar = &user;
        radar.InitDialog(view);
        user.InitDialog(view);
        quotesim::InstallQuoteSession(server, market, {.time = 101530});
        ASSERT_TRUE(server.Start());
        CDataSocket& socket = view->m_DataSocket;
        socket.m_hNotifyWnd = notify.m_hWnd;
        socket.m_bFirstLogin = 0;  // no base-data package here
        socket.SetAddress("127.0.0.1", static_cast<short>(server.Port()));
    }
    void TearDown() override {
        view->m_DataSocket.Close();
        g_MypRadar = nullptr;
        g_MypUserRadar = nullptr;
        CClientSocket::m_pChildView = nullptr;
        CRadar::m_pChildView = nullptr;
        CUserRadar::m_pChildView = nullptr;
        ChildViewFixture::TearDown();
    }

    // Sends a load query (the simulator answers it on the request's data id) in a slot with
    // data id `id`.
    void Request(int id) {
        auto* slot = new CCommData;
        slot->SetHead(static_cast<DWORD>(id), CTestServer::kTypeLoad);
        static const char query[8] = {0, 0, 0, 0, 0, 10, 0, 12};
        std::memcpy(slot->m_pSendBuf, query, sizeof query);
        slot->m_nSendLen = sizeof query;
        view->m_DataSocket.AddCommData(slot);
        if (slot) view->m_DataSocket.Add2SendQueue(static_cast<DWORD>(id));
    }

    SessionNotifyHost notify;
    CRadar radar;
    CUserRadar user;
    quotesim::Market market{1, 10};
    quotesim::FrameServer server;
};

TEST_F(RadarQuoteTest, RepliesOnTheRadarsIdsReachTheRadarsAndTheTimeReplyTheMarketRadar) {
    view->m_DataSocket.ConnectSvr();
    ASSERT_TRUE(PumpUntil([&] { return radar.m_lCurTime == 101530; }, 5000)) << "the login's time reply";
    ASSERT_TRUE(PumpUntil([&] { return view->m_DataSocket.m_bConnected != 0; }, 5000));
    // The login's own replies (login, time, code list) are the session's, never broadcast.
    const int broadcasts = view->procData;

    Request(radar.m_nRequestID);
    ASSERT_TRUE(PumpUntil([&] { return radar.m_nReceived == 1; }, 5000));
    Request(radar.m_nQuoteTableID);
    ASSERT_TRUE(PumpUntil([&] { return radar.m_nQuoteTableReceived == 1; }, 5000));
    Request(user.m_nRequestID);
    ASSERT_TRUE(PumpUntil([&] { return user.m_nReceived == 1; }, 5000));
    EXPECT_EQ(user.m_lLastTime, 101530) << "the user radar gets the server time with its reply";
    EXPECT_EQ(view->procData, broadcasts) << "the child view's views were not told";
    EXPECT_EQ(radar.m_nReceived, 1);

    // A reply on another id goes to the child view's broadcast.
    Request(g_MyGetControlID());
    ASSERT_TRUE(PumpUntil([&] { return view->procData == broadcasts + 1; }, 5000));
    EXPECT_EQ(radar.m_nReceived, 1);
    EXPECT_EQ(user.m_nReceived, 1);
}

}  // namespace
}  // namespace shelltest
