/*
 * Runs data-server downloads on the calling thread and returns when they are done. The plain
 * downloader describes the local file to the server and lets the shared fetch replace it; the
 * archive downloader builds on it, choosing a local name and optionally unpacking. A stop from
 * another thread sets a flag and cancels a token, and both are kept in step around each download.
 * The exported classes only forward to these two.
 */
#include "src/fetchpack/Downloaders.h"

#include "src/fetchpack/DataServerFetch.h"
#include "src/fetchpack/ZipBinding.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/core/Sync.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace fetchpack {

bool BlockingDownloader::ConsumeStop() {
    // The exchange reads and clears in one step, so one request is not consumed twice.
    if (!m_stop->exchange(false)) return false;
    return true;
}

void BlockingDownloader::Stop() {
    // The flag goes first: a read woken by the cancel must already find the stop set.
    m_stop->store(true);
    m_cancel.Cancel();
}

int BlockingDownloader::DownloadUrl(const char* url, const char* localPath) {
    if (!url || !localPath || !*localPath) return -3;
    FetchOptions options;
    options.agent = m_agent;
    // A stop seen by a body read ends this download; the cancel token of a consumed stop is
    // made ready again for the next one.
    options.stopRequested = [this] { return ConsumeStop(); };
    // A stop made before this call keeps its cancelled token and ends this download; without one,
    // a leftover cancel is cleared.
    if (!m_stop->load()) m_cancel.Reset();
    options.cancel = m_cancel;
    const int result = MapBlocking(FetchToFile(url, localPath, options));
    if (!m_stop->load()) m_cancel.Reset();
    return result;
}

int BlockingDownloader::DownloadByPath(const char* base, const char* serverPath, const char* localPath) {
    if (!base || !serverPath || !localPath) return -3;
    MakeDirsForFile(localPath);
    int32_t size = 0;
    int32_t time = 0;
    // A missing file yields 0 and 0; otherwise the server can compare and answer that nothing is
    // new.
    LocalFileInfo(localPath, size, time);
    const std::string url = GetFileByPathUrl(base, serverPath, size, time, 0);
    if (url.empty()) return -3;
    return DownloadUrl(url.c_str(), localPath);
}

class ArchiveDownloader {
public:
    void Init(const char* base) { std::snprintf(m_base, sizeof(m_base), "%s", base ? base : ""); }

    int Download(const char* serverPath, const char* localFolder, int unpack) {
        if (!m_base[0] || !serverPath || !localFolder) return -3;
        // The last backslash wins over any slash: "a/b\c.zip" gives "c.zip".
        const char* name = std::strrchr(serverPath, '\\');
        if (!name) name = std::strrchr(serverPath, '/');
        if (!name) return -3;
        ++name;
        // The name comes from the caller's server path but ends up in a local path.
        const std::optional<std::string> local = platform::SafeJoin(localFolder, name);
        if (!local) return -3;
        int result = m_fetch.DownloadByPath(m_base, serverPath, local->c_str());
        // Nothing new (0) also returns here, so an unchanged archive is not unpacked again.
        if (result != 1 || !unpack) return result;
        ZipBinding zip;
        if (!zip.LoadUnzip()) return -4;
        bool done = false;
        // Up to four tries, with 50 ms after each failed one.
        for (int attempt = 0; attempt < 4 && !done; ++attempt) {
            done = zip.ExtractFiles(local->c_str(), localFolder) > 0;
            if (!done) Sleep(50);
        }
        zip.FreeUnzip();
        if (!done) return -3;
        // Reached only after a successful unpacking; a failed one leaves the archive in the
        // folder.
        DeleteFile(local->c_str());
        return 1;
    }

private:
    char m_base[100] = {};
    BlockingDownloader m_fetch;
};

}  // namespace fetchpack

CProxy_URLDownLoadFileEX::CProxy_URLDownLoadFileEX()
    : m_pImpl(std::make_unique<fetchpack::BlockingDownloader>()) {}
CProxy_URLDownLoadFileEX::~CProxy_URLDownLoadFileEX() = default;

int CProxy_URLDownLoadFileEX::DownloadURLFile(const char* baseUrl, const char* serverPath,
                                              const char* localPath) {
    return m_pImpl ? m_pImpl->DownloadByPath(baseUrl, serverPath, localPath) : -3;
}

void CProxy_URLDownLoadFileEX::StopDownLoad() {
    if (m_pImpl) m_pImpl->Stop();
}

CProxy_CDownloadFile::CProxy_CDownloadFile() : m_pImpl(std::make_unique<fetchpack::ArchiveDownloader>()) {}
CProxy_CDownloadFile::~CProxy_CDownloadFile() = default;

void CProxy_CDownloadFile::Init(tagDownLoadInit& init) {
    if (m_pImpl) m_pImpl->Init(init.szBaseUrl);
}

int CProxy_CDownloadFile::URLDownloadFile(const char* serverPath, const char* localFolder, int unpack) {
    return m_pImpl ? m_pImpl->Download(serverPath, localFolder, unpack) : -3;
}
