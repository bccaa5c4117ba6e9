#include "platform/core/File.h"

#include "platform/core/FileFind.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::U8;
using testsupport::WriteBytes;

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = testsupport::MakeTempDir("file");
        m_root = platform::FromNativePath(m_dir.string());
    }

    // A Windows path inside the test folder.
    std::string W(const std::string& relative) const { return m_root + "\\" + relative; }

    fs::path m_dir;
    std::string m_root;
};

// ---- handle-based calls ----

TEST_F(FileTest, CreateFileDispositionsAndErrorCodes) {
    WriteBytes(m_dir / "exists.bin", "12345");
    struct Case {
        const char* name;
        DWORD disposition;
        bool opens;
        DWORD error;  // last error after the call
    } cases[] = {
        {"exists.bin", CREATE_NEW, false, ERROR_FILE_EXISTS},
        {"new1.bin", CREATE_NEW, true, ERROR_SUCCESS},
        {"exists.bin", OPEN_EXISTING, true, ERROR_SUCCESS},
        {"missing.bin", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
        {"no-folder\\x.bin", OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND},
        {"no-folder\\x.bin", CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND},
        {"exists.bin", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS},
        {"new2.bin", OPEN_ALWAYS, true, ERROR_SUCCESS},
        {"missing.bin", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND},
        {"EXISTS.BIN", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS},  // same file, another case
        {"new3.bin", CREATE_ALWAYS, true, ERROR_SUCCESS},
        {"", OPEN_EXISTING, false, ERROR_ACCESS_DENIED},  // the folder itself
    };
    for (const auto& c : cases) {
        SetLastError(12345);
        HANDLE h =
            CreateFile(W(c.name).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, c.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.name << " " << c.disposition;
        EXPECT_EQ(GetLastError(), c.error) << c.name << " " << c.disposition;
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    EXPECT_EQ(ReadBytes(m_dir / "exists.bin"), "");  // CREATE_ALWAYS truncated it
    EXPECT_FALSE(fs::exists(m_dir / "EXISTS.BIN"));
}

TEST_F(FileTest, ReadWriteSeekAndSize) {
    HANDLE h = CreateFile(W("data.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                          nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
    EXPECT_EQ(n, 11u);
    EXPECT_EQ(GetFileSize(h, nullptr), 11u);

    EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
    char buffer[16] = {};
    ASSERT_TRUE(ReadFile(h, buffer, sizeof(buffer), &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "world");
    ASSERT_TRUE(ReadFile(h, buffer, sizeof(buffer), &n, nullptr));  // end of file: TRUE and 0
    EXPECT_EQ(n, 0u);

    EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
    EXPECT_EQ(SetFilePointer(h, -7, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    LONG high = 1;  // 4 GiB + 2: a sparse position beyond 32 bits
    EXPECT_EQ(SetFilePointer(h, 2, &high, FILE_BEGIN), 2u);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    LARGE_INTEGER to, at;
    to.QuadPart = 5;
    ASSERT_TRUE(SetFilePointerEx(h, to, &at, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(h));
    LARGE_INTEGER size;
    ASSERT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 5);
    EXPECT_TRUE(FlushFileBuffers(h));

    FILETIME written{};
    ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
    FILETIME stamp = platform::UnixToFileTime(timespec{1700000000, 0});  // 2023-11-14 22:13:20 UTC
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &stamp));
    ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
    uint64_t ticks = (static_cast<uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    EXPECT_EQ(ticks, 133444736000000000ULL);
    ASSERT_TRUE(CloseHandle(h));
    EXPECT_EQ(ReadBytes(m_dir / "data.bin"), "hello");

    EXPECT_FALSE(ReadFile(h, buffer, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FileTest, AccessAndShareModesAreEnforced) {
    WriteBytes(m_dir / "shared.txt", "abc");
    const std::string path = W("shared.txt");
    auto open = [&](DWORD access, DWORD share) {
        return CreateFile(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
    };
    HANDLE reader = open(GENERIC_READ, FILE_SHARE_READ);  // denies writing to others
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    EXPECT_FALSE(WriteFile(reader, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    HANDLE second = open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_NE(second, INVALID_HANDLE_VALUE);  // readers share
    EXPECT_EQ(open(GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(reader);
    CloseHandle(second);

    HANDLE writer = open(GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    char c;
    EXPECT_FALSE(ReadFile(writer, &c, 1, &n, nullptr));
    EXPECT_EQ(open(GENERIC_READ, FILE_SHARE_READ), INVALID_HANDLE_VALUE);  // would deny the writer
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    HANDLE tolerant = open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_NE(tolerant, INVALID_HANDLE_VALUE);
    CloseHandle(writer);
    CloseHandle(tolerant);

    HANDLE exclusive = open(GENERIC_READ, 0);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    EXPECT_EQ(open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE), INVALID_HANDLE_VALUE);
    CloseHandle(exclusive);
    HANDLE again = open(GENERIC_READ, 0);  // closing released the locks
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
}

// ---- whole-file calls ----

TEST_F(FileTest, FolderAndFileOperations) {
    EXPECT_TRUE(CreateDirectory(W("Sub").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectory(W("SUB").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectory(W("a\\b").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    WriteBytes(m_dir / "Sub" / U8(u8"行情.dat"), "payload");
    EXPECT_FALSE(RemoveDirectory(W("sub").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);

    // Copy keeps bytes and time; onto itself it must refuse rather than truncate.
    EXPECT_TRUE(CopyFile(W("sub\\行情.dat").c_str(), W("copy.dat").c_str(), TRUE));
    EXPECT_EQ(ReadBytes(m_dir / "copy.dat"), "payload");
    EXPECT_FALSE(CopyFile(W("sub\\行情.dat").c_str(), W("copy.dat").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_FALSE(CopyFile(W("copy.dat").c_str(), W("COPY.DAT").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(ReadBytes(m_dir / "copy.dat"), "payload");
    EXPECT_FALSE(CopyFile(W("none.dat").c_str(), W("x.dat").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // Move refuses to replace unless asked; a change of case renames.
    WriteBytes(m_dir / "other.dat", "other");
    EXPECT_FALSE(MoveFile(W("copy.dat").c_str(), W("other.dat").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(MoveFileEx(W("copy.dat").c_str(), W("other.dat").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadBytes(m_dir / "other.dat"), "payload");
    EXPECT_FALSE(fs::exists(m_dir / "copy.dat"));
    EXPECT_TRUE(MoveFile(W("other.dat").c_str(), W("Other.DAT").c_str()));
    EXPECT_TRUE(fs::exists(m_dir / "Other.DAT"));
    EXPECT_FALSE(fs::exists(m_dir / "other.dat"));
    EXPECT_FALSE(MoveFileEx(W("Other.DAT").c_str(), W("Sub").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    WriteBytes(m_dir / "locked.dat", "keep");
    ASSERT_TRUE(SetFileAttributes(W("locked.dat").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(CopyFile(W("Other.DAT").c_str(), W("locked.dat").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(MoveFileEx(W("Other.DAT").c_str(), W("locked.dat").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadBytes(m_dir / "locked.dat"), "keep");

    EXPECT_FALSE(DeleteFile(W("sub").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(DeleteFile(W("SUB\\行情.DAT").c_str()));
    EXPECT_FALSE(DeleteFile(W("SUB\\行情.DAT").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(RemoveDirectory(W("sub").c_str()));
    EXPECT_FALSE(RemoveDirectory(W("Other.DAT").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

TEST_F(FileTest, AttributesStatAndAccess) {
    WriteBytes(m_dir / "plain.txt", "12345");
    WriteBytes(m_dir / ".hidden", "");
    fs::create_directory(m_dir / "folder");
    EXPECT_EQ(GetFileAttributes(W("PLAIN.TXT").c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributes(W(".hidden").c_str()), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(GetFileAttributes(W("folder").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributes(W("none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // Read-only is the owner's write bit, so it holds for a privileged user too.
    ASSERT_TRUE(SetFileAttributes(W("plain.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributes(W("plain.txt").c_str()), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(_access(W("plain.txt").c_str(), 0), 0);
    EXPECT_EQ(_access(W("plain.txt").c_str(), 2), -1);
    EXPECT_EQ(CreateFile(W("plain.txt").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(DeleteFile(W("plain.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    HANDLE reader =
        CreateFile(W("plain.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
    ASSERT_TRUE(SetFileAttributes(W("plain.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(_access(W("plain.txt").c_str(), 6), 0);
    EXPECT_EQ(_access(W("none").c_str(), 0), -1);

    struct _stat st;
    ASSERT_EQ(_stat(W("plain.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 5);
    EXPECT_EQ(st.st_mode & _S_IFMT, _S_IFREG);
    struct stat native;
    ASSERT_EQ(stat((m_dir / "plain.txt").c_str(), &native), 0);
    EXPECT_EQ(st.st_mtime, native.st_mtime);  // the usual member name works on our structure
    struct _stat32 st32;
    ASSERT_EQ(_stat32(W("folder").c_str(), &st32), 0);
    EXPECT_EQ(st32.st_mode & _S_IFMT, _S_IFDIR);
    static_assert(sizeof(st32.st_mtime) == 4 && sizeof(st32.st_size) == 4);
    static_assert(sizeof(st.st_mtime) == 8 && sizeof(st.st_size) == 4);
    struct _stat64 st64;
    static_assert(sizeof(st64.st_size) == 8);
    EXPECT_EQ(_stat64(W("none").c_str(), &st64), -1);
}

TEST_F(FileTest, CStreamsOpenWindowsPaths) {
    FILE* f = platform::OpenCFile(W("stream.txt").c_str(), "wt");
    ASSERT_NE(f, nullptr);
    std::fputs("line\n", f);
    std::fclose(f);
    EXPECT_EQ(ReadBytes(m_dir / "stream.txt"), "line\n");
    FILE* g = nullptr;
    EXPECT_EQ(fopen_s(&g, W("STREAM.TXT").c_str(), "rb"), 0);
    ASSERT_NE(g, nullptr);
    std::fclose(g);
    EXPECT_NE(fopen_s(&g, W("no\\such.txt").c_str(), "rb"), 0);
    EXPECT_EQ(g, nullptr);
    EXPECT_EQ(_tfopen(W("x.txt").c_str(), "q"), nullptr);
}

// ---- listing ----

TEST_F(FileTest, FindFirstFileMatchesWildcards) {
    for (const char* name : {"a.txt", "B.TXT", "c.txt.bak", "readme", "data1.dat", "data22.dat"})
        WriteBytes(m_dir / name, "x");
    WriteBytes(m_dir / U8(u8"行情.ini"), "x");
    fs::create_directory(m_dir / "Sub");

    auto list = [&](const std::string& mask) {
        std::vector<std::string> names;
        WIN32_FIND_DATA data;
        HANDLE h = FindFirstFile(W(mask).c_str(), &data);
        if (h == INVALID_HANDLE_VALUE) return names;
        do names.emplace_back(data.cFileName);
        while (FindNextFile(h, &data));
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        FindClose(h);
        return names;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(list("*.*"), (V{".", "..", "a.txt", "B.TXT", "c.txt.bak", "data1.dat", "data22.dat", "readme",
                              "Sub", "行情.ini"}));
    EXPECT_EQ(list("*.txt"), (V{"a.txt", "B.TXT"}));
    EXPECT_EQ(list("data?.dat"), (V{"data1.dat"}));
    EXPECT_EQ(list("data*.DAT"), (V{"data1.dat", "data22.dat"}));
    EXPECT_EQ(list("*.ini"), (V{"行情.ini"}));
    EXPECT_EQ(list("??.ini"), (V{"行情.ini"}));  // a double-byte character is one '?'
    EXPECT_EQ(list("readme.*"), (V{"readme"}));
    EXPECT_EQ(list("sub"), (V{"Sub"}));
    EXPECT_EQ(list("*.none"), V{});
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    WIN32_FIND_DATA data;
    EXPECT_EQ(FindFirstFile(W("missing\\*.*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    HANDLE h = FindFirstFile(W("a.txt").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 1u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    FindClose(h);
}

TEST_F(FileTest, CFileFindWalksAFolder) {
    WriteBytes(m_dir / "one.dat", "1");
    WriteBytes(m_dir / "two.dat", "22");
    fs::create_directory(m_dir / "inner");

    CFileFind finder;
    BOOL more = finder.FindFile(W("*.*").c_str());
    ASSERT_TRUE(more);
    std::vector<std::string> seen;
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots()) continue;
        seen.push_back(std::string(finder.GetFileName()) + (finder.IsDirectory() ? "/" : "") + ":" +
                       std::to_string(finder.GetLength()));
        if (finder.GetFileName() == "two.dat") {
            EXPECT_EQ(finder.GetFilePath(), CString((W("two.dat")).c_str()));
            EXPECT_EQ(finder.GetFileTitle(), "two");
            EXPECT_EQ(finder.GetRoot(), CString((m_root + "\\").c_str()));
            CTime written;
            EXPECT_TRUE(finder.GetLastWriteTime(written));
            EXPECT_GT(written.GetTime(), 1600000000);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"inner/:0", "one.dat:1", "two.dat:2"}));
    EXPECT_FALSE(finder.FindFile(W("*.none").c_str()));
}

// ---- MFC file classes ----

TEST_F(FileTest, CFileRoundTripAndErrors) {
    {
        CFile file;
        CFileException error;
        ASSERT_TRUE(file.Open(W("rec.bin").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary,
                              &error));
        int32_t values[3] = {1, -2, 3};
        file.Write(values, sizeof(values));
        EXPECT_EQ(file.GetLength(), 12u);
        EXPECT_EQ(file.GetFileName(), "rec.bin");
        EXPECT_EQ(file.GetFileTitle(), "rec");
        EXPECT_EQ(file.GetFilePath(), CString(W("rec.bin").c_str()));
        file.Close();
        EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    }
    {
        CFile file(W("REC.BIN").c_str(), CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate);
        EXPECT_EQ(file.GetLength(), 12u);
        EXPECT_EQ(file.Seek(4, CFile::begin), 4u);
        int32_t value = 0;
        EXPECT_EQ(file.Read(&value, sizeof(value)), 4u);
        EXPECT_EQ(value, -2);
        EXPECT_EQ(file.GetPosition(), 8u);
        EXPECT_EQ(file.SeekToEnd(), 12u);
        EXPECT_EQ(file.Read(&value, sizeof(value)), 0u);
        file.SetLength(4);
        EXPECT_EQ(file.GetLength(), 4u);
        CFileStatus status;
        ASSERT_TRUE(file.GetStatus(status));
        EXPECT_EQ(status.m_size, 4u);
    }

    CFile missing;
    CFileException error;
    EXPECT_FALSE(missing.Open(W("none.bin").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(error.m_strFileName, CString(W("none.bin").c_str()));
    char message[256];
    EXPECT_TRUE(error.GetErrorMessage(message, sizeof(message)));
    EXPECT_NE(std::string(message).find("none.bin"), std::string::npos);

    // The constructor throws a heap exception, as MFC does.
    int cause = -1;
    try {
        CFile file(W("no\\folder.bin").c_str(), CFile::modeRead);
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::badPath);

    // Writing through a read-only CFile throws.
    CFile reader(W("rec.bin").c_str(), CFile::modeRead | CFile::shareDenyNone);
    bool threw = false;
    try {
        reader.Write("x", 1);
    } catch (CException* e) {
        threw = true;
        e->Delete();
    }
    EXPECT_TRUE(threw);

    CFile::Rename(W("rec.bin").c_str(), W("renamed.bin").c_str());
    CFile::Remove(W("renamed.bin").c_str());
    EXPECT_FALSE(fs::exists(m_dir / "renamed.bin"));
    threw = false;
    try {
        CFile::Remove(W("renamed.bin").c_str());
    } catch (CFileException* e) {
        threw = e->m_cause == CFileException::fileNotFound;
        e->Delete();
    }
    EXPECT_TRUE(threw);
}

TEST_F(FileTest, CStdioFileReadsLinesWithoutTheirEnds) {
    WriteBytes(m_dir / "lines.txt", "first\r\nsecond\n\nlast without end");
    CStdioFile file;
    ASSERT_TRUE(file.Open(W("lines.txt").c_str(), CFile::modeRead | CFile::typeText));
    CString line;
    std::vector<std::string> lines;
    while (file.ReadString(line)) lines.emplace_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "", "last without end"}));
    file.SeekToBegin();
    char buffer[8];
    EXPECT_STREQ(file.ReadString(buffer, sizeof(buffer)), "first\n");
    EXPECT_STREQ(file.ReadString(buffer, 4), "sec");
    file.Close();

    {
        CStdioFile out(W("written.txt").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        out.WriteString("行情\n");
        out.WriteString("b\r\n");
    }
    EXPECT_EQ(ReadBytes(m_dir / "written.txt"), "行情\nb\r\n");
    // modeNoTruncate keeps what is there and adds at the end.
    {
        CStdioFile out(W("written.txt").c_str(),
                       CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        out.WriteString("c\n");
        EXPECT_EQ(out.GetLength(), 10u);
    }
    EXPECT_EQ(ReadBytes(m_dir / "written.txt"), "行情\nb\r\nc\n");
}

TEST_F(FileTest, CArchiveRoundTripAndShortData) {
    {
        CFile file(W("obj.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << static_cast<LONG>(-7) << static_cast<BYTE>(9) << 2.5 << CString("名称")
           << CString(std::string(300, 'x'));
        ar.Close();
    }
    std::string bytes = ReadBytes(m_dir / "obj.bin");
    EXPECT_EQ(bytes.size(), 4u + 1 + 8 + (1 + 4) + (3 + 300));
    EXPECT_EQ(bytes.substr(13, 5), "\x04名称");

    CFile file(W("obj.bin").c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    LONG l = 0;
    BYTE b = 0;
    double d = 0;
    CString name, longText;
    ar >> l >> b >> d >> name >> longText;
    EXPECT_EQ(l, -7);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(name, "名称");
    EXPECT_EQ(longText.GetLength(), 300);
    int cause = -1;
    try {
        ar >> l;
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::endOfFile);

    // A string length beyond the data is refused before anything is allocated.
    WriteBytes(m_dir / "bad.bin",
               "\xFF\xFF\xFF\xF0\xFF\xFF\x7F"
               "abc");
    CFile bad(W("bad.bin").c_str(), CFile::modeRead);
    CArchive badArchive(&bad, CArchive::load);
    cause = -1;
    try {
        badArchive >> name;
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::endOfFile);
}

}  // namespace
