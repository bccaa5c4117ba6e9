#include "platform/core/KernelObject.h"

#include <mutex>
#include <unordered_map>

namespace platform {

KernelObject::~KernelObject() = default;

namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
    uintptr_t next = 0x100;
};

HandleTable& Table() {
    static auto* table = new HandleTable;  // never destroyed: handles may be closed during exit
    return *table;
}

}  // namespace

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
    HandleTable& table = Table();
    std::lock_guard guard(table.lock);
    uintptr_t value;
    do {
        // Multiples of four, like Windows handles; skip the reserved values after a wrap.
        value = table.next;
        table.next += 4;
        if (table.next >= static_cast<uintptr_t>(INTPTR_MAX) - 4) table.next = 0x100;
    } while (table.objects.count(value));
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
    HandleTable& table = Table();
    std::lock_guard guard(table.lock);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == table.objects.end() ? nullptr : it->second;
}

bool ReleaseHandle(HANDLE handle) {
    std::shared_ptr<KernelObject> last;  // destroyed outside the lock
    HandleTable& table = Table();
    std::lock_guard guard(table.lock);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == table.objects.end()) return false;
    last = std::move(it->second);
    table.objects.erase(it);
    return true;
}

}  // namespace platform

BOOL CloseHandle(HANDLE handle) {
    if (!platform::ReleaseHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL DuplicateHandle(HANDLE, HANDLE source, HANDLE, LPHANDLE target, DWORD, BOOL, DWORD) {
    auto object = platform::LookupHandle(source);
    if (!object || !target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *target = platform::RegisterHandle(std::move(object));
    return TRUE;
}
