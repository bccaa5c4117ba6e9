// Blocking sockets used the Windows way: error codes, time-outs in milliseconds, select
// without a descriptor count, per-thread host lookup, keep-alive values.
#include "platform/net/Winsock.h"

#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    return a;
}

// Every test runs between WSAStartup and WSACleanup. The pair starts as -1 on both ends, so a test
// that opens no pair, or has already closed one end with CloseIfOpen, passes through TearDown
// without a second close.
class WinsockTest : public ::testing::Test {
protected:
    void SetUp() override {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
        EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
    }
    void TearDown() override {
        nettest::CloseIfOpen(m_pair.client);
        nettest::CloseIfOpen(m_pair.server);
        WSACleanup();
    }
    nettest::SocketPair m_pair;
};

// WSAGetLastError translates the current errno, so setting errno by hand is enough to drive the
// table. The mapping is not one to one: EWOULDBLOCK and EINPROGRESS both give 10035, and EPIPE and
// ECONNRESET both give 10054.
TEST_F(WinsockTest, ErrorCodesHaveTheirWindowsValues) {
    struct Case {
        int err;
        int wsa;
    } cases[] = {
        {EWOULDBLOCK, 10035},
        {EINPROGRESS, 10035},
        {ECONNREFUSED, 10061},
        {ETIMEDOUT, 10060},
        {ECONNRESET, 10054},
        {ENOTCONN, 10057},
        {EHOSTUNREACH, 10065},
        {ENOTSOCK, 10038},
        {EPIPE, 10054},
        {EADDRINUSE, 10048},
        {0, 0},
    };
    for (const Case& c : cases) {
        errno = c.err;
        EXPECT_EQ(WSAGetLastError(), c.wsa) << c.err;
    }
    // What WSASetLastError stores reads back unchanged, also without an errno equivalent.
    for (int code : {WSAEWOULDBLOCK, WSAECONNREFUSED, WSAHOST_NOT_FOUND, WSAEINPROGRESS, WSANOTINITIALISED}) {
        WSASetLastError(code);
        EXPECT_EQ(WSAGetLastError(), code);
    }
}

// A refusal must look the same through plain connect and through ConnectWithTimeout, and must not
// be turned into a time-out by the latter.
TEST_F(WinsockTest, BlockingConnectToAClosedPortIsRefused) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(s, INVALID_SOCKET);
    sockaddr_in to = Loopback(nettest::ClosedPort());
    EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    closesocket(s);

    // A fresh socket keeps the first failed connect from influencing the second attempt; the
    // refusing address is used again.
    s = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(platform::ConnectWithTimeout(s, reinterpret_cast<sockaddr*>(&to), sizeof to, 2000),
              SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    closesocket(s);
}

// The full accept queue leaves the handshake unanswered, so only the 200 ms limit can end this
// connect.
TEST_F(WinsockTest, ConnectTimeOutGivesTimedOutAndKeepsBlockingMode) {
    nettest::Blackhole hole;
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to = Loopback(hole.Port());
    auto start = Clock::now();
    EXPECT_EQ(platform::ConnectWithTimeout(s, reinterpret_cast<sockaddr*>(&to), sizeof to, 200),
              SOCKET_ERROR);
    auto elapsed = Clock::now() - start;
    EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
    // The lower bound leaves 10 ms for timer granularity; the upper bound is wide enough for a
    // busy machine yet far below the system's own connect time-out.
    EXPECT_GE(elapsed, std::chrono::milliseconds(190));
    EXPECT_LT(elapsed, std::chrono::milliseconds(2000));
    // Callers go on to use the socket with blocking calls, so O_NONBLOCK must be clear again even
    // after a failed connect.
    EXPECT_EQ(::fcntl(s, F_GETFL, 0) & O_NONBLOCK, 0);
    // The abandoned attempt does not linger: a receive fails at once.
    char c;
    // The clock restarts so that the bound covers the receive alone; a socket still connecting
    // could hold a blocking recv far longer than 500 ms.
    start = Clock::now();
    EXPECT_EQ(recv(s, &c, 1, 0), SOCKET_ERROR);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    closesocket(s);
}

// Windows passes SO_RCVTIMEO as a DWORD of milliseconds, where Linux takes a timeval. The test
// checks the value in both directions and then the wait it really causes.
TEST_F(WinsockTest, ReceiveTimeOutIsInMillisecondsAndReportsTimedOut) {
    m_pair = nettest::MakeConnectedPair();
    ASSERT_GE(m_pair.server, 0);
    DWORD timeout = 150;
    ASSERT_EQ(setsockopt(m_pair.client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
                         sizeof timeout),
              0);
    DWORD readBack = 0;
    int length = sizeof readBack;
    ASSERT_EQ(getsockopt(m_pair.client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&readBack), &length),
              0);
    // The system keeps time-outs in clock ticks, so the value read back may be a little larger.
    EXPECT_GE(readBack, 150u);
    EXPECT_LT(readBack, 170u);
    // The length comes back as the size of a DWORD, not of the native timeval.
    EXPECT_EQ(length, 4);

    char buffer[256];
    auto start = Clock::now();
    EXPECT_EQ(recv(m_pair.client, buffer, sizeof buffer, 0), SOCKET_ERROR);
    // Linux reports an expired receive time-out as EAGAIN, the same errno as an empty non-blocking
    // socket, so the two cases have to be told apart to give WSAETIMEDOUT here.
    EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(140));

    // A time-out does not spoil the connection: data sent afterwards still arrives on the same
    // socket.
    ASSERT_EQ(send(m_pair.server, "load", 4, 0), 4);
    EXPECT_EQ(recv(m_pair.client, buffer, sizeof buffer, 0), 4);
}

// With nothing sent yet, a non-blocking recv must give WSAEWOULDBLOCK, not WSAETIMEDOUT.
TEST_F(WinsockTest, NonBlockingModeThroughIoctlsocket) {
    m_pair = nettest::MakeConnectedPair();
    u_long on = 1;
    ASSERT_EQ(ioctlsocket(m_pair.client, FIONBIO, &on), 0);
    char buffer[16];
    EXPECT_EQ(recv(m_pair.client, buffer, sizeof buffer, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    ASSERT_EQ(send(m_pair.server, "abc", 3, 0), 3);
    u_long pending = 0;
    // Delivery is not instantaneous even on loopback, so FIONREAD is polled up to 100 times with 2
    // ms pauses, about 200 ms in all, until the three bytes are counted.
    for (int i = 0; i < 100 && pending == 0; ++i) {
        ioctlsocket(m_pair.client, FIONREAD, &pending);
        if (!pending) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(pending, 3u);
}

// On Linux, writing to a connection that the peer has closed raises SIGPIPE, which by default ends
// the process; reaching the assertions shows that send returned an error instead.
TEST_F(WinsockTest, SendingToAClosedPeerFailsWithoutEndingTheProcess) {
    m_pair = nettest::MakeConnectedPair();
    nettest::CloseIfOpen(m_pair.server);
    std::string block(65536, 'x');
    int result = 0;
    // The first send may still succeed, because the kernel accepts the data before the peer's
    // reset comes back. The pauses let that reset arrive, and a later send then fails.
    for (int i = 0; i < 50 && result != SOCKET_ERROR; ++i) {
        result = send(m_pair.client, block.data(), static_cast<int>(block.size()), 0);
        if (result != SOCKET_ERROR) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(result, SOCKET_ERROR);
    // The failure may be EPIPE or ECONNRESET depending on timing; both read as WSAECONNRESET.
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

// The first argument is 0 throughout, as Windows callers may pass it; the native call would then
// examine no descriptors at all.
TEST_F(WinsockTest, SelectIgnoresTheCountAndReportsAFailedConnectAsException) {
    m_pair = nettest::MakeConnectedPair();
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(m_pair.client, &readable);
    // The second field is in microseconds: 20000 is a 20 ms wait, which must expire with a result
    // of 0.
    timeval shortWait{0, 20000};
    EXPECT_EQ(select(0, &readable, nullptr, nullptr, &shortWait), 0);
    ASSERT_EQ(send(m_pair.server, "x", 1, 0), 1);
    // select overwrites its sets with the result, so after the time-out the socket has to be added
    // again.
    FD_ZERO(&readable);
    FD_SET(m_pair.client, &readable);
    timeval wait{2, 0};
    EXPECT_EQ(select(0, &readable, nullptr, nullptr, &wait), 1);
    EXPECT_TRUE(FD_ISSET(m_pair.client, &readable));

    // A non-blocking connect to a closed port: exception set, not writable.
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
    sockaddr_in to = Loopback(nettest::ClosedPort());
    EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(s, &writable);
    FD_SET(s, &failed);
    // The result counts one entry. Native select marks a refused connect as writable, which
    // Windows code would take for success, so it must move to the exception set.
    EXPECT_EQ(select(0, nullptr, &writable, &failed, &wait), 1);
    EXPECT_FALSE(FD_ISSET(s, &writable));
    EXPECT_TRUE(FD_ISSET(s, &failed));
    int error = 0;
    int length = sizeof error;
    EXPECT_EQ(getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length), 0);
    // The pending error read through SO_ERROR is translated too: 10061, not the errno value.
    EXPECT_EQ(error, WSAECONNREFUSED);
    closesocket(s);
}

TEST_F(WinsockTest, AddressHelpers) {
    // Addresses are in network byte order, hence the htonl around the expected value.
    EXPECT_EQ(inet_addr("127.0.0.1"), htonl(0x7F000001));
    // inet_addr parses dotted numbers only; a host name gives INADDR_NONE and needs gethostbyname.
    EXPECT_EQ(inet_addr("quotes.example"), INADDR_NONE);
    EXPECT_EQ(htons(0x1234), 0x3412);

    hostent* host = gethostbyname("localhost");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->h_addrtype, AF_INET);
    EXPECT_EQ(host->h_length, 4);
    in_addr first;
    // The address list holds plain char pointers, so the four bytes are copied out rather than
    // read through a cast.
    std::memcpy(&first, host->h_addr_list[0], sizeof first);
    EXPECT_EQ(first.s_addr, inet_addr("127.0.0.1"));

    // Each thread keeps its own answer.
    hostent* other = nullptr;
    // The thread is joined before the first answer is read again, so a buffer shared between
    // threads would by now hold 127.0.0.2.
    std::thread([&] { other = gethostbyname("127.0.0.2"); }).join();
    EXPECT_NE(other, host);
    std::memcpy(&first, host->h_addr_list[0], sizeof first);
    EXPECT_EQ(first.s_addr, inet_addr("127.0.0.1"));

    EXPECT_EQ(gethostbyname("no-such-host.invalid"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
}

// The structure carries on/off, idle time and interval in that order. Linux keeps the times in
// whole seconds, so 2500 ms is rounded up to 3 and 3000 ms is exactly 3.
TEST_F(WinsockTest, KeepAliveValuesInMillisecondsBecomeWholeSeconds) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    tcp_keepalive values{1, 2500, 3000};
    DWORD returned = 99;
    ASSERT_EQ(
        WSAIoctl(s, SIO_KEEPALIVE_VALS, &values, sizeof values, nullptr, 0, &returned, nullptr, nullptr), 0);
    int on = 0;
    int idle = 0;
    int interval = 0;
    // The checks call the native getsockopt, so they see what the kernel holds rather than a value
    // translated back.
    socklen_t length = sizeof(int);
    ::getsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &on, &length);
    ::getsockopt(s, IPPROTO_TCP, TCP_KEEPIDLE, &idle, &length);
    ::getsockopt(s, IPPROTO_TCP, TCP_KEEPINTVL, &interval, &length);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(idle, 3);
    EXPECT_EQ(interval, 3);
    // A control code that is not supported fails with an error of its own instead of being
    // silently accepted.
    EXPECT_EQ(WSAIoctl(s, 0x12345678, &values, sizeof values, nullptr, 0, &returned, nullptr, nullptr),
              SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEOPNOTSUPP);
    closesocket(s);
}

}  // namespace
