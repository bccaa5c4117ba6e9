/*
 * Provides Windows file functions on top of POSIX calls. A path is first mapped to a native one,
 * the system call runs, and its errno is turned into a Windows last error, while the C runtime
 * functions report through errno. CreateFile wraps a descriptor in a FileObject behind a handle;
 * the read, write, seek and size functions look that object up and hold a shared reference while
 * they use it. All positioned access shares the descriptor's single file position. Share modes are
 * kept as locks on the open file itself, so they end when the descriptor is closed.
 */
#include "platform/core/FileSystem.h"

#include "platform/core/CodePage.h"
#include "platform/core/Path.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Translates without setting the last error. ENOENT comes out as a missing file;
// SetLastErrorForPath is the one that tells a missing folder apart. Codes without a case become
// ERROR_INVALID_FUNCTION.
DWORD ErrnoToWin32(int err) {
    switch (err) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
        case ELOOP:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        case EEXIST:
            return ERROR_ALREADY_EXISTS;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return ERROR_DISK_FULL;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case EINVAL:
        case ESPIPE:
            return ERROR_INVALID_PARAMETER;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case EXDEV:
            return ERROR_NOT_SAME_DEVICE;
        case EBUSY:
        case ETXTBSY:
            return ERROR_SHARING_VIOLATION;
        case EAGAIN:
            return ERROR_LOCK_VIOLATION;
        // errno does not say which direction failed, so a read error gets this code too.
        case EIO:
            return ERROR_WRITE_FAULT;
        case EPIPE:
            return ERROR_BROKEN_PIPE;
        case ETIMEDOUT:
            return ERROR_TIMEOUT;
        case ENOSYS:
        case EOPNOTSUPP:
            return ERROR_NOT_SUPPORTED;
        default:
            return ERROR_INVALID_FUNCTION;
    }
}

namespace {

// "a/b" gives "a", "/b" gives "/", and "b" gives ".", so the result can be passed to stat in each
// case.
std::string ParentOf(const std::string& nativePath) {
    size_t slash = nativePath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : nativePath.substr(0, slash);
}

// A path ending in a slash gives an empty name.
std::string NameOf(const std::string& nativePath) {
    size_t slash = nativePath.rfind('/');
    return slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
}

bool FolderExists(const std::string& nativePath) {
    struct stat st;
    return stat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Maps a path argument; on failure sets the last error and returns "".
std::string MapPath(LPCSTR path) {
    // Tested before the conversion so that null and empty paths get their own error code. Callers
    // need only test the result for empty, as the last error is already set.
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return {};
    }
    std::string native = ToNativePath(path);
    if (native.empty()) SetLastError(ERROR_INVALID_NAME);
    return native;
}

}  // namespace

// For a missing "a/b.txt" the result is ERROR_FILE_NOT_FOUND if "a" is a folder and
// ERROR_PATH_NOT_FOUND if it is not. The extra stat can change errno, so callers that need errno
// afterwards must save it first.
DWORD SetLastErrorForPath(int err, const std::string& nativePath) {
    DWORD code = ErrnoToWin32(err);
    if (err == ENOENT && !FolderExists(ParentOf(nativePath))) code = ERROR_PATH_NOT_FOUND;
    SetLastError(code);
    return code;
}

FILETIME UnixToFileTime(const timespec& t) {
    constexpr int64_t kEpochDifference = 116444736000000000LL;  // 1601 -> 1970 in 100 ns
    // One second after the Unix epoch gives 116444736010000000. Nanoseconds below a full 100 are
    // dropped.
    int64_t ticks = static_cast<int64_t>(t.tv_sec) * 10000000 + t.tv_nsec / 100 + kEpochDifference;
    // FILETIME starts in 1601 and has no negative values, so earlier times become 0.
    if (ticks < 0) ticks = 0;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) & 0xFFFFFFFF);
    ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
    return ft;
}

timespec FileTimeToUnix(const FILETIME& ft) {
    constexpr int64_t kEpochDifference = 116444736000000000LL;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    ticks -= kEpochDifference;
    timespec t;
    t.tv_sec = ticks / 10000000;
    t.tv_nsec = (ticks % 10000000) * 100;
    // Division rounds toward zero, so times before 1970 can leave a negative remainder, which
    // timespec does not allow. One tick before the epoch gives 0 s and -100 ns, and is turned into
    // -1 s and 999999900 ns.
    if (t.tv_nsec < 0) {
        t.tv_nsec += 1000000000;
        t.tv_sec -= 1;
    }
    return t;
}

// Read-only means that the owner's write bit is off, whoever runs the program. Names starting with
// a dot count as hidden, except "." and "..". A null name skips that test.
DWORD AttributesFromStat(const struct stat& st, const char* name) {
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
    if (name && name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    // FILE_ATTRIBUTE_NORMAL stands alone: it is returned when no other attribute applies.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

FILE* OpenCFile(const char* windowsPath, const char* mode) {
    if (!windowsPath || !mode) {
        errno = EINVAL;
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // fopen's mode without the Windows-only letters ('t', 'c', 'n', 'S', 'R', 'T', 'D', ",ccs=").
    std::string native;
    // The longest mode built is five letters, such as "w+bxe", plus the null. The flags below are
    // copied once each, so repeated letters in the input cannot overrun the array.
    char clean[8];
    size_t n = 0;
    if (*mode != 'r' && *mode != 'w' && *mode != 'a') {
        errno = EINVAL;
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    clean[n++] = *mode;
    bool plus = false, binary = false, exclusive = false;
    // The scan ends at a comma so that letters of a ",ccs=" encoding name are not read as mode
    // flags. "r+t" becomes "r+e" and "wbc" becomes "wbe".
    for (const char* p = mode + 1; *p && *p != ','; ++p) {
        if (*p == '+') plus = true;
        if (*p == 'b') binary = true;
        if (*p == 'x') exclusive = true;
    }
    if (plus) clean[n++] = '+';
    if (binary) clean[n++] = 'b';
    if (exclusive) clean[n++] = 'x';
    clean[n++] = 'e';  // close-on-exec: the updater starts other programs
    clean[n] = '\0';
    native = MapPath(windowsPath);
    if (native.empty()) {
        // MapPath sets only the last error, but fopen_s returns errno to its caller, so it needs a
        // value here.
        errno = ENOENT;
        return nullptr;
    }
    FILE* file = std::fopen(native.c_str(), clean);
    if (!file) {
        // SetLastErrorForPath may call stat and overwrite errno, so the value from fopen is kept
        // and put back.
        int err = errno;
        SetLastErrorForPath(err, native);
        errno = err;
    }
    return file;
}

// The object owns fd from here on. canRead and canWrite hold what the caller asked for, which can
// be less than the descriptor itself permits.
FileObject::FileObject(int fd, bool canRead, bool canWrite, std::string nativePath)
    : m_fd(fd), m_canRead(canRead), m_canWrite(canWrite), m_nativePath(std::move(nativePath)) {}

// Runs when the last shared reference goes, so a transfer still under way on another thread delays
// both the delete and the close.
FileObject::~FileObject() {
    if (m_deleteOnClose && !m_nativePath.empty()) unlink(m_nativePath.c_str());
    if (m_fd >= 0) close(m_fd);
}

// The descriptor still belongs to the FileObject and must not be closed by the caller. A bad
// handle gives -1 and this function sets no last error for it.
int FileDescriptor(HANDLE file) {
    auto object = LookupHandleAs<FileObject>(file);
    return object ? object->Descriptor() : -1;
}

}  // namespace platform

using platform::FileObject;

namespace {

// The returned reference keeps the descriptor open even if the handle is closed meanwhile, so
// callers hold it until they are done.
std::shared_ptr<FileObject> LookupFile(HANDLE file) {
    auto object = platform::LookupHandleAs<FileObject>(file);
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// ---- share modes over open-file-description locks ----
// Four bytes far beyond any real file end stand for "has read access", "has write access",
// "denies reading" and "denies writing". Each handle holds a shared lock on the bytes that
// describe it; a new opener first asks whether a conflicting handle holds the opposite byte.
constexpr off_t kShareLockBase = LLONG_MAX - 64;
// Offsets from kShareLockBase. Processes see one another's opens through these bytes, so all of
// them must agree on the numbers.
enum ShareByte : off_t { kHasRead = 0, kHasWrite = 1, kDeniesRead = 2, kDeniesWrite = 3 };

std::mutex g_shareLock;  // makes check-and-lock atomic between threads of this process

bool ByteIsHeld(int fd, off_t which) {
    // Zero initialisation is required: the open-file-description lock commands fail with EINVAL
    // unless l_pid is 0.
    struct flock fl {};
    // A write lock conflicts with a shared lock held through any other open of the file, so asking
    // about one finds every holder. F_OFD_GETLK only asks and places nothing.
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kShareLockBase + which;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;  // no locking here: accept the open
    // The kernel changes l_type to F_UNLCK when nothing conflicts, and otherwise describes the
    // lock in the way.
    return fl.l_type != F_UNLCK;
}

void HoldByte(int fd, off_t which) {
    struct flock fl {};
    // A shared lock lets many handles hold the same byte. It needs a descriptor open for reading,
    // which is why CreateFile opens writers with O_RDWR.
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kShareLockBase + which;
    fl.l_len = 1;
    // The result is ignored so that files on systems without such locks can still be opened, in
    // line with ByteIsHeld.
    fcntl(fd, F_OFD_SETLK, &fl);
}

// False when another handle's access or share mode conflicts with this open.
bool ApplyShareMode(int fd, bool wantRead, bool wantWrite, DWORD shareMode) {
    // A share flag that is absent denies that access to others. A reader that passes just
    // FILE_SHARE_READ holds "has read" and "denies writing", so a later writer finds the second
    // byte held and is refused.
    bool denyRead = !(shareMode & FILE_SHARE_READ);
    bool denyWrite = !(shareMode & FILE_SHARE_WRITE);
    std::lock_guard guard(g_shareLock);
    // All conflicts are checked before the first byte is locked, so a refused open leaves no locks
    // behind.
    if ((wantRead && ByteIsHeld(fd, kDeniesRead)) || (wantWrite && ByteIsHeld(fd, kDeniesWrite)) ||
        (denyRead && ByteIsHeld(fd, kHasRead)) || (denyWrite && ByteIsHeld(fd, kHasWrite)))
        return false;
    if (wantRead) HoldByte(fd, kHasRead);
    if (wantWrite) HoldByte(fd, kHasWrite);
    if (denyRead) HoldByte(fd, kDeniesRead);
    if (denyWrite) HoldByte(fd, kDeniesWrite);
    return true;
}

// Shared by the four _stat variants. size32 and time32 turn on the range checks for structures
// with narrow fields. Errors are reported through errno, and the buffer is written only once
// everything has succeeded.
template <typename S>
int FillStat(const char* path, S* buffer, bool size32, bool time32) {
    if (!path || !buffer) {
        errno = EINVAL;
        return -1;
    }
    std::string native = platform::ToNativePath(path);
    struct stat st;
    if (native.empty() || stat(native.c_str(), &st) != 0) {
        if (native.empty()) errno = ENOENT;
        return -1;
    }
    // A size of 2147483647 passes and 2147483648 fails, instead of being stored as a negative
    // number.
    if ((size32 && st.st_size > INT32_MAX) || (time32 && st.st_mtim.tv_sec > INT32_MAX)) {
        errno = EOVERFLOW;
        return -1;
    }
    std::memset(buffer, 0, sizeof(*buffer));
    buffer->st_dev = static_cast<unsigned int>(st.st_dev);
    buffer->st_ino = static_cast<unsigned short>(st.st_ino);
    // Windows reports only the type and the owner's read/write bits, copied to all three groups.
    unsigned short mode = S_ISDIR(st.st_mode) ? _S_IFDIR : _S_IFREG;
    // Reading is always granted, whatever the native mode says.
    unsigned short perms = _S_IREAD;
    if (st.st_mode & S_IWUSR) perms |= _S_IWRITE;
    if (S_ISDIR(st.st_mode)) perms |= 0x0040;
    // A writable file has 0600 here, which spreads to 0666; a read-only file gets 0444 and a
    // writable folder 0777.
    mode |= perms | (perms >> 3) | (perms >> 6);
    buffer->st_mode = mode;
    buffer->st_nlink = static_cast<short>(st.st_nlink);
    buffer->st_size = static_cast<decltype(buffer->st_size)>(st.st_size);
    // glibc defines st_atime and its siblings as macros for st_atim.tv_sec and so on, so code
    // written with the classic names reaches these fields.
    buffer->st_atim.tv_sec = static_cast<decltype(buffer->st_atim.tv_sec)>(st.st_atim.tv_sec);
    buffer->st_mtim.tv_sec = static_cast<decltype(buffer->st_mtim.tv_sec)>(st.st_mtim.tv_sec);
    buffer->st_ctim.tv_sec = static_cast<decltype(buffer->st_ctim.tv_sec)>(st.st_ctim.tv_sec);
    return 0;
}

// Copies src's bytes to dst (created or truncated), with src's permission bits and times.
bool CopyContents(const std::string& src, const std::string& dst, bool failIfExists) {
    int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        platform::SetLastErrorForPath(errno, src);
        return false;
    }
    struct stat st;
    // Opening a folder with O_RDONLY succeeds on Linux, so folders have to be turned away here.
    if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(in);
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    struct stat dstStat;
    if (stat(dst.c_str(), &dstStat) == 0) {
        // Device and inode together identify a file, so this also catches two hard links or a
        // symbolic link to the source.
        if (dstStat.st_dev == st.st_dev && dstStat.st_ino == st.st_ino) {
            // Copying a file onto itself would truncate it before reading it.
            close(in);
            SetLastError(ERROR_SHARING_VIOLATION);
            return false;
        }
        // The write bit is tested by hand because a privileged user could open a read-only file
        // for writing anyway.
        if (S_ISDIR(dstStat.st_mode) || !(dstStat.st_mode & S_IWUSR)) {
            close(in);
            SetLastError(failIfExists ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
            return false;
        }
    }
    // O_EXCL makes the refusal to overwrite part of the open itself, so a file that appears after
    // the stat above is still left alone.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC);
    // The umask can remove bits from this mode; the fchmod after the copy restores them.
    int out = open(dst.c_str(), flags, st.st_mode & 0777);
    if (out < 0) {
        int err = errno;
        close(in);
        if (err == EEXIST)
            SetLastError(ERROR_FILE_EXISTS);
        else
            platform::SetLastErrorForPath(err, dst);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    int err = 0;
    for (;;) {
        ssize_t n = read(in, buffer, sizeof(buffer));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            err = errno;
            break;
        }
        // write may accept fewer bytes than offered, so the rest of the block is sent again until
        // all n are out.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                ok = false;
                err = errno;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    if (ok) {
        // The times come after the data because writing would set the modification time anew.
        // Failures of these two calls do not fail the copy.
        fchmod(out, st.st_mode & 07777);
        timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(out, times);
    }
    close(in);
    // close can report a write error that was held back until then, for example on a network file
    // system, so it has a say in the result. It runs even after an earlier error, whose code is
    // then kept.
    if (close(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    // A partial copy must not stay under the target name, where it could pass for a complete file.
    if (!ok) {
        unlink(dst.c_str());
        SetLastError(platform::ErrnoToWin32(err));
    }
    return ok;
}

}  // namespace

// ---- folders and whole files ----

BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES) {
    std::string native = platform::MapPath(path);
    if (native.empty()) return FALSE;
    // Creates one level only: a missing parent gives ERROR_PATH_NOT_FOUND and an existing name
    // ERROR_ALREADY_EXISTS. The umask applies to 0777.
    if (mkdir(native.c_str(), 0777) != 0) {
        platform::SetLastErrorForPath(errno, native);
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectory(LPCSTR path) {
    std::string native = platform::MapPath(path);
    if (native.empty()) return FALSE;
    if (rmdir(native.c_str()) != 0) {
        // These cases would otherwise map to less fitting codes. POSIX lets rmdir report a folder
        // that is not empty as either EEXIST or ENOTEMPTY.
        int err = errno;
        if (err == ENOTDIR)
            SetLastError(ERROR_DIRECTORY);
        else if (err == EEXIST || err == ENOTEMPTY)
            SetLastError(ERROR_DIR_NOT_EMPTY);
        else
            platform::SetLastErrorForPath(err, native);
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFile(LPCSTR path) {
    std::string native = platform::MapPath(path);
    if (native.empty()) return FALSE;
    // unlink looks at the permissions of the folder, not of the file, so it would remove a
    // read-only file without complaint. lstat judges a symbolic link by itself, so a link to a
    // folder can be deleted. If lstat fails, unlink below reports the reason.
    struct stat st;
    if (lstat(native.c_str(), &st) == 0 &&
        (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)))) {
        SetLastError(ERROR_ACCESS_DENIED);  // a folder, or a read-only file
        return FALSE;
    }
    if (unlink(native.c_str()) != 0) {
        platform::SetLastErrorForPath(errno, native);
        return FALSE;
    }
    return TRUE;
}

// Moves across file systems by copying, but does not replace an existing target.
BOOL MoveFile(LPCSTR existingPath, LPCSTR newPath) {
    return MoveFileEx(existingPath, newPath, MOVEFILE_COPY_ALLOWED);
}

BOOL MoveFileEx(LPCSTR existingPath, LPCSTR newPath, DWORD flags) {
    if (!newPath || (flags & MOVEFILE_DELAY_UNTIL_REBOOT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string src = platform::MapPath(existingPath);
    if (src.empty()) return FALSE;
    std::string dst = platform::MapPath(newPath);
    if (dst.empty()) return FALSE;
    // lstat is used because rename moves a symbolic link itself and not what it points to.
    struct stat srcStat;
    if (lstat(src.c_str(), &srcStat) != 0) {
        platform::SetLastErrorForPath(errno, src);
        return FALSE;
    }
    struct stat dstStat;
    bool dstExists = lstat(dst.c_str(), &dstStat) == 0;
    if (dstExists && dstStat.st_dev == srcStat.st_dev && dstStat.st_ino == srcStat.st_ino) {
        // The new name found the file itself ignoring case: this is a change of case, so the
        // new name is used exactly as given.
        std::string_view name = PathFindFileName(newPath);
        while (!name.empty() && (name.back() == '\\' || name.back() == '/')) name.remove_suffix(1);
        // Keeps the slash: "dir/readme" gives "dir/". Without a slash npos + 1 is 0 and the parent
        // is empty.
        std::string parent = dst.substr(0, dst.rfind('/') + 1);
        dst = parent + platform::GbkToUtf8(name);
        if (dst == src) return TRUE;
        // The exact spelling may belong to a different file than the one found ignoring case, so
        // existence is looked up again for the checks below.
        dstExists = lstat(dst.c_str(), &dstStat) == 0;
    }
    if (dstExists) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (S_ISDIR(dstStat.st_mode) || S_ISDIR(srcStat.st_mode) ||
            (S_ISREG(dstStat.st_mode) && !(dstStat.st_mode & S_IWUSR))) {
            SetLastError(ERROR_ACCESS_DENIED);  // never over a folder or a read-only file
            return FALSE;
        }
    }
    int rc;
    // With MOVEFILE_REPLACE_EXISTING, rename swaps the target in one step. Without it,
    // RENAME_NOREPLACE covers the time between the check above and the move, when another process
    // could create the target.
    if (flags & MOVEFILE_REPLACE_EXISTING) {
        rc = rename(src.c_str(), dst.c_str());
    } else {
        rc = renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // The file system cannot refuse to replace: the check above stands in.
            rc = rename(src.c_str(), dst.c_str());
        }
    }
    if (rc == 0) return TRUE;
    int err = errno;
    // rename cannot cross file systems, so a regular file is copied and then removed. Folders and
    // links are not copied and end with ERROR_NOT_SAME_DEVICE.
    if (err == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && S_ISREG(srcStat.st_mode)) {
        if (!CopyContents(src, dst, !(flags & MOVEFILE_REPLACE_EXISTING))) return FALSE;
        // If the source cannot be removed the call fails although the copy is complete, and both
        // files remain.
        if (unlink(src.c_str()) != 0) {
            platform::SetLastErrorForPath(errno, src);
            return FALSE;
        }
        return TRUE;
    }
    // ENOENT while the source still exists means that the target's folder is missing, so the error
    // is then worked out from dst and not from src.
    if (err == EEXIST)
        SetLastError(ERROR_ALREADY_EXISTS);
    else
        platform::SetLastErrorForPath(err, err == ENOENT && lstat(src.c_str(), &srcStat) == 0 ? dst : src);
    return FALSE;
}

BOOL CopyFile(LPCSTR existingPath, LPCSTR newPath, BOOL failIfExists) {
    std::string src = platform::MapPath(existingPath);
    if (src.empty()) return FALSE;
    std::string dst = platform::MapPath(newPath);
    if (dst.empty()) return FALSE;
    return CopyContents(src, dst, failIfExists != FALSE) ? TRUE : FALSE;
}

DWORD GetFileAttributes(LPCSTR path) {
    std::string native = platform::MapPath(path);
    if (native.empty()) return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    if (stat(native.c_str(), &st) != 0) {
        platform::SetLastErrorForPath(errno, native);
        return INVALID_FILE_ATTRIBUTES;
    }
    // The last component is passed along because the hidden attribute depends on the name, which
    // stat does not supply.
    return platform::AttributesFromStat(st, platform::NameOf(native).c_str());
}

BOOL SetFileAttributes(LPCSTR path, DWORD attributes) {
    std::string native = platform::MapPath(path);
    if (native.empty()) return FALSE;
    struct stat st;
    if (stat(native.c_str(), &st) != 0) {
        platform::SetLastErrorForPath(errno, native);
        return FALSE;
    }
    // Only the read-only attribute has an effect; other bits are accepted and ignored. Setting it
    // turns 0664 into 0444, while clearing it gives write access back to the owner alone, so 0444
    // becomes 0644.
    mode_t mode = st.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~static_cast<mode_t>(0222);
    else if (!(mode & S_IWUSR))
        mode |= S_IWUSR;
    // chmod is skipped when nothing changes, so a user who does not own the file still gets
    // success for a request that is already met.
    if (mode != (st.st_mode & 07777) && chmod(native.c_str(), mode) != 0) {
        SetLastError(platform::ErrnoToWin32(errno));
        return FALSE;
    }
    return TRUE;
}

// Sets the mode to exactly 0700, dropping whatever access group and others had. chmod follows
// symbolic links, so lstat is used to refuse a path that is itself one.
BOOL platform::MakeOwnerProgram(LPCSTR path) {
    std::string native = platform::MapPath(path);
    if (native.empty()) return FALSE;
    struct stat st;
    if (lstat(native.c_str(), &st) != 0) {
        platform::SetLastErrorForPath(errno, native);
        return FALSE;
    }
    if (!S_ISREG(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (chmod(native.c_str(), S_IRWXU) != 0) {
        SetLastError(platform::ErrnoToWin32(errno));
        return FALSE;
    }
    return TRUE;
}

// ---- C runtime ----

int _stat(const char* path, struct _stat* buffer) {
    // The flags choose the overflow checks: a 3 GB file fails with EOVERFLOW through _stat and
    // _stat32 but succeeds through _stat64 and _stati64.
    return FillStat(path, buffer, true, false);
}
int _stat32(const char* path, struct _stat32* buffer) {
    return FillStat(path, buffer, true, true);
}
int _stat64(const char* path, struct _stat64* buffer) {
    return FillStat(path, buffer, false, false);
}
int _stati64(const char* path, struct _stati64* buffer) {
    return FillStat(path, buffer, false, false);
}

int _access(const char* path, int mode) {
    // Modes 0, 2, 4 and 6 are accepted. Mode 0 asks whether the path exists, and 4 is answered the
    // same way, with no test of the read bits.
    if (!path || (mode & ~6)) {
        errno = EINVAL;
        return -1;
    }
    std::string native = platform::ToNativePath(path);
    if (native.empty()) {
        errno = ENOENT;
        return -1;
    }
    struct stat st;
    if (stat(native.c_str(), &st) != 0) return -1;
    // Write permission is the owner's write bit (the read-only attribute), as on Windows,
    // not what the current (possibly privileged) user could do.
    if ((mode & 2) && !(st.st_mode & S_IWUSR)) {
        errno = EACCES;
        return -1;
    }
    return 0;
}

// Like _mkdir and _rmdir below, it reports through errno and sets no last error itself. A null
// path and one that cannot be converted both end as ENOENT.
int _unlink(const char* path) {
    std::string native = path ? platform::ToNativePath(path) : std::string();
    if (native.empty()) {
        errno = ENOENT;
        return -1;
    }
    return unlink(native.c_str());
}

int _mkdir(const char* path) {
    std::string native = path ? platform::ToNativePath(path) : std::string();
    if (native.empty()) {
        errno = ENOENT;
        return -1;
    }
    return mkdir(native.c_str(), 0777);
}

int _rmdir(const char* path) {
    std::string native = path ? platform::ToNativePath(path) : std::string();
    if (native.empty()) {
        errno = ENOENT;
        return -1;
    }
    return rmdir(native.c_str());
}

FILE* _tfopen(const char* path, const char* mode) {
    return platform::OpenCFile(path, mode);
}

// The sharing argument is ignored: streams opened here take none of the share locks that
// CreateFile uses.
FILE* _fsopen(const char* path, const char* mode, int) {
    return platform::OpenCFile(path, mode);
}

errno_t fopen_s(FILE** file, const char* path, const char* mode) {
    if (!file) return EINVAL;
    *file = platform::OpenCFile(path, mode);
    // Relies on OpenCFile setting errno on each of its failure paths; a stale 0 here would read as
    // success.
    return *file ? 0 : errno;
}

// ---- handle-based file I/O ----

HANDLE CreateFile(LPCSTR path, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                  DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE) {
    // The range test relies on the five disposition constants being consecutive, from CREATE_NEW
    // to TRUNCATE_EXISTING.
    if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // With neither kind of access the file is still opened, but the handle serves for queries such
    // as size and times: ReadFile and WriteFile refuse it, and it takes no share locks.
    bool wantRead = desiredAccess & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA);
    bool wantWrite = desiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA);
    if (creationDisposition == TRUNCATE_EXISTING && !wantWrite) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string native = platform::MapPath(path);
    if (native.empty()) return INVALID_HANDLE_VALUE;

    bool folderAllowed = flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS;
    // A read-only file being created can still be written through this handle, because the mode
    // governs later opens and not the one that creates the file.
    mode_t createMode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    // A write handle is opened for reading too (the share locks need it); ReadFile still
    // refuses to read through a handle that was not asked for reading.
    int accessFlags = wantWrite ? O_RDWR : O_RDONLY;
    if (!wantWrite && !wantRead) accessFlags = O_RDONLY;
    // With append access alone, O_APPEND sends each write to the end of the file wherever the
    // position stands. Plain write access as well turns this off.
    if ((desiredAccess & FILE_APPEND_DATA) &&
        !(desiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA)))
        accessFlags |= O_APPEND;

    // Returns with errno from the last open attempted, which the code below uses to choose its
    // next step.
    auto openWith = [&](int extra) {
        int fd = open(native.c_str(), accessFlags | O_CLOEXEC | extra, createMode);
        // The file may be writable but not readable. As the caller did not ask to read, a
        // write-only descriptor will do, though HoldByte cannot place its read locks through it.
        if (fd < 0 && errno == EACCES && wantWrite && !wantRead) {
            fd = open(native.c_str(), (accessFlags & ~O_RDWR) | O_WRONLY | O_CLOEXEC | extra, createMode);
        }
        // A folder that refuses the requested flags is opened plainly for reading, provided the
        // caller allowed folders and does not want to write.
        if (fd < 0 && errno == EISDIR && folderAllowed && !wantWrite) {
            fd = open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        return fd;
    };

    int fd = -1;
    bool existed = false;
    switch (creationDisposition) {
        case CREATE_NEW:
            fd = openWith(O_CREAT | O_EXCL);
            break;
        case CREATE_ALWAYS:
        case OPEN_ALWAYS:
            // Exclusive creation is tried first because a single open with O_CREAT would not tell
            // whether the file was already there. That answer decides the truncation, the
            // read-only check and the reported ERROR_ALREADY_EXISTS. The attempts are limited in
            // case another process keeps creating and deleting the file.
            for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
                fd = openWith(O_CREAT | O_EXCL);
                if (fd >= 0 || errno != EEXIST) break;
                fd = openWith(0);
                existed = fd >= 0;
                if (fd < 0 && errno != ENOENT) break;  // ENOENT: removed in between, try again
            }
            break;
        // OPEN_EXISTING and TRUNCATE_EXISTING both open without creating. The truncation itself
        // waits until the share check has passed.
        default:
            fd = openWith(0);
            existed = fd >= 0;
            break;
    }
    if (fd < 0) {
        int err = errno;
        if (err == EEXIST && creationDisposition == CREATE_NEW)
            SetLastError(ERROR_FILE_EXISTS);
        else
            platform::SetLastErrorForPath(err, native);
        return INVALID_HANDLE_VALUE;
    }

    struct stat st;
    // open with O_RDONLY accepts a folder, so one that the caller did not allow is rejected here.
    if (fstat(fd, &st) != 0 || (S_ISDIR(st.st_mode) && !folderAllowed)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Limited to files that existed before: one just created with the read-only attribute must
    // stay writable through this handle.
    if (existed && wantWrite && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) {
        // The read-only attribute holds whoever asks, as on Windows.
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Folders and handles without read or write access take no part in share modes.
    if (!S_ISDIR(st.st_mode) && (wantRead || wantWrite) &&
        !ApplyShareMode(fd, wantRead, wantWrite, shareMode)) {
        close(fd);
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    // Truncating comes after the share check so that a refused open cannot wipe a file someone
    // else is using. This is also why O_TRUNC is not passed to open.
    if (existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING) &&
        ftruncate(fd, 0) != 0) {
        int err = errno;
        close(fd);
        SetLastError(platform::ErrnoToWin32(err));
        return INVALID_HANDLE_VALUE;
    }

    // The descriptor passes to the object here. The failure paths above had to close it
    // themselves.
    auto object = std::make_shared<FileObject>(fd, wantRead, wantWrite, native);
    if (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) object->SetDeleteOnClose(true);
    HANDLE handle = platform::RegisterHandle(std::move(object));
    bool reportExisting =
        existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
    // Set last, so that nothing above overwrites it. A valid handle together with
    // ERROR_ALREADY_EXISTS tells the caller that the file was there before.
    SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

namespace {

enum class Transfer { Read, Write };

// The open file behind a ReadFile or WriteFile call, positioned at the overlapped offset when
// one is given. Null with the last error set when the handle is not a file open for that
// direction, the buffer is missing for a non-zero count, or the seek fails. The caller holds the
// object for the whole transfer so that a CloseHandle on another thread cannot close the
// descriptor under it.
std::shared_ptr<FileObject> BeginTransfer(HANDLE file, Transfer direction, const void* buffer, DWORD count,
                                          const OVERLAPPED* overlapped) {
    auto object = LookupFile(file);
    if (!object) return nullptr;
    // The request is checked, not the descriptor, since a handle asked for writing alone usually
    // has a descriptor that could read as well.
    if (!(direction == Transfer::Read ? object->CanRead() : object->CanWrite())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (!buffer && count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (overlapped) {
        // OffsetHigh 1 with Offset 0 gives 4294967296. The high half is widened first so that the
        // shift keeps it.
        off_t at =
            static_cast<off_t>((static_cast<uint64_t>(overlapped->OffsetHigh) << 32) | overlapped->Offset);
        // This moves the handle's own position, so a later call without OVERLAPPED continues where
        // this transfer ends. The transfer itself is still synchronous.
        if (lseek(object->Descriptor(), at, SEEK_SET) < 0) {
            SetLastError(platform::ErrnoToWin32(errno));
            return nullptr;
        }
    }
    return object;
}

}  // namespace

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
    // Cleared first so that the early failures below leave a count of 0 and not an old value.
    if (bytesRead) *bytesRead = 0;
    auto object = BeginTransfer(file, Transfer::Read, buffer, bytesToRead, overlapped);
    if (!object) return FALSE;
    int fd = object->Descriptor();
    // A regular file is read up to the count; a pipe or terminal returns what it has.
    struct stat st;
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    auto* p = static_cast<char*>(buffer);
    DWORD done = 0;
    while (done < bytesToRead) {
        ssize_t n = read(fd, p + done, bytesToRead - done);
        // End of file is not an error: asking for 100 bytes with 40 left returns TRUE and 40, and
        // the next call returns TRUE and 0.
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // Bytes that arrived before the error are still counted, and the file position has
            // moved past them.
            if (bytesRead) *bytesRead = done;
            SetLastError(platform::ErrnoToWin32(errno));
            return FALSE;
        }
        done += static_cast<DWORD>(n);
        if (!regular) break;
    }
    if (bytesRead) *bytesRead = done;
    if (overlapped) overlapped->InternalHigh = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped) {
    if (bytesWritten) *bytesWritten = 0;
    auto object = BeginTransfer(file, Transfer::Write, buffer, bytesToWrite, overlapped);
    if (!object) return FALSE;
    int fd = object->Descriptor();
    const auto* p = static_cast<const char*>(buffer);
    DWORD done = 0;
    // Loops until everything is written, since write may take part of the data, for example on a
    // pipe. On an error the count says how much went out before it.
    while (done < bytesToWrite) {
        ssize_t n = write(fd, p + done, bytesToWrite - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (bytesWritten) *bytesWritten = done;
            SetLastError(platform::ErrnoToWin32(errno));
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (bytesWritten) *bytesWritten = done;
    if (overlapped) overlapped->InternalHigh = done;
    return TRUE;
}

namespace {

// Works out an absolute target before moving, so the refusals for a bad method or a negative
// target leave the position as it was. *newPosition is set on success only.
bool Seek(const std::shared_ptr<FileObject>& object, int64_t distance, DWORD moveMethod,
          int64_t* newPosition) {
    int fd = object->Descriptor();
    int64_t base = 0;
    if (moveMethod == FILE_CURRENT) {
        base = lseek(fd, 0, SEEK_CUR);
    } else if (moveMethod == FILE_END) {
        struct stat st;
        // The size comes from fstat, so the position is not moved just to find the end.
        base = fstat(fd, &st) == 0 ? st.st_size : -1;
    } else if (moveMethod != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (base < 0) {
        SetLastError(platform::ErrnoToWin32(errno));
        return false;
    }
    int64_t target = base + distance;
    // From base 10 a distance of -20 gives -10, which is refused. A target past the end is
    // allowed, and the file does not grow until something is written there or SetEndOfFile is
    // called.
    if ((distance < 0 && target > base) || target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return false;
    }
    if (lseek(fd, target, SEEK_SET) < 0) {
        SetLastError(platform::ErrnoToWin32(errno));
        return false;
    }
    *newPosition = target;
    return true;
}

}  // namespace

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
    auto object = LookupFile(file);
    if (!object) return INVALID_SET_FILE_POINTER;
    // With distanceHigh the low half counts as unsigned: high 0 and low -1 mean 4294967295
    // forward. The cast to uint32_t stops the sign of the low half from filling the high one.
    // Without distanceHigh, -1 is one byte back.
    int64_t move =
        distanceHigh
            ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                   static_cast<uint32_t>(distance))
            : static_cast<int64_t>(distance);
    int64_t position = 0;
    if (!Seek(object, move, moveMethod, &position)) return INVALID_SET_FILE_POINTER;
    if (distanceHigh) *distanceHigh = static_cast<LONG>(position >> 32);
    SetLastError(ERROR_SUCCESS);  // callers tell a position of 0xFFFFFFFF from failure this way
    return static_cast<DWORD>(position & 0xFFFFFFFF);
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod) {
    auto object = LookupFile(file);
    if (!object) return FALSE;
    int64_t position = 0;
    if (!Seek(object, distance.QuadPart, moveMethod, &position)) return FALSE;
    if (newPosition) newPosition->QuadPart = position;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE file) {
    auto object = LookupFile(file);
    if (!object) return FALSE;
    if (!object->CanWrite()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The file is cut or extended at the current position, so callers seek first. The added part
    // reads as zeros, and the position itself does not change.
    off_t position = lseek(object->Descriptor(), 0, SEEK_CUR);
    if (position < 0 || ftruncate(object->Descriptor(), position) != 0) {
        SetLastError(platform::ErrnoToWin32(errno));
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
    auto object = LookupFile(file);
    if (!object) return INVALID_FILE_SIZE;
    struct stat st;
    if (fstat(object->Descriptor(), &st) != 0) {
        SetLastError(platform::ErrnoToWin32(errno));
        return INVALID_FILE_SIZE;
    }
    auto size = static_cast<uint64_t>(st.st_size);
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    // The low half of a valid size can equal INVALID_FILE_SIZE, so callers need a cleared last
    // error to tell the two apart.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFF);
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
    auto object = LookupFile(file);
    if (!object) return FALSE;
    struct stat st;
    // size is tested first, so a null pointer skips fstat and gets ERROR_INVALID_PARAMETER instead
    // of an old errno.
    if (!size || fstat(object->Descriptor(), &st) != 0) {
        SetLastError(size ? platform::ErrnoToWin32(errno) : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size->QuadPart = st.st_size;
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
    auto object = LookupFile(file);
    if (!object) return FALSE;
    // fsync gives EINVAL for things that cannot be synchronised, such as a pipe; there is nothing
    // to flush then, so it counts as success.
    if (fsync(object->Descriptor()) != 0 && errno != EINVAL) {
        SetLastError(platform::ErrnoToWin32(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
    auto object = LookupFile(file);
    if (!object) return FALSE;
    // statx is used because plain stat has no birth time. AT_EMPTY_PATH makes it describe the
    // descriptor itself.
    struct statx sx;
    if (statx(object->Descriptor(), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        SetLastError(platform::ErrnoToWin32(errno));
        return FALSE;
    }
    auto toTimespec = [](const statx_timestamp& t) {
        timespec ts;
        ts.tv_sec = t.tv_sec;
        ts.tv_nsec = t.tv_nsec;
        return ts;
    };
    // Not every file system records a birth time. When stx_mask shows that it is absent, the time
    // of the last status change stands in.
    if (creation)
        *creation =
            platform::UnixToFileTime(toTimespec((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime));
    if (lastAccess) *lastAccess = platform::UnixToFileTime(toTimespec(sx.stx_atime));
    if (lastWrite) *lastWrite = platform::UnixToFileTime(toTimespec(sx.stx_mtime));
    return TRUE;
}

BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess,
                 const FILETIME* lastWrite) {
    (void)creation;
    // The creation time is accepted but ignored, as futimens sets just the access and modification
    // times.
    auto object = LookupFile(file);
    if (!object) return FALSE;
    auto convert = [](const FILETIME* ft) {
        timespec ts;
        // A null pointer or an all-zero FILETIME leaves that time as it is: UTIME_OMIT tells
        // futimens to skip it, and tv_sec is then not used.
        if (!ft || (ft->dwLowDateTime == 0 && ft->dwHighDateTime == 0)) {
            ts.tv_sec = 0;
            ts.tv_nsec = UTIME_OMIT;
        } else {
            ts = platform::FileTimeToUnix(*ft);
        }
        return ts;
    };
    // futimens expects the access time first and the modification time second.
    timespec times[2] = {convert(lastAccess), convert(lastWrite)};
    if (futimens(object->Descriptor(), times) != 0) {
        SetLastError(platform::ErrnoToWin32(errno));
        return FALSE;
    }
    return TRUE;
}
