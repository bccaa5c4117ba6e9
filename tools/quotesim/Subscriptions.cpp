/*
 * Keeps the table of standing requests, one entry per session id and data id, and answers them
 * again when Publish is called. An entry holds the request body and the function that answers it,
 * so a push runs the same code as the first reply. Where both locks are needed, the table's is
 * taken before the market's; handlers that lock the market first must release it before calling
 * Remember.
 */
#include "tools/quotesim/Subscriptions.h"

#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"

#include <algorithm>
#include <utility>

namespace quotesim {

bool Subscriptions::Remember(Session& session, uint16_t type, uint32_t dataId, std::string body,
                             Answer answer) {
    PacketAnswer packets;
    // An empty answer stays empty rather than being wrapped, so Publish can recognise the entry
    // and pass over it.
    if (answer) {
        packets = [answer = std::move(answer)](const Market& market, const std::string& request) {
            std::vector<std::string> out;
            if (std::optional<std::string> reply = answer(market, request)) out.push_back(std::move(*reply));
            return out;
        };
    }
    return RememberPackets(session, type, dataId, std::move(body), std::move(packets));
}

// A repeated data id in the same session replaces the earlier request, even when the table is
// full; false means a new one found no room.
bool Subscriptions::RememberPackets(Session& session, uint16_t type, uint32_t dataId, std::string body,
                                    PacketAnswer answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Entry& e : m_entries) {
        if (e.sessionId == session.Id() && e.dataId == dataId) {
            e.type = type;
            e.body = std::move(body);
            e.answer = std::move(answer);
            return true;
        }
    }
    if (m_entries.size() >= kMaxEntries) return false;
    // The weak pointer lets a session end while its entries remain, and the separate id lets them
    // be matched without it.
    m_entries.push_back(
        Entry{session.weak_from_this(), session.Id(), type, dataId, std::move(body), std::move(answer)});
    return true;
}

// Takes both locks, so the caller must hold neither. The result is the number of packets sent, not
// whether the request was kept.
size_t Subscriptions::AnswerAndRemember(Session& session, uint16_t type, uint32_t dataId,
                                        const std::string& body, const Market& market, PacketAnswer answer) {
    // Under the table's lock, which Publish holds while it makes its answers: a push is made
    // either before the entry exists or after its first answer was sent.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> packets;
    {
        std::lock_guard<std::mutex> marketLock(market.Mutex());
        packets = answer(market, body);
    }
    // With nothing to send, the request is not stored and an earlier entry under the same data id
    // stays as it was.
    if (packets.empty()) return 0;
    size_t sent = 0;
    for (const std::string& packet : packets) sent += session.Send(type, dataId, packet) ? 1 : 0;
    const auto same = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.sessionId == session.Id() && e.dataId == dataId;
    });
    if (same != m_entries.end()) {
        same->type = type;
        same->body = body;
        same->answer = std::move(answer);
    } else if (m_entries.size() < kMaxEntries) {
        m_entries.push_back(
            Entry{session.weak_from_this(), session.Id(), type, dataId, body, std::move(answer)});
    }
    return sent;
}

bool Subscriptions::Forget(uint64_t session, uint32_t dataId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto before = m_entries.size();
    std::erase_if(m_entries, [&](const Entry& e) { return e.sessionId == session && e.dataId == dataId; });
    return m_entries.size() != before;
}

// Works in two steps: the answers are made under both locks, then sent after both are released, so
// sending holds up neither the table nor the market.
size_t Subscriptions::Publish(const Market& market) {
    struct Pending {
        std::shared_ptr<Session> session;
        uint16_t type;
        uint32_t dataId;
        std::string body;
    };
    std::vector<Pending> replies;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Entries of ended sessions go first, so no answer is worked out for them.
        std::erase_if(m_entries, [](const Entry& e) {
            std::shared_ptr<Session> s = e.session.lock();
            return !s || s->Closed();
        });
        // Taken once for the whole round, so all answers show the same state of the market.
        std::lock_guard<std::mutex> marketLock(market.Mutex());
        for (const Entry& e : m_entries) {
            if (!e.answer) continue;
            // The shared pointer keeps the session alive until its packet is sent; it may be null
            // if the session ended since the sweep.
            for (std::string& body : e.answer(market, e.body))
                replies.push_back(Pending{e.session.lock(), e.type, e.dataId, std::move(body)});
        }
    }
    size_t sent = 0;
    for (Pending& p : replies) {
        if (p.session && p.session->Send(p.type, p.dataId, p.body)) ++sent;
    }
    return sent;
}

size_t Subscriptions::Count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) {
        std::shared_ptr<Session> s = e.session.lock();
        return s && !s->Closed();
    }));
}

// Counts entries whether or not the session is still open, unlike Count; those of a closed one
// remain until Forget or the next Publish.
size_t Subscriptions::CountOf(uint64_t session) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                             [&](const Entry& e) { return e.sessionId == session; }));
}

// The one answer is copied into every entry of this type, so any state it shares between copies
// would be common to all clients. An answer that remembers what it sent, like that of
// MakeSnapshotAnswer, needs a new one per request instead.
void InstallSubscribed(FrameServer& server, Market& market, uint16_t type, Subscriptions::Answer answer) {
    server.OnMessage(type, [&market, type, answer](Session& s, const Frame& request) {
        std::optional<std::string> body;
        {
            // Released before Remember, to keep to the lock order Publish uses.
            std::lock_guard<std::mutex> lock(market.Mutex());
            body = answer(market, request.body);
        }
        if (!body) return;
        market.Subscribers().Remember(s, type, request.head.dataId, request.body, answer);
        s.Reply(request, *body);
    });
    server.OnMessage(Subscriptions::kCancelType, [&market](Session& s, const Frame& request) {
        market.Subscribers().Forget(s.Id(), request.head.dataId);
    });
}

}  // namespace quotesim
