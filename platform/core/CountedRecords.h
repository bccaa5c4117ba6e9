#pragma once
// A counted run of fixed-size records read through a ByteReader, as every reply and file reader
// takes them: the count is checked against the bytes left before anything is allocated, each
// record is read by the caller's function, and the caller's vector changes only when all of
// them were read.

#include "platform/core/ByteReader.h"

#include <cstddef>
#include <type_traits>
#include <vector>

namespace platform {

// False (records untouched) on a failed reader, a negative count, a count whose records do not
// fit in the bytes left, or a record cut short. readOne(reader, record) reads one record into a
// value-initialised Record.
template <typename Record, typename Count, typename ReadOne>
bool ReadCountedRecords(ByteReader& r, Count count, size_t recordBytes, std::vector<Record>& records,
                        ReadOne readOne) {
    static_assert(std::is_integral_v<Count>);
    if constexpr (std::is_signed_v<Count>) {
        if (count < 0) return false;
    }
    if (!r.Ok() || !r.Fits(static_cast<size_t>(count), recordBytes)) return false;
    std::vector<Record> out(static_cast<size_t>(count));
    for (Record& record : out) readOne(r, record);
    if (!r.Ok()) return false;
    records = std::move(out);
    return true;
}

// The same for a reply of a head and its records: head takes the head the caller read (read)
// and records the records only when every record was read; neither changes otherwise.
template <typename Head, typename Record, typename Count, typename ReadOne>
bool ReadCountedRecords(ByteReader& r, const Head& read, Count count, size_t recordBytes, Head& head,
                        std::vector<Record>& records, ReadOne readOne) {
    std::vector<Record> out;
    if (!ReadCountedRecords(r, count, recordBytes, out, readOne)) return false;
    head = read;
    records = std::move(out);
    return true;
}

}  // namespace platform
