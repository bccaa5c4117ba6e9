/*
 * Sets up the loopback sockets that the network tests connect to: a port that refuses, a port
 * whose accept queue is filled, and a connected TCP pair. Ports are chosen by the kernel and read
 * back before a client connects, so tests never compete for a fixed number. A descriptor of -1
 * means "not open", and CloseIfOpen puts that value back, so teardown also works on a fixture that
 * was only partly built.
 */
#include "NetTestSupport.h"

#include "tests/support/TestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace nettest {
namespace {

int ListenLoopback(int backlog, uint16_t& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still zero here, so bind picks a free one; getsockname must come after it to
    // learn which.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

int ConnectNonBlocking(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    return fd;
}

}  // namespace

void CloseIfOpen(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

uint16_t ClosedPort() {
    return testsupport::RefusingLoopbackPort();
}

Blackhole::Blackhole() {
    m_listener = ListenLoopback(0, m_port);
    // Two connections fill the queue of a listener with backlog 0; later ones get no answer.
    m_filler[0] = ConnectNonBlocking(m_port);
    m_filler[1] = ConnectNonBlocking(m_port);
    // The filler connects return before their handshakes end, so give the kernel time to queue
    // them before a test connects.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

Blackhole::~Blackhole() {
    CloseIfOpen(m_filler[0]);
    CloseIfOpen(m_filler[1]);
    CloseIfOpen(m_listener);
}

SocketPair MakeConnectedPair() {
    SocketPair pair;
    uint16_t port = 0;
    int listener = ListenLoopback(1, port);
    if (listener < 0) return pair;
    pair.client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // One thread can do both ends: the kernel completes the handshake into the listener's backlog,
    // so connect returns before accept is called.
    if (::connect(pair.client, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        pair.server = ::accept(listener, nullptr, nullptr);
    }
    ::close(listener);
    return pair;
}

}  // namespace nettest
