#include "src/pricegrid/RankData.h"

#include "platform/core/ByteReader.h"

#include <cstring>

namespace pricegrid {

std::string EncodeRankRequest(const RankRequest& request) {
    std::string body(kRankRequestSize, '\0');
    auto put16 = [&](size_t at, uint16_t v) {
        body[at] = static_cast<char>(v & 0xFF);
        body[at + 1] = static_cast<char>(v >> 8);
    };
    put16(0, request.market);
    for (int i = 0; i < 4; ++i) body[2 + i] = static_cast<char>((kRankSubKind >> (8 * i)) & 0xFF);
    put16(6, request.first);
    put16(8, request.count);
    put16(10, request.sortField);
    body[12] = static_cast<char>(request.ascending);
    return body;
}

std::optional<RankReply> DecodeRankReply(const char* body, size_t length) {
    platform::ByteReader head(body, length, platform::ByteOrder::Little);
    RankReply reply;
    uint16_t count = 0;
    head.U16(reply.market);
    head.Skip(4);
    head.U16(reply.first);
    head.U16(count);
    head.Skip(11);
    head.U16(reply.total);
    head.Skip(1);
    // Every record must lie inside the body before any is read.
    if (!head.Fits(count, kRankRecordSize)) return std::nullopt;
    reply.records.resize(count);
    for (RankRecord& rec : reply.records) {
        std::string_view bytes;
        head.Bytes(kRankRecordSize, bytes);
        platform::ByteReader r(bytes, platform::ByteOrder::Little);
        r.I32(rec.id);
        r.Skip(4);
        // Texts are kept as whole characters: a field that ends inside a double-byte character
        // (a name cut at its width) loses the lone lead byte.
        std::string_view code, name;
        r.FixedText(kRankCodeWidth, code);
        r.FixedText(kRankNameWidth, name);
        rec.code.assign(code.substr(0, platform::WholeGbkLength(code.data(), code.size())));
        rec.name.assign(name.substr(0, platform::WholeGbkLength(name.data(), name.size())));
        for (int n = kRankFirstFloatField; n <= kRankLastFloatField; ++n) r.F32(rec.fields[n]);
        if (!r.Ok()) return std::nullopt;
    }
    return reply;
}

}  // namespace pricegrid
