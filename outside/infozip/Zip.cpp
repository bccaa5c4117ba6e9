#include "outside/infozip/ZipEngine.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace infozip {

namespace {

constexpr unsigned long long kZip64Threshold = 0xFFFFFFFFull;

// The name as it is stored: '\\' separators become '/', as zip requires.
std::string StoredForm(const std::string& gbkName) {
    std::string stored;
    for (size_t i = 0; i < gbkName.size(); ++i) {
        char c = gbkName[i];
        if (static_cast<unsigned char>(c) >= 0x81 && static_cast<unsigned char>(c) <= 0xFE &&
            i + 1 < gbkName.size()) {
            stored += c;
            stored += gbkName[++i];
            continue;
        }
        stored += c == '\\' ? '/' : c;
    }
    return stored;
}

zip_fileinfo InfoFromStat(const struct stat& st) {
    zip_fileinfo info{};
    std::tm local{};
    time_t mtime = st.st_mtime;
    localtime_r(&mtime, &local);
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    return info;
}

// Copies the entries of an existing archive that are not being replaced, without
// recompressing them. False when the old archive cannot be read whole.
bool CopyKeptEntries(const std::string& archive, zipFile out, const std::vector<std::string>& replaced,
                     const Reporter& report) {
    unzFile in = unzOpen64(archive.c_str());
    if (!in) {
        report.Error(kZipErrArchive, "cannot read the existing archive");
        return false;
    }
    bool ok = true;
    size_t seen = 0;
    std::vector<char> buffer(64 * 1024);
    for (int rc = unzGoToFirstFile(in); ok && rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(in)) {
        if (rc != UNZ_OK || ++seen > kMaxEntries) {
            ok = false;
            break;
        }
        unz_file_info64 info{};
        char name[kMaxEntryNameBytes + 1] = {};
        if (unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename > kMaxEntryNameBytes) {
            ok = false;
            break;
        }
        bool isReplaced = false;
        for (const std::string& r : replaced) isReplaced = isReplaced || SameNameIgnoringCase(r, name);
        if (isReplaced) continue;

        int method = 0, level = 0;
        if (unzOpenCurrentFile2(in, &method, &level, 1) != UNZ_OK) {
            ok = false;
            break;
        }
        zip_fileinfo zi{};
        zi.dosDate = info.dosDate;
        zi.internal_fa = info.internal_fa;
        zi.external_fa = info.external_fa;
        ok = zipOpenNewFileInZip2_64(out, name, &zi, nullptr, 0, nullptr, 0, nullptr, method, level, 1,
                                     info.uncompressed_size >= kZip64Threshold ? 1 : 0) == ZIP_OK;
        unsigned long long copied = 0;
        while (ok) {
            int n = unzReadCurrentFile(in, buffer.data(), static_cast<unsigned>(buffer.size()));
            if (n == 0) break;
            copied += static_cast<unsigned>(n);
            ok = n > 0 && copied <= info.compressed_size &&
                 zipWriteInFileInZip(out, buffer.data(), static_cast<unsigned>(n)) == ZIP_OK;
        }
        ok = zipCloseFileInZipRaw64(out, info.uncompressed_size, info.crc) == ZIP_OK && ok;
        unzCloseCurrentFile(in);
    }
    unzClose(in);
    if (!ok) report.Error(kZipErrArchive, "the existing archive is damaged");
    return ok;
}

bool AddOneFile(zipFile out, const FileToAdd& file, const std::string& stored, int level,
                const Reporter& report) {
    int fd = open(file.nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) close(fd);
        report.Error(kZipErrMissingFile, "file not found: " + file.storedName);
        return false;
    }
    zip_fileinfo zi = InfoFromStat(st);
    bool ok = zipOpenNewFileInZip64(
                  out, stored.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, level == 0 ? 0 : Z_DEFLATED,
                  level, static_cast<unsigned long long>(st.st_size) >= kZip64Threshold ? 1 : 0) == ZIP_OK;
    std::vector<char> buffer(64 * 1024);
    while (ok) {
        ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) break;
        ok = n > 0 && zipWriteInFileInZip(out, buffer.data(), static_cast<unsigned>(n)) == ZIP_OK;
    }
    ok = zipCloseFileInZip(out) == ZIP_OK && ok;
    close(fd);
    if (!ok) report.Error(kZipErrWrite, "cannot add " + file.storedName);
    return ok;
}

}  // namespace

LONG AddToArchive(const std::string& archive, const std::vector<FileToAdd>& files, int level,
                  const Reporter& report) {
    if (archive.empty()) {
        report.Error(kZipErrParams, "no archive name");
        return 0;
    }
    if (level < 0) level = 0;
    if (level > 9) level = 9;

    // The names to add, each once (a later duplicate is dropped), with a safe stored form.
    std::vector<std::string> storedNames;
    std::vector<const FileToAdd*> adding;
    for (const FileToAdd& file : files) {
        bool isFolder = false;
        if (!SafeEntryComponents(file.storedName, isFolder) || isFolder) {
            report.Error(kZipErrUnsafeEntry, "name not allowed in an archive: " + file.storedName);
            continue;
        }
        std::string stored = StoredForm(file.storedName);
        bool duplicate = false;
        for (const std::string& s : storedNames) duplicate = duplicate || SameNameIgnoringCase(s, stored);
        if (duplicate) continue;
        storedNames.push_back(stored);
        adding.push_back(&file);
    }

    struct stat old {};
    bool exists = stat(archive.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        report.Error(kZipErrWrite, "the archive name is not a file");
        return 0;
    }
    std::string temp = archive + ".XXXXXX";
    int tempFd = mkostemp(temp.data(), O_CLOEXEC);
    if (tempFd < 0) {
        report.Error(kZipErrWrite, "cannot write beside the archive");
        return 0;
    }
    fchmod(tempFd, exists ? (old.st_mode & 07777) : 0644);
    close(tempFd);

    zipFile out = zipOpen64(temp.c_str(), APPEND_STATUS_CREATE);
    bool ok = out != nullptr;
    if (ok && exists) ok = CopyKeptEntries(archive, out, storedNames, report);
    LONG added = 0;
    for (size_t i = 0; ok && i < adding.size(); ++i)
        if (AddOneFile(out, *adding[i], storedNames[i], level, report)) ++added;
    if (out) ok = zipClose(out, nullptr) == ZIP_OK && ok;
    // Nothing added: the archive stays as it was (and no empty one is left behind).
    bool replaced = false;
    if (ok && added > 0) {
        int fd = open(temp.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            fsync(fd);
            close(fd);
        }
        replaced = rename(temp.c_str(), archive.c_str()) == 0;
        if (!replaced) report.Error(kZipErrWrite, "cannot replace the archive");
        ok = replaced;
    }
    if (!replaced) unlink(temp.c_str());
    return ok ? added : 0;
}

}  // namespace infozip
