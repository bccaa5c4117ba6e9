#include "src/appstate/StockStyleCache.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"

#include "platform/core/File.h"
#include "platform/core/FileFind.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

CBufGroupOfStock& g_buf_group_stock = *new CBufGroupOfStock;

namespace {

using appstate::kStyleMaxBlocks;
using appstate::kStyleMaxBlocksPerStock;
using appstate::kStyleMaxNameBytes;

constexpr UINT kBlockHeaderBytes = 84;
constexpr UINT kIdsPerChunk = 400;
// A cache file larger than this is not ours; it is treated as missing.
constexpr ULONGLONG kMaxCacheFileBytes = 64u * 1024 * 1024;
// The region class, whose block names all end in "板块"; the cache shows them without it.
constexpr const char* kRegionKind = "地区";

// The classes whose cache file this process has built, and the lock that serialises builds.
// Never destroyed, like the instance they serve.
std::mutex& BuildMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::set<std::string>& BuiltKinds() {
    static auto* kinds = new std::set<std::string>;
    return *kinds;
}

CString CacheFilePath(const CString& kind) {
    CString path;
    path.Format("%stmpfile\\%s_attr.ids", g_MyExePath, kind.GetString());
    return path;
}

// The whole file, or nothing when it cannot be opened or read or is larger than the cap.
std::optional<std::string> ReadWholeFile(const CString& path, ULONGLONG cap) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return std::nullopt;
    std::optional<std::string> bytes;
    try {
        const ULONGLONG length = file.GetLength();
        if (length <= cap) {
            std::string buffer(static_cast<size_t>(length), '\0');
            const UINT got = buffer.empty() ? 0 : file.Read(buffer.data(), static_cast<UINT>(buffer.size()));
            buffer.resize(got);
            bytes = std::move(buffer);
        }
    } catch (CException* e) {
        e->Delete();
    }
    file.Abort();
    return bytes;
}

}  // namespace

// Builds the cache file of one class from its block files.
class CStyleLoader {
public:
    void Build(const CString& kind);

private:
    void ListBlocks();
    void Work();
    void ReadBlock(int index);
    void WriteCacheFile() const;

    CString m_strKind;
    CString m_strFolder;                // group folder\class\ (with the trailing backslash)
    std::vector<CString> m_blockNames;  // at most kStyleMaxBlocks
    std::mutex m_lock;                  // guards m_nextBlock and m_stockBlocks
    int m_nextBlock = 0;
    std::map<LONG, std::vector<int>> m_stockBlocks;  // block indexes of each stock id
};

void CStyleLoader::Build(const CString& kind) {
    m_strKind = kind;
    m_strFolder = g_MyGetFilePath(FILE_GROUP_DIR) + kind + "\\";
    ListBlocks();
    m_stockBlocks.clear();
    m_nextBlock = 0;

    const int threads = std::min<int>(appstate::kStyleBuildThreads, static_cast<int>(m_blockNames.size()));
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(threads));
    for (int i = 0; i < threads; ++i) workers.emplace_back([this] { Work(); });
    for (std::thread& worker : workers) worker.join();

    WriteCacheFile();
    m_blockNames.clear();
    m_stockBlocks.clear();
}

// The block names: the "*.blk" files of the class folder without their extension, in the
// order the listing gives them. A name longer than a block name may be is skipped rather than
// cut, since a cut name would open another block's file or none.
void CStyleLoader::ListBlocks() {
    m_blockNames.clear();
    WIN32_FIND_DATA found;
    const CString pattern = m_strFolder + "*.blk";
    HANDLE find = FindFirstFile(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        CString name(found.cFileName);
        const int dot = name.ReverseFind('.');
        if (dot <= 0) continue;
        name.Truncate(dot);
        if (name.GetLength() > kStyleMaxNameBytes) {
            TRACE("style cache: block name too long, skipped: %s\n", name.GetString());
            continue;
        }
        m_blockNames.push_back(name);
    } while (static_cast<int>(m_blockNames.size()) < kStyleMaxBlocks && FindNextFile(find, &found));
    FindClose(find);
}

void CStyleLoader::Work() {
    while (true) {
        int index;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_nextBlock >= static_cast<int>(m_blockNames.size())) return;
            index = m_nextBlock++;
        }
        ReadBlock(index);
    }
}

void CStyleLoader::ReadBlock(int index) {
    const CString path = m_strFolder + m_blockNames[static_cast<size_t>(index)] + ".blk";
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return;
    try {
        if (file.GetLength() > kBlockHeaderBytes) {
            file.Seek(kBlockHeaderBytes, CFile::begin);
            int32_t ids[kIdsPerChunk];
            while (true) {
                const UINT got = file.Read(ids, sizeof ids) / sizeof(int32_t);  // a cut last id is dropped
                if (got == 0) break;
                std::lock_guard<std::mutex> hold(m_lock);
                for (UINT i = 0; i < got; ++i) {
                    std::vector<int>& blocks = m_stockBlocks[ids[i]];
                    // A stock listed twice in one block still names the block once.
                    if (std::find(blocks.begin(), blocks.end(), index) == blocks.end())
                        blocks.push_back(index);
                }
            }
        }
    } catch (CException* e) {
        e->Delete();
    }
    file.Abort();
}

// One line per stock in ascending id order; a stock in more blocks than a line lists gets the
// blocks that come first in the listing, so the same tree always gives the same file.
void CStyleLoader::WriteCacheFile() const {
    std::string text;
    for (const auto& [stockId, found] : m_stockBlocks) {
        std::vector<int> blocks = found;
        std::sort(blocks.begin(), blocks.end());
        if (blocks.size() > kStyleMaxBlocksPerStock) blocks.resize(kStyleMaxBlocksPerStock);
        CString line;
        line.Format("%7d ", static_cast<int>(stockId));
        for (int block : blocks) {
            line += m_blockNames[static_cast<size_t>(block)];
            line += ' ';
        }
        line += " \n";
        text += line.View();
    }
    const CString path = CacheFilePath(m_strKind);
    if (!platform::WriteFileAtomically(path, text, platform::FlushMode::SkipDiskFlush)) {
        TRACE("style cache: %s could not be written\n", path.GetString());
    }
}

CBufGroupOfStock::CBufGroupOfStock() : m_pLoader(std::make_unique<CStyleLoader>()) {}

CBufGroupOfStock::~CBufGroupOfStock() = default;

void CBufGroupOfStock::load_style_str(CString kind) {
    if (!platform::IsSafeName(kind.View())) {
        TRACE("style cache: the class \"%s\" cannot be a file name\n", kind.GetString());
        return;
    }
    {
        std::lock_guard<std::mutex> build(BuildMutex());
        if (BuiltKinds().insert(kind.ToStdString()).second) m_pLoader->Build(kind);
    }

    std::lock_guard<std::mutex> hold(m_mutex);
    m_strLastKind = kind;
    for (const ST_STYLE_KIND& loaded : m_listKinds) {
        if (loaded.kind == kind) return;
    }
    ST_STYLE_KIND& loaded = m_listKinds.emplace_back();
    loaded.kind = kind;
    const std::optional<std::string> bytes = ReadWholeFile(CacheFilePath(kind), kMaxCacheFileBytes);
    if (!bytes) return;
    std::string_view rest = *bytes;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        push_one_style_node(std::string(line).c_str(), loaded);
    }
}

void CBufGroupOfStock::push_one_style_node(const char* line, ST_STYLE_KIND& kind) {
    CString text(line);
    if (kind.kind == kRegionKind) {
        if (text.GetLength() < 5) return;
        text.Replace("板块", "");
    } else if (text.GetLength() < 8) {
        return;
    }
    // The leading stock id, as "%7d" wrote it.
    const char* p = text.GetString();
    size_t pos = 0;
    while (p[pos] == ' ' || p[pos] == '\t') ++pos;
    bool negative = false;
    if (p[pos] == '-' || p[pos] == '+') negative = p[pos++] == '-';
    int64_t id = 0;
    size_t digits = 0;
    while (p[pos] >= '0' && p[pos] <= '9' && digits < 11) {
        id = id * 10 + (p[pos++] - '0');
        ++digits;
    }
    if (negative) id = -id;
    if (digits == 0 || id < INT32_MIN || id > INT32_MAX) return;

    ST_STYLE_STR& entry = kind.entries.emplace_back();
    entry.stockId = static_cast<LONG>(id);
    entry.text = text.Mid(static_cast<int>(std::max<size_t>(pos, 7)));
    kind.firstByStock.emplace(entry.stockId, &entry);
}

CString CBufGroupOfStock::find_stock_style(LONG stockId, CString kind) {
    std::lock_guard<std::mutex> hold(m_mutex);
    for (const ST_STYLE_KIND& loaded : m_listKinds) {
        if (loaded.kind != kind) continue;
        const auto found = loaded.firstByStock.find(stockId);
        return found == loaded.firstByStock.end() ? CString() : found->second->text;
    }
    return CString();
}
