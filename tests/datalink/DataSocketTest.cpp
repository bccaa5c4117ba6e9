// The quote session against the simulator: login, time, code list, server commands, review
// data, compressed replies, the one consumer of each reply, and replies that must be dropped.
#include "QuoteFixture.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalData.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/PacketCodec.h"
#include "src/datalink/GJSDataSocket.h"
#include "src/datalink/SessionLinks.h"
#include "src/stockdb/DataMng.h"
#include "src/stockdb/QuoteLink.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "tools/quotesim/QuoteSession.h"

#include "platform/afx/Wnd.h"
#include "platform/controls/ControlBase.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/FileSystem.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using linktest::Pump;
using linktest::PumpFor;
using linktest::QuoteFrame;

// The tests register a simulator handler under this type and send their requests with the same
// one, so both sides must use this constant.
constexpr WORD kDataSocketTestViewType = 5000;

// Compares whole texts, not substrings, so an expected message must match an entry exactly.
bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Splits the id the way the table's ids are built: 4395001 gives market 4 and code 395001. The
// market is held in a signed char, so ids must stay below 128000000. The stock is handed to the
// table with g_MyInsetStock and not deleted here; the caller keeps the pointer only to look at the
// price in m_fValue[2].
CStock* AddStock(LONG id, float latest) {
    auto* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->m_fValue[2] = latest;
    g_MyInsetStock(stock);
    return stock;
}

// The tests share one pattern: Start brings up the simulator and the session, LogIn completes the
// login, and Pump waits for a condition that the arriving frames bring about. The counters and
// lists in env.view record what the session told its view, so a test compares them with a value
// taken before or with the state after login.
class DataSocketTest : public linktest::QuoteFixture {};

TEST_F(DataSocketTest, AcceptedLoginLoadsTimeAndCodeList) {
    // The list holds one date, the day before the server's 20240105. If the login appended or
    // replaced dates, the size or the value checked further down would change.
    g_TradeDatesArray.RemoveAll();
    g_TradeDatesArray.Add(20240104);
    Start({.codeListRecords = 3000, .codeListFrameRecords = 1000});
    ASSERT_TRUE(LogIn());

    // The login request: user code, password digest, MAC address and edition.
    const auto logins = Received(CDataSocket::kTypeLogin);
    // Exactly one login request may have been sent. Its 144 bytes hold zero-terminated texts at
    // the fixed offsets 0, 32, 96 and 128; building a string from c_str() stops at the terminator
    // and so leaves out the padding of each field.
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].head.dataId, 0u);
    const std::string& body = logins[0].body;
    ASSERT_EQ(body.size(), 144u);
    EXPECT_EQ(std::string(body.c_str()), "trader01");
    EXPECT_EQ(std::string(body.c_str() + 32), linktest::PasswordDigest("secret"));
    EXPECT_EQ(std::string(body.c_str() + 96), "00-11-22-33-44-55");
    EXPECT_EQ(std::string(body.c_str() + 128), "700");

    // Extension items, notice and time.
    EXPECT_EQ(g_MyAgentID, 57);
    EXPECT_EQ(g_MySysVerType, 701);
    // The two numbers above come from this text: AID=57 gives the agent id and VT=701 the version
    // type.
    EXPECT_STREQ(g_MyExtStr, "AID=57|VT=701");
    EXPECT_STREQ(g_MySysPopInfo, "欢迎使用行情系统");
    // The server's clock: the market's trade date, its time 9:59 (thirty minute positions out).
    EXPECT_EQ(g_MySystemDate, 20240105);
    EXPECT_EQ(g_MySystemTime, 95900);
    EXPECT_EQ(g_MyCurTradeDate, 20240105);
    // The trading dates stay as they were loaded.
    ASSERT_EQ(g_TradeDatesArray.GetSize(), 1);
    EXPECT_EQ(g_TradeDatesArray[0], 20240104);

    // Three compressed frames of 1000 records fill the table.
    EXPECT_EQ(g_MyStocksArray.GetSize(), 3000);
    const quotesim::SimStock& first = market.Stocks().front();
    CStock* stock = g_MyGetStock(static_cast<LONG>(first.id));
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->GetName(), first.name.c_str());
    EXPECT_FLOAT_EQ(stock->m_fValue[0], first.prevClose);
    // The socket still holds the id of the code-list request, but the last frame has released the
    // slot, so the lookup finds nothing.
    EXPECT_EQ(socket->GetCommDataByID(static_cast<DWORD>(socket->m_nCodeListID)), nullptr);
    EXPECT_EQ(socket->m_bAutoConnect, 1);

    // The order counts as well as the texts. Three frames give only three percentages, 00, 29 and
    // 59: the last frame is followed directly by the user-data message and never by a 100% line.
    const std::vector<std::string> expected = {
        "连接成功,验证用户信息中...", "正在下载码表数据...  00% ", "正在下载码表数据...  29% ",
        "正在下载码表数据...  59% ",  "下载用户数据...",
    };
    EXPECT_EQ(env.view.bridge.progress, expected);
}

TEST_F(DataSocketTest, RefusedLoginIsShownAndEndsBothSessions) {
    // refusal is the text the simulator sends back and shown the one that must reach the user. The
    // second and third rows expect the fixed failure text instead of the server's, for an empty
    // refusal and for a one-letter one.
    struct Case {
        const char* refusal;
        bool dialogOpen;
        const char* shown;
    };
    const Case cases[] = {
        {"用户名或密码错误", true, "用户名或密码错误"},
        {"", true, "登录行情服务器失败!"},
        {"x", false, "登录行情服务器失败!"},
    };
    for (const Case& c : cases) {
        // The recorded boxes and bar messages are static and outlive a row, so they are emptied
        // before the next one.
        linktest::SessionEnvironment::messageBoxes.clear();
        linktest::SessionEnvironment::barMessages.clear();
        // The assignment resets the recorded progress and enable count together with the open
        // flag, so the flag must be set after it.
        env.view.bridge = {};
        env.view.bridge.open = c.dialogOpen;
        // Rows two and three expect the same text. Without emptying the buffer, the wait for it
        // below would be met at once by what row two left behind.
        g_MySysPopInfo[0] = '\0';
        quotesim::FrameServer refusing;
        quotesim::InstallQuoteSession(refusing, market, {.refusal = c.refusal});
        refusing.AddFault("refuse type=1800");
        ASSERT_TRUE(refusing.Start());
        // A connected precious-metals session, which the refusal must end too.
        CGJSDataSocket metals;
        metals.m_hNotifyWnd = env.notify.hwnd();
        metals.SetAddress("127.0.0.1", static_cast<short>(refusing.Port()));
        metals.ConnectSvr();
        // The session must really be connected before the refusal. Otherwise the invalid socket
        // checked later could just mean that it was never opened.
        ASSERT_TRUE(Pump([&] { return metals.m_bConnected == 1; }));
        env.view.metals = &metals;
        g_UseGJSHQ = 1;

        CDataSocket session;
        session.m_hNotifyWnd = env.notify.hwnd();
        // Set to 1 so that the 0 expected in the row without a dialog is a change made by the
        // refusal.
        session.m_bAutoConnect = 1;
        session.SetAddress("127.0.0.1", static_cast<short>(refusing.Port()));
        session.ConnectSvr();
        ASSERT_TRUE(Pump([&] { return std::strcmp(g_MySysPopInfo, c.shown) == 0; })) << c.shown;
        // The two sessions may end at different moments, so the wait covers both.
        ASSERT_TRUE(Pump([&] { return session.m_bConnected == 0 && metals.m_hSocket == INVALID_SOCKET; }))
            << c.shown;
        EXPECT_EQ(metals.m_hSocket, INVALID_SOCKET);
        EXPECT_TRUE(g_MyStocksArray.IsEmpty());
        // With the dialog open, the text goes to a message box and to the progress line, and the
        // dialog's controls are enabled again. With it closed, the text goes to the bar without a
        // box, and automatic connecting is switched off.
        if (c.dialogOpen) {
            EXPECT_EQ(linktest::SessionEnvironment::messageBoxes, std::vector<std::string>{c.shown});
            EXPECT_TRUE(Contains(env.view.bridge.progress, c.shown));
            EXPECT_GE(env.view.bridge.enables, 1);
        } else {
            EXPECT_TRUE(linktest::SessionEnvironment::messageBoxes.empty());
            EXPECT_TRUE(Contains(linktest::SessionEnvironment::barMessages, c.shown));
            EXPECT_EQ(session.m_bAutoConnect, 0);
        }
        // metals is local to this pass of the loop, so the view must drop its pointer before the
        // object is destroyed.
        env.view.metals = nullptr;
        g_UseGJSHQ = 0;
    }
}

TEST_F(DataSocketTest, ConnectionFailureIsReportedToTheDialog) {
    Start();
    // With the simulator stopped, nothing accepts the connection. The session has to clear
    // m_bConnecting, give up its socket and let the dialog's controls be used again.
    server.Stop();
    socket->ConnectSvr();
    ASSERT_TRUE(Pump([&] { return env.view.bridge.enables >= 1 && socket->m_bConnecting == 0; }));
    EXPECT_TRUE(Contains(env.view.bridge.progress, "连接服务器失败，请重新选择服务器。"));
    EXPECT_EQ(socket->m_hSocket, INVALID_SOCKET);
}

TEST_F(DataSocketTest, NewTradingDateClearsAllButPreciousMetals) {
    // before is the trade date the program holds when the login arrives. The server reports
    // 20240105, so 20240104 counts as a new day and 20240105 as the same one.
    struct Case {
        LONG before;
        bool cleared;
    };
    for (const Case c : {Case{20240104, true}, Case{20240105, false}}) {
        // The second pass adds the same three ids again, so the table is emptied first.
        g_MyRemoveStocks();
        // AddStock puts these in markets 1, 4 and 3. Only the first is expected to lose its price
        // on a new date.
        CStock* shares = AddStock(1999999, 9.5f);
        CStock* metal = AddStock(4395001, 450.0f);
        CStock* future = AddStock(3400001, 78.0f);
        g_MyCurTradeDate = c.before;
        quotesim::FrameServer quote;
        quotesim::InstallQuoteSession(quote, market, {.tradeDate = 20240105});
        ASSERT_TRUE(quote.Start());
        CDataSocket session;
        session.m_hNotifyWnd = env.notify.hwnd();
        // The session object is new, so the flag is cleared by hand to keep its login from
        // counting as the first.
        session.m_bFirstLogin = 0;
        session.SetAddress("127.0.0.1", static_cast<short>(quote.Port()));
        // The view's counter runs on through both passes, and the day serial matters only by
        // whether it changes. Both are therefore read before connecting and compared afterwards.
        const int before = env.view.requestData;
        const uint32_t day = stockdb::TradingDaySerial();
        session.ConnectSvr();
        ASSERT_TRUE(Pump([&] { return env.view.requestData > before; }));
        EXPECT_FLOAT_EQ(shares->m_fValue[2], c.cleared ? 0.0f : 9.5f);
        EXPECT_EQ(stockdb::TradingDaySerial() != day, c.cleared) << "a new trading day is counted";
        // These two prices must survive in both passes, whether or not the day is new.
        EXPECT_FLOAT_EQ(metal->m_fValue[2], 450.0f);
        EXPECT_FLOAT_EQ(future->m_fValue[2], 78.0f);
    }
}

// The order of the commands matters: the earlier ones must leave the connection up, because each
// later one is sent over it. Command 3 without a text disconnects and so comes last.
TEST_F(DataSocketTest, ServerCommands) {
    Start();
    ASSERT_TRUE(LogIn());
    CStock* stock = g_MyGetStock(static_cast<LONG>(market.Stocks().front().id));
    ASSERT_NE(stock, nullptr);

    // A text with a command other than 2 or 3 is only shown.
    server.Broadcast(CDataSocket::kTypeServerCommand, 0, quotesim::ServerCommandBody(7, "系统维护通知"));
    ASSERT_TRUE(Pump([&] { return env.view.serverText == "系统维护通知"; }));
    EXPECT_EQ(linktest::SessionEnvironment::barMessages.back(), "系统维护通知");
    // An accepted login leaves this flag at 1, so the text alone has switched automatic connecting
    // off, even though the connection stays.
    EXPECT_EQ(socket->m_bAutoConnect, 0);
    EXPECT_TRUE(env.view.posted.empty());

    // A text whose length runs past the frame is dropped.
    std::string cut = quotesim::ServerCommandBody(2, "abc");
    // Byte 3 belongs to the text length, which now claims 100 bytes where three follow. The
    // command is 2, so if the frame were acted on, it would show up in the posted messages checked
    // below.
    cut[3] = 100;
    // Nothing reports a dropped frame. The next command travels on the same connection behind it,
    // so once that text is shown this frame has been dealt with.
    server.Broadcast(CDataSocket::kTypeServerCommand, 0, cut);
    // Command 3 with a text only shows it.
    server.Broadcast(CDataSocket::kTypeServerCommand, 0, quotesim::ServerCommandBody(3, "明日休市"));
    ASSERT_TRUE(Pump([&] { return env.view.serverText == "明日休市"; }));
    EXPECT_EQ(socket->m_bConnected, 1);
    EXPECT_TRUE(env.view.posted.empty());

    // Command 2 puts the terminal off line through the child view.
    SetTimer(env.view.GetViewWindow(), 1, 60000, nullptr);
    // The timer set above runs for a minute and cannot fire during the test. It exists only so
    // that the command has something to stop; KillTimer returning false then shows that it did.
    server.Broadcast(CDataSocket::kTypeServerCommand, 0, quotesim::ServerCommandBody(2, "您已被强制下线"));
    ASSERT_TRUE(Pump([&] { return env.view.posted.size() == 2; }));
    EXPECT_EQ(env.view.posted, (std::vector<UINT>{30001, 1385}));
    EXPECT_FALSE(KillTimer(env.view.GetViewWindow(), 1));  // already stopped

    // Command 3 without a text: a new trading day clears every stock and disconnects.
    stock->m_fValue[2] = 12.5f;
    // The flag is set to 0 and the price to 12.5 beforehand, so that the 1 and the 0.0 expected
    // below can only come from the command.
    g_IniChangeDayFlag = 0;
    const uint32_t day = stockdb::TradingDaySerial();
    // The empty text makes the difference: the same command with a text was only shown and left
    // the connection up.
    server.Broadcast(CDataSocket::kTypeServerCommand, 0, quotesim::ServerCommandBody(3, ""));
    ASSERT_TRUE(Pump([&] { return socket->m_bConnected == 0; }));
    EXPECT_EQ(g_IniChangeDayFlag, 1);
    EXPECT_FLOAT_EQ(stock->m_fValue[2], 0.0f);
    EXPECT_NE(stockdb::TradingDaySerial(), day) << "a new trading day is counted";
}

TEST_F(DataSocketTest, ReviewDataReachesTheStocksHolder) {
    Start();
    ASSERT_TRUE(LogIn());
    const auto id = static_cast<LONG>(market.Stocks()[10].id);
    CStock* stock = g_MyGetStock(id);
    ASSERT_NE(stock, nullptr);
    DeleteFile(stock->GetReplayFilePath());  // a replay saved by an earlier run would be loaded
    // RequestData returns the base type, and the cast also checks that a review holder was made.
    // The count must start at 0, or the two records awaited below would prove nothing.
    auto* holder = dynamic_cast<CReviewData*>(stock->RequestData(EM_DATA_REVIEW, EM_PERIOD_DAY));
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->m_nCount, 0);

    // Sent ahead of the valid frame, so that by the time the holder has its records the unknown id
    // has been handled too. The connection check at the end shows that it did no harm.
    server.Broadcast(CDataSocket::kTypeReviewData, 0, quotesim::ReviewDataBody(999999, 2));  // unknown stock
    server.Broadcast(CDataSocket::kTypeReviewData, 0, quotesim::ReviewDataBody(static_cast<uint32_t>(id), 2));
    ASSERT_TRUE(Pump([&] { return holder->m_nCount == 2; }));
    DWORD time = 0;
    // Record gives raw bytes, so the time is copied out rather than read through a DWORD pointer.
    // Index 1 is the second of the two records.
    std::memcpy(&time, holder->Record(1), 4);
    EXPECT_EQ(time, 93001u);
    EXPECT_EQ(holder->m_head[4], 4u);
    EXPECT_EQ(socket->m_bConnected, 1);
    // Gives back the holder obtained from RequestData.
    stock->FreeData(holder);
}

TEST_F(DataSocketTest, StockHoldersRequestThroughTheQuoteSocketInterface) {
    Start();
    ASSERT_TRUE(LogIn());
    // The pointer is static so that the resolver below can use it without capturing anything. It
    // is set again on each run of the test because the fixture's socket differs.
    static CDataSocket* s_socket;
    s_socket = socket.get();
    stockdb::SetQuoteSocketOfView([](CChildView*) -> stockdb::QuoteSocket* { return s_socket; });
    CDataMng::m_pChildView = env.view.AsChildView();
    CStock* stock = g_MyGetStock(static_cast<LONG>(market.Stocks()[3].id));
    ASSERT_NE(stock, nullptr);
    CDataMng* holder = stock->RequestData(EM_DATA_REVIEW, EM_PERIOD_DAY);
    ASSERT_NE(holder, nullptr);
    holder->GetData();
    ASSERT_TRUE(WaitForType(CDataSocket::kTypeReviewData));
    const quotesim::Frame request = Received(CDataSocket::kTypeReviewData)[0];
    // The request carries the holder's own data id, which is also the id its slot is found under
    // in the session.
    EXPECT_EQ(request.head.dataId, static_cast<uint32_t>(holder->m_nDataID));
    LONG stockId = 0;
    // The body starts with the stock id in the byte order of the wire, so it goes through the
    // codec before it is compared.
    g_MyBuf2Int(&stockId, request.body.data(), 4);
    EXPECT_EQ(stockId, stock->GetID());
    // The last release cancels the subscription.
    const DWORD id = static_cast<DWORD>(holder->m_nDataID);
    // The id was copied before this call because the holder must not be used after its last
    // release. A message of type 0 with that id is the cancel, and the session's slot goes with
    // it.
    stock->FreeData(holder);
    ASSERT_TRUE(WaitForType(0));
    EXPECT_EQ(Received(0)[0].head.dataId, id);
    EXPECT_EQ(socket->GetCommDataByID(id), nullptr);
    // The resolver and the view pointer are global. They are reset so that later code does not
    // reach this test's socket and view through them.
    stockdb::SetQuoteSocketOfView(nullptr);
    CDataMng::m_pChildView = nullptr;
}

TEST_F(DataSocketTest, StockHoldersReachTheSessionFromItsStart) {
    // Nothing but the session itself makes it reachable: no view installs a resolver.
    stockdb::SetQuoteSocketOfView(nullptr);
    Start();
    ASSERT_TRUE(LogIn());
    CDataMng::m_pChildView = env.view.AsChildView();
    // With no resolver installed, this lookup can only succeed through what the session registered
    // itself.
    EXPECT_EQ(stockdb::QuoteSocketOf(CDataMng::m_pChildView), socket.get());
    CStock* stock = g_MyGetStock(static_cast<LONG>(market.Stocks()[5].id));
    ASSERT_NE(stock, nullptr);
    CDataMng* holder = stock->RequestData(EM_DATA_REVIEW, EM_PERIOD_DAY);
    ASSERT_NE(holder, nullptr);
    const DWORD id = static_cast<DWORD>(holder->m_nDataID);
    holder->GetData();
    ASSERT_TRUE(WaitForType(CDataSocket::kTypeReviewData));
    EXPECT_EQ(Received(CDataSocket::kTypeReviewData)[0].head.dataId, id);
    // The last release sends the cancel.
    stock->FreeData(holder);
    ASSERT_TRUE(WaitForType(0));
    EXPECT_EQ(Received(0)[0].head.dataId, id);
    EXPECT_EQ(socket->GetCommDataByID(id), nullptr);
    // A session that is gone is no longer handed out.
    socket.reset();
    // The socket is destroyed only after the cancel has been seen, since sending the cancel needed
    // it. The view pointer is still set here, so the null comes from the missing session.
    EXPECT_EQ(stockdb::QuoteSocketOf(CDataMng::m_pChildView), nullptr);
    CDataMng::m_pChildView = nullptr;
}

TEST_F(DataSocketTest, CompressedRepliesAreInflatedOrDropped) {
    const std::string plain(5000, 'q');
    const std::string packed = quotesim::Compress(plain);
    // The last two arguments of Send mark the body as compressed and state its unpacked size. Only
    // "good" states the true 5000; "huge" claims 106497, "short" one byte too few, and "broken" is
    // no zlib data at all.
    server.OnMessage(kDataSocketTestViewType, [packed](quotesim::Session& s, const quotesim::Frame& request) {
        const uint32_t id = request.head.dataId;
        if (request.body == "good") s.Send(kDataSocketTestViewType, id, packed, 1, 5000);
        if (request.body == "huge") s.Send(kDataSocketTestViewType, id, packed, 1, 0x1A001);
        if (request.body == "short") s.Send(kDataSocketTestViewType, id, packed, 1, 4999);
        if (request.body == "broken") s.Send(kDataSocketTestViewType, id, "not a zlib stream", 1, 5000);
    });
    Start();
    ASSERT_TRUE(LogIn());
    std::vector<CCommData*> bad;
    // The faulty replies are asked for first. When the good one has arrived, the others have
    // already been through the session, and their slots can be checked without a further wait.
    for (const char* what : {"huge", "short", "broken"})
        bad.push_back(Request(g_MyGetControlID(), kDataSocketTestViewType, what));
    CCommData* good = Request(g_MyGetControlID(), kDataSocketTestViewType, "good");
    ASSERT_TRUE(Pump([&] { return good->m_bRecv == 1; }));
    EXPECT_EQ(good->m_nRecvLen, 5000u);
    EXPECT_EQ(std::string(good->m_pRecvBuf, good->m_nRecvLen), plain);
    for (CCommData* slot : bad) EXPECT_EQ(slot->m_bRecv, 0);
    // The view is told about the good reply alone.
    EXPECT_EQ(env.view.procData, 1);
    EXPECT_EQ(socket->m_bConnected, 1);
}

TEST_F(DataSocketTest, MalformedSessionRepliesChangeNothing) {
    Start();
    ASSERT_TRUE(LogIn());
    // These values are taken after the login, so any effect of the bad frames below shows as a
    // difference.
    const LONG date = g_MySystemDate;
    const INT_PTR stocks = g_MyStocksArray.GetSize();
    const int requests = env.view.requestData;

    // Code-list records that run past their frame, a short time reply, an empty login reply.
    std::string list =
        quotesim::CodeListBodies({{1888888, "新股", 10.0f}, {1888889, "新股二", 11.0f}}, 10)[0];
    // Cuts into the price that ends the second record. The first record, 1888888, is complete, but
    // it must not be stored either: the frame is taken whole or not at all.
    list.resize(list.size() - 3);
    server.Broadcast(CDataSocket::kTypeCodeList, 0, list);
    server.Broadcast(CDataSocket::kTypeTime, 0, std::string(11, '\x01'));
    server.Broadcast(CDataSocket::kTypeLogin, 0, "");
    // A code-list frame without room for its count, a review reply without room for its stock id.
    server.Broadcast(CDataSocket::kTypeCodeList, 0, std::string(5, '\0'));
    // One byte less than the four that a stock id needs.
    server.Broadcast(CDataSocket::kTypeReviewData, 0, std::string(3, '\x01'));
    // A code-list record with an over-long name is cut to 21 bytes on a character boundary.
    std::string longName = "一二三四五六七八九十甲乙丙";  // 26 bytes
    // The body is three 16-bit head fields, the last being the record count, then id, name length,
    // name and price. It is valid apart from the long name, and as the last frame sent it also
    // marks the point where the bad ones have been handled.
    server.Broadcast(CDataSocket::kTypeCodeList, 0,
                     quotesim::BodyWriter(quotesim::ByteOrder::Big)
                         .U16(1)
                         .U16(0)
                         .U16(1)
                         .U32(1777777)
                         .U8(static_cast<uint8_t>(longName.size()))
                         .Bytes(longName)
                         .F32(3.5f)
                         .Take());
    ASSERT_TRUE(Pump([&] { return g_MyGetStock(1777777) != nullptr; }));
    // A cut at 21 bytes would split the eleventh two-byte character, so ten characters, 20 bytes,
    // remain.
    EXPECT_EQ(g_MyGetStock(1777777)->GetName(), "一二三四五六七八九十");
    EXPECT_EQ(g_MyGetStock(1888888), nullptr);
    EXPECT_EQ(g_MyStocksArray.GetSize(), stocks + 1);
    EXPECT_EQ(g_MySystemDate, date);
    EXPECT_EQ(socket->m_bConnected, 1);
    EXPECT_EQ(env.view.requestData, requests + 1);  // the one well-formed list completed
}

// A login reply may end inside its texts: each text keeps what the reply holds of it.
TEST_F(DataSocketTest, LoginReplyCutInsideItsTextsKeepsWhatItHolds) {
    Start();
    ASSERT_TRUE(LogIn());
    const std::string full = quotesim::LoginReplyBody(false, "AID=58|VT=702", "盘后公告");
    struct Case {
        size_t length;
        const char* extension;
        const char* notice;
    };
    // The reply is one leading byte, 512 bytes of extension text, then the notice. A length of 1 +
    // 6 ends right after "AID=58"; 1 + 512 + 4 leaves the notice two characters of two bytes each.
    const Case cases[] = {
        {1 + 6, "AID=58", ""},
        {1 + 512, "AID=58|VT=702", ""},
        {1 + 512 + 4, "AID=58|VT=702", "盘后"},
        {full.size(), "AID=58|VT=702", "盘后公告"},
    };
    for (const Case& c : cases) {
        // Both texts start as "old", so an expected empty notice proves that the buffer was
        // overwritten and not just left alone.
        std::snprintf(g_MyExtStr, sizeof g_MyExtStr, "%s", "old");
        std::snprintf(g_MySysPopInfo, sizeof g_MySysPopInfo, "%s", "old");
        server.Broadcast(CDataSocket::kTypeLogin, 0, full.substr(0, c.length));
        ASSERT_TRUE(Pump([] { return std::strcmp(g_MyExtStr, "old") != 0; })) << c.length;
        EXPECT_STREQ(g_MyExtStr, c.extension) << c.length;
        EXPECT_STREQ(g_MySysPopInfo, c.notice) << c.length;
    }
    EXPECT_EQ(g_MyAgentID, 58);
    EXPECT_EQ(socket->m_bConnected, 1);
}

TEST_F(DataSocketTest, EachReplyHasExactlyOneConsumer) {
    // Static, so that the hooks below can write to it without a capture; it is emptied for a
    // repeated run.
    static std::vector<std::string> told;
    told.clear();
    // Starts from the hooks in force and replaces two of them, so the rest keep working.
    datalink::SessionHooks hooks = datalink::GetSessionHooks();
    hooks.smallHisQuotes = [](CSmallHisQuotesDlg*, DWORD id) {
        told.push_back("history " + std::to_string(id));
        return id % 2 == 0;  // the dialog's requests have even ids here
    };
    hooks.condStocks = [](CCondStocks*) { told.push_back("selection"); };
    datalink::SetSessionHooks(hooks);
    // The address only serves as a non-null pointer. It is no dialog and must not be dereferenced;
    // the hook ignores it. The selection pointer added below is the same kind of marker.
    g_MypSmallHisQuotesDlg = reinterpret_cast<CSmallHisQuotesDlg*>(&told);
    server.OnMessage(kDataSocketTestViewType,
                     [](quotesim::Session& s, const quotesim::Frame& r) { s.Reply(r, "reply"); });
    Start();
    socket->AddCondStocks(reinterpret_cast<CCondStocks*>(&told));
    ASSERT_TRUE(LogIn());

    DWORD even = static_cast<DWORD>(g_MyGetControlID());
    // If the first id is odd, the next one is taken, which is even as long as ids go up by one.
    if (even % 2) even = static_cast<DWORD>(g_MyGetControlID());
    const DWORD odd = static_cast<DWORD>(g_MyGetControlID()) | 1u;
    CCommData* mine = Request(even, kDataSocketTestViewType);
    // The first reply is awaited before the second request is sent, which fixes the order of the
    // entries in told.
    ASSERT_TRUE(Pump([&] { return mine->m_bRecv == 1; }));
    CCommData* theirs = Request(odd, kDataSocketTestViewType);
    ASSERT_TRUE(Pump([&] { return theirs->m_bRecv == 1; }));
    // Unknown ids are dropped without telling anyone.
    server.Broadcast(kDataSocketTestViewType, 29999, "nobody's");
    // A dropped reply gives nothing to wait for, so the loop simply runs for a while to let it
    // arrive.
    PumpFor(50);
    // The even reply stops at the history hook, which claims it. The odd one is offered there
    // first, is declined and then goes on to the selection.
    EXPECT_EQ(told, (std::vector<std::string>{"history " + std::to_string(even),
                                              "history " + std::to_string(odd), "selection"}));
    // Two replies were received, but the view was told of only one.
    EXPECT_EQ(env.view.procData, 1);
    g_MypSmallHisQuotesDlg = nullptr;
}

}  // namespace

namespace {

// A box of the sessions (a refused login, a refused proxy) belongs to the window the person
// uses, the login dialog while it runs: it stays above that dialog and the dialog waits for it.
TEST(SessionBoxTest, ABoxOfTheSessionsBelongsToTheWindowInUse) {
    // The hooks are global, so the whole set is saved here and put back at the end.
    const datalink::SessionHooks saved = datalink::GetSessionHooks();
    datalink::SessionHooks hooks = saved;
    hooks.messageBox = nullptr;  // the program's own box, not the tests' list
    datalink::SetSessionHooks(hooks);
    CWnd dialog;
    ASSERT_TRUE(
        dialog.CreateEx(0, nullptr, "login", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    ::SetActiveWindow(dialog.GetSafeHwnd());
    // Answers the box with OK at once; a modal box would otherwise wait for a person and hold up
    // the test.
    platform::ui::ScopedMessageBoxResponder answer([](const platform::ui::MessageBoxInfo&) { return IDOK; });
    // Discards boxes logged by earlier tests, so that the single entry expected below is this one.
    platform::ui::TakeMessageBoxLog();
    datalink::ShowMessageBox("用户名或密码错误");
    const auto boxes = platform::ui::TakeMessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, dialog.GetSafeHwnd());
    dialog.DestroyWindow();
    datalink::SetSessionHooks(saved);
}

}  // namespace
