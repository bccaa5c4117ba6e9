/*
 * Holds a clipboard private to the process, a map from format to memory block, together with the
 * allocator for those blocks. A writer opens, empties, sets and closes; a block that is set
 * belongs to the map until it is replaced or emptied. The state has one mutex and the set of live
 * blocks another, and blocks are freed and the display is told only after the state mutex is
 * released. The text helpers at the end go through the same public calls.
 */
#include "platform/user/Clipboard.h"

#include "platform/user/Display.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/Window.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace {

// A block: its size in front of its bytes; the handle is the address of the bytes.
struct BlockHeader {
    // The size asked for, without the extra terminator byte that GlobalAlloc adds.
    size_t size;
    size_t pad;  // keeps the bytes 16-byte aligned
};

std::mutex& MemMutex() {
    static std::mutex m;
    return m;
}

// Callers hold MemMutex. The set is never deleted, so blocks can still be looked up while statics
// are destroyed.
std::set<void*>& LiveBlocks() {
    static auto* blocks = new std::set<void*>;
    return *blocks;
}

// Looks the address up before anyone reads a header in front of it, so a foreign pointer is only
// compared.
bool IsLive(HGLOBAL mem) {
    std::lock_guard guard(MemMutex());
    return mem && LiveBlocks().count(mem) != 0;
}

struct ClipboardState {
    std::mutex mutex;
    bool open = false;
    // Means something only while open is true; closing leaves the old value.
    uint32_t openThread = 0;
    HWND openWindow = nullptr;
    // Set by EmptyClipboard alone and kept after closing.
    HWND owner = nullptr;
    std::map<UINT, HANDLE> data;
    std::map<std::string, UINT> registered;
    bool changed = false;  // contents set since OpenClipboard: the display hears on close
    size_t leftOut = 0;    // characters left out of the text another program put there
};

ClipboardState& Clip() {
    static auto* state = new ClipboardState;
    return *state;
}

// The caller must already hold c.mutex.
bool OpenedByCaller(ClipboardState& c) {
    return c.open && c.openThread == platform::ui::CurrentThreadId();
}

}  // namespace

// One allocation holds header, bytes and a spare NUL. With a 16-byte header, a request for 5 bytes
// takes 22, GlobalSize answers 5 and data[5] is the NUL.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + bytes + 1));
    if (!header) return nullptr;
    header->size = bytes;
    char* data = reinterpret_cast<char*>(header + 1);
    if (flags & GMEM_ZEROINIT) std::memset(data, 0, bytes);
    data[bytes] = '\0';
    std::lock_guard guard(MemMutex());
    LiveBlocks().insert(data);
    return data;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
    if (!mem) return nullptr;
    {
        std::lock_guard guard(MemMutex());
        // Erasing under the lock lets one caller win: a second free of the same handle finds
        // nothing and gets the handle back as failure.
        if (!LiveBlocks().erase(mem)) return mem;
    }
    std::free(static_cast<BlockHeader*>(mem) - 1);
    return nullptr;
}

LPVOID GlobalLock(HGLOBAL mem) {
    return IsLive(mem) ? mem : nullptr;
}

BOOL GlobalUnlock(HGLOBAL mem) {
    (void)mem;
    return FALSE;  // no lock count left, as Windows answers for the last unlock
}

SIZE_T GlobalSize(HGLOBAL mem) {
    return IsLive(mem) ? (static_cast<BlockHeader*>(mem) - 1)->size : 0;
}

BOOL OpenClipboard(HWND owner) {
    ClipboardState& c = Clip();
    std::lock_guard guard(c.mutex);
    // The thread that has it open may open it again, which just replaces the window. Opens are not
    // counted, so one close ends them all.
    if (c.open && !OpenedByCaller(c)) return FALSE;
    c.open = true;
    c.openThread = platform::ui::CurrentThreadId();
    c.openWindow = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    ClipboardState& c = Clip();
    bool changed;
    {
        std::lock_guard guard(c.mutex);
        if (!OpenedByCaller(c)) return FALSE;
        c.open = false;
        c.openWindow = nullptr;
        changed = c.changed;
        c.changed = false;
    }
    // Called without the mutex, which is not recursive: a back end that reads the clipboard from
    // here would otherwise deadlock.
    if (changed) platform::ui::CurrentDisplay().ClipboardChanged();
    return TRUE;
}

BOOL EmptyClipboard() {
    ClipboardState& c = Clip();
    std::map<UINT, HANDLE> old;
    {
        std::lock_guard guard(c.mutex);
        if (!OpenedByCaller(c)) return FALSE;
        old.swap(c.data);
        // The owner is the window given to OpenClipboard, so it becomes null after
        // OpenClipboard(nullptr).
        c.owner = c.openWindow;
        c.changed = true;
        c.leftOut = 0;
    }
    for (auto& [format, mem] : old) GlobalFree(mem);
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE mem) {
    ClipboardState& c = Clip();
    HANDLE replaced = nullptr;
    {
        std::lock_guard guard(c.mutex);
        if (!OpenedByCaller(c) || !format) return nullptr;
        auto it = c.data.find(format);
        if (it != c.data.end()) replaced = it->second;
        c.data[format] = mem;
        c.changed = true;
        c.leftOut = 0;
    }
    // Setting the block that is already there must not free it.
    if (replaced && replaced != mem) GlobalFree(replaced);
    return mem;
}

HANDLE GetClipboardData(UINT format) {
    ClipboardState& c = Clip();
    std::lock_guard guard(c.mutex);
    if (!OpenedByCaller(c)) return nullptr;
    auto it = c.data.find(format);
    return it == c.data.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    ClipboardState& c = Clip();
    std::lock_guard guard(c.mutex);
    return c.data.count(format) ? TRUE : FALSE;
}

int CountClipboardFormats() {
    ClipboardState& c = Clip();
    std::lock_guard guard(c.mutex);
    return static_cast<int>(c.data.size());
}

UINT RegisterClipboardFormat(LPCSTR name) {
    if (!name || !*name) return 0;
    ClipboardState& c = Clip();
    std::lock_guard guard(c.mutex);
    // Ids follow the number of names: the first gets 0xC000, the second 0xC001. A known name keeps
    // its id, since emplace does not overwrite.
    auto [it, added] = c.registered.emplace(name, 0xC000 + static_cast<UINT>(c.registered.size()));
    return it->second;
}

HWND GetClipboardOwner() {
    ClipboardState& c = Clip();
    std::lock_guard guard(c.mutex);
    return c.owner;
}

HWND GetOpenClipboardWindow() {
    ClipboardState& c = Clip();
    std::lock_guard guard(c.mutex);
    return c.open ? c.openWindow : nullptr;
}

namespace platform::ui {

bool ClipboardText(std::string* text) {
    if (!text || !::OpenClipboard(nullptr)) return false;
    HANDLE mem = ::GetClipboardData(CF_TEXT);
    bool ok = false;
    if (auto* p = static_cast<const char*>(::GlobalLock(mem))) {
        size_t n = ::GlobalSize(mem);
        *text = std::string(p, strnlen(p, n));
        ::GlobalUnlock(mem);
        ok = true;
    }
    ::CloseClipboard();
    return ok;
}

bool SetClipboardText(const std::string& text, HWND owner) {
    if (!::OpenClipboard(owner)) return false;
    ::EmptyClipboard();
    // The NUL counts in the size: "abc" makes a block of 4. The old contents are already gone, so
    // a failed allocation leaves the clipboard empty.
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    bool ok = false;
    if (auto* p = static_cast<char*>(::GlobalLock(mem))) {
        std::memcpy(p, text.data(), text.size());
        p[text.size()] = '\0';
        ::GlobalUnlock(mem);
        ok = ::SetClipboardData(CF_TEXT, mem) != nullptr;
    }
    ::CloseClipboard();
    return ok;
}

bool ImportHostClipboardText(const char* utf8, size_t length, size_t maxBytes) {
    size_t leftOut = 0;
    const std::string gbk = HostTextToGbk(utf8, length, maxBytes, &leftOut);
    if (!SetClipboardText(gbk, nullptr)) return false;
    ClipboardState& c = Clip();
    std::lock_guard guard(c.mutex);
    // Must come after SetClipboardText, which resets the count to 0 on its way.
    c.leftOut = leftOut;
    return true;
}

bool ClipboardTextForPaste(HWND into, std::string* text) {
    if (!ClipboardText(text)) return false;
    size_t leftOut = 0;
    {
        ClipboardState& c = Clip();
        std::lock_guard guard(c.mutex);
        leftOut = c.leftOut;
    }
    // The count stays in place, so each further paste of the same contents posts the message
    // again.
    if (leftOut > 0 && into) ::PostMessage(into, WM_HOSTTEXTLEFTOUT, leftOut, 0);
    return true;
}

}  // namespace platform::ui
