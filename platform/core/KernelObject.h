#pragma once
// Kernel objects behind HANDLE values: threads, events, semaphores, mutexes, files, processes.
//
// A HANDLE is a small number from a process-wide table that holds a shared reference to the
// object. CloseHandle drops the table's reference; a thread that is waiting on the object keeps
// its own reference, so closing a handle during a wait is safe (as on Windows, the wait goes on).

#include "platform/core/WinDef.h"

#include <memory>

namespace platform {

class KernelObject : public std::enable_shared_from_this<KernelObject> {
public:
    KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject();
};

// Puts an object in the table and returns its new handle (never NULL or INVALID_HANDLE_VALUE).
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);

// The object behind a handle, or null for a closed or unknown handle.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

// Removes a handle from the table; false for an unknown handle.
bool ReleaseHandle(HANDLE handle);

}  // namespace platform

BOOL CloseHandle(HANDLE handle);

// A second handle to the same object (the same-process form of DuplicateHandle).
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target,
                     DWORD desiredAccess, BOOL inherit, DWORD options);
