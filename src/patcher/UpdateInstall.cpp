// CUpdateWork: ending the listed programs, backup, installation and restore.
#include "src/patcher/UpdateWork.h"

#include "platform/core/FileFind.h"
#include "platform/core/FileSystem.h"
#include "platform/core/KernelObject.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/Spawn.h"
#include "platform/core/Sync.h"
#include "src/patcher/DelDir.h"
#include "src/patcher/FolderWalk.h"
#include "src/patcher/FolderZip.h"
#include "src/patcher/INIOperater.h"
#include "src/patcher/Log.h"
#include "src/patcher/PathFunctions.h"
#include "src/patcher/SafePath.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Stops at one character, so a lone "\" survives, and an empty path comes back empty. "C:\app\\"
// gives "C:\app". Callers rely on this before adding their own backslash.
std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

// The program folder as the process list names it: the real path, Windows style.
std::string RealProgramFolder(const CString& exePath) {
    // realpath works on native paths, so the folder is converted for the call and its result
    // converted back to Windows style.
    const std::string native = platform::ToNativePath(WithoutTrailingSeparators(exePath.ToStdString()));
    char resolved[PATH_MAX];
    // When the folder cannot be resolved, for example because it does not exist, the path as given
    // is used, only without its trailing separators.
    if (!realpath(native.c_str(), resolved)) return WithoutTrailingSeparators(exePath.ToStdString());
    return platform::ToWindowsPath(resolved);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    // The length test comes first: with a text shorter than the suffix the unsigned subtraction
    // would wrap round.
    return text.size() >= suffix.size() &&
           patcher::EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// Whether the executable is the program a "MUST_CLOSE_PROCESS" entry names. Programs here
// carry no ".exe": "mktdesk.exe" names the program "mktdesk" as well.
bool NamesProgram(const std::string& executable, const std::string& listed) {
    if (patcher::EqualsNoCase(executable, listed)) return true;
    // Drops the four characters of ".exe", so an entry "C:\app\mktdesk.exe" also matches a process
    // at "C:\app\mktdesk". It does not work the other way: a process "mktdesk.exe" does not match
    // an entry "mktdesk".
    return EndsWithNoCase(listed, ".exe") &&
           patcher::EqualsNoCase(executable, std::string_view(listed).substr(0, listed.size() - 4));
}

// Collects every entry below folder (relative Windows paths), files and folders.
void ListTree(const std::string& folder, const std::string& relative, std::vector<std::string>& out) {
    // Recurses depth first, so a folder stands in the list before its own content. Nothing here
    // reports a folder that could not be read; its entries are simply absent.
    patcher::ForEachEntry(folder, [&](const WIN32_FIND_DATA& data, const std::string& path) {
        // At the top the name alone is the relative path ("bin"); one level down it becomes
        // "bin\a.dll".
        const std::string rel =
            relative.empty() ? std::string(data.cFileName) : relative + "\\" + data.cFileName;
        out.push_back(rel);
        // A linked folder is listed but not entered, so a link pointing back up the tree cannot
        // cause endless recursion.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !patcher::IsLink(path.c_str()))
            ListTree(path, rel, out);
        return patcher::Walk::Next;
    });
}

}  // namespace

namespace {

// A running program of this product whose executable is one of a list of programs.
struct RunningProgram {
    HANDLE process = nullptr;  // opened to be ended; the caller closes it
    size_t index = 0;          // the program of the list it runs
};

// The running programs (other than this process) whose executables are among `programs`
// (Windows paths, as the process list names them). The snapshot lists every running program
// of this product: no table to overflow.
std::vector<RunningProgram> FindRunning(const std::vector<std::string>& programs) {
    std::vector<RunningProgram> found;
    if (programs.empty()) return found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return found;
    std::vector<DWORD> ids;
    PROCESSENTRY32 entry{};
    // Process32First fails unless the structure carries its own size.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        ids.push_back(entry.th32ProcessID);
    // The snapshot is needed only for the ids. A process that ends after this point usually just
    // fails to open below and is skipped.
    CloseHandle(snapshot);

    for (DWORD id : ids) {
        if (id == GetCurrentProcessId()) continue;
        // The query and read rights serve the path lookup below; the terminate right is for the
        // callers that end the process through this same handle.
        HANDLE process =
            OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_TERMINATE, FALSE, id);
        if (!process) continue;
        char path[MAX_PATH * 4];
        // A length of 0 means the path could not be read. The loop below then does not run and the
        // handle is closed.
        const DWORD length = GetModuleFileNameEx(process, nullptr, path, sizeof path);
        const std::string executable(path, length);
        bool kept = false;
        for (size_t i = 0; length > 0 && i < programs.size() && !kept; ++i) {
            if (!NamesProgram(executable, programs[i])) continue;
            // Ownership of the handle passes to the caller with the result; handles of processes
            // that match nothing are closed below.
            found.push_back({process, i});
            kept = true;  // a process runs one program: no other entry applies to it
        }
        if (!kept) CloseHandle(process);
    }
    return found;
}

}  // namespace

// Returns true when at least one listed program was ended and seen to be gone. False is not an
// error as such: it also covers a missing plan, an empty list and no listed program running.
bool CUpdateWork::CloseMustCloseProcesses() {
    const auto plan = GetPlan();
    if (!plan || plan->mustClose.empty()) return false;
    const std::string folder = RealProgramFolder(GetExePath());
    std::vector<std::string> programs;
    // Keeps the order of mustClose, so the index FindRunning reports is valid for mustCloseValues
    // too; CompareVersion fills both lists in step.
    for (const std::string& rel : plan->mustClose) programs.push_back(folder + "\\" + rel);

    bool matched = false;
    for (const RunningProgram& running : FindRunning(programs)) {
        const CString& value = plan->mustCloseValues[running.index];
        CString text;
        // TerminateProcess only starts the ending, so success is reported after the wait on the
        // handle. One failure does not keep the remaining programs from being tried.
        if (!TerminateProcess(running.process, 0)) {
            text.Format("关闭进程失败%s 错误码=%d", value.GetString(), static_cast<int>(GetLastError()));
            Notify(UpdateNotify::Progress, text);
        } else if (WaitForSingleObject(running.process, kProcessEndWaitMs) != WAIT_OBJECT_0) {
            // Ended but not gone within the wait: count it as not closed.
            text.Format("关闭进程失败%s 错误码=%d", value.GetString(), static_cast<int>(WAIT_TIMEOUT));
            Notify(UpdateNotify::Progress, text);
        } else {
            text.Format("成功关闭进程：%s", value.GetString());
            Notify(UpdateNotify::ProcessClosed, text);
            matched = true;
        }
        CloseHandle(running.process);
    }
    return matched;
}

// Joins the "ExeName" of update.ini to the resolved program folder, the form FindRunning compares
// with. Empty means that no usable name is configured, and both callers then act as if no main
// program were running.
std::string CUpdateWork::MainProgramPath() const {
    const CString name = CINIOperater(GetExePath() + "update.ini").GetString("Common", "ExeName", "");
    if (name.IsEmpty() || !platform::IsSafeName(std::string_view(name.GetString()))) return {};
    return RealProgramFolder(GetExePath()) + "\\" + name.GetString();
}

bool CUpdateWork::IsMainProgramRunning() const {
    const std::string program = MainProgramPath();
    if (program.empty()) return false;
    const auto running = FindRunning({program});
    // Only the number of matches matters here, but FindRunning hands over open handles, which must
    // be closed.
    for (const RunningProgram& r : running) CloseHandle(r.process);
    return !running.empty();
}

// Returns true when no main program remains to be closed, including when none is configured or
// running. Every running copy is tried even after one has failed, and one failure is enough for
// false.
bool CUpdateWork::CloseMainProgram() {
    const std::string program = MainProgramPath();
    if (program.empty()) return true;
    // MainProgramPath puts a backslash before the name, so rfind finds one: "C:\app\mktdesk" gives
    // "mktdesk".
    const std::string name = program.substr(program.rfind('\\') + 1);
    bool allEnded = true;
    for (const RunningProgram& running : FindRunning({program})) {
        NotifyFormat(UpdateNotify::Progress, "正在关闭正在运行的主程序[%s]...", name.c_str());
        // The terminal keeps what a person confirmed on disk at once, so ending it loses nothing
        // that was saved; it is started again once the update is in place.
        if (TerminateProcess(running.process, 0) &&
            WaitForSingleObject(running.process, kProcessEndWaitMs) == WAIT_OBJECT_0) {
            NotifyFormat(UpdateNotify::ProcessClosed, "成功关闭进程：%s", name.c_str());
        } else {
            allEnded = false;
        }
        CloseHandle(running.process);
    }
    if (!allEnded)
        NotifyFormat(UpdateNotify::Error, "无法关闭正在运行的主程序[%s]，没有安装更新。请退出它后再升级!",
                     name.c_str());
    return allEnded;
}

// Installs what lies in the work folder's "UnpakFiles". The order matters: link check, backup,
// copy, version, deletions, and the work folder last. Returns 1 only when the whole copy
// succeeded; the outcome of the steps after the copy does not change that.
int CUpdateWork::InstallFiles() {
    const auto plan = GetPlan();
    if (!plan) {
        Notify(UpdateNotify::Error, "没有可以安装的更新!");
        return 0;
    }
    const CString exePath = GetExePath();
    const CString workPath = GetWorkPath();
    const std::string unpackPath = workPath.ToStdString() + "UnpakFiles";

    // Nothing is touched when a link in the program folder stands where the update writes.
    std::vector<std::string> entries;
    // Folders are in the list as well as files, so a link standing in place of a folder is checked
    // too.
    ListTree(unpackPath, "", entries);
    for (const std::string& rel : entries) {
        if (patcher::HasLinkBelow(exePath.ToStdString(), rel)) {
            NotifyFormat(UpdateNotify::Error, "程序目录中的[%s]是链接，拒绝安装!", rel.c_str());
            return 0;
        }
    }

    // The copy replaces installed files, so it must not begin until their present state has been
    // saved.
    if (!BackupFiles()) return 0;
    Notify(UpdateNotify::InstallBegin, "准备复制文件...");
    // After a failed copy the files already replaced stay replaced. The work folder is kept too,
    // so RestoreFiles can still use the backup.
    if (CopyFolder((unpackPath + "\\").c_str(), exePath)) {
        // Written only after a complete copy. Recorded earlier, the new number would make
        // CompareVersion skip these sections next time although files are missing.
        WriteVersion();
        DeleteOverdueFiles();
        // This removes the unpacked files and the backup together, so RestoreFiles has nothing to
        // work from afterwards.
        CDelDir::DeleteDirectory(workPath);
        Notify(UpdateNotify::InstallDone, "");
        return 1;
    }
    Notify(UpdateNotify::InstallFailed, "");
    return 0;
}

int CUpdateWork::BackupFiles() {
    const CString backupPath = GetWorkPath() + "bakupfiles";
    // Files left from an earlier run must go, or RestoreFiles would put them back along with the
    // new backup.
    CDelDir::DeleteDirectory(backupPath);
    CreateFolderPath(backupPath);
    if (!BackupFolder(GetWorkPath() + "UnpakFiles")) {
        Notify(UpdateNotify::Error, "备份文件失败!");
        return 0;
    }
    return 1;
}

// Walks the unpacked update, not the program folder, so only files about to be overwritten are
// saved. Calls itself for subfolders and stops at the first failure. Returns 1 on success, 0
// otherwise.
int CUpdateWork::BackupFolder(const char* folderPath) {
    const std::string folder = WithoutTrailingSeparators(folderPath ? folderPath : "");
    const std::string unpackRoot = GetWorkPath().ToStdString() + "UnpakFiles";
    const std::string exePath = GetExePath().ToStdString();
    const std::string backupRoot = GetWorkPath().ToStdString() + "bakupfiles\\";
    // The folder relative to the unpack folder, with a trailing backslash (empty at the top).
    std::string rel;
    // With the root "W\UnpakFiles", the folder "W\UnpakFiles\bin" gives "bin\"; the +1 skips the
    // separator. The same relative part then serves for the program folder and the backup folder.
    if (folder.size() > unpackRoot.size() && folder.compare(0, unpackRoot.size(), unpackRoot) == 0)
        rel = folder.substr(unpackRoot.size() + 1) + "\\";
    int result = 1;
    const bool listed =
        patcher::ForEachEntry(folder, [&](const WIN32_FIND_DATA& data, const std::string& path) {
            const char* name = data.cFileName;
            // This clears the flag on the unpacked entry, not on the installed file.
            if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                SetFileAttributes(path.c_str(), data.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (BackupFolder(path.c_str())) return patcher::Walk::Next;
                result = 0;
                return patcher::Walk::Stop;
            }
            const std::string backupFolder = backupRoot + rel;
            CreateFolderPath(backupFolder.c_str());
            const std::string program = exePath + rel + name;
            const DWORD attributes = GetFileAttributes(program.c_str());
            // A file that is new in this update has no installed counterpart, so there is nothing
            // to save and the walk goes on. FALSE lets the copy overwrite an existing backup file.
            if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !CopyFile(program.c_str(), (backupFolder + name).c_str(), FALSE)) {
                NotifyFormat(UpdateNotify::Error, "备份文件[%s]失败!", name);
                result = 0;
                return patcher::Walk::Stop;
            }
            NotifyFormat(UpdateNotify::Progress, "正在备份文件[%s]...", name);
            return patcher::Walk::Next;
        });
    // A folder that could not be listed counts as a failure even though no single file failed.
    return listed ? result : 0;
}

// CopyTree adds its own backslashes, so both folders are passed without trailing ones. A null path
// counts as failure.
int CUpdateWork::CopyFolder(const char* source, const char* target) {
    if (!source || !target) return 0;
    return CopyTree(WithoutTrailingSeparators(source), WithoutTrailingSeparators(target));
}

// Copies a folder with its subfolders and stops at the first failure, which each level hands up as
// 0. What was copied before that stays in place.
int CUpdateWork::CopyTree(const std::string& source, const std::string& target) {
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile((source + "\\*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    // Checked at every level, so the copy does not go through a linked folder. The search is
    // already open here and must be closed before returning.
    if (patcher::IsLink(target.c_str())) {
        FindClose(find);
        g_PatcherLog.WriteTextFormat("copy refused: %s is a link", target.c_str());
        return 0;
    }
    CreateFolderPath(target.c_str());
    int result = 1;
    do {
        const char* name = data.cFileName;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        const std::string from = source + "\\" + name;
        const std::string to = target + "\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Leaves by break, not return, so that the search handle is closed below.
            if (!CopyTree(from, to)) {
                result = 0;
                break;
            }
            continue;
        }
        NotifyFormat(UpdateNotify::Progress, "正在覆盖文件[%s]...", name);
        // A linked source file is refused like a failed copy and ends the whole run.
        if (patcher::IsLink(from.c_str()) || !patcher::ReplaceFileWithCopy(from.c_str(), to.c_str())) {
            g_PatcherLog.WriteTextFormat("copy file fail.err=%d", static_cast<int>(GetLastError()));
            result = 0;
            break;
        }
    } while (FindNextFile(find, &data));
    FindClose(find);
    return result;
}

// Stores the highest version of the plan with two decimals, so 2.5 becomes "2.50"; CompareVersion
// reads it back as the current version. Without a plan the number would be 0.00, so the plan must
// still be in place. The return value does not reflect the write.
int CUpdateWork::WriteVersion() {
    CString version;
    version.Format("%0.2f", static_cast<double>(GetHighestVersion()));
    CINIOperater(GetExePath() + "update.ini").WriteString("Common", "Version", version);
    return 1;
}

// Removes the files and folders the list calls outdated. An entry that cannot be handled is
// skipped, and the others are still processed.
void CUpdateWork::DeleteOverdueFiles() {
    const auto plan = GetPlan();
    if (!plan) return;
    const std::string exePath = GetExePath().ToStdString();
    for (const std::string& rel : plan->overdue) {
        const auto parts = patcher::SplitServerPath(rel);
        if (!parts) continue;
        // A link on the way would carry the delete out of the program folder.
        if (patcher::HasLinkBelow(exePath, std::vector<std::string>(parts->begin(), parts->end() - 1)))
            continue;
        const std::string path = exePath + rel;
        // Settled before the folder test, so DeleteFolderTree is not called on a link.
        if (patcher::IsLink(path.c_str())) {
            DeleteFile(path.c_str());  // the link itself, never what it points to
            continue;
        }
        const DWORD attributes = GetFileAttributes(path.c_str());
        // Already gone, for example after an earlier installation of the same list.
        if (attributes == INVALID_FILE_ATTRIBUTES) continue;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            CFolderZip::DeleteFolderTree(path.c_str());
        else
            DeleteFile(path.c_str());
    }
}

// Copies the saved files back over the installed ones. Files the update added are not removed,
// since the backup holds nothing for them. It needs the work folder, so it must run before Stop or
// a new GetVersionInfo deletes that folder.
void CUpdateWork::RestoreFiles() {
    CopyFolder(GetWorkPath() + "bakupfiles\\", GetExePath());
}
