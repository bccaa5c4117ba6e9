/*
 * Reads, sets aside and replaces user files, and queues a notice for each new problem met on the
 * way. ReadUserFile passes a file's bytes to the caller's parser and hands a damaged or unreadable
 * file to SetUserFileAside, which has it kept under another name or, failing that, enters its
 * native path in the held set. MayWriteUserFile consults that set before a file is replaced. One
 * mutex guards the notice list and the held set; the hook is atomic and runs outside the lock. A
 * separate sweep deletes temporary files whose owning process is gone.
 */
#include "platform/core/UserFile.h"

#include "platform/core/File.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Process.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Not recursive: code that holds it must not call AddNotice, HoldFile or IsUserFileHeld, which
// take it themselves.
std::mutex g_userFileLock;
std::atomic<UserFileNoticeHook> g_userFileHook{nullptr};

// The notices not shown yet, and the files held in place (native paths). Leaked on purpose:
// a writer may run while the program's statics are destroyed.
std::vector<UserFileNotice>& PendingNotices() {
    // The language makes only the creation of this static thread-safe; using the list needs
    // g_userFileLock held. The same goes for the set below.
    static auto* list = new std::vector<UserFileNotice>;
    return *list;
}
std::set<std::string>& HeldFiles() {
    static auto* held = new std::set<std::string>;
    return *held;
}

// A file as the file manager shows it: '/' separators, no doubled one.
std::string ShownFile(const std::string& windowsPath) {
    return ShownPath(CanonicalWindowsPath(windowsPath));
}

// The reason of a Windows error as a person reads it, without its final full stop.
std::string ErrorReason(DWORD error) {
    std::string text = FileErrorText(error).GetString();
    constexpr std::string_view kStop = "。";
    // The full stop takes several bytes, so it is compared and cut as a whole. The size test comes
    // first because the subtraction would wrap for a shorter text.
    if (text.size() >= kStop.size() && text.compare(text.size() - kStop.size(), kStop.size(), kStop) == 0)
        text.resize(text.size() - kStop.size());
    return text;
}

void AddNotice(UserFileNotice notice) {
    {
        std::lock_guard<std::mutex> hold(g_userFileLock);
        // A file that cannot be written fails every write of a session (an ini file key by
        // key): it is said once until the user has seen it.
        for (const UserFileNotice& waiting : PendingNotices())
            if (waiting.kind == notice.kind && waiting.path == notice.path && waiting.text == notice.text)
                return;
        // Traced before the push, which moves the text out of notice.
        TRACE("user file: %s\n", notice.text.c_str());
        PendingNotices().push_back(std::move(notice));
    }
    // Called after the lock is released, because a hook that takes the notices at once locks the
    // same mutex. A duplicate returned earlier, so it does not trigger the hook again.
    if (UserFileNoticeHook hook = g_userFileHook.load()) hook();
}

void HoldFile(const std::string& windowsPath) {
    std::lock_guard<std::mutex> hold(g_userFileLock);
    // Entries are only added, so a hold lasts until the process ends. The native path is the key,
    // and the lookups convert their paths the same way.
    HeldFiles().insert(ToNativePath(windowsPath));
}

// One message paragraph: "<noun> <file> <what happened>，<what became of it>。<what follows>".
std::string NoticeParagraph(const UserFileKind& kind, const std::string& path, const std::string& happened,
                            const std::optional<std::string>& keptAs, const char* follows) {
    std::string text = kind.lead;
    if (!text.empty()) text += "\n";
    text += kind.noun;
    text += ' ';
    text += ShownFile(path);
    text += ' ';
    text += happened;
    if (keptAs) {
        text += "，原文件已另存为 ";
        text += ShownFile(*keptAs);
        text += "。";
        text += follows;
    } else {
        // Without a copy the caller's follows text is dropped: it describes how the program goes
        // on after the file was set aside, which did not happen.
        text += "，也无法另存(文件夹不可写?)。该文件保持原样，本次运行中对它的修改将不会保存。";
    }
    return text;
}

bool IsAllDigits(std::string_view s) {
    // An empty run is refused, so a name with nothing between two dots does not pass for one with
    // a number there.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The process id of a temporary file's name ".<name>.<pid>.<n>.tmp"; 0 when it is not one.
pid_t TempFileOwner(std::string_view name) {
    // The name is peeled from the right, so the file's own name may contain dots:
    // ".user.ini.4321.7.tmp" loses its first dot and tail, then the counter 7, then yields 4321
    // from "user.ini.4321".
    constexpr std::string_view kTail = ".tmp";
    // The length test also keeps the subtraction in substr from wrapping on names shorter than the
    // tail.
    if (name.size() < 8 || name.front() != '.' || name.substr(name.size() - kTail.size()) != kTail) return 0;
    std::string_view rest = name.substr(1, name.size() - 1 - kTail.size());
    const size_t counterDot = rest.rfind('.');
    if (counterDot == std::string_view::npos || !IsAllDigits(rest.substr(counterDot + 1))) return 0;
    rest = rest.substr(0, counterDot);
    const size_t pidDot = rest.rfind('.');
    // A dot at position 0 means that nothing stands before the process id: "..12.3.tmp" is left
    // alone.
    if (pidDot == std::string_view::npos || pidDot == 0 || !IsAllDigits(rest.substr(pidDot + 1))) return 0;
    const std::string digits(rest.substr(pidDot + 1));
    // Nine digits fit a 32-bit pid_t; longer runs become 0 instead of being truncated to some
    // other process's id. Zero must not reach kill, where it means the caller's own process group.
    const long pid = digits.size() > 9 ? 0 : std::strtol(digits.c_str(), nullptr, 10);
    return pid > 0 ? static_cast<pid_t>(pid) : 0;
}

bool ProcessIsGone(pid_t pid) {
    // Signal 0 tests for existence without sending anything. Only ESRCH proves the process gone:
    // EPERM means that it runs under another user, and its file may still be in use. An id since
    // reused by another process also keeps the file.
    return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

size_t RemoveStaleIn(const std::string& folder, bool recursive, int depth) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    size_t removed = 0;
    // Collected first and visited after closedir, so that the recursion does not keep a directory
    // open at each level.
    std::vector<std::string> subFolders;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + std::string(name);
        struct stat st;
        // lstat describes a symbolic link itself, so a link is neither entered as a folder nor
        // removed as a file. An entry that vanished since readdir is skipped.
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (recursive) subFolders.push_back(path);
            continue;
        }
        if (!S_ISREG(st.st_mode)) continue;
        const pid_t owner = TempFileOwner(name);
        if (owner == 0 || !ProcessIsGone(owner)) continue;
        // A file that cannot be removed is not counted, and the sweep goes on.
        if (unlink(path.c_str()) == 0) {
            ++removed;
            TRACE("user file: %s, left by a save that was cut off, removed\n",
                  ShownFile(FromNativePath(path)).c_str());
        }
    }
    closedir(dir);
    // Folders of the user's files are shallow; the bound keeps a link cycle from recursing.
    constexpr int kMaxDepth = 8;
    // The starting folder has depth 0, so folders down to depth 8 are scanned. Without recursive
    // the list is empty.
    if (depth < kMaxDepth)
        for (const std::string& sub : subFolders) removed += RemoveStaleIn(sub, recursive, depth + 1);
    return removed;
}

}  // namespace

std::optional<std::string> SetUserFileAside(const char* windowsPath, UserFileDamage damage,
                                            const UserFileKind& kind,
                                            const std::optional<std::string>& mended) {
    const std::string path = windowsPath ? windowsPath : "";
    // Saved before KeepFileAside, whose own file calls may replace the last error; the notice of
    // an unreadable file needs the original reason.
    const DWORD readError = GetLastError();
    const std::optional<std::string> kept = KeepFileAside(path.c_str());
    if (kept) {
        // The mended bytes are written only once the original has been kept, since they would
        // otherwise replace its only copy. If this write fails, the result still names the kept
        // file and the failure is only traced.
        if (mended && !WriteFileAtomically(path.c_str(), *mended))
            TRACE("user file: %s could not be written again from its whole records\n",
                  ShownFile(path).c_str());
    } else {
        // From here on MayWriteUserFile refuses this path, which protects the original that stayed
        // in place.
        HoldFile(path);
    }
    UserFileNotice notice;
    notice.path = path;
    notice.keptAs = kept.value_or(std::string());
    if (damage == UserFileDamage::Damaged) {
        notice.kind = UserFileNotice::Kind::Damaged;
        notice.text = NoticeParagraph(kind, path, "已损坏", kept, kind.whenDamaged);
    } else {
        notice.kind = UserFileNotice::Kind::Unreadable;
        notice.text = NoticeParagraph(kind, path, "无法读取(" + ErrorReason(readError) + ")", kept,
                                      kind.whenUnreadable);
    }
    AddNotice(std::move(notice));
    return kept;
}

UserFileState ReadUserFile(const char* windowsPath, size_t maxBytes, const UserFileKind& kind,
                           const std::function<UserFileCheck(std::string_view bytes)>& parse,
                           std::string* keptAs) {
    if (keptAs) keptAs->clear();
    const std::string native = windowsPath ? ToNativePath(windowsPath) : std::string();
    if (native.empty()) return UserFileState::Missing;
    // A file held in place was said when it was first found; it is read again as it is.
    bool held = false;
    {
        // The lock covers only this lookup: parse is foreign code, and SetUserFileAside takes the
        // lock again through HoldFile and AddNotice.
        std::lock_guard<std::mutex> hold(g_userFileLock);
        held = HeldFiles().count(native) != 0;
    }
    // There, but it cannot be read: set aside (unless held) and said.
    const auto unreadable = [&](int err) {
        // Set even for a held file, so the caller can see the reason. SetUserFileAside reads it
        // back for the notice's text.
        SetLastError(ErrnoToWin32(err));
        if (held) return UserFileState::Unreadable;
        const std::optional<std::string> kept =
            SetUserFileAside(windowsPath, UserFileDamage::Unreadable, kind);
        if (keptAs && kept) *keptAs = *kept;
        return UserFileState::Unreadable;
    };
    const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
        // either.
        if (err == ENOENT || err == ENOTDIR) return UserFileState::Missing;
        return unreadable(err);
    }
    struct stat st;
    // fstat asks about the opened descriptor, so the file checked is the one read even if the name
    // is replaced meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return UserFileState::Missing;  // a folder in the file's place: its writers will say so
    }
    // One byte more than the cap tells a file that is too long from one that just fits.
    std::string bytes(std::min<size_t>(static_cast<size_t>(st.st_size), maxBytes) + 1, '\0');
    size_t got = 0;
    int readError = 0;
    // read may return less than asked, so the loop runs to the end of the file or of the buffer.
    // With maxBytes 100, a 100-byte file stops at got = 100, while a 250-byte file fills all 101
    // bytes and counts as too long.
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readError = errno;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    // Bytes read before the error are dropped without parsing; otherwise a passing read failure
    // would look like a damaged file.
    if (readError != 0) return unreadable(readError);
    const bool tooLong = got > maxBytes;
    bytes.resize(std::min(got, maxBytes));
    UserFileCheck check = parse(bytes);
    // When the parser has already found damage, its own mended bytes stand, even for a file that
    // is too long.
    if (tooLong && !check.damaged) {
        // The part that was read is sound: it is what is kept.
        check.damaged = true;
        check.mended = bytes;
    }
    if (!check.damaged) return UserFileState::Sound;
    // A held file still yields its whole records, but it is not set aside or announced again, and
    // keptAs stays empty.
    if (held) return UserFileState::Mended;
    const std::optional<std::string> kept =
        SetUserFileAside(windowsPath, UserFileDamage::Damaged, kind, check.mended);
    if (keptAs && kept) *keptAs = *kept;
    return UserFileState::Mended;
}

bool IsUserFileHeld(const char* windowsPath) {
    if (!windowsPath) return false;
    const std::string native = ToNativePath(windowsPath);
    std::lock_guard<std::mutex> hold(g_userFileLock);
    return HeldFiles().count(native) != 0;
}

void SayUserFileNotWritten(const char* windowsPath, DWORD error, const UserFileKind& kind) {
    UserFileNotice notice;
    notice.kind = UserFileNotice::Kind::NotWritten;
    notice.path = windowsPath ? windowsPath : "";
    notice.text = std::string(kind.noun) + " " + ShownFile(notice.path) + " 无法写入：" + ErrorReason(error) +
                  "。" + kind.whenNotWritten;
    AddNotice(std::move(notice));
    // Set again at the end, because building the notice or running the hook may have changed the
    // last error that the caller is going to read.
    SetLastError(error);
}

bool MayWriteUserFile(const char* windowsPath, const UserFileKind& kind) {
    // A null path is not held and passes here, so windowsPath is known to be non-null in the
    // assignment below.
    if (!IsUserFileHeld(windowsPath)) return true;
    UserFileNotice notice;
    notice.kind = UserFileNotice::Kind::NotWritten;
    notice.path = windowsPath;
    notice.text = std::string(kind.noun) + " " + ShownFile(notice.path) +
                  " 已损坏或无法读取，且未能另存，为保留原文件没有写入。" + kind.whenNotWritten;
    AddNotice(std::move(notice));
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

bool WriteUserFile(const char* windowsPath, std::string_view bytes, const UserFileKind& kind,
                   FlushMode flush) {
    if (!MayWriteUserFile(windowsPath, kind)) return false;
    if (WriteFileAtomically(windowsPath, bytes, flush)) return true;
    SayUserFileNotWritten(windowsPath, GetLastError(), kind);
    return false;
}

std::vector<UserFileNotice> TakeUserFileNotices() {
    std::lock_guard<std::mutex> hold(g_userFileLock);
    std::vector<UserFileNotice> taken;
    // Swapping under the lock hands each notice to one taker, even when several threads ask at
    // once.
    taken.swap(PendingNotices());
    return taken;
}

std::string UserFileNoticesText(const std::vector<UserFileNotice>& notices) {
    std::string text;
    for (const UserFileNotice& notice : notices) {
        if (!text.empty()) text += "\n\n";  // a file a paragraph
        text += notice.text;
    }
    return text;
}

std::string UserFileNoticesCaption(const std::vector<UserFileNotice>& notices) {
    // A single damaged or unreadable file decides the caption; the other one remains for lists
    // with write failures alone.
    for (const UserFileNotice& notice : notices)
        if (notice.kind != UserFileNotice::Kind::NotWritten) return "文件损坏";
    return "文件无法保存";
}

void SetUserFileNoticeHook(UserFileNoticeHook hook) {
    // Notices already waiting do not trigger a hook installed later. They stay in the list until
    // the next new notice calls it or someone takes them.
    g_userFileHook.store(hook);
}

size_t RemoveStaleTempFiles(const char* windowsFolder, bool recursive) {
    const std::string native = windowsFolder ? ToNativePath(windowsFolder) : std::string();
    if (native.empty()) return 0;
    return RemoveStaleIn(native, recursive, 0);
}

}  // namespace platform
