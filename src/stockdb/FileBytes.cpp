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
    // The size from the same fstat, and one unbuffered read of the whole file: a market's
    // worth of day files is read stock after stock, and seeks or a stream buffer would only add
    // system calls and copies.
    std::setvbuf(f, nullptr, _IONBF, 0);
    std::string data(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0), '\0');
    const size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), f);
    // A file that shrank while being read keeps what was read; readers count whole records only.
    data.resize(got);
    std::fclose(f);
    return data;
}

bool ReplaceFileBytes(const char* path, std::string_view bytes) {
    if (!path || !*path) return false;
    MakeSureDirectoryPathExists(path);
    return platform::WriteFileAtomically(path, bytes);
}

}  // namespace stockdb::detail
