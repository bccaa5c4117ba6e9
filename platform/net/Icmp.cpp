/*
 * Measures the round trip of one ICMP echo to an IPv4 host. PingHost resolves the name, opens a
 * socket, builds and checksums one packet, sends it, then polls until a reply passes its filters
 * or the deadline is reached. Concurrent calls share two atomic counters, whose values help each
 * call tell its own reply from the others. The outcome goes out through Report, and a time is
 * returned only together with Ok.
 */
#include "platform/net/Icmp.h"

#include "platform/net/Winsock.h"

#include <cerrno>
#include <cstring>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace platform {
namespace {

constexpr size_t kIcmpHeaderSize = 8;
// Payload after the header: one zero byte, four bytes of send time, the values 32..63.
constexpr size_t kPayloadSize = 37;
// 45 bytes in total. The length is odd, so InternetChecksum takes its padding branch, and the
// receive loop accepts replies of exactly this size.
constexpr size_t kEchoSize = kIcmpHeaderSize + kPayloadSize;
constexpr size_t kReceiveBufferSize = 1024;

std::atomic<uint16_t> g_nextSequence{1};
std::atomic<uint16_t> g_nextIdentifier{1};

// Adds the data as big-endian 16-bit words, folds the carries back in and returns the complement.
// An odd last byte counts as the high half of a word padded with zero. Folding has to loop because
// it can carry again: 0x1FFFF becomes 0x10000, then 0x0001, and the result is 0xFFFE.
uint16_t InternetChecksum(const uint8_t* data, size_t length) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
    if (length & 1) sum += static_cast<uint32_t>(data[length - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum & 0xFFFF);
}

// Owns one descriptor and closes it on every way out of the scope. Copying is deleted because two
// owners would close the same number twice.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

PingStatus Report(PingStatus status, PingStatus* out) {
    if (out) *out = status;
    return status;
}

}  // namespace

std::optional<DWORD> PingHost(const char* host, DWORD timeoutMs, PingStatus* status) {
    in_addr target{};
    // Name lookup runs before the clock starts, so its duration counts neither towards timeoutMs
    // nor towards the round trip.
    if (!ResolveIPv4(host, &target)) {
        Report(PingStatus::HostNotFound, status);
        return std::nullopt;
    }

    bool raw = false;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        // The fallback is tried whatever the reason for the first failure, and raw then switches
        // on the IP header parsing and the identifier check below.
        fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        raw = true;
    }
    if (fd < 0) {
        Report(PingStatus::NotPermitted, status);
        return std::nullopt;
    }
    Fd socketFd(fd);

    uint16_t identifier = g_nextIdentifier.fetch_add(1);
    // Mixes the process id into the counter so that processes whose counters are equal tend to
    // differ: pid 0x1234 and counter 1 give 0x2341.
    identifier = static_cast<uint16_t>(identifier ^ (static_cast<uint16_t>(::getpid()) << 4));
    uint16_t sequence = g_nextSequence.fetch_add(1);

    uint8_t echo[kEchoSize] = {};
    echo[0] = ICMP_ECHO;
    echo[1] = 0;
    echo[4] = static_cast<uint8_t>(identifier >> 8);
    echo[5] = static_cast<uint8_t>(identifier);
    echo[6] = static_cast<uint8_t>(sequence >> 8);
    echo[7] = static_cast<uint8_t>(sequence);
    auto start = std::chrono::steady_clock::now();
    // The stamp is in host byte order, which is enough because it is only compared byte for byte
    // with the echoed payload. The round trip is computed from start.
    uint32_t stamp = static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(start.time_since_epoch()).count());
    std::memcpy(echo + kIcmpHeaderSize + 1, &stamp, sizeof stamp);
    for (size_t i = 0; i < 32; ++i) echo[kIcmpHeaderSize + 5 + i] = static_cast<uint8_t>(32 + i);
    // The checksum must be taken while bytes 2 and 3 are still zero, and after all other bytes are
    // final.
    uint16_t sum = InternetChecksum(echo, kEchoSize);
    echo[2] = static_cast<uint8_t>(sum >> 8);
    echo[3] = static_cast<uint8_t>(sum);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = target;
    if (::sendto(fd, echo, kEchoSize, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) !=
        static_cast<ssize_t>(kEchoSize)) {
        // A packet filter that forbids echo requests refuses the send itself.
        Report(errno == EPERM || errno == EACCES ? PingStatus::NotPermitted : PingStatus::Failed, status);
        return std::nullopt;
    }

    auto deadline = start + std::chrono::milliseconds(timeoutMs);
    uint8_t buffer[kReceiveBufferSize];
    for (;;) {
        auto now = std::chrono::steady_clock::now();
        // The remaining time is worked out afresh on each pass, so unrelated packets cannot
        // prolong the wait. A timeoutMs of 0 ends here right after the send.
        if (now >= deadline) break;
        int waitMs =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
        pollfd p{fd, POLLIN, 0};
        // At least 1 ms, since a remainder below one millisecond truncates to 0 and would make
        // poll return at once.
        int rc = ::poll(&p, 1, std::max(waitMs, 1));
        if (rc < 0 && errno == EINTR) continue;
        if (rc < 0) {
            Report(PingStatus::Failed, status);
            return std::nullopt;
        }
        if (rc == 0) break;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        // MSG_DONTWAIT keeps the deadline in force if the packet poll announced is no longer
        // there; the call then returns EAGAIN and the loop polls again.
        ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                               &fromLength);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            Report(PingStatus::Failed, status);
            return std::nullopt;
        }
        size_t length = static_cast<size_t>(n);
        const uint8_t* icmp = buffer;
        if (raw) {
            // A raw socket hands over the IP header too, and every ICMP message of the host.
            if (length < 20) continue;
            // The low four bits count 32-bit words: 0x45 gives 5 * 4 = 20 bytes. The check that
            // follows keeps the unsigned subtraction from wrapping.
            size_t headerLength = static_cast<size_t>(buffer[0] & 0x0F) * 4;
            if (headerLength < 20 || length < headerLength) continue;
            icmp = buffer + headerLength;
            length -= headerLength;
        }
        if (length != kEchoSize) continue;
        if (icmp[0] != ICMP_ECHOREPLY || icmp[1] != 0) continue;
        if (from.sin_addr.s_addr != target.s_addr) continue;
        uint16_t replySequence = static_cast<uint16_t>(icmp[6] << 8 | icmp[7]);
        if (replySequence != sequence) continue;
        // The datagram socket's identifier is chosen by the system, which also filters on it.
        if (raw) {
            uint16_t replyIdentifier = static_cast<uint16_t>(icmp[4] << 8 | icmp[5]);
            if (replyIdentifier != identifier) continue;
        }
        // The payload includes the send stamp, so a late reply to an earlier echo with the same
        // numbers is normally rejected too.
        if (std::memcmp(icmp + kIcmpHeaderSize, echo + kIcmpHeaderSize, kPayloadSize) != 0) continue;
        auto elapsed = std::chrono::steady_clock::now() - start;
        Report(PingStatus::Ok, status);
        return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }
    Report(PingStatus::TimedOut, status);
    return std::nullopt;
}

// Returns string literals, so the caller frees nothing. The switch has no default; a value outside
// the enum reaches the last return.
const char* PingStatusText(PingStatus status) {
    switch (status) {
        case PingStatus::Ok:
            return "echo reply received";
        case PingStatus::TimedOut:
            return "no echo reply within the time-out";
        case PingStatus::NotPermitted:
            return "ICMP sockets are not permitted for this user (see net.ipv4.ping_group_range)";
        case PingStatus::HostNotFound:
            return "host name not resolved";
        case PingStatus::Failed:
            return "sending or receiving the echo failed";
    }
    return "unknown";
}

}  // namespace platform
