#pragma once
// The blocking data-server downloaders, on the caller's thread.
//
// CProxy_URLDownLoadFileEX::DownloadURLFile fetches one file with GetFileByPath: 1 downloaded,
// 0 nothing new, -1 the address could not be opened, -2 stopped, -3 any other failure. Its stop
// request is consumed by the first body read that sees it.
//
// CProxy_CDownloadFile::URLDownloadFile fetches an archive into a folder under the name that
// ends the server path and, on request, unpacks it there (the archive is deleted after a
// complete unpacking): the results above, -3 for an empty base address, a server path without a
// separator, a name that is not a safe file name or a failed unpacking, -4 when the unzip module
// cannot be bound.
//
// A facade without its implementation object returns -3 and does nothing.

#include "platform/core/WinDef.h"
#include "platform/net/HttpCancel.h"

#include <atomic>

#include <memory>

namespace fetchpack {
class BlockingDownloader;
class ArchiveDownloader;
}  // namespace fetchpack

class CProxy_URLDownLoadFileEX {
public:
    CProxy_URLDownLoadFileEX();
    virtual ~CProxy_URLDownLoadFileEX();
    CProxy_URLDownLoadFileEX(const CProxy_URLDownLoadFileEX&) = delete;
    CProxy_URLDownLoadFileEX& operator=(const CProxy_URLDownLoadFileEX&) = delete;

    int DownloadURLFile(const char* baseUrl, const char* serverPath, const char* localPath);
    void StopDownLoad();

private:
    std::unique_ptr<fetchpack::BlockingDownloader> m_pImpl;
};

// Begins with the base address of the data server ("http://host:port").
struct tagDownLoadInit {
    char szBaseUrl[100];
};

class CProxy_CDownloadFile {
public:
    CProxy_CDownloadFile();
    virtual ~CProxy_CDownloadFile();
    CProxy_CDownloadFile(const CProxy_CDownloadFile&) = delete;
    CProxy_CDownloadFile& operator=(const CProxy_CDownloadFile&) = delete;

    void Init(tagDownLoadInit& init);
    int URLDownloadFile(const char* serverPath, const char* localFolder, int unpack);

private:
    std::unique_ptr<fetchpack::ArchiveDownloader> m_pImpl;
};

namespace fetchpack {

// The blocking GetFileByPath fetch, also used by the history engine's file fetcher.
class BlockingDownloader {
public:
    explicit BlockingDownloader(const char* agent = "TyierxwwIDV__037") : m_agent(agent) {}
    // base: scheme, host and port without a trailing slash.
    int DownloadByPath(const char* base, const char* serverPath, const char* localPath);
    // An answer of the data-server format from a complete address into the local file.
    int DownloadUrl(const char* url, const char* localPath);
    // Stops the running download (or the next one) at its next chunk.
    void Stop();

private:
    bool ConsumeStop();
    const char* m_agent;
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    platform::HttpCancelToken m_cancel;
};

}  // namespace fetchpack
