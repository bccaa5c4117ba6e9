#include "src/blocksets/BlockFile.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Mbcs.h"
#include "platform/core/Path.h"
#include "platform/core/UserFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace blocksets {

namespace {

// Copies name into a zero-filled field, cut so that a double-byte character is never split and
// the terminating zero always fits.
void CopyName(char* field, size_t fieldBytes, const char* name) {
    std::memset(field, 0, fieldBytes);
    if (!name) return;
    const std::string_view text(name);
    size_t used = 0;
    while (used < text.size()) {
        const size_t step = platform::GbkCharLen(text, used);
        if (used + step > fieldBytes - 1) break;
        used += step;
    }
    std::memcpy(field, text.data(), used);
}

// Closes a CreateFile handle when it goes out of scope.
class HandleCloser {
public:
    explicit HandleCloser(HANDLE h) : m_handle(h) {}
    ~HandleCloser() {
        if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
    }
    HandleCloser(const HandleCloser&) = delete;
    HandleCloser& operator=(const HandleCloser&) = delete;

private:
    HANDLE m_handle;
};

}  // namespace

BlockFileHeader MakeBlockHeader(const char* className, const char* groupName) {
    BlockFileHeader header{};
    std::memcpy(header.szMarker, "myok", 4);
    CopyName(header.szClassName, sizeof header.szClassName, className);
    CopyName(header.szGroupName, sizeof header.szGroupName, groupName);
    header.dwAppendCount = 0;
    header.dwReserved = 0;
    return header;
}

std::optional<BlockFileBytes> ReadBlockFile(const char* path, bool forWriting) {
    if (!path || !*path) return std::nullopt;
    const DWORD access = GENERIC_READ | (forWriting ? GENERIC_WRITE : 0);
    HANDLE file = CreateFile(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    HandleCloser closer(file);

    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) return std::nullopt;
    BlockFileBytes result;
    result.length = static_cast<ULONGLONG>(size.QuadPart);
    const size_t wanted =
        result.length > kMaxBlockFileBytes ? kMaxBlockFileBytes : static_cast<size_t>(result.length);
    result.bytes.resize(wanted);
    size_t got = 0;
    while (got < wanted) {
        DWORD n = 0;
        if (!ReadFile(file, result.bytes.data() + got, static_cast<DWORD>(wanted - got), &n, nullptr)) {
            return std::nullopt;
        }
        if (n == 0) break;  // the file shrank while it was read
        got += n;
    }
    result.bytes.resize(got);
    if (got < wanted) result.length = got;
    return result;
}

bool BlockFileListsId(const char* path, DWORD id) {
    if (!path || !*path) return false;
    FILE* file = platform::OpenCFile(path, "rb");
    if (!file) return false;
    std::setvbuf(file, nullptr, _IONBF, 0);  // our own buffer below is the only one
    char buffer[8192];
    size_t offset = 0;   // bytes of the file consumed so far
    size_t carried = 0;  // bytes of a partial id kept at the buffer's start
    bool found = false;
    while (!found && offset < kMaxBlockFileBytes) {
        const size_t room = std::min(sizeof buffer - carried, kMaxBlockFileBytes - offset);
        const size_t n = std::fread(buffer + carried, 1, room, file);
        if (n == 0) break;  // end of file, or not readable (a folder)
        size_t at = 0;
        size_t end = carried + n;
        offset += n;
        // The header is skipped wherever it ends.
        const size_t before = offset - n;
        if (before < kBlockHeaderBytes) at = std::min(end, carried + (kBlockHeaderBytes - before));
        for (; at + 4 <= end; at += 4) {
            DWORD value;
            std::memcpy(&value, buffer + at, 4);
            if (value == id) {
                found = true;
                break;
            }
        }
        carried = end - at;
        std::memmove(buffer, buffer + at, carried);
    }
    std::fclose(file);
    return found;
}

size_t WholeIdCount(ULONGLONG length) {
    return length <= kBlockHeaderBytes ? 0 : static_cast<size_t>((length - kBlockHeaderBytes) / 4);
}

DWORD BlockIdAt(std::string_view bytes, size_t i) {
    DWORD id = 0;
    std::memcpy(&id, bytes.data() + kBlockHeaderBytes + i * 4, 4);
    return id;
}

bool WriteBlockFile(const char* path, const BlockFileHeader& header, const DWORD* ids, size_t count) {
    std::string bytes(kBlockHeaderBytes + count * 4, '\0');
    std::memcpy(bytes.data(), &header, kBlockHeaderBytes);
    if (count) std::memcpy(bytes.data() + kBlockHeaderBytes, ids, count * 4);
    return ReplaceBlockFile(path, bytes);
}

const platform::UserFileKind kBlockFileKind{"板块文件", "其中完整的股票已保留。",
                                            "其中的股票没有载入，此后加入的股票将保存在新的板块文件中。",
                                            "这次对板块的修改没有保存。"};

bool ReplaceBlockFile(const char* path, std::string_view bytes) {
    return platform::WriteUserFile(path, bytes, kBlockFileKind);
}

bool CreateBlockFileIfMissing(const char* path) {
    if (!path || !*path) return false;
    if (ReadBlockFile(path)) return true;
    // The class folder: everything up to the last backslash (a double-byte character's trail
    // byte is never taken for one).
    if (const char* slash = _mbsrchr(path, '\\'))
        ::MakeSureDirectoryPathExists(std::string(path, static_cast<size_t>(slash - path) + 1).c_str());
    return ReplaceBlockFile(path, {}) && ReadBlockFile(path).has_value();
}

AppendResult AppendBlockId(const char* path, const char* className, const char* groupName, DWORD id) {
    std::optional<BlockFileBytes> file = ReadBlockFile(path, true);
    if (!file) return AppendResult::NotOpened;

    std::string bytes;
    if (file->length > kBlockHeaderBytes && file->length <= kMaxBlockFileBytes) {
        const size_t n = WholeIdCount(file->bytes.size());
        for (size_t i = 0; i < n; ++i) {
            if (BlockIdAt(file->bytes, i) == id) return AppendResult::AlreadyPresent;
        }
        // Keep the header and the whole ids; a partial id at the end is dropped.
        bytes.assign(file->bytes, 0, kBlockHeaderBytes + n * 4);
    } else if (file->length > kMaxBlockFileBytes) {
        // Far beyond any group: refuse to grow it further rather than rewrite megabytes.
        return AppendResult::WriteFailed;
    } else {
        const BlockFileHeader header = MakeBlockHeader(className, groupName);
        bytes.assign(reinterpret_cast<const char*>(&header), kBlockHeaderBytes);
    }

    BlockFileHeader header;
    std::memcpy(&header, bytes.data(), kBlockHeaderBytes);
    ++header.dwAppendCount;
    std::memcpy(bytes.data(), &header, kBlockHeaderBytes);
    bytes.append(reinterpret_cast<const char*>(&id), 4);
    return ReplaceBlockFile(path, bytes) ? AppendResult::Appended : AppendResult::WriteFailed;
}

}  // namespace blocksets
