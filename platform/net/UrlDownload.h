#pragma once
// Downloading an address straight into a file.
//
// The body is streamed into a temporary file beside the target and renamed over it only
// when the whole answer arrived with a status from 200 to 299: a failed download never
// leaves an error page or a half file under the target's name.

#include "platform/core/WinDef.h"
#include "platform/net/HttpCancel.h"

#include <cstdint>
#include <functional>

using LPUNKNOWN = void*;
using LPBINDSTATUSCALLBACK = void*;

// Result codes of the download call (the general ones are in WinDef.h).
constexpr HRESULT INET_E_INVALID_URL = static_cast<HRESULT>(0x800C0002);
constexpr HRESULT INET_E_CANNOT_CONNECT = static_cast<HRESULT>(0x800C0004);
constexpr HRESULT INET_E_RESOURCE_NOT_FOUND = static_cast<HRESULT>(0x800C0005);
constexpr HRESULT INET_E_DOWNLOAD_FAILURE = static_cast<HRESULT>(0x800C0008);
constexpr HRESULT INET_E_CONNECTION_TIMEOUT = static_cast<HRESULT>(0x800C000B);
constexpr HRESULT INET_E_UNKNOWN_PROTOCOL = static_cast<HRESULT>(0x800C000D);

// Downloads szURL (http or https) into szFileName (a Windows-style GBK path whose folder
// exists). S_OK on success; INET_E_... or E_ABORT/E_FAIL otherwise. The caller and
// callback arguments are not used.
HRESULT URLDownloadToFile(LPUNKNOWN pCaller, LPCSTR szURL, LPCSTR szFileName, DWORD dwReserved,
                          LPBINDSTATUSCALLBACK lpfnCB);
inline HRESULT URLDownloadToFileA(LPUNKNOWN pCaller, LPCSTR szURL, LPCSTR szFileName, DWORD dwReserved,
                                  LPBINDSTATUSCALLBACK lpfnCB) {
    return URLDownloadToFile(pCaller, szURL, szFileName, dwReserved, lpfnCB);
}

namespace platform {

struct DownloadOptions {
    DWORD connectTimeoutMs = 60000;
    DWORD connectAttempts = 1;
    DWORD receiveTimeoutMs = 30000;  // the longest silence while waiting for data
    uint64_t maxBytes = 0;           // 0: no limit
    HttpCancelToken cancel;
    // Called on the downloading thread after each piece of the body is written: the piece,
    // the bytes written so far and the announced length (0 when the answer announced none).
    // A caller hashes the body or reports progress here without reading the file again.
    std::function<void(const char* piece, size_t size, uint64_t written, uint64_t announced)> onPiece;
};

struct DownloadResult {
    DWORD error = 0;     // 0, ERROR_INTERNET_..., or a file error (ERROR_ACCESS_DENIED, ...)
    long status = 0;     // the HTTP status, when an answer came
    uint64_t bytes = 0;  // bytes written
    bool Succeeded() const { return error == 0; }
};

// The download behind URLDownloadToFile, with time-outs, a size limit and a cancel token.
DownloadResult DownloadUrlToFile(const char* url, const char* windowsPath,
                                 const DownloadOptions& options = {});

}  // namespace platform
