#include "outside/infozip/ZipEngine.h"

#include "platform/core/CodePage.h"

#include <minizip/unzip.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace infozip {

namespace {

constexpr unsigned long kFlagEncrypted = 0x0001;
constexpr unsigned long kFlagUtf8Name = 0x0800;
constexpr unsigned long kMadeByUnix = 3;

struct Entry {
    std::vector<std::string> components;  // native (UTF-8) names
    bool isFolder = false;
    unz64_file_pos position{};
    unsigned long long size = 0;
    mode_t mode = 0644;
};

class UnzHandle {
public:
    explicit UnzHandle(const std::string& path) : m_file(unzOpen64(path.c_str())) {}
    ~UnzHandle() {
        if (m_file) unzClose(m_file);
    }
    UnzHandle(const UnzHandle&) = delete;
    UnzHandle& operator=(const UnzHandle&) = delete;
    unzFile get() const { return m_file; }

private:
    unzFile m_file;
};

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Reset(); }
    Fd(Fd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            Reset();
            m_fd = other.m_fd;
            other.m_fd = -1;
        }
        return *this;
    }
    int get() const { return m_fd; }
    // The descriptor, no longer owned (the caller closes it).
    int Release() { return std::exchange(m_fd, -1); }
    void Reset() {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// Removes the staging folder whatever happens.
class StagingFolder {
public:
    explicit StagingFolder(const std::string& target) {
        std::string pattern = target + "/.unzip-staging-XXXXXX";
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~StagingFolder() {
        if (m_path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

std::string Join(const std::string& base, const std::vector<std::string>& components, size_t count) {
    std::string path = base;
    for (size_t i = 0; i < count; ++i) path += "/" + components[i];
    return path;
}

bool MakeFolders(const std::string& base, const std::vector<std::string>& components, size_t count) {
    std::string path = base;
    for (size_t i = 0; i < count; ++i) {
        path += "/" + components[i];
        if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    }
    return true;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The name of an entry of folder fd that equals name exactly or, failing that, ignoring ASCII
// case (Windows semantics: "Data" lands in an existing "data"); name itself when neither exists.
std::string ExistingName(int folderFd, const std::string& name, bool& exists) {
    struct stat st {};
    exists = fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists) return name;
    int dupFd = dup(folderFd);
    if (dupFd < 0) return name;
    DIR* dir = fdopendir(dupFd);
    if (!dir) {
        close(dupFd);
        return name;
    }
    rewinddir(dir);  // the duplicate shares its position with every other scan of this folder
    std::string found = name;
    while (dirent* e = readdir(dir)) {
        if (SameNameIgnoringCase(e->d_name, name)) {
            found = e->d_name;
            exists = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Walks (and, with create, makes) the folders of a target path below the target folder
// without following links. Fills the descriptor of the last folder and the name to use for
// the last component. With create false a missing folder is fine (it will be made) and the
// walk stops there.
bool ResolveTarget(int targetFd, const std::vector<std::string>& components, bool lastIsFolder, bool create,
                   Fd& parent, std::string& finalName, std::string& problem) {
    Fd current(dup(targetFd));
    if (current.get() < 0) return false;
    size_t folders = lastIsFolder ? components.size() : components.size() - 1;
    for (size_t i = 0; i < folders; ++i) {
        bool exists = false;
        std::string name = ExistingName(current.get(), components[i], exists);
        if (!exists) {
            if (!create) return true;
            if (mkdirat(current.get(), name.c_str(), 0755) != 0 && errno != EEXIST) {
                problem = "cannot create folder " + name;
                return false;
            }
        }
        int next = openat(current.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            problem = "not a folder (or a link): " + name;
            return false;
        }
        current = Fd(next);
    }
    if (!lastIsFolder) {
        bool exists = false;
        finalName = ExistingName(current.get(), components.back(), exists);
        struct stat st {};
        if (exists && fstatat(current.get(), finalName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(st.st_mode)) {
            problem = "a folder is in the way of file " + finalName;
            return false;
        }
    }
    parent = std::move(current);
    return true;
}

std::string DisplayName(const std::vector<std::string>& components) {
    std::string name;
    for (const std::string& c : components) name += (name.empty() ? "" : "/") + c;
    return name;
}

// Reads the entry list and checks every entry. False (reported) when the archive must be
// refused as a whole.
bool ReadEntries(unzFile zip, const std::vector<std::string>& specs, std::vector<Entry>& entries,
                 const Reporter& report) {
    unsigned long long total = 0;
    size_t seen = 0;
    for (int rc = unzGoToFirstFile(zip); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(zip)) {
        if (rc != UNZ_OK) {
            report.Error(kZipErrArchive, "damaged archive directory");
            return false;
        }
        if (++seen > kMaxEntries) {
            report.Error(kZipErrLimit, "too many entries");
            return false;
        }
        unz_file_info64 info{};
        char rawName[kMaxEntryNameBytes + 1] = {};
        if (unzGetCurrentFileInfo64(zip, &info, rawName, sizeof rawName, nullptr, 0, nullptr, 0) != UNZ_OK) {
            report.Error(kZipErrArchive, "damaged entry");
            return false;
        }
        if (info.size_filename > kMaxEntryNameBytes) {
            report.Error(kZipErrUnsafeEntry, "entry name too long");
            return false;
        }
        std::string_view raw(rawName, info.size_filename);
        if (raw.find('\0') != std::string_view::npos) {
            report.Error(kZipErrUnsafeEntry, "entry name holds a NUL");
            return false;
        }
        std::optional<std::string> gbk = EntryNameAsGbk(raw, (info.flag & kFlagUtf8Name) != 0);
        bool isFolder = false;
        std::optional<std::vector<std::string>> components;
        if (gbk) components = SafeEntryComponents(*gbk, isFolder);
        if (!components) {
            report.Error(kZipErrUnsafeEntry, "unsafe entry name: " + std::string(raw));
            return false;
        }
        bool unixMade = (info.version >> 8) == kMadeByUnix;
        mode_t unixMode = static_cast<mode_t>(info.external_fa >> 16);
        if (unixMade && S_ISLNK(unixMode)) {
            report.Error(kZipErrUnsafeEntry, "link entry: " + *gbk);
            return false;
        }
        if (info.flag & kFlagEncrypted) {
            report.Error(kZipErrArchive, "encrypted entry: " + *gbk);
            return false;
        }
        total += info.uncompressed_size;
        if (info.uncompressed_size > kMaxTotalBytes || total > kMaxTotalBytes) {
            report.Error(kZipErrLimit, "archive too large");
            return false;
        }
        bool wanted = false;
        for (const std::string& spec : specs) wanted = wanted || MatchSpec(spec, *gbk);
        if (!wanted) continue;

        Entry entry;
        entry.isFolder = isFolder;
        entry.size = info.uncompressed_size;
        if (unixMade && S_ISREG(unixMode)) entry.mode = (unixMode & 0755) | 0600;
        for (const std::string& c : *components) entry.components.push_back(platform::GbkToUtf8(c));
        if (unzGetFilePos64(zip, &entry.position) != UNZ_OK) {
            report.Error(kZipErrArchive, "damaged entry");
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

bool ExtractEntry(unzFile zip, const Entry& entry, const std::string& staging, const Reporter& report) {
    if (!MakeFolders(staging, entry.components, entry.components.size() - 1)) {
        report.Error(kZipErrWrite, "cannot create the folders of " + DisplayName(entry.components));
        return false;
    }
    std::string path = Join(staging, entry.components, entry.components.size());
    unz64_file_pos position = entry.position;
    if (unzGoToFilePos64(zip, &position) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) {
        report.Error(kZipErrArchive, "cannot read entry " + DisplayName(entry.components));
        return false;
    }
    Fd out(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, entry.mode));
    bool ok = out.get() >= 0;
    unsigned long long written = 0;
    static thread_local char buffer[64 * 1024];
    while (ok) {
        int n = unzReadCurrentFile(zip, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            ok = false;
            break;
        }
        written += static_cast<unsigned>(n);
        ok = written <= entry.size && WriteAll(out.get(), buffer, static_cast<size_t>(n));
    }
    // Closing the entry checks its CRC.
    int closed = unzCloseCurrentFile(zip);
    ok = ok && closed == UNZ_OK && written == entry.size;
    // Closed here, where a failure to write the last data shows; once only, since another
    // thread may have been given the same descriptor number right after.
    if (ok && out.get() >= 0) ok = close(out.Release()) == 0;
    if (!ok) report.Error(kZipErrArchive, "entry damaged or not writable: " + DisplayName(entry.components));
    return ok;
}

}  // namespace

LONG ExtractArchive(const std::string& archive, const std::string& target,
                    const std::vector<std::string>& specs, const Reporter& report) {
    struct stat st {};
    if (target.empty() || stat(target.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        report.Error(kZipErrWrite, "target folder not found");
        return 0;
    }
    UnzHandle zip(archive);
    if (archive.empty() || !zip.get()) {
        report.Error(kZipErrArchive, "cannot open archive");
        return 0;
    }

    std::vector<Entry> entries;
    if (!ReadEntries(zip.get(), specs, entries, report)) return 0;
    bool anyFile = false;
    for (const Entry& e : entries) anyFile = anyFile || !e.isFolder;
    if (!anyFile) {
        report.Error(kZipErrNoMatch, "no files matched");
        return 0;
    }

    StagingFolder staging(target);
    if (staging.path().empty()) {
        report.Error(kZipErrWrite, "cannot create a staging folder in the target");
        return 0;
    }
    // Later entries of the same name replace earlier ones, as they would on disk.
    std::map<std::string, const Entry*> files;
    std::vector<const Entry*> order;
    for (const Entry& e : entries) {
        if (e.isFolder) {
            if (!MakeFolders(staging.path(), e.components, e.components.size())) {
                report.Error(kZipErrWrite, "cannot create folder " + DisplayName(e.components));
                return 0;
            }
            order.push_back(&e);
            continue;
        }
        if (!ExtractEntry(zip.get(), e, staging.path(), report)) return 0;
        std::string key = Join("", e.components, e.components.size());
        if (files.emplace(key, &e).second) order.push_back(&e);
    }

    Fd targetFd(open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (targetFd.get() < 0) {
        report.Error(kZipErrWrite, "cannot open target folder");
        return 0;
    }
    // Check every destination before the first file moves, so that a conflict (a file where a
    // folder must go, a link) leaves the target untouched.
    for (const Entry* e : order) {
        Fd parent;
        std::string finalName, problem;
        if (!ResolveTarget(targetFd.get(), e->components, e->isFolder, false, parent, finalName, problem)) {
            report.Error(kZipErrWrite,
                         problem.empty() ? "cannot write " + DisplayName(e->components) : problem);
            return 0;
        }
    }
    LONG moved = 0;
    for (const Entry* e : order) {
        Fd parent;
        std::string finalName, problem;
        if (!ResolveTarget(targetFd.get(), e->components, e->isFolder, true, parent, finalName, problem)) {
            report.Error(kZipErrWrite,
                         problem.empty() ? "cannot write " + DisplayName(e->components) : problem);
            return 0;
        }
        if (e->isFolder) continue;
        std::string from = Join(staging.path(), e->components, e->components.size());
        if (renameat(AT_FDCWD, from.c_str(), parent.get(), finalName.c_str()) != 0) {
            report.Error(kZipErrWrite, "cannot move " + DisplayName(e->components) + " into place");
            return 0;
        }
        ++moved;
    }
    return moved;
}

}  // namespace infozip
