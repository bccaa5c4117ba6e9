#pragma once
// The one fetch of a data-server answer, shared by the queued downloader, the blocking
// downloaders and the history download engine.
//
// An answer is a 12-byte little-endian head (i32 compressed size, u32 raw size, i32 file time in
// seconds since 1970) followed by the compressed file, which myZipUnCompress inflates. Both
// sizes are at most kMaxAnswerBytes; compressed and raw size 0 mean "nothing new". The body is
// read in chunks of at most 2048 bytes; the stop check runs before every chunk, and a stop also
// cancels a read that is waiting, so a stop takes effect within one chunk.
//
// The callers differ only in the agent name, the sleep between replacement attempts and how they
// map the outcome to their result codes (MapQueued, MapBlocking).

#include "platform/core/WinDef.h"
#include "platform/net/HttpCancel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CHttpFile;

namespace fetchpack {

constexpr int64_t kMaxAnswerBytes = 50000000;
constexpr size_t kChunkBytes = 2048;
constexpr size_t kMaxEncodedPath = 259;
// "/isapi/IsapiSvr.dll?" followed by the request name.
constexpr const char* kIsapiPath = "/isapi/IsapiSvr.dll?";

enum class FetchOutcome {
    Downloaded,       // body inflated (and, for FetchToFile, the local file replaced)
    NothingNew,       // compressed and raw size 0
    OpenFailed,       // the address could not be opened
    TimedOut,         // the server did not answer within the transfer limits
    BadStatus,        // no status, or a status outside 200-299
    ReadFailed,       // a read failed, or fewer bytes than announced
    BadSize,          // sizes out of range or negative
    ZeroCompressed,   // compressed size 0 with a non-zero raw size
    InflateFailed,    // the body did not inflate
    Stopped,          // the stop check said so
    LocalFileFailed,  // the local file could not be written, replaced or timed
};

struct FetchOptions {
    std::string agent;
    // Looked at before each chunk (and when a transfer fails); true stops the fetch. May consume
    // a one-shot stop request.
    std::function<bool()> stopRequested;
    // Cancelled by the owner's stop so that a read that is waiting returns at once; may be
    // empty (default token, never cancelled).
    platform::HttpCancelToken cancel;
};

struct FetchedAnswer {
    std::vector<unsigned char> bytes;  // the inflated file
    int32_t fileTime = 0;              // seconds since 1970 (UTC)
};

// Fetches and inflates one answer.
FetchOutcome FetchAnswer(const char* url, const FetchOptions& options, FetchedAnswer& answer);

// Reads length bytes of an open answer's body into buffer, the reading step of FetchAnswer
// without its stop check (the day-data downloader of the period chart reads its bodies so):
// chunks of at most kChunkBytes, a 10 ms pause after a read that brings nothing, and the end
// after five such reads in a row or a failed read. True only when length is positive and
// exactly length bytes arrived; false at once for a missing file or buffer.
bool ReadHttpFileAll(CHttpFile* file, char* buffer, int length);

// Fetches one answer and, when it brought a file, replaces localPath atomically with it and
// stamps the answer's file time as its last-write time. The folders along localPath are created
// first. The old file survives every failure.
FetchOutcome FetchToFile(const char* url, const char* localPath, const FetchOptions& options);

// Replaces the file atomically with bytes and sets its last-write time (seconds since 1970).
bool ReplaceFileWithTime(const char* localPath, const std::vector<unsigned char>& bytes, int32_t fileTime);

// Result codes of the queued downloader and of the blocking ones.
int MapQueued(FetchOutcome outcome);
int MapBlocking(FetchOutcome outcome);

// Space -> '+', letters, digits and "-_.!~*'()" kept, every other byte "%XX" (upper case).
// Empty when the encoded path would be longer than kMaxEncodedPath.
std::string EncodeUrlPath(std::string_view path);

// "<base>/isapi/IsapiSvr.dll?GetFileByPath&<path>&<size>&<time>&<extra>&<tick>"; base is the
// scheme, host and port without a trailing slash. Empty when the path does not encode.
std::string GetFileByPathUrl(std::string_view base, std::string_view serverPath, int32_t localSize,
                             int32_t localTime, int extra);

// Size and modification time (seconds, low 32 bits) of a local file; 0 and 0 when missing.
void LocalFileInfo(const char* path, int32_t& size, int32_t& time);

// Creates every missing folder along path up to its last separator, by absolute path (the
// process's current directory plays no part). Stops at the first level that cannot be made.
void MakeDirsForFile(const char* path);

}  // namespace fetchpack
