/*
 * Builds the two request bodies for chosen quote fields and takes their reply pages apart. Both
 * builders size the body up front and share one routine for its tail. For a reply, the head check
 * runs first; the header's row template then decodes each row and hands it to a lambda here that
 * writes into the stock's values. No state is kept between pages.
 */
#include "src/datalink/ValuesByFields.h"

#include "src/appstate/PacketCodec.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/ByteReader.h"
#include "platform/core/Process.h"

namespace datalink {

namespace {

// Writes the field count and the ids after `at` bytes already in body.
void PutFields(std::string& body, int at, const int16_t* fields, int count) {
    // Writes in place and never grows body, so the caller must have sized it for the count and
    // every id.
    const int16_t n = static_cast<int16_t>(count);
    at += g_MyInt2Buf(body.data() + at, &n, 2);
    for (int i = 0; i < count; ++i) at += g_MyInt2Buf(body.data() + at, &fields[i], 2);
}

}  // namespace

std::string ValuesByFieldsBody(const int16_t* fields, int count) {
    std::string body(3 + 2 * static_cast<size_t>(count), '\0');
    body[0] = static_cast<char>(kValuesByFieldsSelector);
    PutFields(body, 1, fields, count);
    return body;
}

// With two fields the body is 11 bytes: selector at 0, mask at 1, count at 5, ids at 7 and 9.
std::string LiveValuesBody(uint32_t typeMask, const int16_t* fields, int count) {
    std::string body(7 + 2 * static_cast<size_t>(count), '\0');
    body[0] = static_cast<char>(kLiveValuesSelector);
    g_MyInt2Buf(body.data() + 1, &typeMask, 4);
    PutFields(body, 5, fields, count);
    return body;
}

uint32_t ValuesByFieldsWord(const char* p) {
    // Unsigned bytes keep values from 0x80 up from sign-extending into the higher bits.
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
           static_cast<uint32_t>(b[2]) << 8 | b[3];
}

std::optional<ValuesByFieldsPage> CheckValuesByFieldsHead(const char* body, size_t length, int fieldCount) {
    platform::ByteReader r(body, length, platform::ByteOrder::Big);
    uint8_t kind = 0;
    uint16_t total = 0, first = 0, count = 0, fields = 0;
    if (!r.U8(kind) || !r.U16(total) || !r.U16(first) || !r.U16(count) || !r.U16(fields)) {
        TRACE("datalink: 2118 reply shorter than its head (%zu bytes)\n", length);
        return std::nullopt;
    }
    // The upper bound also protects the row template's fixed array of values.
    if (fields != fieldCount || fieldCount < 1 || fieldCount > kMaxValuesByFieldsFields) {
        TRACE("datalink: 2118 reply with %u fields per row, not %d\n", fields, fieldCount);
        return std::nullopt;
    }
    const size_t rowBytes = 4 + 4 * static_cast<size_t>(fields);
    // Only row bytes remain here: three rows of two fields need 36. Surplus bytes are accepted.
    if (r.Remaining() < count * rowBytes) {
        TRACE("datalink: 2118 reply announces %u rows, holds %zu bytes\n", count, r.Remaining());
        return std::nullopt;
    }
    // The 16-bit numbers are added as int, so the sum cannot wrap.
    if (first + count > total || total > kMaxValuesByFieldsRows) {
        TRACE("datalink: 2118 reply rows %u+%u of %u out of range\n", first, count, total);
        return std::nullopt;
    }
    return ValuesByFieldsPage{total, first, count, kind == 1};
}

std::optional<ValuesByFieldsPage> ReadValuesByFieldsReply(const char* body, size_t length,
                                                          const int16_t* storeFields, int fieldCount) {
    return ReadValuesByFieldsRows(body, length, fieldCount, [&](int32_t id, const float* values) {
        CStock* stock = g_MyGetStock(id);
        if (!stock) return;
        for (int f = 0; f < fieldCount; ++f) {
            const int field = storeFields[f];
            if (field >= 0 && field < kStoredQuoteFields) stock->m_fValue[field] = values[f];
        }
    });
}

}  // namespace datalink
