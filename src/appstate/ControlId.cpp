#include "src/appstate/ControlId.h"

namespace appstate {

namespace {

DataIdCounter g_dataIds;
std::atomic<DataIdInUseFn> g_inUseCheck{nullptr};

}  // namespace

int DataIdCounter::Advance() {
    int current = m_value.load(std::memory_order_relaxed);
    int next;
    do {
        next = current >= kLast ? kStart : current + 1;
    } while (!m_value.compare_exchange_weak(current, next, std::memory_order_relaxed));
    return next;
}

int DataIdCounter::Next(DataIdInUseFn inUse) {
    int id = Advance();
    if (!inUse) return id;
    // At most one full turn of the counter: with every id taken, give the last one tried.
    for (int tries = 1; tries < kLast - kStart + 1 && inUse(id); ++tries) id = Advance();
    return id;
}

void SetDataIdInUseCheck(DataIdInUseFn check) {
    g_inUseCheck.store(check, std::memory_order_release);
}

}  // namespace appstate

int g_MyGetControlID() {
    return appstate::g_dataIds.Next(appstate::g_inUseCheck.load(std::memory_order_acquire));
}
