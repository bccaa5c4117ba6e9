#pragma once
// One download of the trading-software downloader, on a worker thread.
//
// The body goes to a temporary name beside the target ("<target>.download") and becomes the
// target only when the answer had a 2xx status, the body was complete and its size and SHA-256
// equal the listed ones; in every other case nothing is left under either name. The body is
// hashed as it arrives. Progress reaches the notify window as posted messages: kMsgProgress
// when the whole percentage changes (only when the answer announced its length), then
// kMsgFinished once. Progress messages are coalesced: while one is posted and not yet taken
// (TakeProgress) no other is posted, so a busy window gets at most one waiting message however
// fast the body arrives, and the window always reads the newest percentage. Within
// kProgressGapMs of the last progress message only 100 is posted: waking the window for every
// percent of a fast body costs the transfer more than a bar can show. Every progress message
// precedes kMsgFinished, so the last percentage (100 for a complete body) is always read
// before the end. Cancel (or destruction) stops the transfer within about 50 ms.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"
#include "platform/net/HttpCancel.h"
#include "platform/user/Msg.h"
#include "src/basekit/FileHash.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace mktdesk {

enum class TransferOutcome {
    Verified,
    Cancelled,
    HttpStatus,  // answered with a status outside 200-299
    Failed,      // no answer, a broken or cut body, a body longer than listed
    WrongSize,   // complete, but not the listed size
    WrongHash,   // the listed size, but not the listed digest
    FileError,   // the file could not be written or put in place
};

struct TransferReport {
    TransferOutcome outcome = TransferOutcome::Failed;
    long status = 0;     // the HTTP status, when an answer came
    uint64_t bytes = 0;  // body bytes received
    DWORD error = 0;     // the internet or file error, when there was one
};

// The user's text for a transfer that did not verify.
CString DescribeTransferFailure(const TransferReport& report);

class TradeTransfer {
public:
    static constexpr UINT kMsgProgress = WM_USER + 0x1BA;  // read the percentage with TakeProgress
    static constexpr UINT kMsgFinished = WM_USER + 0x1BB;  // wParam: TransferOutcome
    static constexpr DWORD kProgressGapMs = 25;

    TradeTransfer();
    ~TradeTransfer();
    TradeTransfer(const TradeTransfer&) = delete;
    TradeTransfer& operator=(const TradeTransfer&) = delete;

    // Starts the transfer of url into file (Windows-style path); false when one is running.
    bool Start(const CString& url, const CString& file, const util::FileHash& expected, HWND notify);
    void Cancel();
    // Waits for the worker and gives its report.
    TransferReport Wait();
    // On kMsgProgress: the newest whole percentage (-1 before any), and allows the next
    // progress message. The values only grow.
    int TakeProgress();

    // The transfer itself, on the calling thread: percent(p) for every change of the whole
    // percentage while the length is known; the token stops it from any thread.
    static TransferReport Run(const char* url, const char* file, const util::FileHash& expected,
                              const platform::HttpCancelToken& cancel,
                              const std::function<void(int)>& percent);

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::thread m_worker;
};

}  // namespace mktdesk
