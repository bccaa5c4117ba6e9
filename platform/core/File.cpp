/*
 * Gives file access in three layers: exceptions that carry a cause and a Windows error code, files
 * over a handle or a C stream, and an archive that turns values into bytes. Open flags are
 * translated into CreateFile arguments; a stream file opens that handle first, then builds its
 * stream on a duplicate descriptor. Failures in the calls beneath become a cause through one
 * mapping function and are thrown as heap objects, while Open returns FALSE instead. One ownership
 * flag decides whether closing and destruction release the handle and the stream. An archive
 * borrows its file, which must stay alive until the archive is closed or destroyed.
 */
#include "platform/core/File.h"

#include "platform/core/CodePage.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- exceptions ----

namespace platform {
// Null until something installs a reporter; CException::ReportError then falls back to stderr.
ExceptionReporterFn g_exceptionReporter = nullptr;
}  // namespace platform

// An exception built on the stack with the default flag must not come here, because delete this
// would free memory that new never supplied. The object is gone after a deleting call, so copy
// what you need from it first.
void CException::Delete() {
    if (m_bAutoDelete) delete this;
}

// The base class has no text, but it still terminates the buffer, so a caller that ignores the
// FALSE result reads an empty string.
BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError && nMaxError > 0) lpszError[0] = '\0';
    return FALSE;
}

// The virtual GetErrorMessage supplies the text, so derived classes need not override this.
// Without a reporter, the text is printed only when MKTDESK_DEBUG is set and not empty, after
// conversion from GBK to UTF-8.
int CException::ReportError(UINT nType, UINT) {
    char message[512];
    if (!GetErrorMessage(message, sizeof(message))) std::strcpy(message, "未知错误。");
    if (platform::g_exceptionReporter) return platform::g_exceptionReporter(message, nType);
    if (const char* debug = std::getenv("MKTDESK_DEBUG"); debug && *debug)
        std::fprintf(stderr, "%s\n", platform::GbkToUtf8(message).c_str());
    return 1;  // IDOK
}

namespace {

// The size includes the terminating NUL, so a size of 5 copies at most 4 bytes. A null buffer or a
// zero size leaves the output untouched.
void CopyMessage(const CString& text, LPSTR out, UINT size) {
    if (!out || size == 0) return;
    lstrcpyn(out, text, static_cast<int>(size));
}

}  // namespace

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

// Several Windows codes share one cause, so the mapping cannot be reversed; keep m_lOsError when
// the exact code matters. Unlisted codes, including the default -1 (0xFFFFFFFF after the cast),
// give genericException.
int CFileException::OsErrorToException(LONG lOsError) {
    switch (static_cast<DWORD>(lOsError)) {
        case ERROR_SUCCESS:
            return none;
        case ERROR_FILE_NOT_FOUND:
            return fileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
            return badPath;
        case ERROR_TOO_MANY_OPEN_FILES:
            return tooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return accessDenied;
        case ERROR_INVALID_HANDLE:
            return invalidFile;
        case ERROR_NEGATIVE_SEEK:
            return badSeek;
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
            return hardIO;
        case ERROR_SHARING_VIOLATION:
            return sharingViolation;
        case ERROR_LOCK_VIOLATION:
            return lockViolation;
        case ERROR_DISK_FULL:
            return diskFull;
        case ERROR_HANDLE_EOF:
            return endOfFile;
        default:
            return genericException;
    }
}

// Builds the exception without a file name, so the result is the bare sentence with no "name: " in
// front. ERROR_DISK_FULL, for example, becomes cause 13 and picks the text at index 13.
CString FileErrorText(DWORD osError) {
    const CFileException error(CFileException::OsErrorToException(static_cast<LONG>(osError)),
                               static_cast<LONG>(osError));
    char text[128];
    error.GetErrorMessage(text, sizeof text);
    return text;
}

// Code 0 throws as well, with cause none, so callers must test for failure before calling.
void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
    throw new CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    // Indexed by the cause enum, so the texts must stay in the same order as the enumerators:
    // accessDenied is 5 and selects the sixth entry.
    static const char* const kTexts[] = {
        "没有错误。",          "发生未知错误。", "找不到文件。",       "路径无效。", "打开的文件过多。",
        "拒绝访问。",          "文件句柄无效。", "不能删除当前目录。", "目录已满。", "文件定位错误。",
        "硬件输入/输出错误。", "共享冲突。",     "锁定冲突。",         "磁盘已满。", "已到文件末尾。",
    };
    // A cause outside the table, such as -1 or 15, gets the unknown-error text at index 1 instead
    // of reading past the array.
    const char* text =
        m_cause >= 0 && m_cause < static_cast<int>(std::size(kTexts)) ? kTexts[m_cause] : kTexts[1];
    CString message;
    if (m_strFileName.IsEmpty())
        message = text;
    else
        message.Format("%s: %s", m_strFileName.GetString(), text);
    CopyMessage(message, lpszError, nMaxError);
    return TRUE;
}

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName) {}

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    // Follows the order of CArchiveException's own enum, which differs from the file causes:
    // endOfFile is 3 here but 14 there. The stored file name is not part of this message.
    static const char* const kTexts[] = {
        "没有错误。",         "发生未知错误。", "试图写入只读存档。",   "已到存档末尾。",
        "试图读取只写存档。", "存档格式错误。", "存档中有意外的对象。", "存档的版本不受支持。",
    };
    const char* text =
        m_cause >= 0 && m_cause < static_cast<int>(std::size(kTexts)) ? kTexts[m_cause] : kTexts[1];
    CopyMessage(CString(text), lpszError, nMaxError);
    return TRUE;
}

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
    throw new CArchiveException(cause, lpszArchiveName);
}

// ---- CFile ----

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// GetFullPathName returns 0 on failure and the needed size when the buffer is too small. In both
// cases the name is kept as it was given.
CString FullPath(LPCTSTR name) {
    char buffer[MAX_PATH * 2];
    DWORD n = GetFullPathName(name, sizeof(buffer), buffer, nullptr);
    return n > 0 && n < sizeof(buffer) ? CString(buffer) : CString(name);
}

// Fills the caller's exception object instead of throwing, which is how Open reports failure; a
// null pError means the caller wants no details.
void FillError(CFileException* pError, DWORD osError, LPCTSTR name) {
    if (!pError) return;
    pError->m_lOsError = static_cast<LONG>(osError);
    pError->m_cause = CFileException::OsErrorToException(static_cast<LONG>(osError));
    pError->m_strFileName = name;
}

// CreateFile arguments for CFile open flags.
void TranslateFlags(UINT flags, DWORD* access, DWORD* share, DWORD* creation) {
    // The low two bits hold the access mode. For 0x1041 they are 1, giving GENERIC_WRITE; the
    // share bits are 0x40, so others may read and write; modeCreate without modeNoTruncate gives
    // CREATE_ALWAYS.
    switch (flags & 3) {
        case CFile::modeWrite:
            *access = GENERIC_WRITE;
            break;
        case CFile::modeReadWrite:
            *access = GENERIC_READ | GENERIC_WRITE;
            break;
        default:
            *access = GENERIC_READ;
            break;
    }
    switch (flags & 0x70) {
        case CFile::shareExclusive:
            *share = 0;
            break;
        case CFile::shareDenyRead:
            *share = FILE_SHARE_WRITE;
            break;
        case CFile::shareDenyNone:
            *share = FILE_SHARE_READ | FILE_SHARE_WRITE;
            break;
        default:
            *share = FILE_SHARE_READ;
            break;  // shareDenyWrite and shareCompat
    }
    // modeNoTruncate has an effect only together with modeCreate; without modeCreate the file must
    // already exist.
    if (flags & CFile::modeCreate)
        *creation = (flags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    else
        *creation = OPEN_EXISTING;
}

}  // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// The ownership flag stays FALSE, so Close and Abort merely forget this handle and the caller
// remains responsible for closing it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

// Open fills a local exception, and a separate heap object is then thrown with the same details,
// because catchers call Delete() on what they receive.
CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CFile() {
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

// Virtual calls in a destructor stop at this class, so this runs CFile::Abort; a derived class
// must release its own resources in its own destructor.
CFile::~CFile() {
    if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

// Reopening first closes a handle this object owns, whereas a borrowed one is just dropped. On
// failure the object holds no handle.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
    m_hFile = hFileNull;
    if (!lpszFileName || !*lpszFileName) {
        FillError(pError, ERROR_PATH_NOT_FOUND, lpszFileName);
        // Sets the last error too, so a caller that passed no pError can still find the reason.
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // The absolute path is stored before the open is tried, so that a failure can report it.
    m_strFileName = FullPath(lpszFileName);
    DWORD access, share, creation;
    TranslateFlags(nOpenFlags, &access, &share, &creation);
    HANDLE handle =
        CreateFile(lpszFileName, access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        FillError(pError, GetLastError(), m_strFileName);
        return FALSE;
    }
    m_hFile = handle;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

// Must directly follow the failed call, since another system call in between could replace the
// last error.
void CFile::ThrowLastError() const {
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

// A short count means the end of the file was near, and 0 means it was reached; neither throws.
UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (nCount == 0) return 0;
    DWORD read = 0;
    if (!ReadFile(m_hFile, lpBuf, nCount, &read, nullptr)) ThrowLastError();
    return read;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    DWORD written = 0;
    if (!WriteFile(m_hFile, lpBuf, nCount, &written, nullptr)) ThrowLastError();
    // A write that succeeds but stores fewer bytes than asked is reported as a full disk, so a
    // normal return means all nCount bytes were accepted.
    if (written != nCount)
        AfxThrowFileException(CFileException::diskFull, static_cast<LONG>(ERROR_DISK_FULL), m_strFileName);
}

// The SeekPosition values 0, 1 and 2 equal FILE_BEGIN, FILE_CURRENT and FILE_END, so nFrom passes
// through unconverted.
ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    LARGE_INTEGER distance;
    distance.QuadPart = lOff;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(m_hFile, distance, &position, nFrom)) ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size)) ThrowLastError();
    return static_cast<ULONGLONG>(size.QuadPart);
}

// SetEndOfFile cuts or extends at the current position, hence the seek first. The position is left
// at the new end.
void CFile::SetLength(ULONGLONG dwNewLen) {
    Seek(static_cast<LONGLONG>(dwNewLen), begin);
    if (!SetEndOfFile(m_hFile)) ThrowLastError();
}

// Moving by zero from the current position changes nothing and returns where the handle stands.
ULONGLONG CFile::GetPosition() const {
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(m_hFile, zero, &position, current)) ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

void CFile::Flush() {
    if (m_hFile == hFileNull) return;
    if (!FlushFileBuffers(m_hFile)) ThrowLastError();
}

// The error is saved at once and thrown only after the members are reset, so the object is closed
// even when this throws. The name is already cleared by then, so the exception carries none.
void CFile::Close() {
    bool failed = false;
    DWORD error = 0;
    if (m_hFile != hFileNull && m_bCloseOnDelete) {
        failed = !CloseHandle(m_hFile);
        error = GetLastError();
    }
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (failed) CFileException::ThrowOsError(static_cast<LONG>(error));
}

void CFile::Abort() {
    if (m_hFile != hFileNull && m_bCloseOnDelete) CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CString CFile::GetFileName() const {
    return CString(PathFindFileName(m_strFileName.GetString()));
}

// PathFindExtension points at the last dot, or at the terminator when there is none, so the
// difference is the title's length: "report.txt" gives 6 and "report".
CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    LPCSTR text = name.GetString();
    return name.Left(static_cast<int>(PathFindExtension(text) - text));
}

CString CFile::GetFilePath() const {
    return m_strFileName;
}

// Changes only the stored name. The file on disk and the open handle stay as they are, but
// GetStatus and later error messages use the new name.
void CFile::SetFilePath(LPCTSTR lpszNewName) {
    m_strFileName = lpszNewName;
}

namespace {

// Needs both calls: statx can report a birth time, while AttributesFromStat takes a struct stat.
BOOL FillStatus(const std::string& native, LPCTSTR fullName, CFileStatus& rStatus) {
    struct statx sx;
    if (statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        SetLastError(platform::ErrnoToWin32(errno));
        return FALSE;
    }
    struct stat st;
    if (stat(native.c_str(), &st) != 0) return FALSE;
    rStatus.m_mtime = CTime(static_cast<time_t>(sx.stx_mtime.tv_sec));
    rStatus.m_atime = CTime(static_cast<time_t>(sx.stx_atime.tv_sec));
    // Not every file system records a birth time; the mask tells whether it was filled in, and the
    // change time stands in when it was not.
    rStatus.m_ctime =
        CTime(static_cast<time_t>((sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec));
    rStatus.m_size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
    size_t slash = native.rfind('/');
    // Passes just the last path component: in "/a/b.txt" the slash is at 2, so the name starts at
    // 3.
    DWORD attributes =
        platform::AttributesFromStat(st, native.c_str() + (slash == std::string::npos ? 0 : slash + 1));
    // Windows marks a plain file with FILE_ATTRIBUTE_NORMAL (0x80), but CFile::normal is 0, so
    // that value is translated. Otherwise the low byte is kept, which covers the Attribute bits.
    rStatus.m_attribute = static_cast<BYTE>(attributes == FILE_ATTRIBUTE_NORMAL ? 0 : attributes & 0xFF);
    rStatus.m_padding = 0;
    lstrcpyn(rStatus.m_szFullName, fullName, MAX_PATH);
    return TRUE;
}

}  // namespace

// Asks about the stored path, not the open handle, so it reports whatever file has that name now.
BOOL CFile::GetStatus(CFileStatus& rStatus) const {
    if (m_strFileName.IsEmpty()) return FALSE;
    return FillStatus(platform::ToNativePath(m_strFileName.GetString()), m_strFileName, rStatus);
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
    if (!lpszFileName || !*lpszFileName) return FALSE;
    std::string native = platform::ToNativePath(lpszFileName);
    if (native.empty()) return FALSE;
    return FillStatus(native, FullPath(lpszFileName), rStatus);
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
    if (!MoveFile(lpszOldName, lpszNewName))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName) {
    if (!DeleteFile(lpszFileName))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
}

// ---- CStdioFile ----

CStdioFile::CStdioFile() : m_pStream(nullptr) {}

// The ownership flag stays FALSE, so neither Close nor Abort calls fclose on the caller's stream.
CStdioFile::CStdioFile(FILE* pOpenStream) : CFile(), m_pStream(pOpenStream) {}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_pStream(nullptr) {
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

// Closes the stream here because CFile's destructor would reach only CFile::Abort. Abort clears
// the ownership flag, so the base destructor then has nothing left to close.
CStdioFile::~CStdioFile() {
    if (m_bCloseOnDelete) Abort();
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_bCloseOnDelete) Abort();
    m_pStream = nullptr;
    // The handle gives the Windows opening rules (creation, sharing, errors); the stream is
    // made over a duplicate of its descriptor with the mode MFC would choose.
    if (!CFile::Open(lpszFileName, nOpenFlags & ~static_cast<UINT>(typeText), pError)) return FALSE;
    // Holds one letter, an optional '+' and the NUL. modeReadWrite alone gives "r+", modeCreate
    // with modeWrite gives "w", and modeCreate with modeReadWrite gives "w+". fdopen does not
    // truncate for "w"; CREATE_ALWAYS has already done that.
    char mode[4] = {};
    int n = 0;
    if (nOpenFlags & modeCreate)
        mode[n++] = (nOpenFlags & modeNoTruncate) ? 'a' : 'w';
    else if (nOpenFlags & modeWrite)
        mode[n++] = 'a';
    else
        mode[n++] = 'r';
    if ((mode[0] == 'r' && (nOpenFlags & modeReadWrite)) || (mode[0] != 'r' && !(nOpenFlags & modeWrite)))
        mode[n++] = '+';
    // fclose closes its descriptor and CloseHandle closes the handle's, so each needs its own;
    // sharing one would close it twice.
    int fd = dup(platform::FileDescriptor(m_hFile));
    FILE* stream = fd >= 0 ? fdopen(fd, mode) : nullptr;
    if (!stream) {
        // errno and the name are copied first: close may overwrite errno, and Abort empties
        // m_strFileName.
        int err = errno;
        if (fd >= 0) close(fd);
        CString name = m_strFileName;
        CFile::Abort();
        FillError(pError, platform::ErrnoToWin32(err), name);
        SetLastError(platform::ErrnoToWin32(err));
        return FALSE;
    }
    m_pStream = stream;
    return TRUE;
}

namespace {

// If errno was left at 0, EIO stands in, so the exception does not claim that no error occurred.
[[noreturn]] void ThrowErrno(int err, const CString& name) {
    CFileException::ThrowOsError(static_cast<LONG>(platform::ErrnoToWin32(err ? err : EIO)), name);
}

}  // namespace

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
    if (nCount == 0) return 0;
    if (!m_pStream)
        AfxThrowFileException(CFileException::invalidFile, static_cast<LONG>(ERROR_INVALID_HANDLE),
                              m_strFileName);
    size_t n = std::fread(lpBuf, 1, nCount, m_pStream);
    // Bytes already read are returned even if an error stopped the read; it throws only when
    // nothing arrived. The stream's error flag is cleared first, so a later read starts fresh, and
    // errno is saved before that.
    if (n == 0 && std::ferror(m_pStream)) {
        int err = errno;
        std::clearerr(m_pStream);
        ThrowErrno(err, m_strFileName);
    }
    return static_cast<UINT>(n);
}

// Success means the stream took the bytes, perhaps only into its buffer, so a full disk may first
// show up in Flush or Close.
void CStdioFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    if (!m_pStream)
        AfxThrowFileException(CFileException::invalidFile, static_cast<LONG>(ERROR_INVALID_HANDLE),
                              m_strFileName);
    if (std::fwrite(lpBuf, 1, nCount, m_pStream) != nCount) ThrowErrno(errno, m_strFileName);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
    if (!m_pStream)
        AfxThrowFileException(CFileException::invalidFile, static_cast<LONG>(ERROR_INVALID_HANDLE),
                              m_strFileName);
    // A value of nFrom other than current or end counts from the beginning.
    int whence = nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : SEEK_SET;
    if (fseeko(m_pStream, static_cast<off_t>(lOff), whence) != 0)
        AfxThrowFileException(CFileException::badSeek, static_cast<LONG>(ERROR_NEGATIVE_SEEK), m_strFileName);
    return static_cast<ULONGLONG>(ftello(m_pStream));
}

ULONGLONG CStdioFile::GetLength() const {
    if (!m_pStream)
        AfxThrowFileException(CFileException::invalidFile, static_cast<LONG>(ERROR_INVALID_HANDLE),
                              m_strFileName);
    // fstat sees only what has reached the system, so buffered bytes are pushed out first;
    // otherwise the length could come out short.
    std::fflush(m_pStream);
    struct stat st;
    if (fstat(fileno(m_pStream), &st) != 0) ThrowErrno(errno, m_strFileName);
    return static_cast<ULONGLONG>(st.st_size);
}

ULONGLONG CStdioFile::GetPosition() const {
    if (!m_pStream)
        AfxThrowFileException(CFileException::invalidFile, static_cast<LONG>(ERROR_INVALID_HANDLE),
                              m_strFileName);
    off_t position = ftello(m_pStream);
    if (position < 0) ThrowErrno(errno, m_strFileName);
    return static_cast<ULONGLONG>(position);
}

// Empties the C buffer into the system but, unlike CFile::Flush, does not ask for the data to be
// forced to disk.
void CStdioFile::Flush() {
    if (m_pStream && std::fflush(m_pStream) != 0) ThrowErrno(errno, m_strFileName);
}

// The stream goes first because fclose writes out its buffer. Its error is kept until CFile::Close
// has reset the object, and the name is copied since that call clears it.
void CStdioFile::Close() {
    int err = 0;
    if (m_pStream && m_bCloseOnDelete && std::fclose(m_pStream) != 0) err = errno ? errno : EIO;
    m_pStream = nullptr;
    CString name = m_strFileName;
    CFile::Close();
    if (err) ThrowErrno(err, name);
}

// fclose still tries to write buffered data, so Abort does not discard it; only the result is
// ignored.
void CStdioFile::Abort() {
    if (m_pStream && m_bCloseOnDelete) std::fclose(m_pStream);
    m_pStream = nullptr;
    CFile::Abort();
}

BOOL CStdioFile::ReadString(CString& rString) {
    rString.Empty();
    if (!m_pStream) return FALSE;
    std::string line;
    int c;
    // Tells an empty line from the end of the file: "\n" alone returns TRUE with an empty string,
    // and a last line without a line end still counts.
    bool any = false;
    while ((c = std::getc(m_pStream)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (!any) return FALSE;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    rString = std::move(line);
    return TRUE;
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
    if (!m_pStream || !lpsz || nMax == 0) return nullptr;
    if (!std::fgets(lpsz, static_cast<int>(nMax > 0x7FFFFFFF ? 0x7FFFFFFF : nMax), m_pStream)) {
        lpsz[0] = '\0';
        return nullptr;
    }
    size_t length = std::strlen(lpsz);
    // "ab\r\n" has length 4; index 2 becomes '\n' and index 3 the terminator, leaving "ab\n".
    if (length >= 2 && lpsz[length - 2] == '\r' && lpsz[length - 1] == '\n') {
        lpsz[length - 2] = '\n';
        lpsz[length - 1] = '\0';
    }
    return lpsz;
}

// Adds no line end of its own; the caller includes "\n" in the text.
void CStdioFile::WriteString(LPCTSTR lpsz) {
    if (!lpsz) AfxThrowFileException(CFileException::genericException, -1, m_strFileName);
    if (!m_pStream)
        AfxThrowFileException(CFileException::invalidFile, static_cast<LONG>(ERROR_INVALID_HANDLE),
                              m_strFileName);
    if (std::fputs(lpsz, m_pStream) == EOF) ThrowErrno(errno, m_strFileName);
}

// ---- CArchive ----

CArchive::CArchive(CFile* pFile, UINT nMode, int, void*) : m_pFile(pFile), m_nMode(nMode) {}

// Exceptions must not leave a destructor, so a failed flush is swallowed here. Call Close first
// when the caller needs to hear of it.
CArchive::~CArchive() {
    if (!m_closed && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Flush();
        } catch (CException* e) {
            e->Delete();
        }
    }
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
    if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly);
    if (nMax == 0 || !m_pFile) return 0;
    auto* p = static_cast<char*>(lpBuf);
    UINT done = 0;
    // One file read may return fewer bytes than asked, so it repeats until the buffer is full or a
    // read gives 0.
    while (done < nMax) {
        UINT n = m_pFile->Read(p + done, nMax - done);
        if (n == 0) break;
        done += n;
    }
    return done;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    if (!IsStoring()) AfxThrowArchiveException(CArchiveException::readOnly);
    if (nMax == 0 || !m_pFile) return;
    m_pFile->Write(lpBuf, nMax);
}

void CArchive::Flush() {
    // Writes go straight to the file; only a stream file holds bytes back.
    if (IsStoring() && m_pFile) {
        if (auto* stdio = dynamic_cast<CStdioFile*>(m_pFile)) stdio->Flush();
    }
}

// Detaches the file without closing it. If Flush throws, the archive stays attached and the
// destructor tries the flush again.
void CArchive::Close() {
    Flush();
    m_closed = true;
    m_pFile = nullptr;
}

// Skips the flush, but bytes already handed to the file are not taken back.
void CArchive::Abort() {
    m_closed = true;
    m_pFile = nullptr;
}

// Turns a short read into an exception, so the >> operators never return normally with a partly
// read value.
CArchive& CArchive::Get(void* p, UINT n) {
    if (Read(p, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
    return *this;
}

ULONGLONG CArchive::Remaining() const {
    if (!m_pFile) return 0;
    try {
        ULONGLONG length = m_pFile->GetLength();
        ULONGLONG position = m_pFile->GetPosition();
        // A position beyond the end counts as nothing left, which keeps the unsigned subtraction
        // from wrapping.
        return length > position ? length - position : 0;
    } catch (CException* e) {
        e->Delete();
        return ~0ULL;
    }
}

// Count 5 is written as 05, 300 as FF 2C 01, and 70000 as FF FF FF 70 11 01 00.
void CArchive::WriteCount(DWORD_PTR count) {
    if (count < 0xFF) {
        *this << static_cast<BYTE>(count);
        return;
    }
    *this << static_cast<BYTE>(0xFF);
    // The limit is 0xFFFE, not 0xFFFF, because operator>> reads that word as the UTF-16 mark; a
    // count of 65534 therefore takes the DWORD form.
    if (count < 0xFFFE) {
        *this << static_cast<WORD>(count);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    *this << static_cast<DWORD>(count);
}

DWORD_PTR CArchive::ReadCount() {
    BYTE b = 0;
    *this >> b;
    if (b < 0xFF) return b;
    WORD w = 0;
    *this >> w;
    if (w < 0xFFFF) return w;
    DWORD dw = 0;
    *this >> dw;
    return dw;
}

// The prefix counts bytes and no NUL is stored: "abc" becomes 03 61 62 63.
CArchive& CArchive::operator<<(const CString& str) {
    WriteCount(static_cast<DWORD_PTR>(str.GetLength()));
    Write(str.GetString(), static_cast<UINT>(str.GetLength()));
    return *this;
}

CArchive& CArchive::operator>>(CString& str) {
    // MFC marks UTF-16 text with the prefix 0xFF 0xFFFE before its length.
    bool wide = false;
    BYTE b = 0;
    *this >> b;
    DWORD_PTR count = b;
    if (b == 0xFF) {
        WORD w = 0;
        *this >> w;
        if (w == 0xFFFE) {
            wide = true;
            // After the mark comes a complete count of its own, in 16-bit units: FF FE FF 02
            // announces two units, so four bytes of text follow.
            count = ReadCount();
        } else if (w == 0xFFFF) {
            DWORD dw = 0;
            *this >> dw;
            count = dw;
        } else {
            count = w;
        }
    }
    // Widened to 64 bits before doubling, so a count of 0x80000000 gives 0x100000000 rather than
    // 0.
    ULONGLONG bytes = wide ? static_cast<ULONGLONG>(count) * 2 : count;
    // Checked before allocating, so a corrupt length cannot request a huge buffer. The fixed cap
    // still applies when Remaining returns ~0 for a file that cannot tell its length.
    if (bytes > Remaining() || bytes > 0x7FFFFFFF) AfxThrowArchiveException(CArchiveException::endOfFile);
    std::string data(static_cast<size_t>(bytes), '\0');
    Get(data.data(), static_cast<UINT>(bytes));
    if (wide) {
        std::u16string text(static_cast<size_t>(count), u'\0');
        std::memcpy(text.data(), data.data(), data.size());
        str = platform::Utf16ToGbk(text);
    } else {
        str = std::move(data);
    }
    return *this;
}
