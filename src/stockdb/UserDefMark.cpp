#include "src/stockdb/UserDefMark.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/stockdb/StrategyData.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"

#include "platform/core/File.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Mbcs.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/UserFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace stockdb {

// The marks shared by every manager alive at one time.
class UserMarkStore {
public:
    explicit UserMarkStore(CString filePath) : path(std::move(filePath)) {}

    // All of these expect `mutex` to be held.
    void Read();
    void First();
    void Save();
    _tagUsersDefMarksMng* FindFirst(LONG stockId);

    std::mutex mutex;
    const CString path;
    UserDefMarkHeader header{};
    std::vector<_tagUsersDefMarksMng> records;
};

}  // namespace stockdb

namespace {

using stockdb::UserMarkStore;

constexpr double kFileVersion = 1.0;
constexpr ULONGLONG kHeadBytes = sizeof(double) + sizeof(UserDefMarkHeader);  // 596
constexpr int kTextBytes = sizeof(_tagUsersDefMarksMng::szText);

// The store of the managers alive; a new store (and a read of the file) once they are all gone.
std::mutex g_storeLock;
std::weak_ptr<UserMarkStore> g_store;

CString MarkFilePath() {
    return CString(g_MyExePath) + stockdb::kUserMarkFile;
}

// How the messages name the mark file.
const platform::UserFileKind kMarkFileKind{"标记文件", "其中完整的标记已保留。", "其中的标记没有载入。",
                                           "这次标记的修改没有保存。"};

_tagUsersDefMarksMng MakeRecord(LONG stockId, LONG type, const char* text) {
    _tagUsersDefMarksMng record{};
    record.lStockID = stockId;
    record.lType = type;
    UserDefMarkManger::SafeStrCopy(record.szText, kTextBytes, text);
    return record;
}

}  // namespace

namespace stockdb {

void UserMarkStore::Read() {
    // The mark file is a user file: its whole records are kept; a damaged one (a header of
    // another version, cut short, a count that does not match its records) is set aside and
    // written again from them, an unreadable one set aside; either is said.
    bool valid = false;
    std::vector<_tagUsersDefMarksMng> read;
    UserDefMarkHeader head{};
    constexpr size_t kRecordBytes = sizeof(_tagUsersDefMarksMng);
    constexpr size_t kMaxRecords = 1u << 16;
    const platform::UserFileState state = platform::ReadUserFile(
        path, kHeadBytes + kMaxRecords * kRecordBytes, kMarkFileKind, [&](std::string_view bytes) {
            platform::UserFileCheck check;
            double version = 0;
            valid = bytes.size() >= kHeadBytes;
            if (valid) {
                std::memcpy(&version, bytes.data(), sizeof version);
                valid = version == kFileVersion;
            }
            if (!valid) {
                check.damaged = true;  // no header to keep: a fresh file takes its place
                return check;
            }
            std::memcpy(&head, bytes.data() + sizeof version, sizeof head);
            // The count is the file's word: no more records than the bytes hold are taken.
            const size_t present = (bytes.size() - kHeadBytes) / kRecordBytes;
            const size_t wanted = head.nCount > 0 ? static_cast<size_t>(head.nCount) : 0;
            const size_t n = std::min(present, wanted);
            read.reserve(n);
            for (size_t i = 0; i < n; ++i) {
                _tagUsersDefMarksMng record{};
                std::memcpy(&record, bytes.data() + kHeadBytes + i * kRecordBytes, kRecordBytes);
                record.szText[kTextBytes - 1] = '\0';
                read.push_back(record);
            }
            check.damaged = (bytes.size() - kHeadBytes) % kRecordBytes != 0 || present != wanted;
            if (check.damaged) {
                UserDefMarkHeader kept = head;
                kept.nCount = static_cast<int32_t>(n);
                std::string mended(bytes.substr(0, sizeof version));
                mended.append(reinterpret_cast<const char*>(&kept), sizeof kept);
                mended.append(bytes.substr(kHeadBytes, n * kRecordBytes));
                check.mended = std::move(mended);
            }
            return check;
        });
    if (state == platform::UserFileState::Missing || state == platform::UserFileState::Unreadable || !valid) {
        First();
        return;
    }
    for (auto& name : head.szNames) name[sizeof name - 1] = '\0';
    head.nCount = static_cast<int32_t>(read.size());
    header = head;
    records = std::move(read);
}

void UserMarkStore::First() {
    header = UserDefMarkHeader{};
    header.nNamedTypes = 6;
    for (int i = 0; i < 6; ++i) {
        std::snprintf(header.szNames[i], sizeof header.szNames[i], "标记%d", i + 1);
        header.dwColors[i] = g_MyUiColor[i + 1];
    }
    header.dwColors[6] = g_MyUiColor[18];
    records.clear();
    // A fresh file goes where the mark folder is; before it exists there is nothing to keep.
    CString folder = path;
    if (const int slash = folder.ReverseFind('\\'); slash >= 0) folder = folder.Left(slash);
    if (PathIsDirectory(folder)) Save();
}

void UserMarkStore::Save() {
    header.nCount = static_cast<int32_t>(records.size());
    std::string bytes;
    bytes.reserve(kHeadBytes + records.size() * sizeof(_tagUsersDefMarksMng));
    bytes.append(reinterpret_cast<const char*>(&kFileVersion), sizeof kFileVersion);
    bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
    for (const _tagUsersDefMarksMng& record : records) {
        bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    }
    // A failure is said by the writer; the marks stay in memory.
    platform::WriteUserFile(path, bytes, kMarkFileKind);
}

_tagUsersDefMarksMng* UserMarkStore::FindFirst(LONG stockId) {
    for (_tagUsersDefMarksMng& record : records) {
        if (record.lStockID == stockId) return &record;
    }
    return nullptr;
}

}  // namespace stockdb

// Every group owns a manager through its strategy table, and the favourites group is made before
// the program runs: a manager joins the marks (and reads the file) at its first use, so that
// nothing is read or written before the start-up made the program's folders, and a group that
// never uses marks costs no file access.
UserDefMarkManger::UserDefMarkManger() = default;

void UserDefMarkManger::Attach() {
    const CString path = MarkFilePath();
    {
        std::lock_guard<std::mutex> hold(g_storeLock);
        m_pStore = g_store.lock();
        if (!m_pStore || m_pStore->path != path) {
            m_pStore = std::make_shared<UserMarkStore>(path);
            std::lock_guard<std::mutex> store(m_pStore->mutex);
            m_pStore->Read();
            g_store = m_pStore;
        }
    }

    uint32_t colours[7];
    const CINIOperater ini(CString(g_MyExePath) + "config_hq.ini");
    for (int n = 1; n <= 7; ++n) {
        CString red, green, blue;
        red.Format("MARK_COL_RED%d", n);
        green.Format("MARK_COL_GREEN%d", n);
        blue.Format("MARK_COL_BLUE%d", n);
        const uint32_t r = static_cast<uint32_t>(ini.GetInt("QUOTE_TABLE", red, 0)) & 0xFF;
        const uint32_t g = static_cast<uint32_t>(ini.GetInt("QUOTE_TABLE", green, 0)) & 0xFF;
        const uint32_t b = static_cast<uint32_t>(ini.GetInt("QUOTE_TABLE", blue, 0)) & 0xFF;
        colours[n - 1] = r | g << 8 | b << 16;
    }
    std::lock_guard<std::mutex> store(m_pStore->mutex);
    std::memcpy(m_pStore->header.dwColors, colours, sizeof colours);
}

stockdb::UserMarkStore& UserDefMarkManger::Store() {
    if (!m_pStore) Attach();
    return *m_pStore;
}

UserDefMarkManger::~UserDefMarkManger() = default;

void UserDefMarkManger::InitRead() {
    std::lock_guard<std::mutex> hold(Store().mutex);
    Store().Read();
}

void UserDefMarkManger::InitFirst() {
    std::lock_guard<std::mutex> hold(Store().mutex);
    Store().First();
}

void UserDefMarkManger::SaveData() {
    std::lock_guard<std::mutex> hold(Store().mutex);
    Store().Save();
}

void UserDefMarkManger::AddItem(LONG stockId, LONG type, const char* text) {
    {
        std::lock_guard<std::mutex> hold(Store().mutex);
        Store().records.push_back(MakeRecord(stockId, type, text));
        Store().Save();
    }
    UpdateOwner(stockId, type);
}

void UserDefMarkManger::ModifyType(LONG stockId, LONG type, const char* text) {
    {
        std::lock_guard<std::mutex> hold(Store().mutex);
        if (_tagUsersDefMarksMng* record = Store().FindFirst(stockId)) {
            *record = MakeRecord(stockId, type, text);
            Store().Save();
        }
    }
    UpdateOwner(stockId, type);
}

void UserDefMarkManger::Delete(LONG stockId) {
    {
        std::lock_guard<std::mutex> hold(Store().mutex);
        auto& records = Store().records;
        const auto found =
            std::find_if(records.begin(), records.end(),
                         [stockId](const _tagUsersDefMarksMng& r) { return r.lStockID == stockId; });
        if (found != records.end()) {
            records.erase(found);
            Store().Save();
        }
    }
    UpdateOwner(stockId, 0);
}

LONG UserDefMarkManger::GetFromStockId(LONG stockId) {
    std::lock_guard<std::mutex> hold(Store().mutex);
    const _tagUsersDefMarksMng* record = Store().FindFirst(stockId);
    return record ? record->lType : 0;
}

int UserDefMarkManger::GetDataType(LONG stockId) {
    return static_cast<int>(GetFromStockId(stockId));
}

int UserDefMarkManger::GetDataText(LONG stockId, char* buf) {
    if (!buf) return 0;
    std::lock_guard<std::mutex> hold(Store().mutex);
    const _tagUsersDefMarksMng* record = Store().FindFirst(stockId);
    if (!record) return 0;
    std::memcpy(buf, record->szText, kTextBytes);  // terminated at byte 511 at the latest
    return 1;
}

int UserDefMarkManger::GetItemFromStock(LONG stockId, LONG, _tagUsersDefMarksMng* item) {
    if (!item) return 0;
    std::lock_guard<std::mutex> hold(Store().mutex);
    const _tagUsersDefMarksMng* record = Store().FindFirst(stockId);
    if (!record) return 0;
    *item = *record;
    return 1;
}

int UserDefMarkManger::GetData(int n, _tagUsersDefMarksMng& item) {
    std::lock_guard<std::mutex> hold(Store().mutex);
    if (n < 0 || static_cast<size_t>(n) >= Store().records.size()) return 0;
    item = Store().records[static_cast<size_t>(n)];
    return 1;
}

int UserDefMarkManger::GetSize() {
    std::lock_guard<std::mutex> hold(Store().mutex);
    return static_cast<int>(Store().records.size());
}

void UserDefMarkManger::GetColArray(void* dst) {
    if (!dst) return;
    std::lock_guard<std::mutex> hold(Store().mutex);
    std::memcpy(dst, Store().header.dwColors, sizeof Store().header.dwColors);
}

int UserDefMarkManger::InitStockMarkDef() {
    std::vector<std::pair<LONG, LONG>> marks;
    {
        std::lock_guard<std::mutex> hold(Store().mutex);
        marks.reserve(Store().records.size());
        for (const _tagUsersDefMarksMng& record : Store().records)
            marks.emplace_back(record.lStockID, record.lType);
    }
    int found = 0;
    for (const auto& [stockId, type] : marks) {
        if (CStock* stock = g_MyGetStock(stockId)) {
            stock->m_lUserMark = type;
            ++found;
        }
    }
    return found;
}

void UserDefMarkManger::SafeStrCopy(char* dst, int len, const char* src) {
    if (!src || !dst || len <= 0) return;
    const size_t room = static_cast<size_t>(len);
    const size_t length = strnlen(src, room);
    if (length < room) {
        std::memcpy(dst, src, length + 1);
        return;
    }
    std::memset(dst, 0, room);
    const std::string_view s(src, room);  // the first len bytes decide where a character ends
    size_t end = 0;
    while (end < s.size()) {
        const size_t n = platform::GbkCharLen(s, end);
        if (end + n > room - 1) break;
        end += n;
    }
    std::memcpy(dst, src, end);
}

void UserDefMarkManger::UpdateOwner(LONG stockId, LONG type) {
    if (!m_pOwner) return;
    m_pOwner->ModefyDefMarket(stockId, type);
    if (CStock* stock = g_MyGetStock(stockId)) stock->m_lUserMark = type;
}
