/*
 * Builds the request bodies for the precious-metals connection and turns received answer frames
 * into head and record structures. Requests are written field by field at fixed offsets; those
 * with the marked header are also queued here through SendGjsMarkedRequest. Each reader unwraps
 * the frame, takes the fields in wire order, skips the unused bytes and converts the records that
 * follow. The byte order belongs to the message: period and quote answers are little-endian,
 * series and day answers big-endian. The code helpers translate between chart periods and server
 * codes by one table, and nothing here keeps state between calls.
 */
#include "src/periodchart/MetalsWire.h"

#include "src/intradaychart/MinuteWire.h"
#include "src/intradaychart/RequestSlots.h"
#include "src/spotintraday/GjsMinuteWire.h"

#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/datalink/DataHead.h"

#include "platform/core/ByteReader.h"
#include "platform/core/CountedRecords.h"

#include <algorithm>
#include <iterator>

namespace periodchart {

namespace {

using platform::ByteOrder;
using platform::ByteReader;

// The index is the chart period, so the order matters: period 1 is 100 and period 8 is 15. Entry 0
// only fills the place of the missing period 0.
constexpr int16_t kCodes[] = {0, 100, 200, 300, 400, 500, 1, 5, 15, 30, 60};

using spotintraday::GjsFrameBody;
using spotintraday::GjsFrameReader;

}  // namespace

int16_t GjsPeriodCode(int period) {
    return period >= 1 && period <= 10 ? kCodes[period] : 0;
}

// Inverse of GjsPeriodCode by a search from index 1: code 15 gives 8, while code 0 or an unknown
// one gives 0.
int GjsCodeIndex(int16_t code) {
    for (int i = 1; i < static_cast<int>(std::size(kCodes)); ++i)
        if (kCodes[i] == code) return i;
    return 0;
}

// Code 0 and unknown codes also count as minute codes here, although GjsCodeSeconds returns 0 for
// them, so the two tests are not interchangeable.
bool IsDataTypeMin(int16_t code) {
    return code != 100 && code != 200 && code != 300 && code != 400 && code != 500;
}

int GjsCodeSeconds(int16_t code) {
    switch (code) {
        case 1:
        case 5:
        case 15:
        case 30:
        case 60:
            return code * 60;
        default:
            return 0;
    }
}

// Marks, body and length must all be in the slot before Add2SendQueue queues it by its id. The
// slot comes from PrepareSlot, and without one nothing is queued.
bool SendGjsMarkedRequest(CClientSocket* socket, DWORD id, WORD type, const std::string& body) {
    CCommData* slot = intraday::PrepareSlot(socket, id, type);
    if (!slot) return false;
    slot->m_Head.wMark = datalink::kGjsLoginMark;
    slot->m_Head.wMark2 = datalink::kGjsLoginMark2;
    std::copy(body.begin(), body.end(), slot->m_pSendBuf);
    slot->m_nSendLen = static_cast<LONG>(body.size());
    socket->Add2SendQueue(id);
    return true;
}

// With oldest 0 the body carries key 0 and flag 0; a held key is sent along with flag 1 to ask for
// the page before it.
std::string EncodeGjsSeriesRequest(int32_t stockId, uint32_t oldest) {
    return intraday::EncodeOneMinuteRequest(stockId, static_cast<int32_t>(oldest),
                                            static_cast<int16_t>(oldest > 0 ? 1 : 0));
}

void PutGjsPeriodRequest(char* body, int32_t stockId, int16_t code, int16_t offset) {
    // The body may hold an earlier request, so it is cleared first; otherwise the bytes between
    // the fields, such as 2 to 5 and 12 to 15, would keep old content.
    for (size_t i = 0; i < kGjsPeriodRequestSize; ++i) body[i] = 0;
    datalink::PutLeU16(body, 3);
    datalink::PutLeU32(body + 6, static_cast<uint32_t>(stockId));
    datalink::PutLeU16(body + 10, static_cast<uint16_t>(code));
    datalink::PutLeU16(body + 16, static_cast<uint16_t>(offset));
}

std::string EncodeGjsPeriodRequest(int32_t stockId, int16_t code, int16_t offset) {
    std::string out(kGjsPeriodRequestSize, '\0');
    PutGjsPeriodRequest(out.data(), stockId, code, offset);
    return out;
}

std::string EncodeGjsQuoteRequest(int32_t stockId) {
    std::string out(kGjsQuoteRequestSize, '\0');
    datalink::PutLeU16(out.data(), 3);
    datalink::PutLeU32(out.data() + 2, kGjsLatestKind);
    // Only the low 16 bits of the difference are sent: stock 20000006 gives 5, and a difference of
    // 65537 gives 1. The unsigned cast keeps the cut well defined for stocks below the base.
    datalink::PutLeU16(out.data() + 6,
                       static_cast<uint16_t>(static_cast<uint32_t>(stockId - kGjsQuoteIdBase)));
    datalink::PutLeU16(out.data() + 8, 1);
    return out;
}

bool ReadGjsPeriodAnswer(const char* frame, size_t length, GjsPeriodAnswer& head,
                         std::vector<GjsPeriodRecord>& records) {
    ByteReader r = GjsFrameReader(frame, length, ByteOrder::Little);
    GjsPeriodAnswer h;
    // The skips must keep the head at 23 bytes, where the records start: 6 + 4 + 2 + 4 + 2 + 4 +
    // 1.
    r.Skip(6);
    r.I32(h.stockId);
    r.I16(h.code);
    r.Skip(4);
    r.I16(h.count);
    r.I32(h.total);
    r.Skip(1);
    return platform::ReadCountedRecords(r, h, h.count, kGjsPeriodRecordSize, head, records,
                                        [](ByteReader& r, GjsPeriodRecord& rec) {
                                            r.U32(rec.time);
                                            r.F32(rec.open);
                                            // Low precedes high in this record, unlike the quote,
                                            // series and day records, so the reads cannot be
                                            // copied from one reader to another. The last 4 bytes
                                            // are skipped to fill the 32.
                                            r.F32(rec.low);
                                            r.F32(rec.high);
                                            r.F32(rec.close);
                                            r.F32(rec.volume);
                                            r.F32(rec.amount);
                                            r.Skip(4);
                                        });
}

bool ReadGjsLatestQuotes(const char* frame, size_t length, std::vector<GjsLatestQuote>& quotes) {
    const char* body = nullptr;
    size_t size = 0;
    if (!GjsFrameBody(frame, length, body, size)) return false;
    // As many records as the body length holds whole 156-byte records, and only those that
    // fit after the block.
    size_t n = size / kGjsQuoteRecordSize;
    // This test has to precede the subtraction below, which is unsigned and would wrap to a huge
    // count for a body shorter than the block.
    if (size < kGjsQuoteBlockSize) return false;
    // For a 312-byte body the first count is 2, but only 288 bytes follow the block, so 1 record
    // is read. A body of just the block yields an empty list and success.
    n = std::min(n, (size - kGjsQuoteBlockSize) / kGjsQuoteRecordSize);
    std::vector<GjsLatestQuote> out(n);
    for (size_t i = 0; i < n; ++i) {
        ByteReader r(body + kGjsQuoteBlockSize + i * kGjsQuoteRecordSize, kGjsQuoteRecordSize,
                     ByteOrder::Little);
        GjsLatestQuote& q = out[i];
        r.I32(q.stockId);
        r.U32(q.time);
        // Stock and time have used 8 bytes, so 48 more lead to the open price at offset 56.
        r.Skip(56 - 8);
        r.F32(q.open);
        r.F32(q.high);
        r.F32(q.low);
        r.F32(q.last);
        r.F32(q.volume);
        r.F32(q.amount);
        if (!r.Ok()) return false;
    }
    // The caller's list is replaced only after all records were read; a failure leaves it as it
    // was.
    quotes = std::move(out);
    return true;
}

bool ReadGjsSeries(const char* frame, size_t length, GjsSeriesHead& head,
                   std::vector<GjsSeriesRecord>& records) {
    // This family is big-endian. The head fields and skips add up to 21 bytes: four 32-bit fields,
    // the update byte, 2 skipped bytes and the count.
    ByteReader r = GjsFrameReader(frame, length, ByteOrder::Big);
    GjsSeriesHead h;
    r.I32(h.stockId);
    r.I32(h.time);
    r.I32(h.kind);
    r.Skip(4);
    r.U8(h.update);
    r.Skip(2);
    r.I16(h.count);
    return platform::ReadCountedRecords(r, h, h.count, kGjsSeriesRecordSize, head, records,
                                        [](ByteReader& r, GjsSeriesRecord& rec) {
                                            r.U32(rec.key);
                                            r.F32(rec.open);
                                            r.F32(rec.high);
                                            r.F32(rec.low);
                                            r.F32(rec.close);
                                        });
}

bool ReadGjsDays(const char* frame, size_t length, GjsDayHead& head, std::vector<GjsDayRecord>& records) {
    ByteReader r = GjsFrameReader(frame, length, ByteOrder::Big);
    GjsDayHead h;
    // The head has the quote server's layout, so the shared reader takes it and leaves the reader
    // at the first 28-byte record.
    ReadPeriodReplyHead(r, h);
    return platform::ReadCountedRecords(r, h, h.count, kGjsDayRecordSize, head, records,
                                        [](ByteReader& r, GjsDayRecord& rec) {
                                            r.I32(rec.date);
                                            r.F32(rec.open);
                                            r.F32(rec.high);
                                            r.F32(rec.low);
                                            r.F32(rec.close);
                                            r.U32(rec.value1);
                                            r.U32(rec.value2);
                                        });
}

}  // namespace periodchart
