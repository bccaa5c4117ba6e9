// CAsyncSocket through the message loop of the creating thread, against quotesim peers.
#include "platform/net/AsyncSocket.h"

#include "NetTestSupport.h"
#include "platform/user/MessageLoop.h"
#include "tools/quotesim/FrameServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using quotesim::ByteOrder;
using quotesim::FrameHeader;

// An upper limit, not a delay: Pump returns as soon as its condition holds, so a passing test
// doesn't wait this long.
constexpr int kWaitMs = 5000;

// Only the type and data id are set and the other header fields keep their defaults, so equal
// arguments give equal bytes. The tests rely on this when they compare an echoed reply with a
// second call of this function.
std::string Frame(uint16_t type, uint32_t dataId, std::string_view body) {
    FrameHeader head;
    head.type = type;
    head.dataId = dataId;
    return quotesim::EncodeFrame(head, body, ByteOrder::Big);
}

// Runs the loop until done or the time is up, looking at `done` at least every 10 ms (a
// notification handled while the loop polls its descriptors does not end a long wait by itself).
bool Pump(const std::function<bool()>& done, int timeoutMs = kWaitMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is looked at before the clock, so one that comes true in the last slice still
    // counts as success. A condition that is always false makes this a plain run of the loop for
    // timeoutMs, which the tests use to show that nothing more arrives.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        platform::ui::PumpUntil(done, 10);
    }
    return true;
}

// Records every notification, with the thread it came on.
class RecordingSocket : public CAsyncSocket {
public:
    // Note appends to events and errors together, so errors[i] belongs to events[i].
    std::vector<std::string> events;
    std::vector<int> errors;
    std::string received;
    // Taken where the object is constructed, so construct it on the thread that will run the loop.
    std::thread::id thread = std::this_thread::get_id();
    bool otherThread = false;
    int sends = 0;
    int receives = 0;
    bool closed = false;
    std::string toSend;  // sent on the first write notification

protected:
    void Note(const char* what, int error) {
        events.push_back(what);
        errors.push_back(error);
        otherThread = otherThread || std::this_thread::get_id() != thread;
    }
    void OnConnect(int error) override { Note("connect", error); }
    // Sends at most once per notification and keeps what Send did not take in toSend, for the next
    // write notification.
    void OnSend(int error) override {
        Note("send", error);
        ++sends;
        if (!toSend.empty()) {
            int n = Send(toSend.data(), static_cast<int>(toSend.size()));
            if (n > 0) toSend.erase(0, static_cast<size_t>(n));
        }
    }
    // Reads once per notification, up to 8192 bytes. A longer reply needs further notifications,
    // and a result of 0 or SOCKET_ERROR leaves `received` as it was.
    void OnReceive(int error) override {
        Note("receive", error);
        ++receives;
        char buffer[8192];
        int n = Receive(buffer, sizeof buffer);
        if (n > 0) received.append(buffer, static_cast<size_t>(n));
    }
    void OnClose(int error) override {
        Note("close", error);
        closed = true;
    }
};

class AsyncSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Echo: the reply carries the request body.
        m_server.OnMessage(2000, [](quotesim::Session& s, const quotesim::Frame& f) { s.Reply(f, f.body); });
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the port
        // without checking the server again.
        ASSERT_TRUE(m_server.Start());
    }
    quotesim::FrameServer m_server{quotesim::FrameFlavor::Quote};
};

TEST_F(AsyncSocketTest, ConnectSendReceiveCloseWithAPeerThatSendsInPieces) {
    // 60 bytes in pieces of 12 with 20 ms pauses: the bytes arrive over several notifications.
    ASSERT_TRUE(m_server.AddFault("split 12 pause=20"));
    // The server's close after the request is what ends the wait for `closed` below; the socket
    // itself never closes the connection here.
    ASSERT_TRUE(m_server.AddFault("close type=2000"));
    RecordingSocket socket;
    ASSERT_TRUE(socket.Create(0, SOCK_STREAM, CAsyncSocket::kAllEvents));
    std::string body(40, 'q');
    socket.toSend = Frame(2000, 11, body);
    // The connect is only under way when the call returns. FALSE with WSAEWOULDBLOCK is the normal
    // answer, and the outcome comes later through OnConnect.
    EXPECT_FALSE(socket.Connect("127.0.0.1", m_server.Port()));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    EXPECT_TRUE(socket.events.empty());  // nothing before the loop runs

    ASSERT_TRUE(Pump([&] { return socket.closed; }));
    EXPECT_FALSE(socket.otherThread);
    // Connect, send, a receive and close make at least four. This is fatal because the lines below
    // index the vector.
    ASSERT_GE(socket.events.size(), 4u);
    EXPECT_EQ(socket.events[0], "connect");
    EXPECT_EQ(socket.errors[0], 0);
    EXPECT_EQ(socket.events[1], "send");
    EXPECT_EQ(socket.events.back(), "close");
    EXPECT_EQ(socket.errors.back(), 0);
    EXPECT_EQ(socket.sends, 1);
    // The 60 bytes leave as five pieces of 12, but pieces may be joined before the loop looks, so
    // the exact number of notifications is not fixed.
    EXPECT_GE(socket.receives, 2);
    EXPECT_EQ(socket.received, Frame(2000, 11, body));
    // Nothing after the close.
    size_t count = socket.events.size();
    Pump([] { return false; }, 50);
    EXPECT_EQ(socket.events.size(), count);
}

TEST_F(AsyncSocketTest, SelectingWriteAgainBringsAnotherSendNotification) {
    RecordingSocket socket;
    ASSERT_TRUE(socket.Create());
    // The result is not checked: the first write notification below shows that the connection is
    // up.
    socket.Connect("localhost", m_server.Port());
    ASSERT_TRUE(Pump([&] { return socket.sends == 1; }));
    // An idle connection gets no more write notifications ...
    Pump([] { return false; }, 50);
    EXPECT_EQ(socket.sends, 1);
    // ... until the events are selected again.
    ASSERT_TRUE(socket.AsyncSelect(FD_READ | FD_WRITE | FD_CLOSE));
    ASSERT_TRUE(Pump([&] { return socket.sends == 2; }));
    // Selecting again replaces the set of events. Without FD_WRITE the new selection brings no
    // write notification, so the count stays at 2.
    ASSERT_TRUE(socket.AsyncSelect(FD_READ | FD_CLOSE));
    Pump([] { return false; }, 50);
    EXPECT_EQ(socket.sends, 2);
    EXPECT_FALSE(socket.otherThread);
}

TEST_F(AsyncSocketTest, ASendThatWouldBlockBringsASendNotificationOnceThereIsRoom) {
    // A peer that accepts and reads only when told to.
    std::atomic<bool> drain{false};
    std::atomic<bool> done{false};
    CAsyncSocket listener;
    // An event mask of 0 asks for no notifications; the test takes the connection itself with
    // ::accept.
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, 0, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    sockaddr_in address{};
    int length = sizeof address;
    ASSERT_TRUE(listener.GetSockName(reinterpret_cast<SOCKADDR*>(&address), &length));

    RecordingSocket socket;
    ASSERT_TRUE(socket.Create());
    socket.Connect("127.0.0.1", ntohs(address.sin_port));
    ASSERT_TRUE(Pump([&] { return socket.sends == 1; }));
    // Done after the client's first write notification, when the connection is established and
    // there is one to take.
    int peer = ::accept(listener.m_hSocket, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    std::string block(65536, 'b');
    int n = 0;
    // The peer reads nothing yet, so the loop fills the buffers on both sides until Send refuses.
    // The last error is checked right after it, before another socket call can change it.
    int sent = 0;
    while ((n = socket.Send(block.data(), static_cast<int>(block.size()))) > 0) sent += n;
    ASSERT_EQ(n, SOCKET_ERROR);
    ASSERT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    // Until `drain` is set the thread only sleeps. Afterwards it reads without pause while there
    // is data; MSG_DONTWAIT brings it back to look at `done` when there is none.
    std::thread reader([&] {
        char buffer[65536];
        while (!done) {
            if (drain && ::recv(peer, buffer, sizeof buffer, MSG_DONTWAIT) > 0) continue;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    Pump([] { return false; }, 50);
    EXPECT_EQ(socket.sends, 1);  // still full
    drain = true;
    // Not fatal on purpose: returning here would destroy a thread that is still joinable, which
    // ends the whole program. `done` must be set and the thread joined first.
    EXPECT_TRUE(Pump([&] { return socket.sends == 2; }));
    done = true;
    reader.join();
    ::close(peer);
    EXPECT_GT(sent, 0);
}

TEST_F(AsyncSocketTest, AnotherThreadSendsOnTheRawHandleWhileTheOwnerReceives) {
    RecordingSocket socket;
    // FD_WRITE is left out because the owner sends nothing; the other thread finds out about a
    // full buffer from send itself.
    ASSERT_TRUE(socket.Create(0, SOCK_STREAM, FD_READ | FD_CONNECT | FD_CLOSE));
    socket.Connect("127.0.0.1", m_server.Port());
    ASSERT_TRUE(Pump([&] { return !socket.events.empty(); }));
    ASSERT_EQ(socket.errors[0], 0);

    // Frame i has i % 50 body bytes of the letter 'a' + i % 26: frame 0 is empty, frame 60 is ten
    // times 'i'. Lost, doubled or reordered bytes therefore show in the comparison.
    constexpr int kFrames = 200;
    std::string expected;
    for (int i = 0; i < kFrames; ++i)
        expected += Frame(2000, static_cast<uint32_t>(i), std::string(i % 50, 'a' + i % 26));
    // The sender works with a copy of the handle and never touches the socket object, which stays
    // with the loop's thread.
    SOCKET raw = socket.m_hSocket;
    std::atomic<bool> failed{false};
    std::thread sender([&] {
        for (int i = 0; i < kFrames; ++i) {
            std::string frame = Frame(2000, static_cast<uint32_t>(i), std::string(i % 50, 'a' + i % 26));
            size_t offset = 0;
            // A send may take only part of a frame, so the loop goes on from offset. Starting the
            // next frame early would break the stream's framing.
            while (offset < frame.size()) {
                int n = send(raw, frame.data() + offset, static_cast<int>(frame.size() - offset), 0);
                if (n > 0) {
                    offset += static_cast<size_t>(n);
                } else if (WSAGetLastError() == WSAEWOULDBLOCK) {
                    // The buffer is full: try again while the owner's loop takes in the echoes and
                    // makes room.
                    std::this_thread::yield();
                } else {
                    failed = true;
                    return;
                }
            }
        }
    });
    // The result is kept and asserted only after the join, since a fatal assertion here would
    // leave the sender joinable.
    bool complete = Pump([&] { return socket.received.size() >= expected.size(); });
    sender.join();
    EXPECT_FALSE(failed);
    ASSERT_TRUE(complete);
    EXPECT_EQ(socket.received, expected);
    EXPECT_FALSE(socket.otherThread);
}

TEST_F(AsyncSocketTest, AFailedConnectIsReportedThroughTheLoopOnly) {
    RecordingSocket socket;
    ASSERT_TRUE(socket.Create());
    EXPECT_FALSE(socket.Connect("127.0.0.1", nettest::ClosedPort()));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    ASSERT_TRUE(Pump([&] { return !socket.events.empty(); }));
    // More time for a second notification, so that the count of one below means something.
    Pump([] { return false; }, 50);
    ASSERT_EQ(socket.events.size(), 1u);
    EXPECT_EQ(socket.events[0], "connect");
    EXPECT_EQ(socket.errors[0], WSAECONNREFUSED);

    // A name that does not resolve fails at once, as the class library does.
    RecordingSocket unnamed;
    ASSERT_TRUE(unnamed.Create());
    EXPECT_FALSE(unnamed.Connect("no-such-host.invalid", 80));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEINVAL);
}

// A socket that deletes itself when the connection closes, as session objects may.
class SelfDeleting : public RecordingSocket {
public:
    explicit SelfDeleting(bool* gone) : m_gone(gone) {}

protected:
    // The first receive notification closes and deletes the object inside its own handler. No
    // member may be touched after the delete, and the caller of the handler must not use the
    // object either.
    void OnReceive(int error) override {
        RecordingSocket::OnReceive(error);
        Close();
        delete this;
    }
    // Not public, so the object can only live on the heap and end itself. The flag lies outside
    // the object because the test reads it afterwards.
    ~SelfDeleting() override { *m_gone = true; }

private:
    bool* m_gone;
};

TEST_F(AsyncSocketTest, HandlersMayCloseOrDeleteTheSocket) {
    bool gone = false;
    auto* socket = new SelfDeleting(&gone);
    ASSERT_TRUE(socket->Create());
    socket->toSend = Frame(2000, 1, "x");
    socket->Connect("127.0.0.1", m_server.Port());
    ASSERT_TRUE(Pump([&] { return gone; }));
    Pump([] { return false; }, 50);  // nothing reaches the deleted object
}

class AcceptingSocket : public CAsyncSocket {
public:
    RecordingSocket accepted;
    int accepts = 0;

protected:
    // Takes the connection into the one `accepted` member, so this class serves a test with a
    // single client.
    void OnAccept(int error) override {
        ++accepts;
        if (error == 0) Accept(accepted);
    }
};

TEST_F(AsyncSocketTest, ListenAcceptAndTheAcceptedSocketsNotifications) {
    AcceptingSocket listener;
    // The listener itself has no data to read or write; those events are selected for the socket
    // it accepts.
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, FD_ACCEPT | FD_READ | FD_WRITE | FD_CLOSE, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    CString address;
    UINT port = 0;
    // Created with port 0, the listener gets a free port from the system, which must be asked for
    // before a client can connect.
    ASSERT_TRUE(listener.GetSockName(address, port));
    EXPECT_EQ(address, "127.0.0.1");

    // The connection is made before the loop runs and waits in the listen queue until OnAccept
    // takes it.
    int client = quotesim::ConnectLoopback(static_cast<uint16_t>(port), 2000);
    ASSERT_GE(client, 0);
    ASSERT_TRUE(Pump([&] { return listener.accepted.m_hSocket != INVALID_SOCKET; }));
    EXPECT_EQ(listener.accepts, 1);
    // The accepted socket has the listener's events: it may send at once and hears the client.
    ASSERT_TRUE(Pump([&] { return listener.accepted.sends == 1; }));
    ASSERT_EQ(::send(client, "hi", 2, 0), 2);
    ASSERT_TRUE(Pump([&] { return listener.accepted.received == "hi"; }));
    CString peer;
    UINT peerPort = 0;
    ASSERT_TRUE(listener.accepted.GetPeerName(peer, peerPort));
    EXPECT_EQ(peer, "127.0.0.1");
    EXPECT_NE(peerPort, 0u);
    ::close(client);
    ASSERT_TRUE(Pump([&] { return listener.accepted.closed; }));
    EXPECT_FALSE(listener.accepted.otherThread);
    EXPECT_EQ(listener.accepts, 1);
}

}  // namespace
