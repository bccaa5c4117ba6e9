/*
 * Offers the trading programs listed in tradedl.ini: starts one that is already installed, or else
 * downloads its package and starts the installer. Load reads the list into entries numbered from
 * 1, and DownloadAndInstall takes one entry through InstalledPath, RefusalOf, the download and
 * InstallDownloaded, stopping at the first step that settles the matter. Messages, downloads and
 * program starts all go through the TradeSoftDesktop object, which SetDesktop can replace. In the
 * optional results, true or false says whether a program start worked, and no value means that
 * none was tried.
 */
#include "src/mktdesk/TradeSoft.h"

#include "src/basekit/FileHash.h"
#include "src/basekit/PathUtil.h"
#include "src/datalink/InfoZip.h"
#include "src/mktdesk/TradeDownloadDlg.h"
#include "src/mktdesk/WebAddress.h"

#include "platform/afx/MessageBox.h"
#include "platform/afx/Wnd.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/core/Profile.h"
#include "platform/core/Registry.h"
#include "platform/core/Spawn.h"

#include <strings.h>

namespace mktdesk {

namespace {

constexpr const char* kSection = "trade";
constexpr DWORD kValueChars = 1024;
// A list longer than this is not a list a deployment ships; the rest is ignored.
constexpr int kMaxEntries = 100;
constexpr DWORD kInstallValueBytes = 512;
constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s";
constexpr size_t kMaxAddress = 2048;

CString ReadValue(const char* ini, const char* key) {
    // Zeroed and one byte longer than the size passed on, so the text is terminated in every case.
    // A missing key gives an empty string.
    char buffer[kValueChars + 1] = {};
    GetPrivateProfileString(kSection, key, "", buffer, kValueChars, ini);
    return buffer;
}

CString ReadField(const char* ini, const char* key, int i) {
    CString name;
    // Key and number are joined directly: "name" and 3 read the key "name3".
    name.Format("%s%d", key, i);
    return ReadValue(ini, name);
}

bool EndsWith(const CString& text, const char* suffix) {
    // The length test comes first, so the pointer below cannot fall before the start of a short
    // text. For "setup.exe" and "exe" the comparison starts at 9 - 3 = 6.
    const size_t n = std::strlen(suffix);
    return static_cast<size_t>(text.GetLength()) >= n &&
           std::strcmp(text.GetString() + text.GetLength() - n, suffix) == 0;
}

bool EndsWithIgnoringCase(const CString& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return static_cast<size_t>(text.GetLength()) >= n &&
           strcasecmp(text.GetString() + text.GetLength() - n, suffix) == 0;
}

// The relative path joined below folder with backslashes; empty when it is not a safe
// relative path.
CString JoinBelow(const CString& folder, const CString& relative) {
    const auto parts = util::SplitRelativePath(relative.View());
    if (!parts) return CString();
    CString out = folder;
    for (const std::string& part : *parts) {
        // Adds a separator only where one is missing: "\Apps\" and "\Apps" with the parts "bin"
        // and "run.exe" both give "\Apps\bin\run.exe".
        if (out.IsEmpty() || out[out.GetLength() - 1] != '\\') out += '\\';
        out += part.c_str();
    }
    return out;
}

class RealDesktop : public TradeSoftDesktop {
public:
    void Tell(const CString& text) override { AfxMessageBox(text, MB_OK | MB_ICONINFORMATION); }
    bool Download(const CString& url, const CString& file, const CString& hashLine) override {
        // Without a readable hash line there is nothing to verify against, so no dialog opens and
        // the download counts as failed.
        const auto expected = util::ParseFileHash(hashLine.View());
        if (!expected) return false;
        trade_download_dlg dialog(AfxGetMainWnd());
        dialog.m_strUrl = url;
        dialog.m_strFile = file;
        dialog.m_expected = *expected;
        dialog.DoModal();
        return dialog.m_bDone != 0;
    }
    bool Start(const CString& path) override { return StartProgramByPath(path); }
};

}  // namespace

std::unique_ptr<TradeSoftDesktop> MakeRealTradeSoftDesktop() {
    return std::make_unique<RealDesktop>();
}

bool StartProgramByPath(const char* path) {
    if (!path || path[0] != '\\') return false;
    // The command line holds the program alone, quoted: no arguments reach it.
    CString commandLine;
    commandLine.Format("\"%s\"", path);
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The command line goes in as a writable buffer, as CreateProcess requires. The new program
    // inherits no handles but takes over this one's environment and current folder.
    if (!CreateProcess(path, commandLine.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process))
        return false;
    commandLine.ReleaseBuffer();
    // Closing the handles does not end the program; keeping them would leak two with each start.
    // True means that it was started, not that it has finished.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool IsDownloadAddress(const char* url) {
    if (!IsWebAddress(url, kMaxAddress)) return false;
    if (strncasecmp(url, "https://", 8) == 0) return true;
    // Plain http only to this machine (the loopback peer of tests and demonstrations).
    const char* host = url + 7;
    for (const char* loopback : {"127.0.0.1", "localhost", "[::1]"}) {
        const size_t n = std::strlen(loopback);
        // The character after the name must end the host: "localhost:8080/a" passes, while
        // "localhost2" is refused although it begins the same way.
        if (strncasecmp(host, loopback, n) == 0 && (host[n] == '\0' || host[n] == ':' || host[n] == '/'))
            return true;
    }
    return false;
}

TradeSoftList& TradeSoftList::Instance() {
    static TradeSoftList list;
    // The second static makes the load happen exactly once, after the list is constructed; the
    // comma expression supplies a value because Load returns none.
    static const bool loaded = (list.Load(ProgramFolder() + "\\tradedl.ini"), true);
    (void)loaded;
    return list;
}

TradeSoftList::TradeSoftList() = default;
TradeSoftList::~TradeSoftList() = default;

void TradeSoftList::Load(const char* iniPath) {
    // Cleared first, so a second Load replaces the list. A total of 3 reads the keys numbered 1 to
    // 3; zero or a negative total leaves the list empty.
    m_entries.clear();
    int total = static_cast<int>(GetPrivateProfileInt(kSection, "total", 0, iniPath));
    if (total > kMaxEntries) total = kMaxEntries;
    for (int i = 1; i <= total; ++i) {
        TradeSoftEntry entry;
        entry.name = ReadField(iniPath, "name", i);
        entry.exe = ReadField(iniPath, "exe", i);
        entry.guid = ReadField(iniPath, "guid", i);
        entry.install = ReadField(iniPath, "install", i);
        entry.dlurl = ReadField(iniPath, "dlurl", i);
        entry.pack = ReadField(iniPath, "pack", i);
        // The stored name ends like the address: its last four characters (".exe", ".zip").
        entry.pack += entry.dlurl.Right(4);
        entry.setup = ReadField(iniPath, "setup", i);
        entry.sha256 = ReadField(iniPath, "sha256", i);
        m_entries[i] = entry;
    }
    m_readme = ReadValue(iniPath, "readme");
}

CString TradeSoftList::InstalledPath(int i) {
    const TradeSoftEntry& entry = m_entries[i];
    // The guid becomes part of a registry path, so it has to be a plain name. An empty result
    // means "not installed" throughout this method.
    if (entry.guid.IsEmpty() || !platform::IsSafeName(entry.guid.View())) return CString();
    CString keyPath;
    keyPath.Format(kUninstallKey, entry.guid.GetString());
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
    // Registry strings may be stored without a terminator; the spare zero byte supplies it. A
    // value longer than 512 bytes makes the query fail and counts as not installed.
    char value[kInstallValueBytes + 1] = {};
    DWORD size = kInstallValueBytes;
    DWORD type = 0;
    const LONG read =
        RegQueryValueEx(key, entry.install, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
    RegCloseKey(key);
    // An expandable string is taken as stored, without expansion, so one that begins with a
    // variable fails the backslash test below.
    if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return CString();
    const CString folder(value);
    // Programs are started by absolute path only; an exe path that climbs out of the install
    // folder counts as not installed.
    if (folder.IsEmpty() || folder[0] != '\\') return CString();
    return JoinBelow(folder, entry.exe);
}

// Returns the text for the first check that fails, or an empty string when the entry may be
// downloaded. The rar test ignores case and precedes the exact endings, so "RAR" gets its own
// message while "ZIP" counts as an unsupported type. The setup path matters only for a zip.
CString TradeSoftList::RefusalOf(const TradeSoftEntry& entry) const {
    CString why;
    const CString name = entry.name.IsEmpty() ? CString("该软件") : entry.name;
    if (!IsDownloadAddress(entry.dlurl))
        why.Format("%s的下载地址无效，无法下载安装。", name.GetString());
    else if (!util::ParseFileHash(entry.sha256.View()))
        why.Format("%s缺少有效的文件校验值，无法下载安装。", name.GetString());
    else if (!platform::IsSafeName(entry.pack.View()))
        why.Format("%s的安装包文件名无效，无法下载安装。", name.GetString());
    else if (EndsWithIgnoringCase(entry.pack, "rar"))
        why = "不支持 rar 格式的安装包，无法安装。";
    else if (!EndsWith(entry.pack, "exe") && !EndsWith(entry.pack, "zip"))
        why.Format("%s的安装包类型不受支持，无法安装。", name.GetString());
    else if (EndsWith(entry.pack, "zip") && !util::SplitRelativePath(entry.setup.View()))
        why.Format("%s的安装程序路径无效，无法安装。", name.GetString());
    return why;
}

std::optional<bool> TradeSoftList::DownloadAndInstall(int i) {
    const CString installed = InstalledPath(i);
    if (!installed.IsEmpty()) {
        const bool started = Desktop().Start(installed);
        if (!started) {
            CString text;
            text.Format("无法启动程序(%s)", installed.GetString());
            Desktop().Tell(text);
        }
        return started;
    }
    // A copy, so the entry stays intact while the download's modal loop runs, even if the list
    // were loaded again meanwhile.
    const TradeSoftEntry entry = m_entries[i];
    const CString refusal = RefusalOf(entry);
    if (!refusal.IsEmpty()) {
        Desktop().Tell(refusal);
        return std::nullopt;
    }
    const CString file = DownloadFolder() + entry.pack;
    // The download dialog has already reported a failed transfer, so nothing more is said here.
    if (!Desktop().Download(entry.dlurl, file, entry.sha256)) return std::nullopt;
    return InstallDownloaded(file, entry);
}

std::optional<bool> TradeSoftList::InstallDownloaded(const CString& file, const TradeSoftEntry& entry) {
    CString program;
    // The endings are compared exactly: "EXE" or "ZIP" start nothing.
    if (EndsWith(file, "exe")) {
        program = file;
    } else if (EndsWith(file, "zip")) {
        // Unpacks beside the archive: "pack.zip" has 8 characters, and the first 4 give the folder
        // "pack". The folder may exist from an earlier run, so the result of CreateDirectory is
        // not checked; UnzipTo tests that the folder is there.
        const CString folder = file.Left(file.GetLength() - 4);
        CreateDirectory(folder, nullptr);
        if (!UnzipTo(file, folder)) {
            Desktop().Tell("安装包解压失败，无法安装。");
            return std::nullopt;
        }
        program = JoinBelow(folder, entry.setup);
        if (program.IsEmpty()) return std::nullopt;
    } else {
        if (EndsWith(file, "rar")) Desktop().Tell("不支持 rar 格式的安装包，无法安装。");
        return std::nullopt;
    }
    // Start is reached only if MakeOwnerProgram succeeds; a failure of either gives the same
    // message and the result false.
    const bool started = platform::MakeOwnerProgram(program) && Desktop().Start(program);
    if (!started) {
        CString text;
        text.Format("无法启动安装程序(%s)", program.GetString());
        Desktop().Tell(text);
    }
    return started;
}

CString TradeSoftList::ProgramFolder() {
    CString folder = util::GetModulePath();
    // Callers append names with their own leading backslash, so trailing ones are removed. The
    // length test keeps a bare "\" from becoming empty.
    while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == '\\')
        folder.Delete(folder.GetLength() - 1);
    return folder;
}

CString TradeSoftList::DownloadFolder() {
    const CString folder = ProgramFolder() + "\\tradepack\\";
    // Created on first use. The returned path ends in a backslash, so a package name can be
    // appended directly.
    if (!PathIsDirectory(folder)) CreateDirectory(folder, nullptr);
    return folder;
}

bool TradeSoftList::UnzipTo(const char* archive, const char* folder) {
    if (!archive || !folder || !PathFileExists(archive) || !PathFileExists(folder)) return false;
    // The base-data update keeps its own running state: a failure here says nothing about it.
    try {
        CInfoZip zip;
        // The steps run in this order and stop at the first failure; a failed unload also makes
        // the whole call false.
        return zip.LoadUnzDll() && zip.ExtractFiles(archive, folder) && zip.FreeUnzDll();
    } catch (...) {
        return false;
    }
}

void TradeSoftList::SetDesktop(std::unique_ptr<TradeSoftDesktop> desktop) {
    m_pDesktop = std::move(desktop);
}

TradeSoftDesktop& TradeSoftList::Desktop() {
    // The real desktop is made only when none has been set, so a replacement has to be set before
    // the first use to take every call. Setting a null one brings the real one back at the next
    // use.
    if (!m_pDesktop) m_pDesktop = MakeRealTradeSoftDesktop();
    return *m_pDesktop;
}

}  // namespace mktdesk
