#pragma once
// CLog: the updater's log file of time-stamped lines.
//
// Every line is "YYYY-MM-DD hh:mm:ss:mmm(<ms since boot>): <text>" followed by CR LF. When the
// file has grown past the size limit, the next write renames it to "<path>.bak" (replacing an
// older backup) and starts a new file, so the log never holds much more than twice the limit
// on disk. Nothing is written unless m_nEnabled is 1; a disabled log reports success. All
// writes take one lock, so several threads may log at once.

#include "platform/core/CString.h"

#include <atomic>
#include <cstdio>
#include <mutex>

class CLog {
public:
    static constexpr int kDefaultSizeLimit = 5120000;
    static constexpr int kMinSizeLimit = 1024;
    static constexpr int kMaxMessage = 2047;  // a formatted message is cut to this many bytes
    static constexpr int kMaxLine = 3071;     // a whole line (stamp, text, CR LF) likewise

    CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;
    virtual ~CLog();

    // 0 for an empty path; otherwise keeps the three (a limit below 1024 becomes 1024) and
    // returns 1. With keepOpen 0 the file is closed after every write.
    int Init(const char* path, int sizeLimit, int keepOpen);

    // One time-stamped line; 1 on success (and always when disabled).
    int WriteLine(const char* text);
    int WriteLineFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The text as it is, without stamp or line break; 0 for a null text while enabled.
    int WriteText(const char* text);
    int WriteTextFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // 1 switches logging on; set directly by the start-up code.
    std::atomic<int> m_nEnabled{0};

private:
    // Appends bytes, rolling the file over first when it is past the limit. Caller holds m_lock.
    int RawWrite(const char* bytes, size_t length);
    void CloseFile();

    std::mutex m_lock;
    CString m_strPath;
    int m_nSizeLimit = kDefaultSizeLimit;
    int m_nKeepOpen = 0;
    FILE* m_pFile = nullptr;
};

// The process-wide log of the updater.
extern CLog g_PatcherLog;

namespace patcher {
// Cuts GBK text to at most maxBytes without leaving half a double-byte character at the end.
void TruncateGbk(std::string& text, size_t maxBytes);
}  // namespace patcher
