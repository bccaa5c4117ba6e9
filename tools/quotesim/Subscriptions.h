#pragma once
// The quote server's table of standing requests. A request of a subscribed type is answered at
// once and remembered by its data id, per connection; after every market step each remembered
// request is answered again with the market as it is then, until the client cancels it (a
// frame of type 0 with that data id) or its connection ends. A new request with the same data
// id on the same connection replaces the old one.
//
//   quotesim::InstallSubscribed(server, market, 2003, [](const Market& m, const std::string& body) {
//       return FieldValuesReply(m, body);   // std::nullopt: the request is not answered
//   });
//   market.Advance();                        // one step, then every standing request again
//
// A request whose answer takes several frames (a whole market in packets) is answered and
// remembered with AnswerAndRemember: its answer gives the frames' bodies in order, none when
// there is nothing to send.
//
// Thread-safe: handlers run on connection threads, Advance on any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quotesim {

class FrameServer;
class Market;
class Session;

class Subscriptions {
public:
    // The reply body of a request for the market as it is now (the market lock is held), or
    // nothing when the request cannot be answered.
    using Answer =
        std::function<std::optional<std::string>(const Market& market, const std::string& requestBody)>;
    // The bodies of the frames that answer a request, in order (the market lock is held).
    using PacketAnswer =
        std::function<std::vector<std::string>(const Market& market, const std::string& requestBody)>;
    static constexpr size_t kMaxEntries = 4096;  // across all connections
    static constexpr uint16_t kCancelType = 0;

    // Remembers (or replaces) the request of one connection; false when the table is full.
    bool Remember(Session& session, uint16_t type, uint32_t dataId, std::string body, Answer answer);
    // Answers a request of several frames at once and remembers it, as one step with respect to
    // Publish: no push of it is made before its first answer has gone out, and none made after is
    // lost. The number of frames sent (0: the request is not answered, nor remembered).
    size_t AnswerAndRemember(Session& session, uint16_t type, uint32_t dataId, const std::string& body,
                             const Market& market, PacketAnswer answer);
    // Forgets a connection's request with that data id; whether there was one.
    bool Forget(uint64_t session, uint32_t dataId);
    // Answers every standing request again; entries of ended connections are dropped. Returns the
    // number of frames sent.
    size_t Publish(const Market& market);
    // Standing requests (of connections that have not been seen to end).
    size_t Count() const;
    size_t CountOf(uint64_t session) const;

private:
    bool RememberPackets(Session& session, uint16_t type, uint32_t dataId, std::string body,
                         PacketAnswer answer);

    struct Entry {
        std::weak_ptr<Session> session;
        uint64_t sessionId = 0;
        uint16_t type = 0;
        uint32_t dataId = 0;
        std::string body;
        PacketAnswer answer;
    };
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

// Registers the handler of `type` on the server: it answers the request at once and remembers
// it in the market's subscription table; also registers the cancel frame (type 0), which
// forgets the connection's request with the frame's data id.
void InstallSubscribed(FrameServer& server, Market& market, uint16_t type, Subscriptions::Answer answer);

}  // namespace quotesim
