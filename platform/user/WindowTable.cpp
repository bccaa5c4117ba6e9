#include "platform/user/WindowTable.h"

#include "platform/user/ThreadQueue.h"

#include <algorithm>
#include <atomic>
#include <cairo.h>

namespace platform::ui {

namespace {

constexpr size_t kMaxWindows = 0xFFFF;

struct Table {
    std::recursive_mutex mutex;
    std::vector<std::unique_ptr<WindowData>> slots{1};  // slot 0 unused: no handle is 0
    std::vector<uint16_t> generations{0};
    std::vector<uint16_t> freeSlots;
    std::vector<HWND> topLevel;
};

Table& TheTable() {
    static auto* table = new Table;  // never destroyed: windows may outlive static destruction order
    return *table;
}

// Counts the changes of windows' permanent objects (and freed windows): a thread's remembered
// answers hold while it stays the same.
std::atomic<uint64_t> g_objectChanges{1};

// A thread's last answers about a few windows.
template <class Answer>
struct Remembered {
    static constexpr int kSize = 4;
    uint64_t changes = 0;
    HWND hwnd[kSize] = {};
    Answer answer[kSize] = {};
    int next = 0;
};

thread_local Remembered<void*> t_remembered;
thread_local Remembered<int> t_rememberedIds;

// What read(window, answer) answers for hwnd under the table's lock, or the thread's remembered
// answer while no change came since. read returns whether its answer may be remembered.
template <class Answer, class Read>
Answer RecallAnswer(Remembered<Answer>& r, HWND hwnd, Read read) {
    // Read before the table is: a change made after this read lets the next call forget what
    // this one remembers.
    const uint64_t changes = g_objectChanges.load(std::memory_order_acquire);
    if (r.changes == changes) {
        for (int i = 0; i < Remembered<Answer>::kSize; ++i)
            if (r.hwnd[i] == hwnd) return r.answer[i];
    } else {
        r = Remembered<Answer>{};
        r.changes = changes;
    }
    Answer answer{};
    bool keep = false;
    {
        std::lock_guard guard(TableMutex());
        keep = read(LookupWindow(hwnd), answer);
    }
    if (keep) {
        r.hwnd[r.next] = hwnd;
        r.answer[r.next] = answer;
        r.next = (r.next + 1) % Remembered<Answer>::kSize;
    }
    return answer;
}

void NoteObjectChange() {
    g_objectChanges.fetch_add(1, std::memory_order_release);
}

uint32_t IndexOf(HWND hwnd) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd) & 0xFFFF);
}
uint16_t GenerationOf(HWND hwnd) {
    return static_cast<uint16_t>((reinterpret_cast<uintptr_t>(hwnd) >> 16) & 0xFFFF);
}

}  // namespace

WindowSurface::~WindowSurface() {
    if (surface) cairo_surface_destroy(surface);
}

std::recursive_mutex& TableMutex() {
    return TheTable().mutex;
}

WindowData* LookupWindow(HWND hwnd) {
    if (!hwnd) return nullptr;
    uintptr_t raw = reinterpret_cast<uintptr_t>(hwnd);
    if (raw > 0xFFFFFFFFu) return nullptr;
    Table& t = TheTable();
    uint32_t index = IndexOf(hwnd);
    if (index == 0 || index >= t.slots.size()) return nullptr;
    WindowData* w = t.slots[index].get();
    if (!w || t.generations[index] != GenerationOf(hwnd)) return nullptr;
    return w;
}

void* PermanentObjectOf(HWND hwnd) {
    if (!hwnd) return nullptr;
    return RecallAnswer(t_remembered, hwnd, [](WindowData* w, void*& object) {
        if (w) object = w->object;
        return object != nullptr;
    });
}

int ControlIdOf(HWND hwnd) {
    if (!hwnd) return 0;
    return RecallAnswer(t_rememberedIds, hwnd, [](WindowData* w, int& id) {
        // Only live windows are remembered: freeing one counts as a change.
        if (!w) return false;
        id = w->parent ? static_cast<int>(w->id) : 0;
        return true;
    });
}

void NoteControlIdChange() {
    NoteObjectChange();
}

void SetPermanentObject(WindowData* w, void* object) {
    if (w->object == object) return;
    w->object = object;
    NoteObjectChange();
}

WindowData* AllocateWindow() {
    Table& t = TheTable();
    uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        if (t.slots.size() > kMaxWindows) return nullptr;
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
        t.generations.push_back(0);
    }
    // Generation 0 is skipped so that a handle never equals a small integer.
    uint16_t gen = static_cast<uint16_t>(t.generations[index] + 1);
    if (gen == 0) gen = 1;
    t.generations[index] = gen;
    auto data = std::make_unique<WindowData>();
    data->hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(gen) << 16 | index);
    t.slots[index] = std::move(data);
    return t.slots[index].get();
}

void FreeWindow(HWND hwnd) {
    Table& t = TheTable();
    WindowData* w = LookupWindow(hwnd);
    if (!w) return;
    uint32_t index = IndexOf(hwnd);
    std::erase(t.topLevel, hwnd);
    w->dead = true;
    t.slots[index].reset();
    NoteObjectChange();
    t.freeSlots.push_back(static_cast<uint16_t>(index));
}

std::vector<HWND>& TopLevelOrder() {
    return TheTable().topLevel;
}

bool IsOwnedBy(HWND hwnd, HWND owner) {
    WindowData* w = LookupWindow(hwnd);
    // The owner chain is short; the bound only guards against a cycle made through SetWindowLong.
    for (int depth = 0; w && w->owner && depth < 64; ++depth) {
        if (w->owner == owner) return true;
        w = LookupWindow(w->owner);
    }
    return false;
}

void KeepOwnedAboveLocked(HWND owner) {
    std::vector<HWND>& order = TheTable().topLevel;
    auto at = std::find(order.begin(), order.end(), owner);
    if (at == order.end()) return;
    // Owned windows found below their owner move to just above it, in their own order.
    std::vector<HWND> below;
    for (auto it = at + 1; it != order.end(); ++it) {
        if (IsOwnedBy(*it, owner)) below.push_back(*it);
    }
    if (below.empty()) return;
    for (HWND h : below) std::erase(order, h);
    at = std::find(order.begin(), order.end(), owner);
    order.insert(at, below.begin(), below.end());
}

std::vector<HWND> WindowsOfThread(uint32_t threadId) {
    Table& t = TheTable();
    std::vector<HWND> out;
    for (const auto& slot : t.slots) {
        if (slot && slot->threadId == threadId) out.push_back(slot->hwnd);
    }
    return out;
}

POINT ClientOriginOnScreen(const WindowData* w) {
    POINT pt{w->client.left, w->client.top};
    for (const WindowData* p = LookupWindow(w->parent); p; p = LookupWindow(p->parent)) {
        pt.x += p->client.left;
        pt.y += p->client.top;
    }
    return pt;
}

POINT WindowOriginOnScreen(const WindowData* w) {
    POINT pt{w->rect.left, w->rect.top};
    for (const WindowData* p = LookupWindow(w->parent); p; p = LookupWindow(p->parent)) {
        pt.x += p->client.left;
        pt.y += p->client.top;
    }
    return pt;
}

HWND TopLevelOf(HWND hwnd) {
    WindowData* w = LookupWindow(hwnd);
    while (w && w->parent) w = LookupWindow(w->parent);
    return w ? w->hwnd : nullptr;
}

bool IsReallyVisible(const WindowData* w) {
    for (; w; w = LookupWindow(w->parent)) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (!w->parent) return true;
    }
    return false;
}

}  // namespace platform::ui
