#include "src/stockdb/FileBytes.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"

#include <cstdio>

#include <sys/stat.h>

namespace stockdb::detail {

std::optional<std::string> ReadFileBytes(const char* path) {
    if (!path || !*path) return std::nullopt;
    FILE* f = platform::OpenCFile(path, "rb");
    if (!f) return std::nullopt;
    // A folder opens for reading too, with a meaningless size: only regular files hold records.
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size >= 0 && std::fseek(f, 0, SEEK_SET) == 0) {
            std::string data(static_cast<size_t>(size), '\0');
            const size_t got = std::fread(data.data(), 1, data.size(), f);
            // A file that shrank while being read keeps what was read; readers count whole
            // records only.
            data.resize(got);
            bytes = std::move(data);
        }
    }
    std::fclose(f);
    return bytes;
}

bool ReplaceFileBytes(const char* path, std::string_view bytes) {
    if (!path || !*path) return false;
    MakeSureDirectoryPathExists(path);
    return platform::WriteFileAtomically(path, bytes);
}

}  // namespace stockdb::detail
