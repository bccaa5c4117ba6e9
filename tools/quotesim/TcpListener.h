#pragma once
// Loopback TCP listener: accepts connections on 127.0.0.1 and serves each on a thread of its
// own, with a bound on the number of connections. Stop wakes every connection (its socket is
// shut down) and joins all threads; connection code waits only through the helpers below,
// which all give up when the listener stops.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace quotesim {

// A stop flag that sleeping threads can wait on.
class StopSignal {
public:
    void Raise();
    void Reset();
    bool Raised() const { return m_raised.load(std::memory_order_acquire); }
    // Sleeps up to ms; true when the stop was raised (at once or meanwhile).
    bool WaitFor(uint32_t ms) const;

private:
    std::atomic<bool> m_raised{false};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
};

// Blocking helpers for connection threads; all of them return false once `stop` is raised.
// Waits readable at most timeoutMs (or until stop); false on time-out, stop or error.
bool WaitReadable(int fd, uint32_t timeoutMs, const StopSignal& stop);
// Sends everything (with MSG_NOSIGNAL); false on error or stop.
bool SendAll(int fd, std::string_view bytes, const StopSignal& stop);
// Reads exactly `count` bytes within timeoutMs in total.
bool ReadExactly(int fd, size_t count, std::string& out, uint32_t timeoutMs, const StopSignal& stop);
// One read of at most `max` bytes, waiting at most timeoutMs; returns bytes read, 0 at the
// peer's close, -1 on time-out, stop or error.
long ReadSome(int fd, char* buffer, size_t max, uint32_t timeoutMs, const StopSignal& stop);
// A TCP connection to 127.0.0.1:port, or -1.
int ConnectLoopback(uint16_t port, uint32_t timeoutMs);
// Connects to an IPv4 address given in network byte order; only 127.0.0.0/8 is allowed.
int ConnectLoopbackAddress(uint32_t addressNetworkOrder, uint16_t port, uint32_t timeoutMs);

class TcpListener {
public:
    using ConnectionFn = std::function<void(int fd, const StopSignal& stop)>;
    static constexpr size_t kDefaultMaxConnections = 32;

    TcpListener() = default;
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;
    ~TcpListener();

    // Listens on 127.0.0.1:port (0: a free port). fn runs on a new thread per connection
    // and owns nothing: the listener closes the descriptor when fn returns.
    bool Start(uint16_t port, ConnectionFn fn, size_t maxConnections = kDefaultMaxConnections);
    uint16_t Port() const { return m_port; }
    void Stop();
    bool Running() const { return m_listenFd >= 0; }

private:
    struct Connection {
        int fd = -1;
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void AcceptLoop();
    void ReapFinished();

    int m_listenFd = -1;
    int m_wakePipe[2] = {-1, -1};
    uint16_t m_port = 0;
    size_t m_maxConnections = kDefaultMaxConnections;
    ConnectionFn m_fn;
    StopSignal m_stop;
    std::thread m_acceptThread;
    std::mutex m_mutex;
    std::list<std::unique_ptr<Connection>> m_connections;
};

}  // namespace quotesim
