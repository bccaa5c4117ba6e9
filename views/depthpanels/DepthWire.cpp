/*
 * Encodes the two level-2 requests, sends and cancels them on the child quote session, and decodes
 * their replies. TakeLevelTwoReply hands over the raw body of a data id, which the caller passes
 * to the reader matching the request it sent. Each reader fills a local result and returns it only
 * once its checks have passed, so a bad reply never yields a partly filled book or order list.
 */
#include "views/depthpanels/DepthWire.h"

#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/quotepanels/QuoteWire.h"
#include "src/stockdb/Stock.h"

#include "platform/core/ByteReader.h"
#include "platform/core/Process.h"

#include <algorithm>

namespace depthpanels {
namespace {

// A level is two 4-byte floats and a 2-byte order count.
constexpr size_t kLevelBytes = 10;

// Writes the lowest width bytes of v, highest first: 500 in two bytes becomes 0x01, 0xF4.
void PutBe(std::string& s, uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool ReadQueue(platform::ByteReader& r, std::vector<float>& queue) {
    uint16_t count = 0;
    // The count is checked against the limit and the bytes left before the resize, so a corrupt
    // count cannot cause a large allocation.
    if (!r.U16(count) || count > kMaxQueueOrders || !r.Fits(count, 4)) return false;
    queue.resize(count);
    for (float& v : queue) r.F32(v);
    return r.Ok();
}

}  // namespace

std::string DepthRequestBody(LONG stockId) {
    std::string s;
    PutBe(s, static_cast<uint32_t>(stockId), 4);
    return s;
}

std::optional<DepthBook> ReadDepthReply(const char* body, size_t length) {
    // A null body is read as zero bytes, so it fails at the first field like any short reply.
    platform::ByteReader r(body, body ? length : 0, platform::ByteOrder::Big);
    DepthBook book;
    uint8_t levels = 0;
    // Room for both sides is checked at once, 200 bytes for ten levels, which is why the reads in
    // the loop below go unchecked.
    if (!r.I32(book.stockId) || !r.I32(book.time) || !r.U8(levels) || levels > kDepthLevels ||
        !r.Fits(size_t{levels} * 2, kLevelBytes)) {
        TRACE("depthpanels: depth reply cut short or over its levels (%zu bytes)\n", length);
        return std::nullopt;
    }
    book.levels = levels;
    // Asks come first on the wire, so this order must stay.
    for (auto* side : {&book.asks, &book.bids}) {
        for (int k = 0; k < levels; ++k) {
            DepthLevel& l = (*side)[static_cast<size_t>(k)];
            uint16_t orders = 0;
            r.F32(l.price);
            r.F32(l.volume);
            r.U16(orders);
            l.orders = orders;
        }
    }
    if (!ReadQueue(r, book.askQueue) || !ReadQueue(r, book.bidQueue)) {
        TRACE("depthpanels: depth reply's queues cut short or too long (%zu bytes)\n", length);
        return std::nullopt;
    }
    return book;
}

std::string OrdersRequestBody(LONG stockId, int wanted) {
    std::string s;
    PutBe(s, static_cast<uint32_t>(stockId), 4);
    // The limit is the largest positive int16: a wish for 40000 is sent as 32767 and cannot read
    // as negative.
    PutBe(s, static_cast<uint16_t>(std::clamp(wanted, 0, 0x7FFF)), 2);
    return s;
}

std::optional<OrdersReply> ReadOrdersReply(const char* body, size_t length) {
    platform::ByteReader r(body, body ? length : 0, platform::ByteOrder::Big);
    OrdersReply reply;
    uint16_t count = 0;
    // The sum is taken in 64 bits, so a start near the int32 maximum cannot overflow and slip
    // under the total.
    if (!r.I32(reply.stockId) || !r.U8(reply.push) || !r.I32(reply.total) || !r.I32(reply.start) ||
        !r.U16(count) || reply.total < 0 || reply.start < 0 ||
        static_cast<int64_t>(reply.start) + count > reply.total || !r.Fits(count, kOrderRecordSize)) {
        TRACE("depthpanels: order reply cut short or past its total (%zu bytes)\n", length);
        return std::nullopt;
    }
    reply.orders.resize(count);
    for (L2Order& o : reply.orders) {
        r.I32(o.time);
        r.F32(o.price);
        r.F32(o.volume);
        r.I8(o.side);
        r.U8(o.traded);
    }
    if (!r.Ok()) return std::nullopt;
    return reply;
}

bool HasLevelTwoBook(const CStock* stock) {
    constexpr DWORD kSectorIndexBits = 0x10000000 | 0x20000000 | 0x40000000;
    // A null stock gives false, so a failed table lookup can be passed straight in.
    return stock && !stock->IsIndex() && stock->m_cMarket != 3 && stock->m_cMarket != 4 &&
           (stock->m_dwType & kSectorIndexBits) == 0;
}

void SendDepthRequest(DWORD dataId, LONG stockId) {
    datalink::SendRequest(quotepanels::ChildQuoteSession(), dataId, kDepthType, DepthRequestBody(stockId));
}

void SendOrdersRequest(DWORD dataId, LONG stockId, int wanted) {
    datalink::SendRequest(quotepanels::ChildQuoteSession(), dataId, kEachOrderType,
                          OrdersRequestBody(stockId, wanted));
}

void CancelLevelTwo(DWORD dataId) {
    datalink::CancelRequest(quotepanels::ChildQuoteSession(), dataId);
}

std::optional<std::string> TakeLevelTwoReply(DWORD dataId) {
    CCommData* slot = datalink::TakeReply(quotepanels::ChildQuoteSession(), dataId);
    if (!slot) return std::nullopt;
    const size_t length = std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize);
    // The bytes are copied out, so parsing no longer depends on the slot's buffer.
    return std::string(slot->m_pRecvBuf, length);
}

}  // namespace depthpanels
