#pragma once
// CUpdateWork: the update engine. It reads the local configuration, fetches the server list
// and the signed list of updated files, compares versions, downloads and checks every listed
// file, unpacks them into its work folder, ends the listed programs, backs up and replaces
// the program files, records the new version and restores the backup on request.
//
// Every operation returns 1 (or true) on success and 0 on failure, and reports what it does
// through numbered notifications (UpdateNotify below) to one registered listener, on the
// thread that runs the operation. Nothing is reported unless a listener AND a window are
// registered; then each notification is also written to the log.
//
// Trust: "updatefiles.ini" must carry a valid Ed25519 signature ("updatefiles.ini.sig") made
// with the key whose public half is in config_keys.ini (see UpdateSignature.h), every listed
// file must have a size and SHA-256 in its "FILE_HASHES" section, and every path it names
// must stay inside the program folder; otherwise the list is refused and nothing is fetched,
// written or deleted. Each downloaded file is checked against its size and hash after the
// download and again before it is unpacked.
//
// Threads: any operation may run on any thread. The server list, the update plan (what the
// last comparison found) and the notes are read and replaced under a lock; an operation
// works on the plan it found when it started, so Reset from another thread never pulls the
// lists out from under a running worker. Reset and Cancel also stop running transfers
// (within about 50 ms) and make a running download or unpack end with failure at its next
// step; copying into the program folder, once begun, is never interrupted.
//
// Listeners are called without any lock held. A listener must itself check that its window
// still exists (the dialogs do), since a worker may report once more after the
// registration was cleared on another thread.
//
// Work folder "UploadTmpDir" in the program folder:
//   proxy.ini, updatefiles.ini, updatefiles.ini.sig   the fetched lists
//   DownFiles\<folder>\<name>                         the fetched files, laid out as listed
//   UnpakFiles\...                                    the unpacked tree, mirroring the program folder
//   bakupfiles\...                                    the backup of replaced program files

#include "platform/core/CString.h"
#include "platform/net/HttpCancel.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CWnd;

// Notification codes (the numbers are what the dialogs switch on).
namespace UpdateNotify {
constexpr int ServerListBegin = 2;  // "准备获取服务器列表的文件..."
constexpr int ServerListReady = 3;  // "获取服务器列表的文件完成..."
constexpr int Error = 4;            // the error message
constexpr int Progress = 5;         // the current step
constexpr int FilePercent = 6;      // "完成比:%d" of the current download (may pass 100)
constexpr int TotalPercent = 7;     // "完成比:%d" of all downloads or of unpacking
constexpr int VersionFile = 8;      // fetching the version file / fetched
constexpr int FileListed = 10;      // one entry of the update list (its value)
constexpr int DownloadsDone = 11;   // empty text
constexpr int UnpackDone = 12;      // empty text
constexpr int InstallBegin = 13;    // "准备复制文件..."
constexpr int InstallDone = 14;     // empty text
constexpr int UpdateNotes = 15;     // the "INFO_TIP" text
constexpr int InstallFailed = 16;   // empty text
constexpr int ProcessClosed = 17;   // "成功关闭进程：%s"
}  // namespace UpdateNotify

// The listener: (code, text, window). Called on the thread of the reporting operation.
using UPDATEWORK_CALLBACK = void (*)(int nCode, const char* pszText, CWnd* pWnd);

class CUpdateWork {
public:
    // One "key=value" entry of an ini section.
    struct tagProfileItemData {
        CString strKey;
        CString strValue;
    };

    // One file of the update list, checked and split.
    struct UpdateEntry {
        CString strKey;          // as read
        CString strValue;        // as read
        std::string path;        // relative Windows path below the program folder ("data\\a.zip")
        std::string folder;      // its folder part with a trailing backslash, or empty
        std::string name;        // its file name
        std::string serverPath;  // the same path with '/' separators, as requested from the server
        uint64_t size = 0;       // from "FILE_HASHES"
        std::string sha256;      // from "FILE_HASHES", lower-case hexadecimal
    };

    // What the last successful comparison found in the verified "updatefiles.ini".
    struct UpdatePlan {
        std::vector<UpdateEntry> entries;      // the update list, in file order
        float highestVersion = 0.0f;           // largest positive version section
        bool forceUpdate = false;              // "BASEINFO" "force_update" == 1
        std::vector<std::string> overdue;      // "OVERDUE_FILE" paths, relative Windows paths
        std::vector<CString> mustCloseValues;  // "MUST_CLOSE_PROCESS" values as read (trimmed)
        std::vector<std::string> mustClose;    // the same, as relative Windows paths
    };

    // Limits on what the server may send.
    static constexpr uint64_t kMaxListBytes = 4u * 1024u * 1024u;  // proxy.ini, updatefiles.ini
    static constexpr uint64_t kMaxSignatureBytes = 4096;
    static constexpr uint64_t kNoLimit = UINT64_MAX;
    // How long a closed program may take to end before the close counts as failed.
    static constexpr DWORD kProcessEndWaitMs = 5000;

    // programFolder: a Windows-style folder (with or without trailing backslash); null uses
    // the folder of the running program, looked up when first needed.
    explicit CUpdateWork(const char* programFolder = nullptr);
    CUpdateWork(const CUpdateWork&) = delete;
    CUpdateWork& operator=(const CUpdateWork&) = delete;
    virtual ~CUpdateWork();

    // ---- listener and state ----
    // Stores both; a null listener or window silences the engine.
    void SetCallBackFuncAddr(UPDATEWORK_CALLBACK listener, CWnd* window);
    // Calls the listener with (code, text, window) when all three are non-null, swallowing
    // anything it throws, then logs "(code:%d)%s". Does nothing otherwise.
    void Notify(int code, const char* text);
    // Clears the listener and empties the server list and the update plan.
    void ClearAll();
    // ClearAll, empties the notes and cancels running transfers.
    void Reset();
    // Stops running transfers; the running download or unpack ends with failure.
    void Cancel();
    // Whether the last version check or download failed because the engine refused what the
    // server sent (a list without a good signature or key, with a path outside the program
    // folder or a file without its hash line, a file unlike its size and hash) rather than
    // because a transfer did not come through. Asking the same server again cannot help then.
    bool WasRefused() const { return m_refused.load(); }
    // Reports "正在停止...!", resets and deletes the work folder.
    void Stop();

    // ---- configuration and version check ----
    int GetServerList();
    int GetVersionInfo(const char* serverAddress);
    // Verifies the fetched list and builds the update plan from it.
    int CompareVersion();
    // The forced-update flag of the verified list (false without one).
    bool IsForceUpdate() const;

    // ---- download and unpacking ----
    // Fetches url into localPath (created anew; removed again on failure). Fails on a status
    // outside 200-299, a body longer than maxBytes, or a body shorter than announced.
    int DownloadFile(const char* url, const char* localPath, uint64_t maxBytes = kNoLimit);
    int DownloadAllFiles(const char* serverAddress);
    // GetVersionInfo, then DownloadAllFiles; code 11 when both succeed.
    void CheckAndDownload(const char* serverAddress);
    int UnpackAllFiles();

    // ---- installation ----
    // Ends the running programs of this product whose executable is one that
    // "MUST_CLOSE_PROCESS" names (a path inside the program folder, matched exactly, ASCII case
    // ignored; "x.exe" also names the program "x"). True when at least one was ended.
    bool CloseMustCloseProcesses();
    int InstallFiles();
    // The main program ("ExeName" of update.ini, a plain name of a file in the program folder,
    // with or without its ".exe") is the one the update replaces and starts again: these tell
    // whether it runs from the program folder now, and end it before its files are replaced
    // (each instance waited for at most kProcessEndWaitMs). CloseMainProgram reports what it
    // does (code 5, then 17 for each program ended) and gives true when none runs afterwards;
    // when one cannot be ended it reports the error (code 4) and gives false.
    bool IsMainProgramRunning() const;
    bool CloseMainProgram();
    int BackupFiles();
    int BackupFolder(const char* folder);
    int CopyFolder(const char* source, const char* target);
    int WriteVersion();
    void DeleteOverdueFiles();
    void RestoreFiles();

    // ---- what the engine holds (copies, safe from any thread) ----
    std::vector<tagProfileItemData> GetProxyUrls() const;
    std::vector<tagProfileItemData> GetUpdateList() const;
    std::shared_ptr<const UpdatePlan> GetPlan() const;
    float GetHighestVersion() const;
    CString GetErrorNotes() const;
    CString GetUpdateNotes() const;
    // "ExeName" of "update.ini" as the last comparison read it.
    CString GetMainExeName() const;

    // The program folder and the work folder, with trailing backslashes.
    CString GetExePath() const;
    CString GetWorkPath() const;

private:
    platform::HttpCancelToken CurrentCancelToken() const;
    void ReplacePlan(std::shared_ptr<const UpdatePlan> plan, uint64_t generation);
    void NotifyFormat(int code, const char* format, const char* argument);
    bool NoticeCancel(const platform::HttpCancelToken& token);
    // The body of CopyFolder, on paths without trailing separators.
    int CopyTree(const std::string& source, const std::string& target);
    // The main program's executable as the process list names it; empty when "ExeName" is not
    // a plain name.
    std::string MainProgramPath() const;

    CString m_strConfiguredFolder;  // as given to the constructor (may be empty)

    mutable std::mutex m_listenerLock;
    UPDATEWORK_CALLBACK m_pListener = nullptr;
    CWnd* m_pListenerWnd = nullptr;

    mutable std::mutex m_stateLock;
    std::vector<tagProfileItemData> m_ProxyUrlArray;
    std::shared_ptr<const UpdatePlan> m_plan;
    CString m_strErrorNotes;
    CString m_strUpdateNotes;
    CString m_strMainExeName;
    platform::HttpCancelToken m_cancel;
    std::atomic<uint64_t> m_generation{0};
    std::atomic<bool> m_refused{false};
};

// The process-wide engine and the main-program name the last comparison read.
extern CUpdateWork g_UpdateWorkObj;
extern CString g_strMainExeName;

namespace patcher {
// The leading decimal number of text, as a version ("1.25" -> 1.25f, "2a" -> 2, "BASEINFO" -> 0,
// "" -> 0); hexadecimal, infinite and not-a-number forms read as 0.
float ParseVersion(const char* text);
// Percent-encodes a server path for a URL ('/' kept, other bytes outside A-Z a-z 0-9 - . _ ~
// as %XX).
std::string EncodeUrlPath(std::string_view path);
}  // namespace patcher
