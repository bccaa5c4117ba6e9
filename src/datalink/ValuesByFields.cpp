#include "src/datalink/ValuesByFields.h"

#include "src/appstate/PacketCodec.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/ByteReader.h"
#include "platform/core/Process.h"

namespace datalink {

std::string ValuesByFieldsBody(const int16_t* fields, int count) {
    std::string body(3 + 2 * static_cast<size_t>(count), '\0');
    body[0] = static_cast<char>(kValuesByFieldsSelector);
    const int16_t n = static_cast<int16_t>(count);
    int at = 1 + g_MyInt2Buf(body.data() + 1, &n, 2);
    for (int i = 0; i < count; ++i) at += g_MyInt2Buf(body.data() + at, &fields[i], 2);
    return body;
}

std::optional<ValuesByFieldsPage> ReadValuesByFieldsReply(const char* body, size_t length,
                                                          const int16_t* storeFields, int fieldCount) {
    platform::ByteReader r(body, length, platform::ByteOrder::Big);
    uint8_t unused = 0;
    uint16_t total = 0, first = 0, count = 0, fields = 0;
    if (!r.U8(unused) || !r.U16(total) || !r.U16(first) || !r.U16(count) || !r.U16(fields)) {
        TRACE("datalink: 2118 reply shorter than its head (%zu bytes)\n", length);
        return std::nullopt;
    }
    if (fields != fieldCount) {
        TRACE("datalink: 2118 reply with %u fields per row, not %d\n", fields, fieldCount);
        return std::nullopt;
    }
    const size_t rowBytes = 4 + 4 * static_cast<size_t>(fields);
    if (r.Remaining() < count * rowBytes) {
        TRACE("datalink: 2118 reply announces %u rows, holds %zu bytes\n", count, r.Remaining());
        return std::nullopt;
    }
    if (first + count > total || total > kMaxValuesByFieldsRows) {
        TRACE("datalink: 2118 reply rows %u+%u of %u out of range\n", first, count, total);
        return std::nullopt;
    }
    for (int i = 0; i < count; ++i) {
        int32_t id = 0;
        r.I32(id);
        CStock* stock = g_MyGetStock(id);
        for (int f = 0; f < fieldCount; ++f) {
            float value = 0;
            r.F32(value);
            const int field = storeFields[f];
            if (stock && field >= 0 && field < kStoredQuoteFields) stock->m_fValue[field] = value;
        }
    }
    return ValuesByFieldsPage{total, first, count};
}

}  // namespace datalink
