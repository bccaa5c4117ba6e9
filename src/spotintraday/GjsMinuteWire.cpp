#include "src/spotintraday/GjsMinuteWire.h"

#include "src/datalink/DataHead.h"

#include "platform/core/ByteReader.h"
#include "platform/core/CountedRecords.h"

#include <bit>

namespace spotintraday {

using platform::ByteOrder;
using platform::ByteReader;

void AppendBe(std::string& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string EncodeGjsMinuteRequest(const GjsMinuteRequest& r) {
    std::string out;
    out.reserve(kGjsMinuteRequestSize);
    AppendBe(out, static_cast<uint32_t>(r.stockId), 4);
    AppendBe(out, static_cast<uint16_t>(r.word), 2);
    AppendBe(out, static_cast<uint32_t>(r.date), 4);
    AppendBe(out, static_cast<uint16_t>(r.dayIndex), 2);
    return out;
}

bool GjsFrameBody(const char* frame, size_t length, const char*& body, size_t& bodyLength) {
    const auto head = static_cast<size_t>(datalink::kHeadSize);
    if (!frame || length < head) return false;
    const uint32_t declared = datalink::LeU32(frame + datalink::kOffLength);
    if (declared > length - head) return false;
    body = frame + head;
    bodyLength = declared;
    return true;
}

ByteReader GjsFrameReader(const char* frame, size_t length, ByteOrder order) {
    const char* body = nullptr;
    size_t size = 0;
    const bool whole = GjsFrameBody(frame, length, body, size);
    ByteReader r(body, size, order);
    if (!whole) r.Fail();
    return r;
}

bool ReadGjsMinuteReply(const char* frame, size_t length, GjsMinuteReply& reply) {
    ByteReader r = GjsFrameReader(frame, length, ByteOrder::Big);
    GjsMinuteReply out;
    int16_t count = 0;
    r.I32(out.stockId);
    r.Skip(2);
    r.I32(out.date);
    r.F32(out.base);
    r.U32(out.dayValue1);
    r.U32(out.dayValue2);
    r.U32(out.dayValue3);
    r.I16(out.periodCode);
    r.Skip(2);
    r.U8(out.continued);
    r.I16(out.first);
    r.I16(count);
    if (!platform::ReadCountedRecords(r, count, 4, out.prices, [](ByteReader& r, float& p) { r.F32(p); }))
        return false;
    reply = std::move(out);
    return true;
}

}  // namespace spotintraday
