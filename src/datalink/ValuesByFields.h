#pragma once
// The quote server's "values of chosen fields for every stock" request (type 2118) and its
// paged reply, shared by every view that asks for it.
//
// Request body: 0xFF, the field count and the field ids (big-endian 16-bit), 3 + 2 x count
// bytes. Reply page: a selector byte, then total, first and count (stocks in the whole reply,
// stocks of earlier pages, rows in this page) and the field count, each 16-bit; then count rows
// of a 4-byte stock id and one 4-byte float per field. A page is checked whole before any
// value is stored.
//
// The live form (selector kLiveValuesSelector) asks for the stocks of one type mask and stays
// standing: the body is the selector, the 32-bit mask, the field count and the field ids. Its
// answers come as the same pages, the first byte telling a whole list (0) from the rows that
// changed since the answer before (1); MarketValuesFeed keeps such a table.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace datalink {

constexpr uint16_t kValuesByFieldsType = 2118;
constexpr uint8_t kValuesByFieldsSelector = 0xFF;
constexpr uint8_t kLiveValuesSelector = 0xFD;
// Fields one request may name.
constexpr int kMaxValuesByFieldsFields = 16;
// More rows than any market holds: a reply announcing more is damaged.
constexpr int kMaxValuesByFieldsRows = 30000;
// Quote fields a stock stores (CStock::m_fValue).
constexpr int kStoredQuoteFields = 200;

std::string ValuesByFieldsBody(const int16_t* fields, int count);
std::string LiveValuesBody(uint32_t typeMask, const int16_t* fields, int count);

// Where a page stands in the whole reply.
struct ValuesByFieldsPage {
    int total = 0;
    int first = 0;
    int count = 0;
    bool changes = false;  // a live answer's rows that changed (first byte 1), not a whole list
    bool last() const { return first + count >= total; }
};

// Checks a page of a request of `count` fields and, when it is whole, calls row(id, values) for
// each of its rows in order (values: `count` floats, valid during the call). Nothing is called
// for a page that fails a check.
template <class RowFn>
std::optional<ValuesByFieldsPage> ReadValuesByFieldsRows(const char* body, size_t length, int count,
                                                         RowFn&& row);

// Checks a page of a request of `count` fields and, when it is whole, stores value f of each
// row in field storeFields[f] of the row's stock; a negative store field drops that value and a
// row of an unknown stock is skipped by its size. Nothing is stored for a page that fails a
// check (field count other than `count`, rows past the end of the body, rows out of range).
std::optional<ValuesByFieldsPage> ReadValuesByFieldsReply(const char* body, size_t length,
                                                          const int16_t* storeFields, int count);

// The checks of a page's head: the page, or nothing (with a debug trace) when its field count
// differs from count (or count is not 1 to kMaxValuesByFieldsFields), its rows lie past the body
// or its numbers are out of range.
std::optional<ValuesByFieldsPage> CheckValuesByFieldsHead(const char* body, size_t length, int count);
// The big-endian 32-bit word at p.
uint32_t ValuesByFieldsWord(const char* p);

template <class RowFn>
std::optional<ValuesByFieldsPage> ReadValuesByFieldsRows(const char* body, size_t length, int count,
                                                         RowFn&& row) {
    const std::optional<ValuesByFieldsPage> page = CheckValuesByFieldsHead(body, length, count);
    if (!page) return std::nullopt;
    constexpr size_t kHead = 9;
    const size_t rowBytes = 4 + 4 * static_cast<size_t>(count);
    float values[kMaxValuesByFieldsFields];
    const char* at = body + kHead;
    for (int i = 0; i < page->count; ++i, at += rowBytes) {
        const auto id = static_cast<int32_t>(ValuesByFieldsWord(at));
        for (int f = 0; f < count; ++f) {
            const uint32_t bits = ValuesByFieldsWord(at + 4 + 4 * f);
            std::memcpy(&values[f], &bits, sizeof bits);
        }
        row(id, static_cast<const float*>(values));
    }
    return page;
}

}  // namespace datalink
