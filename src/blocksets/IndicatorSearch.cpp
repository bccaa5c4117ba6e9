#include "src/blocksets/IndicatorSearch.h"

#include <atomic>

namespace blocksets {

namespace {
constinit std::atomic<const IndicatorSource*> g_indicatorSource{nullptr};
}  // namespace

void SetIndicatorSource(const IndicatorSource* source) {
    g_indicatorSource.store(source, std::memory_order_release);
}

const IndicatorSource* GetIndicatorSource() {
    return g_indicatorSource.load(std::memory_order_acquire);
}

}  // namespace blocksets
