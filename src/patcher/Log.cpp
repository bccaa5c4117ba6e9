/*
 * Turns messages into GBK text of bounded length and appends them to a file. A formatted call
 * builds and cuts its text first, then passes it to the plain call, which takes the lock and hands
 * the bytes to RawWrite. Init only stores the settings; the file is opened by the first write
 * after it, so a path must be set before anything can be written.
 */
#include "src/patcher/Log.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Time.h"

#include <cstdarg>
#include <string>

CLog g_PatcherLog;

namespace patcher {

void TruncateGbk(std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return;
    // Walk character by character so a trail byte is never taken for a lead byte.
    size_t i = 0;
    // With a one-byte letter, then a two-byte character and maxBytes 2, i moves to 1, the next
    // width is 2, and 1 + 2 passes the limit, so only the letter is kept.
    while (i < maxBytes) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t width = (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) ? 2 : 1;
        if (i + width > maxBytes) break;
        i += width;
    }
    text.resize(i);
}

}  // namespace patcher

namespace {

std::string FormatMessage(const char* format, va_list args) {
    char buffer[CLog::kMaxMessage + 2];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0) return {};
    // vsnprintf returns the length the full text would have had, so it is capped at the 2048 bytes
    // that fit before the final NUL. That one byte above kMaxMessage lets TruncateGbk see the
    // trail byte of a character crossing the limit and drop the character whole.
    std::string text(buffer,
                     static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
    patcher::TruncateGbk(text, CLog::kMaxMessage);
    return text;
}

}  // namespace

CLog::CLog() = default;

CLog::~CLog() {
    CloseFile();
}

int CLog::Init(const char* path, int sizeLimit, int keepOpen) {
    if (!path || !*path) return 0;
    std::lock_guard guard(m_lock);
    // A file still open under the old path is closed here; otherwise RawWrite would go on writing
    // to it.
    CloseFile();
    m_strPath = path;
    m_nSizeLimit = sizeLimit < kMinSizeLimit ? kMinSizeLimit : sizeLimit;
    m_nKeepOpen = keepOpen;
    return 1;
}

int CLog::WriteLine(const char* text) {
    if (m_nEnabled.load() == 0) return 1;
    SYSTEMTIME st;
    GetLocalTime(&st);
    const auto tick = static_cast<int32_t>(GetTickCount());
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%d-%02d-%02d %02d:%02d:%02d:%03d(%d): ", st.wYear, st.wMonth, st.wDay,
                  st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, tick);
    std::string line = stamp;
    line += text ? text : "";
    // Cutting to 3069 bytes keeps room for CR LF, so an overlong line still ends with its line
    // break.
    patcher::TruncateGbk(line, kMaxLine - 2);
    line += "\r\n";
    std::lock_guard guard(m_lock);
    return RawWrite(line.data(), line.size());
}

int CLog::WriteLineFormat(const char* format, ...) {
    if (m_nEnabled.load() == 0) return 1;
    va_list args;
    va_start(args, format);
    const std::string text = FormatMessage(format, args);
    va_end(args);
    return WriteLine(text.c_str());
}

int CLog::WriteText(const char* text) {
    if (m_nEnabled.load() == 0) return 1;
    if (!text) return 0;
    std::lock_guard guard(m_lock);
    return RawWrite(text, std::char_traits<char>::length(text));
}

int CLog::WriteTextFormat(const char* format, ...) {
    if (m_nEnabled.load() == 0) return 1;
    va_list args;
    va_start(args, format);
    const std::string text = FormatMessage(format, args);
    va_end(args);
    return WriteText(text.c_str());
}

int CLog::RawWrite(const char* bytes, size_t length) {
    if (m_strPath.IsEmpty()) return 0;
    if (!m_pFile) {
        m_pFile = platform::OpenCFile(m_strPath, "ab");
        if (!m_pFile) return 0;
    }
    // The length test comes before the write, so a file may pass the limit by one write.
    if (std::fseek(m_pFile, 0, SEEK_END) == 0 && std::ftell(m_pFile) > static_cast<long>(m_nSizeLimit)) {
        // The file is closed before the rename, and the new one is opened with "wb" so that it
        // starts empty.
        CloseFile();
        CString backup;
        backup.Format("%s.bak", m_strPath.GetString());
        MoveFileEx(m_strPath, backup, MOVEFILE_REPLACE_EXISTING);
        m_pFile = platform::OpenCFile(m_strPath, "wb");
        if (!m_pFile) return 0;
    }
    std::fwrite(bytes, 1, length, m_pFile);
    if (m_nKeepOpen == 0) {
        CloseFile();
    } else {
        std::fflush(m_pFile);
    }
    return 1;
}

void CLog::CloseFile() {
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
}
