#include "src/intradaychart/MinuteWire.h"

#include "src/appstate/PacketCodec.h"

#include "platform/core/ByteReader.h"
#include "platform/core/CountedRecords.h"

#include <bit>
#include <cstring>

namespace intraday {

namespace {

using platform::ByteOrder;
using platform::ByteReader;

// Appends big-endian values through the packet codec.
class BeWriter {
public:
    explicit BeWriter(size_t size) : m_out(size, '\0') {}
    BeWriter& I16(int16_t v) {
        m_pos += g_MyInt2Buf(m_out.data() + m_pos, &v, 2);
        return *this;
    }
    BeWriter& I32(int32_t v) {
        m_pos += g_MyInt2Buf(m_out.data() + m_pos, &v, 4);
        return *this;
    }
    std::string Take() { return std::move(m_out); }

private:
    std::string m_out;
    size_t m_pos = 0;
};

class LeWriter {
public:
    explicit LeWriter(size_t size) : m_out(size, '\0') {}
    LeWriter& U8(uint8_t v) {
        m_out[m_pos++] = static_cast<char>(v);
        return *this;
    }
    LeWriter& I16(int16_t v) {
        for (int i = 0; i < 2; ++i) U8(static_cast<uint8_t>((static_cast<uint16_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    LeWriter& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    std::string Take() { return std::move(m_out); }

private:
    std::string m_out;
    size_t m_pos = 0;
};

bool ReadPrice(ByteReader& r, bool shortPrice, float& price) {
    if (shortPrice) {
        uint16_t hundredths = 0;
        if (!r.U16(hundredths)) return false;
        price = static_cast<float>(hundredths) / 100.0f;
        return true;
    }
    return r.F32(price);
}

// What follows the price of one record, in wire order.
enum class Slot : uint8_t { Vol, Amt, A, B, C, D, E, Avg, Str, UpDown };

struct SlotList {
    Slot slots[8];
    int n = 0;
    void Add(Slot s) { slots[n++] = s; }
};

SlotList RecordSlots(int type, const RecordForm& f) {
    SlotList l;
    const bool past = f.reader == MinuteReader::PastDay;
    if (f.reader == MinuteReader::Overlay) {
        if (type == 0) {
            l.Add(Slot::Vol);
            if (!f.isIndex) l.Add(Slot::Amt);
        }
        return l;
    }
    switch (type) {
        case 0:
        case 2:
            l.Add(Slot::Vol);
            if (!f.isIndex) l.Add(Slot::Amt);
            break;
        case 1:
        case 3:
            l.Add(Slot::Vol);
            if (past && type == 3 && f.isIndex) break;
            if (!f.isIndex) l.Add(Slot::Amt);
            l.Add(Slot::A);
            l.Add(Slot::B);
            break;
        case 4:
            for (Slot s : {Slot::Vol, Slot::Amt, Slot::A, Slot::B, Slot::C, Slot::D}) l.Add(s);
            break;
        case 5:
            for (Slot s : {Slot::Vol, Slot::Amt, Slot::A, Slot::B}) l.Add(s);
            break;
        case 6:
            for (Slot s : {Slot::Vol, Slot::Amt, Slot::E}) l.Add(s);
            break;
        case 16:
            if (!past)
                for (Slot s : {Slot::Vol, Slot::Amt, Slot::E}) l.Add(s);
            break;
        case 64:
            for (Slot s : {Slot::Vol, Slot::Avg, Slot::Str, Slot::UpDown}) l.Add(s);
            break;
        case 65:
            for (Slot s : {Slot::Vol, Slot::Amt, Slot::Avg, Slot::Str, Slot::A, Slot::B, Slot::C, Slot::D})
                l.Add(s);
            break;
        case 66:
            for (Slot s : {Slot::Vol, Slot::Amt, Slot::Avg, Slot::Str, Slot::A, Slot::B}) l.Add(s);
            break;
        case 67:
            for (Slot s : {Slot::Vol, Slot::Amt, Slot::Avg, Slot::Str, Slot::A}) l.Add(s);
            break;
        default:
            break;
    }
    return l;
}

float* SlotTarget(Minute& m, Slot s) {
    switch (s) {
        case Slot::Vol:
            return &m.fVolume;
        case Slot::Amt:
            return &m.fAmount;
        case Slot::A:
            return &m.fValueA;
        case Slot::B:
            return &m.fValueB;
        case Slot::C:
            return &m.fValueC;
        case Slot::D:
            return &m.fValueD;
        case Slot::E:
            return &m.fValueE;
        case Slot::Avg:
            return &m.fAvgPrice;
        case Slot::Str:
            return &m.fStrength;
        case Slot::UpDown:
            break;
    }
    return nullptr;
}

}  // namespace

bool IsKnownDataType(int type) {
    switch (type) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 16:
        case 64:
        case 65:
        case 66:
        case 67:
            return true;
        default:
            return false;
    }
}

std::string EncodeMinuteRequest(const MinuteRequest& r) {
    return BeWriter(kMinuteRequestSize).I32(r.stockId).I16(r.dataType).I32(r.date).I16(r.daysBack).Take();
}

size_t MinuteRecordSize(int dataType, const RecordForm& form) {
    const SlotList l = RecordSlots(dataType, form);
    size_t size = form.shortPrice ? 2 : 4;
    for (int i = 0; i < l.n; ++i) size += 4;  // the u/d pair is two 16-bit counts
    return size;
}

bool ReadMinuteReply(const char* body, size_t length, const RecordForm& form, MinuteReplyHead& head,
                     std::vector<Minute>& records) {
    ByteReader r(body, length, ByteOrder::Big);
    MinuteReplyHead h;
    r.I32(h.stockId);
    r.I16(h.dataType);
    r.I32(h.date);
    for (float& v : h.dayValues) r.F32(v);
    r.U8(h.update);
    r.I16(h.first);
    r.I16(h.count);
    if (!r.Ok()) return false;
    const SlotList slots = RecordSlots(h.dataType, form);
    const bool past = form.reader == MinuteReader::PastDay;
    return platform::ReadCountedRecords(
        r, h, h.count, MinuteRecordSize(h.dataType, form), head, records, [&](ByteReader& r, Minute& m) {
            ReadPrice(r, form.shortPrice, m.fPrice);
            for (int i = 0; i < slots.n; ++i) {
                if (slots.slots[i] == Slot::UpDown) {
                    uint16_t up = 0;
                    uint16_t down = 0;
                    r.U16(up);
                    r.U16(down);
                    const int sum = up + down;
                    m.fValueA = sum == 0 ? -1.0f : static_cast<float>(up) * 100.0f / static_cast<float>(sum);
                } else {
                    r.F32(*SlotTarget(m, slots.slots[i]));
                }
            }
            if (past && form.shWarrant && (h.dataType == 1 || h.dataType == 3)) {
                m.fValueA /= 100.0f;
                m.fValueB /= 100.0f;
            }
        });
}

// ---- precious metals ----

std::string EncodeMetalsMinuteRequest(signed char market, int32_t stockId) {
    return LeWriter(kMetalsMinuteRequestSize).I16(market).I32(2).I32(stockId).I16(99).Take();
}

std::string EncodeMetalsSnapshotRequest(signed char market, int16_t sortField, uint8_t ascend,
                                        int32_t stockId) {
    return LeWriter(kMetalsSnapshotRequestSize)
        .I16(market)
        .I32(static_cast<int32_t>(kMetalsSnapshotKind))
        .I16(0)
        .I16(1)
        .I16(sortField)
        .U8(ascend)
        .I32(stockId)
        .Take();
}

bool ReadMetalsMinutes(const char* body, size_t length, std::vector<MetalsMinuteRecord>& records) {
    ByteReader r(body, length, ByteOrder::Little);
    uint32_t count = 0;
    r.Skip(kMetalsCountOffset);
    r.U32(count);
    r.Skip(kMetalsRecordsOffset - kMetalsCountOffset - 4);
    return platform::ReadCountedRecords(r, count, kMetalsRecordSize, records,
                                        [](ByteReader& r, MetalsMinuteRecord& m) {
                                            r.U32(m.time);
                                            r.Skip(4);
                                            for (float& v : m.r) r.F32(v);
                                        });
}

bool PeekMetalsTag(const char* body, size_t length, uint32_t& value) {
    ByteReader r(body, length, ByteOrder::Little);
    r.Skip(4);
    return r.U32(value);
}

bool ReadMetalsSnapshot(const char* body, size_t length, MetalsSnapshot& out) {
    ByteReader r(body, length, ByteOrder::Little);
    MetalsSnapshot s;
    r.Skip(kMetalsSnapshotOffset);
    r.I32(s.stockId);
    r.U32(s.time);
    r.Skip(36 - 8);
    r.F32(s.preClose);
    r.Skip(60 - 40);
    r.F32(s.high);
    r.F32(s.low);
    r.F32(s.last);
    r.F32(s.volume);
    r.F32(s.amount);
    if (!r.Ok()) return false;
    out = s;
    return true;
}

// ---- 2115 ----

std::string EncodeOneMinuteRequest(int32_t stockId, int32_t sinceDate, int16_t count) {
    return BeWriter(kOneMinuteRequestSize).I32(stockId).I32(sinceDate).I16(count).Take();
}

bool ReadOneMinuteReply(const char* body, size_t length, bool shortPrice, OneMinuteReplyHead& head,
                        std::vector<CHisDay>& bars) {
    ByteReader r(body, length, ByteOrder::Big);
    OneMinuteReplyHead h;
    r.I32(h.stockId);
    r.I32(h.date);
    r.U8(h.update);
    r.Skip(2);
    r.I16(h.count);
    return platform::ReadCountedRecords(
        r, h, h.count, 4 + 4 * (shortPrice ? 2 : 4) + 8, head, bars, [&](ByteReader& r, CHisDay& b) {
            uint32_t time = 0;
            r.U32(time);
            b.m_lDate = static_cast<LONG>(time);
            for (float* price : {&b.m_fOpen, &b.m_fHigh, &b.m_fLow, &b.m_fClose})
                ReadPrice(r, shortPrice, *price);
            r.F32(b.m_fAmount);
            r.F32(b.m_fVolume);
        });
}

// ---- 2003 ----

std::string EncodeFieldRequest(int32_t stockId, const std::vector<int16_t>& fieldIds) {
    BeWriter w(6 + 2 * fieldIds.size());
    w.I32(stockId).I16(static_cast<int16_t>(fieldIds.size()));
    for (int16_t id : fieldIds) w.I16(id);
    return w.Take();
}

bool ReadFieldReply(const char* body, size_t length, const std::vector<int16_t>& fieldIds, int32_t& stockId,
                    int16_t& count, std::vector<FieldReplyCell>& cells) {
    ByteReader r(body, length, ByteOrder::Big);
    int32_t id = 0;
    int16_t n = 0;
    r.I32(id);
    r.I16(n);
    if (!r.Ok()) return false;
    std::vector<FieldReplyCell> out;
    if (n >= 0 && static_cast<size_t>(n) == fieldIds.size()) {
        size_t need = 0;
        for (int16_t f : fieldIds) need += f == -1 ? kStockNameBytes : 4;
        if (need > r.Remaining()) return false;
        out.resize(fieldIds.size());
        for (size_t k = 0; k < fieldIds.size(); ++k) {
            if (fieldIds[k] == -1)
                r.FixedText(kStockNameBytes, out[k].name, sizeof out[k].name);
            else
                r.F32(out[k].value);
        }
        if (!r.Ok()) return false;
    }
    stockId = id;
    count = n;
    cells = std::move(out);
    return true;
}

// ---- 2120 ----

std::string EncodeBidRequest(int32_t stockId) {
    return BeWriter(kBidRequestSize).I32(stockId).I16(0).Take();
}

bool ReadBidReply(const char* body, size_t length, bool shortPrice, BidReplyHead& head,
                  std::vector<Minute>& entries) {
    ByteReader r(body, length, ByteOrder::Big);
    BidReplyHead h;
    r.I32(h.stockId);
    r.Skip(2);
    r.F32(h.preClose);
    for (float& v : h.values) r.F32(v);
    r.U8(h.update);
    r.I16(h.first);
    r.I16(h.count);
    return platform::ReadCountedRecords(r, h, h.count, (shortPrice ? 2 : 4) + 4, head, entries,
                                        [&](ByteReader& r, Minute& m) {
                                            ReadPrice(r, shortPrice, m.fPrice);
                                            r.F32(m.fVolume);
                                        });
}

}  // namespace intraday
