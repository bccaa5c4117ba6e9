#include "src/stockdb/RecordMerge.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace stockdb::detail {

long long SignedRecordKey(const char* record) {
    int32_t v;
    std::memcpy(&v, record, sizeof(v));
    return v;
}

long long UnsignedRecordKey(const char* record) {
    uint32_t v;
    std::memcpy(&v, record, sizeof(v));
    return v;
}

bool RecordsSorted(std::string_view records, size_t size, RecordKeyFn key) {
    const size_t n = records.size() / size;
    for (size_t i = 1; i < n; ++i) {
        if (key(records.data() + i * size) < key(records.data() + (i - 1) * size)) return false;
    }
    return true;
}

void SortRecords(std::string_view records, size_t size, RecordKeyFn key, char* out) {
    const size_t n = records.size() / size;
    // Sorting (key, position) pairs moves 16 bytes per step instead of whole records.
    std::vector<std::pair<long long, size_t>> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = {key(records.data() + i * size), i};
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < n; ++i) std::memcpy(out + i * size, records.data() + order[i].second * size, size);
}

std::string MergeRecords(std::string_view old, std::string_view fresh, size_t size, RecordKeyFn key) {
    const size_t oldCount = old.size() / size;
    const long long firstNew = key(fresh.data());
    const long long lastNew = key(fresh.data() + fresh.size() - size);
    size_t before = 0;
    while (before < oldCount && key(old.data() + before * size) < firstNew) ++before;
    size_t after = before;
    while (after < oldCount && key(old.data() + after * size) <= lastNew) ++after;

    std::string result;
    result.reserve(before * size + fresh.size() + (oldCount - after) * size);
    result.append(old.data(), before * size);
    result.append(fresh);
    result.append(old.data() + after * size, (oldCount - after) * size);
    return result;
}

}  // namespace stockdb::detail
