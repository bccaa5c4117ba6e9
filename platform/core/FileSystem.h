#pragma once
// The Win32 and C-runtime file functions the system calls, over the native file system.
//
// Every path argument is a Windows-style GBK path, mapped by platform::ToNativePath (see
// Path.h): '\\' separators, relative to the program folder, case-insensitive per component.
// Failures return what Windows returns and set the last error to the Windows code.
//
// Handles from CreateFile are kernel objects (KernelObject.h): CloseHandle ends them. Share
// modes are honoured between handles of this and other processes with advisory locks on
// the open file: a handle that denies writing makes a later GENERIC_WRITE open fail with
// ERROR_SHARING_VIOLATION and the other way round (the same for reading). Openers that do not
// go through CreateFile (fopen, other programs) are not held back, and a file open
// elsewhere can still be deleted or renamed, which Windows would refuse.

#include "platform/core/KernelObject.h"
#include "platform/core/Mbcs.h"
#include "platform/core/WinDef.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <sys/stat.h>

// ---- access, share, creation and attribute constants ----
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD GENERIC_EXECUTE = 0x20000000;
constexpr DWORD GENERIC_ALL = 0x10000000;
constexpr DWORD FILE_READ_DATA = 0x0001;
constexpr DWORD FILE_WRITE_DATA = 0x0002;
constexpr DWORD FILE_APPEND_DATA = 0x0004;

constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD FILE_SHARE_DELETE = 0x00000004;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100;
constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;
constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000;
constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;
constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;
constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x00000002;
constexpr DWORD MOVEFILE_DELAY_UNTIL_REBOOT = 0x00000004;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x00000008;

// File error codes beyond the common ones of WinDef.h.
constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
constexpr DWORD ERROR_LOCK_VIOLATION = 33;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_DIRECTORY = 267;

// Overlapped I/O is not supported: the structure exists for the signatures, and a non-null
// argument reads or writes at its offset, synchronously.
struct OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;

namespace platform {

// The Windows error code for an errno value (ERROR_ACCESS_DENIED for EACCES, ...).
DWORD ErrnoToWin32(int err);

// The last error for a failed operation on path: ERROR_PATH_NOT_FOUND instead of
// ERROR_FILE_NOT_FOUND when the folder itself is missing. Sets it and returns it.
DWORD SetLastErrorForPath(int err, const std::string& nativePath);

// FILETIME (100 ns since 1601-01-01 UTC) <-> Unix time.
FILETIME UnixToFileTime(const timespec& t);
timespec FileTimeToUnix(const FILETIME& ft);

// Windows attributes of a native file: DIRECTORY, READONLY (no owner write permission),
// HIDDEN (a name starting with '.'), NORMAL when none of them applies.
DWORD AttributesFromStat(const struct stat& st, const char* name);

// Opens a file for C-style I/O with a Windows path; the mode is fopen's ('t' is dropped,
// 'b' kept). NULL and the last error (and errno) on failure.
FILE* OpenCFile(const char* windowsPath, const char* mode);

// The object behind a CreateFile handle: an open native descriptor and the access it was
// opened with. Other handle kinds that read and write through a descriptor (pipes) can use it
// so that ReadFile and WriteFile work on them.
class FileObject : public KernelObject {
public:
    // Takes ownership of fd.
    FileObject(int fd, bool canRead, bool canWrite, std::string nativePath = {});
    ~FileObject() override;

    int Descriptor() const { return m_fd; }
    bool CanRead() const { return m_canRead; }
    bool CanWrite() const { return m_canWrite; }
    const std::string& NativePath() const { return m_nativePath; }
    // Removes the file when the last reference goes (FILE_FLAG_DELETE_ON_CLOSE).
    void SetDeleteOnClose(bool on) { m_deleteOnClose = on; }

private:
    int m_fd;
    bool m_canRead;
    bool m_canWrite;
    bool m_deleteOnClose = false;
    std::string m_nativePath;
};

// The native descriptor of a CreateFile handle, or -1.
int FileDescriptor(HANDLE file);

}  // namespace platform

// ---- folders and whole files ----
BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES attributes);
BOOL RemoveDirectory(LPCSTR path);
// Fails with ERROR_ACCESS_DENIED for a folder or a read-only file.
BOOL DeleteFile(LPCSTR path);
// Fails with ERROR_ALREADY_EXISTS when newPath exists. Moves across file systems.
BOOL MoveFile(LPCSTR existingPath, LPCSTR newPath);
// MOVEFILE_REPLACE_EXISTING replaces a file (never a folder or a read-only file);
// MOVEFILE_COPY_ALLOWED copies and
// deletes across file systems. A null newPath or MOVEFILE_DELAY_UNTIL_REBOOT is not supported.
BOOL MoveFileEx(LPCSTR existingPath, LPCSTR newPath, DWORD flags);
// Copies bytes, permission bits and the modification time. Copying a file onto itself fails
// with ERROR_SHARING_VIOLATION (it would otherwise truncate the only copy), onto a read-only
// file with ERROR_ACCESS_DENIED.
BOOL CopyFile(LPCSTR existingPath, LPCSTR newPath, BOOL failIfExists);
DWORD GetFileAttributes(LPCSTR path);
// READONLY removes every write permission, its absence gives the owner write permission back;
// the other attributes have no native form and are accepted without effect.
BOOL SetFileAttributes(LPCSTR path, DWORD attributes);

namespace platform {
// Makes a regular file (not a link) a program only its owner may read, write and run (0700),
// for a downloaded program that has been verified. FALSE with the last error otherwise.
BOOL MakeOwnerProgram(LPCSTR path);
}  // namespace platform

// ---- C runtime ----
// Windows' struct _stat (64-bit times, 32-bit size), _stat32 (32-bit both) and _stat64 (64-bit
// both). The time members are st_atim/st_mtim/st_ctim holding tv_sec, so that the C library's
// st_mtime (a macro for st_mtim.tv_sec) reads them as it reads the native structure.
#define MK_DECLARE_STAT(name, TimeT, SizeT) \
    struct name {                           \
        struct Time {                       \
            TimeT tv_sec;                   \
        };                                  \
        unsigned int st_dev;                \
        unsigned short st_ino;              \
        unsigned short st_mode;             \
        short st_nlink;                     \
        short st_uid;                       \
        short st_gid;                       \
        unsigned int st_rdev;               \
        SizeT st_size;                      \
        Time st_atim;                       \
        Time st_mtim;                       \
        Time st_ctim;                       \
    }
MK_DECLARE_STAT(_stat, int64_t, int32_t);
MK_DECLARE_STAT(_stat32, int32_t, int32_t);
MK_DECLARE_STAT(_stat64, int64_t, int64_t);
MK_DECLARE_STAT(_stati64, int64_t, int64_t);
#undef MK_DECLARE_STAT
int _stat(const char* path, struct _stat* buffer);
int _stat32(const char* path, struct _stat32* buffer);
int _stat64(const char* path, struct _stat64* buffer);
int _stati64(const char* path, struct _stati64* buffer);
constexpr unsigned short _S_IFMT = 0xF000;
constexpr unsigned short _S_IFDIR = 0x4000;
constexpr unsigned short _S_IFREG = 0x8000;
constexpr unsigned short _S_IREAD = 0x0100;
constexpr unsigned short _S_IWRITE = 0x0080;

// mode: 0 exists, 2 writable, 4 readable, 6 both. 0 or -1 (errno set).
int _access(const char* path, int mode);
int _unlink(const char* path);
int _mkdir(const char* path);
int _rmdir(const char* path);
FILE* _tfopen(const char* path, const char* mode);
FILE* _fsopen(const char* path, const char* mode, int shareFlag);
errno_t fopen_s(FILE** file, const char* path, const char* mode);

// ---- handle-based file I/O ----
// Write access to an existing read-only file (no owner write permission) fails with
// ERROR_ACCESS_DENIED whatever the user's privileges, as the read-only attribute does.
HANDLE CreateFile(LPCSTR path, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                  DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod);
BOOL SetEndOfFile(HANDLE file);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
BOOL FlushFileBuffers(HANDLE file);
// The creation time is the birth time where the file system records it, else the change time.
BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite);
// Null arguments leave that time unchanged; the creation time cannot be set and is ignored.
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess,
                 const FILETIME* lastWrite);
