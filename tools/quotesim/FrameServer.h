#pragma once
// A loopback frame server: the quote server or the precious-metals server.
//
// It cuts the incoming byte stream into frames (either byte order, see Frame.h), records
// every frame, applies the fault rules and hands each request to the handler registered for
// its message type. Handlers answer through the Session. Message types are added by the
// code that needs them:
//
//   sim.OnMessage(2000, [](quotesim::Session& s, const quotesim::Frame& request) {
//       s.Reply(request, quotesim::BodyWriter(s.Order()).U32(20240105).U32(93000).U32(20240105).Take());
//   });
//
// Replies go out big-endian from the quote server and little-endian from the precious-metals
// server, with the markers 0x0111/0x4000. A request without a handler is recorded and not
// answered. Bytes that are no frame header, or a header announcing more than kMaxBody body
// bytes, end the connection (counted in ProtocolErrors).

#include "tools/quotesim/Faults.h"
#include "tools/quotesim/Frame.h"
#include "tools/quotesim/TcpListener.h"

#include <chrono>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace quotesim {

enum class FrameFlavor {
    Quote,           // replies big-endian
    PreciousMetals,  // replies little-endian
};

class FrameServer;

// One client connection, as handlers see it. Thread-safe. Code that keeps a connection beyond
// a handler's call (the subscription table) holds it through weak_from_this(), which expires
// when the connection ends.
class Session : public std::enable_shared_from_this<Session> {
public:
    uint64_t Id() const { return m_id; }
    // The byte order of this server's replies (bodies are usually written in it too).
    ByteOrder Order() const { return m_order; }

    // Sends one frame with the server's markers and byte order; the reply rules apply.
    bool Send(uint16_t type, uint32_t dataId, std::string_view body, uint16_t compress = 0,
              uint32_t orgLength = 0);
    // Answers a request: same type and data id.
    bool Reply(const Frame& request, std::string_view body) {
        return Send(request.head.type, request.head.dataId, body);
    }
    // Sends bytes exactly as given (several frames in one write, a broken header, ...);
    // only the split rule applies.
    bool SendRaw(std::string_view bytes);
    // Ends the connection (the client sees the close).
    void Close();
    bool Closed() const;
    // Consumes one use of a rule of that kind for the type; handlers ask it for Refuse.
    bool TakeFault(FaultKind kind, uint16_t type);
    // The same for a rule about one subject (a stock id): a rule with parameter 0 is about any.
    bool TakeFaultFor(FaultKind kind, uint16_t type, uint32_t subject);

private:
    friend class FrameServer;
    Session(FrameServer& server, int fd, uint64_t id, ByteOrder order, const StopSignal& stop)
        : m_server(server), m_fd(fd), m_id(id), m_order(order), m_stop(stop) {}
    bool Write(std::string_view bytes, int type);

    FrameServer& m_server;
    int m_fd;
    uint64_t m_id;
    ByteOrder m_order;
    const StopSignal& m_stop;
    mutable std::mutex m_writeMutex;
    bool m_closed = false;
};

using MessageHandler = std::function<void(Session& session, const Frame& request)>;

struct ReceivedFrame {
    uint64_t session = 0;  // Session::Id of the connection it came on
    Frame frame;
};

class FrameServer {
public:
    static constexpr uint32_t kSplitPauseMs = 5;  // between split pieces, unless the rule says
    static constexpr size_t kMaxRecordedFrames = 10000;
    static constexpr size_t kMaxRecordedBytes = 64u << 20;

    explicit FrameServer(FrameFlavor flavor = FrameFlavor::Quote);
    FrameServer(const FrameServer&) = delete;
    FrameServer& operator=(const FrameServer&) = delete;
    ~FrameServer();

    FrameFlavor Flavor() const { return m_flavor; }

    // Registers (or replaces) the handler of a message type; allowed while running.
    void OnMessage(uint16_t type, MessageHandler handler);

    void AddFault(const FaultRule& rule);
    // Adds a rule written as text (Faults.h); false when the text is not understood.
    bool AddFault(std::string_view text);
    void ClearFaults();

    bool Start(uint16_t port = 0);
    uint16_t Port() const { return m_listener.Port(); }
    void Stop();

    // Every frame received so far (up to the recording limits), in arrival order.
    std::vector<ReceivedFrame> Received() const;
    size_t ReceivedCount() const;
    // Waits until at least `count` frames were received; false on time-out.
    bool WaitForReceived(size_t count, uint32_t timeoutMs) const;
    size_t ProtocolErrors() const;
    size_t ConnectionCount() const;  // connections accepted since Start
    bool WaitForConnections(size_t count, uint32_t timeoutMs) const;

    // Sends a frame to every open connection; returns how many got it.
    size_t Broadcast(uint16_t type, uint32_t dataId, std::string_view body);

    // Ends every open connection now, as a server that goes away mid-session does; the server
    // keeps listening for new ones. Returns how many were ended.
    size_t DropConnections();
    // While on, a new connection is closed as soon as it is accepted (a server that is down but
    // still reachable); it is not counted in ConnectionCount.
    void RefuseConnections(bool refuse) { m_refusing.store(refuse); }
    // The time the handlers took to answer the requests received since Start (what the
    // server itself adds to a client's waiting; the delay rules' pauses are not counted).
    std::chrono::microseconds HandlingTime() const;

private:
    friend class Session;

    void Serve(int fd, const StopSignal& stop);
    void Dispatch(Session& session, const Frame& frame, const StopSignal& stop);
    std::optional<FaultRule> TakeRule(FaultKind kind, int type);
    // A rule of that kind and type whose parameter is 0 or the subject.
    std::optional<FaultRule> TakeRuleFor(FaultKind kind, int type, uint32_t subject);
    void Record(uint64_t session, const Frame& frame);

    FrameFlavor m_flavor;
    TcpListener m_listener;

    mutable std::mutex m_handlerMutex;
    std::map<uint16_t, MessageHandler> m_handlers;

    mutable std::mutex m_faultMutex;
    std::vector<FaultRule> m_faults;

    mutable std::mutex m_logMutex;
    mutable std::condition_variable m_logChanged;
    std::vector<ReceivedFrame> m_received;
    size_t m_recordedBytes = 0;
    size_t m_receivedCount = 0;
    size_t m_protocolErrors = 0;
    size_t m_connections = 0;
    uint64_t m_nextSession = 1;
    std::chrono::microseconds m_handling{0};
    std::atomic<bool> m_refusing{false};

    std::mutex m_sessionMutex;
    std::vector<std::shared_ptr<Session>> m_sessions;
};

}  // namespace quotesim
