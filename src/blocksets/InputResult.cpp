#include "src/blocksets/InputResult.h"

#include <mutex>

namespace blocksets {

namespace {

struct PoolNode : CInputResult {
    PoolNode* next = nullptr;
    size_t index = 0;  // place in the list
    bool inUse = false;
};

// The list, and the first node that may be free: every node before it is in use, so taking
// starts there and the first clear node is still the one found, without walking the whole list
// for each of a keystroke's thousands of lines.
struct Pool {
    std::mutex lock;
    PoolNode* head = nullptr;
    PoolNode* tail = nullptr;
    PoolNode* firstMaybeFree = nullptr;
    size_t size = 0;
    size_t inUse = 0;

    ~Pool() { Free(); }

    void Free() {
        for (PoolNode* n = head; n;) {
            PoolNode* next = n->next;
            delete n;
            n = next;
        }
        head = tail = firstMaybeFree = nullptr;
        size = inUse = 0;
    }
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

CInputResult* TakeInputResult() {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    PoolNode* node = pool.firstMaybeFree;
    while (node && node->inUse) node = node->next;
    if (!node) {
        node = new PoolNode;
        node->index = pool.size;
        if (pool.tail)
            pool.tail->next = node;
        else
            pool.head = node;
        pool.tail = node;
        ++pool.size;
    }
    node->inUse = true;
    ++pool.inUse;
    pool.firstMaybeFree = node->next;
    return node;
}

void GiveBackInputResult(CInputResult* result) {
    if (!result) return;
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    auto* node = static_cast<PoolNode*>(result);
    if (!node->inUse) return;
    node->inUse = false;
    --pool.inUse;
    // Keep the hint at or before the first clear node.
    if (!pool.firstMaybeFree || node->index < pool.firstMaybeFree->index) pool.firstMaybeFree = node;
}

size_t InputResultPoolSize() {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.size;
}

size_t InputResultsInUse() {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.inUse;
}

void FreeInputResultPool() {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.Free();
}

}  // namespace blocksets
