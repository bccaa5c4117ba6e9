#pragma once
// What a CInternetSession shares with the connections and files it opened (internal).

#include "platform/core/WinDef.h"
#include "platform/net/HttpCancel.h"
#include "platform/net/HttpTransfer.h"

#include <mutex>
#include <string>

namespace platform::net {

struct SessionState {
    std::string agent;
    DWORD accessType = 0;
    std::string proxy;
    std::string proxyBypass;
    DWORD_PTR context = 1;

    mutable std::mutex mutex;  // guards the members below
    // The defaults of the Windows internet functions.
    DWORD connectTimeoutMs = 60000;
    DWORD connectRetries = 5;
    DWORD sendTimeoutMs = 30000;
    DWORD receiveTimeoutMs = 30000;
    DWORD dataSendTimeoutMs = 30000;
    DWORD dataReceiveTimeoutMs = 30000;
    HttpCancelToken cancel;
    bool closed = false;

    // A GET of `url` with the session's settings and the request flags.
    HttpRequest MakeRequest(const std::string& url, DWORD flags) const;
};

// Splits "Name: value\r\nName: value" into lines, skipping empty ones.
void AppendHeaderLines(std::string_view text, std::vector<std::string>& lines);

}  // namespace platform::net
