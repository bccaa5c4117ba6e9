/*
 * Keeps a process-wide table of resources per module handle: strings by id, and images, dialogs,
 * objects and raw bytes by type and name. The setters wrap their data in an Entry and store it
 * through SetEntry; the lookups, from the Afx and FindResource calls to the two hooks, read the
 * same table. One mutex guards it, and functions ending in Locked expect the caller to hold that
 * mutex. A library other than the executable's must first be created with ResourceLibrary, because
 * setters drop data for an unknown handle.
 */
#include "platform/user/Resources.h"

#include "platform/core/CString.h"
#include "platform/core/Process.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Input.h"
#include "platform/user/UiInternal.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <variant>

namespace platform::ui {

namespace {

// A resource name: an integer id or a string compared ignoring ASCII case.
struct Key {
    std::string type;  // "#n" for integer types
    std::string name;  // "#n" for integer ids
    // Plain comparison is enough because both strings have already been through NameOf, which
    // folds the case.
    bool operator<(const Key& o) const { return std::tie(type, name) < std::tie(o.type, o.name); }
};

// Integer 101 and the string "#101" both become "#101", so either form finds the same entry. A
// null pointer counts as integer 0 and gives "#0".
std::string NameOf(LPCSTR nameOrId) {
    if (IS_INTRESOURCE(nameOrId)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(nameOrId));
    std::string s(nameOrId ? nameOrId : "");
    // "#123" names the integer id 123, as Windows reads it.
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// Each setter fills one member and leaves the others empty, so a lookup must check that the member
// it needs is present.
struct Entry {
    std::string bytes;                   // raw data or image file bytes
    std::string path;                    // image file path (read on use)
    std::shared_ptr<const void> object;  // menus and other objects
    std::shared_ptr<const DialogTemplate> dialog;
};

struct Library {
    // Lower case with an extension, as LowerName makes it; stays empty for the executable's
    // library.
    std::string name;
    HINSTANCE handle = nullptr;
    std::map<UINT, std::string> strings;
    std::map<Key, Entry> entries;
};

struct Registry {
    std::mutex mutex;
    // Held by pointer so that a Library keeps its address when the vector grows or the
    // executable's is inserted in front.
    std::vector<std::unique_ptr<Library>> libraries;  // the executable's first
    // Null stands for the executable. Being atomic, it can be read with or without the mutex held.
    std::atomic<HINSTANCE> current{nullptr};
};

Registry& TheRegistry() {
    // Never deleted, so the table is still usable while static objects are destroyed at exit.
    static auto* r = new Registry;
    return *r;
}

std::string LowerName(const char* s) {
    std::string out(s ? s : "");
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // "Skin" becomes "skin.dll", while "Skin.ocx" only becomes "skin.ocx".
    if (out.find('.') == std::string::npos) out += ".dll";
    return out;
}

HINSTANCE ExecutableHandle() {
    return ::GetModuleHandle(nullptr);
}

// Registry lock held.
Library* LibraryLocked(HINSTANCE handle) {
    Registry& r = TheRegistry();
    // A null handle means the current library, and the executable when none is set.
    if (!handle) handle = r.current.load();
    if (!handle) handle = ExecutableHandle();
    for (auto& lib : r.libraries) {
        if (lib->handle == handle) return lib.get();
    }
    // The executable's library is created on first request, in front even if others were
    // registered earlier. Any other unknown handle yields null.
    if (handle == ExecutableHandle()) {
        auto lib = std::make_unique<Library>();
        lib->handle = handle;
        r.libraries.insert(r.libraries.begin(), std::move(lib));
        return r.libraries.front().get();
    }
    return nullptr;
}

const Entry* FindEntryLocked(HINSTANCE library, LPCSTR type, LPCSTR nameOrId) {
    Library* lib = LibraryLocked(library);
    if (!lib) return nullptr;
    auto it = lib->entries.find(Key{NameOf(type), NameOf(nameOrId)});
    return it == lib->entries.end() ? nullptr : &it->second;
}

// Looks in one library only, without the wider search ResolveImage makes, and leaves the text
// untouched when the id is missing.
BOOL LoadStringHook(HINSTANCE module, UINT id, CString& text) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.mutex);
    Library* lib = LibraryLocked(module);
    if (!lib) return FALSE;
    auto it = lib->strings.find(id);
    if (it == lib->strings.end()) return FALSE;
    text = it->second;
    return TRUE;
}

bool ResolveImage(HINSTANCE module, LPCSTR name, UINT imageType, ResourceImage& out) {
    LPCSTR type = imageType == IMAGE_ICON ? RT_ICON : imageType == IMAGE_CURSOR ? RT_CURSOR : RT_BITMAP;
    Registry& r = TheRegistry();
    std::lock_guard guard(r.mutex);
    auto find = [&](HINSTANCE library) {
        const Entry* e = FindEntryLocked(library, type, name);
        // Icons registered as a group answer either type.
        if (!e && imageType == IMAGE_ICON) e = FindEntryLocked(library, RT_GROUP_ICON, name);
        if (!e && imageType == IMAGE_CURSOR) e = FindEntryLocked(library, RT_GROUP_CURSOR, name);
        return e;
    };
    const Entry* e = find(module);
    // Without a library named (the class library's CBitmap::LoadBitmap and the like), the
    // class library's lookup: the current library first, then the executable and every other
    // library in registration order, as AfxFindResourceHandle searches.
    if (!e && !module) {
        if (const Entry* exe = find(ExecutableHandle())) e = exe;
        // The lookup of the executable above may insert into the vector, so the iterator is taken
        // only afterwards. Inside the loop each handle is already registered and nothing is
        // inserted.
        for (auto it = r.libraries.begin(); !e && it != r.libraries.end(); ++it) e = find((*it)->handle);
    }
    if (!e) return false;
    // Copied while the lock is held, so the caller's result does not depend on later changes to
    // the entry.
    out.bytes = e->bytes;
    out.path = e->path;
    // An entry holding neither bytes nor a path, such as a menu object, counts as not found.
    return !out.bytes.empty() || !out.path.empty();
}

void SetEntry(HINSTANCE library, LPCSTR type, LPCSTR nameOrId, Entry entry) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.mutex);
    Library* lib = LibraryLocked(library);
    if (!lib) return;
    // An existing entry with the same key is replaced as a whole, including members the new one
    // leaves empty.
    lib->entries[Key{NameOf(type), NameOf(nameOrId)}] = std::move(entry);
}

}  // namespace

HINSTANCE ResourceLibrary(const char* name) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.mutex);
    if (!name || !*name) return LibraryLocked(ExecutableHandle())->handle;
    std::string key = LowerName(name);
    for (auto& lib : r.libraries) {
        if (lib->name == key) return lib->handle;
    }
    // A module handle the process layer knows by name, so GetModuleHandle("x.dll") finds it.
    auto lib = std::make_unique<Library>();
    lib->name = key;
    // Handles are made up, not load addresses: the first is 0x7A000000, the next 0x7A010000.
    static std::atomic<uintptr_t> next{0x7A000000};
    lib->handle = reinterpret_cast<HINSTANCE>(next.fetch_add(0x10000));
    // Called with the registry mutex held, so it must not call back into this table.
    platform::RegisterModulePath(lib->handle, platform::NativeProgramFolder() + "/" + key);
    r.libraries.push_back(std::move(lib));
    return r.libraries.back()->handle;
}

void SetStringResource(HINSTANCE library, UINT id, std::string_view gbk) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.mutex);
    if (Library* lib = LibraryLocked(library)) lib->strings[id] = std::string(gbk);
}

void SetImageResource(HINSTANCE library, LPCSTR type, LPCSTR nameOrId, std::string bytes) {
    Entry e;
    e.bytes = std::move(bytes);
    SetEntry(library, type, nameOrId, std::move(e));
}

void SetImageResourceFile(HINSTANCE library, LPCSTR type, LPCSTR nameOrId, std::string windowsPath) {
    Entry e;
    // Only the path is kept. ResolveImage passes it on, but FindResource does not find such an
    // entry because its bytes are empty.
    e.path = std::move(windowsPath);
    SetEntry(library, type, nameOrId, std::move(e));
}

void SetDialogTemplate(HINSTANCE library, LPCSTR nameOrId, DialogTemplate dialog) {
    Entry e;
    e.dialog = std::make_shared<const DialogTemplate>(std::move(dialog));
    SetEntry(library, RT_DIALOG, nameOrId, std::move(e));
}

// The type is erased here, so whoever calls FindResourceObject must cast back to the type that was
// stored.
void SetResourceObject(HINSTANCE library, LPCSTR type, LPCSTR nameOrId, std::shared_ptr<const void> object) {
    Entry e;
    e.object = std::move(object);
    SetEntry(library, type, nameOrId, std::move(e));
}

void SetRawResource(HINSTANCE library, LPCSTR type, LPCSTR nameOrId, std::string bytes) {
    Entry e;
    e.bytes = std::move(bytes);
    SetEntry(library, type, nameOrId, std::move(e));
}

const std::string* FindStringResource(HINSTANCE library, UINT id) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.mutex);
    Library* lib = LibraryLocked(library);
    if (!lib) return nullptr;
    auto it = lib->strings.find(id);
    // Points into the table: setting the same id again changes the string behind this pointer.
    return it == lib->strings.end() ? nullptr : &it->second;
}

const DialogTemplate* FindDialogTemplate(HINSTANCE library, LPCSTR nameOrId) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.mutex);
    const Entry* e = FindEntryLocked(library, RT_DIALOG, nameOrId);
    // The entry keeps ownership, so the pointer is good only until the same dialog name is set
    // again. FindResourceObject instead shares ownership with its caller.
    return e ? e->dialog.get() : nullptr;
}

std::shared_ptr<const void> FindResourceObject(HINSTANCE library, LPCSTR type, LPCSTR nameOrId) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.mutex);
    const Entry* e = FindEntryLocked(library, type, nameOrId);
    return e ? e->object : nullptr;
}

HCURSOR FindResourceCursor(HINSTANCE instance, LPCSTR name) {
    return static_cast<HCURSOR>(::LoadImage(instance, name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
}

// The only way in to LoadStringHook and ResolveImage, which are local here; until it runs, the
// platform layer cannot reach them.
void InstallResourceHooks() {
    platform::g_loadStringHook = &LoadStringHook;
    platform::SetResourceImageResolver(&ResolveImage);
}

}  // namespace platform::ui

using namespace platform::ui;

HINSTANCE AfxGetResourceHandle() {
    HINSTANCE h = TheRegistry().current.load();
    return h ? h : ::GetModuleHandle(nullptr);
}

void AfxSetResourceHandle(HINSTANCE hInstResource) {
    TheRegistry().current.store(hInstResource);
}

HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.mutex);
    // Works under the lock only because AfxGetResourceHandle reads the atomic and does not take
    // the mutex, which is not recursive.
    HINSTANCE current = AfxGetResourceHandle();
    if (FindEntryLocked(current, lpszType, lpszName)) return current;
    for (auto& lib : r.libraries) {
        if (lib->entries.count(Key{NameOf(lpszType), NameOf(lpszName)})) return lib->handle;
    }
    // A miss also returns the current handle, so the result does not tell whether the resource
    // exists.
    return current;
}

// Returns the bytes copied without the terminator. A missing id gives 0 and an empty string.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
    const std::string* s = FindStringResource(instance, id);
    if (!s || !buffer || bufferMax <= 0) {
        if (buffer && bufferMax > 0) buffer[0] = '\0';
        return 0;
    }
    int n = std::min<int>(static_cast<int>(s->size()), bufferMax - 1);
    // Never cut a double-byte character in half.
    int cut = 0;
    // A one-byte letter followed by a double-byte character, with bufferMax 3, gives n = 2: the
    // letter sets cut to 1, the pair would end at 3, so one byte is copied.
    for (int i = 0; i < n;) {
        int len = static_cast<unsigned char>((*s)[static_cast<size_t>(i)]) >= 0x81 ? 2 : 1;
        if (i + len > n) break;
        i += len;
        cut = i;
    }
    std::memcpy(buffer, s->data(), static_cast<size_t>(cut));
    buffer[cut] = '\0';
    return cut;
}

// FindResource handles point at entries, which never move (std::map nodes).
HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.mutex);
    const Entry* e = FindEntryLocked(instance, type, name);
    if (!e || e->bytes.empty()) {
        SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
        return nullptr;
    }
    // The handle is the Entry's address; LoadResource passes it through, and LockResource and
    // SizeofResource cast it back.
    return reinterpret_cast<HRSRC>(const_cast<Entry*>(e));
}

HGLOBAL LoadResource(HINSTANCE, HRSRC resource) {
    return reinterpret_cast<HGLOBAL>(resource);
}

LPVOID LockResource(HGLOBAL data) {
    if (!data) return nullptr;
    // Gives the table's own bytes, not a copy, so callers must treat them as read-only.
    return const_cast<char*>(reinterpret_cast<Entry*>(data)->bytes.data());
}

DWORD SizeofResource(HINSTANCE, HRSRC resource) {
    return resource ? static_cast<DWORD>(reinterpret_cast<Entry*>(resource)->bytes.size()) : 0;
}

BOOL FreeResource(HGLOBAL) {
    // Nothing to release, since the table owns the bytes; zero is this call's success value in
    // Windows.
    return FALSE;
}
