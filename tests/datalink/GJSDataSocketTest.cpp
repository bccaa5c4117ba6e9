// The precious-metals session against the simulator's little-endian server.
#include "SessionTestSupport.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/datalink/GJSDataSocket.h"
#include "src/stockdb/Sessions.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "tests/support/TestSupport.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/PreciousMetals.h"
#include "tools/quotesim/ProxyServer.h"
#include "tools/quotesim/QuoteSession.h"

#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

using linktest::Pump;
using linktest::PumpFor;

constexpr WORD kGJSDataSocketTestViewType = 6001;

std::string LeFrame(uint16_t type, uint32_t dataId, std::string_view body) {
    quotesim::FrameHeader head;
    head.type = type;
    head.dataId = dataId;
    return quotesim::EncodeFrame(head, body, quotesim::ByteOrder::Little);
}

// A window that counts the 2135 messages it is sent.
class ReplyWindow {
public:
    ReplyWindow() {
        WNDCLASS wc{};
        wc.lpfnWndProc = &Proc;
        wc.lpszClassName = "LinkTestReplyWindow";
        RegisterClass(&wc);
        hwnd = CreateWindowEx(0, wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~ReplyWindow() {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    HWND hwnd = nullptr;
    int replies = 0;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
        auto* self = reinterpret_cast<ReplyWindow*>(GetWindowLongPtr(h, GWLP_USERDATA));
        if (self && msg == CGJSDataSocket::kMsgReply) ++self->replies;
        return DefWindowProc(h, msg, w, l);
    }
};

class GJSDataSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        head_id = -1;
        data_id_to_hwnd.clear();
        // The shipped keys file holds the precious-metals login.
        std::filesystem::copy_file(testsupport::SourceDir() / "resources" / "config_keys.ini",
                                   testsupport::ProgramFolder() / "config_keys.ini",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override { data_id_to_hwnd.clear(); }

    void Start(quotesim::PreciousMetalsOptions options = {}) {
        quotesim::InstallPreciousMetalsSession(server, std::move(options));
        ASSERT_TRUE(server.Start());
        socket = std::make_unique<CGJSDataSocket>();
        socket->m_hNotifyWnd = env.notify.hwnd();
        socket->SetAddress("127.0.0.1", static_cast<short>(server.Port()));
    }

    bool Connect() {
        socket->ConnectSvr();
        return Pump([&] { return socket->m_bAutoConnect == 1; });
    }

    CCommData* Request(DWORD id, WORD type) {
        auto* slot = new CCommData;
        slot->m_bRawHead = 1;
        datalink::PutLeU16(slot->m_RawHead, 0x0111);
        datalink::PutLeU16(slot->m_RawHead + 2, 0x4000);
        datalink::PutLeU32(slot->m_RawHead + 4, id);
        datalink::PutLeU16(slot->m_RawHead + 8, type);
        slot->SetHead(id, type);
        socket->AddCommData(slot);
        if (slot) socket->Add2SendQueue(id);
        return slot;
    }

    linktest::SessionEnvironment env;
    quotesim::FrameServer server{quotesim::FrameFlavor::PreciousMetals};
    std::unique_ptr<CGJSDataSocket> socket;
};

TEST_F(GJSDataSocketTest, DirectConnectionAsksForTheCodeListAtOnce) {
    Start();
    ASSERT_TRUE(Connect());
    const auto received = server.Received();
    ASSERT_FALSE(received.empty());
    const quotesim::Frame& first = received[0].frame;
    EXPECT_EQ(first.head.type, CGJSDataSocket::kTypeCodeList);
    EXPECT_EQ(first.order, quotesim::ByteOrder::Little);
    EXPECT_EQ(first.head.dataId, static_cast<uint32_t>(socket->m_nCodeListID));
    EXPECT_EQ(first.body, std::string(6, '\0'));

    // The table holds every contract with its text code; "美原油连续" is the head contract.
    for (const quotesim::GjsContract& c : quotesim::DefaultGjsContracts()) {
        CStock* stock = g_MyGetStock(c.id);
        ASSERT_NE(stock, nullptr) << c.code;
        EXPECT_EQ(stock->get_code(), c.code.c_str());
        EXPECT_EQ(stock->GetName(), c.name.c_str());
        EXPECT_FLOAT_EQ(stock->m_fValue[0], c.prevClose);
    }
    EXPECT_EQ(head_id, 3400001);
    EXPECT_EQ(socket->GetCommDataByID(static_cast<DWORD>(socket->m_nCodeListID)), nullptr);
}

TEST_F(GJSDataSocketTest, ThroughAProxyItLogsInFirstWithTheConfiguredUser) {
    Start({.user = "mtlacct", .password = "kvrdqe"});
    quotesim::ProxyServer proxy;
    ASSERT_TRUE(proxy.Start());
    g_MyProxyType = 2;
    std::snprintf(g_MyProxyAddr, sizeof g_MyProxyAddr, "%s", "127.0.0.1");
    g_MyProxyPort = static_cast<SHORT>(proxy.Port());
    ASSERT_TRUE(Connect());
    const auto received = server.Received();
    ASSERT_GE(received.size(), 2u);
    const quotesim::Frame& login = received[0].frame;
    EXPECT_EQ(login.head.type, CGJSDataSocket::kTypeLogin);
    EXPECT_EQ(login.head.mark, 0x0443);
    EXPECT_EQ(login.head.mark2, 0x0001);
    EXPECT_EQ(login.order, quotesim::ByteOrder::Big);
    ASSERT_EQ(login.body.size(), 144u);
    EXPECT_EQ(std::string(login.body.c_str()), "mtlacct");
    EXPECT_EQ(std::string(login.body.c_str() + 32), "kvrdqe");
    EXPECT_EQ(std::string(login.body.c_str() + 128), "700");
    EXPECT_EQ(received[1].frame.head.type, CGJSDataSocket::kTypeCodeList);
    EXPECT_STREQ(g_MySysPopInfo, "贵金属行情");
}

TEST_F(GJSDataSocketTest, LoginRefusedOrNotConfigured) {
    Start({.user = "someone-else", .password = "x"});
    quotesim::ProxyServer proxy;
    ASSERT_TRUE(proxy.Start());
    g_MyProxyType = 2;
    std::snprintf(g_MyProxyAddr, sizeof g_MyProxyAddr, "%s", "127.0.0.1");
    g_MyProxyPort = static_cast<SHORT>(proxy.Port());
    g_MySysPopInfo[0] = '\0';
    socket->m_bAutoConnect = 1;
    socket->ConnectSvr();
    ASSERT_TRUE(Pump([&] { return socket->m_bAutoConnect == 0 && socket->m_bConnected == 0; }));
    EXPECT_STREQ(g_MySysPopInfo, "登录贵金属行情服务器失败!");
    EXPECT_EQ(linktest::SessionEnvironment::barMessages.back(), "登录贵金属行情服务器失败!");

    // Without the settings no login is sent and the connection is given up.
    std::filesystem::remove(testsupport::ProgramFolder() / "config_keys.ini");
    const size_t logins = server.ReceivedCount();
    socket->m_bAutoConnect = 1;
    socket->ConnectSvr();
    ASSERT_TRUE(Pump([&] { return socket->m_bAutoConnect == 0 && socket->m_bConnected == 0; }));
    PumpFor(50);
    EXPECT_EQ(server.ReceivedCount(), logins);
}

TEST_F(GJSDataSocketTest, RepliesGoToTheRegisteredWindowInsteadOfEveryoneElse) {
    server.OnMessage(kGJSDataSocketTestViewType, [](quotesim::Session& s, const quotesim::Frame& r) {
        // Two frames in one write; the second belongs to nobody.
        s.SendRaw(LeFrame(kGJSDataSocketTestViewType, r.head.dataId, "abc") +
                  LeFrame(8888, r.head.dataId + 100000, "pushed"));
    });
    Start();
    ASSERT_TRUE(Connect());
    ReplyWindow window;
    const DWORD id = static_cast<DWORD>(g_MyGetControlID());
    data_id_to_hwnd[static_cast<int>(id)] = window.hwnd;
    CCommData* slot = Request(id, kGJSDataSocketTestViewType);
    ASSERT_TRUE(Pump([&] { return window.replies == 1; }));
    // The slot holds its frame from the header on, with a length that covers the frame behind it.
    EXPECT_EQ(slot->m_nRecvLen, 23u + 26u);
    EXPECT_EQ(datalink::LeU16(slot->m_pRecvBuf + 8), kGJSDataSocketTestViewType);
    EXPECT_EQ(std::string(slot->m_pRecvBuf + 20, 3), "abc");

    // A push for the id reaches the slot and the window, nobody else.
    server.Broadcast(8888, id, "pushed!");
    ASSERT_TRUE(Pump([&] { return window.replies == 2; }));
    EXPECT_EQ(slot->m_nRecvLen, 27u);
    EXPECT_EQ(env.view.procData, 0);

    // Without a window the child view is told; a destroyed window's entry is dropped.
    DestroyWindow(window.hwnd);
    CCommData* second = Request(static_cast<DWORD>(g_MyGetControlID()), kGJSDataSocketTestViewType);
    ASSERT_TRUE(Pump([&] { return env.view.procData == 1; }));
    EXPECT_EQ(second->m_bRecv, 1);
    server.Broadcast(8888, id, "late");
    ASSERT_TRUE(Pump([&] { return data_id_to_hwnd.empty(); }));
    EXPECT_EQ(env.view.procData, 1);

    // A view that goes away takes all its entries out.
    ReplyWindow view;
    data_id_to_hwnd[1] = view.hwnd;
    data_id_to_hwnd[2] = window.hwnd;
    data_id_to_hwnd[3] = view.hwnd;
    datalink::RemoveDataIdWindows(view.hwnd);
    EXPECT_EQ(data_id_to_hwnd.size(), 1u);
    EXPECT_EQ(data_id_to_hwnd.count(2), 1u);
}

TEST_F(GJSDataSocketTest, CompressedAndMalformedReplies) {
    const std::string plain(3000, 'g');
    server.OnMessage(kGJSDataSocketTestViewType, [plain](quotesim::Session& s, const quotesim::Frame& r) {
        s.Send(kGJSDataSocketTestViewType, r.head.dataId, quotesim::Compress(plain), 1, 3000);
    });
    Start();
    ASSERT_TRUE(Connect());
    CCommData* slot = Request(static_cast<DWORD>(g_MyGetControlID()), kGJSDataSocketTestViewType);
    ASSERT_TRUE(Pump([&] { return slot->m_bRecv == 1; }));
    ASSERT_EQ(slot->m_nRecvLen, 3020u);
    EXPECT_EQ(datalink::LeU32(slot->m_pRecvBuf + 10), 3000u);
    EXPECT_EQ(datalink::LeU16(slot->m_pRecvBuf + 14), 0);
    EXPECT_EQ(std::string(slot->m_pRecvBuf + 20, 3000), plain);

    // A code-list frame announcing more records than it holds changes nothing.
    const INT_PTR stocks = g_MyStocksArray.GetSize();
    socket->m_bAutoConnect = 0;  // an accepted code-list frame would set it
    std::string list = quotesim::GjsCodeListBodies({{4395009, "X", "新品种", 1.0f}}, 10)[0];
    list[4] = 2;
    server.Broadcast(CGJSDataSocket::kTypeCodeList, 0, list);
    server.Broadcast(CGJSDataSocket::kTypeLogin, 0, "");
    // A code-list frame of no records that ends before its unread byte.
    server.Broadcast(CGJSDataSocket::kTypeCodeList, 0, std::string(6, '\0'));
    PumpFor(80);
    EXPECT_EQ(g_MyStocksArray.GetSize(), stocks);
    EXPECT_EQ(g_MyGetStock(4395009), nullptr);
    EXPECT_EQ(socket->m_bAutoConnect, 0);
    EXPECT_EQ(socket->m_bConnected, 1);
}

// The clock record sets the session clock; a reply too short for it is dropped.
TEST_F(GJSDataSocketTest, TimeReplySetsTheClock) {
    Start();
    ASSERT_TRUE(Connect());
    auto clock = [](uint32_t minutes) {
        return quotesim::BodyWriter(quotesim::ByteOrder::Little)
            .U32(36000 + 60 * minutes)
            .U32(36000)
            .U32(0)
            .Take();
    };
    server.Broadcast(CGJSDataSocket::kTypeTime, 0, clock(10));
    ASSERT_TRUE(Pump([] { return get_minute(0) == 10; }));
    server.Broadcast(CGJSDataSocket::kTypeTime, 0, clock(30).substr(0, 11));
    // A login reply behind it shows when the short one has been handled.
    g_MySysPopInfo[0] = '\0';
    server.Broadcast(CGJSDataSocket::kTypeLogin, 0, quotesim::GjsLoginReplyBody(false, "behind"));
    ASSERT_TRUE(Pump([] { return std::strcmp(g_MySysPopInfo, "behind") == 0; }));
    EXPECT_EQ(get_minute(0), 10u);
    EXPECT_EQ(socket->m_bConnected, 1);
}

// A session connected after the frame asked for the clock (the user connects it later, or it
// comes back after a drop) asks again once its code list is in; the minutes are placed by the
// server's clock from then on. Without the frame's data id nothing is asked.
TEST_F(GJSDataSocketTest, TheCodeListBringsTheClockWithIt) {
    const tagTimeAck none{0, 0, 0};
    set_time(0, &none);
    set_minute_data_id(0, 0);
    Start({.serverSeconds = 10 * 3600 + 25 * 60, .dayStartSeconds = 6 * 3600});
    ASSERT_TRUE(Connect());
    PumpFor(200);
    auto timeRequests = [&] {
        std::vector<quotesim::Frame> out;
        for (const auto& f : server.Received())
            if (f.frame.head.type == CGJSDataSocket::kTypeTime) out.push_back(f.frame);
        return out;
    };
    EXPECT_TRUE(timeRequests().empty());
    socket->DisConnectImpl();

    set_minute_data_id(0, 777);
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Pump([] { return get_minute(0) == 265; }));
    const std::vector<quotesim::Frame> asked = timeRequests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].head.dataId, 777u);
    EXPECT_EQ(asked[0].order, quotesim::ByteOrder::Little);
    EXPECT_EQ(asked[0].body, std::string(2, '\0'));
    // A record of the day's first minute is at position 0.
    EXPECT_EQ(get_minute_from_time(0, 6 * 3600), 0);
    set_minute_data_id(0, 0);
}

// The notice follows 512 unread bytes; a reply that ends inside it keeps what it holds.
TEST_F(GJSDataSocketTest, LoginReplyCutInsideItsNoticeKeepsWhatItHolds) {
    Start();
    ASSERT_TRUE(Connect());
    const std::string full = quotesim::GjsLoginReplyBody(false, "贵金属公告");
    struct Case {
        size_t length;
        const char* notice;
    };
    const Case cases[] = {{1 + 100, ""}, {1 + 512, ""}, {1 + 512 + 6, "贵金属"}, {full.size(), "贵金属公告"}};
    for (const Case& c : cases) {
        std::snprintf(g_MySysPopInfo, sizeof g_MySysPopInfo, "%s", "old");
        server.Broadcast(CGJSDataSocket::kTypeLogin, 0, full.substr(0, c.length));
        ASSERT_TRUE(Pump([] { return std::strcmp(g_MySysPopInfo, "old") != 0; })) << c.length;
        EXPECT_STREQ(g_MySysPopInfo, c.notice) << c.length;
    }
    EXPECT_EQ(socket->m_bConnected, 1);
}

}  // namespace
