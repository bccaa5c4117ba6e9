/*
 * Fetches a URL over HTTP into a local file and reports the outcome as a Windows error code or
 * HRESULT. The request is started and its status checked before the disk is touched; then the body
 * flows piece by piece from the transfer through one buffer into the temporary file and on to the
 * optional callback. DownloadResult carries the first error through the closing steps, and flush
 * and rename run only while it is still 0. URLDownloadToFile wraps this with default options and
 * translates the result.
 */
#include "platform/net/UrlDownload.h"

#include "platform/core/Path.h"
#include "platform/net/HttpTransfer.h"
#include "platform/net/WinInet.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {

// Upper bound for one read, one write and one callback piece.
constexpr size_t kChunk = 64 * 1024;

// Takes the errno of the failed file call, so read it before another call can overwrite it. Codes
// without a case, such as EIO, become ERROR_WRITE_FAULT.
DWORD FileErrorFromErrno(int err) {
    switch (err) {
        case EACCES:
        case EPERM:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case ENOENT:
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case ENOSPC:
            return ERROR_DISK_FULL;
        default:
            return ERROR_WRITE_FAULT;
    }
}

mode_t CurrentUmask() {
    // Read without changing it (setting it, the only other way, would race with other
    // threads creating files); 022 when the system does not say.
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[128];
        // Lines that do not match leave this value alone, so a status file without a Umask line
        // also yields 022. The field is octal: "0022" is read as 022.
        unsigned mask = 022;
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
        }
        std::fclose(status);
        return static_cast<mode_t>(mask & 0777);
    }
    return 022;
}

// Repeats until everything is written, because write may take only part: if 40000 of 65536 bytes
// go out, the next round sends the remaining 25536. On a write error errno is left for the caller
// to translate.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

DownloadResult DownloadUrlToFile(const char* url, const char* windowsPath, const DownloadOptions& options) {
    DownloadResult result;
    if (!url || !*url || !windowsPath || !*windowsPath) {
        result.error = ERROR_INVALID_PARAMETER;
        return result;
    }
    std::string target = ToNativePath(windowsPath);
    if (target.empty()) {
        result.error = ERROR_INVALID_NAME;
        return result;
    }

    net::HttpRequest request;
    request.url = url;
    request.connectTimeoutMs = options.connectTimeoutMs;
    request.connectAttempts = options.connectAttempts;
    // One option limits both the wait for the headers and the wait for body data.
    request.headerTimeoutMs = options.receiveTimeoutMs;
    request.bodyTimeoutMs = options.receiveTimeoutMs;
    request.maxBodyBytes = options.maxBytes;
    request.cancel = options.cancel;
    net::HttpTransfer transfer;
    if (!transfer.Start(request)) {
        result.error = transfer.Error();
        return result;
    }
    // Stored before the range check, so a caller also sees the status of a refused answer;
    // URLDownloadToFile needs it to tell 404 from other failures.
    result.status = transfer.Status();
    if (result.status < 200 || result.status > 299) {
        result.error = ERROR_INTERNET_HTTP_STATUS;
        return result;
    }

    // The temporary file sits beside the target, so the final rename stays on one file system.
    std::string temporary = target + ".partXXXXXX";
    // mkstemp replaces the X characters in place, hence the writable data(). The unique name keeps
    // two downloads to the same target from sharing a temporary file.
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        result.error = FileErrorFromErrno(errno);
        return result;
    }
    // mkstemp makes the file private; the downloaded file gets the usual permissions.
    ::fchmod(fd, 0644 & ~CurrentUmask());
    // Only passed on to the callback; the loop does not use it to decide when the body is
    // complete.
    const uint64_t announced = transfer.ContentLength().value_or(0);
    std::vector<char> buffer(kChunk);
    for (;;) {
        // Whatever has arrived is written at once (a read of a whole chunk would wait for it),
        // so a slow answer still reports its pieces as they come.
        const long available = transfer.WaitAvailable();
        // Zero (end) and negative (failure) skip the read and are handled below. With 100000 bytes
        // ready, one pass takes 65536 and leaves the rest for the next.
        long n = available <= 0
                     ? available
                     : transfer.Read(buffer.data(), std::min(buffer.size(), static_cast<size_t>(available)));
        if (n < 0) {
            result.error = transfer.Error();
            break;
        }
        if (n == 0) break;
        if (!WriteAll(fd, buffer.data(), static_cast<size_t>(n))) {
            result.error = FileErrorFromErrno(errno);
            break;
        }
        // Counted after the write succeeded, so the total given to the callback includes the
        // current piece. The buffer is reused, so the callback must copy what it wants to keep.
        result.bytes += static_cast<uint64_t>(n);
        if (options.onPiece) options.onPiece(buffer.data(), static_cast<size_t>(n), result.bytes, announced);
    }
    // Flushing before the rename keeps the target's name from pointing at data that has not
    // reached the disk, and brings out delayed write errors.
    if (result.error == 0 && ::fsync(fd) != 0) result.error = FileErrorFromErrno(errno);
    // The descriptor is closed on failure too, but an earlier error is not replaced.
    if (::close(fd) != 0 && result.error == 0) result.error = FileErrorFromErrno(errno);
    if (result.error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        result.error = FileErrorFromErrno(errno);
    // Covers each failure after mkstemp, including a failed rename; an existing target is then
    // left as it was.
    if (result.error != 0) ::unlink(temporary.c_str());
    return result;
}

}  // namespace platform

HRESULT URLDownloadToFile(LPUNKNOWN, LPCSTR szURL, LPCSTR szFileName, DWORD, LPBINDSTATUSCALLBACK) {
    // Only null is caught here. An empty string is refused by DownloadUrlToFile with
    // ERROR_INVALID_PARAMETER and ends in the default case below.
    if (!szURL || !szFileName) return E_INVALIDARG;
    platform::DownloadResult result = platform::DownloadUrlToFile(szURL, szFileName);
    switch (result.error) {
        case 0:
            return S_OK;
        case ERROR_INTERNET_OPERATION_CANCELLED:
            return E_ABORT;
        case ERROR_INTERNET_INVALID_URL:
            return INET_E_INVALID_URL;
        case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
            return INET_E_UNKNOWN_PROTOCOL;
        case ERROR_INTERNET_NAME_NOT_RESOLVED:
            return INET_E_RESOURCE_NOT_FOUND;
        case ERROR_INTERNET_CANNOT_CONNECT:
            return INET_E_CANNOT_CONNECT;
        case ERROR_INTERNET_TIMEOUT:
            return INET_E_CONNECTION_TIMEOUT;
        case ERROR_INTERNET_HTTP_STATUS:
            return result.status == 404 ? INET_E_RESOURCE_NOT_FOUND : INET_E_DOWNLOAD_FAILURE;
        case ERROR_NOT_ENOUGH_MEMORY:
            return E_OUTOFMEMORY;
        case ERROR_ACCESS_DENIED:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DISK_FULL:
        case ERROR_WRITE_FAULT:
        case ERROR_INVALID_NAME:
            return E_FAIL;
        default:
            return INET_E_DOWNLOAD_FAILURE;
    }
}
