#include "src/mktdesk/TradeTransfer.h"

#include "platform/core/FileSystem.h"
#include "platform/net/UrlDownload.h"
#include "platform/net/WinInet.h"
#include "platform/user/MessageLoop.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace mktdesk {

namespace {
constexpr DWORD kConnectTimeoutMs = 30000;
constexpr DWORD kReceiveTimeoutMs = 30000;

// Hashes the body on a thread of its own while the transfer goes on receiving and writing: the
// pieces are copied into fixed blocks, and full blocks wait in order for the hashing thread while
// the next ones fill. The blocks are allocated once and never grow. There are several, so that a
// hashing thread the system runs late (a busy machine) holds up the transfer only when every
// block waits for it, not at each block.
class BackgroundHash {
public:
    BackgroundHash() {
        for (auto& block : m_blocks) block = std::make_unique<char[]>(kBlock);
        m_free.reserve(kBlocks);
        m_thread = std::thread([this] { Loop(); });
    }
    ~BackgroundHash() { Finish(); }
    BackgroundHash(const BackgroundHash&) = delete;
    BackgroundHash& operator=(const BackgroundHash&) = delete;

    void Update(const char* data, size_t size) {
        while (size > 0) {
            if (!m_filling) m_filling = TakeFree();
            const size_t take = std::min(size, kBlock - m_filled);
            std::memcpy(m_filling + m_filled, data, take);
            m_filled += take;
            data += take;
            size -= take;
            if (m_filled == kBlock) HandOver();
        }
    }
    // Hands over what has gathered without waiting for a full block: the body's last piece has
    // arrived, and its hash can run while the file is flushed to disk.
    void Flush() { HandOver(); }
    // The hash of everything given; the thread has ended.
    util::FileHash Finish() {
        if (!m_thread.joinable()) return m_result;
        HandOver();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        m_thread.join();
        m_result = m_hash.Finish();
        return m_result;
    }

private:
    static constexpr size_t kBlock = 512 * 1024;
    static constexpr size_t kBlocks = 8;

    struct Full {
        char* block;
        size_t size;
    };

    // A block to fill: one the hashing thread has finished with, waiting for one when all wait
    // to be hashed.
    char* TakeFree() {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_unused < kBlocks) return m_blocks[m_unused++].get();
        m_cv.wait(lock, [this] { return !m_free.empty(); });
        char* block = m_free.back();
        m_free.pop_back();
        return block;
    }
    void HandOver() {
        if (m_filled == 0) return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_full.push_back(Full{m_filling, m_filled});
        }
        m_cv.notify_all();
        m_filling = nullptr;
        m_filled = 0;
    }
    // The hashing thread: the full blocks in the order they were handed over, until Finish and
    // none is left.
    void Loop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_cv.wait(lock, [this] { return !m_full.empty() || m_done; });
            if (m_full.empty()) return;
            const Full next = m_full.front();
            m_full.pop_front();
            lock.unlock();
            m_hash.Update(next.block, next.size);
            lock.lock();
            m_free.push_back(next.block);
            m_cv.notify_all();
        }
    }

    util::Sha256Stream m_hash;  // the hashing thread's
    std::array<std::unique_ptr<char[]>, kBlocks> m_blocks;
    size_t m_unused = 0;        // blocks not yet taken, from the front of m_blocks
    char* m_filling = nullptr;  // the block being filled (the receiving thread's)
    size_t m_filled = 0;
    std::mutex m_mutex;  // guards m_unused, m_full, m_free and m_done
    std::condition_variable m_cv;
    std::deque<Full> m_full;    // handed over, not hashed yet
    std::vector<char*> m_free;  // hashed, to fill again
    bool m_done = false;
    util::FileHash m_result;
    std::thread m_thread;  // started once everything it uses exists
};

}  // namespace

struct TradeTransfer::State {
    platform::HttpCancelToken cancel;
    TransferReport report;
    std::atomic<int> percent{-1};                    // the newest percentage
    std::atomic<bool> posted{false};                 // a progress message waits to be taken
    std::chrono::steady_clock::time_point lastPost;  // the worker's own

    // Worker side. The percentage is stored before the flag is looked at, and the window
    // clears the flag before it reads the percentage: a value stored after that read always
    // finds the flag clear (or a message already on its way) and is never left unread.
    void Progress(HWND notify, int now) {
        percent.store(now);
        const auto at = std::chrono::steady_clock::now();
        if (now < 100 && at - lastPost < std::chrono::milliseconds(kProgressGapMs)) return;
        if (!posted.exchange(true)) {
            lastPost = at;
            ::PostMessage(notify, kMsgProgress, 0, 0);
        }
    }
    int Take() {
        posted.store(false);
        return percent.load();
    }
};

CString DescribeTransferFailure(const TransferReport& report) {
    CString text;
    switch (report.outcome) {
        case TransferOutcome::Verified:
        case TransferOutcome::Cancelled:
            break;
        case TransferOutcome::HttpStatus:
            text.Format("下载安装程序失败：服务器返回错误(%ld)。", report.status);
            break;
        case TransferOutcome::Failed:
            text = "下载安装程序失败：网络错误或文件不完整。";
            break;
        case TransferOutcome::WrongSize:
        case TransferOutcome::WrongHash:
            text = "下载的安装程序未通过校验，已删除，不会运行。";
            break;
        case TransferOutcome::FileError:
            text = "下载安装程序失败：无法写入下载文件夹。";
            break;
    }
    return text;
}

TransferReport TradeTransfer::Run(const char* url, const char* file, const util::FileHash& expected,
                                  const platform::HttpCancelToken& cancel,
                                  const std::function<void(int)>& percent) {
    TransferReport report;
    const std::string temporary = std::string(file) + ".download";
    BackgroundHash hash;
    int lastPercent = -1;
    platform::DownloadOptions options;
    options.connectTimeoutMs = kConnectTimeoutMs;
    options.receiveTimeoutMs = kReceiveTimeoutMs;
    options.cancel = cancel;
    // A body longer than listed is cut off at once rather than stored.
    options.maxBytes = expected.size == 0 ? 1 : expected.size;
    options.onPiece = [&](const char* piece, size_t size, uint64_t written, uint64_t announced) {
        hash.Update(piece, size);
        if (announced != 0 && written >= announced) hash.Flush();
        if (announced == 0 || !percent) return;
        const int now = static_cast<int>(written >= announced ? 100 : written * 100 / announced);
        if (now != lastPercent) percent(now);
        lastPercent = now;
    };
    const platform::DownloadResult result = platform::DownloadUrlToFile(url, temporary.c_str(), options);
    report.status = result.status;
    report.bytes = result.bytes;
    report.error = result.error;
    const util::FileHash got = hash.Finish();
    if (!result.Succeeded()) {
        DeleteFile(temporary.c_str());
        if (result.error == ERROR_INTERNET_OPERATION_CANCELLED)
            report.outcome = TransferOutcome::Cancelled;
        else if (result.error == ERROR_INTERNET_HTTP_STATUS)
            report.outcome = TransferOutcome::HttpStatus;
        else if (result.error == ERROR_ACCESS_DENIED || result.error == ERROR_PATH_NOT_FOUND ||
                 result.error == ERROR_DISK_FULL || result.error == ERROR_WRITE_FAULT ||
                 result.error == ERROR_INVALID_NAME)
            report.outcome = TransferOutcome::FileError;
        else
            report.outcome = TransferOutcome::Failed;
        return report;
    }
    if (got.size != expected.size || got.sha256 != expected.sha256) {
        DeleteFile(temporary.c_str());
        report.outcome = got.size != expected.size ? TransferOutcome::WrongSize : TransferOutcome::WrongHash;
        return report;
    }
    if (!MoveFileEx(temporary.c_str(), file, MOVEFILE_REPLACE_EXISTING)) {
        report.error = GetLastError();
        DeleteFile(temporary.c_str());
        report.outcome = TransferOutcome::FileError;
        return report;
    }
    report.outcome = TransferOutcome::Verified;
    return report;
}

TradeTransfer::TradeTransfer() = default;

TradeTransfer::~TradeTransfer() {
    Cancel();
    if (m_worker.joinable()) m_worker.join();
}

bool TradeTransfer::Start(const CString& url, const CString& file, const util::FileHash& expected,
                          HWND notify) {
    if (m_worker.joinable()) return false;
    m_state = std::make_shared<State>();
    std::shared_ptr<State> state = m_state;
    m_worker = std::thread([state, address = std::string(url.GetString()),
                            target = std::string(file.GetString()), expected, notify] {
        state->report = Run(address.c_str(), target.c_str(), expected, state->cancel,
                            [&state = *state, notify](int percent) { state.Progress(notify, percent); });
        ::PostMessage(notify, kMsgFinished, static_cast<WPARAM>(state->report.outcome), 0);
    });
    return true;
}

void TradeTransfer::Cancel() {
    if (m_state) m_state->cancel.Cancel();
}

int TradeTransfer::TakeProgress() {
    return m_state ? m_state->Take() : -1;
}

TransferReport TradeTransfer::Wait() {
    if (m_worker.joinable()) m_worker.join();
    return m_state ? m_state->report : TransferReport{};
}

}  // namespace mktdesk
