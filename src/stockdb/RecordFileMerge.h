#pragma once
// The one merge of downloaded records into a local market-data file, shared by the history
// download engine and the period chart's single-stock day downloader.
//
// Downloaded and local records are each put in ascending key order; the file becomes the local
// records before the first downloaded key, all downloaded records, then the local records after
// the last downloaded key. The file is replaced atomically, and merges of one file are
// serialised across threads, so two downloaders merging the same stock's file each see the
// other's result whole.

#include "src/stockdb/RecordMerge.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class CHisBufList;

namespace stockdb {

struct RecordFileMerge {
    size_t recordSize = 40;
    detail::RecordKeyFn key = detail::SignedRecordKey;
    // Whether the local file's first record looks like a record of this kind; a file whose first
    // record does not counts as holding none and is replaced by the downloaded records alone.
    // Empty: every file is taken.
    std::function<bool(const char* firstRecord)> localPlausible;
};

enum : int {
    kMergeDone = 1,
    kMergeBadLength = -3,    // no records, or not a whole number of them
    kMergeLocalFailed = -7,  // the local file could not be read or replaced
};

// Merges length bytes of records into the file at path (a Windows-style path). On success the
// first four bytes of the newest record now in the file are left in newestFirstField (when
// given). buffers lends the sort buffer of downloaded records that arrive out of order.
int MergeRecordsIntoFile(const char* records, int length, const char* path, const RecordFileMerge& how,
                         CHisBufList& buffers, uint32_t* newestFirstField);

}  // namespace stockdb
