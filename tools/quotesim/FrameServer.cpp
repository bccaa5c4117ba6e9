#include "tools/quotesim/FrameServer.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace quotesim {
namespace {

constexpr uint32_t kDefaultGarbageBytes = 32;
constexpr uint32_t kDefaultTruncateBytes = 10;
constexpr uint32_t kDefaultDelayMs = 100;
constexpr uint32_t kReadSliceMs = 100;
constexpr size_t kReadChunk = 8192;

bool Matches(const FaultRule& rule, FaultKind kind, int type) {
    return rule.kind == kind && rule.times != 0 && (rule.type < 0 || type < 0 || rule.type == type);
}

// Bytes that can never start a frame header (no marker of either byte order).
std::string Garbage(size_t count) {
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 37));
    return bytes;
}

}  // namespace

bool Session::Send(uint16_t type, uint32_t dataId, std::string_view body, uint16_t compress,
                   uint32_t orgLength) {
    FrameHeader head;
    head.dataId = dataId;
    head.type = type;
    head.compress = compress;
    head.orgLength = orgLength;
    std::string frame = EncodeFrame(head, body, m_order);

    if (auto rule = m_server.TakeRule(FaultKind::GarbageReply, type)) {
        return Write(Garbage(rule->param ? rule->param : kDefaultGarbageBytes), type);
    }
    if (auto rule = m_server.TakeRule(FaultKind::OversizedReply, type)) {
        head.length = rule->param ? rule->param : kMaxBody + 1;
        std::string oversized(kHeaderSize, '\0');
        EncodeHeader(head, m_order, reinterpret_cast<uint8_t*>(oversized.data()));
        oversized.append(body);
        return Write(oversized, type);
    }
    if (auto rule = m_server.TakeRule(FaultKind::TruncateReply, type)) {
        size_t keep = std::min<size_t>(rule->param ? rule->param : kDefaultTruncateBytes, frame.size());
        Write(std::string_view(frame).substr(0, keep), type);
        Close();
        return false;
    }
    bool ok = Write(frame, type);
    if (m_server.TakeRule(FaultKind::CloseAfterReply, type)) Close();
    return ok;
}

bool Session::SendRaw(std::string_view bytes) {
    return Write(bytes, -1);
}

bool Session::Write(std::string_view bytes, int type) {
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (m_closed) return false;
    std::optional<FaultRule> split = m_server.TakeRule(FaultKind::SplitReplies, type);
    if (!split) return SendAll(m_fd, bytes, m_stop);
    size_t piece = std::max<uint32_t>(split->param, 1);
    for (size_t offset = 0; offset < bytes.size(); offset += piece) {
        if (offset && m_stop.WaitFor(split->pauseMs ? split->pauseMs : FrameServer::kSplitPauseMs))
            return false;
        if (!SendAll(m_fd, bytes.substr(offset, piece), m_stop)) return false;
    }
    return true;
}

void Session::Close() {
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (m_closed) return;
    m_closed = true;
    ::shutdown(m_fd, SHUT_RDWR);
}

bool Session::Closed() const {
    std::lock_guard<std::mutex> lock(m_writeMutex);
    return m_closed;
}

bool Session::TakeFault(FaultKind kind, uint16_t type) {
    return m_server.TakeRule(kind, type).has_value();
}

bool Session::TakeFaultFor(FaultKind kind, uint16_t type, uint32_t subject) {
    return m_server.TakeRuleFor(kind, type, subject).has_value();
}

FrameServer::FrameServer(FrameFlavor flavor) : m_flavor(flavor) {}

FrameServer::~FrameServer() {
    Stop();
}

void FrameServer::OnMessage(uint16_t type, MessageHandler handler) {
    std::lock_guard<std::mutex> lock(m_handlerMutex);
    m_handlers[type] = std::move(handler);
}

void FrameServer::AddFault(const FaultRule& rule) {
    std::lock_guard<std::mutex> lock(m_faultMutex);
    m_faults.push_back(rule);
}

bool FrameServer::AddFault(std::string_view text) {
    std::optional<FaultRule> rule = ParseFaultRule(text);
    if (!rule) return false;
    AddFault(*rule);
    return true;
}

void FrameServer::ClearFaults() {
    std::lock_guard<std::mutex> lock(m_faultMutex);
    m_faults.clear();
}

std::optional<FaultRule> FrameServer::TakeRule(FaultKind kind, int type) {
    std::lock_guard<std::mutex> lock(m_faultMutex);
    for (FaultRule& rule : m_faults) {
        if (!Matches(rule, kind, type)) continue;
        FaultRule taken = rule;
        if (rule.times > 0) --rule.times;
        return taken;
    }
    return std::nullopt;
}

std::optional<FaultRule> FrameServer::TakeRuleFor(FaultKind kind, int type, uint32_t subject) {
    std::lock_guard<std::mutex> lock(m_faultMutex);
    for (FaultRule& rule : m_faults) {
        if (!Matches(rule, kind, type) || (rule.param != 0 && rule.param != subject)) continue;
        FaultRule taken = rule;
        if (rule.times > 0) --rule.times;
        return taken;
    }
    return std::nullopt;
}

bool FrameServer::Start(uint16_t port) {
    return m_listener.Start(port, [this](int fd, const StopSignal& stop) { Serve(fd, stop); });
}

void FrameServer::Stop() {
    m_listener.Stop();
}

void FrameServer::Record(uint64_t session, const Frame& frame) {
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        ++m_receivedCount;
        if (m_received.size() < kMaxRecordedFrames &&
            m_recordedBytes + frame.body.size() <= kMaxRecordedBytes) {
            m_received.push_back(ReceivedFrame{session, frame});
            m_recordedBytes += frame.body.size();
        }
    }
    m_logChanged.notify_all();
}

std::vector<ReceivedFrame> FrameServer::Received() const {
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_received;
}

size_t FrameServer::ReceivedCount() const {
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_receivedCount;
}

bool FrameServer::WaitForReceived(size_t count, uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> lock(m_logMutex);
    return m_logChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return m_receivedCount >= count; });
}

size_t FrameServer::ProtocolErrors() const {
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_protocolErrors;
}

size_t FrameServer::ConnectionCount() const {
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_connections;
}

bool FrameServer::WaitForConnections(size_t count, uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> lock(m_logMutex);
    return m_logChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return m_connections >= count; });
}

size_t FrameServer::Broadcast(uint16_t type, uint32_t dataId, std::string_view body) {
    std::vector<std::shared_ptr<Session>> sessions;
    {
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        sessions = m_sessions;
    }
    size_t sent = 0;
    for (auto& s : sessions) {
        if (s->Send(type, dataId, body)) ++sent;
    }
    return sent;
}

size_t FrameServer::DropConnections() {
    std::vector<std::shared_ptr<Session>> sessions;
    {
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        sessions = m_sessions;
    }
    size_t dropped = 0;
    for (auto& s : sessions) {
        if (s->Closed()) continue;
        s->Close();
        ++dropped;
    }
    return dropped;
}

std::chrono::microseconds FrameServer::HandlingTime() const {
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_handling;
}

void FrameServer::Serve(int fd, const StopSignal& stop) {
    if (m_refusing.load()) {
        ::shutdown(fd, SHUT_RDWR);
        return;
    }
    uint64_t id;
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        id = m_nextSession++;
    }
    ByteOrder replyOrder = m_flavor == FrameFlavor::Quote ? ByteOrder::Big : ByteOrder::Little;
    std::shared_ptr<Session> session(new Session(*this, fd, id, replyOrder, stop));
    {
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        m_sessions.push_back(session);
    }
    // Counted once it can be reached by Broadcast.
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        ++m_connections;
    }
    m_logChanged.notify_all();

    auto protocolError = [&] {
        {
            std::lock_guard<std::mutex> lock(m_logMutex);
            ++m_protocolErrors;
        }
        session->Close();
    };

    std::string buffer;
    char chunk[kReadChunk];
    while (!stop.Raised() && !session->Closed()) {
        if (!WaitReadable(fd, kReadSliceMs, stop)) continue;
        ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            break;
        }
        buffer.append(chunk, static_cast<size_t>(n));
        while (buffer.size() >= kHeaderSize && !session->Closed()) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(buffer.data());
            std::optional<ByteOrder> order = DetectByteOrder(bytes);
            if (!order) {
                protocolError();
                break;
            }
            FrameHeader head = DecodeHeader(bytes, *order);
            if (head.length > kMaxBody) {
                protocolError();
                break;
            }
            size_t frameSize = kHeaderSize + head.length;
            if (buffer.size() < frameSize) break;
            Frame frame;
            frame.head = head;
            frame.order = *order;
            frame.body.assign(buffer, kHeaderSize, head.length);
            buffer.erase(0, frameSize);
            Record(id, frame);
            Dispatch(*session, frame, stop);
        }
    }

    std::lock_guard<std::mutex> lock(m_sessionMutex);
    m_sessions.erase(std::remove(m_sessions.begin(), m_sessions.end(), session), m_sessions.end());
}

void FrameServer::Dispatch(Session& session, const Frame& frame, const StopSignal& stop) {
    int type = frame.head.type;
    if (TakeRule(FaultKind::DropOnRequest, type)) {
        session.Close();
        return;
    }
    if (auto rule = TakeRule(FaultKind::DelayRequest, type)) {
        if (stop.WaitFor(rule->param ? rule->param : kDefaultDelayMs)) return;
    }
    if (TakeRule(FaultKind::IgnoreRequest, type)) return;
    MessageHandler handler;
    {
        std::lock_guard<std::mutex> lock(m_handlerMutex);
        auto it = m_handlers.find(frame.head.type);
        if (it == m_handlers.end()) return;
        handler = it->second;
    }
    const auto start = std::chrono::steady_clock::now();
    try {
        handler(session, frame);
    } catch (...) {
        // A failing handler ends its connection, never the simulator.
        session.Close();
    }
    const auto spent =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_handling += spent;
}

}  // namespace quotesim
