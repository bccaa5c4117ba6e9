// CUpdateWork: listener, state, configuration files and the version check.
#include "src/patcher/UpdateWork.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Thread.h"
#include "src/patcher/DelDir.h"
#include "src/patcher/INIOperater.h"
#include "src/patcher/Log.h"
#include "src/patcher/PathFunctions.h"
#include "src/patcher/SafePath.h"
#include "src/patcher/UpdateSignature.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

CUpdateWork g_UpdateWorkObj;
CString g_strMainExeName;

namespace patcher {

// Returns 0 for null or for text that does not start with a number. CompareVersion relies on this
// to tell version sections from others: "2.10" is a version, "INFO_TIP" gives 0.
float ParseVersion(const char* text) {
    if (!text) return 0.0f;
    std::string_view s(text);
    // Leading blanks as the C library skips them.
    while (!s.empty() && (s.front() == ' ' || (s.front() >= '\t' && s.front() <= '\r'))) s.remove_prefix(1);
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a leading '+'.
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Only a decimal number counts: hexadecimal, "inf" and "nan" are not versions.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) ||
                       (s.front() == '.' && s.size() > 1 && std::isdigit(static_cast<unsigned char>(s[1])))))
        return 0.0f;
    if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return 0.0f;
    double value = 0.0;
    // Reads as far as the number goes and ignores the rest, so "2.1b" gives 2.1. The decimal point
    // is '.' whatever the locale.
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (result.ec != std::errc()) return 0.0f;
    const float version = static_cast<float>(negative ? -value : value);
    // A number that fits a double but not a float, such as 1e300, becomes infinite in the cast and
    // counts as 0.
    return std::isfinite(version) ? version : 0.0f;
}

// Works byte by byte on a path not yet encoded: '%' is escaped as well, so encoding twice changes
// the result. '/' is kept because it separates the folders. A space, 0x20, becomes "%20".
std::string EncodeUrlPath(std::string_view path) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Taken as unsigned so that bytes from 0x80 up give an index of 0 to 15 after the shift: 0xB0
    // picks 'B' and '0'.
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 0x0F];
        }
    }
    return out;
}

}  // namespace patcher

namespace {

constexpr const char* kUpdateIni = "update.ini";
constexpr const char* kCommon = "Common";

// Reads a whole small file (at most maxBytes + 1 bytes, so an oversized one is noticed).
bool ReadSmallFile(const char* path, uint64_t maxBytes, std::string& out) {
    out.clear();
    FILE* file = platform::OpenCFile(path, "rb");
    if (!file) return false;
    char buffer[16 * 1024];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        out.append(buffer, n);
        // Stops as soon as the limit is passed, so a huge file is not read to its end. The result
        // is then false, with out holding the part already read.
        if (out.size() > maxBytes) break;
    }
    std::fclose(file);
    return out.size() <= maxBytes;
}

// The components joined with '/': the form in which the hash section names a file.
std::string HashKey(const std::vector<std::string>& parts) {
    std::string key;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) key += '/';
        key += parts[i];
    }
    return key;
}

}  // namespace

// File names are appended directly to this folder, hence the closing backslash. An empty folder
// stays empty, which makes GetExePath fall back to GetProgramFolder.
CUpdateWork::CUpdateWork(const char* programFolder) : m_strConfiguredFolder(programFolder) {
    if (!m_strConfiguredFolder.IsEmpty() &&
        m_strConfiguredFolder[m_strConfiguredFolder.GetLength() - 1] != '\\')
        m_strConfiguredFolder += '\\';
    ClearAll();
}

CUpdateWork::~CUpdateWork() {
    m_cancel.Cancel();
    ClearAll();
}

CString CUpdateWork::GetExePath() const {
    return m_strConfiguredFolder.IsEmpty() ? GetProgramFolder() : m_strConfiguredFolder;
}

CString CUpdateWork::GetWorkPath() const {
    return GetExePath() + "UploadTmpDir\\";
}

// ---- listener ----

void CUpdateWork::SetCallBackFuncAddr(UPDATEWORK_CALLBACK listener, CWnd* window) {
    std::lock_guard guard(m_listenerLock);
    m_pListener = listener;
    m_pListenerWnd = window;
}

// Calls the listener on the calling thread, then writes the log line. Without a listener, window
// or text it does neither, so messages sent after ClearAll leave no trace in the log.
void CUpdateWork::Notify(int code, const char* text) {
    UPDATEWORK_CALLBACK listener;
    CWnd* window;
    {
        // The pair is copied under the lock and called after it is released, so a listener may
        // itself call SetCallBackFuncAddr without blocking.
        std::lock_guard guard(m_listenerLock);
        listener = m_pListener;
        window = m_pListenerWnd;
    }
    if (!listener || !window || !text) return;
    try {
        listener(code, text, window);
    } catch (const platform::ThreadExitUnwind&) {
        throw;  // the thread is ending itself: let it
    } catch (...) {
        // A failing listener must not stop the update.
    }
    std::string line = "(code:" + std::to_string(code) + ")" + text;
    patcher::TruncateGbk(line, 1023);
    g_PatcherLog.WriteLine(line.c_str());
}

// The format must take exactly one string argument. Fixed messages sent this way end in "%s" and
// pass an empty text.
void CUpdateWork::NotifyFormat(int code, const char* format, const char* argument) {
    CString text;
    text.Format(format, argument ? argument : "");
    Notify(code, text);
}

// SetCallBackFuncAddr takes and releases the listener lock before the state lock is taken, so the
// two are not held together here.
void CUpdateWork::ClearAll() {
    SetCallBackFuncAddr(nullptr, nullptr);
    std::lock_guard guard(m_stateLock);
    m_ProxyUrlArray.clear();
    m_plan.reset();
}

void CUpdateWork::Reset() {
    // ClearAll takes m_stateLock itself, so it has to finish before the lock is taken here.
    ClearAll();
    std::lock_guard guard(m_stateLock);
    m_strErrorNotes.Empty();
    m_strUpdateNotes.Empty();
    // Makes a comparison already under way obsolete: if it began at generation 4 and this raises
    // it to 5, ReplacePlan ignores the plan it delivers.
    m_generation.fetch_add(1);
    m_cancel.Cancel();
    // A fresh token replaces the cancelled one, or the next run would start out cancelled.
    m_cancel = platform::HttpCancelToken();
}

// Unlike Reset, this keeps the listener, the plan, the notes and the generation.
void CUpdateWork::Cancel() {
    std::lock_guard guard(m_stateLock);
    m_cancel.Cancel();
    m_cancel = platform::HttpCancelToken();
}

void CUpdateWork::Stop() {
    // Must come before Reset, which removes the listener that should receive it.
    Notify(UpdateNotify::Progress, "正在停止...!");
    Reset();
    CDelDir::DeleteDirectory(GetWorkPath());
}

platform::HttpCancelToken CUpdateWork::CurrentCancelToken() const {
    std::lock_guard guard(m_stateLock);
    return m_cancel;
}

// Takes the token the running operation started with. m_cancel would not do, since cancelling
// replaces it at once with a fresh one.
bool CUpdateWork::NoticeCancel(const platform::HttpCancelToken& token) {
    if (!token.IsCancelled()) return false;
    Notify(UpdateNotify::Progress, "已取消更新!");
    return true;
}

void CUpdateWork::ReplacePlan(std::shared_ptr<const UpdatePlan> plan, uint64_t generation) {
    // Reset raises the generation under this same lock, so no reset can slip in between the
    // comparison and the assignment. A null plan clears the present one.
    std::lock_guard guard(m_stateLock);
    if (m_generation.load() == generation) m_plan = std::move(plan);
}

// ---- state copies ----

std::vector<CUpdateWork::tagProfileItemData> CUpdateWork::GetProxyUrls() const {
    std::lock_guard guard(m_stateLock);
    return m_ProxyUrlArray;
}

std::vector<CUpdateWork::tagProfileItemData> CUpdateWork::GetUpdateList() const {
    std::vector<tagProfileItemData> list;
    if (auto plan = GetPlan())
        for (const UpdateEntry& e : plan->entries) list.push_back({e.strKey, e.strValue});
    return list;
}

// The caller shares ownership of a constant plan, so it can go on reading it without the lock
// while Reset or ReplacePlan drops it here.
std::shared_ptr<const CUpdateWork::UpdatePlan> CUpdateWork::GetPlan() const {
    std::lock_guard guard(m_stateLock);
    return m_plan;
}

float CUpdateWork::GetHighestVersion() const {
    auto plan = GetPlan();
    return plan ? plan->highestVersion : 0.0f;
}

CString CUpdateWork::GetErrorNotes() const {
    std::lock_guard guard(m_stateLock);
    return m_strErrorNotes;
}

CString CUpdateWork::GetUpdateNotes() const {
    std::lock_guard guard(m_stateLock);
    return m_strUpdateNotes;
}

CString CUpdateWork::GetMainExeName() const {
    std::lock_guard guard(m_stateLock);
    return m_strMainExeName;
}

bool CUpdateWork::IsForceUpdate() const {
    auto plan = GetPlan();
    return plan && plan->forceUpdate;
}

// ---- server list ----

int CUpdateWork::GetServerList() {
    Notify(UpdateNotify::ServerListBegin, "准备获取服务器列表的文件...");
    const CString exePath = GetExePath();
    const CString workPath = GetWorkPath();
    const CString proxyAddress = CINIOperater(exePath + kUpdateIni).GetString(kCommon, "ProxyServer", "");
    const CString proxyFile = workPath + "proxy.ini";
    // The comma operator creates the work folder just before the download, and only if an address
    // is configured. On failure the server list from an earlier call stays as it was.
    if (proxyAddress.IsEmpty() ||
        (CreateFolderPath(workPath), !DownloadFile(proxyAddress, proxyFile, kMaxListBytes))) {
        Notify(UpdateNotify::Error, "获取服务器列表文件失败!");
        return 0;
    }
    CreateFolderPath(workPath);
    std::vector<CString> keys;
    std::vector<CString> values;
    CINIOperater(proxyFile).GetSectionKeyValues("SERVERS", keys, values);
    std::vector<tagProfileItemData> servers;
    for (size_t i = 0; i < keys.size(); ++i)
        servers.push_back({CString(patcher::Trim(keys[i].View())), CString(patcher::Trim(values[i].View()))});
    // The servers are in memory by now, so the downloaded file is no longer needed.
    DeleteFile(proxyFile);
    {
        std::lock_guard guard(m_stateLock);
        m_ProxyUrlArray = std::move(servers);
    }
    Notify(UpdateNotify::ServerListReady, "获取服务器列表的文件完成...");
    return 1;
}

// ---- version information ----

int CUpdateWork::GetVersionInfo(const char* serverAddress) {
    const CString workPath = GetWorkPath();
    const CString address(serverAddress);
    // Starts from an empty work folder, so no list or signature of an earlier attempt can be taken
    // for this one. It also discards an earlier backup.
    CDelDir::DeleteDirectory(workPath);
    m_refused.store(false);
    Notify(UpdateNotify::VersionFile, "正在获取服务器上的版本信息文件...");
    CreateFolderPath(workPath);
    const CString listFile = workPath + "updatefiles.ini";
    // A failed download of the list clears the plan but leaves m_refused false; a list whose
    // signature cannot be fetched sets it below. That keeps the two cases apart.
    if (!DownloadFile(address + "/updatefiles.ini", listFile, kMaxListBytes)) {
        ReplacePlan(nullptr, m_generation.load());
        Notify(UpdateNotify::Error, "获取服务器端的更新列表文件失败!");
        Notify(UpdateNotify::Error, "获取服务器上的版本信息文件失败!");
        return 0;
    }
    if (!DownloadFile(address + "/updatefiles.ini.sig", workPath + "updatefiles.ini.sig",
                      kMaxSignatureBytes)) {
        DeleteFile(listFile);
        ReplacePlan(nullptr, m_generation.load());
        m_refused.store(true);
        Notify(UpdateNotify::Error, "更新列表没有签名(updatefiles.ini.sig)，拒绝升级!");
        Notify(UpdateNotify::Error, "获取服务器上的版本信息文件失败!");
        return 0;
    }
    // CompareVersion has already reported the particular reason and cleared the plan; this adds
    // the general message.
    if (!CompareVersion()) {
        Notify(UpdateNotify::Error, "对比版本信息失败!");
        return 0;
    }
    Notify(UpdateNotify::VersionFile, "成功获取服务器上的版本信息文件!");
    return 1;
}

int CUpdateWork::CompareVersion() {
    // Taken before any work, so that a Reset during the comparison prevents its plan from being
    // stored.
    const uint64_t generation = m_generation.load();
    Notify(UpdateNotify::Progress, "正在对比组件版本信息...");
    const CString exePath = GetExePath();
    const CString workPath = GetWorkPath();
    const CINIOperater local(exePath + kUpdateIni);
    const CString mainExe = local.GetString(kCommon, "ExeName", "");
    // A missing "Version" counts as 1.0, so only sections above that are installed.
    const float current = patcher::ParseVersion(local.GetString(kCommon, "Version", "1.0"));
    {
        std::lock_guard guard(m_stateLock);
        m_strMainExeName = mainExe;
    }
    g_strMainExeName = mainExe;

    // Gives up the whole update: clears the plan, sets m_refused and reports the reason. It
    // returns 0 so that callers can write "return refuse(...)".
    auto refuse = [&](const char* format, const char* argument) {
        ReplacePlan(nullptr, generation);
        m_refused.store(true);
        NotifyFormat(UpdateNotify::Error, format, argument);
        return 0;
    };

    // The list counts only when its signature is good: nothing of it is read before.
    const CString listFile = workPath + "updatefiles.ini";
    const CString signatureFile = workPath + "updatefiles.ini.sig";
    std::string listBytes;
    std::string signatureText;
    if (!ReadSmallFile(listFile, kMaxListBytes, listBytes)) return refuse("读取更新列表文件失败!%s", "");
    // The result can be ignored: a missing file leaves the text empty, which the check answers
    // with NoSignature.
    ReadSmallFile(signatureFile, kMaxSignatureBytes, signatureText);
    switch (patcher::VerifyListSignature(listBytes, signatureText, patcher::ReadUpdatePublicKey(exePath))) {
        case patcher::SignatureCheck::Valid:
            break;
        case patcher::SignatureCheck::NoKey:
            DeleteFile(listFile);
            return refuse(
                "没有配置升级公钥(config_keys.ini [patcher] UpdatePublicKey)，无法校验更新列表，拒绝升级!%s",
                "");
        case patcher::SignatureCheck::BadKey:
            DeleteFile(listFile);
            return refuse("升级公钥(config_keys.ini [patcher] UpdatePublicKey)无效，拒绝升级!%s", "");
        case patcher::SignatureCheck::NoSignature:
            DeleteFile(listFile);
            return refuse("更新列表没有签名，拒绝升级!%s", "");
        case patcher::SignatureCheck::BadSignature:
            DeleteFile(listFile);
            return refuse("更新列表的签名不正确(文件可能被篡改)，拒绝升级!%s", "");
    }

    const CINIOperater list(listFile);
    const CString updateNotes = list.GetString("INFO_TIP", "text", "");
    const CString errorNotes = list.GetString("ERROR_RAISE", "text", "");
    {
        std::lock_guard guard(m_stateLock);
        m_strUpdateNotes = updateNotes;
        m_strErrorNotes = errorNotes;
    }
    Notify(UpdateNotify::UpdateNotes, updateNotes);

    std::vector<CString> keys;
    std::vector<CString> values;
    std::map<std::string, patcher::FileHash> hashes;
    list.GetSectionKeyValues(patcher::kHashSection, keys, values);
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto parts = patcher::SplitServerPath(patcher::Trim(keys[i].View()));
        const auto hash = patcher::ParseFileHash(values[i].View());
        // A line with an unusable path or hash is passed over here; if a file to be installed
        // needs it, the lookup below refuses the list. For a path given twice, the later line
        // counts.
        if (parts && hash) hashes[HashKey(*parts)] = *hash;
    }

    auto plan = std::make_shared<UpdatePlan>();
    std::vector<CString> sections;
    list.GetSectionNames(sections);
    for (const CString& section : sections) {
        const float version = patcher::ParseVersion(section);
        if (!(version > 0.0f)) continue;
        // Counts every version section, even those not newer than the installed one, whose files
        // are skipped next.
        if (version > plan->highestVersion) plan->highestVersion = version;
        // With 1.5 installed, the sections 1.4 and 1.5 are skipped, while 1.6 and 2.0 both
        // contribute files.
        if (!(version > current)) continue;
        list.GetSectionKeyValues(section, keys, values);
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string value = patcher::Trim(values[i].View());
            bool listed = false;
            // A file named in several newer sections is entered once, from the section read first.
            // The comparison uses the trimmed text as listed.
            for (const UpdateEntry& e : plan->entries)
                listed = listed || patcher::Trim(e.strValue.View()) == value;
            if (listed) continue;
            const auto parts = patcher::SplitServerPath(value);
            // One bad path rejects the whole list, not just its own entry, so an update is not
            // installed in part.
            if (!parts) return refuse("更新列表中的路径[%s]不在程序目录内，拒绝升级!", value.c_str());
            const auto hash = hashes.find(HashKey(*parts));
            if (hash == hashes.end())
                return refuse("更新列表没有文件[%s]的校验信息，拒绝升级!", value.c_str());
            UpdateEntry entry;
            entry.strKey = keys[i];
            entry.strValue = values[i];
            // For "bin/a.dll" the path is "bin\a.dll", the folder "bin\", the name "a.dll" and
            // serverPath "bin/a.dll". A file at the top has an empty folder.
            entry.path = patcher::JoinWindows(*parts);
            entry.folder =
                parts->size() > 1 ? patcher::JoinWindows(*parts, parts->size() - 1) + "\\" : std::string();
            entry.name = parts->back();
            entry.serverPath = HashKey(*parts);
            entry.size = hash->second.size;
            entry.sha256 = hash->second.sha256;
            plan->entries.push_back(std::move(entry));
        }
    }

    // Read regardless of the installed version, so these entries apply even if no section is
    // newer.
    list.GetSectionKeyValues("OVERDUE_FILE", keys, values);
    for (const CString& raw : values) {
        const std::string value = patcher::Trim(raw.View());
        if (value.empty()) continue;
        const auto parts = patcher::SplitServerPath(value);
        if (!parts) return refuse("更新列表中要删除的路径[%s]不在程序目录内，拒绝升级!", value.c_str());
        plan->overdue.push_back(patcher::JoinWindows(*parts));
    }
    list.GetSectionKeyValues("MUST_CLOSE_PROCESS", keys, values);
    for (const CString& raw : values) {
        const std::string value = patcher::Trim(raw.View());
        if (value.empty()) continue;
        const auto parts = patcher::SplitServerPath(value);
        if (!parts) return refuse("更新列表中要关闭的程序[%s]不在程序目录内，拒绝升级!", value.c_str());
        // Both lists grow together: CloseMustCloseProcesses uses one index for the path and for
        // the text it shows.
        plan->mustCloseValues.emplace_back(value);
        plan->mustClose.push_back(patcher::JoinWindows(*parts));
    }
    plan->forceUpdate = list.GetInt("BASEINFO", "force_update", 0) == 1;

    std::vector<CString> listed;
    // Copied beforehand because the plan is moved away in the next statement.
    for (const UpdateEntry& e : plan->entries) listed.push_back(e.strValue);
    ReplacePlan(std::move(plan), generation);
    // Sent after the plan is stored, so a listener that calls GetUpdateList on this message finds
    // the new entries unless a Reset came in between.
    for (const CString& value : listed) Notify(UpdateNotify::FileListed, value);
    Notify(UpdateNotify::Progress, "结束对比组件版本信息!");
    return 1;
}
