/*
 * Packs period-data requests into bytes and unpacks the replies. A reply passes through one
 * big-endian reader, head first, and the head's count then sets how many records follow, at a
 * width chosen by shortPrice. Turning a parsed record into a chart bar is a separate step,
 * SourceBar.
 */
#include "src/periodchart/PeriodWire.h"

#include "src/appstate/PacketCodec.h"

#include "platform/core/ByteReader.h"
#include "platform/core/CountedRecords.h"

namespace periodchart {

namespace {

using platform::ByteOrder;
using platform::ByteReader;

// A period record's price: 2 bytes of signed hundredths (a negative price is repaired when the
// bars are taken) or a 4-byte float.
bool ReadPrice(ByteReader& r, bool shortPrice, float& price) {
    if (!shortPrice) return r.F32(price);
    int16_t hundredths = 0;
    if (!r.I16(hundredths)) return false;
    // Two bytes reach from -327.68 to 327.67; a raw 1234 becomes 12.34.
    price = static_cast<float>(hundredths / 100.0);
    return true;
}

}  // namespace

std::string EncodePeriodRequest(int32_t stockId, int16_t kind, int16_t count, int16_t want) {
    std::string out(kPeriodRequestSize, '\0');
    // p advances by each call's return value, so the call order is the wire layout: 4 + 2 + 2 + 2
    // fills the 10 bytes.
    char* p = out.data();
    p += g_MyInt2Buf(p, &stockId, 4);
    p += g_MyInt2Buf(p, &kind, 2);
    p += g_MyInt2Buf(p, &count, 2);
    g_MyInt2Buf(p, &want, 2);
    return out;
}

void ReadPeriodReplyHead(ByteReader& r, PeriodReplyHead& h) {
    r.I32(h.stockId);
    r.I16(h.kind);
    r.U8(h.update);
    r.I16(h.total);
    r.I16(h.start);
    r.I16(h.count);
}

CHisDay SourceBar(const PeriodRecord& rec) {
    CHisDay b{};
    b.m_lDate = static_cast<LONG>(rec.key);
    b.m_fOpen = rec.open;
    // The record's extra field is not carried into the bar.
    b.m_fHigh = rec.high;
    b.m_fLow = rec.low;
    b.m_fClose = rec.close;
    b.m_fAmount = rec.amount;
    b.m_fVolume = rec.volume;
    return b;
}

bool ReadPeriodReply(const char* body, size_t length, bool shortPrice, PeriodReplyHead& head,
                     std::vector<PeriodRecord>& records) {
    ByteReader r(body, length, ByteOrder::Big);
    PeriodReplyHead h;
    ReadPeriodReplyHead(r, h);
    // The size passed must equal what the lambda consumes: key 4, four prices of 2 or 4, then 12
    // more, giving 24 or 32.
    return platform::ReadCountedRecords(r, h, h.count, shortPrice ? kShortRecordSize : kFloatRecordSize, head,
                                        records, [&](ByteReader& r, PeriodRecord& rec) {
                                            r.U32(rec.key);
                                            for (float* price : {&rec.open, &rec.high, &rec.low, &rec.close})
                                                ReadPrice(r, shortPrice, *price);
                                            r.F32(rec.amount);
                                            r.F32(rec.volume);
                                            r.U32(rec.extra);
                                        });
}

}  // namespace periodchart
