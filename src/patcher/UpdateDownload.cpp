// CUpdateWork: downloads and unpacking.
#include "src/patcher/UpdateWork.h"

#include "platform/core/FileSystem.h"
#include "platform/net/HttpFile.h"
#include "platform/net/InternetSession.h"
#include "src/patcher/DelDir.h"
#include "src/patcher/FolderZip.h"
#include "src/patcher/Log.h"
#include "src/patcher/PathFunctions.h"
#include "src/patcher/SafePath.h"
#include "src/patcher/UpdateSignature.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The reads are small on purpose: the listener sees many steps on a large file.
constexpr UINT kReadBytes = 499;
// A server that stops answering must not hold the updater for ever.
constexpr DWORD kConnectTimeoutMs = 30000;
constexpr DWORD kReceiveTimeoutMs = 30000;

// Fractions are cut off, so 1 of 3 gives 33. A count of 0 is answered with 100, which also avoids
// a division by zero.
int Percent(size_t done, size_t count) {
    if (count == 0) return 100;
    const int percent = static_cast<int>(static_cast<float>(done) / static_cast<float>(count) * 100.0f);
    return percent > 100 ? 100 : percent;
}

// Compares the whole name without regard to case. UnpackAllFiles uses it to leave these files out
// of the unpack folder, although they are downloaded and checked like the others.
bool IsTemporaryCopyName(const std::string& name) {
    return patcher::EqualsNoCase(name, "patcher_temp.exe") || patcher::EqualsNoCase(name, "patcher_temp");
}

// The announced body length, when the answer gives one.
bool ContentLength(const CHttpFile& file, uint64_t& length) {
    CString text;
    if (!file.QueryInfo(HTTP_QUERY_CONTENT_LENGTH, text)) return false;
    const std::string value = patcher::Trim(text.View());
    // Only digits are let through, since strtoull would also accept a sign and turn "-1" into a
    // huge number. Nineteen digits always fit into 64 bits, whereas some numbers of twenty do not.
    if (value.empty() || value.size() > 19 || value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    length = std::strtoull(value.c_str(), nullptr, 10);
    return true;
}

// A file that cannot be hashed counts as not matching, so a missing file fails here as well.
bool MatchesHash(const char* path, const CUpdateWork::UpdateEntry& entry) {
    const auto hash = patcher::HashFile(path);
    return hash && hash->size == entry.size && hash->sha256 == entry.sha256;
}

}  // namespace

// Fetches one file and returns 1 only when the whole body is on disk, 0 otherwise. Several
// failures are only logged or give no message at all; DownloadAllFiles reports an Error for any 0,
// so another caller would have to do the same.
int CUpdateWork::DownloadFile(const char* url, const char* localPath, uint64_t maxBytes) {
    if (!url || !localPath) return 0;
    const platform::HttpCancelToken token = CurrentCancelToken();
    CInternetSession session(nullptr, 1, PRE_CONFIG_INTERNET_ACCESS);
    session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, kConnectTimeoutMs);
    session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, kReceiveTimeoutMs);
    session.SetCancelToken(token);

    std::string address = url;
    // Backslashes are turned first, because the file name is taken from the last forward slash:
    // "a\b.zip" becomes "a/b.zip" and is shown as "b.zip".
    for (char& c : address)
        if (c == '\\') c = '/';
    // Opening a file for writing does not create missing folders, so the target folder has to
    // exist before that.
    CreateFolderPath(GetFolderOfPath(localPath));
    const size_t slash = address.rfind('/');
    const std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
    NotifyFormat(UpdateNotify::Progress, "正准备下载文件[%s]", name.c_str());

    std::unique_ptr<CHttpFile> file;
    try {
        // The flags ask for a fresh copy from the server, because an outdated cached file would
        // fail the hash check, and for binary transfer, because text conversion would change the
        // bytes.
        file.reset(
            session.OpenURL(address.c_str(), 1,
                            INTERNET_FLAG_RELOAD | INTERNET_FLAG_DONT_CACHE | INTERNET_FLAG_TRANSFER_BINARY));
    } catch (CInternetException* e) {
        g_PatcherLog.WriteLineFormat("request %s failed: %s", address.c_str(),
                                     platform::InternetErrorText(e->m_dwError));
        // The exception is caught by pointer and has to be released with its own Delete, after its
        // error code has been read.
        e->Delete();
        NotifyFormat(UpdateNotify::Error, "请求[%s]文件失败!", name.c_str());
        return 0;
    }
    if (!file) return 0;
    DWORD status = 0;
    // Only answers from 200 to 299 count; otherwise the body of an error page would be stored as
    // the file.
    if (!file->QueryInfoStatusCode(status) || status < 200 || status >= 300) {
        g_PatcherLog.WriteLineFormat("request %s answered %lu", address.c_str(),
                                     static_cast<unsigned long>(status));
        return 0;
    }
    uint64_t announced = 0;
    const bool hasLength = ContentLength(*file, announced);
    // A body announced as too long is refused before the local file is opened, so an existing file
    // is not touched.
    if (hasLength && announced > maxBytes) {
        g_PatcherLog.WriteLineFormat("request %s: body of %llu bytes is too long", address.c_str(),
                                     static_cast<unsigned long long>(announced));
        return 0;
    }
    // Opening a link for writing would overwrite whatever it points to, not the file in the
    // download folder.
    if (patcher::IsLink(localPath)) return 0;
    // Mode "w" empties an existing file, so a repeated download starts from nothing; "b" keeps
    // line ends as they are, which size and hash depend on.
    FILE* out = platform::OpenCFile(localPath, "w+b");
    if (!out) return 0;

    // The percentage is taken against the announced length; without one, against what the
    // connection holds at the start, which may be less than the whole body.
    uint64_t total = hasLength ? announced : 0;
    bool ok = true;
    try {
        if (!hasLength) total = file->GetLength();
        NotifyFormat(UpdateNotify::Progress, "文件[%s]下载中...", name.c_str());
        char buffer[kReadBytes];
        uint64_t received = 0;
        for (;;) {
            const UINT n = file->Read(buffer, kReadBytes);
            if (n == 0) break;
            received += n;
            // Tested before writing, so the file never grows beyond maxBytes, even when no length
            // was announced. With a limit of 1000 and full reads of 499, the sums are 499, 998 and
            // 1497, and the third block is not written.
            if (received > maxBytes) {
                ok = false;
                break;
            }
            // Without a known total there is no percentage to report. Otherwise fractions are cut
            // off: 499 of 1000 bytes gives 49.
            if (total != 0) {
                CString percent;
                percent.Format("完成比:%d", static_cast<int>(static_cast<float>(received) /
                                                             static_cast<float>(total) * 100.0f));
                Notify(UpdateNotify::FilePercent, percent);
            }
            // A short write, as on a full disk, ends the transfer as a failure.
            if (std::fwrite(buffer, 1, n, out) != n) {
                ok = false;
                break;
            }
        }
        // A body is complete only when its length matches what the server announced.
        if (ok && hasLength && received != announced) {
            g_PatcherLog.WriteLineFormat("request %s: %llu of %llu bytes", address.c_str(),
                                         static_cast<unsigned long long>(received),
                                         static_cast<unsigned long long>(announced));
            ok = false;
        }
    } catch (CInternetException* e) {
        g_PatcherLog.WriteLineFormat("reading %s failed: %s", address.c_str(),
                                     platform::InternetErrorText(e->m_dwError));
        e->Delete();
        ok = false;
    }
    // Closing writes out the last buffered bytes, so it can fail even though each fwrite
    // succeeded. It must also come before the deletion below, because Windows does not normally
    // delete a file that is still open.
    if (std::fclose(out) != 0) ok = false;
    file->Close();
    session.Close();
    if (!ok) {
        DeleteFile(localPath);
        return 0;
    }
    NotifyFormat(UpdateNotify::Progress, "完成对[%s]的下载!", name.c_str());
    return 1;
}

int CUpdateWork::DownloadAllFiles(const char* serverAddress) {
    const auto plan = GetPlan();
    // No plan counts as success, so CheckAndDownload still sends DownloadsDone and the dialog can
    // say that nothing is to be done.
    if (!plan) return 1;
    const platform::HttpCancelToken token = CurrentCancelToken();
    const CString downPath = GetWorkPath() + "DownFiles\\";
    const size_t count = plan->entries.size();
    for (size_t i = 0; i < count; ++i) {
        // A cancel is looked for between files; within a file, the token given to the session
        // serves for that.
        if (NoticeCancel(token)) return 0;
        const UpdateEntry& entry = plan->entries[i];
        // Only the path from the list is encoded; the server address goes in as it was given.
        const std::string url =
            std::string(serverAddress ? serverAddress : "") + "/" + patcher::EncodeUrlPath(entry.serverPath);
        const std::string local = downPath.ToStdString() + entry.path;
        // A listed size of 0 still refuses any byte beyond it.
        if (!DownloadFile(url.c_str(), local.c_str(), entry.size)) {
            NotifyFormat(UpdateNotify::Error, "获取文件[%s]失败!", entry.name.c_str());
            return 0;
        }
        // The size limit alone does not catch a body that is too short or has other content, so
        // the stored file is compared with the list's size and hash.
        if (!MatchesHash(local.c_str(), entry)) {
            DeleteFile(local.c_str());
            // Marks the failure as a refusal before the report goes out, so that the dialog ends
            // the update and offers no retry. A failed transfer leaves the mark alone.
            m_refused.store(true);
            NotifyFormat(UpdateNotify::Error, "文件[%s]与更新列表的大小或SHA-256不符，拒绝升级!",
                         entry.serverPath.c_str());
            return 0;
        }
        CString percent;
        percent.Format("完成比:%d", Percent(i + 1, count));
        Notify(UpdateNotify::TotalPercent, percent);
    }
    return 1;
}

void CUpdateWork::CheckAndDownload(const char* serverAddress) {
    // If either step returns 0, no DownloadsDone is sent. The worker then simply ends, and the
    // dialog shows the noted failure from OnWorkerEnded.
    if (GetVersionInfo(serverAddress) && DownloadAllFiles(serverAddress))
        Notify(UpdateNotify::DownloadsDone, "");
}

int CUpdateWork::UnpackAllFiles() {
    const auto plan = GetPlan();
    const platform::HttpCancelToken token = CurrentCancelToken();
    const CString workPath = GetWorkPath();
    const CString unpackPath = workPath + "UnpakFiles";
    // The folder is emptied first, so that files left by an earlier run do not mix with this
    // update.
    CDelDir::DeleteDirectory(unpackPath);
    CreateFolderPath(unpackPath);
    // Without a plan the loop does not run, and UnpackDone is sent straight away.
    const size_t count = plan ? plan->entries.size() : 0;
    for (size_t i = 0; i < count; ++i) {
        if (NoticeCancel(token)) return 0;
        const UpdateEntry& entry = plan->entries[i];
        // Must name the same place to which DownloadAllFiles wrote the file.
        const std::string source = workPath.ToStdString() + "DownFiles\\" + entry.path;
        const std::string target = unpackPath.ToStdString() + "\\" + entry.folder;
        // Checked again: nothing unverified is ever unpacked.
        if (!MatchesHash(source.c_str(), entry)) {
            NotifyFormat(UpdateNotify::Error, "文件[%s]与更新列表的大小或SHA-256不符，拒绝升级!",
                         entry.serverPath.c_str());
            return 0;
        }
        CreateFolderPath(target.c_str());
        // The extension is that of the file name (a full stop in a folder name does not count).
        const CString extension = GetFileExtension(entry.name.c_str());
        // The extension only has to contain "zip", so "zipx" is treated as an archive too.
        if (extension.View().find("zip") != std::string_view::npos) {
            NotifyFormat(UpdateNotify::Progress, "正在解压缩文件[%s]", entry.name.c_str());
            CFolderZip zip;
            CString badEntry;
            if (!zip.UnzipFile(source.c_str(), target.c_str(), &badEntry)) {
                // badEntry is filled when a certain entry was the cause. Its message goes out
                // before the general one; for other causes only the general one is sent.
                if (!badEntry.IsEmpty()) {
                    CString text;
                    text.Format("压缩文件[%s]中的[%s]不是程序目录内的普通文件，拒绝解压!", entry.name.c_str(),
                                badEntry.GetString());
                    Notify(UpdateNotify::Error, text);
                }
                NotifyFormat(UpdateNotify::Error, "解压缩文件[%s]失败!", entry.name.c_str());
                return 0;
            }
        } else if (!IsTemporaryCopyName(entry.name)) {
            // No separator is added here, so entry.folder must be empty or end with a backslash:
            // "data\" and "a.dll" give "UnpakFiles\data\a.dll".
            const std::string copy = target + entry.name;
            // FALSE lets the copy replace a file of the same name, so of two entries with the same
            // target the later one wins.
            if (!CopyFile(source.c_str(), copy.c_str(), FALSE)) {
                NotifyFormat(UpdateNotify::Error, "拷贝文件[%s]到临时升级文件夹失败!", entry.name.c_str());
                return 0;
            }
        }
        CString percent;
        percent.Format("完成比:%d", Percent(i + 1, count));
        Notify(UpdateNotify::TotalPercent, percent);
    }
    // Sent only after the last entry has succeeded. The install dialog opens while this report is
    // being handled, so the call returns after that dialog has closed.
    Notify(UpdateNotify::UnpackDone, "");
    return 1;
}
