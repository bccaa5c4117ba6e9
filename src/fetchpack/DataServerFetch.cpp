/*
 * Turns one data-server request into inflated bytes or a replaced local file. The URL carries the
 * encoded server path with the local file's size and time; the fetch opens it, reads the fixed
 * head, checks the sizes, then reads and inflates the body. Body and head go through the same
 * chunked read loop, which also looks at the stop check. Each step leaves at the first failure
 * with a FetchOutcome, so the local file is not touched until the whole body has inflated. One
 * table turns outcomes into the numbers callers report.
 */
#include "src/fetchpack/DataServerFetch.h"

#include "src/basekit/HttpRequest.h"

#include "outside/utilset/Utilset.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/core/Sync.h"
#include "platform/core/Time.h"
#include "platform/net/HttpFile.h"
#include "platform/net/InternetSession.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>

namespace fetchpack {

namespace {

constexpr int kMaxEmptyReads = 5;
constexpr DWORD kEmptyReadSleepMs = 10;

// Deletes a CInternetException* on every path.
struct ExceptionGuard {
    // The exception is caught by pointer, so the handler has to call Delete itself. The destructor
    // does that after the return value is worked out, which lets a handler still read the error
    // code in its return statement.
    CInternetException* e;
    ~ExceptionGuard() {
        if (e) e->Delete();
    }
};

enum class ReadResult { Complete, Short, Failed, Stopped };

// Reads up to `want` bytes into dest in chunks of at most kChunkBytes, looking at the stop check
// before each chunk; five empty reads in a row (10 ms apart) end the reading.
ReadResult ReadExactly(CHttpFile& file, unsigned char* dest, size_t want, const FetchOptions& options,
                       size_t& got) {
    got = 0;
    int empty = 0;
    while (got < want) {
        if (options.stopRequested && options.stopRequested()) return ReadResult::Stopped;
        // With want 5000 and full reads the chunks are 2048, 2048 and 904 bytes. A read may bring
        // less than asked; the next one continues at dest + got.
        UINT ask = static_cast<UINT>(std::min(kChunkBytes, want - got));
        UINT n = 0;
        try {
            n = file.Read(dest + got, ask);
        } catch (CInternetException* e) {
            ExceptionGuard guard{e};
            if (options.cancel.IsCancelled() || (options.stopRequested && options.stopRequested()))
                return ReadResult::Stopped;
            return ReadResult::Failed;
        }
        if (n == 0) {
            // The fifth empty read leaves the loop without sleeping, so a silent connection costs
            // four pauses, about 40 ms, besides the reads themselves.
            if (++empty >= kMaxEmptyReads) break;
            Sleep(kEmptyReadSleepMs);
            continue;
        }
        // Only empty reads in a row count, so a slow but living transfer is not cut off.
        empty = 0;
        got += n;
    }
    return got == want ? ReadResult::Complete : ReadResult::Short;
}

// Reads exactly `want` bytes of an answer: nothing when they all came, else what the fetch
// reports (a stop, or a failed read for a failure or too few bytes).
std::optional<FetchOutcome> ReadAnswerPart(CHttpFile& file, unsigned char* dest, size_t want,
                                           const FetchOptions& options) {
    size_t got = 0;
    switch (ReadExactly(file, dest, want, options, got)) {
        case ReadResult::Complete:
            return std::nullopt;
        case ReadResult::Stopped:
            return FetchOutcome::Stopped;
        // Failed and Short both end here: a truncated part is as useless as a broken one.
        default:
            return FetchOutcome::ReadFailed;
    }
}

int32_t Le32(const unsigned char* p) {
    // Each byte is widened to uint32_t before its shift, because a byte of 0x80 or more shifted by
    // 24 would not fit a signed int. Bytes 10 27 00 00 (hex) give 10000.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

FetchOutcome FetchAnswer(const char* url, const FetchOptions& options, FetchedAnswer& answer) {
    // Clears what an earlier call left, so bytes is empty on every outcome but Downloaded.
    answer = {};
    CInternetSession session(options.agent.c_str(), 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
    // Token and limits are set before OpenURL so that they already apply to the opening.
    session.SetCancelToken(options.cancel);
    http::ApplyTransferLimits(session);

    std::unique_ptr<CHttpFile> file;
    try {
        file.reset(session.OpenURL(
            url, 1, INTERNET_FLAG_RELOAD | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_TRANSFER_BINARY));
    } catch (CInternetException* e) {
        ExceptionGuard guard{e};
        if (options.cancel.IsCancelled() && options.stopRequested && options.stopRequested())
            return FetchOutcome::Stopped;
        return e->m_dwError == ERROR_INTERNET_TIMEOUT ? FetchOutcome::TimedOut : FetchOutcome::OpenFailed;
    }
    if (!file) return FetchOutcome::BadStatus;
    DWORD status = 0;
    if (!file->QueryInfoStatusCode(status) || status < 200 || status > 299) return FetchOutcome::BadStatus;

    unsigned char head[12];
    if (const auto failed = ReadAnswerPart(*file, head, sizeof(head), options)) return *failed;
    // The two sizes are widened differently: the packed size keeps its sign, so FF FF FF FF is -1
    // and fails the negative test, while the same raw bytes become 4294967295 and fail the upper
    // limit.
    const int64_t packed = Le32(head);
    const int64_t raw = static_cast<uint32_t>(Le32(head + 4));
    answer.fileTime = Le32(head + 8);
    // Must come before the buffers are allocated, since both are sized from these server-sent
    // numbers.
    if (packed < 0 || packed > kMaxAnswerBytes || raw > kMaxAnswerBytes) return FetchOutcome::BadSize;
    if (packed == 0 && raw == 0) return FetchOutcome::NothingNew;
    if (packed == 0) return FetchOutcome::ZeroCompressed;

    // The 256 extra bytes stay zero; only packed bytes are read into the buffer and handed on.
    std::vector<unsigned char> body(static_cast<size_t>(packed) + 256, 0);
    if (const auto failed = ReadAnswerPart(*file, body.data(), static_cast<size_t>(packed), options))
        return *failed;
    // The whole body is in memory now, so the connection is not held open while inflating.
    file->Close();
    session.Close();

    answer.bytes.assign(static_cast<size_t>(raw) + 64, 0);
    // Goes in as the room in the buffer, raw plus 64, and is read back below as the length to
    // keep, which trims the spare bytes.
    ULONG length = static_cast<ULONG>(answer.bytes.size());
    if (!myZipUnCompress(answer.bytes.data(), &length, body.data(), static_cast<ULONG>(packed))) {
        answer.bytes.clear();
        return FetchOutcome::InflateFailed;
    }
    answer.bytes.resize(length);
    return FetchOutcome::Downloaded;
}

bool ReadHttpFileAll(CHttpFile* file, char* buffer, int length) {
    // A negative length has to be refused before the cast to size_t, which would make it huge.
    if (!file || !buffer || length <= 0) return false;
    size_t got = 0;
    return ReadExactly(*file, reinterpret_cast<unsigned char*>(buffer), static_cast<size_t>(length),
                       FetchOptions{}, got) == ReadResult::Complete;
}

bool ReplaceFileWithTime(const char* localPath, const std::vector<unsigned char>& bytes, int32_t fileTime) {
    if (!platform::WriteFileAtomically(
            localPath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        return false;
    // Creation and access times stay; the last-write time becomes the server's.
    const std::string native = platform::ToNativePath(localPath);
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(fileTime);
    times[1].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, native.c_str(), times, 0) == 0;
}

FetchOutcome FetchToFile(const char* url, const char* localPath, const FetchOptions& options) {
    MakeDirsForFile(localPath);
    FetchedAnswer answer;
    const FetchOutcome outcome = FetchAnswer(url, options, answer);
    // NothingNew leaves here too, so a current local file keeps its content and time.
    if (outcome != FetchOutcome::Downloaded) return outcome;
    return ReplaceFileWithTime(localPath, answer.bytes, answer.fileTime) ? FetchOutcome::Downloaded
                                                                         : FetchOutcome::LocalFileFailed;
}

namespace {

// The result code each kind of caller reports for an outcome: the queued downloader tells a
// failed read from a failed open, a server that did not answer in time, a stop and a local file;
// the blocking ones report an open failure (an unanswered request among them: their -2 means
// stopped), a stop, and -3 for everything else that went wrong.
struct OutcomeCodes {
    FetchOutcome outcome;
    int queued;
    int blocking;
};

// One row for each FetchOutcome; a new outcome needs its own row or it falls back to the general
// failure code of each mapping. TimedOut, for example, is -2 for the queue but -1 for the blocking
// callers.
constexpr OutcomeCodes kOutcomeCodes[] = {
    {FetchOutcome::Downloaded, 1, 1},        {FetchOutcome::NothingNew, 0, 0},
    {FetchOutcome::OpenFailed, -4, -1},      {FetchOutcome::TimedOut, -2, -1},
    {FetchOutcome::BadStatus, -1, -3},       {FetchOutcome::ReadFailed, -3, -3},
    {FetchOutcome::BadSize, -3, -3},         {FetchOutcome::ZeroCompressed, -1, -3},
    {FetchOutcome::InflateFailed, -1, -3},   {FetchOutcome::Stopped, -6, -2},
    {FetchOutcome::LocalFileFailed, -7, -3},
};

const OutcomeCodes* CodesOf(FetchOutcome outcome) {
    for (const OutcomeCodes& codes : kOutcomeCodes)
        if (codes.outcome == outcome) return &codes;
    return nullptr;
}

}  // namespace

int MapQueued(FetchOutcome outcome) {
    const OutcomeCodes* codes = CodesOf(outcome);
    return codes ? codes->queued : -1;
}

int MapBlocking(FetchOutcome outcome) {
    const OutcomeCodes* codes = CodesOf(outcome);
    return codes ? codes->blocking : -3;
}

std::string EncodeUrlPath(std::string_view path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // A byte grows to three characters at most, so the string does not reallocate.
    out.reserve(path.size() * 3);
    // The unsigned type keeps c >> 4 within 0 to 15 for bytes above 127. The path "a b\c" becomes
    // "a+b%5Cc".
    for (unsigned char c : path) {
        if (c == ' ') {
            out += '+';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   std::strchr("-_.!~*'()", c) != nullptr) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        // Tested after every byte, so a long path ends early: 86 escaped bytes give 258 characters
        // and fit, 87 give 261 and return empty.
        if (out.size() > kMaxEncodedPath) return {};
    }
    return out;
}

std::string GetFileByPathUrl(std::string_view base, std::string_view serverPath, int32_t localSize,
                             int32_t localTime, int extra) {
    const std::string encoded = EncodeUrlPath(serverPath);
    if (encoded.empty()) return {};
    char tail[80];
    // Four numbers of at most 11 characters, each with its '&', need 48 characters, so the tail
    // fits. The tick count makes repeated requests for the same file differ.
    std::snprintf(tail, sizeof(tail), "&%d&%d&%d&%d", localSize, localTime, extra,
                  static_cast<int>(GetTickCount()));
    std::string url(base);
    url += kIsapiPath;
    url += "GetFileByPath&";
    url += encoded;
    url += tail;
    return url;
}

void LocalFileInfo(const char* path, int32_t& size, int32_t& time) {
    size = 0;
    time = 0;
    struct stat st;
    const std::string native = platform::ToNativePath(path);
    // A folder or other non-regular file counts as missing and keeps the zeros set above.
    if (native.empty() || ::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    size = static_cast<int32_t>(st.st_size);
    time = static_cast<int32_t>(st.st_mtime);
}

void MakeDirsForFile(const char* path) {
    if (!path) return;
    MakeSureDirectoryPathExists(path);
}

}  // namespace fetchpack
