#include "src/stockdb/RecordFileMerge.h"

#include "src/stockdb/FileBytes.h"
#include "src/stockdb/HistoryDownload.h"

#include "platform/core/Path.h"

#include <sys/stat.h>

#include <array>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace stockdb {

namespace {

// Merges of one file are serialised by a lock chosen by the file's path; two files may share a
// lock, which only costs waiting.
std::mutex& FileLock(const std::string& nativePath) {
    static std::array<std::mutex, 64> locks;
    return locks[std::hash<std::string>{}(nativePath) % locks.size()];
}

}  // namespace

int MergeRecordsIntoFile(const char* records, int length, const char* path, const RecordFileMerge& how,
                         CHisBufList& buffers, uint32_t* newestFirstField) {
    const size_t recordSize = how.recordSize;
    if (!records || !path || !*path || recordSize == 0 || length <= 0 ||
        static_cast<size_t>(length) % recordSize != 0)
        return kMergeBadLength;
    const std::string native = platform::ToNativePath(path);
    if (native.empty()) return kMergeLocalFailed;
    std::lock_guard<std::mutex> fileGuard(FileLock(native));
    // Something other than a file in the way cannot be replaced (nor read as records).
    struct stat st;
    if (::stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kMergeLocalFailed;

    // The downloaded records in ascending order, sorted into a buffer of the list when the server
    // sent them out of order (equal keys keep the server's order).
    CHisBufList::Node* node = buffers.GetFree();
    struct NodeRelease {
        CHisBufList& list;
        CHisBufList::Node* node;
        ~NodeRelease() { list.Release(node); }
    } release{buffers, node};
    std::string_view fresh(records, static_cast<size_t>(length));
    if (!detail::RecordsSorted(fresh, recordSize, how.key)) {
        if (!CHisBufList::Reserve(node, length)) return kMergeLocalFailed;
        detail::SortRecords(fresh, recordSize, how.key, node->buffer);
        fresh = std::string_view(node->buffer, static_cast<size_t>(length));
    }

    // The local records, whole ones only, in ascending order too: the merge keeps the local
    // records outside the downloaded range by comparing keys, which holds only for sorted
    // records. A local file that cannot be read, or whose first record is implausible, counts as
    // holding none.
    std::string local = detail::ReadFileBytes(path).value_or(std::string());
    local.resize(local.size() / recordSize * recordSize);
    if (!local.empty() && how.localPlausible && !how.localPlausible(local.data())) local.clear();
    if (!detail::RecordsSorted(local, recordSize, how.key)) {
        std::string sorted(local.size(), '\0');
        detail::SortRecords(local, recordSize, how.key, sorted.data());
        local.swap(sorted);
    }

    const std::string merged =
        local.empty() ? std::string(fresh) : detail::MergeRecords(local, fresh, recordSize, how.key);
    if (!detail::ReplaceFileBytes(path, merged)) return kMergeLocalFailed;
    if (newestFirstField) std::memcpy(newestFirstField, merged.data() + merged.size() - recordSize, 4);
    return kMergeDone;
}

}  // namespace stockdb
