#include "src/capflow/FundFlowWire.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/RequestSlots.h"
#include "src/panelbase/Module.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/PanelLinks.h"
#include "src/stockdb/Stock.h"

#include "platform/core/ByteReader.h"
#include "platform/core/Process.h"

#include <algorithm>
#include <bit>

namespace capflow {

namespace {

using platform::ByteOrder;
using platform::ByteReader;

void Put(std::string& out, uint32_t v, int width) {
    for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Refused(const char* what) {
    OutputDebugString(what);
}

}  // namespace

std::string EncodeSeriesRequest(LONG stockId, int16_t kind, int32_t date) {
    std::string out;
    Put(out, static_cast<uint32_t>(stockId), 4);
    Put(out, static_cast<uint16_t>(kind), 2);
    Put(out, static_cast<uint32_t>(date), 4);
    Put(out, 0, 2);
    return out;
}

std::string EncodeDailyRequest(LONG stockId, int16_t owner, int32_t beginDate) {
    std::string out;
    Put(out, static_cast<uint32_t>(stockId), 4);
    Put(out, static_cast<uint16_t>(owner), 2);
    Put(out, static_cast<uint32_t>(beginDate), 4);
    return out;
}

std::string EncodeFieldRequest(LONG stockId, const std::vector<int16_t>& ids) {
    std::string out;
    Put(out, static_cast<uint32_t>(stockId), 4);
    Put(out, static_cast<uint16_t>(ids.size()), 2);
    for (int16_t id : ids) Put(out, static_cast<uint16_t>(id), 2);
    return out;
}

bool ReadSeriesReply(const char* body, size_t length, int16_t ownKind, bool shortPrice, bool isIndex,
                     SeriesReply& reply) {
    ByteReader r(body, length, ByteOrder::Big);
    SeriesReply out;
    int16_t first = 0;
    uint16_t count = 0;
    r.I32(out.stockId);
    r.I16(out.kind);
    r.I32(out.date);
    r.Skip(20);
    r.U8(out.complete);
    r.I16(first);
    r.U16(count);
    if (!r.Ok()) {
        Refused("capflow: fund-flow series reply cut short in its head, dropped");
        return false;
    }
    out.first = std::max<int>(first, 0);
    out.count = count;
    const bool eightFloats = ownKind == kMarketSeriesKind || ownKind == kSizeSeriesKind;
    out.stored =
        out.kind == ownKind && (ownKind == kSizeSeriesKind ||
                                (!isIndex && (ownKind == kMarketSeriesKind || ownKind == kStockSeriesKind)));
    const size_t priceBytes = shortPrice ? 2 : 4;
    const size_t valueBytes = !out.stored ? 0 : (eightFloats ? 32 : 28);
    const size_t recordBytes = priceBytes + valueBytes;
    if (static_cast<size_t>(count) * recordBytes > r.Remaining()) {
        Refused("capflow: fund-flow series reply holds fewer records than its count, dropped");
        return false;
    }
    if (out.stored) {
        out.records.resize(count);
        for (FundFlowRecord& rec : out.records) {
            r.Skip(priceBytes);
            if (eightFloats) {
                for (int slot : kValueSlots) {
                    float v = 0;
                    r.F32(v);
                    rec.SetSlot(slot, v);
                }
            } else {
                for (int slot : {3, 4, 5, 6, 9, 10}) {
                    float v = 0;
                    r.F32(v);
                    rec.SetSlot(slot, v);
                }
                int16_t buys = 0;
                int16_t sells = 0;
                r.I16(buys);
                r.I16(sells);
                rec.SetSlot(11, buys);
                rec.SetSlot(12, sells);
            }
        }
    }
    if (!r.Ok()) return false;
    reply = std::move(out);
    return true;
}

bool ReadDailyReply(const char* body, size_t length, DailyReply& reply) {
    ByteReader r(body, length, ByteOrder::Big);
    DailyReply out;
    int16_t count = 0;
    r.I32(out.stockId);
    r.I16(out.owner);
    r.I32(out.beginDate);
    r.I16(count);
    if (!r.Ok()) {
        Refused("capflow: daily fund-flow reply cut short in its head, dropped");
        return false;
    }
    out.count = count;
    if (count > 0) {
        if (static_cast<size_t>(count) * kDailyRecordSize > r.Remaining()) {
            Refused("capflow: daily fund-flow reply holds fewer records than its count, dropped");
            return false;
        }
        out.records.resize(static_cast<size_t>(count));
        for (FundFlowRecord& rec : out.records) {
            r.I32(rec.date);
            for (int slot : kValueSlots) {
                float v = 0;
                r.F32(v);
                rec.SetSlot(slot, v);
            }
        }
    }
    if (!r.Ok()) return false;
    reply = std::move(out);
    return true;
}

bool ReadFieldReply(const char* body, size_t length, size_t expected, FieldReply& reply) {
    ByteReader r(body, length, ByteOrder::Big);
    FieldReply out;
    uint16_t n = 0;
    r.I32(out.stockId);
    r.U16(n);
    if (!r.Ok()) {
        Refused("capflow: field-value reply cut short in its head, dropped");
        return false;
    }
    if (n != expected) {
        Refused("capflow: field-value reply with another number of values, dropped");
        return false;
    }
    if (static_cast<size_t>(n) * 4 > r.Remaining()) {
        Refused("capflow: field-value reply holds fewer values than its count, dropped");
        return false;
    }
    out.values.resize(n);
    for (float& v : out.values) r.F32(v);
    if (!r.Ok()) return false;
    reply = std::move(out);
    return true;
}

bool UsesShortPrice(const CStock* stock) {
    return stock && (stock->m_dwType & 0x2002) != 0;
}

int StoreSeries(const SeriesReply& reply, FundFlowRecord* records, int limit) {
    const int end = std::min(reply.first + reply.count, limit);
    if (reply.stored && records) {
        for (int p = reply.first; p < end; ++p)
            records[p] = reply.records[static_cast<size_t>(p - reply.first)];
    }
    return std::max(end, 0);
}

int AppendDaily(const DailyReply& reply, FundFlowRecord* records, int held, int capacity) {
    if (!records) return held;
    int n = held;
    for (const FundFlowRecord& rec : reply.records) {
        if (n >= capacity) break;
        records[n++] = rec;
    }
    return n;
}

void LocateDays(const FundFlowRecord* records, int held, int32_t beginDate, int32_t endDate, int& first,
                int& last) {
    first = -1;
    last = -1;
    for (int i = 0; records && i < held; ++i) {
        const int32_t date = records[i].date;
        if (date != 0 && first == -1) first = i;
        if (date == beginDate) first = i;
        if (date == endDate) last = i;
    }
    if (last == -1) last = held - 1;
    if (first == -1) last = -1;
}

CClientSocket* QuoteSession() {
    return shellhost::ChildQuoteSession();
}

bool Send(DWORD dataId, WORD type, const std::string& body) {
    return datalink::SendRequest(QuoteSession(), dataId, type, body);
}

void Cancel(DWORD dataId) {
    datalink::CancelRequest(QuoteSession(), dataId);
}

}  // namespace capflow
