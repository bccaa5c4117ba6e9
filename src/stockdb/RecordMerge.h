#pragma once
// Sorting and merging the fixed-size records of the local market-data files by the key in their
// first bytes (a date, a minute stamp, a pair of order keys). Records are whole: every length
// handed in is a multiple of the record size.

#include <cstddef>
#include <string>
#include <string_view>

namespace stockdb::detail {

// The sort key of a record, compared as a 64-bit number.
using RecordKeyFn = long long (*)(const char* record);

// The first four bytes as a signed 32-bit number (day dates yyyymmdd).
long long SignedRecordKey(const char* record);
// The first four bytes as an unsigned 32-bit number (extended day dates, and minute stamps
// yymmddhhmm, which pass the signed range from 2022 on).
long long UnsignedRecordKey(const char* record);

// Whether the records are in ascending key order (equal keys allowed).
bool RecordsSorted(std::string_view records, size_t size, RecordKeyFn key);
// The records in ascending key order, written to out (records.size() bytes, not overlapping
// records); records with equal keys keep their order.
void SortRecords(std::string_view records, size_t size, RecordKeyFn key, char* out);

// The old records before the first one whose key is >= the first fresh key, then all fresh
// records, then the old records from the first one whose key is > the last fresh key. Both in
// ascending key order; fresh holds at least one record.
std::string MergeRecords(std::string_view old, std::string_view fresh, size_t size, RecordKeyFn key);

}  // namespace stockdb::detail
