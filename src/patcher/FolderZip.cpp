/*
 * Packs folders into zip archives and extracts them through minizip. UnzipFile goes over the
 * archive twice: ReadEntry first turns each header into an ArchiveEntry or refuses the archive,
 * then ExtractCurrent writes the files into a staging folder, and both passes must visit the
 * entries in the same order. MoveStagedTree then merges the staging folder into the target by
 * moving. In the other direction, ZipFolder lets AddFolderToZip recurse over the source, writing
 * each folder's entry before its contents.
 */
#include "src/patcher/FolderZip.h"

#include "platform/core/CodePage.h"
#include "platform/core/FileFind.h"
#include "platform/core/FileSystem.h"
#include "platform/core/KernelObject.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "src/patcher/DelDir.h"
#include "src/patcher/FolderWalk.h"
#include "src/patcher/PathFunctions.h"
#include "src/patcher/SafePath.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Bounds the name buffer, which ReadEntry sizes from the length given in the header.
constexpr unsigned long kMaxNameBytes = 1024;
constexpr uLong kFlagEncrypted = 0x0001;
constexpr uLong kFlagUtf8 = 0x0800;
// Host number in the upper byte of an entry's "version made by" field; it says that the upper half
// of external_fa is a Unix mode.
constexpr uLong kMadeByUnix = 3;
constexpr uLong kDosDirectory = 0x10;

// Closes the archive on each of UnzipFile's early returns.
struct UnzCloser {
    void operator()(void* file) const { unzClose(file); }
};
using UnzHandle = std::unique_ptr<void, UnzCloser>;

// Closes an archive the handle still owns; ZipFolder normally releases it first, to check the
// result of zipClose itself.
struct ZipCloser {
    void operator()(void* file) const { zipClose(file, nullptr); }
};
using ZipHandle = std::unique_ptr<void, ZipCloser>;

// What the first pass keeps of an entry, so that the second can extract by index without judging
// the header again.
struct ArchiveEntry {
    std::string relative;  // GBK, '\\' separators
    bool folder = false;
    unsigned mode = 0;  // Unix permission bits, 0 when the archive records none
    ZPOS64_T size = 0;
};

std::string StripTrailingSeparators(std::string path) {
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

// Reads the current entry's header into entry; false (with the name in bad) when refused.
bool ReadEntry(void* unz, ArchiveEntry& entry, std::string& bad) {
    unz_file_info64 info;
    // Asks for the header alone, to learn the name's length before a buffer is made for it.
    if (unzGetCurrentFileInfo64(unz, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (info.size_filename == 0 || info.size_filename > kMaxNameBytes) {
        bad = "(name length)";
        return false;
    }
    // The buffer has exactly the name's length, so minizip adds no terminator and the string's
    // size is right as it stands.
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(unz, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr,
                                0) != UNZ_OK)
        return false;
    if (info.flag & kFlagUtf8) name = platform::Utf8ToGbk(name);
    // Set before the checks below, so a refusal there reports the name.
    bad = name;

    const bool unixMadeBy = ((info.version >> 8) & 0xFF) == kMadeByUnix;
    // Without a Unix host the mode is 0: the type tests below then find neither link nor folder,
    // and ExtractCurrent leaves the permissions alone.
    const unsigned unixMode = unixMadeBy ? static_cast<unsigned>((info.external_fa >> 16) & 0xFFFF) : 0;
    if ((unixMode & S_IFMT) == S_IFLNK) return false;  // links are never extracted
    if (info.flag & kFlagEncrypted) return false;      // nor encrypted items
    const bool trailingSlash = name.back() == '/' || name.back() == '\\';
    // Archivers mark folders differently, so a trailing separator, the DOS attribute or the Unix
    // type is enough.
    entry.folder = trailingSlash || (info.external_fa & kDosDirectory) || (unixMode & S_IFMT) == S_IFDIR;
    std::string trimmed = name;
    while (!trimmed.empty() && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
    // One trailing separator is allowed: "a/b/" trims to "a/b" and 3 + 1 is not below 4. "a/b//"
    // gives 3 + 1 < 5 and is refused, as is a name made of separators only.
    if (trimmed.empty() || (trailingSlash && trimmed.size() + 1 < name.size())) return false;
    const auto parts = patcher::SplitServerPath(trimmed);
    if (!parts) return false;
    entry.relative = patcher::JoinWindows(*parts);
    // Drops the file type and keeps the permission bits: 0100755 becomes 0755.
    entry.mode = unixMode & 07777;
    entry.size = info.uncompressed_size;
    return true;
}

// Writes the current entry's bytes to path; false when reading, writing, the length or the
// CRC fails.
bool ExtractCurrent(void* unz, const ArchiveEntry& entry, const std::string& path) {
    if (unzOpenCurrentFile(unz) != UNZ_OK) return false;
    FILE* out = platform::OpenCFile(path.c_str(), "wb");
    if (!out) {
        unzCloseCurrentFile(unz);
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    ZPOS64_T total = 0;
    bool ok = true;
    for (;;) {
        // Gives the number of bytes read, 0 at the end of the entry and a negative value on a read
        // or inflate error.
        const int n = unzReadCurrentFile(unz, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        total += static_cast<ZPOS64_T>(n);
        // The running length is tested before the write, so a block that passes the size declared
        // in the header does not reach the file.
        if (total > entry.size ||
            std::fwrite(buffer.data(), 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) {
            ok = false;
            break;
        }
    }
    // fclose flushes what is still buffered, so a full disk may show only here.
    if (std::fclose(out) != 0) ok = false;
    // Closing after a complete read checks the CRC.
    if (unzCloseCurrentFile(unz) != UNZ_OK) ok = false;
    // Catches an entry that ends early; the loop only notices one that is too long.
    if (total != entry.size) ok = false;
    // A recorded 0700 becomes 0755 and 0600 becomes 0644; with no recorded mode the file keeps the
    // permissions it was created with.
    if (ok && entry.mode != 0) {
        // Keep the execute bits; the owner can always read and write what was installed.
        const mode_t mode = (entry.mode & 0111) ? 0755 : 0644;
        chmod(platform::ToNativePath(path).c_str(), mode);
    }
    return ok;
}

// Moves the staged tree into target, merging folders; false on a conflict or failure.
bool MoveStagedTree(const std::string& staged, const std::string& target) {
    bool ok = true;
    patcher::ForEachEntry(staged, [&](const WIN32_FIND_DATA& data, const std::string& from) {
        const std::string to = target + "\\" + data.cFileName;
        // A link standing in the target could lead the merge outside it, so it counts as a
        // conflict.
        if (patcher::IsLink(to.c_str())) {
            ok = false;
            return patcher::Walk::Stop;
        }
        const DWORD existing = GetFileAttributes(to.c_str());
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (existing == INVALID_FILE_ATTRIBUTES) {
                // A sub-folder the target lacks moves over whole, with no need to visit its
                // contents.
                ok = MoveFileEx(from.c_str(), to.c_str(), 0) != FALSE;
            } else {
                // Two folders of the same name are merged entry by entry; a file where the archive
                // has a folder is a conflict.
                ok = (existing & FILE_ATTRIBUTE_DIRECTORY) && MoveStagedTree(from, to);
            }
        } else {
            // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them, so it must
            // be tested first. An existing file is replaced, an existing folder is not.
            ok = (existing == INVALID_FILE_ATTRIBUTES || !(existing & FILE_ATTRIBUTE_DIRECTORY)) &&
                 MoveFileEx(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
        }
        return ok ? patcher::Walk::Next : patcher::Walk::Stop;
    });
    return ok;
}

// The process id separates running processes and the counter separates calls within one, as in
// ".unzip-staging-812-0".
std::string StagingName() {
    static std::atomic<unsigned> counter{0};
    return ".unzip-staging-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

// entryPrefix ends in "/". With the prefix "web/", the file "a.txt" is stored as "web/a.txt" and
// the folder "img" as "web/img/", which becomes the prefix for its own contents.
bool AddFolderToZip(void* zip, const std::string& folder, const std::string& entryPrefix) {
    bool ok = true;
    patcher::ForEachEntry(folder, [&](const WIN32_FIND_DATA& data, const std::string& path) {
        // Links are neither stored nor followed, so the archive holds only what really lies in the
        // folder.
        if (patcher::IsLink(path.c_str())) return patcher::Walk::Next;
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const std::string name = entryPrefix + data.cFileName + (isFolder ? "/" : "");
        struct stat st {};
        stat(platform::ToNativePath(path).c_str(), &st);
        zip_fileinfo info{};
        // The layout ReadEntry takes apart again: the Unix mode in the upper 16 bits, the DOS
        // attribute in the lower ones.
        info.external_fa = (static_cast<uLong>(st.st_mode & 0xFFFF) << 16) | (isFolder ? kDosDirectory : 0);
        // The final arguments are the host and version, no general flags, so names are not marked
        // as UTF-8, and zip64, which allows entries of 4 GB and more.
        if (zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                    nullptr, 0, (kMadeByUnix << 8) | 20, 0, 1) != ZIP_OK) {
            ok = false;
            return patcher::Walk::Stop;
        }
        if (!isFolder) {
            FILE* in = platform::OpenCFile(path.c_str(), "rb");
            if (!in) {
                zipCloseFileInZip(zip);
                ok = false;
                return patcher::Walk::Stop;
            }
            std::vector<char> buffer(64 * 1024);
            size_t n;
            while (ok && (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
                ok = zipWriteInFileInZip(zip, buffer.data(), static_cast<unsigned>(n)) == ZIP_OK;
            std::fclose(in);
        }
        if (zipCloseFileInZip(zip) != ZIP_OK) ok = false;
        // Recurses only after the folder's own entry is closed, since minizip writes one entry at
        // a time.
        if (ok && isFolder) ok = AddFolderToZip(zip, path, name);
        return ok ? patcher::Walk::Next : patcher::Walk::Stop;
    });
    return ok;
}

}  // namespace

int CFolderZip::UnzipFile(const char* archive, const char* targetFolder, CString* badEntry) {
    if (badEntry) badEntry->Empty();
    if (!archive || !*archive || !targetFolder || !*targetFolder) return 0;
    if (!IsFileExist(archive)) return 0;
    const std::string target = StripTrailingSeparators(targetFolder);
    if (patcher::IsLink(target.c_str())) return 0;
    if (!IsFolderExist(target.c_str())) {
        // The result of the creation is not read; the check that follows decides.
        CreateFolderPath(target.c_str());
        if (!IsFolderExist(target.c_str())) return 0;
    }
    UnzHandle unz(unzOpen64(platform::ToNativePath(archive).c_str()));
    if (!unz) return 0;
    unz_global_info64 global;
    if (unzGetGlobalInfo64(unz.get(), &global) != UNZ_OK || global.number_entry > kMaxEntries) return 0;

    // First pass: every entry must be acceptable before anything is written.
    std::vector<ArchiveEntry> entries;
    unsigned long long total = 0;
    for (int rc = unzGoToFirstFile(unz.get()); rc == UNZ_OK; rc = unzGoToNextFile(unz.get())) {
        ArchiveEntry entry;
        std::string bad;
        if (!ReadEntry(unz.get(), entry, bad)) {
            if (badEntry) *badEntry = bad;
            return 0;
        }
        total += entry.size;
        if (total > kMaxTotalBytes) return 0;
        entries.push_back(std::move(entry));
    }
    // The loop also ends on a read error. Comparing the counts catches that, and it ensures that
    // entries[index] exists for each item of the second pass.
    if (entries.size() != global.number_entry) return 0;

    // Second pass: extract into a staging folder inside the target.
    const std::string staging = target + "\\" + StagingName();
    // Clears anything left under the same name. CreateDirectory fails on an existing folder, so
    // extraction starts in a new, empty one.
    CDelDir::DeleteDirectory(staging.c_str());
    if (!CreateDirectory(staging.c_str(), nullptr)) return 0;
    bool ok = true;
    size_t index = 0;
    // The index advances in the loop's step, so the continue for folders keeps it level with the
    // archive position.
    for (int rc = unzGoToFirstFile(unz.get()); ok && rc == UNZ_OK; rc = unzGoToNextFile(unz.get()), ++index) {
        const ArchiveEntry& entry = entries[index];
        const std::string path = staging + "\\" + entry.relative;
        if (entry.folder) {
            CreateFolderPath(path.c_str());
            // The folder may already exist because an earlier item lies in it, so its presence is
            // what counts.
            ok = GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
            continue;
        }
        // Archives may leave out entries for folders, so a file's parent is made here.
        CreateFolderPath(GetFolderOfPath(path.c_str()));
        ok = ExtractCurrent(unz.get(), entry, path);
    }
    unz.reset();
    // Third pass: move the complete extraction into place.
    if (ok) ok = MoveStagedTree(staging, target);
    // Needed after success too: folders that were merged, not moved whole, are still in the
    // staging folder.
    CDelDir::DeleteDirectory(staging.c_str());
    return ok ? 1 : 0;
}

int CFolderZip::ZipFolder(const char* sourceFolder, const char* targetFolder) {
    if (!sourceFolder || !*sourceFolder || !targetFolder || !*targetFolder) return 0;
    m_strBasePath = StripTrailingSeparators(sourceFolder);
    if (!IsFolderExist(m_strBasePath)) return 0;
    const std::string base = m_strBasePath.ToStdString();
    const size_t slash = base.find_last_of('\\');
    // "C:\data\web" gives "web", which names both the archive "web.zip" and the top folder inside
    // it.
    m_strFolderName = slash == std::string::npos ? base : base.substr(slash + 1);
    if (!IsFolderExist(targetFolder)) {
        CreateFolderPath(targetFolder);
        if (!IsFolderExist(targetFolder)) return 0;
    }
    std::string archive = targetFolder;
    if (archive.back() != '\\') archive += '\\';
    archive += m_strFolderName.ToStdString() + ".zip";
    // APPEND_STATUS_CREATE starts the archive anew, replacing one of the same name.
    ZipHandle zip(zipOpen64(platform::ToNativePath(archive).c_str(), APPEND_STATUS_CREATE));
    if (!zip) return 0;
    const bool ok = AddFolderToZip(zip.get(), base, m_strFolderName.ToStdString() + "/");
    // zipClose writes the central directory, without which the archive cannot be read, so its
    // result counts. release() keeps ZipCloser from closing a second time.
    const int closed = zipClose(zip.release(), nullptr);
    return ok && closed == ZIP_OK ? 1 : 0;
}

int CFolderZip::IsFolderExist(const char* path) {
    if (!path || !*path) return 0;
    std::string pattern = path;
    if (pattern.back() != '\\') pattern += '\\';
    pattern += "*.*";
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    FindClose(find);
    return (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE)) ? 1 : 0;
}

int CFolderZip::IsFileExist(const char* path) {
    // The leading :: selects the global function; without it this method would call itself
    // forever.
    return ::IsFileExist(path);
}

int CFolderZip::CreateFolder(const char* path) {
    // Creates only the last component of the path, and gives 0 when the folder already exists.
    return CreateDirectory(path, nullptr) ? 1 : 0;
}

// Unlike CDelDir::DeleteDirectory, this goes on after an entry that cannot be deleted and does not
// clear read-only attributes. Whatever remains makes the final RemoveDirectory fail, which gives
// 0.
int CFolderZip::DeleteFolderTree(const char* path) {
    if (!path || !*path) return 0;
    const std::string folder = StripTrailingSeparators(path);
    if (patcher::IsLink(folder.c_str())) return DeleteFile(folder.c_str()) ? 1 : 0;
    patcher::ForEachEntry(folder, [](const WIN32_FIND_DATA& data, const std::string& entry) {
        if (!patcher::IsLink(entry.c_str()) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFolderTree(entry.c_str());
        else
            DeleteFile(entry.c_str());
        return patcher::Walk::Next;
    });
    return RemoveDirectory(folder.c_str()) ? 1 : 0;
}
