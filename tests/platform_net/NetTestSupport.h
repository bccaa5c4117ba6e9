#pragma once
// Loopback helpers for the socket and HTTP tests.

#include <cstdint>

namespace nettest {

// A loopback port where nothing listens (bound once and released).
uint16_t ClosedPort();

// A loopback port whose accept queue is full: a connect to it is never answered, so it
// runs into its time-out. Linux drops the handshake of a listener with a full queue.
class Blackhole {
public:
    Blackhole();
    Blackhole(const Blackhole&) = delete;
    Blackhole& operator=(const Blackhole&) = delete;
    ~Blackhole();
    uint16_t Port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler[2] = {-1, -1};
    uint16_t m_port = 0;
};

// A connected pair of loopback TCP sockets (blocking); -1 on failure.
struct SocketPair {
    int client = -1;
    int server = -1;
};
SocketPair MakeConnectedPair();
void CloseIfOpen(int& fd);

}  // namespace nettest
