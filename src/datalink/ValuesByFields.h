#pragma once
// The quote server's "values of chosen fields for every stock" request (type 2118) and its
// paged reply, shared by every view that asks for it.
//
// Request body: 0xFF, the field count and the field ids (big-endian 16-bit), 3 + 2 x count
// bytes. Reply page: a selector byte, then total, first and count (stocks in the whole reply,
// stocks of earlier pages, rows in this page) and the field count, each 16-bit; then count rows
// of a 4-byte stock id and one 4-byte float per field. A page is checked whole before any
// value is stored.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace datalink {

constexpr uint16_t kValuesByFieldsType = 2118;
constexpr uint8_t kValuesByFieldsSelector = 0xFF;
// More rows than any market holds: a reply announcing more is damaged.
constexpr int kMaxValuesByFieldsRows = 30000;
// Quote fields a stock stores (CStock::m_fValue).
constexpr int kStoredQuoteFields = 200;

std::string ValuesByFieldsBody(const int16_t* fields, int count);

// Where a page stands in the whole reply.
struct ValuesByFieldsPage {
    int total = 0;
    int first = 0;
    int count = 0;
    bool last() const { return first + count >= total; }
};

// Checks a page of a request of `count` fields and, when it is whole, stores value f of each
// row in field storeFields[f] of the row's stock; a negative store field drops that value and a
// row of an unknown stock is skipped by its size. Nothing is stored for a page that fails a
// check (field count other than `count`, rows past the end of the body, rows out of range).
std::optional<ValuesByFieldsPage> ReadValuesByFieldsReply(const char* body, size_t length,
                                                          const int16_t* storeFields, int count);

}  // namespace datalink
