/*
 * Converts the quote panels' request and reply bodies between wire bytes and structs, and places
 * requests in the sessions' slots. Quote-server requests are written straight into a send buffer,
 * while precious-metals bodies are zero-filled strings with little-endian fields patched in at
 * fixed offsets, so any byte not written goes out as 0. Sending takes two steps: FindOrAddSlot
 * supplies the slot, then SendBody fills and queues it; RequestTicks does both itself. The readers
 * share no state and return nullopt for a reply they refuse, so a caller gets a whole result or
 * none.
 */
#include "src/quotepanels/QuoteWire.h"

#include "src/appstate/PacketCodec.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/datalink/DataHead.h"
#include "src/datalink/RequestSlots.h"
#include "src/panelbase/Module.h"
#include "src/shellhost/ChildView.h"

#include "platform/core/ByteReader.h"
#include "platform/core/Process.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quotepanels {

namespace {

// Overwrites bytes already in the string and never grows it, so the caller must size the body
// first.
void PutLe16(std::string& s, size_t at, uint16_t v) {
    datalink::PutLeU16(s.data() + at, v);
}
void PutLe32(std::string& s, size_t at, uint32_t v) {
    datalink::PutLeU32(s.data() + at, v);
}

}  // namespace

// The buffer size is not checked here: 52 ids need 4 + 2 + 104 = 110 bytes.
int WriteFieldValueRequest(char* buf, LONG stockId, const short* ids, int n) {
    int at = g_MyInt2Buf(buf, &stockId, 4);
    const short count = static_cast<short>(n);
    at += g_MyInt2Buf(buf + at, &count, 2);
    for (int i = 0; i < n; ++i) at += g_MyInt2Buf(buf + at, &ids[i], 2);
    return at;
}

std::optional<FieldValueReply> ReadFieldValueReply(const char* body, size_t length) {
    platform::ByteReader r(body, length, platform::ByteOrder::Big);
    FieldValueReply reply;
    int32_t id = 0;
    uint16_t n = 0;
    // Count is given the 4-byte item size, so a count the body cannot hold is refused before the
    // vector is sized from it.
    if (!r.I32(id) || !r.Count(n, 4)) return std::nullopt;
    reply.stockId = id;
    reply.values.resize(n);
    for (float& v : reply.values) r.F32(v);
    if (!r.Ok()) return std::nullopt;
    return reply;
}

std::optional<GjsQuoteRecord> ReadGjsQuoteRecord(const char* packet, size_t length) {
    // The push (806) carries the record from its stock id up to 156 bytes; the last bid volume
    // then lies past the body and reads as 0. Anything shorter is no record.
    if (!packet || length < kGjsRecordPacketOffset + kGjsPushRecordSize) return std::nullopt;
    // The zeroed full-size copy lets one fixed layout serve both lengths. A 200-byte packet
    // supplies 156 record bytes, and the last four, bidVolume[4] at offset 156, decode as 0.
    char bytes[kGjsRecordSize] = {};
    std::memcpy(bytes, packet + kGjsRecordPacketOffset,
                std::min(kGjsRecordSize, length - kGjsRecordPacketOffset));
    platform::ByteReader r(bytes, kGjsRecordSize, platform::ByteOrder::Little);
    GjsQuoteRecord rec;
    r.I32(rec.stockId);
    r.I32(rec.time);
    // Passes over offsets 8 to 35, which GjsQuoteRecord does not keep. The numbers beside the
    // reads are record offsets; each read must stay in this order, because the reader only moves
    // forward.
    r.Skip(28);
    r.F32(rec.prevClose);                     // 36
    r.F32(rec.lastVolume);                    // 40
    r.F32(rec.openInterest);                  // 44
    r.F32(rec.settle);                        // 48
    r.Skip(4);                                // 52
    r.F32(rec.open);                          // 56
    r.F32(rec.high);                          // 60
    r.F32(rec.low);                           // 64
    r.F32(rec.last);                          // 68
    r.F32(rec.totalVolume);                   // 72
    r.F32(rec.amount);                        // 76
    for (float& v : rec.askPrice) r.F32(v);   // 80
    for (float& v : rec.askVolume) r.F32(v);  // 100
    for (float& v : rec.bidPrice) r.F32(v);   // 120
    for (float& v : rec.bidVolume) r.F32(v);  // 140
    if (!r.Ok()) return std::nullopt;
    return rec;
}

// The inverse of ReadGjsQuoteRecord for the fields it keeps; offsets 8 to 35 and 52 to 55 stay
// zero. The result is the bare record, so it must be placed at packet offset 44 before the reader
// can take it.
std::string GjsQuoteRecordBytes(const GjsQuoteRecord& rec) {
    std::string s(kGjsRecordSize, '\0');
    // The float's bit pattern is stored, not its converted value, so a value survives the round
    // trip unchanged.
    auto f = [&s](size_t at, float v) { PutLe32(s, at, std::bit_cast<uint32_t>(v)); };
    PutLe32(s, 0, static_cast<uint32_t>(rec.stockId));
    PutLe32(s, 4, static_cast<uint32_t>(rec.time));
    f(36, rec.prevClose);
    f(40, rec.lastVolume);
    f(44, rec.openInterest);
    f(48, rec.settle);
    f(56, rec.open);
    f(60, rec.high);
    f(64, rec.low);
    f(68, rec.last);
    f(72, rec.totalVolume);
    f(76, rec.amount);
    // The push readers take the buy price and volume at 76 and 96 and the sell side at 116 and
    // 136 (record offsets 80, 100, 120 and 140 less the four bytes of the stock id): the best
    // ask and the best bid.
    for (int i = 0; i < 5; ++i) {
        // The four arrays lie end to end, 20 bytes each: for i = 4 the offsets are 96, 116, 136
        // and 156, and the last write ends exactly at 160.
        f(80 + 4 * i, rec.askPrice[i]);
        f(100 + 4 * i, rec.askVolume[i]);
        f(120 + 4 * i, rec.bidPrice[i]);
        f(140 + 4 * i, rec.bidVolume[i]);
    }
    return s;
}

// The stock id sits at the odd offset 13, after the one-byte direction, and ends at 16; bytes 17
// to 20 keep their zero fill.
std::string GjsQuoteRequestBody(int market, short sortField, signed char direction, LONG stockId, int kind) {
    std::string s(21, '\0');
    PutLe16(s, 0, static_cast<uint16_t>(market));
    PutLe32(s, 2, static_cast<uint32_t>(kind));
    PutLe16(s, 6, 0);
    PutLe16(s, 8, 1);
    PutLe16(s, 10, static_cast<uint16_t>(sortField));
    s[12] = static_cast<char>(direction);
    PutLe32(s, 13, static_cast<uint32_t>(stockId));
    return s;
}

std::string GjsPushRequestBody(LONG stockId, int kind) {
    std::string s(21, '\0');
    PutLe16(s, 0, 3);
    PutLe32(s, 2, static_cast<uint32_t>(kind));
    // Only the low 16 bits of the difference are sent: stock id 20000005 gives 4, and ids 65536
    // apart give the same value.
    PutLe16(s, 6, static_cast<uint16_t>(static_cast<uint32_t>(stockId - 20000001)));
    PutLe16(s, 8, 1);
    return s;
}

// Bytes 2 to 5 stay zero, and the stock id fills the body to its end.
std::string GjsLevelsRequestBody(LONG stockId) {
    std::string s(10, '\0');
    PutLe16(s, 0, 3);
    PutLe32(s, 6, static_cast<uint32_t>(stockId));
    return s;
}

// The first ten bytes equal GjsLevelsRequestBody's; the remaining count follows them.
std::string GjsTickRequestBody(LONG stockId, int32_t remaining) {
    std::string s(14, '\0');
    PutLe16(s, 0, 3);
    PutLe32(s, 6, static_cast<uint32_t>(stockId));
    PutLe32(s, 10, static_cast<uint32_t>(remaining));
    return s;
}

// A slot that already exists is returned as it is: type and raw count only when the slot is made,
// so one data id should keep one type and mode.
CCommData* FindOrAddSlot(CClientSocket& session, DWORD dataId, WORD type, bool raw) {
    if (CCommData* slot = session.GetCommDataByID(dataId)) return slot;
    return datalink::PrepareSlot(&session, dataId, type, raw);
}

void SendBody(CClientSocket& session, CCommData* slot, DWORD dataId, const std::string& body) {
    datalink::SendBody(&session, slot, dataId, body);
}

void CancelSlot(CClientSocket& session, DWORD dataId) {
    datalink::CancelRequest(&session, dataId);
}

void RequestTicks(CClientSocket* session, DWORD dataId, LONG stockId, int wanted) {
    CCommData* slot = session ? FindOrAddSlot(*session, dataId, kTicksType, false) : nullptr;
    if (!slot) return;
    // The count travels as 16 bits, so it is clamped before the cast: 40000 becomes 32767 and -5
    // becomes 0.
    const short count = static_cast<short>(std::clamp(wanted, 0, 0x7FFF));
    int at = g_MyInt2Buf(slot->m_pSendBuf, &stockId, 4);
    at += g_MyInt2Buf(slot->m_pSendBuf + at, &count, 2);
    // The six-byte body and its length are in place before the data id is queued, so the queue is
    // handed a finished slot.
    slot->m_nSendLen = at;
    session->Add2SendQueue(dataId);
}

// ---- 2011 price levels ---------------------------------------------------------------------------

std::optional<PriceLevelReply> ReadPriceLevelReply(const char* body, size_t length) {
    platform::ByteReader r(body, length, platform::ByteOrder::Big);
    PriceLevelReply reply;
    int8_t flag = 0;
    int16_t first = 0, count = 0;
    if (!r.I32(reply.stockId) || !r.F32(reply.preClose) || !r.F32(reply.maxVolume) || !r.I8(flag) ||
        !r.I16(reply.total) || reply.total < 0)
        return std::nullopt;
    // A negative count is not refused here; it leads to a reply with no levels.
    if (!r.I16(first) || !r.I16(count) || first < 0) return std::nullopt;
    // Cuts the run at the total: first 90, count 20 and total 100 give 10 levels. A first index
    // past the total gives 0. The sum is done in int, so two 16-bit values cannot overflow it.
    const int n = std::max(0, std::min<int>(first + count, reply.total) - first);
    // Checked before the resize, so the count in the reply cannot make the vector larger than the
    // bytes received.
    if (!r.Fits(static_cast<size_t>(n), sizeof(PriceLevel))) {
        TRACE("quotepanels: price-level reply cut short (%zu bytes for %d levels)\n", length, n);
        return std::nullopt;
    }
    reply.levels.resize(static_cast<size_t>(n));
    for (PriceLevel& level : reply.levels) {
        r.F32(level.price);
        r.F32(level.volume);
        r.F32(level.askVolume);
    }
    if (!r.Ok()) return std::nullopt;
    return reply;
}

std::optional<GjsLevelReply> ReadGjsLevelReply(const char* packet, size_t length) {
    constexpr size_t kStockAt = 26;
    platform::ByteReader r(packet, length, platform::ByteOrder::Little);
    GjsLevelReply reply;
    int32_t count = 0;
    // The id at 26 and the count at 30 end at offset 34, one byte before the first record at 35.
    if (!r.Skip(kStockAt) || !r.I32(reply.stockId) || !r.I32(count)) return std::nullopt;
    // The length is compared with 35 before the subtraction, which would otherwise wrap around in
    // size_t. Dividing leaves whole records only: 106 bytes hold (106 - 35) / 24 = 2 records, so a
    // count of 3 is refused.
    if (count < 0 || count > kMaxGjsLevelRecords || length < kGjsLevelOffset ||
        (length - kGjsLevelOffset) / kGjsLevelRecordSize < static_cast<size_t>(count)) {
        TRACE("quotepanels: precious-metals price levels do not fit (%zu bytes for %d)\n", length, count);
        return std::nullopt;
    }
    // The records are handed over as raw 24-byte blocks; decoding their fields is left to the
    // caller.
    reply.records.assign(static_cast<size_t>(count), GjsLevelRecord{});
    for (int i = 0; i < count; ++i)
        std::memcpy(reply.records[static_cast<size_t>(i)].data(),
                    packet + kGjsLevelOffset + static_cast<size_t>(i) * kGjsLevelRecordSize,
                    kGjsLevelRecordSize);
    return reply;
}

}  // namespace quotepanels
