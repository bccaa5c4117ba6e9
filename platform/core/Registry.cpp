/*
 * Keeps registry keys and their values in one file of the program folder and answers the Reg calls
 * from a map of it in memory. A call on a key turns its handle into a folded path, then passes a
 * lambda to Store::Read or Store::Change, both of which first reload the file if its stamp
 * differs. Change works on a copy and keeps it only once the file is written. Handles hold paths,
 * not pointers, so they outlive reloads, and a deleted key is noticed on use. The lambdas run with
 * the store's mutex held, so they must not call Read or Change themselves.
 */
#include "platform/core/Registry.h"

#include "platform/core/ByteReader.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Mbcs.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"

#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// ---- the store file ----
//
// Layout (little-endian): the 8-byte magic, a u32 key count, then per key: u32 path length,
// the path (GBK, from the root name, '\\'-separated), u64 last-write FILETIME, u32 value count,
// and per value: u32 name length, the name, u32 type, u32 data length, the data.

constexpr char kMagic[8] = {'M', 'K', 'R', 'E', 'G', 0, 0, 1};
constexpr const char* kStoreName = "registry.dat";
constexpr size_t kMaxStoreBytes = 64u << 20;
constexpr size_t kMaxKeyPathBytes = 32767;

// The empty name stands for the key's default value, which callers may also name with a null
// pointer. The data is kept as raw bytes; for text types it includes the closing NUL.
struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
};

// The values stay in the order they were added, and that order is what the index of RegEnumValue
// counts.
struct Key {
    std::string path;  // as created, from the root name
    uint64_t lastWrite = 0;
    std::vector<Value> values;
};

// Keys by folded path (ASCII lower case, trail bytes untouched). The roots are implicit.
using KeyMap = std::map<std::string, Key>;

// Spellings that differ only in ASCII case give the same map key, which makes lookups ignore case;
// the spelling to show stays in Key::path.
std::string Fold(std::string_view text) {
    std::string folded(text);
    platform::MakeLowerGbk(folded.data(), folded.size());
    return folded;
}

// Shifting instead of copying memory keeps the file the same on machines of either byte order:
// 0x12345678 is written as 78 56 34 12.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutBytes(std::string& out, const std::string& bytes) {
    PutU32(out, static_cast<uint32_t>(bytes.size()));
    out += bytes;
}

// The folded map key is not written, because Parse derives it again from the path. So a key must
// have its path set before it gets here. Parse reads the fields in this same order, and a change
// to one needs the same change in the other.
std::string Serialize(const KeyMap& keys) {
    std::string out(kMagic, sizeof kMagic);
    PutU32(out, static_cast<uint32_t>(keys.size()));
    for (const auto& [folded, key] : keys) {
        PutBytes(out, key.path);
        PutU64(out, key.lastWrite);
        PutU32(out, static_cast<uint32_t>(key.values.size()));
        for (const Value& v : key.values) {
            PutBytes(out, v.name);
            PutU32(out, v.type);
            PutBytes(out, v.data);
        }
    }
    return out;
}

// May leave keys partly filled when it returns false, so the caller passes a map of its own and
// takes it over only on success. The 16 bytes of the smallest key are 4 for the path length, 8 for
// the time and 4 for the value count; the 12 of the smallest value are three u32 fields.
bool Parse(std::string_view bytes, KeyMap& keys) {
    platform::ByteReader r(bytes, platform::ByteOrder::Little);
    uint32_t keyCount = 0;
    // Each key takes at least 16 bytes, each value at least 12: counts beyond the bytes held are
    // refused before anything is reserved.
    if (!r.Expect(std::string_view(kMagic, sizeof kMagic)) || !r.Count(keyCount, 16)) return false;
    for (uint32_t k = 0; k < keyCount; ++k) {
        Key key;
        uint32_t valueCount = 0;
        if (!r.CountedBytes<uint32_t>(key.path, kMaxKeyPathBytes) || key.path.empty() ||
            !r.U64(key.lastWrite) || !r.Count(valueCount, 12))
            return false;
        for (uint32_t i = 0; i < valueCount; ++i) {
            Value v;
            if (!r.CountedBytes<uint32_t>(v.name, kRegMaxValueNameBytes) || !r.U32(v.type) ||
                !r.CountedBytes<uint32_t>(v.data, kRegMaxValueBytes))
                return false;
            key.values.push_back(std::move(v));
        }
        // Folded before the key is moved from. Should two records fold to the same path, the later
        // one replaces the earlier.
        std::string folded = Fold(key.path);
        keys[folded] = std::move(key);
    }
    // Bytes left over after the last counted key mean that the counts and the content disagree, so
    // the file is refused.
    return r.AtEnd();
}

uint64_t Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    FILETIME ft = platform::UnixToFileTime(now);
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// Tells whether the file is still the one last loaded without reading it. The inode is compared as
// well as size and time, because a rewrite puts a new file in place, which could have the same
// size and fall within the same clock tick.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};

    bool operator==(const FileStamp& o) const {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileStamp StampOf(const std::string& path) {
    FileStamp s;
    struct stat st {};
    // A missing file gives the default stamp. Two such stamps are equal, so a store without a file
    // is not looked for anew after the first time.
    if (stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    return s;
}

bool ReadFile(const std::string& path, std::string& bytes) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // The checks ask the open descriptor, not the path, so they hold for the very file that is
    // read even if another process replaces it meanwhile. The limit is 64 * 1048576 = 67108864
    // bytes.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= kMaxStoreBytes;
    if (ok) {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
            // read may return fewer bytes than asked, hence the loop. A 0 before the expected size
            // means the file has become shorter, and that fails just as an error does.
            ok = n > 0;
            if (ok) done += static_cast<size_t>(n);
        }
    }
    close(fd);
    return ok;
}

// ---- key paths ----

const char* RootName(HKEY key) {
    if (key == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
    if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
    if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
    if (key == HKEY_USERS) return "HKEY_USERS";
    if (key == HKEY_CURRENT_CONFIG) return "HKEY_CURRENT_CONFIG";
    return nullptr;
}

// A path below a root holds at least one separator, while the root names are plain ASCII without
// one. So a bare byte search is enough here, with no need to step over double-byte characters.
bool IsRootPath(std::string_view folded) {
    return folded.find('\\') == std::string_view::npos;
}

// The roots' names are upper-case ASCII.
std::string RootDisplayName(const std::string& folded) {
    std::string name = folded;
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// Splits a sub-key path at '\\' characters (never at a trail byte); empty components are dropped.
bool SplitSubKey(LPCSTR subKey, std::vector<std::string>& parts) {
    // A null sub-key gives no parts, so the target is the key behind the handle itself.
    if (!subKey) return true;
    std::string_view text(subKey);
    size_t start = 0;
    // Runs one step past the end so that the last component is closed by the same code as the
    // others: "A\\\\B\\" gives "A" and "B".
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && platform::IsGbkLeadByte(text[i]) && i + 1 < text.size()) {
            ++i;
            continue;
        }
        if (i == text.size() || text[i] == '\\') {
            if (i > start) {
                // The limit counts bytes, not characters. One name that is too long refuses the
                // whole path, and parts then holds what came before it.
                if (i - start > kRegMaxKeyNameBytes) return false;
                parts.emplace_back(text.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return true;
}

// True when folded is a direct child of parent (both folded).
bool IsDirectChild(const std::string& parent, const std::string& folded) {
    // For the parent "hkey_users", "hkey_users\\a" passes and "hkey_users\\a\\b" does not. At
    // least one byte must follow the separator, and the separator check keeps out a name that
    // merely begins like the parent.
    if (folded.size() <= parent.size() + 1 || folded.compare(0, parent.size(), parent) != 0 ||
        folded[parent.size()] != '\\')
        return false;
    std::string_view rest(folded);
    rest.remove_prefix(parent.size() + 1);
    for (size_t i = 0; i < rest.size(); ++i) {
        if (platform::IsGbkLeadByte(rest[i]) && i + 1 < rest.size()) {
            ++i;
            continue;
        }
        if (rest[i] == '\\') return false;
    }
    return true;
}

// The last component of a key path.
std::string LeafName(const std::string& path) {
    size_t cut = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (platform::IsGbkLeadByte(path[i]) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (path[i] == '\\') cut = i + 1;
    }
    return path.substr(cut);
}

// The result points into key.values, so it holds only until a value is added or removed.
Value* FindValue(Key& key, LPCSTR name) {
    std::string_view wanted = name ? name : "";
    for (Value& v : key.values)
        if (platform::CompareNoCaseGbk(v.name, wanted) == 0) return &v;
    return nullptr;
}

// Copies a value out with the Windows buffer rules.
LONG CopyOut(const Value& v, LPDWORD type, LPBYTE data, LPDWORD size) {
    // A buffer without a size cannot be checked. The reverse, a size without a buffer, is the way
    // to ask for the length: it succeeds and sets *size.
    if (data && !size) return ERROR_INVALID_PARAMETER;
    if (type) *type = v.type;
    if (!size) return ERROR_SUCCESS;
    DWORD needed = static_cast<DWORD>(v.data.size());
    // Nothing is copied in part. With 4 bytes stored and *size 2, the caller gets ERROR_MORE_DATA,
    // *size becomes 4, and the type has already been set.
    if (data && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data && needed) std::memcpy(data, v.data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// Copies a name into a caller's buffer: *size in, the buffer size; out, the length.
LONG CopyName(const std::string& text, LPSTR name, LPDWORD size) {
    if (!name || !size) return ERROR_INVALID_PARAMETER;
    // The size passed in counts the NUL, the size handed back on success does not: "App" needs 4
    // and reports 3. When the buffer is too small the needed size with the NUL, here 4, is
    // reported.
    if (*size < text.size() + 1) {
        *size = static_cast<DWORD>(text.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::memcpy(name, text.c_str(), text.size() + 1);
    *size = static_cast<DWORD>(text.size());
    return ERROR_SUCCESS;
}

// ---- the store ----

class Store {
public:
    static Store& Instance() {
        static auto* store = new Store;  // never destroyed: keys may be closed during exit
        return *store;
    }

    // Runs a read-only operation on the current keys.
    LONG Read(const std::function<LONG(KeyMap&)>& op) {
        // op gets the live map, not a copy, so it must not change it: a change would exist in
        // memory without being in the file. The file lock is not taken; as writers replace the
        // file in one step, a reader meets either the old content or the new.
        std::lock_guard guard(m_lock);
        Refresh();
        return op(m_keys);
    }

    // Runs a change on a copy of the current keys (re-read under the file lock, so that a
    // change of another process is not lost) and writes it through before it is kept.
    LONG Change(const std::function<LONG(KeyMap&, bool& changed)>& op) {
        std::lock_guard guard(m_lock);
        std::string path = StorePath();
        // The lock sits on a file of its own because the store file is replaced on each write, and
        // a lock on the old one would not hold off a process that opens the new one.
        int lockFd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lockFd < 0) return ERROR_ACCESS_DENIED;
        while (flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // Must come after the file lock is taken. Loaded earlier, the keys could miss what another
        // process wrote while this one waited, and the write below would undo it.
        Refresh();
        // op may fail halfway, for example after creating the upper levels of a path. Working on a
        // copy means such remains are dropped with it.
        KeyMap copy = m_keys;
        bool changed = false;
        LONG result = op(copy, changed);
        // An operation that changed nothing, such as creating a key that exists, leaves the file
        // untouched.
        if (result == ERROR_SUCCESS && changed) {
            std::string windowsPath = platform::ToWindowsPath(path);
            if (platform::WriteFileAtomically(windowsPath.c_str(), Serialize(copy))) {
                m_keys = std::move(copy);
                // Takes the stamp of the file just written, so that the next Refresh does not load
                // again what m_keys already holds.
                m_stamp = StampOf(path);
            } else {
                result = ERROR_ACCESS_DENIED;
            }
        }
        close(lockFd);  // releases the lock
        return result;
    }

    // ---- handles ----

    HKEY NewHandle(const std::string& folded) {
        std::lock_guard guard(m_handleLock);
        // The counter only goes up, so the number of a closed handle is not given to another key,
        // and using it later is reported as an unknown handle.
        uintptr_t value = m_nextHandle;
        m_nextHandle += 4;
        m_handles[value] = folded;
        return reinterpret_cast<HKEY>(value);
    }

    bool CloseHandle(HKEY key) {
        std::lock_guard guard(m_handleLock);
        return m_handles.erase(reinterpret_cast<uintptr_t>(key)) > 0;
    }

    // The folded path behind a handle (a root or an opened key); false for an unknown handle.
    bool PathOf(HKEY key, std::string& folded) {
        // Roots are constants and not in the table, so they are answered before the lock is taken.
        if (const char* root = RootName(key)) {
            folded = Fold(root);
            return true;
        }
        std::lock_guard guard(m_handleLock);
        auto it = m_handles.find(reinterpret_cast<uintptr_t>(key));
        if (it == m_handles.end()) return false;
        folded = it->second;
        return true;
    }

private:
    static std::string StorePath() { return platform::NativeProgramFolder() + "/" + kStoreName; }

    // The caller must hold m_lock. A reload replaces the whole map, so pointers to keys must not
    // be kept from one operation to the next; handles keep paths for this reason.
    void Refresh() {
        std::string path = StorePath();
        FileStamp stamp = StampOf(path);
        // m_path starts empty and a store path is never empty, so the first call gets past this
        // test even when there is no file.
        if (path == m_path && stamp == m_stamp) return;
        m_path = path;
        // The stamp is taken before the content is read. If the file is replaced in between, the
        // next stamp differs and it is loaded again; taken afterwards, the stamp could belong to
        // content that was never read.
        m_stamp = stamp;
        m_keys.clear();
        std::string bytes;
        if (!stamp.exists || !ReadFile(path, bytes)) return;
        KeyMap parsed;
        if (Parse(bytes, parsed)) {
            m_keys = std::move(parsed);
        } else {
            OutputDebugString("registry.dat cannot be read; starting with an empty registry");
        }
    }

    // Guards the three fields below, which belong together: m_keys is what was loaded from m_path
    // when it had m_stamp.
    std::mutex m_lock;
    std::string m_path;
    FileStamp m_stamp;
    KeyMap m_keys;

    // Guards the handle table and its counter, apart from the keys. The functions below look up a
    // handle before Read or Change and make a new one after, so the two mutexes are not held
    // together.
    std::mutex m_handleLock;
    std::unordered_map<uintptr_t, std::string> m_handles;
    uintptr_t m_nextHandle = 0x1000;
};

// A key named by a handle and a sub-key path, resolved against the keys of the store.
struct Target {
    std::string baseFolded;
    std::vector<std::string> parts;
};

// Checks only the handle and the form of the path. Whether the keys exist is asked later, inside
// the store operation, where the answer cannot change before it is used.
LONG MakeTarget(HKEY key, LPCSTR subKey, Target& target) {
    if (!Store::Instance().PathOf(key, target.baseFolded)) return ERROR_INVALID_HANDLE;
    if (!SplitSubKey(subKey, target.parts)) return ERROR_INVALID_PARAMETER;
    return ERROR_SUCCESS;
}

// Roots exist even when the map has no entry for them; they get one only when a value is set on
// them.
bool KeyExists(const KeyMap& keys, const std::string& folded) {
    return IsRootPath(folded) || keys.count(folded) > 0;
}

std::string FoldedPath(const Target& t) {
    std::string folded = t.baseFolded;
    for (const std::string& p : t.parts) folded += "\\" + Fold(p);
    return folded;
}

// The key a handle stands for, for value operations; null when it has gone.
Key* KeyOf(KeyMap& keys, const std::string& folded, Key& rootScratch) {
    // A root without an entry is shown as an empty key in the caller's scratch object, so that
    // reading it finds no values but does not fail as a deleted key would. The result may point to
    // that scratch, which must live as long as it is used.
    if (IsRootPath(folded)) {
        auto it = keys.find(folded);
        if (it != keys.end()) return &it->second;
        rootScratch = Key{};
        return &rootScratch;
    }
    auto it = keys.find(folded);
    return it == keys.end() ? nullptr : &it->second;
}

}  // namespace

// ---- opening and creating ----

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Target t;
    if (LONG rc = MakeTarget(key, subKey, t); rc != ERROR_SUCCESS) return rc;
    std::string folded = FoldedPath(t);
    LONG rc = Store::Instance().Read([&](KeyMap& keys) -> LONG {
        // Tells a handle whose own key has been deleted from a sub-key that was never there.
        if (!KeyExists(keys, t.baseFolded)) return ERROR_KEY_DELETED;
        return KeyExists(keys, folded) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    // The key may be deleted between the check and this line. That does no harm to the handle:
    // value calls through it then return ERROR_KEY_DELETED.
    if (rc == ERROR_SUCCESS) *result = Store::Instance().NewHandle(folded);
    return rc;
}

LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result) {
    return RegOpenKeyEx(key, subKey, 0, KEY_ALL_ACCESS, result);
}

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY result,
                    LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Target t;
    if (LONG rc = MakeTarget(key, subKey, t); rc != ERROR_SUCCESS) return rc;
    std::string folded = FoldedPath(t);
    bool created = false;
    LONG rc = Store::Instance().Change([&](KeyMap& keys, bool& changed) -> LONG {
        if (!KeyExists(keys, t.baseFolded)) return ERROR_KEY_DELETED;
        std::string pathFolded = t.baseFolded;
        // The index operator does not insert here, because a base that is not a root was just
        // found to exist.
        std::string path = IsRootPath(t.baseFolded) ? RootDisplayName(t.baseFolded) : keys[t.baseFolded].path;
        // Walks down from the base and creates each missing level. With "HKEY_USERS\\SOFT"
        // present, a request for "Soft\\App" under that root takes over the path
        // "HKEY_USERS\\SOFT" and then creates "HKEY_USERS\\SOFT\\App".
        for (const std::string& part : t.parts) {
            pathFolded += "\\" + Fold(part);
            auto it = keys.find(pathFolded);
            if (it != keys.end()) {
                path = it->second.path;  // an existing key keeps its case
                continue;
            }
            path += "\\" + part;
            // The same limit as in Parse, so a path that could not be read back is not written.
            // Levels already added by this call are dropped with the copy.
            if (path.size() > kMaxKeyPathBytes) return ERROR_INVALID_PARAMETER;
            Key& k = keys[pathFolded];
            k.path = path;
            k.lastWrite = Now();
            changed = created = true;
        }
        return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS) return rc;
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = Store::Instance().NewHandle(folded);
    return ERROR_SUCCESS;
}

LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result) {
    return RegCreateKeyEx(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result,
                          nullptr);
}

LONG RegCloseKey(HKEY key) {
    // Roots have no entry in the handle table, so closing one does nothing and succeeds. An opened
    // key can be closed once; a second time it is an unknown handle.
    if (RootName(key)) return ERROR_SUCCESS;
    return Store::Instance().CloseHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// ---- values ----

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    std::string folded;
    if (!Store::Instance().PathOf(key, folded)) return ERROR_INVALID_HANDLE;
    return Store::Instance().Read([&](KeyMap& keys) -> LONG {
        // Declared outside KeyOf because k may point to it until the value has been copied out.
        Key scratch;
        Key* k = KeyOf(keys, folded, scratch);
        if (!k) return ERROR_KEY_DELETED;
        Value* v = FindValue(*k, valueName);
        return v ? CopyOut(*v, type, data, size) : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
    // Null data is allowed with size 0 and stores an empty value.
    if ((!data && size) || size > kRegMaxValueBytes) return ERROR_INVALID_PARAMETER;
    if (valueName && std::strlen(valueName) > kRegMaxValueNameBytes) return ERROR_INVALID_PARAMETER;
    std::string folded;
    if (!Store::Instance().PathOf(key, folded)) return ERROR_INVALID_HANDLE;
    // A string cannot be built from a null pointer even for 0 bytes, so an empty literal takes its
    // place.
    std::string bytes(reinterpret_cast<const char*>(data ? data : reinterpret_cast<const BYTE*>("")), size);
    // Text values always end with their NUL, so that a reader gets a terminated string.
    if ((type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) &&
        (bytes.empty() || bytes.back() != '\0'))
        bytes.push_back('\0');
    return Store::Instance().Change([&](KeyMap& keys, bool& changed) -> LONG {
        if (!KeyExists(keys, folded)) return ERROR_KEY_DELETED;
        // Inserts only for a root that has no entry yet; another key was found just above.
        Key& k = keys[folded];
        if (k.path.empty()) k.path = RootDisplayName(folded);  // a root that holds values
        // Setting an existing value keeps its place in the order and the spelling of its name;
        // only type and data are replaced.
        Value* v = FindValue(k, valueName);
        if (!v) {
            k.values.push_back(Value{valueName ? valueName : "", type, {}});
            v = &k.values.back();
        }
        v->type = type;
        v->data = std::move(bytes);
        k.lastWrite = Now();
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValue(HKEY key, LPCSTR valueName) {
    std::string folded;
    if (!Store::Instance().PathOf(key, folded)) return ERROR_INVALID_HANDLE;
    return Store::Instance().Change([&](KeyMap& keys, bool& changed) -> LONG {
        // Uses find rather than the index operator, which would add an entry for a root. A root
        // without one simply has no such value, whereas another key without one has been deleted.
        auto it = keys.find(folded);
        if (it == keys.end()) return IsRootPath(folded) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
        Key& k = it->second;
        std::string_view wanted = valueName ? valueName : "";
        for (auto v = k.values.begin(); v != k.values.end(); ++v) {
            if (platform::CompareNoCaseGbk(v->name, wanted) == 0) {
                // Erasing makes v invalid, so the loop must be left at once.
                k.values.erase(v);
                k.lastWrite = Now();
                changed = true;
                return ERROR_SUCCESS;
            }
        }
        return ERROR_FILE_NOT_FOUND;
    });
}

LONG RegDeleteKey(HKEY key, LPCSTR subKey) {
    Target t;
    if (LONG rc = MakeTarget(key, subKey, t); rc != ERROR_SUCCESS) return rc;
    std::string folded = FoldedPath(t);
    // With a null or empty sub-key the target is the handle's own key, so this also covers a call
    // that would delete a root.
    if (IsRootPath(folded)) return ERROR_ACCESS_DENIED;
    return Store::Instance().Change([&](KeyMap& keys, bool& changed) -> LONG {
        auto it = keys.find(folded);
        if (it == keys.end()) return ERROR_FILE_NOT_FOUND;
        // Descendants sort right after their parent's prefix: one look tells whether there are any.
        std::string prefix = folded + "\\";
        // The prefix ends in the separator, so deleting "hkey_users\\a" is stopped by
        // "hkey_users\\a\\b" but not by its sibling "hkey_users\\ab".
        auto child = keys.lower_bound(prefix);
        if (child != keys.end() && child->first.compare(0, prefix.size(), prefix) == 0)
            return ERROR_ACCESS_DENIED;
        keys.erase(it);
        changed = true;
        return ERROR_SUCCESS;
    });
}

// ---- enumeration ----

LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass,
                  LPDWORD classSize, LPFILETIME lastWriteTime) {
    std::string folded;
    if (!Store::Instance().PathOf(key, folded)) return ERROR_INVALID_HANDLE;
    return Store::Instance().Read([&](KeyMap& keys) -> LONG {
        if (!KeyExists(keys, folded)) return ERROR_KEY_DELETED;
        DWORD seen = 0;
        std::string prefix = folded + "\\";
        // Visits the descendants in the order of their folded paths, so an index is a position in
        // that order and not in the order of creation. Creating or deleting keys between two calls
        // moves the positions: a caller that deletes while counting up skips keys.
        for (auto it = keys.lower_bound(prefix);
             it != keys.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
            if (!IsDirectChild(folded, it->first)) continue;
            // Deeper levels were passed over before counting. For index 1 the first direct child
            // finds seen at 0 and is skipped, and the second matches.
            if (seen++ != index) continue;
            LONG rc = CopyName(LeafName(it->second.path), name, nameSize);
            if (rc != ERROR_SUCCESS) return rc;
            // The store keeps no class for a key, so the caller gets an empty one.
            if (keyClass && classSize && *classSize) keyClass[0] = '\0';
            if (classSize) *classSize = 0;
            if (lastWriteTime) {
                lastWriteTime->dwLowDateTime = static_cast<DWORD>(it->second.lastWrite);
                lastWriteTime->dwHighDateTime = static_cast<DWORD>(it->second.lastWrite >> 32);
            }
            return ERROR_SUCCESS;
        }
        return ERROR_NO_MORE_ITEMS;
    });
}

LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize) {
    // nameSize is this function's own copy, so when the buffer is too small the caller learns of
    // it by ERROR_MORE_DATA but not how much is needed.
    return RegEnumKeyEx(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD, LPDWORD type,
                  LPBYTE data, LPDWORD dataSize) {
    std::string folded;
    if (!Store::Instance().PathOf(key, folded)) return ERROR_INVALID_HANDLE;
    return Store::Instance().Read([&](KeyMap& keys) -> LONG {
        Key scratch;
        Key* k = KeyOf(keys, folded, scratch);
        if (!k) return ERROR_KEY_DELETED;
        if (index >= k->values.size()) return ERROR_NO_MORE_ITEMS;
        const Value& v = k->values[index];
        // The name goes first: if it does not fit, type and data stay untouched. If only the data
        // does not fit, the name has already been copied and *valueNameSize holds its length, so
        // that must be set again before another try.
        LONG rc = CopyName(v.name, valueName, valueNameSize);
        if (rc != ERROR_SUCCESS) return rc;
        return CopyOut(v, type, data, dataSize);
    });
}
