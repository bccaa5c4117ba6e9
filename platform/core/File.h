#pragma once
// MFC's file classes: CException and CFileException, CFile over the handle-based file calls,
// CStdioFile over C streams, and CArchive for the stream form of objects.
//
// As in MFC, failures of Read, Write, Seek and the like throw a CFileException allocated
// with new (catch it as CFileException* or CException* and call Delete()); Open reports
// failure through its BOOL result and an optional CFileException instead. The constructors
// that take a file name throw when the file cannot be opened.
//
// Share flags become CreateFile share modes (see FileSystem.h). shareCompat, the value when
// no share flag is given, denies writing to others: readers never shut each other out.
//
// CStdioFile picks its stream mode as MFC does: modeWrite without modeCreate appends.
//
// Text mode keeps bytes as they are on this system (no "\n" -> "\r\n" on writing);
// CStdioFile::ReadString removes a line's "\r\n" or "\n" in its CString form and hands back
// "\n" for either in its buffer form, as a Windows text-mode stream would.

#include "platform/core/CString.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/WinDef.h"

#include <cstdio>

class CException : public CObject {
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    ~CException() override = default;

    // Frees the exception when it was allocated for throwing (m_bAutoDelete).
    void Delete();
    // Copies the message into lpszError (at most nMaxError bytes with the NUL); FALSE when
    // there is no message.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
    // Shows the message to the user through the installed reporter (the UI layer installs a
    // message box); without one it goes to the debug output. Returns the reporter's answer.
    virtual int ReportError(UINT nType = 0, UINT nMessageID = 0);

    BOOL m_bAutoDelete;
};

namespace platform {
// Shows an exception's message; installed by the UI layer. Returns the message-box answer.
using ExceptionReporterFn = int (*)(LPCSTR message, UINT type);
extern ExceptionReporterFn g_exceptionReporter;
}  // namespace platform

class CFileException : public CException {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr);

    // The cause for a Windows error code.
    static int OsErrorToException(LONG lOsError);
    // Throws a new CFileException for the Windows error code (nothing for 0).
    [[noreturn]] static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);

    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException {
public:
    enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
    explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = nullptr);
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

// The sentence CFileException gives for a Windows error code ("拒绝访问。", "磁盘已满。"...), for
// the messages that tell a person why a file could not be written or read.
CString FileErrorText(DWORD osError);

// Throws new exceptions, as MFC's helpers of these names do.
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);

struct CFileStatus {
    CTime m_ctime;     // creation (birth or change) time
    CTime m_mtime;     // last write
    CTime m_atime;     // last access
    ULONGLONG m_size;  // bytes
    BYTE m_attribute;  // CFile::Attribute bits
    BYTE m_padding;
    CHAR m_szFullName[MAX_PATH];  // absolute Windows path
};

class CFile : public CObject {
public:
    enum OpenFlags : UINT {
        modeRead = 0x00000,
        modeWrite = 0x00001,
        modeReadWrite = 0x00002,
        shareCompat = 0x00000,
        shareExclusive = 0x00010,
        shareDenyWrite = 0x00020,
        shareDenyRead = 0x00030,
        shareDenyNone = 0x00040,
        modeNoInherit = 0x00080,
        modeCreate = 0x01000,
        modeNoTruncate = 0x02000,
        typeText = 0x04000,
        typeBinary = 0x08000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };
    enum Attribute : BYTE {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20
    };
    enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };

    static const HANDLE hFileNull;

    CFile();
    // Takes an open handle from CreateFile; it is not closed by the destructor.
    explicit CFile(HANDLE hFile);
    // Opens the file or throws a CFileException.
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetPosition() const;
    virtual void Flush();
    virtual void Close();
    // Closes without throwing, whatever happens.
    virtual void Abort();

    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const;
    virtual void SetFilePath(LPCTSTR lpszNewName);

    BOOL GetStatus(CFileStatus& rStatus) const;
    static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
    // Throw a CFileException on failure.
    static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void Remove(LPCTSTR lpszFileName);

    operator HANDLE() const { return m_hFile; }

    HANDLE m_hFile;

protected:
    BOOL m_bCloseOnDelete;
    CString m_strFileName;

    // Throws the CFileException for the current last error.
    [[noreturn]] void ThrowLastError() const;
};

class CStdioFile : public CFile {
public:
    CStdioFile();
    // Wraps an open stream; it is not closed by the destructor.
    explicit CStdioFile(FILE* pOpenStream);
    // Opens the file or throws a CFileException.
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override;
    ULONGLONG GetPosition() const override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    // The next line without its line end; FALSE at the end of the file with nothing read.
    virtual BOOL ReadString(CString& rString);
    // fgets: at most nMax - 1 bytes, the line end kept as "\n"; NULL at the end of the file.
    virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    virtual void WriteString(LPCTSTR lpsz);

    FILE* m_pStream;
};

// Serialises values to or from a CFile, little-endian as on Windows. Reading past the end of
// the data throws CArchiveException::endOfFile; a CString length larger than what is left of
// the file is refused the same way before anything is allocated.
class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }

    // Bytes actually read (fewer at the end of the data).
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    void Flush();
    void Close();
    void Abort();

    CArchive& operator<<(BYTE by) { return Put(&by, sizeof(by)); }
    CArchive& operator<<(WORD w) { return Put(&w, sizeof(w)); }
    CArchive& operator<<(LONG l) { return Put(&l, sizeof(l)); }
    CArchive& operator<<(DWORD dw) { return Put(&dw, sizeof(dw)); }
    CArchive& operator<<(float f) { return Put(&f, sizeof(f)); }
    CArchive& operator<<(double d) { return Put(&d, sizeof(d)); }
    CArchive& operator<<(LONGLONG q) { return Put(&q, sizeof(q)); }
    CArchive& operator<<(ULONGLONG q) { return Put(&q, sizeof(q)); }
    CArchive& operator<<(short s) { return Put(&s, sizeof(s)); }
    CArchive& operator<<(char c) { return Put(&c, sizeof(c)); }
    CArchive& operator<<(bool b) {
        BYTE v = b ? 1 : 0;
        return Put(&v, 1);
    }
    CArchive& operator<<(const CString& str);

    CArchive& operator>>(BYTE& by) { return Get(&by, sizeof(by)); }
    CArchive& operator>>(WORD& w) { return Get(&w, sizeof(w)); }
    CArchive& operator>>(LONG& l) { return Get(&l, sizeof(l)); }
    CArchive& operator>>(DWORD& dw) { return Get(&dw, sizeof(dw)); }
    CArchive& operator>>(float& f) { return Get(&f, sizeof(f)); }
    CArchive& operator>>(double& d) { return Get(&d, sizeof(d)); }
    CArchive& operator>>(LONGLONG& q) { return Get(&q, sizeof(q)); }
    CArchive& operator>>(ULONGLONG& q) { return Get(&q, sizeof(q)); }
    CArchive& operator>>(short& s) { return Get(&s, sizeof(s)); }
    CArchive& operator>>(char& c) { return Get(&c, sizeof(c)); }
    CArchive& operator>>(bool& b) {
        BYTE v = 0;
        Get(&v, 1);
        b = v != 0;
        return *this;
    }
    CArchive& operator>>(CString& str);

    // The length-prefixed form MFC uses for strings: one byte below 0xFF, else 0xFF and a
    // WORD below 0xFFFF, else 0xFFFF and a DWORD.
    void WriteCount(DWORD_PTR count);
    DWORD_PTR ReadCount();

    CFile* m_pFile;

private:
    CArchive& Put(const void* p, UINT n) {
        Write(p, n);
        return *this;
    }
    CArchive& Get(void* p, UINT n);
    // Bytes left in the file, or ~0 when the file cannot tell.
    ULONGLONG Remaining() const;

    UINT m_nMode;
    bool m_closed = false;
};
