#include "src/spotintraday/GjsTickWire.h"

#include "src/spotintraday/GjsMinuteWire.h"

#include "platform/core/ByteReader.h"

namespace spotintraday {

using platform::ByteOrder;
using platform::ByteReader;

std::string EncodeGjsTickRequest(int32_t stockId, int32_t date, int16_t wanted) {
    std::string out;
    AppendBe(out, static_cast<uint32_t>(stockId), 4);
    AppendBe(out, static_cast<uint32_t>(date), 4);
    AppendBe(out, static_cast<uint16_t>(wanted), 2);
    return out;
}

bool ReadGjsTickReply(const char* frame, size_t length, GjsTickReply& reply) {
    ByteReader r = GjsFrameReader(frame, length, ByteOrder::Big);
    GjsTickReply out;
    int16_t n = 0;
    r.I32(out.stockId);
    r.I32(out.date);
    r.F32(out.base);
    r.I16(out.total);
    r.I16(out.first);
    r.I16(n);
    if (!r.Ok() || n < 0 || !r.Fits(static_cast<size_t>(n), kGjsTickRecordSize)) return false;
    std::string_view records;
    r.Bytes(static_cast<size_t>(n) * kGjsTickRecordSize, records);
    ByteReader le(records, ByteOrder::Little);
    out.ticks.resize(static_cast<size_t>(n));
    for (GjsTick& t : out.ticks) {
        le.I32(t.time);
        le.F32(t.price);
        le.Skip(8);
    }
    if (!r.Ok() || !le.Ok()) return false;
    reply = std::move(out);
    return true;
}

}  // namespace spotintraday
