#include "tools/quotesim/GroupStat.h"

#include "tools/quotesim/FieldValues.h"
#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Snapshot.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace quotesim {

namespace {

struct Request {
    uint8_t selector = 0;
    uint32_t mask = 0;  // the live table's only
    std::vector<int16_t> fields;
};

std::optional<Request> ReadRequest(const std::string& body) {
    BodyReader r(body, ByteOrder::Big);
    Request q;
    uint16_t n = 0;
    if (!r.U8(q.selector)) return std::nullopt;
    if (q.selector != 0xFF && q.selector != kGroupStatSectorSelector && q.selector != kGroupStatLiveSelector)
        return std::nullopt;
    if (q.selector == kGroupStatLiveSelector && !r.U32(q.mask)) return std::nullopt;
    if (!r.U16(n) || n == 0 || n > kGroupStatMaxFields) return std::nullopt;
    q.fields.resize(n);
    for (int16_t& field : q.fields) {
        if (!r.I16(field)) return std::nullopt;
    }
    return q;
}

using Row = std::pair<uint32_t, std::vector<float>>;

Row RowOf(const Market& market, uint32_t id, const std::vector<int16_t>& fields) {
    Row row{id, {}};
    row.second.reserve(fields.size());
    for (int16_t field : fields) row.second.push_back(FieldValue(market, id, field));
    return row;
}

// The rows in packets of at most kGroupStatRowsPerPacket, the first byte `kind`; an empty list
// still gets one packet, which reaches its total of 0.
std::vector<std::string> Packets(uint8_t kind, const std::vector<Row>& rows, size_t fieldCount) {
    const size_t total = std::min<size_t>(rows.size(), 0xFFFF);
    std::vector<std::string> packets;
    size_t first = 0;
    do {
        const size_t count = std::min(kGroupStatRowsPerPacket, total - first);
        BodyWriter w(ByteOrder::Big);
        w.U8(kind).U16(static_cast<uint16_t>(total)).U16(static_cast<uint16_t>(first));
        w.U16(static_cast<uint16_t>(count)).U16(static_cast<uint16_t>(fieldCount));
        for (size_t i = first; i < first + count; ++i) {
            w.U32(rows[i].first);
            for (float v : rows[i].second) w.F32(v);
        }
        packets.push_back(w.Take());
        first += count;
    } while (first < total);
    return packets;
}

}  // namespace

std::vector<std::string> GroupStatReplies(const Market& market, const std::string& requestBody) {
    const std::optional<Request> q = ReadRequest(requestBody);
    if (!q || q->selector == kGroupStatLiveSelector) return {};
    std::vector<Row> rows;
    for (const SimStock& stock : market.Stocks())
        if (q->selector == 0xFF || stock.market == Exchange::Sector)
            rows.push_back(RowOf(market, stock.id, q->fields));
    return Packets(0, rows, q->fields.size());
}

Subscriptions::PacketAnswer MakeLiveGroupStatAnswer() {
    auto sent = std::make_shared<std::map<uint32_t, std::vector<float>>>();
    auto answered = std::make_shared<bool>(false);
    return [sent, answered](const Market& market, const std::string& body) -> std::vector<std::string> {
        const std::optional<Request> q = ReadRequest(body);
        if (!q || q->selector != kGroupStatLiveSelector) return {};
        std::vector<Row> rows;
        for (const SimStock& stock : market.Stocks())
            if (SnapshotTypeBits(stock) & q->mask) rows.push_back(RowOf(market, stock.id, q->fields));
        if (!*answered) {
            *answered = true;
            for (const Row& row : rows) (*sent)[row.first] = row.second;
            return Packets(kGroupStatWholeList, rows, q->fields.size());
        }
        std::vector<Row> changed;
        for (Row& row : rows) {
            std::vector<float>& was = (*sent)[row.first];
            if (was == row.second) continue;
            was = row.second;
            changed.push_back(std::move(row));
        }
        if (changed.empty()) return {};
        return Packets(kGroupStatChanges, changed, q->fields.size());
    };
}

void InstallGroupStat(FrameServer& server, Market& market) {
    server.OnMessage(kGroupStatType, [&market](Session& session, const Frame& request) {
        if (!request.body.empty() && static_cast<uint8_t>(request.body[0]) == kGroupStatLiveSelector) {
            market.Subscribers().AnswerAndRemember(session, kGroupStatType, request.head.dataId, request.body,
                                                   market, MakeLiveGroupStatAnswer());
            return;
        }
        std::vector<std::string> packets;
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            packets = GroupStatReplies(market, request.body);
        }
        for (const std::string& body : packets) session.Reply(request, body);
    });
    server.OnMessage(Subscriptions::kCancelType, [&market](Session& s, const Frame& request) {
        market.Subscribers().Forget(s.Id(), request.head.dataId);
    });
}

}  // namespace quotesim
