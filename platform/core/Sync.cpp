/*
 * Implements Windows-style waiting and synchronization on top of POSIX threads, one process-wide
 * state mutex and per-thread condition variables. A wait registers a block with its objects, tests
 * them under that mutex and sleeps until a state change pokes its thread. It then tests again, so
 * waking up promises nothing by itself. Events, semaphores and mutexes only supply the test, the
 * take and the change of state, and the Windows calls and MFC classes further down are thin layers
 * over them. Named mutexes also hold a lock file, which makes the name visible to the user's other
 * processes. Critical sections bypass the engine and use a recursive pthread mutex directly.
 */
#include "platform/core/Sync.h"

#include "platform/core/Process.h"
#include "platform/core/Thread.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace platform {

// The calling thread's own thread object (Thread.cpp), for the GetCurrentThread pseudo handle.
std::shared_ptr<WaitableObject> CurrentThreadWaitable();

// ---------------------------------------------------------------------------------------------
// The wait engine

namespace {

// Guards the wait lists, the object states, the name table and the context registry. It is not
// recursive, so code running under it must not call a function that takes it again.
std::mutex& StateMutex() {
    static auto* mutex = new std::mutex;  // never destroyed: objects may be signaled during exit
    return *mutex;
}

// Per-thread wake-up state. `generation` changes whenever something the thread may be waiting
// for has changed; a sleeping waiter wakes when it differs from the value it last saw.
struct WaitContext {
    // Each thread sleeps on its own condition variable, so a poke wakes just the thread concerned.
    std::condition_variable cv;
    uint64_t generation = 0;
    const std::function<void()>* customWake = nullptr;  // of the innermost wait with its own sleep
    DWORD threadId = 0;

    // Changes the generation before notifying, so a thread that is between its test and its sleep
    // still sees the difference. The custom wake runs under the state mutex and therefore must not
    // wait or signal objects itself.
    void Poke() {  // lock held
        ++generation;
        cv.notify_all();
        if (customWake && *customWake) (*customWake)();
    }
};

// Thread id → the thread's wait context, for WakeThreadWait. Guarded by the state mutex.
std::unordered_map<DWORD, WaitContext*>& ContextRegistry() {
    static auto* registry = new std::unordered_map<DWORD, WaitContext*>;
    return *registry;
}

// Owns the calling thread's context and removes it from the registry under the lock before
// deleting it, so WakeThreadWait cannot reach a freed context.
struct ContextHolder {
    WaitContext* context = nullptr;
    ~ContextHolder() {
        if (!context) return;
        {
            std::lock_guard guard(StateMutex());
            ContextRegistry().erase(context->threadId);
        }
        delete context;
        context = nullptr;  // a wait in a later thread_local destructor makes a new one
    }
};
thread_local ContextHolder t_context;

// Creates the context on the thread's first wait. It takes the state mutex itself, so it must be
// called without it.
WaitContext& CurrentContext() {
    if (!t_context.context) {
        auto* context = new WaitContext;
        context->threadId = GetCurrentThreadId();
        std::lock_guard guard(StateMutex());
        ContextRegistry()[context->threadId] = context;
        t_context.context = context;
    }
    return *t_context.context;
}

}  // namespace

// One wait in progress, registered with each of its objects.
struct WaitBlock {
    // The block lives on the waiting thread's stack and the objects keep raw pointers to it, so it
    // must be unregistered before the wait returns.
    WaitContext* context;
    bool waitAll;
    std::span<const std::shared_ptr<WaitableObject>> objects;
    int pulsedIndex = -1;  // set by PulseWaiters: the wait ends on this object
};

// Holds the state mutex for the scope. Changing an object's state and notifying its waiters must
// happen within one such scope, or a waiter could test the old state and then miss the wake-up.
WaitStateLock::WaitStateLock() {
    StateMutex().lock();
}
WaitStateLock::~WaitStateLock() {
    StateMutex().unlock();
}

WaitableObject::~WaitableObject() = default;

// Wakes the waiters without choosing a winner. If three threads wait for an auto-reset event, all
// three wake, the first to get the lock takes it, and the other two find it unsignaled and sleep
// again. The lock must be held.
void WaitableObject::NotifyWaiters() {
    for (WaitBlock* block : m_waiters) block->context->Poke();
}

// Ends waits directly instead of through the object's state, because a pulse is over before a
// woken thread could test it. Wait-all blocks are passed over, as are blocks already ended by an
// earlier pulse, so a second pulse of an auto-reset event releases the next waiter. Waiters are
// served in the order they registered.
void WaitableObject::PulseWaiters(bool all) {
    for (WaitBlock* block : m_waiters) {
        if (block->waitAll || block->pulsedIndex >= 0) continue;
        for (size_t i = 0; i < block->objects.size(); ++i) {
            if (block->objects[i].get() == this) {
                block->pulsedIndex = static_cast<int>(i);
                break;
            }
        }
        block->context->Poke();
        if (!all) return;
    }
}

// Takes the state mutex itself, so it must not be called inside a WaitStateLock scope.
std::size_t WaitableObject::WaiterCount() const {
    std::lock_guard guard(StateMutex());
    return m_waiters.size();
}

// The steps of a wait that need access to the objects' waiter lists. All of them run with the
// state mutex held.
struct WaitEngine {
    static void Register(WaitBlock& block) {
        for (const auto& object : block.objects) object->m_waiters.push_back(&block);
    }
    // Erases one entry per listed object. An object listed twice in a wait-any was pushed twice,
    // and its two passes remove both entries.
    static void Unregister(WaitBlock& block) {
        for (const auto& object : block.objects) {
            auto& list = object->m_waiters;
            auto it = std::find(list.begin(), list.end(), &block);
            if (it != list.end()) list.erase(it);
        }
    }

    // Takes the objects when the wait is satisfied; returns the wait result or WAIT_TIMEOUT when
    // it is not (yet). Lock held.
    static DWORD TryTake(WaitBlock& block, DWORD threadId) {
        const auto& objects = block.objects;
        // A pulse already decided this wait, so nothing is tested or acquired: the event's own
        // state no longer counts.
        if (block.pulsedIndex >= 0) return WAIT_OBJECT_0 + static_cast<DWORD>(block.pulsedIndex);
        if (block.waitAll) {
            // An empty wait-all is possible when alsoWake is given. Without this test the loops
            // below would find nothing unsignaled and report success at once.
            if (objects.empty()) return WAIT_TIMEOUT;
            // Tests all objects before touching one, so an unfinished wait-all never holds part of
            // its objects. The lock stays held between the two loops, so the answers remain true
            // while acquiring.
            for (const auto& object : objects)
                if (!object->IsSignaled(threadId)) return WAIT_TIMEOUT;
            DWORD result = WAIT_OBJECT_0;
            for (size_t i = 0; i < objects.size(); ++i) {
                // Acquire must stand first in this condition: with the result test first, the
                // objects after an abandoned one would be skipped and never taken. The index
                // reported is that of the first abandoned object.
                if (objects[i]->Acquire(threadId) == AcquireResult::Abandoned && result == WAIT_OBJECT_0)
                    result = WAIT_ABANDONED_0 + static_cast<DWORD>(i);
            }
            return result;
        }
        // The lowest signaled index wins and only that object is taken. With objects 1 and 2 both
        // signaled the result is WAIT_OBJECT_0 + 1, and object 2 stays as it is.
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i]->IsSignaled(threadId)) {
                bool abandoned = objects[i]->Acquire(threadId) == AcquireResult::Abandoned;
                return (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + static_cast<DWORD>(i);
            }
        }
        return WAIT_TIMEOUT;
    }
};

// Waits for one or all of the objects, optionally also for a condition of the caller's (alsoWake)
// and with the caller's own way of sleeping (sleep and wake). The caller's array must stay
// unchanged until the return, since the block only refers to it. A timeout of 0 tests once and
// does not sleep.
DWORD WaitForObjectsEx(std::span<const std::shared_ptr<WaitableObject>> objects, bool waitAll,
                       DWORD timeoutMs, const WaitOptions* options) {
    const bool hasAlsoWake = options && options->alsoWake;
    if ((objects.empty() && !hasAlsoWake) || objects.size() > MAXIMUM_WAIT_OBJECTS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    for (const auto& object : objects) {
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }
    // Duplicates would break the test-then-take order of a wait-all: a semaphore with count 1
    // listed twice passes both tests and would then be decremented to -1. A wait-any takes a
    // single object, so duplicates are allowed there.
    if (waitAll) {
        for (size_t i = 0; i < objects.size(); ++i) {
            for (size_t j = i + 1; j < objects.size(); ++j) {
                if (objects[i] == objects[j]) {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return WAIT_FAILED;
                }
            }
        }
    }

    using Clock = std::chrono::steady_clock;
    const bool forever = timeoutMs == INFINITE;
    // The steady clock keeps the deadline right when the system time is changed. It is fixed once,
    // so repeated wake-ups do not lengthen the wait.
    const Clock::time_point deadline =
        forever ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeoutMs);
    const DWORD threadId = GetCurrentThreadId();
    const bool customSleep = options && options->sleep;
    // Fetched before the lock below, because CurrentContext locks the same mutex.
    WaitContext& context = CurrentContext();

    std::unique_lock lock(StateMutex());
    WaitBlock block{&context, waitAll, objects};
    WaitEngine::Register(block);
    // A sleep or alsoWake callback may start another wait on this thread, which shares the
    // context. The outer wake function is therefore remembered here and put back at the end.
    const std::function<void()>* outerWake = context.customWake;
    if (customSleep) context.customWake = &options->wake;

    DWORD result = WAIT_TIMEOUT;
    for (;;) {
        result = WaitEngine::TryTake(block, threadId);
        if (result != WAIT_TIMEOUT) break;

        // Taken under the same lock as the failed test above, so a change after that test gives a
        // different generation and the sleep below ends at once.
        uint64_t seen = context.generation;
        // The callback runs without the lock because it may signal objects or wait itself. It is
        // asked only after the objects have been tested, so a signaled object goes first.
        if (hasAlsoWake) {
            lock.unlock();
            bool woken = options->alsoWake();
            lock.lock();
            if (woken) {
                // The index just past the last object means that alsoWake ended the wait: with 2
                // objects it is WAIT_OBJECT_0 + 2, with none WAIT_OBJECT_0.
                result = WAIT_OBJECT_0 + static_cast<DWORD>(objects.size());
                break;
            }
            if (context.generation != seen) continue;  // something changed meanwhile: look again
        }

        // Checked only after a failed test, so an object that becomes signaled right at the
        // deadline is still taken rather than reported as a timeout.
        Clock::time_point now = Clock::now();
        if (!forever && now >= deadline) {
            result = WAIT_TIMEOUT;
            break;
        }
        if (customSleep) {
            DWORD left = INFINITE;
            if (!forever) {
                // Rounded up, since 0.4 ms left would otherwise become 0 and the loop would spin
                // until the deadline. The cap at INFINITE - 1 keeps a long finite wait from being
                // read as an endless one.
                auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
                left = static_cast<DWORD>(std::min<int64_t>(ms, INFINITE - 1));
            }
            // A wake can arrive between this unlock and the start of the sleep. No generation is
            // compared here, so the caller's wake must leave something behind that makes its sleep
            // return.
            lock.unlock();
            options->sleep(left);
            lock.lock();
        } else if (forever) {
            context.cv.wait(lock, [&] { return context.generation != seen; });
        } else {
            context.cv.wait_until(lock, deadline, [&] { return context.generation != seen; });
        }
    }

    // Still under the lock, so no other thread can poke through the block or the wake function
    // while they are being withdrawn.
    context.customWake = outerWake;
    WaitEngine::Unregister(block);
    return result;
}

// Makes the thread's current wait go round its loop and ask alsoWake again. The poke is not stored
// for a later wait, so whatever alsoWake looks at must be changed before this call. A thread that
// has never waited has no context and is skipped.
void WakeThreadWait(DWORD threadId) {
    std::lock_guard guard(StateMutex());
    auto& registry = ContextRegistry();
    auto it = registry.find(threadId);
    if (it != registry.end()) it->second->Poke();
}

std::shared_ptr<WaitableObject> LookupWaitable(HANDLE handle) {
    // The pseudo handle means whichever thread uses it, so it is resolved to the caller's own
    // object before the handle lookup.
    if (handle == GetCurrentThread()) return CurrentThreadWaitable();
    return LookupHandleAs<WaitableObject>(handle);
}

// ---------------------------------------------------------------------------------------------
// Events, semaphores and mutexes

namespace {

// Its methods other than the constructor expect the state mutex to be held, as do those of the
// semaphore and mutex objects below.
class EventObject final : public WaitableObject {
public:
    EventObject(bool manualReset, bool signaled) : m_manualReset(manualReset), m_signaled(signaled) {}

    bool IsSignaled(DWORD) const override { return m_signaled; }
    AcquireResult Acquire(DWORD) override {
        // A wait uses up an auto-reset event, so one Set lets one waiter through; a manual-reset
        // event stays signaled until Reset.
        if (!m_manualReset) m_signaled = false;
        return AcquireResult::Acquired;
    }

    void Set() {
        m_signaled = true;
        NotifyWaiters();
    }
    void Reset() { m_signaled = false; }
    // Releases the threads waiting now, all of them for a manual-reset event and one otherwise,
    // and leaves the event unsignaled. With nobody waiting the pulse has no later effect.
    void Pulse() {
        PulseWaiters(m_manualReset);
        m_signaled = false;
    }

private:
    const bool m_manualReset;
    bool m_signaled;
};

class SemaphoreObject final : public WaitableObject {
public:
    SemaphoreObject(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}

    bool IsSignaled(DWORD) const override { return m_count > 0; }
    AcquireResult Acquire(DWORD) override {
        // Relies on IsSignaled having been true under the same lock, which keeps the count from
        // going below 0.
        --m_count;
        return AcquireResult::Acquired;
    }

    bool Release(LONG count, LONG* previous) {
        // Compares with the room left, because m_count + count could overflow. With count 3 and
        // maximum 5, releasing 3 exceeds the room of 2 and is refused, leaving the count and
        // *previous untouched.
        if (count > m_maximum - m_count) return false;
        if (previous) *previous = m_count;
        m_count += count;
        NotifyWaiters();
        return true;
    }

private:
    LONG m_count;
    const LONG m_maximum;
};

// Mutexes owned by the calling thread, so that they can be abandoned when it ends. A raw
// pointer so that it outlives the thread's other thread_local objects in any order.
thread_local std::vector<std::weak_ptr<class MutexObject>>* t_ownedMutexes = nullptr;
// Runs when the thread ends: the mutexes it still owns are abandoned first, and only then is the
// list freed.
struct OwnedMutexesGuard {
    ~OwnedMutexesGuard() {
        AbandonMutexesOfCurrentThread();
        delete t_ownedMutexes;
        t_ownedMutexes = nullptr;
    }
};
thread_local OwnedMutexesGuard t_ownedMutexesGuard;

// A recursive mutex owned by thread id, where owner 0 means free. A named one may also carry the
// descriptor of its lock file, which it owns; -1 means there is none.
class MutexObject final : public WaitableObject {
public:
    explicit MutexObject(int lockFd = -1) : m_lockFd(lockFd) {}
    ~MutexObject() override {
        if (m_lockFd >= 0) close(m_lockFd);  // releases the single-instance lock
    }

    bool IsSignaled(DWORD threadId) const override { return m_owner == 0 || m_owner == threadId; }
    // Must run on the thread named by threadId, because ownership is noted in that thread's own
    // list. The object must already be held by a shared_ptr for shared_from_this to work.
    AcquireResult Acquire(DWORD threadId) override {
        // The owner may enter again without waiting, and needs one Release per Acquire. The list
        // entry is made only for the first one.
        if (m_owner == threadId) {
            ++m_recursion;
            return AcquireResult::Acquired;
        }
        m_owner = threadId;
        m_recursion = 1;
        if (!t_ownedMutexes) {
            (void)&t_ownedMutexesGuard;  // makes sure the guard exists on this thread
            t_ownedMutexes = new std::vector<std::weak_ptr<MutexObject>>;
        }
        t_ownedMutexes->push_back(std::static_pointer_cast<MutexObject>(shared_from_this()));
        // The abandoned state is reported to the next owner once and then cleared; that owner
        // holds the mutex as usual.
        if (m_abandoned) {
            m_abandoned = false;
            return AcquireResult::Abandoned;
        }
        return AcquireResult::Acquired;
    }

    // Refuses a caller that is not the owner. After two acquires the first release lowers the
    // count from 2 to 1 and wakes nobody; the second frees the mutex and notifies the waiters.
    bool Release(DWORD threadId) {
        if (m_owner != threadId || m_recursion == 0) return false;
        if (--m_recursion == 0) {
            m_owner = 0;
            ForgetOwned();
            NotifyWaiters();
        }
        return true;
    }

    // Drops all levels of ownership at once. It leaves the thread's list alone, since its caller
    // is iterating over that list and clears it afterwards.
    void Abandon(DWORD threadId) {
        if (m_owner != threadId) return;
        m_owner = 0;
        m_recursion = 0;
        m_abandoned = true;
        NotifyWaiters();
    }

private:
    // Works on the calling thread's list, which is the right one because only the owner gets this
    // far in Release. Entries of mutexes destroyed meanwhile are removed on the way.
    void ForgetOwned() {
        if (!t_ownedMutexes) return;
        auto& list = *t_ownedMutexes;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [this](const std::weak_ptr<MutexObject>& w) {
                                      auto p = w.lock();
                                      return !p || p.get() == this;
                                  }),
                   list.end());
    }

    DWORD m_owner = 0;
    LONG m_recursion = 0;
    bool m_abandoned = false;
    const int m_lockFd;
};

// In-process names of events, semaphores and mutexes. Guarded by the state mutex.
std::unordered_map<std::string, std::weak_ptr<WaitableObject>>& NameTable() {
    static auto* table = new std::unordered_map<std::string, std::weak_ptr<WaitableObject>>;
    return *table;
}

// The object of that name when it exists (expired entries are dropped). Lock held.
std::shared_ptr<WaitableObject> FindNamed(const std::string& name) {
    auto& table = NameTable();
    auto it = table.find(name);
    if (it == table.end()) return nullptr;
    auto object = it->second.lock();
    if (!object) table.erase(it);
    return object;
}

// Creates or opens a named event or semaphore of this process. Sets the last error as
// CreateEvent does.
template <typename T, typename Make>
HANDLE CreateNamed(LPCSTR name, Make make) {
    std::shared_ptr<WaitableObject> object;
    bool existed = false;
    {
        // Held from the search to the insertion, so two threads creating the same name end up with
        // one object.
        std::lock_guard guard(StateMutex());
        if (name && *name) {
            object = FindNamed(name);
            if (object && !std::dynamic_pointer_cast<T>(object)) {
                SetLastError(ERROR_INVALID_HANDLE);  // the name belongs to another kind of object
                return nullptr;
            }
            existed = object != nullptr;
        }
        if (!object) {
            object = make();
            if (name && *name) NameTable()[name] = object;
        }
    }
    HANDLE handle = RegisterHandle(std::move(object));
    // Set after the handle is registered, so the caller sees this value; it is how a caller learns
    // that the object was there before and that its initial state was not applied.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

template <typename T>
std::shared_ptr<T> LookupObject(HANDLE handle) {
    auto object = LookupHandleAs<T>(handle);
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// Lock-file name for a mutex name: letters, digits, '-' and '_' as they are, every other byte as
// %XX (so different names never share a file), long names cut and completed by a hash.
std::string LockFileName(std::string_view name) {
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    constexpr size_t kMaxEncoded = 160;
    if (encoded.size() > kMaxEncoded) {
        uint64_t hash = 1469598103934665603ull;  // FNV-1a over the whole name
        for (unsigned char c : name) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        encoded.resize(kMaxEncoded);
        encoded += '~';
        for (int shift = 60; shift >= 0; shift -= 4) encoded += hex[(hash >> shift) & 15];
    }
    return "mutex-" + encoded + ".lock";
}

// A folder of our own: exists (or is created) as a real directory owned by this user and
// closed to others, so that no one else can plant or remove lock files in it.
bool IsPrivateFolder(const std::string& path) {
    // lstat does not follow a symbolic link, so a link to a folder is refused. The mask 077 covers
    // group and others: mode 0700 passes, 0750 does not.
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// HeldElsewhere is kept apart from Unavailable because only the first proves that the name exists;
// without a usable lock, CreateMutex goes on inside this process alone.
enum class LockState { Acquired, HeldElsewhere, Unavailable };

// Opens the lock file of `name` and tries to take it. On Acquired, *fd holds the open file.
LockState TryLockName(std::string_view name, int* fd) {
    *fd = -1;
    // The lock belongs to the open file, so opening it a second time within this process would
    // also report HeldElsewhere. Callers therefore look in the name table first.
    std::string folder = NamedMutexLockFolder();
    if (folder.empty()) return LockState::Unavailable;
    std::string path = folder + "/" + LockFileName(name);
    // O_CLOEXEC keeps a started program from inheriting the descriptor and holding the lock after
    // this process has ended. O_NOFOLLOW refuses a symbolic link in place of the file.
    int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file < 0) return LockState::Unavailable;
    if (flock(file, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may overwrite errno.
        int error = errno;
        close(file);
        return error == EWOULDBLOCK ? LockState::HeldElsewhere : LockState::Unavailable;
    }
    *fd = file;
    return LockState::Acquired;
}

// CreateMutex calls this with the state mutex held, so nothing on this path may take that mutex.
void TraceLockProblem(std::string_view name) {
    std::string text = "CreateMutex: the single-instance lock for \"" + std::string(name) +
                       "\" is unavailable; the name is guarded inside this process only";
    OutputDebugString(text.c_str());
}

}  // namespace

// Processes exclude each other only if they arrive at the same folder. A private runtime directory
// is preferred, and /tmp with the user id is used when there is none. Once the runtime directory
// is accepted, a failure below it gives an empty result rather than a switch to /tmp. A folder
// that already exists is checked like a new one.
std::string NamedMutexLockFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        std::string base = runtime;
        if (IsPrivateFolder(base)) {
            std::string folder = base + "/mktdesk";
            if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
            return IsPrivateFolder(folder) ? folder : std::string();
        }
    }
    std::string folder = "/tmp/mktdesk-" + std::to_string(geteuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return IsPrivateFolder(folder) ? folder : std::string();
}

// Must run on the ending thread itself, because the list is thread-local. Calling it again is
// harmless, since the list is then empty or gone.
void AbandonMutexesOfCurrentThread() {
    if (!t_ownedMutexes) return;
    DWORD threadId = GetCurrentThreadId();
    std::lock_guard guard(StateMutex());
    for (auto& weak : *t_ownedMutexes)
        if (auto mutex = weak.lock()) mutex->Abandon(threadId);
    t_ownedMutexes->clear();
}

}  // namespace platform

using platform::EventObject;
using platform::LookupObject;
using platform::MutexObject;
using platform::SemaphoreObject;

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
    return platform::CreateNamed<EventObject>(
        name, [&] { return std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE); });
}

BOOL SetEvent(HANDLE event) {
    // The reference is declared before the lock and so is dropped after it: if the handle is
    // closed meanwhile, the object is destroyed outside the state mutex. The calls below keep the
    // same order.
    auto object = LookupObject<EventObject>(event);
    if (!object) return FALSE;
    platform::WaitStateLock lock;
    object->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    auto object = LookupObject<EventObject>(event);
    if (!object) return FALSE;
    platform::WaitStateLock lock;
    object->Reset();
    return TRUE;
}

BOOL PulseEvent(HANDLE event) {
    auto object = LookupObject<EventObject>(event);
    if (!object) return FALSE;
    platform::WaitStateLock lock;
    object->Pulse();
    return TRUE;
}

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name) {
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::CreateNamed<SemaphoreObject>(
        name, [&] { return std::make_shared<SemaphoreObject>(initialCount, maximumCount); });
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount) {
    auto object = LookupObject<SemaphoreObject>(semaphore);
    if (!object) return FALSE;
    // The object's Release relies on a positive count; a negative one would pass its room test and
    // lower the semaphore.
    if (releaseCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    platform::WaitStateLock lock;
    if (!object->Release(releaseCount, previousCount)) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    return TRUE;
}

// A named mutex serves as the single-instance test: ERROR_ALREADY_EXISTS means that this process
// or another one already has the name. An unnamed mutex uses neither the name table nor a lock
// file.
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
    using namespace platform;
    const DWORD threadId = GetCurrentThreadId();
    if (!name || !*name) {
        auto object = std::make_shared<MutexObject>();
        // Taken before the handle exists, so no other thread can get in first.
        if (initialOwner) {
            WaitStateLock lock;
            object->Acquire(threadId);
        }
        HANDLE handle = RegisterHandle(std::move(object));
        SetLastError(ERROR_SUCCESS);
        return handle;
    }

    std::shared_ptr<WaitableObject> object;
    bool existed = false;
    {
        std::lock_guard guard(StateMutex());
        object = FindNamed(name);
        if (object && !std::dynamic_pointer_cast<MutexObject>(object)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        existed = object != nullptr;
        if (!object) {
            // Take the lock file under the state mutex, so that two threads of this process
            // creating the same name agree on one object.
            int fd = -1;
            LockState state = TryLockName(name, &fd);
            if (state == LockState::Unavailable) TraceLockProblem(name);
            existed = state == LockState::HeldElsewhere;
            auto mutex = std::make_shared<MutexObject>(fd);
            // initialOwner counts only for the creator of the name. When the mutex already exists
            // here or its lock is held elsewhere, the caller gets a handle but not the ownership.
            if (initialOwner && !existed) mutex->Acquire(threadId);
            object = mutex;
            NameTable()[name] = object;
        }
    }
    HANDLE handle = RegisterHandle(std::move(object));
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

HANDLE OpenMutex(DWORD, BOOL, LPCSTR name) {
    using namespace platform;
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<WaitableObject> object;
    {
        std::lock_guard guard(StateMutex());
        object = FindNamed(name);
        if (object && !std::dynamic_pointer_cast<MutexObject>(object)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        if (!object) {
            int fd = -1;
            // An Unavailable lock is reported as not found too. On Acquired the probe itself holds
            // the lock, and closing the descriptor gives it back.
            if (TryLockName(name, &fd) != LockState::HeldElsewhere) {
                if (fd >= 0) close(fd);  // nobody holds it: there is no such mutex
                SetLastError(ERROR_FILE_NOT_FOUND);
                return nullptr;
            }
            object = std::make_shared<MutexObject>();
            NameTable()[name] = object;
        }
    }
    HANDLE handle = RegisterHandle(std::move(object));
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL ReleaseMutex(HANDLE mutex) {
    auto object = LookupObject<MutexObject>(mutex);
    if (!object) return FALSE;
    DWORD threadId = GetCurrentThreadId();
    platform::WaitStateLock lock;
    if (!object->Release(threadId)) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // These references keep the objects alive for the whole wait, even if another thread closes
    // the handles.
    std::shared_ptr<platform::WaitableObject> objects[MAXIMUM_WAIT_OBJECTS];
    for (DWORD i = 0; i < count; ++i) {
        objects[i] = platform::LookupWaitable(handles[i]);
        if (!objects[i]) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }
    return platform::WaitForObjectsEx(std::span(objects, count), waitAll != FALSE, milliseconds);
}

// The last parameter is ignored here and in the two other Ex calls, so no wait or sleep ends early
// because of it.
DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL) {
    return WaitForSingleObject(handle, milliseconds);
}

DWORD WaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, BOOL) {
    return WaitForMultipleObjects(count, handles, waitAll, milliseconds);
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    if (milliseconds == INFINITE) {
        // pause returns after each handled signal, hence the loop.
        for (;;) pause();
    }
    // Splits into seconds and nanoseconds: 1500 ms becomes 1 s and 500000000 ns. nanosleep writes
    // the rest back into left when a signal interrupts it, so the loop sleeps only for what
    // remains.
    timespec left{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

DWORD SleepEx(DWORD milliseconds, BOOL) {
    Sleep(milliseconds);
    return 0;
}

BOOL SwitchToThread() {
    sched_yield();
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// CRITICAL_SECTION

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // A thread may enter a critical section it already holds, which a default pthread mutex does
    // not permit.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&section->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    section->owningThread = 0;
    section->recursionCount = 0;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD) {
    InitializeCriticalSection(section);
    return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    pthread_mutex_lock(&section->mutex);
    // The count and the owner are changed only while the mutex is held. The owner is recorded at
    // the step from 0 to 1; deeper entries only count.
    if (section->recursionCount++ == 0) section->owningThread = GetCurrentThreadId();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    if (pthread_mutex_trylock(&section->mutex) != 0) return FALSE;
    if (section->recursionCount++ == 0) section->owningThread = GetCurrentThreadId();
    return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    // The owner must be cleared before the unlock; afterwards the next thread may already have
    // written its own id.
    if (--section->recursionCount == 0) section->owningThread = 0;
    pthread_mutex_unlock(&section->mutex);
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    pthread_mutex_destroy(&section->mutex);
}

// ---------------------------------------------------------------------------------------------
// MFC classes

CSyncObject::CSyncObject(LPCSTR) {}

CSyncObject::~CSyncObject() {
    // The derived constructors create the handle and this base closes it, so a wrapper's handle
    // must not be closed separately.
    if (m_hObject) CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD timeout) {
    DWORD result = WaitForSingleObject(m_hObject, timeout);
    // An abandoned mutex counts as locked, because the wait did make the caller its owner. A
    // timeout and a failed wait both give FALSE.
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED ? TRUE : FALSE;
}

BOOL CSyncObject::Unlock(LONG, LPLONG) {
    return TRUE;
}

CEvent::CEvent(BOOL initiallyOwn, BOOL manualReset, LPCSTR name, LPSECURITY_ATTRIBUTES attributes)
    : CSyncObject(name) {
    // The arguments change places: initiallyOwn becomes the event's initial state, so TRUE creates
    // it signaled.
    m_hObject = ::CreateEvent(attributes, manualReset, initiallyOwn, name);
}
BOOL CEvent::SetEvent() {
    return ::SetEvent(m_hObject);
}
BOOL CEvent::ResetEvent() {
    return ::ResetEvent(m_hObject);
}
BOOL CEvent::PulseEvent() {
    return ::PulseEvent(m_hObject);
}
// Leaves the event as it is, since a wait on an event gives no ownership that would have to be
// returned.
BOOL CEvent::Unlock() {
    return TRUE;
}

CMutex::CMutex(BOOL initiallyOwn, LPCSTR name, LPSECURITY_ATTRIBUTES attributes) : CSyncObject(name) {
    m_hObject = ::CreateMutex(attributes, initiallyOwn, name);
}
BOOL CMutex::Unlock() {
    return ::ReleaseMutex(m_hObject);
}

CSemaphore::CSemaphore(LONG initialCount, LONG maxCount, LPCSTR name, LPSECURITY_ATTRIBUTES attributes)
    : CSyncObject(name) {
    m_hObject = ::CreateSemaphore(attributes, initialCount, maxCount, name);
}
BOOL CSemaphore::Unlock() {
    return Unlock(1, nullptr);
}
BOOL CSemaphore::Unlock(LONG count, LPLONG previousCount) {
    return ::ReleaseSemaphore(m_hObject, count, previousCount);
}

CCriticalSection::CCriticalSection() : CSyncObject(nullptr) {
    ::InitializeCriticalSection(&m_sect);
}
CCriticalSection::~CCriticalSection() {
    ::DeleteCriticalSection(&m_sect);
}
BOOL CCriticalSection::Lock() {
    ::EnterCriticalSection(&m_sect);
    return TRUE;
}
// The timeout is ignored: the call blocks until the section is entered and does not report a
// timeout.
BOOL CCriticalSection::Lock(DWORD) {
    return Lock();
}
BOOL CCriticalSection::Unlock() {
    ::LeaveCriticalSection(&m_sect);
    return TRUE;
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock)
    : m_pObject(object), m_hObject(object ? static_cast<HANDLE>(*object) : nullptr) {
    if (initialLock) Lock();
}

// Gives back only what this lock still holds; after an explicit Unlock or a failed Lock it does
// nothing.
CSingleLock::~CSingleLock() {
    Unlock();
}

BOOL CSingleLock::Lock(DWORD timeout) {
    // A second Lock on a held object returns TRUE without locking again, so a single Unlock is
    // enough even for recursive kinds.
    if (!m_pObject || m_bAcquired) return m_bAcquired;
    m_bAcquired = m_pObject->Lock(timeout);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock() {
    // If the object refuses the unlock, m_bAcquired stays TRUE and the result is FALSE, so the
    // destructor tries again. When nothing was held the result is TRUE.
    if (m_bAcquired && m_pObject) m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}

// Passes the count on to the object, which lets a semaphore give back several units in one call;
// the held flag is then cleared as a whole.
BOOL CSingleLock::Unlock(LONG count, LPLONG previousCount) {
    if (m_bAcquired && m_pObject) m_bAcquired = !m_pObject->Unlock(count, previousCount);
    return !m_bAcquired;
}
