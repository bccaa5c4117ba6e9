#include "tools/quotesim/TcpListener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace quotesim {
namespace {

// Connection threads look at the stop flag at least this often.
constexpr int kPollSliceMs = 20;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void StopSignal::Raise() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_raised.store(true, std::memory_order_release);
    }
    m_cv.notify_all();
}

void StopSignal::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_raised.store(false, std::memory_order_release);
}

bool StopSignal::WaitFor(uint32_t ms) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Raised(); });
}

bool WaitReadable(int fd, uint32_t timeoutMs, const StopSignal& stop) {
    int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        if (stop.Raised()) return false;
        int64_t left = deadline - NowMs();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        int rc = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, kPollSliceMs)));
        if (rc < 0 && errno != EINTR) return false;
        if (rc > 0) return !stop.Raised();
    }
}

bool SendAll(int fd, std::string_view bytes, const StopSignal& stop) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        if (stop.Raised()) return false;
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, kPollSliceMs);
            continue;
        }
        return false;
    }
    return true;
}

long ReadSome(int fd, char* buffer, size_t max, uint32_t timeoutMs, const StopSignal& stop) {
    int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        int64_t left = deadline - NowMs();
        if (left <= 0 || !WaitReadable(fd, static_cast<uint32_t>(left), stop)) return -1;
        ssize_t n = ::recv(fd, buffer, max, MSG_DONTWAIT);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
    }
}

bool ReadExactly(int fd, size_t count, std::string& out, uint32_t timeoutMs, const StopSignal& stop) {
    out.clear();
    int64_t deadline = NowMs() + timeoutMs;
    char buffer[4096];
    while (out.size() < count) {
        int64_t left = deadline - NowMs();
        if (left <= 0) return false;
        long n = ReadSome(fd, buffer, std::min(sizeof buffer, count - out.size()),
                          static_cast<uint32_t>(left), stop);
        if (n <= 0) return false;
        out.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

int ConnectLoopbackAddress(uint32_t addressNetworkOrder, uint16_t port, uint32_t timeoutMs) {
    if ((ntohl(addressNetworkOrder) >> 24) != 127) return -1;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = addressNetworkOrder;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        if (errno != EINPROGRESS) {
            ::close(fd);
            return -1;
        }
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        if (::poll(&p, 1, static_cast<int>(timeoutMs)) != 1 ||
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            ::close(fd);
            return -1;
        }
    }
    int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

int ConnectLoopback(uint16_t port, uint32_t timeoutMs) {
    return ConnectLoopbackAddress(htonl(INADDR_LOOPBACK), port, timeoutMs);
}

TcpListener::~TcpListener() {
    Stop();
}

bool TcpListener::Start(uint16_t port, ConnectionFn fn, size_t maxConnections) {
    if (m_listenFd >= 0) return false;
    std::signal(SIGPIPE, SIG_IGN);
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(m_wakePipe, O_CLOEXEC) != 0) {
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_port = ntohs(address.sin_port);
    m_fn = std::move(fn);
    m_maxConnections = std::max<size_t>(maxConnections, 1);
    m_stop.Reset();
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void TcpListener::Stop() {
    if (m_listenFd < 0) return;
    m_stop.Raise();
    char wake = 1;
    [[maybe_unused]] ssize_t ignored = ::write(m_wakePipe[1], &wake, 1);
    if (m_acceptThread.joinable()) m_acceptThread.join();
    std::list<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& c : m_connections) ::shutdown(c->fd, SHUT_RDWR);
        connections.swap(m_connections);
    }
    for (auto& c : connections) {
        if (c->thread.joinable()) c->thread.join();
        ::close(c->fd);
    }
    ::close(m_listenFd);
    ::close(m_wakePipe[0]);
    ::close(m_wakePipe[1]);
    m_listenFd = -1;
    m_wakePipe[0] = m_wakePipe[1] = -1;
}

void TcpListener::ReapFinished() {
    std::list<std::unique_ptr<Connection>> finished;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if ((*it)->done.load()) {
                finished.push_back(std::move(*it));
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& c : finished) {
        if (c->thread.joinable()) c->thread.join();
        ::close(c->fd);
    }
}

void TcpListener::AcceptLoop() {
    for (;;) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        int rc = ::poll(fds, 2, 200);
        if (m_stop.Raised()) return;
        ReapFinished();
        if (rc <= 0 || !(fds[0].revents & POLLIN)) continue;
        int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_connections.size() >= m_maxConnections) {
            ::close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        Connection* c = connection.get();
        c->thread = std::thread([this, c] {
            m_fn(c->fd, m_stop);
            ::shutdown(c->fd, SHUT_RDWR);
            c->done.store(true);
        });
        m_connections.push_back(std::move(connection));
    }
}

}  // namespace quotesim
